#pragma once
// Blits: drawing a texture into a render texture (or the back buffer) with a
// full-screen quad through a material's passes, the built-in copy material,
// and the multi-tap form that samples the source at several offsets.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Material;
class RenderTexture;
class Texture;
struct Vector2f;

// The image filter chain that is running, saved and restored around each run
// (a filter may render another camera with a chain of its own).
struct ImageFilterChainContext
{
    bool insideFilterCall = false;
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
};
ImageFilterChainContext& GetImageFilterChainContext();

// The colour and depth surfaces to draw into for the texture (null: the back
// buffer's); false when the texture cannot be created. Inside a filter's call
// the chain's destination, when it has the source's size, draws with the
// source's depth (the camera's).
bool GetBlitSurfaces(RenderTexture* texture, RenderSurfaceHandle& color,
                     RenderSurfaceHandle& depth);
// Makes the texture's surfaces (the back buffer without any) current.
void SetBlitTarget(RenderTexture* texture, uint32_t flags, int face);
// A copy through the built-in copy material; without a source, a copy of the
// current target's pixels (the current camera's rectangle when there is one).
void Blit(Texture* source, RenderTexture* destination);
// A full-screen quad per pass of the material (-1: every pass) with the
// source as "_MainTex".
void BlitWithMaterial(Texture* source, RenderTexture* destination, Material& material, int pass,
                      bool setTarget, int face);
// Every pass of the material, the quad's texture coordinate set j moved by
// offset j (in texels of the source).
void BlitMultiTap(Texture* source, RenderTexture* destination, Material& material, int tapCount,
                  const Vector2f* offsets, int face);
// The material of the "Hidden/BlitCopy" shader, made on first use; null,
// reported, while the shader cannot be found.
Material* GetBlitCopyMaterial();
// Forgets the copy material (shutdown).
void ForgetBlitCopyMaterial();
