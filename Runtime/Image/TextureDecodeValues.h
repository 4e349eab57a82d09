#pragma once
// The values a shader multiplies an encoded texture's samples with ("_HDR").

#include "Foundation/Math/Vector4.h"

// encoding: the texture's usage mode (0 plain, 1 and 7 double range, 2 and 5
// RGBM, 4 normal map, others plain). linear: the value is for linear-space
// rendering. intensity: a multiplier (1 for plain bindings).
Vector4f GetTextureDecodeValues(int encoding, bool linear, float intensity);
