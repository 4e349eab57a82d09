#pragma once
// The system log, standing in for the platform's logging service.

#include <cstdarg>

// Writes one line to the system log (syslog on Linux).
void HostWriteSystemLog(const char* text);
// Formats with printf rules and writes the text to the system log.
void HostWriteSystemLogVa(const char* format, va_list args);

// True when the standard output is a seekable file (then the console does not
// also go to the system log).
bool HostStandardOutputIsSeekable();
