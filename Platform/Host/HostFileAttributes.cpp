/*
 * Adds or removes one extended attribute by path; with flags 0 setxattr creates or replaces, so
 * marking a file twice still succeeds.
 */
#include "Platform/Host/HostFileAttributes.h"

#include <sys/xattr.h>

namespace
{
const char kNoBackupAttribute[] = "user.tavix.exclude-from-backup";
}

bool SetFileNoBackupAttribute(const char* path, bool set)
{
    if (set)
    {
        const unsigned char one = 1;
        return setxattr(path, kNoBackupAttribute, &one, sizeof(one), 0) == 0;
    }
    return removexattr(path, kNoBackupAttribute) == 0;
}
