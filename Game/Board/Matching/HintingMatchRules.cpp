/*
 * Hints are a timed cycle over the matches of the latest search. A search resets the cycle, Update
 * advances it on idle frames, and ShowNextHint picks the match whose pieces get markers.
 * HintMarkers does the drawing side: it finds the board and the rules through the current swap
 * controller and does nothing when they are not there. Combination pieces are handled apart from
 * the timer, with MarkedTiles remembering which pieces may need their marker taken off again.
 */
#include "Game/Board/Matching/HintingMatchRules.h"

#include <algorithm>

#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/MergeActions.h"
#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Board
{
void HintMarkers::Show(System::Collections::Generic::List<DefaultTile*>* pieces)
{
    if (pieces == nullptr)
        return;
    for (int32_t i = 0; i < pieces->get_Count(); ++i)
        if (auto* animated = As<AnimatedTile>(pieces->get_Item(i)); Live(animated))
            animated->ShowMarker();
}

void HintMarkers::HideAll()
{
    SwapController* controller = SwapController::get_Instance();
    Board* board = Live(controller) ? controller->get_Board() : nullptr;
    if (!Live(board))
        return;
    // With a height of 9 and a current row of 5, rows 0 to 5 are visited. The first term keeps the
    // index on the board when the current row lies beyond it.
    const int32_t lastRow = std::min(board->get_Height() - 1, board->get_CurrentRow());
    for (int32_t row = 0; row <= lastRow; ++row)
        for (int32_t column = 0; column < board->get_Width(); ++column)
            if (BoardCell* cell = board->GetCell(row, column); Live(cell))
                if (auto* animated = As<AnimatedTile>(cell->Tile); Live(animated))
                    animated->HideMarker();
}

void HintMarkers::HideInLevel()
{
    if (Live(SceneControllerBase::get_Instance()))
        HideAll();
}

// Only the flag changes: markers already on show stay, and Elapsed keeps its value, so the wait
// goes on from there when hints are enabled again.
void HintMarkers::SetEnabled(bool enabled)
{
    SwapController* controller = SwapController::get_Instance();
    if (!Live(controller))
        return;
    if (auto* rules = As<HintingMatchRules>(controller->get_Rules()); Live(rules))
        rules->HintsEnabled = enabled;
}

void HintingMatchRules::ctor()
{
    GroupMatchRules::ctor();
    FirstHintDelay = 3.0f;
    RepeatHintDelay = 3.0f;
    HintsEnabled = true;
    RandomHint = true;
    // One before the first index, so that the first hint in turn is match 0.
    HintIndex = -1;
    MarkedTiles = New<TileList>();
}

bool HintingMatchRules::FindMatches()
{
    const bool found = GroupMatchRules::FindMatches();
    HintShown = false;
    Elapsed = 0.0f;
    // The index belongs to the old list of matches and must not carry over to the new one.
    HintIndex = -1;
    return found;
}

void HintingMatchRules::Update()
{
    // A busy board pauses the timer without resetting it; only a search or a shown hint sets it
    // back to zero.
    if (!HintsEnabled || !BoardActivityCounter::get_Instance()->IsIdle())
        return;
    Elapsed += TavixEngine::Time::get_deltaTime();
    const float threshold = HintShown ? RepeatHintDelay : FirstHintDelay;
    if (Elapsed > threshold)
    {
        HintMarkers::HideInLevel();
        ShowNextHint();
        Elapsed = 0.0f;
        HintShown = true;
    }
    // This must follow the hint step, because HideAll also takes the markers off combination
    // pieces; here they get them back in the same frame.
    UpdateComboMarkers();
}

void HintingMatchRules::ShowNextHint()
{
    if (!HasMatches())
        return;
    const int32_t count = Matches->get_Count();
    // In turn with 3 matches, the index runs 0, 1, 2, then 3 equals the count and wraps to 0.
    int32_t index = RandomHint ? TavixEngine::Random::Range(0, count) : HintIndex + 1;
    if (index == count)
        index = 0;
    HintMarkers::Show(Deref(Matches->get_Item(index))->Tiles);
    HintIndex = index;
}

void HintingMatchRules::UpdateComboMarkers()
{
    if (!HasMatches())
        return;
    auto* combos = New<TileList>();
    for (int32_t i = 0; i < Matches->get_Count(); ++i)
    {
        TileMatch* match = Deref(Matches->get_Item(i));
        if (As<SpecialComboAction>(match->Action) == nullptr || match->Tiles == nullptr)
            continue;
        for (int32_t j = 0; j < match->Tiles->get_Count(); ++j)
        {
            DefaultTile* piece = match->Tiles->get_Item(j);
            // A piece in two matches may be listed twice, which does no harm as the list is only
            // asked with Contains.
            combos->Add(piece);
            if (!MarkedTiles->Contains(piece))
                MarkedTiles->Add(piece);
        }
    }
    for (int32_t i = 0; i < MarkedTiles->get_Count(); ++i)
    {
        // A piece gone since it was marked keeps its entry and is passed over.
        DefaultTile* piece = MarkedTiles->get_Item(i);
        if (!Live(piece))
            continue;
        if (combos->Contains(piece))
            piece->ShowMarker();
        else
            piece->HideMarker();
    }
}

int32_t HintingMatchRules::SpecialStateForTile(DefaultTile* piece)
{
    for (int32_t i = 0; i < Matches->get_Count(); ++i)
    {
        TileMatch* match = Deref(Matches->get_Item(i));
        // The first match holding the piece settles the answer, even when its action makes no
        // special tile and the result is 0.
        if (match->Tiles != nullptr && match->Tiles->Contains(piece))
            return SpecialStateOf(match->Action);
    }
    return 0;
}

int32_t HintingMatchRules::SpecialStateOf(TileGroupAction* action)
{
    if (auto* special = As<SpecialTileAction>(action))
        return special->SpecialState;
    // The two classes are siblings under ScoringGroupAction, so neither cast covers the other.
    if (auto* twoState = As<RandomSpecialTileAction>(action))
        return twoState->SpecialStateA;
    return 0;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::HintingMatchRules, "Game.Board", "Game.Puzzle",
                                 "HintingMatchRules", HINTING_MATCH_RULES_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::HintMarkers, "Game.Board", "Game.Puzzle",
                                 "HintMarkers", HINT_MARKERS_MEMBERS);
