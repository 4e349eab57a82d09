#pragma once
// The colour space the engine renders in.

#include <cstdint>

enum ColorSpace
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

// 1 linear, 0 gamma, -1 while there are no player settings. Callers compare
// the answer with 1.
int32_t GetActiveColorSpace();
// Where the answer comes from once the player settings exist (null: none).
using ActiveColorSpaceQuery = int32_t (*)();
void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query);

// sRGB-style conversions of one channel, with the engine's float constants.
// Colours convert r, g and b only; alpha is never converted.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
