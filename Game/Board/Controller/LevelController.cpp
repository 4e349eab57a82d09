/*
 * Publishes the level scene's controller in a static and switches the hint markers of board
 * pieces. Awake sets Instance and OnDestroy withdraws it. The static hint functions do not use
 * Instance: showing works on the list passed in, while hiding and enabling go through the current
 * SwapController and do nothing when it is not live.
 */
#include "Game/Board/Controller/LevelController.h"

#include <algorithm>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/HintingMatchRules.h"
#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Camera.h"

namespace Game::Puzzle
{
LevelController* LevelController::Instance = nullptr;

void LevelController::Awake()
{
    SceneControllerBase::Awake();
    Instance = this;
}

void LevelController::OnDestroy()
{
    // Another controller may already have replaced Instance in its own Awake; clearing it
    // unconditionally would lose that one.
    if (Instance == this)
        Instance = nullptr;
}

void LevelController::ShowHintMarkers(System::Collections::Generic::List<DefaultTile*>* pieces)
{
    if (pieces == nullptr)
        return;
    for (int32_t i = 0; i < pieces->get_Count(); ++i)
        if (auto* animated = As<AnimatedTile>(pieces->get_Item(i)); Live(animated))
            animated->ShowMarker();
}

void LevelController::HideHintMarkers()
{
    SwapController* controller = SwapController::get_Instance();
    Board* board = Live(controller) ? controller->get_Board() : nullptr;
    if (!Live(board))
        return;
    // The last row is inclusive and capped by the grid: height 9 with current row 11 gives rows 0
    // to 8, current row 5 gives rows 0 to 5.
    const int32_t lastRow = std::min(board->get_Height() - 1, board->get_CurrentRow());
    for (int32_t row = 0; row <= lastRow; ++row)
        for (int32_t column = 0; column < board->get_Width(); ++column)
            if (BoardCell* cell = board->GetCell(row, column); Live(cell))
                if (auto* animated = As<AnimatedTile>(cell->Tile); Live(animated))
                    animated->HideMarker();
}

void LevelController::SetHintsEnabled(bool enabled)
{
    SwapController* controller = SwapController::get_Instance();
    if (!Live(controller))
        return;
    // Rules of another type make the cast null, so the setting is dropped and not remembered for
    // later rules.
    if (auto* rules = As<HintingMatchRules>(controller->get_Rules()); Live(rules))
        rules->HintsEnabled = enabled;
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelController, "Game.Board", "Game.Puzzle",
                             "LevelController")
{
    using T = Game::Puzzle::LevelController;
    // Members are registered by hand here, so a new one needs its own line.
    b.Field("PopupSpawner", &T::PopupSpawner);
    b.Field("FlyEffectPrefab", &T::FlyEffectPrefab);
    b.Field("InterfaceCamera", &T::InterfaceCamera);
    b.Field("BoardViewCamera", &T::BoardViewCamera);
    b.StaticField("Instance", &T::Instance, kScriptingFieldPrivate);
    b.Method("get_Instance", &T::get_Instance);
    b.Method("Awake", &T::Awake);
    b.Method("OnDestroy", &T::OnDestroy);
    b.Method("ShowHintMarkers", &T::ShowHintMarkers);
    b.Method("HideHintMarkers", &T::HideHintMarkers);
    b.Method("SetHintsEnabled", &T::SetHintsEnabled);
}
