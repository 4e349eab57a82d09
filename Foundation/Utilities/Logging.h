#pragma once
// The engine's one report function and the console printer beneath it.

#include <cstdarg>
#include <cstdint>

#include "Foundation/Utilities/EngineString.h"

// Mode bits passed with every report.
enum LogMessageFlags : uint32_t
{
    kError = 1 << 0,
    kAssert = 1 << 1,
    kLog = 1 << 2,
    kFatal = 1 << 4,
    kAssetImportError = 1 << 6,
    kAssetImportWarning = 1 << 7,
    kScriptingError = 1 << 8,
    kScriptingWarning = 1 << 9,
    kScriptingLog = 1 << 10,
    kScriptCompileError = 1 << 11,
    kScriptCompileWarning = 1 << 12,
    kStickyError = 1 << 13,
    kMayIgnoreLineNumber = 1 << 14,
    kReportBug = 1 << 15,
    kDisplayPreviousErrorInStatusBar = 1 << 16,
    kScriptingException = 1 << 17,
    kDontExtractStacktrace = 1 << 18,
    kShouldClearOnPlay = 1 << 19,
    kGraphCompileError = 1 << 20,
    kScriptingAssertion = 1 << 21,

    // The combinations the engine reports with.
    kModeError = kError,
    kModeWarning = kScriptingWarning,
    kModeLog = kLog,
    kModeGravestError = kError | kFatal | kReportBug,
    kModeScriptSignature = kLog | kScriptCompileError,
    kModeScriptError = kScriptingError,
    kModeManagedException = kLog | kScriptingError | kScriptingException,
};

// What scripts are told a report is.
enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Which console printer a report goes through.
enum ConsoleKind
{
    kConsoleError = 0,
    kConsoleAssert = 1,
    kConsoleWarning = 2,
    kConsoleLog = 3,
    kConsolePlain = 5,
};

LogType LogTypeForMode(uint32_t mode);
ConsoleKind ConsoleKindForMode(uint32_t mode);

void LogMessage(const char* message, int errorNumber, const char* file, int line, uint32_t mode,
                int instanceID, int identifier, int64_t extra);
void LogMessageToOutputs(const char* message, const char* scriptTrace, const char* consoleTrace,
                         int errorNumber, const char* file, int line, uint32_t mode, int instanceID,
                         int identifier, int64_t extra);

// Reports text unless the same (instanceID, mode, text) was reported before.
void LogMessageOnce(const char* text, uint32_t mode, int instanceID);
void ClearLogMessageOnce();

void PrintfConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintfConsoleError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintfConsoleAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintfConsoleWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintfConsoleLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintfConsoleVa(ConsoleKind kind, const char* format, va_list args);

// Prints a long text line by line, cutting lines longer than width (-1: 1023).
void PrintLongMessage(const char* text, int width);

// Returns 0 when it handled the line, so that the standard output is skipped.
using ConsolePrintCallback = int (*)(ConsoleKind kind, const char* format, va_list args);
using ScriptLogCallback = void (*)(const char* message, const char* trace, LogType type);
using LogPreprocessCallback = void (*)(const EngineString& message, EngineString& scriptTrace,
                                       EngineString& consoleTrace, int errorNumber,
                                       EngineString& file, int& line, uint32_t mode,
                                       int instanceID);

// Sees every entry that reaches the outputs, with its context object (tests).
using LogEntryObserver = void (*)(const char* message, const char* scriptTrace,
                                  const char* consoleTrace, uint32_t mode, int instanceID);

void SetConsolePrintCallback(ConsolePrintCallback callback);
void SetLogEntryObserver(LogEntryObserver observer);
void SetScriptLogCallback(ScriptLogCallback callback, bool anyThread);
void SetLogPreprocessCallback(LogPreprocessCallback hook);
ScriptLogCallback GetScriptLogCallback();

enum
{
    kFormatStringMaxLength = 10240
};
EngineString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
EngineString FormatStringVa(const char* format, va_list args);

void CleanupLogging();

// Report macros. The engine does not keep source paths: file is "".
#define ErrorString(text) LogMessage((text), 0, "", __LINE__, kModeError, 0, 0, 0)
#define ErrorStringObject(text, instanceID)                                                        \
    LogMessage((text), 0, "", __LINE__, kModeError, (instanceID), 0, 0)
#define WarningString(text) LogMessage((text), 0, "", __LINE__, kModeWarning, 0, 0, 0)
#define WarningStringObject(text, instanceID)                                                      \
    LogMessage((text), 0, "", __LINE__, kModeWarning, (instanceID), 0, 0)
#define LogString(text) LogMessage((text), 0, "", __LINE__, kModeLog, 0, 0, 0)
#define ErrorStringGravest(text) LogMessage((text), 0, "", __LINE__, kModeGravestError, 0, 0, 0)

// The one way a boundary fails: when the condition holds, reports the text as an
// error (with the object's instance ID in the _OBJECT form) and returns what
// follows (nothing, in a function that returns nothing).
#define TAVIX_FAIL_IF(condition, text, ...)                                                        \
    do                                                                                             \
    {                                                                                              \
        if (condition)                                                                             \
        {                                                                                          \
            ErrorString(text);                                                                     \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (false)
#define TAVIX_FAIL_IF_OBJECT(condition, text, instanceID, ...)                                     \
    do                                                                                             \
    {                                                                                              \
        if (condition)                                                                             \
        {                                                                                          \
            ErrorStringObject(text, instanceID);                                                   \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (false)
