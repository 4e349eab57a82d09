/*
 * Gets stack trace texts by invoking managed methods without an object and hands them to the log.
 * Ordinary log entries and managed exceptions take separate ways to a raw trace, then both go
 * through PostprocessStackTrace for the final text. Each managed call gets an exception slot that
 * is checked afterwards, so a managed failure ends in a console line or a log entry here and the
 * texts stay as they were. The first postprocessing that finds the method for it also sets the
 * project folder, which s_ProjectFolderSet remembers.
 */
#include "Runtime/Scripting/ScriptingStackTrace.h"

#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MainThread.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
// The project folder is handed to the managed side once per process.
bool s_ProjectFolderSet = false;

// May be null, and single entries in it may be null too, so callers check both before they invoke
// anything.
const CommonScriptingClasses* Common()
{
    return GetCommonScriptingClasses();
}
}  // namespace

void ExtractScriptStackTraceForLog(const EngineString&, EngineString& stackTrace,
                                   EngineString& rawStackTrace, int, EngineString& file, int& line,
                                   uint32_t mode, int)
{
    // Managed code can run here only on a thread the runtime knows, so the attach check comes
    // before the class lookup. On this early return both trace texts keep what the caller passed
    // in.
    if (!CurrentThreadIsMainThread() || ScriptingThreadCurrent() == nullptr ||
        (mode & kDontExtractStacktrace) != 0)
        return;
    ScriptingClassPtr utility =
        ScriptingClassFromName("TavixEngine.dll", "TavixEngine", "StackTraceUtility");
    ScriptingMethodPtr extract =
        utility != nullptr ? ScriptingClassFindMethod(utility, "ExtractStackTrace", 0, 0) : nullptr;
    if (extract == nullptr)
        return;
    ScriptingArguments none;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr trace = ScriptingMethodInvoke(extract, nullptr, none, &exception, false);
    // The raw text is not assigned yet at this point, so a failed extraction changes neither
    // output.
    if (exception != nullptr)
    {
        PrintfConsole("Failed to extract vexrun stacktrace from Log message\n");
        return;
    }
    // Set before postprocessing, so the raw trace is kept even when PostprocessStackTrace leaves
    // stackTrace alone.
    rawStackTrace = ScriptingStringToStdString(reinterpret_cast<ScriptingStringPtr>(trace));
    if (rawStackTrace.empty())
        return;
    EngineString text =
        (mode & kMayIgnoreLineNumber) != 0
            ? rawStackTrace
            : FormatString("%s\n[%s line %d]", rawStackTrace.c_str(), file.c_str(), line);
    PostprocessStackTrace(text.c_str(), stackTrace);
}

void PostprocessStackTrace(const char* text, EngineString& out)
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    if (!s_ProjectFolderSet && common->stackTraceUtilitySetProjectFolder != nullptr)
    {
        // Set before the call, because a failure is logged through LogScriptingException, which
        // comes back into this function. With the flag still false, that nested call would set the
        // folder again and could recurse without end.
        s_ProjectFolderSet = true;
        ScriptingArguments folder;
        folder.AddString("VEXRUNTOBEIMPLEMENTED");
        ScriptingMethodInvoke(common->stackTraceUtilitySetProjectFolder, nullptr, folder,
                              &exception, false);
        if (exception != nullptr)
            LogScriptingException(exception, 0, "");
    }
    if (common->postprocessStacktrace == nullptr)
        return;
    ScriptingArguments arguments;
    arguments.AddString(text);
    arguments.AddBoolean(true);
    ScriptingObjectPtr result =
        ScriptingMethodInvoke(common->postprocessStacktrace, nullptr, arguments, &exception, false);
    if (exception != nullptr)
    {
        PrintfConsole("Failed to postprocess stacktrace\n");
        return;
    }
    out = ScriptingStringToStdString(reinterpret_cast<ScriptingStringPtr>(result));
}

void ExtractExceptionStrings(ScriptingExceptionPtr exception, ExceptionReport& report)
{
    // Clears what a reused report may hold, so the early return below leaves empty texts and line
    // -1.
    report = ExceptionReport();
    const CommonScriptingClasses* common = Common();
    if (common != nullptr && common->extractStringFromExceptionInternal != nullptr)
    {
        ScriptingStringPtr message = nullptr;
        ScriptingStringPtr stackTrace = nullptr;
        ScriptingArguments arguments;
        arguments.AddObject(reinterpret_cast<ScriptingObjectPtr>(exception));
        // The two out parameters receive the addresses of their slots.
        arguments.AddStruct(&message);
        arguments.AddStruct(&stackTrace);
        ScriptingExceptionPtr thrown = nullptr;
        ScriptingMethodInvoke(common->extractStringFromExceptionInternal, nullptr, arguments,
                              &thrown, false);
        // Reported as a plain error with the class name. Passing it to LogScriptingException would
        // lead straight back into this function with the new exception.
        if (thrown != nullptr)
        {
            ScriptingClassPtr klass =
                ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(thrown));
            ErrorString(FormatString("Couldn't extract exception string from exception (another "
                                     "exception of class '%s' was thrown while processing the "
                                     "stack trace)",
                                     ScriptingClassGetName(klass))
                            .c_str());
            return;
        }
        // A slot the managed method left null keeps the report's text empty.
        if (message != nullptr)
            report.message = ScriptingStringToStdString(message);
        if (stackTrace != nullptr)
            report.rawStackTrace = ScriptingStringToStdString(stackTrace);
    }
    PostprocessStackTrace(report.rawStackTrace.c_str(), report.stackTrace);
    report.errorNumber = 0;
    report.file = "currently not available on vexrun";
    report.line = -1;
}

void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix)
{
    ExceptionReport report;
    ExtractExceptionStrings(exception, report);
    // An empty prefix counts as none, as does null. "Load: " before "failed" gives "Load: failed".
    if (prefix != nullptr && prefix[0] != '\0')
        report.message = EngineString(prefix) + report.message;
    LogMessageToOutputs(report.message.c_str(), report.stackTrace.c_str(),
                        report.rawStackTrace.c_str(), report.errorNumber, report.file.c_str(),
                        report.line, kModeManagedException, instanceID, 0, 0);
}
