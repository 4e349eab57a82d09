#pragma once
// Rounding of floats without the library call.

#include <cmath>
#include <cstdint>

// std::round: halves away from zero, bit for bit for every float. Below 2^23
// adding the float just under a half and truncating gives the whole number
// (a sum that lands on the next whole one is rounded there only when the
// fraction is a half or more), the sign put back for a zero; from 2^23 up
// every float is whole, and infinities and NaN pass as they are.
inline float RoundHalfAwayFromZero(float v)
{
    const float magnitude = std::fabs(v);
    if (!(magnitude < 8388608.0f))
        return v;
    return std::copysign(float(int32_t(magnitude + 0.49999997f)), v);
}
