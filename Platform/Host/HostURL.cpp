/*
 * Checks that a text has the form of an absolute URL and passes it to a replaceable opener, by
 * default one that spawns xdg-open. Spawned children are remembered under a lock, so that later
 * launches can reap them.
 */
#include "Platform/Host/HostURL.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <vector>

extern char** environ;

namespace
{
bool IsAbsoluteURL(const char* url)
{
    if (url == nullptr || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    const char* c = url + 1;
    while (std::isalnum(static_cast<unsigned char>(*c)) || *c == '+' || *c == '-' || *c == '.')
        ++c;
    if (*c != ':')
        return false;
    // Scans from the colon on. The cast matters: a UTF-8 byte above 0x7F could be negative as a
    // plain char and be refused as a control character.
    for (; *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7F)
            return false;
    return true;
}

std::mutex s_ChildrenLock;
std::vector<pid_t> s_Children;

// waitpid answers 0 only for a child still running, so ended children and those it cannot wait for
// both leave the list.
bool SpawnXdgOpen(const char* url)
{
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(url), nullptr};
    std::lock_guard<std::mutex> guard(s_ChildrenLock);
    // Handlers started before are reaped once they have ended.
    std::erase_if(s_Children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    s_Children.push_back(child);
    return true;
}

std::atomic<HostURLOpener> s_Opener{&SpawnXdgOpen};
}  // namespace

bool HostOpenURL(const char* url)
{
    if (!IsAbsoluteURL(url))
        return false;
    return s_Opener.load()(url);
}

void HostSetURLOpener(HostURLOpener opener)
{
    s_Opener.store(opener != nullptr ? opener : &SpawnXdgOpen);
}
