/*
 * Counts down moves, steps or seconds and reports when they run out. Begin loads the counter from
 * the configured allowance; UseMove, or Update once per frame for time, lowers it and then asks
 * IsLimitReached whether to call NotifyReached. Extend first clears the base's latch, so that the
 * refilled limit can be reached again. StepLimit and TimeLimit also listen to static events of the
 * controller and the tiles, which Release must drop again.
 */
#include "Game/Board/Goals/LimitKinds.h"

#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Board
{
TimeLimitHandler* TimeLimit::Tick = nullptr;
TimeLimitHandler* TimeLimit::TimeUp = nullptr;

namespace
{
// Passes the answer through, so a kind can log and return in one expression; each test of a limit
// therefore writes a log line.
bool LogAnswer(const char* kind, bool over)
{
    GameLog::Log((std::string(kind) + (over ? " limit: over" : " limit: not over")).c_str());
    return over;
}

void LogCount(const char* what, int32_t left)
{
    GameLog::Log((std::string(what) + " left: " + std::to_string(left)).c_str());
}
}  // namespace

void MoveLimit::Begin()
{
    LevelLimit::Begin();
    // The cast drops the fraction: an allowance of 3.7 gives 3 moves.
    MovesLeft = static_cast<int32_t>(Allowance);
}

bool MoveLimit::IsLimitReached()
{
    return LogAnswer("Move", MovesLeft <= 0);
}

void MoveLimit::UseMove()
{
    LevelLimit::UseMove();
    --MovesLeft;
    NotifyChanged();
    BoardReports::CountMove(MovesLeft);
    LogCount("Moves", MovesLeft);
    if (IsLimitReached())
        NotifyReached();
    // Comes after Reached, so listeners read the count as its handlers left it, for example after
    // an extension.
    NotifyChanged();
}

void MoveLimit::Extend(int32_t moves)
{
    LevelLimit::Extend(moves);
    // An overdrawn count is treated as 0: Extend(5) gives 7 with 2 left, and 5 with -2 left.
    MovesLeft = moves + (MovesLeft > 0 ? MovesLeft : 0);
    // A later Begin reloads from Allowance, so it starts from the extended count.
    Allowance = static_cast<float>(MovesLeft);
}

void MoveLimit::Finish()
{
    LevelLimit::Finish();
    GameLog::Log("Move limit: finished");
}

void MoveLimit::CopyFrom(LevelLimit* other)
{
    LevelLimit::CopyFrom(other);
    if (auto* moves = As<MoveLimit>(other); Live(moves))
        Allowance = moves->Allowance;
}

void StepLimit::Begin()
{
    LevelLimit::Begin();
    StepsLeft = static_cast<int32_t>(Allowance);
}

void StepLimit::Attach()
{
    LevelLimit::Attach();
    SwapController::add_NoMatchesLeft(System::Action::Bind<&StepLimit::OnNoMatchesLeft>(this));
}

void StepLimit::Release()
{
    LevelLimit::Release();
    // Removal works by equality: a new delegate bound to the same object and method matches the
    // one Attach added.
    SwapController::remove_NoMatchesLeft(System::Action::Bind<&StepLimit::OnNoMatchesLeft>(this));
}

bool StepLimit::IsLimitReached()
{
    // With EndsWhenOut clear, UseMove does not raise Reached even at 0 steps; only OnNoMatchesLeft
    // can then do it.
    return LogAnswer("Step", EndsWhenOut && StepsLeft <= 0);
}

void StepLimit::UseMove()
{
    LevelLimit::UseMove();
    StepsLeft = StepsLeft <= 1 ? 0 : StepsLeft - 1;
    NotifyChanged();
    BoardReports::CountMove(StepsLeft);
    LogCount("Steps", StepsLeft);
    if (IsLimitReached())
        NotifyReached();
}

void StepLimit::Extend(int32_t steps)
{
    LevelLimit::Extend(steps);
    StepsLeft = steps;
    Allowance = static_cast<float>(steps);
}

void StepLimit::Finish()
{
    LevelLimit::Finish();
    // Pausing makes OnNoMatchesLeft return early, so a finished level is not reported as reached
    // by a later settling.
    SetBlocked(true);
    GameLog::Log("Step limit: finished");
}

void StepLimit::CopyFrom(LevelLimit* other)
{
    LevelLimit::CopyFrom(other);
    if (auto* steps = As<StepLimit>(other); Live(steps))
    {
        Allowance = steps->Allowance;
        EndsWhenOut = steps->EndsWhenOut;
    }
}

void StepLimit::OnNoMatchesLeft()
{
    if (Paused)
        return;
    Game::Board::Board* board = Deref(Deref(SwapController::get_Instance())->get_Board());
    // Rows count from 0: with a Height of 9 the limit is reached only from row 8 on.
    if (board->get_CurrentRow() < board->Height - 1)
        return;
    SwapController::remove_NoMatchesLeft(System::Action::Bind<&StepLimit::OnNoMatchesLeft>(this));
    NotifyReached();
}

void TimeLimit::Begin()
{
    LevelLimit::Begin();
    // Running is not set here: the full time stands still until a piece is cleared, play resumes
    // or the limit is extended.
    TickElapsed = 0.0f;
    TimeLeft = LimitSeconds;
    SwapController::add_PlayStarted(System::Action::Bind<&TimeLimit::OnPlayStarted>(this));
    SwapController::add_PlayResumed(System::Action::Bind<&TimeLimit::OnPlayResumed>(this));
    DefaultTile::add_TileCleared(TileHandler::Bind<&TimeLimit::OnPieceCleared>(this));
}

void TimeLimit::Release()
{
    LevelLimit::Release();
    SwapController::remove_PlayStarted(System::Action::Bind<&TimeLimit::OnPlayStarted>(this));
    SwapController::remove_PlayResumed(System::Action::Bind<&TimeLimit::OnPlayResumed>(this));
    DefaultTile::remove_TileCleared(TileHandler::Bind<&TimeLimit::OnPieceCleared>(this));
}

bool TimeLimit::IsLimitReached()
{
    return LogAnswer("Time", TimeLeft <= 0.0f);
}

void TimeLimit::Extend(int32_t seconds)
{
    LevelLimit::Extend(seconds);
    // With 4.5 seconds left, Extend(10) gives 14.5.
    TimeLeft = static_cast<float>(seconds) + (TimeLeft > 0.0f ? TimeLeft : 0.0f);
    LimitSeconds = TimeLeft;
    Running = true;
}

void TimeLimit::Finish()
{
    LevelLimit::Finish();
    GameLog::Log("Time limit: finished");
}

void TimeLimit::CopyFrom(LevelLimit* other)
{
    LevelLimit::CopyFrom(other);
    if (auto* time = As<TimeLimit>(other); Live(time))
    {
        LimitSeconds = time->LimitSeconds;
        TickInterval = time->TickInterval;
        Running = time->Running;
        TickElapsed = time->TickElapsed;
    }
}

void TimeLimit::StartTimer()
{
    Running = true;
    TickElapsed = 0.0f;
    TimeLeft = LimitSeconds;
}

void TimeLimit::RaiseTick()
{
    if (Tick != nullptr)
        Tick->Invoke(this);
}

void TimeLimit::RaiseTimeUp()
{
    if (TimeUp != nullptr)
        TimeUp->Invoke(this);
}

void TimeLimit::Update()
{
    if (!Running || Paused)
        return;
    float deltaTime = TavixEngine::Time::get_deltaTime();
    TickElapsed += deltaTime;
    TimeLeft -= deltaTime;
    if (TimeLeft < 0.0f)
        TimeLeft = 0.0f;
    // The end is noticed only on a tick. With 2.5 seconds and an interval of 1, the time stands at
    // 0 from 2.5 on, but is reported at about 3.
    if (TickElapsed < TickInterval)
        return;
    RaiseTick();
    TickElapsed = 0.0f;
    if (!IsLimitReached())
        return;
    TimeLeft = 0.0f;
    // Cleared before the events, so a handler that calls Extend can set the clock running again
    // and it stays so.
    Running = false;
    RaiseTimeUp();
    NotifyReached();
}

void TimeLimit::OnPieceCleared(DefaultTile*)
{
    if (Running)
        return;
    // Dropped before the start, so later pieces cannot refill the time; Begin subscribes again.
    DefaultTile::remove_TileCleared(TileHandler::Bind<&TimeLimit::OnPieceCleared>(this));
    StartTimer();
}

void TimeLimit::add_Tick(TimeLimitHandler* handler)
{
    Tick = TimeLimitHandler::Combine(Tick, handler);
}

void TimeLimit::remove_Tick(TimeLimitHandler* handler)
{
    Tick = TimeLimitHandler::Remove(Tick, handler);
}

void TimeLimit::add_TimeUp(TimeLimitHandler* handler)
{
    TimeUp = TimeLimitHandler::Combine(TimeUp, handler);
}

void TimeLimit::remove_TimeUp(TimeLimitHandler* handler)
{
    TimeUp = TimeLimitHandler::Remove(TimeUp, handler);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TimeLimitHandler, "Game.Board", "Game.Puzzle",
                                 "TimeLimitHandler", TIME_LIMIT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::MoveLimit, "Game.Board", "Game.Puzzle", "MoveLimit",
                                 MOVE_LIMIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::StepLimit, "Game.Board", "Game.Puzzle", "StepLimit",
                                 STEP_LIMIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TimeLimit, "Game.Board", "Game.Puzzle", "TimeLimit",
                                 TIME_LIMIT_MEMBERS);
