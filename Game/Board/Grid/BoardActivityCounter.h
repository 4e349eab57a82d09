#pragma once
// BoardActivityCounter: counts the activities running on the board (falls,
// effects, clears). Each raises the count when it starts and lowers it when it
// ends; the change from busy to idle asks the swap controller to resolve.

#include "Game/Board/Shared/SingletonBehaviour.h"

namespace Game::Board
{
#define BOARD_ACTIVITY_COUNTER_MEMBERS(X)                                                          \
    X(Field, int32_t, Count, kScriptingFieldPrivate)                                               \
    X(Methods, Increment, Add, Decrement, Release, ReleaseLater, Reset, IsIdle, get_Count)

class BoardActivityCounter : public SingletonBehaviour<BoardActivityCounter>
{
    TAVIX_MANAGED_CLASS(BoardActivityCounter, SingletonBehaviour<BoardActivityCounter>)

    void Increment() { ++Count; }
    // Unchecked: may leave the count negative.
    void Add(int32_t n) { Count += n; }
    // Nothing at 0 or below; OnIdle when the count reaches 0.
    void Decrement();
    // Nothing for n < 1 or a count below 1; at 0 or below the count is 0 and OnIdle runs.
    void Release(int32_t n);
    // Decrement after the delay in seconds, on a later frame.
    void ReleaseLater(float seconds);
    // Idle without OnIdle.
    void Reset() { Count = 0; }
    bool IsIdle() { return Count <= 0; }
    int32_t get_Count() { return Count; }

    TAVIX_MANAGED_MEMBERS(BOARD_ACTIVITY_COUNTER_MEMBERS)

private:
    void OnIdle();
};
}  // namespace Game::Board
