#pragma once
// What the allocator asks of the utilities over it: its error reports go to
// the log and the console, and it asks whether the calling thread is the main
// one. Logging (TavixUtilities) installs these from its static constructor
// (Foundation/Utilities/Logging.cpp). Until then, only while static constructors
// run, reports print to stdout and no thread is the main one (none is before
// the runtime records it).

#include <cstdarg>

#include "Foundation/CallTable/CallTable.h"

struct AllocatorCalls
{
    // An error in the log, at the allocator's source line.
    void (*logError)(const char* message, int line);
    // The gravest error in the log (the out-of-memory report).
    void (*logGravestError)(const char* message);
    // Plain console output.
    void (*printConsoleVa)(const char* format, va_list args);
    bool (*currentThreadIsMainThread)();
};

extern constinit CallTable<AllocatorCalls> g_AllocatorCalls;

// The allocator's side of each call.
void AllocatorLogError(const char* message, int line);
void AllocatorLogGravestError(const char* message);
void AllocatorPrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool AllocatorOnMainThread();

// TAVIX_FAIL_IF (Foundation/Utilities/Logging.h) for the allocator: when the
// condition holds, reports the text as an error through the calls above and
// returns what follows.
#define TAVIX_ALLOCATOR_FAIL_IF(condition, text, ...)                                              \
    do                                                                                             \
    {                                                                                              \
        if (condition)                                                                             \
        {                                                                                          \
            AllocatorLogError((text), __LINE__);                                                   \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (false)
