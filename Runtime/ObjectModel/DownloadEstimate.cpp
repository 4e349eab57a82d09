/*
 * Divides the bytes left by the mean rate since the start; the shorter overload supplies the
 * current time.
 */
#include "Runtime/ObjectModel/DownloadEstimate.h"

#include <algorithm>

#include "Platform/Host/HostTime.h"

double EstimateDownloadTimeLeft(uint64_t bytesReceived, uint64_t bytesExpected, double startTime,
                                double now)
{
    // The floor tames early estimates: 100 bytes after 0.02 s count as 1000 per second, not 5000.
    const double elapsed = std::max(now - startTime, 0.1);
    const double rate = double(bytesReceived) / elapsed;
    // Comparing first keeps the unsigned subtraction from wrapping around.
    const double remaining =
        bytesExpected > bytesReceived ? double(bytesExpected - bytesReceived) : 0.0;
    // 0 / 0 would be not-a-number: a finished download needs no more time.
    if (remaining == 0.0)
        return 0.0;
    return remaining / rate;
}

double EstimateDownloadTimeLeft(uint64_t bytesReceived, uint64_t bytesExpected, double startTime)
{
    return EstimateDownloadTimeLeft(bytesReceived, bytesExpected, startTime, GetTimeSinceStartup());
}
