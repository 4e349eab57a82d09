/*
 * Exercises the one GUI event queue that GetGUIEventManager returns: which events it takes in, how
 * they leave it, and how a frame step empties it. The fixture holds a reference to that shared
 * queue and clears it after each test, so events left by one test do not reach the next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/GameCode/PlayerLoop.h"

namespace
{
class GUIEventQueue : public ::testing::Test
{
protected:
    ~GUIEventQueue() override { queue.ClearEvents(); }

    static InputEvent Event(int type, uint16_t character = 0)
    {
        InputEvent event;
        event.type = type;
        event.character = character;
        return event;
    }

    GUIEventManager& queue = GetGUIEventManager();
};

TEST_F(GUIEventQueue, IgnoredAndRefusedEventsAreDropped)
{
    // Types 11 and 16 are turned away, so five calls leave three events: 0, 4 and 2, in the order
    // they were queued.
    for (int type : {0, 11, 16, 4, 2})
        queue.QueueEvent(Event(type));
    ASSERT_EQ(queue.GetEventCount(), 3u);
    EXPECT_EQ(queue.GetEvent(0).type, 0);
    EXPECT_EQ(queue.GetEvent(1).type, 4);
    EXPECT_EQ(queue.GetEvent(2).type, 2);
}

TEST_F(GUIEventQueue, PopsInQueueOrderAndAnEmptyPopLeavesTheRecord)
{
    queue.QueueEvent(Event(4, 'a'));
    queue.QueueEvent(Event(4, 'b'));
    queue.QueueEvent(Event(4, 'c'));
    queue.RemoveEvent(1);
    InputEvent popped = Event(1, 'z');
    // The queued events have no name, so a pop has to clear this one: it replaces the whole
    // record, not just the fields that are set.
    popped.SetCommandName("Old");
    for (uint16_t expected : {uint16_t('a'), uint16_t('c')})
    {
        ASSERT_TRUE(queue.PopEvent(popped));
        EXPECT_EQ(popped.character, expected);
        EXPECT_EQ(popped.GetCommandName(), nullptr);
    }
    popped.SetCommandName("Kept");
    EXPECT_FALSE(queue.PopEvent(popped));
    EXPECT_EQ(popped.character, 'c');
    EXPECT_STREQ(popped.GetCommandName(), "Kept");
}

TEST_F(GUIEventQueue, APoppedCommandNameIsACopy)
{
    InputEvent command = Event(14);
    command.SetCommandName("Copy");
    queue.QueueEvent(command);
    command.SetCommandName("Paste");  // the queued copy keeps its own
    InputEvent popped;
    ASSERT_TRUE(queue.PopEvent(popped));
    EXPECT_STREQ(popped.GetCommandName(), "Copy");
    EXPECT_NE(popped.GetCommandName(), command.GetCommandName());
}

TEST_F(GUIEventQueue, NothingSurvivesTheFrame)
{
    // The step table is shared beyond this test, so the earlier call is kept and put back at the
    // end.
    const FrameStepCall saved = GetFrameStep(FrameStep::GUIEventsClear);
    InstallGUIEventClearing();
    queue.QueueEvent(Event(0));
    queue.QueueEvent(Event(1));
    GetFrameStep(FrameStep::GUIEventsClear)();
    EXPECT_EQ(queue.GetEventCount(), 0u);
    ReplaceFrameStepForTests(FrameStep::GUIEventsClear, saved);
}
}  // namespace
