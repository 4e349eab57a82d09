#include "Runtime/Audio/AudioMixerMath.h"

#include <algorithm>
#include <bit>
#include <cmath>

float MixerFastPow10(float x)
{
    const float y = std::max(3.322996f * x, -127.0f);
    // floor(y) without a library call; y is at least -127, and values past the
    // float's largest exponent are cut to it.
    const float bounded = std::min(y, 128.0f);
    int32_t n = int32_t(bounded);
    n -= float(n) > bounded ? 1 : 0;
    const float f = bounded - float(n);
    const int32_t exponent = std::min(n + 127, 254);
    const float power = exponent <= 0 ? 0.0f : std::bit_cast<float>(uint32_t(exponent) << 23);
    const float fraction = 1.0f + 0.6822701f * f + 0.31772992f * (f * f);
    return fraction * power;
}

float MixerGainOfDecibels(float decibels)
{
    return decibels <= -80.0f ? 0.0f : MixerFastPow10(decibels * 0.05f);
}

float MixerTransitionValue(uint32_t kind, float t, float start, float end)
{
    const float span = end - start;
    switch (kind)
    {
        case 0:
            return start + t * span;
        case 1:
        {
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
