#pragma once
// Managed stack traces for the log: the hook that gives every log entry made on
// the main thread the scripts' stack trace, and the logging of managed
// exceptions with their message and stack trace. The texts come from the
// managed StackTraceUtility (found in the common classes).

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

// One managed exception, ready for the log's outputs.
struct ExceptionReport
{
    EngineString message;
    EngineString stackTrace;     // postprocessed
    EngineString rawStackTrace;  // as extracted
    int32_t errorNumber = 0;
    EngineString file;
    int32_t line = -1;
};

// The log preprocess hook (SetLogPreprocessCallback): on the main thread of an
// attached runtime, fills the two trace texts from the managed stack, unless
// the mode has kDontExtractStacktrace. Never throws; never changes the message.
void ExtractScriptStackTraceForLog(const EngineString& message, EngineString& stackTrace,
                                   EngineString& rawStackTrace, int errorNumber, EngineString& file,
                                   int& line, uint32_t mode, int instanceID);
// The text as the managed side postprocesses it into out; out is left alone
// when that is not possible.
void PostprocessStackTrace(const char* text, EngineString& out);
// The exception's message and stack traces; an empty report when extracting them throws.
void ExtractExceptionStrings(ScriptingExceptionPtr exception, ExceptionReport& report);
// Logs the exception as an exception entry with the context object; a non-empty
// prefix goes right before the message.
void LogScriptingException(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix);
