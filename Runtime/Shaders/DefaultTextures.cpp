/*
 * Keeps one texture ID per dimension in a bounds-checked table: a write outside the range is
 * dropped, a read there gives 0.
 */
#include "Runtime/Shaders/DefaultTextures.h"

namespace
{
TextureID s_DefaultTextureIDs[kTexDimCount] = {};
}  // namespace

TextureID GetDefaultTextureIDForDimension(int dimension)
{
    return dimension >= 0 && dimension < kTexDimCount ? s_DefaultTextureIDs[dimension] : 0;
}

void SetDefaultTextureIDForDimension(int dimension, TextureID texture)
{
    if (dimension >= 0 && dimension < kTexDimCount)
        s_DefaultTextureIDs[dimension] = texture;
}
