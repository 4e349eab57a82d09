#pragma once
// System.Random: the class library's seeded pseudo-random generator, Knuth's
// subtractive method over 55 numbers. One seed always gives one sequence.

#include <cstdint>

#include "Platform/ClassLibrary/SystemArray.h"
#include "Platform/ClassLibrary/SystemObject.h"

namespace System
{
class Random : public Object
{
    TAVIX_MANAGED_CLASS(Random, Object)

    void ctor(int32_t seed);
    // From 0 up to maxValue, maxValue excluded (0 when it is 0); a negative
    // bound raises System.ArgumentOutOfRangeException.
    int32_t Next(int32_t maxValue);
    // From 0 up to 1, 1 excluded.
    double Sample();

    int32_t inext;
    int32_t inextp;
    ArrayOf<int32_t>* SeedArray;

private:
    int32_t InternalSample();
};
}  // namespace System
