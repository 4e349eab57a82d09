#pragma once
// Matching: MatchRules search the board for groups of tiles and record each
// group that one of their TileGroupActions accepts as a TileMatch; the first
// action in list order that accepts a group owns it. Applying the matches
// hands each group to its own action (sound, GroupApplied, clearing).
// MatchSelector and its pickers choose one of the board's current matches.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class Board;
class BoardBuilder;
class TileGroupAction;

using TileList = System::Collections::Generic::List<DefaultTile*>;

#define TILE_MATCH_MEMBERS(X)                                                                      \
    X(Field, TileList*, Tiles, kScriptingFieldPublic)                                              \
    X(Field, TileGroupAction*, Action, kScriptingFieldPublic)                                      \
    X(Constructor)

// One accepted group and the action that owns it.
class TileMatch : public System::Object
{
    TAVIX_MANAGED_CLASS(TileMatch, System::Object)

    void ctor(TileList* tiles, TileGroupAction* action)
    {
        Tiles = tiles;
        Action = action;
    }

    TAVIX_MANAGED_MEMBERS(TILE_MATCH_MEMBERS)
};

using MatchList = System::Collections::Generic::List<TileMatch*>;

#define MATCH_RULES_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Field, TavixEngine::Object*, Tag, kScriptingFieldPublic)                                     \
    X(Field, System::Collections::Generic::List<TileGroupAction*>*, Actions,                       \
      kScriptingFieldPublic)                                                                       \
    X(Field, MatchList*, Matches, kScriptingFieldPublic)                                           \
    X(Field, Game::Board::Board*, Board, kScriptingFieldPublic)                                    \
    X(Static, MatchRulesHandler*, Changed, kScriptingFieldPrivate)                                 \
    X(MethodAs, ".ctor", static_cast<void (MatchRules::*)()>(&MatchRules::ctor))                   \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (MatchRules::*)(Game::Board::Board*)>(&MatchRules::ctor))                   \
    X(Methods, OnEnable, OnDisable, FindMatches, MatchesForTile, CanLink, OnMatchAdded, AddMatch,  \
      HasMatches, ApplyMatches, CopyFrom, RaiseChanged, CheckState)                                \
    X(Method, OnBoardReady, kScriptingMethodPrivate)                                               \
    X(Methods, get_Board, set_Board, get_Tag, set_Tag)                                             \
    X(Event, Changed)

class MatchRules : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MatchRules, TavixEngine::MonoBehaviour)

    void ctor();
    void ctor(Game::Board::Board* board);

    // Virtual operations, in their slot order.
    // Pair OnBoardReady with BoardBuilder::BoardReady.
    virtual void OnEnable();
    virtual void OnDisable();
    // The search strategies supply these four.
    virtual bool FindMatches() { return false; }
    virtual System::Collections::Generic::List<TileMatch*>* MatchesForTile(DefaultTile*)
    {
        return New<MatchList>();
    }
    virtual bool CanLink(DefaultTile*, DefaultTile*) { return false; }
    virtual void OnMatchAdded(TileList*) {}
    // OnMatchAdded, then a match of a new list of the same tiles, appended.
    virtual TileMatch* AddMatch(TileList* tiles, TileGroupAction* action);
    virtual bool HasMatches();
    // Each match with an action and tiles goes to its action's Apply, in order.
    virtual void ApplyMatches();
    // Takes the source's board, tag and its very Matches and Actions lists,
    // and copies of its children in place of the own.
    virtual void CopyFrom(MatchRules* source);
    virtual void RaiseChanged();
    // Whether a failed level may go on (and so be offered a continuation);
    // the plain rules answer no.
    virtual bool CheckState() { return false; }

    // The board becomes the current swap controller's.
    void OnBoardReady(BoardBuilder* builder);

    Game::Board::Board* get_Board() { return Board; }
    void set_Board(Game::Board::Board* board) { Board = board; }
    TavixEngine::Object* get_Tag() { return Tag; }
    void set_Tag(TavixEngine::Object* tag) { Tag = tag; }

    static void add_Changed(MatchRulesHandler* handler);
    static void remove_Changed(MatchRulesHandler* handler);

    TAVIX_MANAGED_MEMBERS(MATCH_RULES_MEMBERS)

protected:
    // The first action in list order that accepts the group; null when none does.
    TileGroupAction* AcceptingAction(TileList* group);
    // Rows 0 up to this one (excluded) are searched: the board's current row
    // and those above it.
    int32_t RowsInPlay();
};

#define TILE_GROUP_ACTION_MEMBERS(X)                                                               \
    X(Field, TavixEngine::Object*, Tag, kScriptingFieldPublic)                                     \
    X(Field, TavixEngine::Object*, Extra, kScriptingFieldPublic)                                   \
    X(Field, int32_t, MinimumSize, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::AudioClip*, Clip, kScriptingFieldPublic)                                 \
    X(Field, System::Collections::Generic::List<TavixEngine::AudioClip*>*, Clips,                  \
      kScriptingFieldPublic)                                                                       \
    X(Static, TileGroupHandler*, GroupApplied, kScriptingFieldPrivate)                             \
    X(Constructor)                                                                                 \
    X(Methods, IsEnabled, CanLink, Accepts, Apply, RaiseGroupApplied, CopyFrom, PlaySound,         \
      get_Tag, set_Tag)                                                                            \
    X(Event, GroupApplied)

class TileGroupAction : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileGroupAction, TavixEngine::MonoBehaviour)

    void ctor() { MinimumSize = 3; }

    // Virtual operations, in their slot order.
    virtual bool IsEnabled() { return true; }
    // Each tile accepts the other as a match partner (b asked first).
    virtual bool CanLink(DefaultTile* a, DefaultTile* b);
    // At least MinimumSize tiles.
    virtual bool Accepts(TileList* group);
    // PlaySound, RaiseGroupApplied, then every tile cleared in group order.
    virtual void Apply(TileList* group);
    virtual void RaiseGroupApplied(TileList* group);
    // Tag, Extra and MinimumSize (not the clips), and copies of the children.
    virtual void CopyFrom(TileGroupAction* other);
    // A new random Clip whenever Clips holds one; played for a present group.
    virtual void PlaySound(TileList* group);

    TavixEngine::Object* get_Tag() { return Tag; }
    void set_Tag(TavixEngine::Object* tag) { Tag = tag; }

    static void add_GroupApplied(TileGroupHandler* handler);
    static void remove_GroupApplied(TileGroupHandler* handler);

    TAVIX_MANAGED_MEMBERS(TILE_GROUP_ACTION_MEMBERS)

protected:
    // Clears every tile of the group in order, without a delay.
    static void ClearTiles(TileList* group);
};

#define MATCH_PICKER_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Methods, Filter, Pick)

class MatchPicker : public System::Object
{
    TAVIX_MANAGED_CLASS(MatchPicker, System::Object)

    virtual MatchList* Filter(MatchList* matches) { return matches; }
    virtual TileMatch* Pick(MatchList*) { return nullptr; }

    TAVIX_MANAGED_MEMBERS(MATCH_PICKER_MEMBERS)
};

#define FIRST_MATCH_PICKER_MEMBERS(X) X(Method, Pick)

// The first match; none of an empty list.
class FirstMatchPicker : public MatchPicker
{
    TAVIX_MANAGED_CLASS(FirstMatchPicker, MatchPicker)

    TileMatch* Pick(MatchList* matches) override;

    TAVIX_MANAGED_MEMBERS(FIRST_MATCH_PICKER_MEMBERS)
};

#define RANDOM_MATCH_PICKER_MEMBERS(X) X(Method, Pick)

// A uniformly random match; none of an empty list.
class RandomMatchPicker : public MatchPicker
{
    TAVIX_MANAGED_CLASS(RandomMatchPicker, MatchPicker)

    TileMatch* Pick(MatchList* matches) override;

    TAVIX_MANAGED_MEMBERS(RANDOM_MATCH_PICKER_MEMBERS)
};

#define MATCH_SELECTOR_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Methods, GetCurrentMatches, GetCandidates, SelectFirst, SelectRandom, SelectDefault, Select, \
      Pick)

class MatchSelector : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MatchSelector, TavixEngine::MonoBehaviour)

    // Searches again: the current rules' Matches when they find any, otherwise
    // a new empty list.
    static MatchList* GetCurrentMatches();

    // Virtual operations, in their slot order.
    virtual MatchList* GetCandidates() { return New<MatchList>(); }
    virtual TileMatch* SelectFirst();
    virtual TileMatch* SelectRandom();
    virtual TileMatch* SelectDefault();
    virtual TileMatch* Select(MatchPicker* picker);
    // The picker's choice; SelectFirst without a picker.
    virtual TileMatch* Pick(MatchPicker* picker, MatchList* matches);

    TAVIX_MANAGED_MEMBERS(MATCH_SELECTOR_MEMBERS)
};
}  // namespace Game::Board
