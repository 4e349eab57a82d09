/*
 * Turns three board events, a removed layer, a broken overlay and a special piece's report, into
 * goal progress. Enabling a goal subscribes its handler; the handler filters the event through
 * Matches, moves the count and calls the base's Evaluate, which raises the change and may complete
 * and block the goal. Two of the kinds set their count in Begin, so Begin has to run before the
 * events that should count.
 */
#include "Game/Board/Goals/GoalKinds.h"

#include <cstdio>

#include "Game/Board/Grid/CellOverlay.h"
#include "Game/Board/Grid/LayeredCell.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"

namespace Game::Board
{
namespace
{
// Format hands its arguments to snprintf unchecked, so each placeholder must fit the type its
// caller passes: %g a double, %d an int, %s a C string.
constexpr const char* kLayerRemovalText = "Remove %g layers from %s cells";
constexpr const char* kOverlayCountText = "Break %d times: %s";
constexpr const char* kTileCountdownText = "Clear %g pieces of state %d";

const char* CellTypeName(BoardCellType type)
{
    // There is no default case: a type without a name here falls through to the empty string, and
    // the description then has a gap where the word would be.
    switch (type)
    {
        case BoardCellType::Normal:
            return "Normal";
        case BoardCellType::Hidden:
            return "Hidden";
    }
    return "";
}

template <class... Args>
System::String* Format(const char* format, Args... args)
{
    // Text beyond 255 characters is cut off; snprintf still ends it with a zero.
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return System::String::New(text);
}
}  // namespace

void LayerRemovalGoal::Begin()
{
    LevelGoal::Begin();
    Counted = 0.0f;
}

int32_t LayerRemovalGoal::RemainingCount()
{
    // Rounds down: Target 2.5 with 1 counted leaves 1.5 and gives 1.
    return TavixEngine::Mathf::FloorToInt(Target - Counted);
}

float LayerRemovalGoal::Progress()
{
    return Target > 0.0f ? Counted / Target : 0.0f;
}

System::String* LayerRemovalGoal::get_Description()
{
    return Format(kLayerRemovalText, double(Target), CellTypeName(CellType));
}

void LayerRemovalGoal::CopyFrom(LevelGoal* other)
{
    LevelGoal::CopyFrom(other);
    auto* goal = As<LayerRemovalGoal>(other);
    if (!Live(goal))
        return;
    Target = goal->Target;
    CellType = goal->CellType;
    LayerIndex = goal->LayerIndex;
    // The running count is copied too, so the copy carries on from the other goal's progress until
    // its own Begin clears it.
    Counted = goal->Counted;
}

void LayerRemovalGoal::OnEnable()
{
    LevelGoal::OnEnable();
    LayeredCell::add_LayerRemoved(
        LayerRemovedHandler::Bind<&LayerRemovalGoal::OnLayerRemoved>(this));
}

void LayerRemovalGoal::OnDisable()
{
    LevelGoal::OnDisable();
    // Has to mirror OnEnable: the event is static, so a handler left on it would still be called
    // for a disabled goal.
    LayeredCell::remove_LayerRemoved(
        LayerRemovedHandler::Bind<&LayerRemovalGoal::OnLayerRemoved>(this));
}

bool LayerRemovalGoal::Matches(LayeredCell* cell, int32_t layer)
{
    return Live(cell) && cell->CellType == CellType && layer == LayerIndex;
}

void LayerRemovalGoal::OnLayerRemoved(LayeredCell* cell, int32_t layer, CellOverlay*)
{
    if (IsBlocked || !Matches(cell, layer))
        return;
    Counted += 1.0f;
    // A goal in a list is not blocked on reaching Target, so further removals can arrive; the cap
    // keeps Progress at 1 and RemainingCount from going negative.
    if (Counted > Target)
        Counted = Target;
    Evaluate();
}

float OverlayCountGoal::Progress()
{
    // The division is between integers: with Target 5, 3 breaks give 0, 5 give 1 and 10 give 2.
    // The test for 0 avoids an integer division by zero.
    return Target == 0 ? 0.0f : static_cast<float>(Count / Target);
}

System::String* OverlayCountGoal::get_Description()
{
    // The local string owns the bytes that c_str points to, so it must live until Format returns.
    // Without a live target the name is empty.
    std::string name = Live(TargetObject) ? TargetObject->get_name()->ToUTF8() : std::string();
    return Format(kOverlayCountText, Target, name.c_str());
}

void OverlayCountGoal::CopyFrom(LevelGoal* other)
{
    LevelGoal::CopyFrom(other);
    auto* goal = As<OverlayCountGoal>(other);
    if (!Live(goal))
        return;
    Count = goal->Count;
    TargetObject = goal->TargetObject;
    Target = goal->Target;
}

void OverlayCountGoal::OnEnable()
{
    LevelGoal::OnEnable();
    CellOverlay::add_Broken(OverlayHandler::Bind<&OverlayCountGoal::OnOverlayBroken>(this));
}

void OverlayCountGoal::OnDisable()
{
    LevelGoal::OnDisable();
    CellOverlay::remove_Broken(OverlayHandler::Bind<&OverlayCountGoal::OnOverlayBroken>(this));
}

bool OverlayCountGoal::Matches(CellOverlay* overlay)
{
    // The live check comes first because a null overlay would otherwise equal an unset
    // TargetObject. The method is virtual, so a derived goal can change what counts and keep the
    // subscription and handler.
    return Live(overlay) && TavixEngine::Object::op_Equality(overlay, TargetObject);
}

void OverlayCountGoal::OnOverlayBroken(CellOverlay* overlay)
{
    if (IsBlocked || !Matches(overlay))
        return;
    ++Count;
    Evaluate();
}

void TileCountdownGoal::Begin()
{
    LevelGoal::Begin();
    // IsComplete tests for Remaining at or below 0, so the countdown must be filled here before
    // the first report is evaluated.
    Remaining = Target;
}

float TileCountdownGoal::Progress()
{
    // The share still to do, not the share done: Target 4 after one report gives 0.75.
    return Target > 0.0f ? Remaining / Target : 0.0f;
}

System::String* TileCountdownGoal::get_Description()
{
    return Format(kTileCountdownText, double(Target), TileState);
}

void TileCountdownGoal::CopyFrom(LevelGoal* other)
{
    LevelGoal::CopyFrom(other);
    auto* goal = As<TileCountdownGoal>(other);
    if (!Live(goal))
        return;
    Remaining = goal->Remaining;
    Target = goal->Target;
    TileState = goal->TileState;
    TileKind = goal->TileKind;
    Number = goal->Number;
}

void TileCountdownGoal::OnEnable()
{
    LevelGoal::OnEnable();
    SpecialTile::add_Reported(SpecialTileHandler::Bind<&TileCountdownGoal::OnTileReported>(this));
}

void TileCountdownGoal::OnDisable()
{
    LevelGoal::OnDisable();
    SpecialTile::remove_Reported(
        SpecialTileHandler::Bind<&TileCountdownGoal::OnTileReported>(this));
}

bool TileCountdownGoal::Matches(SpecialTile* tile, int32_t number)
{
    // State, kind and number must all agree; the kind is cast because TileKind is stored as a
    // plain integer.
    return Live(tile) && tile->get_State() == TileState &&
           static_cast<int32_t>(tile->get_Kind()) == TileKind && number == Number;
}

void TileCountdownGoal::OnTileReported(SpecialTile* tile, int32_t number, CellOverlay*)
{
    if (IsBlocked || !Matches(tile, number))
        return;
    Remaining -= 1.0f;
    // Stops at zero when Target is not whole: 1.5 goes to 0.5, then to 0 instead of -0.5.
    if (Remaining < 0.0f)
        Remaining = 0.0f;
    Evaluate();
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LayerRemovalGoal, "Game.Board", "Game.Puzzle",
                                 "LayerRemovalGoal", LAYER_REMOVAL_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::OverlayCountGoal, "Game.Board", "Game.Puzzle",
                                 "OverlayCountGoal", OVERLAY_COUNT_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileCountdownGoal, "Game.Board", "Game.Puzzle",
                                 "TileCountdownGoal", TILE_COUNTDOWN_GOAL_MEMBERS);
