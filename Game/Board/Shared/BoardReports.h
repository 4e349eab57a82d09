#pragma once
// BoardReports: how the board tells the game's services what it counts. The
// services live over the board; the service registry installs its move count
// here when it exists. Without one a report goes nowhere.

#include <cstdint>

#include "Platform/ClassLibrary/SystemDelegate.h"

namespace Game::Puzzle
{
class CountHandler final : public System::TypedDelegate<CountHandler, void(int32_t)>
{
    TAVIX_MANAGED_CLASS(CountHandler, System::MulticastDelegate)
};

class BoardReports : public System::Object
{
    TAVIX_MANAGED_CLASS(BoardReports, System::Object)

    // The moves or steps a limit has left, after each one used.
    static void CountMove(int32_t movesLeft);

    static CountHandler* MoveCounter;
};
}  // namespace Game::Puzzle
