#pragma once
// The mixer runtime's value arithmetic: the fast power of ten behind every
// decibel-to-gain conversion, and the six snapshot transition curves. Both
// are plain float operations in a fixed order, so results do not depend on
// the processor.

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// 10^x as 2^(3.322996 x), the fraction's power from a quadratic and the
// integer power placed in the float's exponent field; y stops at -127,
// whose power is 0. Inline: the mixer's update calls it for every changed
// gain.
inline float MixerFastPow10(float x)
{
    const float y = std::max(3.322996f * x, -127.0f);
    // floor(y) without a library call; y is at least -127, and values past the
    // float's largest exponent are cut to it. A NaN has no integer: it takes
    // INT32_MIN, as the four-wide truncation gives it, and stays NaN.
    const float bounded = std::min(y, 128.0f);
    int32_t n = bounded >= -127.0f ? int32_t(bounded) : INT32_MIN;
    n -= float(n) > bounded ? 1 : 0;
    const float f = bounded - float(n);
    const int32_t exponent = std::min(n + 127, 254);
    const float power = exponent <= 0 ? 0.0f : std::bit_cast<float>(uint32_t(exponent) << 23);
    const float fraction = 1.0f + 0.6822701f * f + 0.31772992f * (f * f);
    return fraction * power;
}

// The linear gain of a level in dB: 0 at -80 dB or less, and 0 for a NaN
// level, which would otherwise carry into every gain it reaches.
inline float MixerGainOfDecibels(float decibels)
{
    return decibels > -80.0f ? MixerFastPow10(decibels * 0.05f) : 0.0f;
}

// MixerGainOfDecibels of each of count values, bit for bit: with SSE2 four at
// a time, each step the same operation on the same operands (the minimum and
// maximum with their operands in the order that keeps a NaN where std::min
// and std::max keep it).
inline void MixerGainsOfDecibels(const float* decibels, float* gains, uint32_t count)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128 silence = _mm_set1_ps(-80.0f);
    const __m128 lowest = _mm_set1_ps(-127.0f);
    const __m128 highest = _mm_set1_ps(128.0f);
    const __m128i bias = _mm_set1_epi32(127);
    const __m128i largest = _mm_set1_epi32(254);
    for (; i + 4 <= count; i += 4)
    {
        const __m128 d = _mm_loadu_ps(decibels + i);
        const __m128 x = _mm_mul_ps(d, _mm_set1_ps(0.05f));
        const __m128 y = _mm_max_ps(lowest, _mm_mul_ps(_mm_set1_ps(3.322996f), x));
        const __m128 bounded = _mm_min_ps(highest, y);
        __m128i n = _mm_cvttps_epi32(bounded);
        // A lane whose truncation lies above the value is one less (adding -1).
        n = _mm_add_epi32(n, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(n), bounded)));
        const __m128 f = _mm_sub_ps(bounded, _mm_cvtepi32_ps(n));
        __m128i exponent = _mm_add_epi32(n, bias);
        const __m128i over = _mm_cmpgt_epi32(exponent, largest);
        exponent = _mm_or_si128(_mm_and_si128(over, largest), _mm_andnot_si128(over, exponent));
        const __m128i positive = _mm_cmpgt_epi32(exponent, _mm_setzero_si128());
        const __m128 power =
            _mm_castsi128_ps(_mm_and_si128(positive, _mm_slli_epi32(exponent, 23)));
        const __m128 fraction =
            _mm_add_ps(_mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_set1_ps(0.6822701f), f)),
                       _mm_mul_ps(_mm_set1_ps(0.31772992f), _mm_mul_ps(f, f)));
        const __m128 gain = _mm_mul_ps(fraction, power);
        _mm_storeu_ps(gains + i, _mm_and_ps(_mm_cmpgt_ps(d, silence), gain));
    }
#endif
    for (; i < count; ++i)
        gains[i] = MixerGainOfDecibels(decibels[i]);
}

// The value between start and end at progress t (0..1) of a transition of
// the kind (0 linear, 1 smooth step, 2 squared, 3 square root, 4 jumps right
// after the start, 5 jumps at the end); any other kind gives 0.
float MixerTransitionValue(uint32_t kind, float t, float start, float end);
