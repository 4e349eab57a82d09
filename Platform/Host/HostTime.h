#pragma once
// The monotonic tick counter and its timebase, standing in for the platform's
// absolute-time calls. Nanoseconds = ticks * numerator / denominator.

#include <cstdint>

struct HostTimebase
{
    uint32_t numerator;
    uint32_t denominator;
};

uint64_t HostGetTicks();
// Linux ticks are nanoseconds: 1/1.
HostTimebase HostGetTimebase();

// Seconds since the first call, from the tick counter and the timebase.
double GetTimeSinceStartup();
