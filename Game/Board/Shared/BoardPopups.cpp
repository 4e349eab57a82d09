/*
 * Passes requests to show points or numbers on to the handler held in the matching static
 * delegate, so callers need no reference to what draws them. Each request is forwarded at once
 * with its arguments unchanged, and is dropped rather than queued when its delegate is null.
 */
#include "Game/Board/Shared/BoardPopups.h"

#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace Game::Board
{
// The two are tested apart, so one kind of popup can work without the other.
TilesAtCellHandler* BoardPopups::PointsShower = nullptr;
NumberAtHandler* BoardPopups::NumberShower = nullptr;

void BoardPopups::ShowPoints(System::Collections::Generic::List<DefaultTile*>* tiles,
                             BoardCell* cell)
{
    if (PointsShower != nullptr)
        PointsShower->Invoke(tiles, cell);
}

void BoardPopups::ShowNumberAt(int32_t count, TavixEngine::Component* anchor, bool usePoints)
{
    if (NumberShower != nullptr)
        NumberShower->Invoke(count, anchor, usePoints);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TilesAtCellHandler, "Game.Board", "Game.Puzzle",
                                 "TilesAtCellHandler", TILES_AT_CELL_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::NumberAtHandler, "Game.Board", "Game.Puzzle",
                                 "NumberAtHandler", NUMBER_AT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardPopups, "Game.Board", "Game.Puzzle",
                                 "BoardPopups", BOARD_POPUPS_MEMBERS);
