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

// The wall clock: seconds since 1 January 1970, 00:00 UTC. The system's
// unless a test fixed it.
double HostWallClockSeconds();
// Fixes the wall clock at seconds; NaN gives the system's clock back.
void HostSetWallClock(double seconds);

// The time zone local times are read in: a zone name ("Europe/Berlin") or a
// POSIX zone text ("CET-1CEST,M3.5.0,M10.5.0/3"); null gives the process's
// own back. Sets the process's TZ: main thread, before local times are read.
void HostSetTimeZone(const char* zone);

// A calendar time in the host's time zone: month 1 to 12, day 1 to 31.
struct HostLocalTime
{
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};
// Seconds since 1970 UTC of a local time, daylight saving as the zone has it.
int64_t HostLocalTimeToUTC(const HostLocalTime& local);
// The local time of seconds since 1970 UTC.
HostLocalTime HostUTCToLocalTime(int64_t seconds);
