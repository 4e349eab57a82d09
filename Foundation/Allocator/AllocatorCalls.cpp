/*
 * Passes the allocator's reports on through a table of function pointers, and prints to stdout for
 * as long as the entry it needs is null.
 */
#include "Foundation/Allocator/AllocatorCalls.h"

#include <cstdio>

// Installed by a static constructor, so it must need no constructor itself.
constinit CallTable<AllocatorCalls> g_AllocatorCalls{"AllocatorCalls"};

namespace
{
void Fallback(const char* message)
{
    std::printf("%s\n", message);
    std::fflush(stdout);
}
}  // namespace

void AllocatorLogError(const char* message, int line)
{
    if (auto logError = g_AllocatorCalls->logError)
        logError(message, line);
    else
        Fallback(message);
}

void AllocatorLogGravestError(const char* message)
{
    if (auto logGravestError = g_AllocatorCalls->logGravestError)
        logGravestError(message);
    else
        Fallback(message);
}

void AllocatorPrintConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // One branch or the other uses up the argument list, never both, so a single va_start and
    // va_end pair covers them.
    if (auto printConsoleVa = g_AllocatorCalls->printConsoleVa)
    {
        printConsoleVa(format, args);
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
    // A null entry answers false, so MemoryManager::ThreadInitialize cannot create the built-in
    // allocators before this call is installed.
    auto onMainThread = g_AllocatorCalls->currentThreadIsMainThread;
    return onMainThread != nullptr && onMainThread();
}
