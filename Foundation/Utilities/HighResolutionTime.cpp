/*
 * Converts platform ticks to nanoseconds with a ratio that is fetched lazily through a replaceable
 * query function. The first conversion stores the ratio and later ones read it back; installing
 * another query makes the next conversion fetch again.
 */
#include "Foundation/Utilities/HighResolutionTime.h"

#include <atomic>

#include "Platform/Host/HostTime.h"

namespace
{
void PlatformTimebase(uint32_t* numerator, uint32_t* denominator)
{
    HostTimebase timebase = HostGetTimebase();
    *numerator = timebase.numerator;
    *denominator = timebase.denominator;
}

std::atomic<TimebaseQueryFunc> s_Query{&PlatformTimebase};

// Filled without a lock: concurrent first calls store the same values; the
// flag is published after them.
std::atomic<uint64_t> s_Numerator{0};
std::atomic<uint64_t> s_Denominator{0};
std::atomic<bool> s_Filled{false};
}  // namespace

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    if (!s_Filled.load(std::memory_order_acquire))
    {
        uint32_t numerator = 0;
        uint32_t denominator = 0;
        s_Query.load()(&numerator, &denominator);
        s_Numerator.store(numerator, std::memory_order_relaxed);
        s_Denominator.store(denominator, std::memory_order_relaxed);
        // The release store pairs with the acquire load above: a thread that sees the flag set
        // also sees both halves of the ratio, so their own accesses can be relaxed.
        s_Filled.store(true, std::memory_order_release);
    }
    return ticks * s_Numerator.load(std::memory_order_relaxed) /
           s_Denominator.load(std::memory_order_relaxed);
}

void SetTimebaseQuery(TimebaseQueryFunc query)
{
    s_Query.store(query != nullptr ? query : &PlatformTimebase);
    s_Filled.store(false, std::memory_order_release);
}
