#pragma once
// A float's test against zero on its bits.

#include <bit>
#include <cstdint>

// x == 0.0f (either zero; never a NaN), tested on the bits: one integer test
// instead of a compare that must also rule out the unordered case.
inline bool IsZeroFloat(float x)
{
    return (std::bit_cast<uint32_t>(x) << 1) == 0;
}
