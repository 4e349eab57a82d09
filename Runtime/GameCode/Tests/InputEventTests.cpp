/*
 * Checks the start values of an input event and that copying one, by construction or assignment,
 * duplicates its command name instead of sharing the pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/GameCode/InputEvent.h"

namespace
{
TEST(InputEvent, ANewEventHasTypeElevenAndNothingElse)
{
    InputEvent event;
    EXPECT_EQ(event.type, 11);
    EXPECT_EQ(event.modifiers, 0);
    EXPECT_EQ(event.mousePosition.x, 0.0f);
    EXPECT_EQ(event.delta.y, 0.0f);
    EXPECT_EQ(event.button, 0);
    EXPECT_EQ(event.pressure, 0.0f);
    EXPECT_EQ(event.clickCount, 0);
    EXPECT_EQ(event.character, 0);
    EXPECT_EQ(event.keyCode, 0);
    EXPECT_EQ(event.GetCommandName(), nullptr);
}

TEST(InputEvent, CopiesOwnTheirCommandName)
{
    // Held on the heap so that it can be destroyed halfway: the copies are read after the reset,
    // when a shared name would be dangling.
    auto source = std::make_unique<InputEvent>();
    source->type = 3;
    source->mousePosition = Vector2f(4.0f, 5.0f);
    source->clickCount = 2;
    source->modifiers = 1;
    source->character = 9;
    source->keyCode = 40;
    source->SetCommandName("Copy");

    InputEvent constructed(*source);
    InputEvent assigned;
    assigned.SetCommandName("Paste");  // freed by the assignment
    assigned = *source;
    InputEvent self;
    self.SetCommandName("Cut");
    // Assigning to itself must not free the name before it has been copied, or "Cut" would be
    // lost.
    self = *&self;

    EXPECT_NE(constructed.GetCommandName(), source->GetCommandName());
    source.reset();
    for (const InputEvent* copy : {&constructed, &assigned})
    {
        EXPECT_STREQ(copy->GetCommandName(), "Copy");
        EXPECT_EQ(copy->type, 3);
        EXPECT_EQ(copy->mousePosition.y, 5.0f);
        EXPECT_EQ(copy->clickCount, 2);
        EXPECT_EQ(copy->modifiers, 1);
        EXPECT_EQ(copy->character, 9);
        EXPECT_EQ(copy->keyCode, 40);
    }
    EXPECT_STREQ(self.GetCommandName(), "Cut");
    // Assigning an event without a name has to drop the "Copy" held so far and leave null.
    InputEvent withoutName;
    assigned = withoutName;
    EXPECT_EQ(assigned.GetCommandName(), nullptr);
}
}  // namespace
