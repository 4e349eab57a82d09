/*
 * Answers the active colour space through a call table and converts single channels between gamma
 * and linear space with piecewise curves.
 */
#include "Foundation/Math/ColorSpace.h"

#include <cmath>

constinit CallTable<ColorSpaceCalls> g_ColorSpaceCalls{"ColorSpaceCalls"};

int32_t GetActiveColorSpace()
{
    const auto activeColorSpace = g_ColorSpaceCalls->activeColorSpace;
    return activeColorSpace != nullptr ? activeColorSpace() : kUninitializedColorSpace;
}

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return 12.92f * value;
    // The exponent is 1/2.4 cut short, so a round trip through GammaToLinearSpace is close but not
    // exact.
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.41666f) - 0.055f;
    return std::pow(value, 0.45454547f);
}
