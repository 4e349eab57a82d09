#include "Platform/Host/HostRunLoop.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "Platform/Host/HostTime.h"

namespace
{
// The posted tasks, and those of the run under way: the two swap at each run,
// so that posting a task each frame allocates nothing once they have grown.
std::vector<std::function<void()>> s_Tasks;
std::vector<std::function<void()>> s_Running;
HostClockKind s_Clock = HostClockKind::kReal;
double s_VirtualSeconds = 0.0;
volatile std::sig_atomic_t s_TerminationSignal = 0;

// Async-signal-safe: notes the request, or ends the process by the signal's
// default action when one is already pending.
void OnTerminationSignal(int signal)
{
    if (s_TerminationSignal != 0)
    {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    s_TerminationSignal = signal;
}
}  // namespace

void HostPostMainThreadTask(std::function<void()> task)
{
    s_Tasks.push_back(std::move(task));
}

int HostRunMainThreadTasks()
{
    // Tasks posted by these run next time; the run's list is emptied however
    // it ends.
    s_Running.swap(s_Tasks);
    struct Emptied
    {
        ~Emptied() { s_Running.clear(); }
    } emptied;
    const size_t count = s_Running.size();
    for (size_t i = 0; i < count; ++i)
    {
        std::function<void()> task = std::move(s_Running[i]);
        task();
    }
    return int(count);
}

void HostClearMainThreadTasks()
{
    s_Tasks.clear();
}

void HostSetClock(HostClockKind kind)
{
    s_Clock = kind;
    s_VirtualSeconds = 0.0;
}

HostClockKind HostGetClock()
{
    return s_Clock;
}

double HostClockSeconds()
{
    return s_Clock == HostClockKind::kVirtual ? s_VirtualSeconds : GetTimeSinceStartup();
}

void HostWaitUntil(double seconds)
{
    if (s_Clock == HostClockKind::kVirtual)
    {
        if (seconds > s_VirtualSeconds)
            s_VirtualSeconds = seconds;
        return;
    }
    double wait = seconds - GetTimeSinceStartup();
    if (wait > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void HostCatchTerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls resume: the loop looks at the request between frames.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool HostTerminationRequested()
{
    return s_TerminationSignal != 0;
}
