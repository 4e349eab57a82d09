#pragma once
// Whether a size is a positive power of two.

inline bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
