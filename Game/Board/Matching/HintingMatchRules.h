#pragma once
// HintingMatchRules: the group search with the player's hints. While the board
// is idle a timer runs; past FirstHintDelay after a search, then every
// RepeatHintDelay, the markers are hidden and the pieces of one found match
// marked (the next in turn, or one at random). On every idle frame the pieces
// of the found matches that a SpecialComboAction accepts keep their markers;
// every piece ever marked so stays in MarkedTiles and loses its marker once it
// is in no such match.

#include "Game/Board/Matching/MatchSearches.h"
#include "Kits/ClassLibrary/GenericList.h"

namespace Game::Board
{
#define HINT_MARKERS_MEMBERS(X) X(Methods, Show, HideAll, HideInLevel, SetEnabled)

// The hint markers of the current swap controller's board, which the level's
// controller offers to scripts as its own statics.
class HintMarkers : public System::Object
{
    TAVIX_MANAGED_CLASS(HintMarkers, System::Object)

    // ShowMarker on every animated piece of the list.
    static void Show(System::Collections::Generic::List<DefaultTile*>* pieces);
    // HideMarker on the animated piece of every cell up to the board's current row.
    static void HideAll();
    // HideAll while a level scene's controller lives.
    static void HideInLevel();
    // HintsEnabled of the swap controller's rules when they give hints.
    static void SetEnabled(bool enabled);

    TAVIX_MANAGED_MEMBERS(HINT_MARKERS_MEMBERS)
};

#define HINTING_MATCH_RULES_MEMBERS(X)                                                             \
    X(Field, float, FirstHintDelay, kScriptingFieldPublic)                                         \
    X(Field, float, RepeatHintDelay, kScriptingFieldPublic)                                        \
    X(Field, bool, HintsEnabled, kScriptingFieldPublic)                                            \
    X(Field, bool, RandomHint, kScriptingFieldPublic)                                              \
    X(Field, bool, HintShown, kScriptingFieldPublic)                                               \
    X(Field, float, Elapsed, kScriptingFieldPublic)                                                \
    X(Field, int32_t, HintIndex, kScriptingFieldPublic)                                            \
    X(Field, TileList*, MarkedTiles, kScriptingFieldPublic)                                        \
    X(Constructor)                                                                                 \
    X(Methods, FindMatches, Update, ShowNextHint, UpdateComboMarkers, SpecialStateForTile,         \
      SpecialStateOf)

class HintingMatchRules : public GroupMatchRules
{
    TAVIX_MANAGED_CLASS(HintingMatchRules, GroupMatchRules)

    void ctor();

    // The search, then the hint cycle starts again.
    bool FindMatches() override;
    // The hint timer and the combination markers, while hints are on and the
    // board is idle.
    void Update();

    // Virtual operations, in their slot order.
    virtual void ShowNextHint();
    virtual void UpdateComboMarkers();
    // The special state the first found match holding the piece would make; 0 for none.
    virtual int32_t SpecialStateForTile(DefaultTile* piece);
    // SpecialState of a special tile action, SpecialStateA of a two-state one, else 0.
    virtual int32_t SpecialStateOf(TileGroupAction* action);

    TAVIX_MANAGED_MEMBERS(HINTING_MATCH_RULES_MEMBERS)
};
}  // namespace Game::Board
