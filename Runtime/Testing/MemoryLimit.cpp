/*
 * Tests a memory bound by letting a forked child lower its own address-space limit, run the check
 * and hand the verdict back as its exit status. The parent only waits, so its own limit stays
 * unchanged.
 */
#include "Runtime/Testing/MemoryLimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "Runtime/Testing/Sanitizers.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAVIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIX_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TAVIX_ADDRESS_SANITIZER
#define TAVIX_ADDRESS_SANITIZER 0
#endif

namespace
{
// The process's address space in bytes, from /proc/self/statm (0 when unread).
size_t AddressSpaceBytes()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr)
        return 0;
    unsigned long pages = 0;
    const bool read = std::fscanf(file, "%lu", &pages) == 1;
    std::fclose(file);
    return read ? size_t(pages) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}
}  // namespace

bool PassesWithinMemory(size_t extraBytes, const std::function<bool()>& check)
{
    // Unwritten stdio output would be copied into the child by the fork and could then appear
    // twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        if (!TAVIX_ADDRESS_SANITIZER && !TAVIX_THREAD_SANITIZER)
        {
            const size_t held = AddressSpaceBytes();
            // With 200 MB held and 16 MB extra, the limit is 216 MB in total.
            const rlimit limit{held + extraBytes, held + extraBytes};
            if (held == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(2);
        }
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    // A child killed by a signal has no exit status, so it counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
