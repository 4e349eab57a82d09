#pragma once
// The mixer runtime's value arithmetic: the fast power of ten behind every
// decibel-to-gain conversion, and the six snapshot transition curves. Both
// are plain float operations in a fixed order, so results do not depend on
// the processor.

#include <algorithm>
#include <bit>
#include <cstdint>

// 10^x as 2^(3.322996 x), the fraction's power from a quadratic and the
// integer power placed in the float's exponent field; y stops at -127,
// whose power is 0. Inline: the mixer's update calls it for every changed
// gain.
inline float MixerFastPow10(float x)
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

// The linear gain of a level in dB: 0 at -80 dB or less.
inline float MixerGainOfDecibels(float decibels)
{
    return decibels <= -80.0f ? 0.0f : MixerFastPow10(decibels * 0.05f);
}

// The value between start and end at progress t (0..1) of a transition of
// the kind (0 linear, 1 smooth step, 2 squared, 3 square root, 4 jumps right
// after the start, 5 jumps at the end); any other kind gives 0.
float MixerTransitionValue(uint32_t kind, float t, float start, float end);
