#pragma once
// GL formats of the engine's texture and render texture formats.

#include <cstdint>

#include "Runtime/Image/TextureFormat.h"  // IsCompressedTextureFormat

struct GraphicsCaps;

// The GL internal format of a texture format (0: none); sRGB with colour
// space 1 or 2.
uint32_t GLInternalFormat(int textureFormat, bool sRGB, const GraphicsCaps& caps);

struct GLPixelFormat
{
    uint32_t format;  // 0 for internal formats outside the table
    uint32_t type;
};
// The pixel format and type that go with an uncompressed internal format.
GLPixelFormat GLPixelFormatOf(uint32_t internalFormat, const GraphicsCaps& caps);
// What glTexImage2D and glTexImage3D take as internal format.
uint32_t GLTexImageInternalFormat(uint32_t internalFormat, const GraphicsCaps& caps);

// The GL colour format of a render texture format (0: none).
uint32_t GLColorFormatOfRenderTextureFormat(int renderTextureFormat);
