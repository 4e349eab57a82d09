#pragma once
// Waiting for a forked child in a fuzz target. The wait is one blocking call
// with every signal held back (the fuzzer's own timer among them), so that the
// parent runs the same code however long the child takes and its coverage
// counters do not depend on the machine's load.

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The child's status once it ended by itself; -1 when it was still running
// after timeoutMs and had to be stopped (it is reaped either way). Signals
// that arrive meanwhile are handled once the wait is over. Where the system
// cannot watch a process through a descriptor, the wait has no timeout.
inline int WaitForChild(pid_t child, int timeoutMs)
{
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    bool ended = true;
    const int watch = int(syscall(SYS_pidfd_open, child, 0));
    if (watch >= 0)
    {
        pollfd done = {watch, POLLIN, 0};
        ended = poll(&done, 1, timeoutMs) > 0;
        close(watch);
    }
    if (!ended)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ended ? status : -1;
}
