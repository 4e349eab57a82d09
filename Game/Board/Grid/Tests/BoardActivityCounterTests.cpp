/*
 * Raises and lowers the board's activity count and checks when that makes the board settle. The
 * fixture puts a controller and a counter in the scene and hangs one event counter on each of the
 * controller's two settled events. A lowering call that brings the count from above 0 to 0 starts
 * a resolve pass, and the pass raises both events if it finds no activity. A busy controller,
 * activity still counted or no current controller keeps the events silent.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Kits/ClassLibrary/SystemException.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
class BoardActivityCounterTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        m_Controller = NewController();
        m_Counter = AddNew<BoardActivityCounter>("Counter");
        m_Settled = New<EventCounter>();
        // The settled events belong to the class, not to m_Controller, so the handlers need no
        // controller instance to be attached.
        SwapController::add_BoardSettled(m_Settled->Handler());
        m_AfterSettled = New<EventCounter>();
        SwapController::add_AfterBoardSettled(m_AfterSettled->Handler());
    }

    SwapController* m_Controller = nullptr;
    BoardActivityCounter* m_Counter = nullptr;
    EventCounter* m_Settled = nullptr;
    EventCounter* m_AfterSettled = nullptr;
};

TEST_F(BoardActivityCounterTest, LoweringOperationsSettleTheBoardOncePerChangeToIdle)
{
    struct Case
    {
        const char* name;
        int32_t start;
        void (*lower)(BoardActivityCounter*);
        int32_t count;
        // Expected raises of each settled event. Only a change from above 0 to 0 gives one:
        // releasing 3 at 2 stops at 0 and settles once, while releasing 1 at 0 changes nothing and
        // stays silent. Reset reaches 0 without settling.
        int32_t settled;
    } cases[] = {
        {"decrement at 0", 0, [](BoardActivityCounter* c) { c->Decrement(); }, 0, 0},
        {"decrement at 2", 2, [](BoardActivityCounter* c) { c->Decrement(); }, 1, 0},
        {"decrement at 1", 1, [](BoardActivityCounter* c) { c->Decrement(); }, 0, 1},
        {"release 3 at 2", 2, [](BoardActivityCounter* c) { c->Release(3); }, 0, 1},
        {"release 2 at 2", 2, [](BoardActivityCounter* c) { c->Release(2); }, 0, 1},
        {"release 1 at 2", 2, [](BoardActivityCounter* c) { c->Release(1); }, 1, 0},
        {"release 0 at 2", 2, [](BoardActivityCounter* c) { c->Release(0); }, 2, 0},
        {"release -1 at 2", 2, [](BoardActivityCounter* c) { c->Release(-1); }, 2, 0},
        {"release 1 at 0", 0, [](BoardActivityCounter* c) { c->Release(1); }, 0, 0},
        {"decrement at -5", -5, [](BoardActivityCounter* c) { c->Decrement(); }, -5, 0},
        {"reset at 4", 4, [](BoardActivityCounter* c) { c->Reset(); }, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset then Add puts the count exactly at the case's start, whatever the case before left
        // behind.
        m_Counter->Reset();
        m_Counter->Add(c.start);
        // Cleared after the set-up calls, so that only events raised by the lowering call are
        // counted.
        m_Settled->count = m_AfterSettled->count = 0;
        c.lower(m_Counter);
        EXPECT_EQ(m_Counter->get_Count(), c.count);
        // A count below 0 is idle too, as in the case that stays at -5.
        EXPECT_EQ(m_Counter->IsIdle(), c.count <= 0);
        EXPECT_EQ(m_Settled->count, c.settled);
        EXPECT_EQ(m_AfterSettled->count, c.settled);
        Frame();  // the resolve pass waits one frame
    }
}

TEST_F(BoardActivityCounterTest, IdleChangeLogsTheCount)
{
    m_Counter->Increment();
    m_Counter->Increment();
    m_Counter->Decrement();
    m_Counter->Decrement();
    EXPECT_EQ(m_Settled->count, 1);
    std::vector<std::string> lines = LogLines();
    // The count goes 1, 2, 1, 0, and only the last step may write the line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Board activity ended at count 0"), 1);
}

TEST_F(BoardActivityCounterTest, ReleaseLaterDecrementsOnALaterFrame)
{
    m_Counter->Increment();
    m_Counter->ReleaseLater(0.1f);
    Frame();
    EXPECT_EQ(m_Counter->get_Count(), 1);
    // The frame limit makes a release that never comes fail the test instead of hanging it.
    for (int frame = 0; frame < 10 && m_Counter->get_Count() != 0; ++frame)
        Frame();
    EXPECT_EQ(m_Counter->get_Count(), 0);
    EXPECT_EQ(m_Settled->count, 1);
}

TEST_F(BoardActivityCounterTest, NoResolvePassStartsWhileTheControllerIsBusy)
{
    m_Controller->SetBusy(true);
    m_Counter->Increment();
    m_Counter->Decrement();
    // The count did reach 0 here, but the busy controller held the pass back.
    EXPECT_EQ(m_Settled->count, 0);
    m_Controller->SetBusy(false);
    m_Controller->StartResolve();
    EXPECT_EQ(m_Settled->count, 1);
    EXPECT_FALSE(m_Controller->get_Busy());
}

TEST_F(BoardActivityCounterTest, AResolvePassThatFindsActivityDoesNotSettle)
{
    // With the count at 1 a pass started by hand ends without settling and leaves the count as it
    // was.
    m_Counter->Increment();
    m_Controller->StartResolve();
    EXPECT_EQ(m_Settled->count, 0);
    EXPECT_EQ(m_Counter->get_Count(), 1);
}

// Pieces lock and unlock while no controller exists (a board being built, a
// scene without a level): reaching idle then starts no pass and raises nothing.
TEST_F(BoardActivityCounterTest, IdleWithoutAControllerStartsNoPass)
{
    // Only the static reference is cleared; the fixture's controller object itself is still there.
    SwapController::Current = nullptr;
    m_Counter->Increment();
    m_Counter->Decrement();
    EXPECT_EQ(m_Counter->get_Count(), 0);
    EXPECT_EQ(m_Settled->count, 0);
}
}  // namespace
}  // namespace BoardTests
