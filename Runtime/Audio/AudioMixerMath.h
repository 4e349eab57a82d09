#pragma once
// The mixer runtime's value arithmetic: the fast power of ten behind every
// decibel-to-gain conversion, and the six snapshot transition curves. Both
// are plain float operations in a fixed order, so results do not depend on
// the processor.

#include <cstdint>

// 10^x as 2^(3.322996 x), the fraction's power from a quadratic and the
// integer power placed in the float's exponent field; y stops at -127,
// whose power is 0.
float MixerFastPow10(float x);

// The linear gain of a level in dB: 0 at -80 dB or less.
float MixerGainOfDecibels(float decibels);

// The value between start and end at progress t (0..1) of a transition of
// the kind (0 linear, 1 smooth step, 2 squared, 3 square root, 4 jumps right
// after the start, 5 jumps at the end); any other kind gives 0.
float MixerTransitionValue(uint32_t kind, float t, float start, float end);
