#pragma once
// Elapsed times are differences of the platform's monotonic tick counter,
// turned into nanoseconds here.

#include <cstdint>

// ticks * numerator / denominator of the platform's timebase, in unsigned 64-bit
// arithmetic, multiplication first. The timebase is read once and cached.
uint64_t TicksToNanoseconds(uint64_t ticks);

// Where the timebase comes from (null: the platform). Clears the cache.
using TimebaseQueryFunc = void (*)(uint32_t* numerator, uint32_t* denominator);
void SetTimebaseQuery(TimebaseQueryFunc query);
