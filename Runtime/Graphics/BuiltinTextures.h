#pragma once
// The small textures the engine makes in code at start-up (white, black,
// grey, red, normal map, grayscale ramp, halo, attenuation, dither masks,
// random rotation, roughness lookup, default 2D, 3D and cube textures). Most
// are bound to the device's built-in texture slots, and the defaults back
// texture properties that have no texture.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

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

// A new cube map under the label: reset and run through its post-load step.
Cubemap* CreateBuiltinCubemap(AwakeMode mode, MemLabelIdentifier label);
