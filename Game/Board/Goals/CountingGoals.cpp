/*
 * Measures progress towards level goals by counting tiles, adding up collected pieces or comparing
 * a value with a target. The CountTile methods ask Counts whether a tile matches and raise Count
 * before they call Evaluate. The IsComplete methods call Refresh first and then compare the
 * current amount with the target. Template, kind-set, state-set and cover-layer goals differ in
 * what they accept as a match. CopyFrom copies the base part first, then the goal's own fields if
 * the other goal's type fits.
 */
#include "Game/Board/Goals/CountingGoals.h"

#include <cstdio>
#include <string>

#include "Game/Board/Grid/CellOverlay.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Pieces/PieceVariants.h"
#include "Game/Board/Pieces/SpreadingTile.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"

namespace Game::Board
{
namespace
{
constexpr const char* kCountTargetText = "Clear %d pieces";
constexpr const char* kCollectTargetText = "Collect %g pieces";
constexpr const char* kValueTargetText = "Reach %g";

System::String* Format(const char* format, int32_t value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return System::String::New(text);
}

// Used with %g, which prints 20 as "20" and 2.5 as "2.5", but 1000000 as "1e+06". A format with %d
// needs the int32_t overload.
System::String* Format(const char* format, float value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, double(value));
    return System::String::New(text);
}

void LogLine(const char* what, const std::string& value)
{
    GameLog::Log(System::String::New((std::string(what) + value).c_str()));
}

// The integer division comes before the cast, so progress moves in whole targets: 7 of 10 gives 0,
// 10 of 10 gives 1 and 25 of 10 gives 2. A zero target gives 0 instead of dividing by zero.
float WholeMultiples(int32_t count, int32_t target)
{
    return target == 0 ? 0.0f : static_cast<float>(count / target);
}
}  // namespace

bool TemplatePieceGoal::IsComplete()
{
    Refresh();
    bool complete = Count >= TargetCount;
    LogLine("Template goal complete: ", complete ? "True" : "False");
    return complete;
}

float TemplatePieceGoal::Progress()
{
    return WholeMultiples(Count, TargetCount);
}

System::String* TemplatePieceGoal::get_Description()
{
    return Format(kCountTargetText, TargetCount);
}

// From a goal of another type only the base part is copied. Count is taken over too, so the copy
// goes on from the same number, and both goals refer to the same Template.
void TemplatePieceGoal::CopyFrom(LevelGoal* other)
{
    LevelGoal::CopyFrom(other);
    auto* goal = As<TemplatePieceGoal>(other);
    if (!Live(goal))
        return;
    CheckKind = goal->CheckKind;
    CheckState = goal->CheckState;
    Count = goal->Count;
    TargetCount = goal->TargetCount;
    Template = goal->Template;
}

// Classes must be identical, so a tile of a class derived from the template's does not count.
// State and kind are compared only when their flags are set.
bool TemplatePieceGoal::Counts(DefaultTile* tile)
{
    if (!Live(tile) || !Live(Template))
        return false;
    if (tile->GetScriptingClass() != Template->GetScriptingClass())
        return false;
    if (CheckState && tile->get_State() != Template->get_State())
        return false;
    return !CheckKind || tile->get_Kind() == Template->get_Kind();
}

void TemplatePieceGoal::CountTile(DefaultTile* tile)
{
    if (!Counts(tile))
        return;
    ++Count;
    LogLine("Template goal count: ", std::to_string(Count));
    Evaluate();
}

bool PieceGoal::IsComplete()
{
    Refresh();
    if (Count < TargetCount)
        return false;
    IsCompleted = true;
    return true;
}

float PieceGoal::Progress()
{
    return WholeMultiples(Count, TargetCount);
}

System::String* PieceGoal::get_Description()
{
    return Format(kCountTargetText, TargetCount);
}

void PieceGoal::CopyFrom(LevelGoal* other)
{
    LevelGoal::CopyFrom(other);
    auto* goal = As<PieceGoal>(other);
    if (!Live(goal))
        return;
    CheckKind = goal->CheckKind;
    CheckState = goal->CheckState;
    Count = goal->Count;
    TargetCount = goal->TargetCount;
    GoalKind = goal->GoalKind;
    GoalState = goal->GoalState;
}

void PieceGoal::OnTileEvent1(BoardCell*, DefaultTile* tile)
{
    if (CountOnTileEvent1)
        CountTile(tile);
}

// Has no condition of its own, while OnTileEvent1 needs CountOnTileEvent1. With that flag set, a
// matching tile reported through both events is counted twice.
void PieceGoal::OnTileEvent3(BoardCell*, DefaultTile* tile)
{
    CountTile(tile);
}

bool PieceGoal::Counts(DefaultTile* tile)
{
    if (!Live(tile))
        return false;
    if (CheckState && tile->get_State() != GoalState)
        return false;
    return !CheckKind || static_cast<int32_t>(tile->get_Kind()) == GoalKind;
}

void PieceGoal::Begin()
{
    LevelGoal::Begin();
    // Once, however often the goal begins.
    SpreadController::remove_Spread(SpreadHandler::Bind<&PieceGoal::OnSpread>(this));
    SpreadController::add_Spread(SpreadHandler::Bind<&PieceGoal::OnSpread>(this));
}

// Spread is not tied to one goal, so a goal left subscribed could still be called after it is
// disabled. The newly bound handler removes the earlier one because delegates with the same target
// and method are equal.
void PieceGoal::OnDisable()
{
    LevelGoal::OnDisable();
    SpreadController::remove_Spread(SpreadHandler::Bind<&PieceGoal::OnSpread>(this));
}

// A spread replaces the target and restarts the count: 4 of 10 followed by a spread of 12 becomes
// 0 of 12. GoalState alone decides whether the goal reacts; CheckState is not consulted.
void PieceGoal::OnSpread(int32_t count, SpreadTiles*)
{
    if (GoalState != kSpreadingTileState)
        return;
    TargetCount = count;
    Count = 0;
    RaiseChanged(true);
}

void PieceGoal::CountTile(DefaultTile* tile)
{
    if (!Counts(tile))
        return;
    ++Count;
    Evaluate();
}

void AllEventsPieceGoal::Begin()
{
    CountOnTileEvent1 = true;
    PieceGoal::Begin();
}

void AllEventsPieceGoal::CountTile(DefaultTile* tile)
{
    if (!Counts(tile))
        return;
    ++Count;
    LogLine("Piece goal count: ", std::to_string(Count));
    Evaluate();
}

namespace
{
// A null list is treated like an empty one, so nothing matches.
bool Holds(GoalValueList* values, int32_t value)
{
    return values != nullptr && values->Contains(value);
}
}  // namespace

// CheckState is required here: with it cleared no tile counts, whereas PieceGoal::Counts then
// skips the state test. The kind is looked up in Kinds, and GoalKind is not read.
bool KindSetPieceGoal::Counts(DefaultTile* tile)
{
    return Live(tile) && Holds(Kinds, static_cast<int32_t>(tile->get_Kind())) && CheckState &&
           tile->get_State() == GoalState;
}

void KindSetPieceGoal::CopyFrom(LevelGoal* other)
{
    PieceGoal::CopyFrom(other);
    if (auto* goal = As<KindSetPieceGoal>(other); Live(goal))
        Kinds = goal->Kinds;
}

// The mirror of KindSetPieceGoal: the state may be any in States, while CheckKind must be set and
// the kind must equal GoalKind.
bool StateSetPieceGoal::Counts(DefaultTile* tile)
{
    return Live(tile) && Holds(States, tile->get_State()) && CheckKind &&
           static_cast<int32_t>(tile->get_Kind()) == GoalKind;
}

void StateSetPieceGoal::CopyFrom(LevelGoal* other)
{
    PieceGoal::CopyFrom(other);
    if (auto* goal = As<StateSetPieceGoal>(other); Live(goal))
        States = goal->States;
}

// With a live TemplateLayer, GoalLayerType and GoalLayerKind are ignored. The two flags choose
// whether type and kind matter, but the presence of an owner tile and of an owner cell must agree
// regardless: a template without an owner tile rejects a layer that has one, even with both flags
// cleared.
bool TemplateCoverLayerGoal::Matches(CellOverlay* layer)
{
    if (!Live(layer))
        return false;
    int32_t kind = static_cast<int32_t>(layer->Kind);
    if (Live(TemplateLayer))
    {
        if ((CheckLayerType && TemplateLayer->LayerType != layer->LayerType) ||
            (CheckLayerKind && static_cast<int32_t>(TemplateLayer->Kind) != kind) ||
            TemplateLayer->HasOwnerTile() != layer->HasOwnerTile())
            return false;
        return TemplateLayer->HasOwnerCell() == layer->HasOwnerCell();
    }
    if (CheckLayerType && GoalLayerType != layer->LayerType)
        return false;
    return !CheckLayerKind || GoalLayerKind == kind;
}

void TemplateCoverLayerGoal::CopyFrom(LevelGoal* other)
{
    OverlayCountGoal::CopyFrom(other);
    auto* goal = As<TemplateCoverLayerGoal>(other);
    if (!Live(goal))
        return;
    TemplateLayer = goal->TemplateLayer;
    GoalLayerType = goal->GoalLayerType;
    GoalLayerKind = goal->GoalLayerKind;
    CheckLayerType = goal->CheckLayerType;
    CheckLayerKind = goal->CheckLayerKind;
}

// Counting restarts at each Begin, so a Count taken over by CopyFrom does not outlast it.
void CollectGoal::Begin()
{
    LevelGoal::Begin();
    Count = 0.0f;
}

bool CollectGoal::IsComplete()
{
    Refresh();
    bool complete = Target <= Count;
    LogLine("Collect goal complete: ", complete ? "True" : "False");
    return complete;
}

// A true fraction, unlike WholeMultiples: 3 of 4 gives 0.75. It is not capped, so 5 of 4 gives
// 1.25.
float CollectGoal::Progress()
{
    return Target == 0.0f ? 0.0f : Count / Target;
}

// Rounds down and may go below zero: a target of 2.5 with 1 collected leaves 1, and a target of 5
// with 7 collected gives -2.
int32_t CollectGoal::RemainingCount()
{
    return TavixEngine::Mathf::FloorToInt(Target - Count);
}

System::String* CollectGoal::get_Description()
{
    return Format(kCollectTargetText, Target);
}

void CollectGoal::CopyFrom(LevelGoal* other)
{
    LevelGoal::CopyFrom(other);
    auto* goal = As<CollectGoal>(other);
    if (!Live(goal))
        return;
    Target = goal->Target;
    Count = goal->Count;
}

// The event alone is not enough: the tile must be a CollectibleTile that has already exited. Other
// tiles leave Count unchanged.
void CollectGoal::OnTileEvent1(BoardCell*, DefaultTile* tile)
{
    auto* collectible = As<CollectibleTile>(tile);
    if (!Live(collectible) || !collectible->get_Exited())
        return;
    Count += 1.0f;
    LogLine("Collect goal count: ", std::to_string(TavixEngine::Mathf::FloorToInt(Count)));
    Evaluate();
}

// The amount comes from GetValue instead of a Count field, and is read only after Refresh.
bool ThresholdGoal::IsComplete()
{
    Refresh();
    bool complete = GetValue() >= TargetCount;
    LogLine("Threshold goal complete: ", complete ? "True" : "False");
    return complete;
}

System::String* ValueGoal::get_Description()
{
    return Format(kValueTargetText, Target);
}

void ValueGoal::CopyFrom(LevelGoal* other)
{
    LevelGoal::CopyFrom(other);
    auto* goal = As<ValueGoal>(other);
    if (!Live(goal))
        return;
    Target = goal->Target;
    Value = goal->Value;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TemplatePieceGoal, "Game.Board", "Game.Puzzle",
                                 "TemplatePieceGoal", TEMPLATE_PIECE_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TemplatePieceGoalAll, "Game.Board", "Game.Puzzle",
                                 "TemplatePieceGoalAll", TEMPLATE_PIECE_GOAL_ALL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PieceGoal, "Game.Board", "Game.Puzzle", "PieceGoal",
                                 PIECE_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AllEventsPieceGoal, "Game.Board", "Game.Puzzle",
                                 "AllEventsPieceGoal", ALL_EVENTS_PIECE_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::KindSetPieceGoal, "Game.Board", "Game.Puzzle",
                                 "KindSetPieceGoal", KIND_SET_PIECE_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TemplateCoverLayerGoal, "Game.Board", "Game.Puzzle",
                                 "TemplateCoverLayerGoal", TEMPLATE_COVER_LAYER_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::StateSetPieceGoal, "Game.Board", "Game.Puzzle",
                                 "StateSetPieceGoal", STATE_SET_PIECE_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CollectGoal, "Game.Board", "Game.Puzzle",
                                 "CollectGoal", COLLECT_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ValueGoal, "Game.Board", "Game.Puzzle", "ValueGoal",
                                 VALUE_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PlainGoal, "Game.Board", "Game.Puzzle", "PlainGoal",
                                 PLAIN_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::FurtherGoal, "Game.Board", "Game.Puzzle",
                                 "FurtherGoal", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ThresholdGoal, "Game.Board", "Game.Puzzle",
                                 "ThresholdGoal", THRESHOLD_GOAL_MEMBERS);
