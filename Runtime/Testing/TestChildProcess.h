#pragma once
// Runs one test of the running test executable in a process of its own (a
// disabled test named by its full name, with the environment given added to
// this process's), so that a test can see what a second run of the player
// finds on the disk. The child's exit status, or -1 when it did not exit.

#include <string>
#include <vector>

int RunTestInChildProcess(const std::string& testName, const std::vector<std::string>& environment);
