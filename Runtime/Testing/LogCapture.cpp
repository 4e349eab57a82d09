/*
 * Checks what the engine logs against what the running test declared. At test start the listener
 * empties the shared lists and installs the callback, which ticks off a declared message or files
 * it as unexpected. At test end, unexpected messages and unmet declarations become test failures.
 */
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <mutex>

namespace TestLog
{
namespace
{
enum class Severity
{
    Error,
    Warning,
    Other
};

Severity SeverityOf(LogType type)
{
    switch (type)
    {
        case kLogTypeError:
        case kLogTypeAssert:
        case kLogTypeException:
            return Severity::Error;
        case kLogTypeWarning:
            return Severity::Warning;
        default:
            return Severity::Other;
    }
}

struct Expectation
{
    std::string message;
    Severity severity;
    bool seen = false;
};

std::mutex s_Lock;
std::vector<Report> s_Reports;
std::vector<Expectation> s_Expected;
std::vector<std::string> s_Unexpected;

void Capture(const char* message, const char*, LogType type)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    // Recorded before the severity check, so that Reports also returns plain logs.
    s_Reports.push_back(Report{message, type});
    Severity severity = SeverityOf(type);
    if (severity == Severity::Other)
        return;
    for (Expectation& e : s_Expected)
    {
        // A declaration is used up by its first match: two equal warnings against one declaration
        // leave the second in s_Unexpected.
        if (!e.seen && e.severity == severity && e.message == message)
        {
            e.seen = true;
            return;
        }
    }
    s_Unexpected.push_back(std::string(severity == Severity::Error ? "error: " : "warning: ") +
                           message);
}

void Expect(const std::string& message, Severity severity)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Expected.push_back(Expectation{message, severity});
}

class Listener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        {
            // The inner block gives the lock back before the callback is installed; std::mutex is
            // not recursive, so a report raised during the install could not take it otherwise.
            std::lock_guard<std::mutex> guard(s_Lock);
            s_Reports.clear();
            s_Expected.clear();
            s_Unexpected.clear();
        }
        Reinstall();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Capturing stops first, so later reports are not charged to this test.
        SetScriptLogCallback(nullptr, false);
        std::lock_guard<std::mutex> guard(s_Lock);
        for (const std::string& u : s_Unexpected)
            ADD_FAILURE() << "unexpected " << u;
        for (const Expectation& e : s_Expected)
            if (!e.seen)
                ADD_FAILURE() << "expected "
                              << (e.severity == Severity::Error ? "error" : "warning")
                              << " was not reported: " << e.message;
    }
};
}  // namespace

void ExpectError(const std::string& message)
{
    Expect(message, Severity::Error);
}

void ExpectWarning(const std::string& message)
{
    Expect(message, Severity::Warning);
}

std::vector<Report> Reports()
{
    std::lock_guard<std::mutex> guard(s_Lock);
    return s_Reports;
}

void Reinstall()
{
    SetScriptLogCallback(&Capture, true);
}

::testing::TestEventListener* CreateListener()
{
    // Google Test takes ownership once the listener is appended to its list.
    return new Listener;
}
}  // namespace TestLog
