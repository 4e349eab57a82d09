/*
 * Blends a start value into an end value along one of six curves, chosen by number and computed
 * from the progress alone.
 */
#include "Runtime/Audio/AudioMixerMath.h"

#include <algorithm>
#include <cmath>

float MixerTransitionValue(uint32_t kind, float t, float start, float end)
{
    const float span = end - start;
    switch (kind)
    {
        case 0:
            return start + t * span;
        case 1:
        {
            // A negative t counts as 0. At t = 0.5 the factor is 0.75 - 0.25 = 0.5.
            const float u = std::max(t, 0.0f);
            const float u2 = u * u;
            return start + (3.0f * u2 - 2.0f * u2 * u) * span;
        }
        case 2:
            return start + t * t * span;
        case 3:
            return start + std::sqrt(t) * span;
        case 4:
            return t > 1e-9f ? end : start;
        case 5:
            return t < 1.0f ? start : end;
        default:
            return 0.0f;
    }
}
