/*
 * Group actions decide during a search whether they take a group of linked tiles, and later act on
 * it when the found matches are applied. Accepts of the two shape actions also changes data: it
 * pulls a crossed match out of the current rules' list and into the group, so asking is not free
 * of effects. The scoring family adds points first and then runs the base apply, and two of its
 * classes go on to put a new tile in the cell of the group's first tile. The rules, the builder
 * and the options are looked up through the current singletons at each call.
 */
#include "Game/Board/Matching/GroupActionKinds.h"

#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/BoardOptions.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Board
{
// Static, so one handler chain serves all instances of the action; null means nobody listens.
GroupActionHandler* SpecialInGroupAction::Triggered = nullptr;

namespace
{
bool IsCrossing(DefaultTile* tile)
{
    // The centre of a plus with counts 1, 1, 1, 1 passes. The foot of a T with left 1, right 1, up
    // 0 and down 2 fails, as one side is empty.
    return tile->GetMatchCount(kMatchLeft) > 0 && tile->GetMatchCount(kMatchUp) > 0 &&
           tile->GetMatchCount(kMatchRight) > 0 && tile->GetMatchCount(kMatchDown) > 0;
}

bool IsCorner(DefaultTile* tile)
{
    // The end tile of an L with right 2 and down 2 passes. Counts of 1 are not enough, so left 1,
    // right 1 and down 2 fails. A tile with 2 on all four sides passes this test and IsCrossing,
    // and then the order of the rules' actions decides which one gets the group.
    return (tile->GetMatchCount(kMatchLeft) > 1 || tile->GetMatchCount(kMatchRight) > 1) &&
           (tile->GetMatchCount(kMatchDown) > 1 || tile->GetMatchCount(kMatchUp) > 1);
}

// Moves the tiles of the current rules' first match of another action that
// holds the pivot into the group, and drops that match.
void MergeCrossedMatch(TileGroupAction* self, DefaultTile* pivot, TileList* group)
{
    // Only matches recorded before this group was asked about can be found here, so the result
    // depends on the order in which the search adds them.
    MatchList* matches = Deref(Deref(Deref(SwapController::get_Instance())->Rules)->Matches);
    for (int32_t i = 0; i < matches->get_Count(); ++i)
    {
        TileMatch* match = Deref(matches->get_Item(i));
        if (!Live(match->Action) || match->Action == self || !Deref(match->Tiles)->Contains(pivot))
            continue;
        System::String* line =
            System::String::Concat(System::String::Concat(System::String::New(kMergeLinePrefix),
                                                          match->Action->ToString()),
                                   System::String::New(kMergeLineSuffix));
        GameLog::Log(line);
        // The match leaves the list so that its tiles are not applied a second time under their
        // old action. Its tile list is still read below through the local pointer, and the return
        // ends the loop, so the shifted indexes are not used.
        matches->RemoveAt(i);
        for (int32_t j = 0; j < match->Tiles->get_Count(); ++j)
            group->Add(match->Tiles->get_Item(j));
        return;
    }
}

// The shape actions' acceptance: the first tile that passes is the pivot.
bool AcceptsShape(TileGroupAction* self, TileList* group, bool (*passes)(DefaultTile*))
{
    // The size is checked before the merge, so the tiles of a crossed match do not help a short
    // group reach MinimumSize.
    if (group == nullptr || group->get_Count() < self->MinimumSize || group->get_Count() == 0)
        return false;
    for (int32_t i = 0; i < group->get_Count(); ++i)
    {
        DefaultTile* tile = Deref(group->get_Item(i));
        if (passes(tile))
        {
            // The merge happens only once the shape is certain. A pivot that no other match holds
            // still gives true, with the group left as it was.
            MergeCrossedMatch(self, tile, group);
            return true;
        }
    }
    return false;
}

// A new tile of the state in the cell, made by the current controller's
// builder; of the matched kind when asked. Nothing when the spawner makes none.
void PlaceSpecialTile(BoardCell* cell, int32_t state, bool matchedKind)
{
    BoardBuilder* builder = Deref(Deref(SwapController::get_Instance())->get_Builder());
    DefaultTile* tile = builder->InstantiateTile(state, TileKind::None, false);
    if (tile == nullptr)
        return;
    // The kind comes from the tile the cell still refers to, so it must be read before PlaceTile
    // puts the new tile there.
    if (matchedKind)
        tile->set_Kind(Deref(cell->Tile)->get_Kind());
    GridPosition place = cell->Position;
    tile->set_name(BoardBuilder::PlaceName(place.Row, place.Column, tile->get_name()));
    builder->PlaceTile(place.Row, place.Column, tile, false, false, true);
}

// The scoring apply, then a new tile of the drawn state in the cell that held
// the group's first tile.
template <class DrawState>
void ApplyLeavingSpecialTile(ScoringGroupAction* action, TileList* group, DrawState drawState,
                             bool matchedKind)
{
    GameLog::Log(kSpecialTileLine);
    BoardCell* cell = nullptr;
    // The cell is noted before the apply, because clearing the tiles may part the first tile from
    // its cell. For a null or empty group it stays null and no special tile is made.
    if (group != nullptr && group->get_Count() > 0)
        cell = Deref(group->get_Item(0))->Cell;
    // The qualified name turns off virtual dispatch. A plain Apply call would enter the override
    // that called this function and recurse without end.
    action->ScoringGroupAction::Apply(group);
    if (Live(cell))
        PlaceSpecialTile(cell, drawState(), matchedKind);
}

// Read afresh at each question. While it is off, the base Accepts of the two special tile actions
// refuses every group, which is then offered to the next action in the list. A match already
// recorded still leaves its tile, since applying does not ask again.
bool SpecialTilesOn()
{
    return Deref(BoardOptions::get_Instance())->SpecialTiles;
}
}  // namespace

bool KindGroupAction::Accepts(TileList* group)
{
    // The base test comes first: it covers the enabled state and the size.
    if (!TileGroupAction::Accepts(group))
        return false;
    for (int32_t i = 0; i < group->get_Count(); ++i)
        if (Deref(group->get_Item(i))->get_Kind() != RequiredKind)
            return false;
    return true;
}

void KindGroupAction::CopyFrom(TileGroupAction* other)
{
    TileGroupAction::CopyFrom(other);
    // A source of another class gives only the base fields, and RequiredKind keeps its value.
    if (auto* kind = As<KindGroupAction>(other))
        RequiredKind = kind->RequiredKind;
}

bool CrossGroupAction::Accepts(TileList* group)
{
    return AcceptsShape(this, group, &IsCrossing);
}

void CrossGroupAction::Apply(TileList* group)
{
    GameLog::Log(kCrossApplyLine);
    TileGroupAction::Apply(group);
}

bool CornerGroupAction::Accepts(TileList* group)
{
    return AcceptsShape(this, group, &IsCorner);
}

void CornerGroupAction::Apply(TileList* group)
{
    GameLog::Log(kCornerApplyLine);
    TileGroupAction::Apply(group);
}

void ScoringGroupAction::Apply(TileList* group)
{
    // Points are added before the base apply raises GroupApplied and clears the tiles, so handlers
    // see the scene's value with this group already counted.
    AddPoints(group);
    TileGroupAction::Apply(group);
}

void ScoringGroupAction::AddPoints(TileList* group)
{
    if (group == nullptr)
        return;
    SceneControllerBase* scene = SceneControllerBase::get_Instance();
    if (!Live(scene))
    {
        GameLog::LogWarning(kNoScenePointsLine);
        return;
    }
    // At the constructor's 100 points per tile, a group of 4 adds 400.
    scene->AddValue(PointsPerTile * static_cast<float>(group->get_Count()));
}

void ScoringGroupAction::CopyFrom(TileGroupAction* other)
{
    TileGroupAction::CopyFrom(other);
    if (auto* scoring = As<ScoringGroupAction>(other))
        PointsPerTile = scoring->PointsPerTile;
}

bool SpecialTileAction::IsEnabled()
{
    return SpecialTilesOn();
}

void SpecialTileAction::Apply(TileList* group)
{
    ApplyLeavingSpecialTile(
        this, group, [this] { return SpecialState; }, true);
}

void SpecialTileAction::CopyFrom(TileGroupAction* other)
{
    ScoringGroupAction::CopyFrom(other);
    if (auto* special = As<SpecialTileAction>(other))
        SpecialState = special->SpecialState;
}

bool RandomSpecialTileAction::IsEnabled()
{
    return SpecialTilesOn();
}

void RandomSpecialTileAction::Apply(TileList* group)
{
    // A draw below 0.5 gives SpecialStateB, and 0.5 or more gives SpecialStateA. The draw is made
    // only if the cell is live after the apply.
    auto drawState = [this]
    { return BoardRandom::Range(0.0f, 1.0f) < 0.5f ? SpecialStateB : SpecialStateA; };
    ApplyLeavingSpecialTile(this, group, drawState, false);
}

void RandomSpecialTileAction::CopyFrom(TileGroupAction* other)
{
    ScoringGroupAction::CopyFrom(other);
    if (auto* special = As<RandomSpecialTileAction>(other))
    {
        SpecialStateA = special->SpecialStateA;
        SpecialStateB = special->SpecialStateB;
    }
}

bool SpecialInGroupAction::Accepts(TileList* group)
{
    // MinimumSize plays no part here: a single qualifying tile is enough for a group of any size
    // above zero.
    if (!IsEnabled() || Deref(group)->get_Count() == 0)
        return false;
    for (int32_t i = 0; i < group->get_Count(); ++i)
        if (Qualifies(group->get_Item(i)))
            return true;
    return false;
}

// The base Apply is not called, so these groups play no sound and do not raise GroupApplied.
// Listeners of Triggered get the action but not the tiles, and they run before the tiles are
// cleared.
void SpecialInGroupAction::Apply(TileList* group)
{
    if (Triggered != nullptr)
        Triggered->Invoke(this);
    ClearTiles(Deref(group));
}

bool SpecialInGroupAction::Qualifies(DefaultTile* tile)
{
    int32_t state = Deref(tile)->get_State();
    return state >= 1 && state <= 4;
}

void SpecialInGroupAction::add_Triggered(GroupActionHandler* handler)
{
    Triggered = GroupActionHandler::Combine(Triggered, handler);
}

void SpecialInGroupAction::remove_Triggered(GroupActionHandler* handler)
{
    Triggered = GroupActionHandler::Remove(Triggered, handler);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::KindGroupAction, "Game.Board", "Game.Puzzle",
                                 "KindGroupAction", KIND_GROUP_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CrossGroupAction, "Game.Board", "Game.Puzzle",
                                 "CrossGroupAction", CROSS_GROUP_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CornerGroupAction, "Game.Board", "Game.Puzzle",
                                 "CornerGroupAction", CORNER_GROUP_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ScoringGroupAction, "Game.Board", "Game.Puzzle",
                                 "ScoringGroupAction", SCORING_GROUP_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpecialTileAction, "Game.Board", "Game.Puzzle",
                                 "SpecialTileAction", SPECIAL_TILE_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::RandomSpecialTileAction, "Game.Board", "Game.Puzzle",
                                 "RandomSpecialTileAction", RANDOM_SPECIAL_TILE_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpecialInGroupAction, "Game.Board", "Game.Puzzle",
                                 "SpecialInGroupAction", SPECIAL_IN_GROUP_ACTION_MEMBERS);
