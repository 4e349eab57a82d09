#pragma once
// The small textures the engine makes in code at start-up (white, black,
// grey, red, normal map, grayscale ramp, halo, attenuation, dither masks,
// random rotation, roughness lookup, default 2D, 3D and cube textures). Most
// are bound to the device's built-in texture slots, and the defaults back
// texture properties that have no texture.

#include <cstdint>

#include "Foundation/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"

class Cubemap;
class Texture2D;

// Makes the textures, fills the default-texture table and binds the slots;
// only the first call does anything.
void CreateBuiltinTextures();
// Binds the built-in textures to the device's built-in slots.
void BindBuiltinTextures();
// Destroys the textures and forgets them, so that a later
// CreateBuiltinTextures makes them again from the same random seed.
void CleanupBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();

// Writes one pixel of a texture being made: the pixel's bytes, its x and y,
// the texture's width, height and format.
using BuiltinTexturePixelFunc = void (*)(uint8_t* texel, int x, int y, int width, int height,
                                         int format);
// A hidden engine Texture2D (hide flags 61) of the size and format, named
// when a name is given, anisotropy 0, holding pixel data of its own, each
// pixel written by the function row by row from the first in memory, then
// uploaded, with rebuilt mipmaps when asked.
Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, int format,
                                  BuiltinTexturePixelFunc fill, bool sRGB, bool mips);

// A new cube map under the label: reset and run through its post-load step.
Cubemap* CreateBuiltinCubemap(AwakeMode mode, MemLabelIdentifier label);
