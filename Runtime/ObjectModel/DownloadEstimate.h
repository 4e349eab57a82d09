#pragma once
// The time a download still needs, estimated each time data arrives from the
// rate so far.

#include <cstdint>

// Seconds left at the rate of bytesReceived since startTime (seconds since
// start-up, as now is). The elapsed time counts at least 0.1 s. Nothing left
// gives 0; with bytes left but none received yet the estimate is infinite.
double EstimateDownloadTimeLeft(uint64_t bytesReceived, uint64_t bytesExpected, double startTime,
                                double now);
// The same, now being the time since start-up.
double EstimateDownloadTimeLeft(uint64_t bytesReceived, uint64_t bytesExpected, double startTime);
