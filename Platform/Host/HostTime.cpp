#include "Platform/Host/HostTime.h"

#include <time.h>

uint64_t HostGetTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

HostTimebase HostGetTimebase()
{
    return HostTimebase{1, 1};
}

double GetTimeSinceStartup()
{
    static const uint64_t s_Start = HostGetTicks();
    static const HostTimebase s_Timebase = HostGetTimebase();
    uint64_t elapsed = HostGetTicks() - s_Start;
    return double(elapsed) * double(s_Timebase.numerator) / double(s_Timebase.denominator) * 1e-9;
}
