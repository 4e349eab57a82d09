/*
 * Counts board activities down and, when the count drops to 0, logs it and has the controller
 * start a resolve pass. Releases may come singly, in groups or after a delay.
 */
#include "Game/Board/Grid/BoardActivityCounter.h"

#include <cstdio>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Shared/NullCheck.h"

namespace Game::Board
{
namespace
{
constexpr const char* kIdleLogFormat = "Board activity ended at count %d";
constexpr const char* kDecrementName = "Decrement";
}  // namespace

void BoardActivityCounter::Decrement()
{
    // A surplus call at 0 is ignored, so it cannot start another pass.
    if (Count <= 0)
        return;
    if (--Count == 0)
        OnIdle();
}

void BoardActivityCounter::Release(int32_t n)
{
    if (n < 1 || Count < 1)
        return;
    Count -= n;
    // Releasing more than is held ends at 0: a count of 2 released by 5 becomes -3, then 0.
    if (Count <= 0)
    {
        Count = 0;
        OnIdle();
    }
}

void BoardActivityCounter::ReleaseLater(float seconds)
{
    // The method is found by its name, so kDecrementName must change along with Decrement.
    Invoke(System::String::New(kDecrementName), seconds);
}

void BoardActivityCounter::OnIdle()
{
    char line[64];
    std::snprintf(line, sizeof line, kIdleLogFormat, Count);
    GameLog::Log(line);
    // A scene without a controller (a board being built or torn down) has no pass to start.
    if (SwapController* controller = SwapController::get_Instance(); Live(controller))
        controller->StartResolve();
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardActivityCounter, "Game.Board", "Game.Puzzle",
                                 "BoardActivityCounter", BOARD_ACTIVITY_COUNTER_MEMBERS);
