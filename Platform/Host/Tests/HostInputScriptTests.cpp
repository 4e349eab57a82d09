/*
 * Checks that an input script, one event to a line with its frame first, becomes a list sorted by
 * frame, and that bad lines and unreadable files give exact messages. Describe turns the events
 * into one string, so order, arguments and line numbers are compared at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/HostInputScript.h"

namespace
{
// An event reads frame:name,arguments@line and a space, as in "5:down,1,10.5,20@5 ".
std::string Describe(const std::vector<HostScriptEvent>& events)
{
    std::string text;
    for (const HostScriptEvent& e : events)
    {
        text += std::to_string(e.frame) + ":" + e.name;
        for (const std::string& argument : e.arguments)
            text += "," + argument;
        text += "@" + std::to_string(e.line) + " ";
    }
    return text;
}

TEST(HostInputScript, EventsAreSortedByFrameKeepingTheirOrderWithinOne)
{
    std::vector<HostScriptEvent> events;
    std::string error;
    ASSERT_TRUE(HostParseInputScript("# life cycle\n"
                                     "5 activate\n"
                                     "\n"
                                     "2\tresign   # inactive\r\n"
                                     "5 down 1 10.5 20\n"
                                     "  0 background\n"
                                     "2 foreground",
                                     events, error))
        << error;
    EXPECT_EQ(Describe(events),
              "0:background@6 2:resign@4 2:foreground@7 5:activate@2 5:down,1,10.5,20@5 ");
}

TEST(HostInputScript, LinesThatDoNotParseAreReportedWithTheirNumber)
{
    // One bad line fails the whole script, even after a good one. The long run of nines does not
    // fit 64 bits and must be refused rather than wrap to a smaller frame.
    const char* const cases[][2] = {
        {"1 resign\nx activate\n", "line 2: 'x' is not a frame number"},
        {"-1 resign\n", "line 1: '-1' is not a frame number"},
        {"1000000000001 resign\n", "line 1: '1000000000001' is not a frame number"},
        {"99999999999999999999999 quit\n",
         "line 1: '99999999999999999999999' is not a frame number"},
        {"\n\n3 # only a frame\n", "line 3: no event after the frame"},
    };
    for (const auto& c : cases)
    {
        std::vector<HostScriptEvent> events;
        std::string error;
        EXPECT_FALSE(HostParseInputScript(c[0], events, error)) << c[0];
        EXPECT_EQ(error, c[1]);
    }
}

TEST(HostInputScript, AFileThatCannotBeReadIsAnErrorWithItsReason)
{
    const char* const cases[][2] = {
        {"/nonexistent/input.txt",
         "cannot read '/nonexistent/input.txt' (No such file or directory)"},
        {"/", "cannot read '/' (Is a directory)"},
    };
    for (const auto& c : cases)
    {
        std::vector<HostScriptEvent> events;
        std::string error;
        EXPECT_FALSE(HostReadInputScript(c[0], events, error));
        EXPECT_EQ(error, c[1]);
    }
}
}  // namespace
