/*
 * Picks the decode vector for a texture encoding, starting from neutral values that each case
 * changes only where it differs.
 */
#include "Runtime/Image/TextureDecodeValues.h"

#include <cmath>

#include "Foundation/Math/ColorSpace.h"

namespace
{
// 5 ^ 2.2: the RGBM range in linear space.
constexpr float kLinearRGBMRange = 34.493244f;
}  // namespace

Vector4f GetTextureDecodeValues(int encoding, bool linear, float intensity)
{
    Vector4f values(1.0f, 0.01f, 0.0f, 0.0f);
    switch (encoding)
    {
        case 0:
            // Only the linear path converts the intensity: 0.5 becomes about 0.214.
            values.x = linear ? GammaToLinearSpace(intensity) : intensity;
            break;
        case 1:
        case 7:
            values.x = 2.0f * intensity;
            break;
        case 2:
        case 5:
            // The range is already linear, so only the intensity is converted before the product.
            values.x = linear ? GammaToLinearSpace(intensity) * kLinearRGBMRange : 5.0f * intensity;
            values.y = linear ? 2.2f : 1.0f;
            break;
        case 4:
            // Scale 2 and offset -1 map 0..1 to -1..1; intensity is ignored.
            values.x = 2.0f;
            values.z = -1.0f;
            break;
        default:
            break;
    }
    return values;
}
