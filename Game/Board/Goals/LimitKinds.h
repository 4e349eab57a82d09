#pragma once
// The level's limit kinds on LevelLimit: MoveLimit and StepLimit count one
// move or step per kept swap or tap activation, TimeLimit counts seconds from
// the first cleared piece and tests them once per tick. Each is reached once
// between starts or extensions.

#include <cstdint>

#include "Game/Board/Goals/LevelLimit.h"

namespace Game::Board
{
class DefaultTile;
class TimeLimit;

#define TIME_LIMIT_HANDLER_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class TimeLimitHandler final : public System::TypedDelegate<TimeLimitHandler, void(TimeLimit*)>
{
    TAVIX_MANAGED_CLASS(TimeLimitHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TIME_LIMIT_HANDLER_MEMBERS)
};

#define MOVE_LIMIT_MEMBERS(X)                                                                      \
    X(Field, float, Allowance, kScriptingFieldPublic)                                              \
    X(Field, int32_t, MovesLeft, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, Begin, IsLimitReached, UseMove, GetRemaining, Extend, Finish, CopyFrom,             \
      get_MovesLeft, set_MovesLeft)

class MoveLimit : public LevelLimit
{
    TAVIX_MANAGED_CLASS(MoveLimit, LevelLimit)

    void ctor()
    {
        LevelLimit::ctor();
        Allowance = 3.0f;
    }
    void Begin() override;
    bool IsLimitReached() override;
    // Not held at 0: swaps kept while the board settles go below it.
    void UseMove() override;
    int32_t GetRemaining() override { return MovesLeft; }
    // Adds to what is left (from below 0: sets it).
    void Extend(int32_t moves) override;
    void Finish() override;
    void CopyFrom(LevelLimit* other) override;

    int32_t get_MovesLeft() { return MovesLeft; }
    void set_MovesLeft(int32_t value) { MovesLeft = value; }

    TAVIX_MANAGED_MEMBERS(MOVE_LIMIT_MEMBERS)
};

#define STEP_LIMIT_MEMBERS(X)                                                                      \
    X(Field, float, Allowance, kScriptingFieldPublic)                                              \
    X(Field, bool, EndsWhenOut, kScriptingFieldPublic)                                             \
    X(Field, int32_t, StepsLeft, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, Begin, Attach, IsLimitReached, UseMove, GetRemaining, Extend, Finish, Release,      \
      CopyFrom)                                                                                    \
    X(Method, OnNoMatchesLeft, kScriptingMethodPrivate)                                            \
    X(Methods, get_StepsLeft, set_StepsLeft)

class StepLimit : public LevelLimit
{
    TAVIX_MANAGED_CLASS(StepLimit, LevelLimit)

    void ctor()
    {
        LevelLimit::ctor();
        Allowance = 3.0f;
        EndsWhenOut = true;
    }
    void Begin() override;
    void Attach() override;
    // Running out ends the level only with EndsWhenOut.
    bool IsLimitReached() override;
    // Held at 0.
    void UseMove() override;
    int32_t GetRemaining() override { return StepsLeft; }
    // Replaces what is left.
    void Extend(int32_t steps) override;
    void Finish() override;
    void Release() override;
    void CopyFrom(LevelLimit* other) override;
    // The board has shown its last row and settled without matches: reached.
    void OnNoMatchesLeft();

    int32_t get_StepsLeft() { return StepsLeft; }
    void set_StepsLeft(int32_t value) { StepsLeft = value; }

    TAVIX_MANAGED_MEMBERS(STEP_LIMIT_MEMBERS)
};

#define TIME_LIMIT_MEMBERS(X)                                                                      \
    X(Field, float, LimitSeconds, kScriptingFieldPublic)                                           \
    X(Field, float, TickInterval, kScriptingFieldPublic)                                           \
    X(Field, bool, Running, kScriptingFieldPrivate)                                                \
    X(Field, float, TickElapsed, kScriptingFieldPrivate)                                           \
    X(Field, float, TimeLeft, kScriptingFieldPrivate)                                              \
    X(Static, TimeLimitHandler*, Tick, kScriptingFieldPrivate)                                     \
    X(Static, TimeLimitHandler*, TimeUp, kScriptingFieldPrivate)                                   \
    X(Constructor)                                                                                 \
    X(Methods, Begin, IsLimitReached, Extend, Finish, Release, CopyFrom, OnPlayStarted,            \
      OnPlayResumed, StartTimer, RaiseTick, RaiseTimeUp, Update)                                   \
    X(Method, OnPieceCleared, kScriptingMethodPrivate)                                             \
    X(Methods, get_TimeLeft, set_TimeLeft)                                                         \
    X(Events, Tick, TimeUp)

class TimeLimit : public LevelLimit
{
    TAVIX_MANAGED_CLASS(TimeLimit, LevelLimit)

    void ctor()
    {
        LevelLimit::ctor();
        LimitSeconds = 60.0f;
        TickInterval = 1.0f;
    }
    void Begin() override;
    bool IsLimitReached() override;
    // Adds to what is left, raises the full time to the sum and runs the clock.
    void Extend(int32_t seconds) override;
    void Finish() override;
    void Release() override;
    void CopyFrom(LevelLimit* other) override;

    // Play does not start the clock; a resume starts it from the full time.
    virtual void OnPlayStarted() {}
    virtual void OnPlayResumed() { StartTimer(); }
    virtual void StartTimer();
    virtual void RaiseTick();
    virtual void RaiseTimeUp();

    // The clock, once per frame while running and not paused.
    void Update();
    // The first cleared piece starts the clock.
    void OnPieceCleared(DefaultTile* piece);

    float get_TimeLeft() { return TimeLeft; }
    void set_TimeLeft(float value) { TimeLeft = value; }
    static void add_Tick(TimeLimitHandler* handler);
    static void remove_Tick(TimeLimitHandler* handler);
    static void add_TimeUp(TimeLimitHandler* handler);
    static void remove_TimeUp(TimeLimitHandler* handler);

    TAVIX_MANAGED_MEMBERS(TIME_LIMIT_MEMBERS)
};
}  // namespace Game::Board
