/*
 * Turns draws from the engine's global random state into floats and bounded integers. The Random
 * methods only forward through InternalCall, while the functions in RandomInternalCalls do the
 * arithmetic. Each draw advances shared state, so an added or dropped call shifts the results that
 * follow.
 */
#include "ScriptInterface/ScriptingAPI/Random.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/Random.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
float Random::Range(float min, float max)
{
    return InternalCall(Random_Range)(min, max);
}

int32_t Random::Range(int32_t min, int32_t max)
{
    return RandomRangeInt(min, max);
}

int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    return InternalCall(Random_RandomRangeInt)(min, max);
}

float Random::get_value()
{
    return InternalCall(Random_get_value)();
}

namespace RandomInternalCalls
{
float get_value()
{
    // 23 random bits over 2^23 - 1: both 0 and 1 can come out.
    constexpr float kScale = 1.0f / 8388607.0f;
    return static_cast<float>(NextRandom(*GetGlobalRandomState()) & 0x7FFFFFu) * kScale;
}

float Range(float min, float max)
{
    float t = get_value();
    // The draw weighs min, so 0 yields max and 1 yields min: with bounds 0 and 10, a draw of 0.25
    // gives 7.5.
    return t * min + (1.0f - t) * max;
}

int32_t RandomRangeInt(int32_t min, int32_t max)
{
    // The span and the sums in unsigned arithmetic: any two bounds are valid.
    uint32_t low = static_cast<uint32_t>(min);
    uint32_t high = static_cast<uint32_t>(max);
    if (min < max)
        return static_cast<int32_t>(low + NextRandom(*GetGlobalRandomState()) % (high - low));
    // Reversed bounds count down from min and still exclude max: 5 and 2 give 5, 4 or 3.
    if (min > max)
        return static_cast<int32_t>(low - NextRandom(*GetGlobalRandomState()) % (low - high));
    // Equal bounds take no draw and never reach a remainder by zero.
    return min;
}
}  // namespace RandomInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Random, "TavixEngine", "TavixEngine", "Random",
                                 TAVIX_NO_MEMBERS);
