#pragma once
// HintingMatchRules: the group search with the player's hints. While the board
// is idle a timer runs; past FirstHintDelay after a search, then every
// RepeatHintDelay, the markers are hidden and the pieces of one found match
// marked (the next in turn, or one at random). On every idle frame the pieces
// of the found matches that a SpecialComboAction accepts keep their markers;
// every piece ever marked so stays in MarkedTiles and loses its marker once it
// is in no such match.

#include "Game/Board/Matching/MatchSearches.h"

namespace Game::Puzzle
{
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

    float FirstHintDelay;
    float RepeatHintDelay;
    bool HintsEnabled;
    bool RandomHint;
    bool HintShown;
    float Elapsed;
    int32_t HintIndex;
    TileList* MarkedTiles;
};
}  // namespace Game::Puzzle
