#pragma once
// The player as a child process for the sample benchmarks: started with its
// output on a pipe, read up to a line, drained and reaped; a sample built by
// the data builder; and an environment variable set for a scope.

#include <sys/types.h>

#include <string>
#include <vector>

// Starts a process with its output on a pipe; answers the reading end.
pid_t Spawn(const std::vector<std::string>& arguments, int* output);

// Reads the output until a line starts with the prefix; false at its end.
bool ReadUntilLine(int output, const char* prefix);

// Drains the output, closes it and reaps the process: true for exit status 0.
bool Finish(pid_t pid, int output);

// Builds a sample's description into a data folder with the data builder,
// its output dropped; tells of a failure on the standard error.
void BuildSample(const char* description, const std::string& data);

// Sets an environment variable for the scope's length (null: removes it).
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_Name;
    std::string m_Old;
    bool m_Had = false;
};
