#pragma once
// The device IDs of the default texture of each dimension: 2D (also for
// "any"), 3D and cube. 0 until the built-in textures exist.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// 0 for a dimension without a default (none, 1D) and outside 0 to 5.
TextureID GetDefaultTextureIDForDimension(int dimension);
// Entry dimension of the table; the built-in textures set 2, 3, 4 and 5.
void SetDefaultTextureIDForDimension(int dimension, TextureID texture);
