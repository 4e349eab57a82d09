/*
 * Runs a child process with its standard output on a pipe. Spawn hands back the pid and the pipe's
 * reading end, ReadUntilLine takes output up to a wanted line, and Finish takes the rest. Finish
 * comes last, once per child, since it closes the descriptor and reaps the pid.
 */
#include "Benchmarks/Sample/PlayerProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

pid_t Spawn(const std::vector<std::string>& arguments, int* output)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the writing end has to go: while it is open, reads here would never
    // reach end of file, even after the child exits.
    close(pipeEnds[1]);
    *output = pipeEnds[0];
    return pid;
}

bool ReadUntilLine(int output, const char* prefix)
{
    std::string line;
    char c;
    // One byte at a time, so what follows the matched line stays in the pipe for Finish.
    while (read(output, &c, 1) == 1)
    {
        if (c != '\n')
        {
            line += c;
            continue;
        }
        if (line.rfind(prefix, 0) == 0)
            return true;
        line.clear();
    }
    return false;
}

bool Finish(pid_t pid, int output)
{
    char buffer[4096];
    // Drained before the wait, as a child blocked on a full pipe would never exit.
    while (read(output, buffer, sizeof buffer) > 0)
    {
    }
    close(output);
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BuildSample(const char* description, const std::string& data)
{
    const std::string command = std::string("'") + TAVIX_DATA_BUILDER + "' '" + description +
                                "' '" + data + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "the data builder failed: %s\n", command.c_str());
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : m_Name(name)
{
    if (const char* old = std::getenv(name))
        m_Old = old;
    m_Had = std::getenv(name) != nullptr;
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_Had)
        setenv(m_Name, m_Old.c_str(), 1);
    else
        unsetenv(m_Name);
}
