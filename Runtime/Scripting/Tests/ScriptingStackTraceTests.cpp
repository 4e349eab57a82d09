/*
 * Follows log entries and exceptions from managed code to the outputs and checks the stack texts
 * they carry. A script method logs through an invocation, the preprocess hook fills in the entry's
 * traces, and the log entries, the console or the callbacks then show them. The hook and the
 * callbacks are set globally, so a test that installs them also takes them out. The later tests
 * read the texts of exceptions, both built by hand and really thrown.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/StackTraceUtility.h"

namespace
{
using TestWorld::GameClass;

// Installs the log hook for one test.
struct StackTraceHook
{
    // The destructor sets null and does not bring back an earlier callback, so these objects must
    // not be nested.
    StackTraceHook() { SetLogPreprocessCallback(&ExtractScriptStackTraceForLog); }
    ~StackTraceHook() { SetLogPreprocessCallback(nullptr); }
};

// Logs from inside a managed method, so that a script frame is on the stack. The mode goes through
// the method's int32_t parameter and keeps its bits.
void LogFromScript(uint32_t mode)
{
    ScriptingInvocation invocation(GameClass("Receiver"), "LogFromScript");
    invocation.AddInt(int32_t(mode));
    invocation.Invoke();
}

TEST(ScriptStackTraces, LogEntriesOnTheMainThreadGetTheScriptsStack)
{
    StackTraceHook hook;
    struct Case
    {
        uint32_t mode;
        const char* stackTrace;
        const char* rawStackTrace;
    };
    // The raw trace holds the frames alone, while the full trace adds a blank line and the file
    // with its line. The second case loses that addition, and the third has no trace of either
    // kind.
    const Case cases[] = {
        {kModeLog, "Game.Receiver:LogFromScript (Int32)\n\n[Script.cs line 12]",
         "Game.Receiver:LogFromScript (Int32)\n"},
        // Without the file and line.
        {kModeLog | kMayIgnoreLineNumber, "Game.Receiver:LogFromScript (Int32)\n",
         "Game.Receiver:LogFromScript (Int32)\n"},
        {kModeLog | kDontExtractStacktrace, "", ""},
    };
    for (const Case& c : cases)
    {
        // A new log in each pass keeps the expected size at one.
        TestWorld::LogEntries log;
        LogFromScript(c.mode);
        ASSERT_EQ(log.Get().size(), 1u);
        EXPECT_EQ(log.Get()[0].message, "from script");
        EXPECT_EQ(log.Get()[0].stackTrace, c.stackTrace) << c.mode;
        EXPECT_EQ(log.Get()[0].rawStackTrace, c.rawStackTrace) << c.mode;
    }
}

// The console shows a script's entry as it always has: the message, the
// script's frames, then the file and line.
TEST(ScriptStackTraces, TheConsoleLineOfAScriptEntryKeepsItsText)
{
    StackTraceHook hook;
    // Without a trace the frames vanish but the Filename line stays, since it is built from the
    // entry's own file and line.
    const struct
    {
        uint32_t mode;
        const char* text;
    } cases[] = {
        {kModeLog,
         "from script\nGame.Receiver:LogFromScript (Int32)\n \n(Filename: Script.cs Line: "
         "12)\n\n"},
        {kModeLog | kDontExtractStacktrace, "from script\n \n(Filename: Script.cs Line: 12)\n\n"},
    };
    for (const auto& c : cases)
    {
        ConsoleCapture console;
        LogFromScript(c.mode);
        EXPECT_EQ(ConsoleCapture::Text(), c.text) << c.mode;
    }
}

// The hook that makes an entry's traces, counting its runs.
int s_TraceRuns = 0;
void CountingTraceHook(const EngineString& message, EngineString& stackTrace,
                       EngineString& rawStackTrace, int errorNumber, EngineString& file, int& line,
                       uint32_t mode, int instanceID)
{
    ++s_TraceRuns;
    ExtractScriptStackTraceForLog(message, stackTrace, rawStackTrace, errorNumber, file, line, mode,
                                  instanceID);
}

// Every output that takes an entry reads the traces made for it once; an
// entry that no output takes (one made while the outputs write another) never
// has its stack named; and a return address is named once per process.
TEST(ScriptStackTraces, AnEntrysStackIsNamedOnceAndOnlyWhenWritten)
{
    SetLogPreprocessCallback(&CountingTraceHook);
    // Static storage lets the lambdas below use the vectors without a capture. They outlive the
    // test, so they are cleared in case it runs again in the same process.
    static std::vector<std::string> s_Scripts;
    static std::vector<std::string> s_Observed;
    s_Scripts.clear();
    s_Observed.clear();
    ScriptLogCallback previous = GetScriptLogCallback();
    SetScriptLogCallback(
        [](const char*, const char* trace, LogType) { s_Scripts.push_back(trace); }, false);
    // The observer logs again while an entry is being written. That inner entry has to be dropped
    // before the hook runs, or s_TraceRuns would already exceed 1 after the first pass.
    SetLogEntryObserver(
        [](const char*, const char* trace, const char*, uint32_t, int)
        {
            s_Observed.push_back(trace);
            // Dropped: this thread is writing an entry already.
            LogFromScript(kModeLog);
        });
    ConsoleCapture console;

    s_TraceRuns = 0;
    int64_t named[2] = {};
    for (int i = 0; i < 2; ++i)  // the same stack twice
    {
        LogFromScript(kModeLog);
        // One run for each outer entry, although the console, the script callback and the observer
        // all read its trace.
        EXPECT_EQ(s_TraceRuns, i + 1);
        named[i] = ScriptRuntimeNamedAddressCount();
    }
    // The first pass may have to name new return addresses. The second comes from the same call
    // site, so it finds them all named and the count stands still.
    EXPECT_EQ(named[1], named[0]);

    // The callbacks are taken out before the results are compared, so a later log message cannot
    // reach the observer, which itself logs.
    SetLogEntryObserver(nullptr);
    SetScriptLogCallback(previous, true);
    SetLogPreprocessCallback(nullptr);
    const std::string trace = "Game.Receiver:LogFromScript (Int32)\n\n[Script.cs line 12]";
    // Two outer entries give two traces in each list; an inner entry that got through would add
    // more.
    EXPECT_EQ(s_Observed, (std::vector<std::string>{trace, trace}));
    EXPECT_EQ(s_Scripts, (std::vector<std::string>{trace, trace}));
    EXPECT_EQ(ConsoleCapture::Texts().size(), 2u);
}

TEST(ScriptStackTraces, EntriesOfOtherThreadsAndWithoutScriptFramesHaveNone)
{
    StackTraceHook hook;
    TestWorld::LogEntries log;
    // This thread never attaches to the scripting domain, and its message must still be logged,
    // with empty traces.
    std::thread worker([] { LogMessage("worker", 0, "", 0, kModeLog, 0, 0, 0); });
    // Joined before the next message, so both entries are in the log in a fixed order.
    worker.join();
    LogMessage("engine", 0, "", 0, kModeLog, 0, 0, 0);  // no managed frame: empty trace
    ASSERT_EQ(log.Get().size(), 2u);
    for (const TestWorld::LogEntries::Entry& entry : log.Get())
    {
        EXPECT_EQ(entry.stackTrace, "") << entry.message;
        EXPECT_EQ(entry.rawStackTrace, "") << entry.message;
    }
}

TEST(ScriptStackTraces, ExceptionReportsCarryTheManagedTexts)
{
    // The exception is made but not thrown, so no frames are recorded and the message and trace
    // can be set to known texts.
    auto* exception = static_cast<System::Exception*>(
        ScriptingObjectNew(System::ArgumentException::GetScriptingClassStatic()));
    exception->m_Message = System::String::New("bad value");
    exception->m_StackTrace = System::String::New("A:B()\nC:D()\n");
    ExceptionReport report;
    ExtractExceptionStrings(exception, report);
    // The message is the class name without its namespace, a colon and the exception's own text.
    EXPECT_EQ(report.message, "ArgumentException: bad value");
    EXPECT_EQ(report.rawStackTrace, "A:B()\nC:D()\n");
    EXPECT_EQ(report.stackTrace, "A:B()\nC:D()\n");
    EXPECT_EQ(report.errorNumber, 0);
    EXPECT_EQ(report.file, "currently not available on vexrun");
    EXPECT_EQ(report.line, -1);
    // The project folder went to the managed side.
    EXPECT_EQ(ScriptingStringToStdString(TavixEngine::StackTraceUtility::s_ProjectFolder),
              "VEXRUNTOBEIMPLEMENTED");

    TestWorld::LogEntries log;
    TestLog::ExpectError("Oh no: ArgumentException: bad value");
    // The last argument is put in front of the message, and 77 is passed on as the entry's
    // instance id.
    LogScriptingException(exception, 77, "Oh no: ");
    TestLog::ExpectError("ArgumentException: bad value");
    LogScriptingException(exception, 0, "");
    ASSERT_EQ(log.Get().size(), 2u);
    EXPECT_EQ(log.Get()[0].instanceID, 77);
    EXPECT_EQ(log.Get()[0].mode, uint32_t(kModeManagedException));
    // The trace comes from the exception's own field, not from the place where it is logged.
    EXPECT_EQ(log.Get()[0].stackTrace, "A:B()\nC:D()\n");
    EXPECT_EQ(log.Get()[0].rawStackTrace, "A:B()\nC:D()\n");
}

TEST(ScriptStackTraces, AnExceptionWhileExtractingGivesAnEmptyReport)
{
    // Something that is not an exception cannot be read as one.
    ScriptingObjectPtr notAnException = ScriptingObjectNew(GameClass("Plain"));
    TestLog::ExpectError(
        "Couldn't extract exception string from exception (another exception of class "
        "'InvalidCastException' was thrown while processing the stack trace)");
    ExceptionReport report;
    // Old content shows that the failed extraction clears the report and does not merely leave it
    // alone.
    report.message = "stale";
    ExtractExceptionStrings(reinterpret_cast<ScriptingExceptionPtr>(notAnException), report);
    EXPECT_EQ(report.message, "");
    EXPECT_EQ(report.stackTrace, "");
    EXPECT_EQ(report.rawStackTrace, "");
}

TEST(ScriptStackTraces, EveryThrownExceptionGetsItsManagedFrames)
{
    ScriptingExceptionPtr thrown = nullptr;
    ScriptingArguments none;
    // Inner is static, so the target is null. The exception comes back through the out parameter
    // with its trace already filled in.
    ScriptingMethodInvoke(ScriptingClassFindMethod(GameClass("Receiver"), "Inner", 0, 0), nullptr,
                          none, &thrown, false);
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(ScriptingStringToStdString(thrown->m_StackTrace), "Game.Receiver:Inner ()\n");

    // The runtime's direct path for instance methods names its frame too.
    ScriptingObjectPtr receiver = ScriptingObjectNew(GameClass("Receiver"));
    // Answers false when the method throws. The variable thrown still holds the exception from
    // Inner at this point, so the frame text checked below is what proves that it was replaced.
    EXPECT_FALSE(
        ScriptRuntimeInvokeUnboxed(ScriptingClassFindMethod(GameClass("Receiver"), "Refuse", 0, 0),
                                   receiver, nullptr, nullptr, &thrown));
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(ScriptingStringToStdString(thrown->m_StackTrace), "Game.Receiver:Refuse ()\n");
}
}  // namespace
