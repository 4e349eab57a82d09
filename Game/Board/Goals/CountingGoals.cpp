#include "Game/Board/Goals/CountingGoals.h"

#include <cstdio>
#include <string>

#include "Game/Board/Grid/CellOverlay.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Pieces/PieceVariants.h"
#include "Game/Board/Pieces/SpreadingTile.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Mathf.h"

namespace Game::Puzzle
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

void PieceGoal::OnDisable()
{
    LevelGoal::OnDisable();
    SpreadController::remove_Spread(SpreadHandler::Bind<&PieceGoal::OnSpread>(this));
}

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
bool Holds(GoalValueList* values, int32_t value)
{
    return values != nullptr && values->Contains(value);
}
}  // namespace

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

float CollectGoal::Progress()
{
    return Target == 0.0f ? 0.0f : Count / Target;
}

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

void CollectGoal::OnTileEvent1(BoardCell*, DefaultTile* tile)
{
    auto* collectible = As<CollectibleTile>(tile);
    if (!Live(collectible) || !collectible->get_Exited())
        return;
    Count += 1.0f;
    LogLine("Collect goal count: ", std::to_string(TavixEngine::Mathf::FloorToInt(Count)));
    Evaluate();
}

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
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TemplatePieceGoal, "Game.Board", "Game.Puzzle",
                             "TemplatePieceGoal")
{
    using G = Game::Puzzle::TemplatePieceGoal;
    b.Field("Template", &G::Template);
    b.Field("TargetCount", &G::TargetCount);
    b.Field("CheckKind", &G::CheckKind);
    b.Field("CheckState", &G::CheckState);
    b.Field("Count", &G::Count);
    b.Method(".ctor", &G::ctor);
    b.Method("IsComplete", &G::IsComplete);
    b.Method("Progress", &G::Progress);
    b.Method("RemainingCount", &G::RemainingCount);
    b.Method("get_Description", &G::get_Description);
    b.Method("CopyFrom", &G::CopyFrom);
    b.Method("OnTileEvent1", &G::OnTileEvent1);
    b.Method("Counts", &G::Counts);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TemplatePieceGoalAll, "Game.Board", "Game.Puzzle",
                             "TemplatePieceGoalAll")
{
    using G = Game::Puzzle::TemplatePieceGoalAll;
    b.Method("OnTileEvent3", &G::OnTileEvent3);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::PieceGoal, "Game.Board", "Game.Puzzle", "PieceGoal")
{
    using G = Game::Puzzle::PieceGoal;
    b.Field("GoalState", &G::GoalState);
    b.Field("GoalKind", &G::GoalKind);
    b.Field("TargetCount", &G::TargetCount);
    b.Field("CheckKind", &G::CheckKind);
    b.Field("CheckState", &G::CheckState);
    b.Field("CountOnTileEvent1", &G::CountOnTileEvent1);
    b.Field("Count", &G::Count);
    b.Method(".ctor", &G::ctor);
    b.Method("IsComplete", &G::IsComplete);
    b.Method("Progress", &G::Progress);
    b.Method("RemainingCount", &G::RemainingCount);
    b.Method("get_Description", &G::get_Description);
    b.Method("CopyFrom", &G::CopyFrom);
    b.Method("OnTileEvent1", &G::OnTileEvent1);
    b.Method("OnTileEvent3", &G::OnTileEvent3);
    b.Method("Counts", &G::Counts);
    b.Method("OnSpread", &G::OnSpread);
    b.Method("Begin", &G::Begin);
    b.Method("OnDisable", &G::OnDisable);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::AllEventsPieceGoal, "Game.Board", "Game.Puzzle",
                             "AllEventsPieceGoal")
{
    using G = Game::Puzzle::AllEventsPieceGoal;
    b.Method("Begin", &G::Begin);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::KindSetPieceGoal, "Game.Board", "Game.Puzzle",
                             "KindSetPieceGoal")
{
    using G = Game::Puzzle::KindSetPieceGoal;
    b.Field("Kinds", &G::Kinds);
    b.Field("KindSetFlag", &G::KindSetFlag);
    b.Method(".ctor", &G::ctor);
    b.Method("Counts", &G::Counts);
    b.Method("CopyFrom", &G::CopyFrom);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TemplateCoverLayerGoal, "Game.Board", "Game.Puzzle",
                             "TemplateCoverLayerGoal")
{
    using G = Game::Puzzle::TemplateCoverLayerGoal;
    b.Field("TemplateLayer", &G::TemplateLayer);
    b.Field("GoalLayerType", &G::GoalLayerType);
    b.Field("GoalLayerKind", &G::GoalLayerKind);
    b.Field("CheckLayerType", &G::CheckLayerType);
    b.Field("CheckLayerKind", &G::CheckLayerKind);
    b.Method(".ctor", &G::ctor);
    b.Method("Matches", &G::Matches);
    b.Method("CopyFrom", &G::CopyFrom);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::StateSetPieceGoal, "Game.Board", "Game.Puzzle",
                             "StateSetPieceGoal")
{
    using G = Game::Puzzle::StateSetPieceGoal;
    b.Field("States", &G::States);
    b.Method("Counts", &G::Counts);
    b.Method("CopyFrom", &G::CopyFrom);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::CollectGoal, "Game.Board", "Game.Puzzle", "CollectGoal")
{
    using G = Game::Puzzle::CollectGoal;
    b.Field("Target", &G::Target);
    b.Field("Count", &G::Count);
    b.Method(".ctor", &G::ctor);
    b.Method("Begin", &G::Begin);
    b.Method("IsComplete", &G::IsComplete);
    b.Method("Progress", &G::Progress);
    b.Method("RemainingCount", &G::RemainingCount);
    b.Method("get_Description", &G::get_Description);
    b.Method("CopyFrom", &G::CopyFrom);
    b.Method("OnTileEvent1", &G::OnTileEvent1);
    b.Method("get_Count", &G::get_Count);
    b.Method("set_Count", &G::set_Count);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ValueGoal, "Game.Board", "Game.Puzzle", "ValueGoal")
{
    using G = Game::Puzzle::ValueGoal;
    b.Field("Target", &G::Target);
    b.Field("Value", &G::Value);
    b.Method(".ctor", &G::ctor);
    b.Method("IsComplete", &G::IsComplete);
    b.Method("Progress", &G::Progress);
    b.Method("get_Description", &G::get_Description);
    b.Method("CopyFrom", &G::CopyFrom);
    b.Method("get_Value", &G::get_Value);
    b.Method("set_Value", &G::set_Value);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::PlainGoal, "Game.Board", "Game.Puzzle", "PlainGoal")
{
    using G = Game::Puzzle::PlainGoal;
    b.Field("TargetCount", &G::TargetCount);
    b.Field("CheckState", &G::CheckState);
    b.Field("CountOnTileEvent1", &G::CountOnTileEvent1);
    b.Method(".ctor", &G::ctor);
    b.Method("OnTileEvent1", &G::OnTileEvent1);
    b.Method("OnTileEvent3", &G::OnTileEvent3);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::FurtherGoal, "Game.Board", "Game.Puzzle", "FurtherGoal")
{
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ThresholdGoal, "Game.Board", "Game.Puzzle",
                             "ThresholdGoal")
{
    using G = Game::Puzzle::ThresholdGoal;
    b.Field("TargetCount", &G::TargetCount);
    b.Field("CheckValue", &G::CheckValue);
    b.Field("Value", &G::Value);
    b.Method(".ctor", &G::ctor);
    b.Method("IsComplete", &G::IsComplete);
    b.Method("GetValue", &G::GetValue);
}
