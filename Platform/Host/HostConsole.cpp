#include "Platform/Host/HostConsole.h"

#include <syslog.h>
#include <unistd.h>

void HostWriteSystemLog(const char* text)
{
    syslog(LOG_NOTICE, "%s", text);
}

bool HostStandardOutputIsSeekable()
{
    return lseek(STDOUT_FILENO, 0, SEEK_CUR) != -1;
}
