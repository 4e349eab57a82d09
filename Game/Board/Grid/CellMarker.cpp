/*
 * Stores a marker's shown state and, when it is shown over an empty cell, moves one queue entry
 * from the board to the marker.
 */
#include "Game/Board/Grid/CellMarker.h"

#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileRequest.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
void CellMarker::SetShown(bool shown)
{
    // Stored before the early returns, so the state changes even when no entry is taken.
    Shown = shown;
    if (!shown)
        return;
    auto* cell = GetComponent<BoardCell>();
    if (!Live(cell) || Live(cell->get_Tile()))
        return;
    Game::Board::Board* board = cell->get_Board();
    if (!Live(board) || board->PendingRequestLists == nullptr)
        return;
    // Comes after all the checks because it takes the entry off the board's queue. Showing the
    // marker twice over an empty cell can take two entries.
    TileRequestList* entry = board->TakeQueuedEntry();
    if (entry == nullptr)
        return;
    if (Entries == nullptr)
        Entries = New<System::Collections::Generic::List<TileRequestList*>>();
    Entries->Add(entry);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CellMarker, "Game.Board", "Game.Puzzle", "CellMarker",
                                 CELL_MARKER_MEMBERS);
