/*
 * Sends messages through the logging functions and checks what arrives at the console, the script
 * callback, the preprocess hook and the entry observer. ConsoleCapture gathers console lines in
 * one shared list, which g_Console refers to, and TestLog records reports and takes declarations
 * of expected errors and warnings. Hooks and callbacks are process-wide, so a test that replaces
 * one must put the former state back before it ends. Expected errors and warnings are declared
 * before the call that raises them.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The size checks below count on a new ConsoleCapture starting with an empty list.
std::vector<ConsoleCapture::Line>& g_Console = ConsoleCapture::Lines();

TEST(LogMessage, ConsoleFormatsByErrorNumberAndTrace)
{
    ConsoleCapture capture;
    // A non-null trace, even an empty one, gets its own line and a closing blank line; a null
    // trace keeps everything on one line. Error number 0 drops the "Error:" part.
    LogMessageToOutputs("msg", "", "T", 7, "f", 3, kModeLog, 0, 0, 0);
    LogMessageToOutputs("msg", "", "T", 0, "f", 3, kModeLog, 0, 0, 0);
    LogMessageToOutputs("msg", "", nullptr, 7, "f", 3, kModeLog, 0, 0, 0);
    LogMessageToOutputs("msg", "", nullptr, 0, "f", 3, kModeLog, 0, 0, 0);
    ASSERT_EQ(g_Console.size(), 4u);
    EXPECT_EQ(g_Console[0].text, "msg\nT \n(Error: 7 Filename: f Line: 3)\n\n");
    EXPECT_EQ(g_Console[1].text, "msg\nT \n(Filename: f Line: 3)\n\n");
    EXPECT_EQ(g_Console[2].text, "msg (Error: 7 Filename: f Line: 3)\n");
    EXPECT_EQ(g_Console[3].text, "msg (Filename: f Line: 3)\n");
}

TEST(LogMessage, WithoutHookPrintsEmptyTraceLine)
{
    ConsoleCapture capture;
    LogMessage("msg", 0, "", 12, kModeLog, 0, 0, 0);
    ASSERT_EQ(g_Console.size(), 1u);
    EXPECT_EQ(g_Console[0].text, "msg\n \n(Filename:  Line: 12)\n\n");
    EXPECT_EQ(g_Console[0].kind, kConsoleLog);
}

TEST(LogMessage, ModeSelectsLogTypeAndConsoleKind)
{
    struct Case
    {
        uint32_t mode;
        LogType type;
        ConsoleKind kind;
    } cases[] = {
        {0x1, kLogTypeError, kConsoleError},
        {0x200, kLogTypeWarning, kConsoleWarning},
        {0x4, kLogTypeLog, kConsoleLog},
        {0x8011, kLogTypeError, kConsoleError},
        {0x804, kLogTypeError, kConsoleLog},
        {0x100, kLogTypeError, kConsoleError},
        {0x20104, kLogTypeException, kConsoleLog},
        {0x4400, kLogTypeLog, kConsoleLog},
        {0x4200, kLogTypeWarning, kConsoleWarning},
        {0x4100, kLogTypeError, kConsoleError},
        {0x204000, kLogTypeAssert, kConsoleAssert},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(LogTypeForMode(c.mode), c.type);
        EXPECT_EQ(ConsoleKindForMode(c.mode), c.kind);
    }
}

TEST(LogMessage, ReportsReachScriptCallbackAndPreprocessHook)
{
    ConsoleCapture capture;
    // The hook can replace the file, the line and both traces. The script callback then sees the
    // script trace, while the console prints the other one.
    SetLogPreprocessCallback(
        [](const EngineString& message, EngineString& scriptTrace, EngineString& consoleTrace, int,
           EngineString& file, int& line, uint32_t, int)
        {
            scriptTrace = "script trace of " + message;
            consoleTrace = "console trace";
            file = "Script.cs";
            line = 99;
        });
    // Static, so that the lambda can reach it without a capture.
    static std::string s_Trace;
    SetScriptLogCallback([](const char*, const char* trace, LogType) { s_Trace = trace; }, true);
    LogMessage("hello", 0, "", 1, kModeLog, 0, 0, 0);
    // Both are undone before the checks, because a failing ASSERT_EQ leaves the test at once.
    SetLogPreprocessCallback(nullptr);
    TestLog::Reinstall();
    EXPECT_EQ(s_Trace, "script trace of hello");
    ASSERT_EQ(g_Console.size(), 1u);
    EXPECT_EQ(g_Console[0].text, "hello\nconsole trace \n(Filename: Script.cs Line: 99)\n\n");
}

TEST(LogMessage, ReportFromInsideScriptCallbackIsDropped)
{
    ConsoleCapture capture;
    static int s_Calls = 0;
    s_Calls = 0;
    SetScriptLogCallback(
        [](const char*, const char*, LogType)
        {
            ++s_Calls;
            // A report made while the callback runs must reach neither the callback nor the
            // console; otherwise this lambda would call itself without end.
            LogMessage("nested", 0, "", 0, kModeError, 0, 0, 0);
        },
        true);
    LogMessage("outer", 0, "", 0, kModeLog, 0, 0, 0);
    TestLog::Reinstall();
    EXPECT_EQ(s_Calls, 1);
    ASSERT_EQ(g_Console.size(), 1u);
    // Searching backwards from position 0 tests whether the text starts with "outer".
    EXPECT_EQ(g_Console[0].text.rfind("outer", 0), 0u);
}

TEST(LogMessage, ScriptCallbackOnlyOnMainThreadUnlessAllowed)
{
    ConsoleCapture capture;
    static int s_Calls = 0;
    s_Calls = 0;
    SetScriptLogCallback([](const char*, const char*, LogType) { ++s_Calls; }, false);
    // Joining first keeps the two messages from running at the same time. The worker's message
    // skips the callback but still reaches the console, hence one call and two lines.
    std::thread([] { LogMessage("from worker", 0, "", 0, kModeLog, 0, 0, 0); }).join();
    LogMessage("from main", 0, "", 0, kModeLog, 0, 0, 0);
    TestLog::Reinstall();
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(g_Console.size(), 2u);
}

TEST(LogMessage, ConsoleRedirectResultDecidesStandardOutput)
{
    for (int result : {0, 1})
    {
        // The argument is what the redirect answers: with 0 the text stops there, with 1 it also
        // goes to standard output.
        ConsoleCapture capture(result);
        testing::internal::CaptureStdout();
        PrintfConsole("line %d\n", result);
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(g_Console.size(), 1u);
        EXPECT_EQ(g_Console[0].text, "line " + std::to_string(result) + "\n");
        EXPECT_EQ(out, result == 0 ? "" : "line 1\n");
    }
}

TEST(LogMessageOnce, SuppressesRepeatsByInstanceModeAndText)
{
    ConsoleCapture capture;
    TestLog::ExpectWarning("once");
    // The record of messages already reported outlives a single test, so it is emptied first.
    ClearLogMessageOnce();
    LogMessageOnce("once", kModeLog, 1);
    LogMessageOnce("once", kModeLog, 1);
    LogMessageOnce("once", kModeLog, 2);
    LogMessageOnce("once", kModeWarning, 1);
    LogMessageOnce("twice", kModeLog, 1);
    // Five calls give four lines: only the second repeats text, mode and instance together.
    EXPECT_EQ(g_Console.size(), 4u);
    ClearLogMessageOnce();
    LogMessageOnce("once", kModeLog, 1);
    EXPECT_EQ(g_Console.size(), 5u);
}

TEST(LogMessageOnce, ManyThreadsReportEachKeyOnce)
{
    ClearLogMessageOnce();
    // Atomic because the callback runs on the reporting threads; the true passed below lets it run
    // off the main thread.
    static std::atomic<int> s_Reports{0};
    s_Reports = 0;
    SetScriptLogCallback([](const char*, const char*, LogType) { ++s_Reports; }, true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            []
            {
                // Each thread reports 50 different keys four times, so 1600 calls must come down
                // to 50 reports.
                for (int i = 0; i < 200; ++i)
                    LogMessageOnce(("key " + std::to_string(i % 50)).c_str(), kModeLog, 0);
            });
    for (std::thread& t : threads)
        t.join();
    TestLog::Reinstall();
    EXPECT_EQ(s_Reports.load(), 50);
}

TEST(PrintLongMessage, SplitsLinesAndCutsLongOnes)
{
    ConsoleCapture capture;
    // Empty lines are dropped and carriage returns do not reach the output.
    PrintLongMessage("\r\nab\r\n\r\ncd", -1);
    ASSERT_EQ(g_Console.size(), 2u);
    EXPECT_EQ(g_Console[0].text, "ab\n");
    EXPECT_EQ(g_Console[1].text, "cd\n");
    EXPECT_EQ(g_Console[0].kind, kConsolePlain);

    g_Console.clear();
    std::string longLine(3000, 'x');
    PrintLongMessage(longLine.c_str(), -1);
    // Each piece holds at most 1023 characters plus a newline: 3000 - 2 * 1023 leaves 954, which
    // prints as 955.
    ASSERT_EQ(g_Console.size(), 3u);
    EXPECT_EQ(g_Console[0].text.size(), 1024u);
    EXPECT_EQ(g_Console[1].text.size(), 1024u);
    EXPECT_EQ(g_Console[2].text.size(), 955u);
}

TEST(FormatString, CutsAtLimit)
{
    EXPECT_EQ(FormatString("%d-%s", 5, "x"), "5-x");
    std::string big(20000, 'a');
    // The limit counts the terminating zero, so the longest result is one character shorter.
    EXPECT_EQ(FormatString("%s", big.c_str()).size(), size_t(kFormatStringMaxLength - 1));
}

// Boundaries that fail through the one macro.
int Halve(int value)
{
    // When the condition holds, the macro reports the message and returns its last argument.
    TAVIX_FAIL_IF(value % 2 != 0, FormatString("%d is odd", value).c_str(), -1);
    return value / 2;
}

void StoreForObject(int value, int instanceID, int& stored)
{
    // This form returns no value and passes the object's ID along with the report; the assignment
    // below is skipped.
    TAVIX_FAIL_IF_OBJECT(value < 0, "negative", instanceID);
    stored = value;
}

TEST(FailIf, ReportsAndReturnsTheFailureOnlyWhenTheConditionHolds)
{
    static int s_InstanceID = 0;
    SetLogEntryObserver([](const char*, const char*, const char*, uint32_t, int instanceID)
                        { s_InstanceID = instanceID; });
    TestLog::ExpectError("3 is odd");
    TestLog::ExpectError("negative");
    EXPECT_EQ(Halve(3), -1);
    EXPECT_EQ(Halve(4), 2);
    int stored = 7;
    StoreForObject(-1, 42, stored);
    // The early return must leave the caller's variable alone.
    EXPECT_EQ(stored, 7);
    EXPECT_EQ(s_InstanceID, 42);
    StoreForObject(5, 43, stored);
    EXPECT_EQ(stored, 5);
    SetLogEntryObserver(nullptr);
    const auto reports = TestLog::Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].type, kLogTypeError);
    EXPECT_EQ(reports[1].type, kLogTypeError);
}

TEST(TestLogCapture, DeclaredErrorsAndWarningsAreAccepted)
{
    ConsoleCapture capture;
    TestLog::ExpectError("broken");
    TestLog::ExpectWarning("careful");
    ErrorString("broken");
    WarningString("careful");
    // A plain log line needs no declaration, yet it is recorded after the two declared reports.
    LogString("just a line");
    auto reports = TestLog::Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].type, kLogTypeLog);
}
}  // namespace
