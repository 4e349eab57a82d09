/*
 * Reads the monotonic and wall clocks and converts between UTC and local calendar time through the
 * C library. The wall clock can be pinned, and the zone is switched through the TZ variable that
 * the conversions read.
 */
#include "Platform/Host/HostTime.h"

#include <time.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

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
    // Set by the first call, which therefore answers nearly zero.
    static const uint64_t s_Start = HostGetTicks();
    static const HostTimebase s_Timebase = HostGetTimebase();
    uint64_t elapsed = HostGetTicks() - s_Start;
    return double(elapsed) * double(s_Timebase.numerator) / double(s_Timebase.denominator) * 1e-9;
}

namespace
{
// NaN marks the clock as not fixed, leaving every real number, 0 included, usable as a fixed time.
double s_FixedWallClock = std::numeric_limits<double>::quiet_NaN();
bool s_ProcessZoneKept = false;
std::optional<std::string> s_ProcessZone;  // TZ as the process started; none when unset
}  // namespace

double HostWallClockSeconds()
{
    if (!std::isnan(s_FixedWallClock))
        return s_FixedWallClock;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void HostSetWallClock(double seconds)
{
    s_FixedWallClock = seconds;
}

void HostSetTimeZone(const char* zone)
{
    // TZ is saved once, before the first change; saving it later would record an earlier override
    // as the process's own zone.
    if (!s_ProcessZoneKept)
    {
        if (const char* tz = std::getenv("TZ"))
            s_ProcessZone = tz;
        s_ProcessZoneKept = true;
    }
    if (zone != nullptr)
        setenv("TZ", zone, 1);
    else if (s_ProcessZone)
        setenv("TZ", s_ProcessZone->c_str(), 1);
    else
        unsetenv("TZ");
    // localtime_r need not reread TZ by itself.
    tzset();
}

int64_t HostLocalTimeToUTC(const HostLocalTime& local)
{
    tm fields{};
    // tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    fields.tm_year = local.year - 1900;
    fields.tm_mon = local.month - 1;
    fields.tm_mday = local.day;
    fields.tm_hour = local.hour;
    fields.tm_min = local.minute;
    fields.tm_sec = local.second;
    // A negative value has mktime work out from the zone whether daylight saving applies.
    fields.tm_isdst = -1;
    return int64_t(mktime(&fields));
}

HostLocalTime HostUTCToLocalTime(int64_t seconds)
{
    const time_t time = time_t(seconds);
    tm fields{};
    localtime_r(&time, &fields);
    return HostLocalTime{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                         fields.tm_hour,        fields.tm_min,     fields.tm_sec};
}
