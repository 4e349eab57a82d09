/*
 * Carries reports to the entry observer, the script callback and the console, in that order.
 * LogMessage wraps a report in a ReportTraces, which runs the preprocess hook when one is set, and
 * WriteToOutputs passes the result on; LogMessageToOutputs joins at that point with traces its
 * caller has made. A thread-local flag drops reports raised by the outputs themselves.
 * LogMessageOnce filters repeats ahead of LogMessage, while the printf-style functions go straight
 * to PrintfConsoleVa, which offers the line to the print callback before standard output.
 */
#include "Foundation/Utilities/Logging.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>

#include "Foundation/Allocator/AllocatorCalls.h"
#include "Foundation/Utilities/MainThread.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
LogPreprocessCallback s_PreprocessHook = nullptr;
ScriptLogCallback s_ScriptLogCallback = nullptr;
bool s_ScriptLogAnyThread = false;
// Read by whichever thread prints.
std::atomic<ConsolePrintCallback> s_ConsolePrintCallback{nullptr};
LogEntryObserver s_LogEntryObserver = nullptr;

// Set while this thread is inside LogMessageToOutputs: nested reports are dropped.
thread_local bool t_InsideLogOutputs = false;

// The once-logged set; its lock lets any thread report once-only messages.
struct LogOnceKey
{
    int instanceID;
    uint32_t mode;
    EngineString text;
    bool operator<(const LogOnceKey& o) const
    {
        // Compares instance ID, then mode, then text, so strings are compared only when both
        // numbers match. A report that differs in one of the three counts as new.
        return std::tie(instanceID, mode, text) < std::tie(o.instanceID, o.mode, o.text);
    }
};
struct LogOnceSet
{
    std::recursive_mutex lock;
    std::set<LogOnceKey, std::less<LogOnceKey>, stl_allocator<LogOnceKey, kMemUtility>> keys;
};
StaticObjectHolder<LogOnceSet> s_LogMessages("LogMessages", "", kMemUtility,
                                             kStaticCreateInInitializePass);

// The allocator below reports through the log and asks for the main thread
// here; installed while static constructors run, before the runtime starts.
[[maybe_unused]] const bool s_AllocatorCallsInstalled = []
{
    AllocatorCalls calls{};
    calls.logError = [](const char* message, int line)
    { LogMessage(message, 0, "", line, kModeError, 0, 0, 0); };
    calls.logGravestError = [](const char* message)
    { LogMessage(message, 0, "", 0, kModeGravestError, 0, 0, 0); };
    calls.printConsoleVa = [](const char* format, va_list args)
    { PrintfConsoleVa(kConsolePlain, format, args); };
    calls.currentThreadIsMainThread = &CurrentThreadIsMainThread;
    g_AllocatorCalls.Install("TavixUtilities", calls);
    return true;
}();

// Declared apart from the definition because GCC takes an attribute in this position only on a
// declaration. It lets the compiler check the arguments against the format.
void PrintfConsoleKind(ConsoleKind kind, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void PrintfConsoleKind(ConsoleKind kind, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintfConsoleVa(kind, format, args);
    va_end(args);
}
}  // namespace

// A mode may carry several bits, so the order of the tests decides. kModeManagedException is
// 0x20104, which includes kScriptingError, yet it answers exception because 0x20000 is tested
// before the error mask. A mode with none of the tested bits is a plain log.
LogType LogTypeForMode(uint32_t mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x200002)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

// The order differs from LogTypeForMode: the log bits come first, so kModeManagedException prints
// as a log line while scripts are told of an exception. A mode with none of the tested bits ends
// as an error here.
ConsoleKind ConsoleKindForMode(uint32_t mode)
{
    if (mode & 0x404)
        return kConsoleLog;
    if (mode & 0x280)
        return kConsoleWarning;
    if (mode & 0x200002)
        return kConsoleAssert;
    return kConsoleError;
}

namespace
{
// A report's two script traces, made by the preprocess hook the first time an
// output takes the report (never for a report that is dropped); the hook may
// also change the file and line the console prints.
class ReportTraces
{
public:
    // Traces that are already made.
    ReportTraces(const char* scriptTrace, const char* consoleTrace, const char* file, int line)
        : m_Hook(nullptr), m_File(file != nullptr ? file : ""), m_Line(line), m_Made(true)
    {
        m_Script = scriptTrace != nullptr ? scriptTrace : "";
        m_Console = consoleTrace != nullptr ? consoleTrace : "";
        // Keeps a null console trace apart from an empty one: Console() then returns null, and no
        // newline or trace is added to the printed text.
        m_HasConsole = consoleTrace != nullptr;
    }
    // Traces the hook makes for the report when first asked.
    ReportTraces(LogPreprocessCallback hook, const char* message, int errorNumber, const char* file,
                 int line, uint32_t mode, int instanceID)
        : m_Hook(hook), m_Message(message), m_ErrorNumber(errorNumber),
          m_File(file != nullptr ? file : ""), m_Line(line), m_Mode(mode), m_InstanceID(instanceID)
    {
    }

    // Runs the hook at most once. The constructor for ready traces sets m_Made, so its null m_Hook
    // is never called.
    void Make()
    {
        if (m_Made)
            return;
        m_Made = true;
        EngineString messageString(m_Message != nullptr ? m_Message : "");
        m_Hook(messageString, m_Script, m_Console, m_ErrorNumber, m_File, m_Line, m_Mode,
               m_InstanceID);
    }
    const char* Script() const { return m_Script.c_str(); }
    const char* Console() const { return m_HasConsole ? m_Console.c_str() : nullptr; }
    const char* File() const { return m_File.c_str(); }
    int Line() const { return m_Line; }

private:
    LogPreprocessCallback m_Hook;
    // Borrowed, not copied: the message must live until Make has run.
    const char* m_Message = nullptr;
    int m_ErrorNumber = 0;
    EngineString m_File;
    int m_Line;
    uint32_t m_Mode = 0;
    int m_InstanceID = 0;
    EngineString m_Script;
    EngineString m_Console;
    bool m_HasConsole = true;
    bool m_Made = false;
};

void WriteToOutputs(const char* message, ReportTraces& traces, int errorNumber, uint32_t mode,
                    int instanceID)
{
    // Without this test a callback that itself reports would be entered again from its own report,
    // without end.
    if (t_InsideLogOutputs)
        return;
    // Every output below reads the traces; the hook runs before this thread
    // counts as inside the outputs, so that what it reports itself is kept.
    traces.Make();
    t_InsideLogOutputs = true;

    if (message == nullptr)
        message = "";
    // Fetched only after Make, since the hook may have changed the strings and the line. The
    // pointers lead into traces, which the caller keeps alive for the whole call.
    const char* scriptTrace = traces.Script();
    const char* consoleTrace = traces.Console();
    const char* file = traces.File();
    int line = traces.Line();

    if (LogEntryObserver observer = s_LogEntryObserver)
        observer(message, scriptTrace, consoleTrace != nullptr ? consoleTrace : "", mode,
                 instanceID);

    ScriptLogCallback callback = s_ScriptLogCallback;
    // On other threads the callback runs only if it was registered with anyThread; otherwise the
    // report skips scripts and still reaches the console.
    if (callback != nullptr && (s_ScriptLogAnyThread || CurrentThreadIsMainThread()))
        callback(message, scriptTrace, LogTypeForMode(mode));

    EngineString text(message);
    if (consoleTrace != nullptr)
    {
        text += '\n';
        text += consoleTrace;
    }

    ConsoleKind kind = ConsoleKindForMode(mode);
    bool multiLine = text.find('\n') != EngineString::npos;
    // The text is passed as an argument, so percent signs in a message print as they stand. A
    // newline from either the message or the trace selects the form with the location on its own
    // line and a blank line after it.
    if (errorNumber != 0)
        PrintfConsoleKind(kind,
                          multiLine ? "%s \n(Error: %i Filename: %s Line: %i)\n\n"
                                    : "%s (Error: %i Filename: %s Line: %i)\n",
                          text.c_str(), errorNumber, file, line);
    else
        PrintfConsoleKind(
            kind, multiLine ? "%s \n(Filename: %s Line: %i)\n\n" : "%s (Filename: %s Line: %i)\n",
            text.c_str(), file, line);

    // An early return added after the flag is set must clear it too, or later reports from this
    // thread would be dropped.
    t_InsideLogOutputs = false;
}
}  // namespace

void LogMessage(const char* message, int errorNumber, const char* file, int line, uint32_t mode,
                int instanceID, int, int64_t)
{
    if (s_PreprocessHook != nullptr)
    {
        ReportTraces traces(s_PreprocessHook, message, errorNumber, file, line, mode, instanceID);
        WriteToOutputs(message, traces, errorNumber, mode, instanceID);
        return;
    }
    // The traces are empty, not null, so the console text still gains a newline after the message
    // and takes the multi-line form.
    ReportTraces traces("", "", file, line);
    WriteToOutputs(message, traces, errorNumber, mode, instanceID);
}

// Does not consult the preprocess hook: the caller's traces, file and line are used as given.
void LogMessageToOutputs(const char* message, const char* scriptTrace, const char* consoleTrace,
                         int errorNumber, const char* file, int line, uint32_t mode, int instanceID,
                         int, int64_t)
{
    ReportTraces traces(scriptTrace, consoleTrace, file, line);
    WriteToOutputs(message, traces, errorNumber, mode, instanceID);
}

void LogMessageOnce(const char* text, uint32_t mode, int instanceID)
{
    // When there is no set, the text is reported unfiltered. The guard ends with this block, so
    // the lock is not held while the outputs run.
    if (LogOnceSet* set = s_LogMessages.GetIfCreated())
    {
        std::lock_guard<std::recursive_mutex> guard(set->lock);
        if (!set->keys.insert(LogOnceKey{instanceID, mode, EngineString(text)}).second)
            return;
    }
    LogMessage(text, 0, "", 0, mode, instanceID, 0, 0);
}

void ClearLogMessageOnce()
{
    if (LogOnceSet* set = s_LogMessages.GetIfCreated())
    {
        std::lock_guard<std::recursive_mutex> guard(set->lock);
        set->keys.clear();
    }
}

void PrintfConsoleVa(ConsoleKind kind, const char* format, va_list args)
{
    // A single atomic load, so the pointer tested is the pointer called even if another thread
    // replaces it in between.
    if (ConsolePrintCallback callback = s_ConsolePrintCallback.load(std::memory_order_acquire))
    {
        va_list copy;
        // Reading a va_list uses it up. The callback gets a copy so that args is still whole for
        // vfprintf when the callback returns nonzero.
        va_copy(copy, args);
        int result = callback(kind, format, copy);
        va_end(copy);
        if (result == 0)
            return;
    }
    std::vfprintf(stdout, format, args);
    std::fflush(stdout);
}

// Variable arguments cannot be forwarded to another variadic function directly, so each printer
// packs them into a va_list and adds its own kind.
#define TAVIX_DEFINE_PRINTF_CONSOLE(name, kind)                                                    \
    void name(const char* format, ...)                                                             \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, format);                                                                    \
        PrintfConsoleVa(kind, format, args);                                                       \
        va_end(args);                                                                              \
    }
TAVIX_DEFINE_PRINTF_CONSOLE(PrintfConsole, kConsolePlain)
TAVIX_DEFINE_PRINTF_CONSOLE(PrintfConsoleError, kConsoleError)
TAVIX_DEFINE_PRINTF_CONSOLE(PrintfConsoleAssert, kConsoleAssert)
TAVIX_DEFINE_PRINTF_CONSOLE(PrintfConsoleWarning, kConsoleWarning)
TAVIX_DEFINE_PRINTF_CONSOLE(PrintfConsoleLog, kConsoleLog)
#undef TAVIX_DEFINE_PRINTF_CONSOLE

void PrintLongMessage(const char* text, int width)
{
    if (width == -1)
        width = 1023;
    // Zero and negative widths other than -1 print nothing.
    if (width <= 0 || text == nullptr)
        return;
    auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    while (isBreak(*text))
        ++text;
    TempString piece;
    while (*text != '\0')
    {
        // With width 4, "abcdef", two newlines and "gh" print as abcd, ef and gh. The width counts
        // bytes, and a run of breaks counts as one, so blank lines vanish.
        size_t length = std::strcspn(text, "\r\n");
        bool cut = length > static_cast<size_t>(width);
        if (cut)
            length = static_cast<size_t>(width);
        piece.assign(text, length);
        PrintfConsole("%s\n", piece.c_str());
        text += length;
        // After a cut, text stands on the next character of the same line, so there is no break to
        // skip.
        if (!cut)
            while (isBreak(*text))
                ++text;
    }
}

void SetConsolePrintCallback(ConsolePrintCallback callback)
{
    // Pairs with the acquire load in PrintfConsoleVa: a thread that sees the callback also sees
    // what was written before it was installed.
    s_ConsolePrintCallback.store(callback, std::memory_order_release);
}

void SetScriptLogCallback(ScriptLogCallback callback, bool anyThread)
{
    s_ScriptLogCallback = callback;
    s_ScriptLogAnyThread = anyThread;
}

ScriptLogCallback GetScriptLogCallback()
{
    return s_ScriptLogCallback;
}

void SetLogEntryObserver(LogEntryObserver observer)
{
    s_LogEntryObserver = observer;
}

void SetLogPreprocessCallback(LogPreprocessCallback hook)
{
    s_PreprocessHook = hook;
}

EngineString FormatStringVa(const char* format, va_list args)
{
    char buffer[kFormatStringMaxLength];
    // vsnprintf cuts the output at 10239 characters and still terminates it, so a longer result
    // comes back shortened.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    return EngineString(buffer);
}

EngineString FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    EngineString result = FormatStringVa(format, args);
    va_end(args);
    return result;
}

void CleanupLogging()
{
    // Forgets the once-only keys; the installed callbacks stay in place.
    ClearLogMessageOnce();
}
