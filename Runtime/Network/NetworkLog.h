#pragma once
// The legacy networking's log levels, chosen by the network manager's debug
// level: errors unless it is negative, information from 1, verbose detail
// from 2. Messages marked always go out whatever the level.

#include <climits>
#include <cstdarg>

#include "Foundation/Utilities/Logging.h"

// The network manager keeps this at its debug level; 0 until then.
int GetNetworkDebugLevel();
void SetNetworkDebugLevel(int level);

// A formatted error or log line, shown from the given debug level on
// (kNetworkAlways: whatever the level), with an object as its context (0: none).
constexpr int kNetworkAlways = INT_MIN;
void NetworkLogFormatVa(int minimumLevel, bool error, int instanceID, const char* format,
                        va_list args);
void NetworkLogFormat(int minimumLevel, bool error, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

inline void NetworkErrorLevel(const char* text)
{
    if (GetNetworkDebugLevel() >= 0)
        ErrorString(text);
}
inline void NetworkInfo(const char* text)
{
    if (GetNetworkDebugLevel() >= 1)
        LogString(text);
}
inline void NetworkVerbose(const char* text)
{
    if (GetNetworkDebugLevel() >= 2)
        LogString(text);
}
