/*
 * Spawns the running executable again with a filter for one test and waits for it to end.
 */
#include "Runtime/Testing/TestChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

int RunTestInChildProcess(const std::string& testName, const std::vector<std::string>& environment)
{
    std::string filter = "--gtest_filter=" + testName;
    char exe[] = "/proc/self/exe";
    char disabled[] = "--gtest_also_run_disabled_tests";
    char* argv[] = {exe, filter.data(), disabled, nullptr};
    // The spawn call takes mutable char pointers, hence the copy; env points into these strings,
    // so they must outlive the call.
    std::vector<std::string> added(environment);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.push_back(*e);
    for (std::string& variable : added)
        env.push_back(variable.data());
    env.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, exe, nullptr, nullptr, argv, env.data()) != 0)
        return -1;
    int status = 0;
    // Death by a signal also ends here.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
