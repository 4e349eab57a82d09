// Waiting for a fuzz target's child: its status when it ends, a stop after the
// timeout, and a signal that arrives meanwhile neither ends the wait early nor
// gets lost.

#include <gtest/gtest.h>

#include <atomic>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Fuzz/ChildWait.h"

namespace
{
std::atomic<int> s_Alarms{0};

pid_t ForkChild(int sleepMs, int exitStatus)
{
    const pid_t child = fork();
    if (child == 0)
    {
        usleep(useconds_t(sleepMs) * 1000);
        _exit(exitStatus);
    }
    return child;
}

TEST(ChildWait, AChildThatEndsGivesItsStatus)
{
    const pid_t child = ForkChild(0, 7);
    ASSERT_GT(child, 0);
    const int status = WaitForChild(child, 60000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1) << "reaped";
}

TEST(ChildWait, AChildStillRunningAfterTheTimeoutIsStoppedAndReaped)
{
    const pid_t child = ForkChild(600000, 0);
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitForChild(child, 50), -1);
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1) << "reaped";
}

TEST(ChildWait, ASignalDuringTheWaitNeitherEndsItNorIsLost)
{
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = [](int) { s_Alarms.fetch_add(1); };
    sigaction(SIGALRM, &action, &previous);
    s_Alarms = 0;
    // The child sends the signal itself before it ends, so that it comes
    // before the child's end however late the parent reaches the wait.
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
    {
        usleep(50000);
        kill(parent, SIGALRM);
        usleep(250000);
        _exit(3);
    }
    ASSERT_GT(child, 0);
    const int status = WaitForChild(child, 60000);
    const int alarms = s_Alarms.load();
    sigaction(SIGALRM, &previous, nullptr);
    ASSERT_TRUE(WIFEXITED(status)) << "the wait ran until the child ended";
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(alarms, 1) << "handled once the wait was over";
}
}  // namespace
