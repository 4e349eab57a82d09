// Scripts' log messages reach the engine's log with the severity's type.

#include <gtest/gtest.h>

#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"

namespace
{
using TavixEngine::Debug;

// Sends messages through the script-facing Debug calls and reads them back from TestLog, comparing
// the text and the type of the newest report. Severities 0 to 3 arrive as log, warning, error and
// assert, and the out-of-range -1 arrives as assert too.
TEST(ScriptDebugLog, EachSeverityLogsWithItsType)
{
    struct Case
    {
        int32_t severity;
        LogType type;
    };
    const Case cases[] = {
        {0, kLogTypeLog},    {1, kLogTypeWarning}, {2, kLogTypeError},
        {3, kLogTypeAssert}, {-1, kLogTypeAssert},
    };
    for (const Case& c : cases)
    {
        std::string text = "severity " + std::to_string(c.severity);
        // Anything but a plain log is announced to TestLog before the call that logs it; the
        // assert cases 3 and -1 go through ExpectError as well.
        if (c.type == kLogTypeWarning)
            TestLog::ExpectWarning(text);
        else if (c.type != kLogTypeLog)
            TestLog::ExpectError(text);
        Debug::Internal_Log(c.severity, System::String::New(text.c_str()), nullptr);
        // back() on an empty list is undefined, so this check has to stop the test first.
        ASSERT_FALSE(TestLog::Reports().empty());
        EXPECT_EQ(TestLog::Reports().back().message, text);
        EXPECT_EQ(TestLog::Reports().back().type, c.type) << text;
    }
}

TEST(ScriptDebugLog, LogsTheMessagesTextOrNullForNull)
{
    Debug::Log(System::String::New("Greeter Awake"));
    Debug::Log(nullptr);
    std::vector<TestLog::Report> reports = TestLog::Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Greeter Awake");
    EXPECT_EQ(reports[1].message, "Null");
    EXPECT_EQ(reports[1].type, kLogTypeLog);
}
}  // namespace
