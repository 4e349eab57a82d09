#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Utilities/CommandLine.h"
#include "Runtime/Testing/TestCommandLine.h"

namespace
{
void Parse(std::vector<std::string> arguments)
{
    SetTestCommandLine(std::move(arguments));
}

std::vector<std::string> Values(const char* name)
{
    std::vector<std::string> result;
    for (const EngineString& value : GetValuesForCommandLineSwitch(name))
        result.emplace_back(value.c_str());
    return result;
}

using Strings = std::vector<std::string>;

TEST(CommandLine, NothingBeforeParsing)
{
    EXPECT_FALSE(HasCommandLineSwitch("batchmode"));
    EXPECT_TRUE(Values("batchmode").empty());
    EXPECT_TRUE(IsInteractiveSession());
    EXPECT_FALSE(IsUnitTestRun());
}

TEST(CommandLine, ValuesFollowTheFirstMatch)
{
    Parse({"/bin/player", "-fmoddebuglevel", "3", "4", "-batchmode"});
    EXPECT_EQ(Values("fmoddebuglevel"), (Strings{"3", "4"}));
    EXPECT_EQ(GetFirstValueForCommandLineSwitch("fmoddebuglevel"), "3");
    EXPECT_TRUE(HasCommandLineSwitch("batchmode"));
    EXPECT_FALSE(IsInteractiveSession());
    EXPECT_FALSE(IsUnitTestRun());

    EXPECT_TRUE(Values("batchmode").empty());  // last argument: no values
    EXPECT_EQ(GetFirstValueForCommandLineSwitch("batchmode"), "");
    EXPECT_EQ(GetValuesForCommandLineSwitch("batchmode").capacity(), 5u);
    EXPECT_TRUE(Values("absent").empty());
}

TEST(CommandLine, Matching)
{
    Parse({"-runUnitTests", "-BatchMode", "--automated", "-no-extensions=1", "fmodprofiler",
           "-level", "-1", "x", "-level", "9"});
    EXPECT_TRUE(IsUnitTestRun());  // the program path counts as an argument
    EXPECT_TRUE(HasCommandLineSwitch("batchmode"));
    EXPECT_TRUE(HasCommandLineSwitch("BATCHMODE"));
    EXPECT_FALSE(HasCommandLineSwitch("automated"));
    EXPECT_FALSE(HasCommandLineSwitch("no-extensions"));
    EXPECT_FALSE(HasCommandLineSwitch("fmodprofiler"));
    EXPECT_FALSE(IsInteractiveSession());
    // A value that begins with a minus sign ends the list; later occurrences
    // of the switch are not looked at.
    EXPECT_TRUE(Values("level").empty());

    Parse({"player", "-automated", "-name", "a", "b"});
    EXPECT_FALSE(IsInteractiveSession());
    EXPECT_FALSE(IsUnitTestRun());
    EXPECT_EQ(Values("NAME"), (Strings{"a", "b"}));
}
}  // namespace
