/*
 * Static entry points through which board code reports moves, points and cell changes and asks for
 * item counts. Each one goes through its own static delegate slot, which starts null and is tested
 * before every call, so board code may report before a handler is installed. The reports drop
 * silently in that case, while the item query falls back to 0.
 */
#include "Game/Board/Shared/BoardReports.h"

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
CountHandler* BoardReports::MoveCounter = nullptr;
ItemCountQuery* BoardReports::ItemCounter = nullptr;
CountHandler* BoardReports::PointsAdder = nullptr;
System::Action* BoardReports::CellEvaluator = nullptr;

void BoardReports::CountMove(int32_t movesLeft)
{
    if (MoveCounter != nullptr)
        MoveCounter->Invoke(movesLeft);
}

void BoardReports::AddPoints(int32_t points)
{
    if (PointsAdder != nullptr)
        PointsAdder->Invoke(points);
}

void BoardReports::EvaluateCellComponents()
{
    if (CellEvaluator != nullptr)
        CellEvaluator->Invoke();
}

int32_t BoardReports::StoredItemCount(System::String* key)
{
    // The progress answers -1 for an item the player never had.
    int32_t count = ItemCounter != nullptr ? ItemCounter->Invoke(key) : 0;
    // Clamps the answer so callers get a quantity they can use without a test: -1 gives 0, 0 gives
    // 0 and 3 stays 3.
    return count > 0 ? count : 0;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CountHandler, "Game.Board", "Game.Puzzle",
                                 "CountHandler", COUNT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ItemCountQuery, "Game.Board", "Game.Puzzle",
                                 "ItemCountQuery", ITEM_COUNT_QUERY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardReports, "Game.Board", "Game.Puzzle",
                                 "BoardReports", BOARD_REPORTS_MEMBERS);
