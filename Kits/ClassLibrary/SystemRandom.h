#pragma once
// System.Random: the class library's seeded pseudo-random generator, Knuth's
// subtractive method over 55 numbers. One seed always gives one sequence.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemObject.h"

namespace System
{
#define SYSTEM_RANDOM_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, inext, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, inextp, kScriptingFieldPrivate)                                              \
    X(Field, ArrayOf<int32_t>*, SeedArray, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Method, Next)                                                                                \
    X(Method, Sample, kScriptingMethodPrivate)

class Random : public Object
{
    TAVIX_MANAGED_CLASS(Random, Object)

    void ctor(int32_t seed);
    // From 0 up to maxValue, maxValue excluded (0 when it is 0); a negative
    // bound raises System.ArgumentOutOfRangeException.
    int32_t Next(int32_t maxValue);
    // From 0 up to 1, 1 excluded.
    double Sample();

    TAVIX_MANAGED_MEMBERS(SYSTEM_RANDOM_MEMBERS)

private:
    int32_t InternalSample();
};
}  // namespace System
