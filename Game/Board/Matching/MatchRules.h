#pragma once
// Matching: MatchRules search the board for groups of tiles and record each
// group that one of their TileGroupActions accepts as a TileMatch; the first
// action in list order that accepts a group owns it. Applying the matches
// hands each group to its own action (sound, GroupApplied, clearing).
// MatchSelector and its pickers choose one of the board's current matches.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/AudioClip.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class Board;
class BoardBuilder;
class TileGroupAction;

using TileList = System::Collections::Generic::List<DefaultTile*>;

// One accepted group and the action that owns it.
class TileMatch : public System::Object
{
    TAVIX_MANAGED_CLASS(TileMatch, System::Object)

    void ctor(TileList* tiles, TileGroupAction* action)
    {
        Tiles = tiles;
        Action = action;
    }

    TileList* Tiles;
    TileGroupAction* Action;
};

using MatchList = System::Collections::Generic::List<TileMatch*>;

class MatchRules : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MatchRules, TavixEngine::MonoBehaviour)

    void ctor();
    void ctor(Puzzle::Board* board);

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

    Puzzle::Board* get_Board() { return Board; }
    void set_Board(Puzzle::Board* board) { Board = board; }
    TavixEngine::Object* get_Tag() { return Tag; }
    void set_Tag(TavixEngine::Object* tag) { Tag = tag; }

    static void add_Changed(MatchRulesHandler* handler);
    static void remove_Changed(MatchRulesHandler* handler);

    TavixEngine::Object* Tag;
    System::Collections::Generic::List<TileGroupAction*>* Actions;
    MatchList* Matches;
    Puzzle::Board* Board;

    static MatchRulesHandler* Changed;

protected:
    // The first action in list order that accepts the group; null when none does.
    TileGroupAction* AcceptingAction(TileList* group);
    // Rows 0 up to this one (excluded) are searched: the board's current row
    // and those above it.
    int32_t RowsInPlay();
};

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

    TavixEngine::Object* Tag;
    TavixEngine::Object* Extra;
    int32_t MinimumSize;
    TavixEngine::AudioClip* Clip;
    System::Collections::Generic::List<TavixEngine::AudioClip*>* Clips;

    static TileGroupHandler* GroupApplied;

protected:
    // Clears every tile of the group in order, without a delay.
    static void ClearTiles(TileList* group);
};

class MatchPicker : public System::Object
{
    TAVIX_MANAGED_CLASS(MatchPicker, System::Object)

    virtual MatchList* Filter(MatchList* matches) { return matches; }
    virtual TileMatch* Pick(MatchList*) { return nullptr; }
};

// The first match; none of an empty list.
class FirstMatchPicker : public MatchPicker
{
    TAVIX_MANAGED_CLASS(FirstMatchPicker, MatchPicker)

    TileMatch* Pick(MatchList* matches) override;
};

// A uniformly random match; none of an empty list.
class RandomMatchPicker : public MatchPicker
{
    TAVIX_MANAGED_CLASS(RandomMatchPicker, MatchPicker)

    TileMatch* Pick(MatchList* matches) override;
};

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
};
}  // namespace Game::Puzzle
