#pragma once
// BigTile: a piece spread over two by two cells (two columns by three rows
// for kind 1 with both extra parts in place), one part a cell. The top-left
// part (State 37) leads: it links the others on RefreshMoveRoutine. Clears and
// nearby matches only hit a part; once every part has been hit the leader is
// cleared, and its destruction clears the other parts with it.

#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ClassLibrary/GenericList.h"

namespace Game::Board
{
// The leader's state.
inline constexpr int32_t kBigTileLeaderState = 37;

#define BIG_TILE_MEMBERS(X)                                                                        \
    X(Field, bool, IsLeader, kScriptingFieldPublic)                                                \
    X(Field, BigTile*, Leader, kScriptingFieldPublic)                                              \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, Parts, kScriptingFieldPublic)      \
    X(Field, bool, PartHit, kScriptingFieldPublic)                                                 \
    X(Field, TavixEngine::Animator*, TileAnimator, kScriptingFieldPublic)                          \
    X(Field, int32_t, PartIndex, kScriptingFieldPublic)                                            \
    X(Field, bool, Tall, kScriptingFieldPublic)                                                    \
    X(Field, System::Collections::Generic::List<TavixEngine::AudioClip*>*, HitSounds,              \
      kScriptingFieldPublic)                                                                       \
    X(Field, bool, ClearAllowed, kScriptingFieldPublic)                                            \
    X(Methods, RefreshMoveRoutine, Clear, OnNeighbourMatch, PlayClearEffect, DestroyAfter,         \
      ForceClear, Hit, PlayHitReaction, AllPartsHit, PlayBreak)

class BigTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(BigTile, DefaultTile)

    // The base's movement switch, then the linking of the parts (on the leader).
    void RefreshMoveRoutine() override;
    // With ClearAllowed the base's clear, otherwise a hit.
    void Clear(bool force, float delay) override;
    // The base's reaction, then a hit.
    void OnNeighbourMatch(TileGroupAction* action,
                          System::Collections::Generic::List<DefaultTile*>* group) override;
    // The leader with every part hit plays its break first.
    void PlayClearEffect(bool useEffect, float delay) override;
    // Clears every other part (forced), then the base's destruction.
    void DestroyAfter(bool flag, float delay) override;

    void ForceClear();
    void Hit();
    // The part's trigger on the leader's animator, and one of its hit sounds.
    void PlayHitReaction(BigTile* leader, int32_t partIndex);
    static bool AllPartsHit(BigTile* leader);
    // The clear trigger and the clear effect's sound.
    void PlayBreak();

    // The trigger of a part index: "P1" … "P5", "P0" for 0 and any other value.
    static const char* PartTrigger(int32_t partIndex);

    TAVIX_MANAGED_MEMBERS(BIG_TILE_MEMBERS)

private:
    void LinkParts();
    // The piece of the cell when it is a BigTile, else none.
    static BigTile* BigTileIn(BoardCell* cell);
};
}  // namespace Game::Board
