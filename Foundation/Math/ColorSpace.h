#pragma once
// The colour space the engine renders in.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"

enum ColorSpace
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

// 1 linear, 0 gamma, -1 while there are no player settings. Callers compare
// the answer with 1.
int32_t GetActiveColorSpace();

// What the player (TavixPlayer) fills in while the engine runs.
struct ColorSpaceCalls
{
    // The player settings' colour space (GetActiveColorSpace's answer).
    int32_t (*activeColorSpace)();
};
extern constinit CallTable<ColorSpaceCalls> g_ColorSpaceCalls;

// sRGB-style conversions of one channel, with the engine's float constants.
// Colours convert r, g and b only; alpha is never converted.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
