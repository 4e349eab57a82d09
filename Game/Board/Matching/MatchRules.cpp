/*
 * MatchRules keeps the actions and the matches found, and turns each match into effects by handing
 * its tiles to its action. The actions' order in the list is their priority, since the first to
 * accept a group gets it. The base CanLink and Accepts have inline twins in MatchQueries, which
 * searches use for classes that do not override them, so both versions have to change together.
 * MatchSelector picks one match out of a list by way of a picker.
 */
#include "Game/Board/Matching/MatchRules.h"

#include "Game/Board/Shared/BoardSounds.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Matching/MatchQueries.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/ChildCopies.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Board
{
// Both events are static: a handler hears every instance and stays until it is removed.
MatchRulesHandler* MatchRules::Changed = nullptr;
TileGroupHandler* TileGroupAction::GroupApplied = nullptr;

void MatchRules::ctor()
{
    Actions = New<System::Collections::Generic::List<TileGroupAction*>>();
    Matches = New<MatchList>();
}

void MatchRules::ctor(Game::Board::Board* board)
{
    ctor();
    Board = board;
}

void MatchRules::OnEnable()
{
    BoardBuilder::add_BoardReady(BuilderHandler::Bind<&MatchRules::OnBoardReady>(this));
}

void MatchRules::OnDisable()
{
    // Bind makes a new handler here, so removal relies on handlers with the same object and method
    // counting as equal.
    BoardBuilder::remove_BoardReady(BuilderHandler::Bind<&MatchRules::OnBoardReady>(this));
}

void MatchRules::OnBoardReady(BoardBuilder*)
{
    Board = Deref(SwapController::get_Instance())->get_Board();
}

TileMatch* MatchRules::AddMatch(TileList* tiles, TileGroupAction* action)
{
    // The hook runs before the match is recorded and gets the caller's own list, not the copy.
    OnMatchAdded(tiles);
    // The match owns its own list, so the caller can clear or refill its group for the next search
    // step. The tiles themselves are shared.
    auto* copy = New<TileList>();
    for (int32_t i = 0; i < Deref(tiles)->get_Count(); ++i)
        copy->Add(tiles->get_Item(i));
    TileMatch* match = New<TileMatch>(copy, action);
    Deref(Matches)->Add(match);
    return match;
}

bool MatchRules::HasMatches()
{
    return Matches != nullptr && Matches->get_Count() > 0;
}

void MatchRules::ApplyMatches()
{
    for (int32_t i = 0; i < Deref(Matches)->get_Count(); ++i)
    {
        TileMatch* match = Deref(Matches->get_Item(i));
        // Matches without a live action or without tiles are passed over. The list is not emptied
        // afterwards.
        if (Live(match->Action) && match->Tiles != nullptr && match->Tiles->get_Count() > 0)
            match->Action->Apply(match->Tiles);
    }
}

void MatchRules::CopyFrom(MatchRules* source)
{
    if (source == nullptr)
        return;
    Board = source->Board;
    // Both lists are taken over by reference, so a match added through one of the two rules shows
    // up in the other.
    Matches = source->Matches;
    Actions = source->Actions;
    Tag = source->Tag;
    ReplaceChildrenWithCopies(get_transform(), source->get_transform());
}

void MatchRules::RaiseChanged()
{
    if (Changed != nullptr)
        Changed->Invoke(this);
}

TileGroupAction* MatchRules::AcceptingAction(TileList* group)
{
    // An action with MinimumSize 3 ahead of one with 4 also takes groups of 4, so the more
    // demanding actions belong first.
    return MatchQueries::Get().AcceptingAction(this, group);
}

int32_t MatchRules::RowsInPlay()
{
    // The current row is an index, hence the plus one: row 5 on a board of height 9 gives 6 rows,
    // and row 12 gives 9.
    return TavixEngine::Mathf::Min(Deref(Board)->get_Height(), Board->get_CurrentRow() + 1);
}

void MatchRules::add_Changed(MatchRulesHandler* handler)
{
    Changed = MatchRulesHandler::Combine(Changed, handler);
}

void MatchRules::remove_Changed(MatchRulesHandler* handler)
{
    Changed = MatchRulesHandler::Remove(Changed, handler);
}

bool TileGroupAction::CanLink(DefaultTile* a, DefaultTile* b)
{
    if (!IsEnabled() || a == nullptr || b == nullptr)
        return false;
    const MatchQueries& queries = MatchQueries::Get();
    // Both directions are asked because either piece may override CanMatchWith and refuse the
    // other.
    return queries.CanMatchWith(b, a) && queries.CanMatchWith(a, b);
}

bool TileGroupAction::Accepts(TileList* group)
{
    return IsEnabled() && Deref(group)->get_Count() >= MinimumSize;
}

void TileGroupAction::Apply(TileList* group)
{
    if (group == nullptr)
        return;
    // The order matters to listeners: GroupApplied is raised while the tiles are not yet cleared.
    PlaySound(group);
    RaiseGroupApplied(group);
    ClearTiles(group);
}

void TileGroupAction::ClearTiles(TileList* group)
{
    for (int32_t i = 0; i < group->get_Count(); ++i)
        Deref(group->get_Item(i))->Clear(false, 0.0f);
}

void TileGroupAction::RaiseGroupApplied(TileList* group)
{
    if (GroupApplied != nullptr)
        GroupApplied->Invoke(this, group);
}

void TileGroupAction::CopyFrom(TileGroupAction* other)
{
    if (other == nullptr)
        return;
    Tag = other->Tag;
    Extra = other->Extra;
    MinimumSize = other->MinimumSize;
    ReplaceChildrenWithCopies(get_transform(), other->get_transform());
}

void TileGroupAction::PlaySound(TileList*)
{
    // The drawn clip is stored in Clip and stays there; with no list to draw from, the clip
    // already set is played.
    if (Clips != nullptr && Clips->get_Count() > 0)
        Clip = Clips->get_Item(TavixEngine::Random::RandomRangeInt(0, Clips->get_Count()));
    BoardSounds::Play(Clip);
}

void TileGroupAction::add_GroupApplied(TileGroupHandler* handler)
{
    GroupApplied = TileGroupHandler::Combine(GroupApplied, handler);
}

void TileGroupAction::remove_GroupApplied(TileGroupHandler* handler)
{
    GroupApplied = TileGroupHandler::Remove(GroupApplied, handler);
}

TileMatch* FirstMatchPicker::Pick(MatchList* matches)
{
    // The choice is made from what Filter lets through, so a list with matches can still give
    // null.
    MatchList* filtered = Deref(Filter(matches));
    return filtered->get_Count() == 0 ? nullptr : filtered->get_Item(0);
}

TileMatch* RandomMatchPicker::Pick(MatchList* matches)
{
    MatchList* filtered = Deref(Filter(matches));
    // An empty list has no valid index to draw, so it is answered first.
    if (filtered->get_Count() == 0)
        return nullptr;
    return filtered->get_Item(BoardRandom::Range(0, filtered->get_Count()));
}

MatchList* MatchSelector::GetCurrentMatches()
{
    SwapController* controller = SwapController::get_Instance();
    MatchRules* rules = controller == nullptr ? nullptr : controller->Rules;
    // Each call runs a full search rather than reading the last result, and with HintingMatchRules
    // that also restarts the hint cycle. On success the caller gets the rules' own list, so
    // changes to it reach the rules; otherwise it gets a new empty list, never null.
    if (Live(rules) && rules->FindMatches())
        return rules->Matches;
    return New<MatchList>();
}

TileMatch* MatchSelector::SelectFirst()
{
    return Select(New<FirstMatchPicker>());
}

TileMatch* MatchSelector::SelectRandom()
{
    return Select(New<RandomMatchPicker>());
}

TileMatch* MatchSelector::SelectDefault()
{
    return Select(nullptr);
}

TileMatch* MatchSelector::Select(MatchPicker* picker)
{
    return Pick(picker, GetCandidates());
}

TileMatch* MatchSelector::Pick(MatchPicker* picker, MatchList* matches)
{
    // A null picker means the first match. The list passed in is dropped, and SelectFirst fetches
    // the candidates again; it passes a real picker, so this branch is not entered twice.
    if (picker == nullptr)
        return SelectFirst();
    return picker->Pick(matches);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileMatch, "Game.Board", "Game.Puzzle", "TileMatch",
                                 TILE_MATCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::MatchRules, "Game.Board", "Game.Puzzle", "MatchRules",
                                 MATCH_RULES_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileGroupAction, "Game.Board", "Game.Puzzle",
                                 "TileGroupAction", TILE_GROUP_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::MatchPicker, "Game.Board", "Game.Puzzle",
                                 "MatchPicker", MATCH_PICKER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::FirstMatchPicker, "Game.Board", "Game.Puzzle",
                                 "FirstMatchPicker", FIRST_MATCH_PICKER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::RandomMatchPicker, "Game.Board", "Game.Puzzle",
                                 "RandomMatchPicker", RANDOM_MATCH_PICKER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::MatchSelector, "Game.Board", "Game.Puzzle",
                                 "MatchSelector", MATCH_SELECTOR_MEMBERS);
