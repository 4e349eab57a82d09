#pragma once
// Tile requests: which tile a cell or a dropper wants next (a state and a kind,
// each fixed or free, a fixed index under which the spawner remembers the
// prefab it yields, indices whose prefabs' kinds are excluded, a delay and a
// goal that must be complete first), and the lists that group them and make a
// tile from a random request of theirs.

#include "Game/Board/Spawning/TileSpawner.h"

namespace Game::Board
{
class LevelGoal;
class TileDropper;

#define TILE_REQUEST_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, State, kScriptingFieldPublic)                                                \
    X(Field, TileKind, Kind, kScriptingFieldPublic)                                                \
    X(Field, bool, AnyKind, kScriptingFieldPublic)                                                 \
    X(Field, bool, AnyState, kScriptingFieldPublic)                                                \
    X(Field, int32_t, FixedIndex, kScriptingFieldPublic)                                           \
    X(Field, System::ArrayOf<int32_t>*, ExcludedIds, kScriptingFieldPublic)                        \
    /* While set, the request serves only once the goal is completed. */                           \
    X(Field, LevelGoal*, Goal, kScriptingFieldPublic)                                              \
    /* Seconds since the last timed drop before a dropper uses the request's list. */              \
    X(Field, float, Delay, kScriptingFieldPublic)                                                  \
    X(MethodAs, ".ctor", static_cast<void (TileRequest::*)()>(&TileRequest::ctor))                 \
    X(MethodAs, ".ctor", static_cast<void (TileRequest::*)(int32_t)>(&TileRequest::ctor))          \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (TileRequest::*)(int32_t, Game::Board::TileKind)>(&TileRequest::ctor))      \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (TileRequest::*)(int32_t, Game::Board::TileKind, bool)>(                    \
          &TileRequest::ctor))                                                                     \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (TileRequest::*)(int32_t, Game::Board::TileKind, bool, int32_t)>(           \
          &TileRequest::ctor))                                                                     \
    X(Methods, get_State, set_State, get_Kind, set_Kind, Equals, ResolveTile)

class TileRequest : public System::Object
{
    TAVIX_MANAGED_CLASS(TileRequest, System::Object)

    // Each applies every default first; only the last two change AnyKind, none AnyState.
    void ctor() { ApplyDefaults(); }
    void ctor(int32_t state);
    void ctor(int32_t state, TileKind kind);
    void ctor(int32_t state, TileKind kind, bool anyKind);
    void ctor(int32_t state, TileKind kind, bool anyKind, int32_t fixedIndex);

    int32_t get_State() { return State; }
    void set_State(int32_t value) { State = value; }
    TileKind get_Kind() { return Kind; }
    void set_Kind(TileKind value) { Kind = value; }

    // Another request of the same state whose kind is the same or free on
    // either side. Not transitive; the hash stays the identity hash, so a
    // request is never a dictionary key.
    bool Equals(System::Object* other) override;

    // The learnt prefab of a known fixed index; otherwise the balancer's draw
    // for the request's kind and state, null when it draws nothing or when a
    // fixed kind is among the excluded ones.
    static DefaultTile* ResolveTile(TileRequest* request, bool useExclusions, bool useWeights);

    TAVIX_MANAGED_MEMBERS(TILE_REQUEST_MEMBERS)

private:
    void ApplyDefaults();
};

#define TILE_REQUEST_LIST_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSerializable)                                                           \
    /* Cached IsSingleFixedKind, set by the board builder. */                                      \
    X(Field, bool, SingleFixedKind, kScriptingFieldPublic)                                         \
    X(Field, List<TileRequestList*>*, Owner, kScriptingFieldPrivate)                               \
    X(Field, List<TileRequest*>*, Requests, kScriptingFieldPublic)                                 \
    X(Field, TileRequest*, Current, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, LastState, kScriptingFieldPrivate)                                           \
    X(Field, TileKind, LastKind, kScriptingFieldPrivate)                                           \
    /* A dropper moves on to its next list after using this one. */                                \
    X(Field, bool, Advance, kScriptingFieldPublic)                                                 \
    /* Tiles the list may still make in its owner; -1 unlimited. */                                \
    X(Field, int32_t, UsesLeft, kScriptingFieldPublic)                                             \
    X(MethodAs, ".ctor", static_cast<void (TileRequestList::*)()>(&TileRequestList::ctor))         \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (TileRequestList::*)(Game::Board::List<TileRequestList*>*)>(                \
          &TileRequestList::ctor))                                                                 \
    X(Methods, CreateTile, RemoveFromOwner, MatchingRequests, FirstFixedIndex, IsReady,            \
      IsSingleFixedKind, RandomCandidateKind)

class TileRequestList : public System::Object
{
    TAVIX_MANAGED_CLASS(TileRequestList, System::Object)

    void ctor();
    void ctor(List<TileRequestList*>* owner);

    // A tile from a random request: from the pool (with exclusions) while it
    // has requests, else from Requests (without). A request that yields
    // nothing, or a restricted tile the dropper refuses, leaves the pool for
    // the call; one waiting for its goal stays. Null once no request can
    // still yield a tile in this call. A list in an owner counts its uses down
    // and leaves the owner at 0. The first tile of an unknown fixed index
    // teaches the spawner its prefab.
    DefaultTile* CreateTile(bool silent, List<TileRequest*>* pool, TileDropper* dropper);
    void RemoveFromOwner();
    // Each request of the list once per request of others that it equals; null when none.
    List<TileRequest*>* MatchingRequests(List<TileRequest*>* others);
    int32_t FirstFixedIndex();
    // Some request without a goal or with a completed one.
    bool IsReady();
    bool IsSingleFixedKind();
    static TileKind RandomCandidateKind();

    TAVIX_MANAGED_MEMBERS(TILE_REQUEST_LIST_MEMBERS)
};
}  // namespace Game::Board
