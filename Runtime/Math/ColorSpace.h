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
