/*
 * Reads a file through one descriptor until read answers 0, so the size from fstat is only a hint
 * for reserving memory and a file that reports size 0 still comes back whole.
 */
#include "Platform/Host/HostFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int HostReadWholeFile(const char* path, std::string& bytes)
{
    bytes.clear();
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))
    {
        int reason = S_ISDIR(info.st_mode) ? EISDIR : errno;
        close(fd);
        return reason;
    }
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;)
    {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            int reason = errno;
            close(fd);
            // A failure midway drops the bytes gathered so far, so a read error never comes with
            // partial content.
            bytes.clear();
            return reason;
        }
        if (n == 0)
            break;
        bytes.append(buffer, size_t(n));
    }
    close(fd);
    return 0;
}
