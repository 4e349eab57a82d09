#pragma once
// TavixEngine.Random: draws from the engine's one xorshift-128 generator.

#include "Kits/ClassLibrary/SystemObject.h"

namespace TavixEngine
{
class Random : public System::Object
{
    TAVIX_MANAGED_CLASS(Random, System::Object)

    // Between the bounds, both included.
    static float Range(float min, float max);
    // From min up to max, max excluded (min when they are equal).
    static int32_t Range(int32_t min, int32_t max);
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    // 0 to 1, both included.
    static float get_value();
};

namespace RandomInternalCalls
{
float Range(float min, float max);
int32_t RandomRangeInt(int32_t min, int32_t max);
float get_value();
}  // namespace RandomInternalCalls
}  // namespace TavixEngine
