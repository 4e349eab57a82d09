/*
 * Writes to syslog at notice level and probes whether standard output can seek.
 */
#include "Platform/Host/HostConsole.h"

#include <syslog.h>
#include <unistd.h>

void HostWriteSystemLog(const char* text)
{
    // The fixed format keeps percent signs in the text from being read as conversions.
    syslog(LOG_NOTICE, "%s", text);
}

void HostWriteSystemLogVa(const char* format, va_list args)
{
    vsyslog(LOG_NOTICE, format, args);
}

bool HostStandardOutputIsSeekable()
{
    return lseek(STDOUT_FILENO, 0, SEEK_CUR) != -1;
}
