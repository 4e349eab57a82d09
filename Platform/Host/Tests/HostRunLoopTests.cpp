#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/HostRunLoop.h"

namespace
{
// Tasks run in the order posted; those a task posts wait for the next run,
// over many runs (the queue's storage is reused from run to run), and a clear
// drops what is pending.
TEST(HostRunLoop, TasksRunInOrderAndTheirOwnPostsWaitForTheNextRun)
{
    HostClearMainThreadTasks();
    std::vector<std::string> log;
    for (int run = 0; run < 40; ++run)
    {
        const std::string tag = std::to_string(run);
        HostPostMainThreadTask([&log, tag] { log.push_back("a" + tag); });
        HostPostMainThreadTask(
            [&log, tag]
            {
                log.push_back("b" + tag);
                HostPostMainThreadTask([&log, tag] { log.push_back("posted by b" + tag); });
            });
        EXPECT_EQ(HostRunMainThreadTasks(), run == 0 ? 2 : 3);
        std::vector<std::string> expected;
        if (run > 0)
            expected.push_back("posted by b" + std::to_string(run - 1));
        expected.insert(expected.end(), {"a" + tag, "b" + tag});
        EXPECT_EQ(log, expected) << run;
        log.clear();
    }
    HostClearMainThreadTasks();
    EXPECT_EQ(HostRunMainThreadTasks(), 0);
    EXPECT_TRUE(log.empty());
}
}  // namespace
