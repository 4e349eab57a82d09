#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "Platform/Host/HostRunLoop.h"

namespace
{
// Each case runs in a child process of its own (the handlers stay installed).
class HostTerminationSignal : public testing::TestWithParam<int>
{
};

TEST_P(HostTerminationSignal, TheFirstSignalIsARequestTheSecondEndsTheProcess)
{
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            HostCatchTerminationSignals();
            if (HostTerminationRequested())
                _exit(10);
            std::raise(signal);
            if (!HostTerminationRequested())
                _exit(11);
            std::raise(signal);
            _exit(12);  // still alive: the second signal was swallowed
        },
        testing::KilledBySignal(signal), "");
}

INSTANTIATE_TEST_SUITE_P(InterruptAndTerminate, HostTerminationSignal,
                         testing::Values(SIGINT, SIGTERM));
}  // namespace
