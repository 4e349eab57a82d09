#pragma once
// The legacy networking's log levels, chosen by the network manager's debug
// level: errors unless it is negative, information from 1, verbose detail
// from 2. Messages marked always go out whatever the level.

#include "Runtime/Utilities/Logging.h"

// The network manager keeps this at its debug level; 0 until then.
int GetNetworkDebugLevel();
void SetNetworkDebugLevel(int level);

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
