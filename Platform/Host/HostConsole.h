#pragma once
// The system log, standing in for the platform's logging service.

// Writes one line to the system log (syslog on Linux).
void HostWriteSystemLog(const char* text);

// True when the standard output is a seekable file (then the console does not
// also go to the system log).
bool HostStandardOutputIsSeekable();
