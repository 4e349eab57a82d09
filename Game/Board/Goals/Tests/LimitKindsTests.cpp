/*
 * Runs the move, step and time limits in a board scene with a controller and checks when each
 * reports that it is reached. Limits report into one LimitReports object per test, through
 * handlers bound by the fixture and by the clock test. Because several limits can share those
 * counters, the table tests zero the ones they read before each case. Time passes only through
 * Frame, in steps of kStep, so the clock's values can be worked out exactly.
 */
#include <gtest/gtest.h>

#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace BoardTests
{
using namespace Game::Board;
#define LIMIT_REPORTS_MEMBERS(X)                                                                   \
    X(Field, int32_t, reached, kScriptingFieldPublic)                                              \
    X(Field, int32_t, changed, kScriptingFieldPublic)                                              \
    X(Field, int32_t, ticks, kScriptingFieldPublic)                                                \
    X(Field, int32_t, timeUps, kScriptingFieldPublic)                                              \
    X(Methods, Reached, Changed, Ticked, TimedOut)

// Counts a limit's reports: reached, changes, ticks and time-ups.
class LimitReports : public System::Object
{
    TAVIX_MANAGED_CLASS(LimitReports, System::Object)

    void Reached() { ++reached; }
    void Changed() { ++changed; }
    // The limit argument is there to fit TimeLimitHandler; only the call is counted.
    void Ticked(TimeLimit*) { ++ticks; }
    void TimedOut(TimeLimit*) { ++timeUps; }

    TAVIX_MANAGED_MEMBERS(LIMIT_REPORTS_MEMBERS)
};

namespace
{
// A power of two has an exact binary form, so sums of frames carry no rounding error and the clock
// can be compared with EXPECT_EQ.
constexpr double kStep = 0.0625;  // sixteen frames a second, exactly

class LimitKindsTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        // These events are static and outlive a test, so handlers left by an earlier scene must go
        // before anything new subscribes.
        SwapController::NoMatchesLeft = SwapController::PlayStarted = nullptr;
        SwapController::PlayResumed = nullptr;
        LevelLimit::Changed = nullptr;
        TimeLimit::Tick = TimeLimit::TimeUp = nullptr;
        controller = NewController();
        reports = New<LimitReports>();
        LevelLimit::add_Changed(System::Action::Bind<&LimitReports::Changed>(reports));
        Frame(kStep);
        Frame(kStep);
    }

    // A limit of the kind, started (enabled, then its first frame) and unpaused.
    template <class T>
    T* NewLimit(float allowance = -1.0f)
    {
        // The object stays inactive until the allowance and the Reached handler are set, so that
        // both are in place when the limit is enabled.
        GameObject& gameObject = NewGameObject("Limit", false);
        T* limit = Add<T>(gameObject);
        // The branch is left out at compile time for TimeLimit, whose test sets LimitSeconds
        // itself.
        if constexpr (!std::is_same_v<T, TimeLimit>)
        {
            // The negative default means that the limit keeps its own Allowance; 0 is a value that
            // can be passed.
            if (allowance >= 0.0f)
                limit->Allowance = allowance;
        }
        limit->add_Reached(System::Action::Bind<&LimitReports::Reached>(reports));
        Managed(gameObject)->SetActive(true);
        Frame(kStep);
        limit->SetBlocked(false);
        return limit;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(kStep);
    }

    SwapController* controller = nullptr;
    LimitReports* reports = nullptr;
};

// Moves go below 0 and are reached once; each move tells its change twice.
// Steps stop at 0.
TEST_F(LimitKindsTest, MovesAndStepsCountDownAndAreReachedOnce)
{
    struct Case
    {
        bool steps;
        // The values expected after each of four uses, starting from 3. Reached comes with the
        // third use, which brings the count to 0, and is not repeated by the fourth.
        int32_t left[4];
        int32_t reachedAfter[4];
    };
    const Case cases[] = {
        {false, {2, 1, 0, -1}, {0, 0, 1, 1}},
        {true, {2, 1, 0, 0}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        // Zeroed before the limit is made, so the totals below also cover its start.
        reports->reached = reports->changed = 0;
        LevelLimit* limit = c.steps ? static_cast<LevelLimit*>(NewLimit<StepLimit>(3.9f))
                                    : static_cast<LevelLimit*>(NewLimit<MoveLimit>(3.9f));
        EXPECT_EQ(limit->GetRemaining(), 3) << c.steps;  // the allowance, truncated
        for (int i = 0; i < 4; ++i)
        {
            limit->UseMove();
            EXPECT_EQ(limit->GetRemaining(), c.left[i]) << c.steps << " move " << i;
            EXPECT_EQ(reports->reached, c.reachedAfter[i]) << c.steps << " move " << i;
        }
        // Four moves with two reports each give 8; the step limit's total is 4.
        EXPECT_EQ(reports->changed, c.steps ? 4 : 8) << c.steps;
    }
}

TEST_F(LimitKindsTest, ExtendingAddsMovesButReplacesStepsAndAllowsAnotherReach)
{
    struct Case
    {
        bool steps;
        int32_t left;
        int32_t extra;
        int32_t after;
    };
    // Moves add to what is left, but a count below 0 is first taken as 0: 2 + 5 gives 7, while -1
    // + 5 gives 5 and not 4. Steps drop the old count, so 2 extended by 5 gives 5.
    const Case cases[] = {
        {false, 2, 5, 7},
        {false, -1, 5, 5},
        {true, 2, 5, 5},
    };
    for (const Case& c : cases)
    {
        reports->reached = 0;
        LevelLimit* limit;
        if (c.steps)
        {
            auto* steps = NewLimit<StepLimit>();
            steps->set_StepsLeft(c.left);
            limit = steps;
        }
        else
        {
            auto* moves = NewLimit<MoveLimit>();
            moves->set_MovesLeft(c.left);
            limit = moves;
        }
        // This is the first reach, made without using up the count. Extend must clear the flag, so
        // that using up the new count gives the second.
        limit->NotifyReached();
        ASSERT_TRUE(limit->get_IsReached());
        limit->Extend(c.extra);
        EXPECT_EQ(limit->GetRemaining(), c.after) << c.steps << " from " << c.left;
        EXPECT_FALSE(limit->get_IsReached());
        for (int32_t i = 0; i < c.after; ++i)
            limit->UseMove();
        EXPECT_EQ(reports->reached, 2) << c.steps << " from " << c.left;
    }
}

// Without EndsWhenOut a step limit ends only once the board shows its last
// row and settles without matches; it stops listening then.
TEST_F(LimitKindsTest, AStepLimitThatDoesNotEndWhenOutEndsAtTheLastRow)
{
    Board* board = NewBoard({"#", "#", "#", "#", "#", "#", "#", "#", "#", "#"});
    controller->Board = board;
    // Row 7 of rows 0 to 9 leaves two rows still to come.
    board->SetCurrentRow(7);
    StepLimit* limit = NewLimit<StepLimit>();
    limit->EndsWhenOut = false;
    for (int i = 0; i < 5; ++i)
        limit->UseMove();
    EXPECT_EQ(reports->reached, 0);

    SwapController::NoMatchesLeft->Invoke();  // rows still hidden below
    EXPECT_EQ(reports->reached, 0);
    board->SetCurrentRow(9);
    // While blocked, the limit must ignore the event but stay subscribed, or the call after
    // unblocking would have no listener.
    limit->SetBlocked(true);
    SwapController::NoMatchesLeft->Invoke();  // paused
    EXPECT_EQ(reports->reached, 0);
    limit->SetBlocked(false);
    SwapController::NoMatchesLeft->Invoke();
    EXPECT_EQ(reports->reached, 1);
    // Removing the last handler leaves a null delegate, which shows that the limit has
    // unsubscribed.
    EXPECT_EQ(SwapController::NoMatchesLeft, nullptr);
}

// The clock waits for the first cleared piece, ticks once a second, keeps
// its state while paused, and is reached at the tick that shows 0; a resume
// starts it again from the full (extended) time.
TEST_F(LimitKindsTest, TheClockStartsAtTheFirstClearAndIsTestedAtTicks)
{
    TimeLimit::add_Tick(TimeLimitHandler::Bind<&LimitReports::Ticked>(reports));
    TimeLimit::add_TimeUp(TimeLimitHandler::Bind<&LimitReports::TimedOut>(reports));
    TimeLimit* limit = NewLimit<TimeLimit>();
    limit->LimitSeconds = 3.25f;
    // LimitSeconds was changed after the limit had started, so Begin is called to take up the new
    // time.
    limit->Begin();

    SwapController::PlayStarted->Invoke();
    // Two seconds pass after play has started, and the clock must still show the full 3.25.
    Frames(32);
    EXPECT_FALSE(limit->Running);
    EXPECT_EQ(limit->get_TimeLeft(), 3.25f);

    DefaultTile::TileCleared->Invoke(NewTile());
    // 24 frames of 0.0625 s make 1.5 s: one tick, 3.25 - 1.5 = 1.75 left, and 0.5 s towards the
    // next tick.
    Frames(24);  // 1.5 s
    EXPECT_EQ(reports->ticks, 1);
    EXPECT_EQ(limit->get_TimeLeft(), 1.75f);
    limit->SetBlocked(true);
    Frames(40);
    EXPECT_EQ(limit->get_TimeLeft(), 1.75f);
    EXPECT_EQ(limit->TickElapsed, 0.5f);
    EXPECT_TRUE(limit->Running);
    limit->SetBlocked(false);
    // 28 frames add 1.75 s, for 3.25 s in all. The ticks came at 1, 2 and 3 s, so the clock is at
    // 0 but the limit is not yet reached.
    Frames(28);  // the clock shows 0 between two ticks
    EXPECT_EQ(limit->get_TimeLeft(), 0.0f);
    EXPECT_EQ(reports->ticks, 3);
    // These frames end at 3.9375 s, one frame short of the fourth tick. The next frame makes 4 s,
    // and that tick finds the time used up.
    Frames(11);
    EXPECT_EQ(reports->reached, 0);
    Frames(1);
    EXPECT_EQ(reports->ticks, 4);
    EXPECT_EQ(reports->timeUps, 1);
    EXPECT_EQ(reports->reached, 1);
    EXPECT_FALSE(limit->Running);

    limit->Extend(10);
    EXPECT_EQ(limit->LimitSeconds, 10.0f);
    // Half a second passes with the clock stopped, so the resume must show the full 10 and start
    // without waiting for another cleared piece.
    Frames(8);
    SwapController::PlayResumed->Invoke();
    EXPECT_EQ(limit->get_TimeLeft(), 10.0f);
    EXPECT_TRUE(limit->Running);
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::LimitReports, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "LimitReports", LIMIT_REPORTS_MEMBERS);
