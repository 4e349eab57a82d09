/*
 * Sends error messages, console output and the main-thread query through one shared table of
 * function pointers, s_Calls, which starts with null entries and can be filled through
 * GetAllocatorCalls. While an entry is null, messages go to stdout instead and the thread query
 * answers false.
 */
#include "Runtime/Allocator/AllocatorCalls.h"

#include <cstdio>

namespace
{
// Filled by a static constructor, so it must need no constructor itself.
constinit AllocatorCalls s_Calls = {};

void Fallback(const char* message)
{
    std::printf("%s\n", message);
    // Flushed at once, so the message is out even if the process dies right after it.
    std::fflush(stdout);
}
}  // namespace

AllocatorCalls& GetAllocatorCalls()
{
    return s_Calls;
}

void AllocatorLogError(const char* message, int line)
{
    if (s_Calls.logError != nullptr)
        s_Calls.logError(message, line);
    else
        Fallback(message);
}

void AllocatorLogGravestError(const char* message)
{
    if (s_Calls.logGravestError != nullptr)
        s_Calls.logGravestError(message);
    else
        Fallback(message);
}

void AllocatorPrintConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (s_Calls.printConsoleVa != nullptr)
    {
        s_Calls.printConsoleVa(format, args);
    }
    else
    {
        std::vprintf(format, args);
        std::fflush(stdout);
    }
    va_end(args);
}

bool AllocatorOnMainThread()
{
    return s_Calls.currentThreadIsMainThread != nullptr && s_Calls.currentThreadIsMainThread();
}
