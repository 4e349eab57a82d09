#pragma once
// The main thread's run loop services: a task queue run on the next loop turn,
// the clock the frames are paced by, and the system's request to end.

#include <functional>

// Tasks run in the order posted, on the next HostRunMainThreadTasks.
void HostPostMainThreadTask(std::function<void()> task);
// Runs the tasks posted before the call (not those they post); answers how many.
int HostRunMainThreadTasks();
// Drops every pending task.
void HostClearMainThreadTasks();

enum class HostClockKind
{
    kReal,     // the monotonic clock; waits sleep
    kVirtual,  // starts at 0 and moves only when a wait advances it
};
void HostSetClock(HostClockKind kind);
HostClockKind HostGetClock();
// Seconds on the current clock.
double HostClockSeconds();
// Until the clock reads at least seconds: sleeps on the real clock, moves the
// virtual clock there at once.
void HostWaitUntil(double seconds);

// SIGINT and SIGTERM from then on ask the application to end instead of
// killing the process; the run loop sees the request on its next turn. A
// second signal, once one is pending, ends the process at once.
void HostCatchTerminationSignals();
// Whether a termination signal has arrived.
bool HostTerminationRequested();
