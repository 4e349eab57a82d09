#pragma once
// Shadron::TexEnv: a texture slot. Every texture property of a property sheet,
// every built-in texture of the graphics device and the default slot of each
// dimension is one. The slot knows the texture bound to it, the dimension its
// property asks for, the material's scale and offset, the texture's own UV
// scale and mip bias, and a fallback texture name for when nothing is bound.
// A bound texture object keeps a back-reference to the slot (Texture.h), so a
// texture whose UV scale or mip bias changes can update its slots.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture;
struct Vector4f;

namespace Shadron
{
class PropertySheet;

// "NONE", "1D", "2D", "3D", "cubemap", "any"; "" for another code.
const char* GetTextureDimensionName(int dimension);

class TexEnv
{
public:
    // A slot that takes any dimension and has no fallback texture.
    TexEnv() = default;
    // A property's slot: both dimensions are the property's.
    TexEnv(int defaultTextureName, int dimension);
    // A copy shows the same texture (and registers with it); it has no owner
    // and no scale-and-offset vector.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv();

    // Binds a texture. An ID of 0 binds the fallback texture's ID instead (the
    // device's built-in slot or the global sheet's slot of that name). With a
    // texture object the slot takes its UV scale and mip bias and reports a
    // dimension that differs from the declared one (the texture stays bound).
    void SetTexture(TextureID textureID, int dimension, Texture* texture, Vector4f* stVector);
    // Binds a device texture that has no texture object (text and GUI drawing).
    void SetRawTexture(TextureID textureID, float uvScaleX, float uvScaleY);
    // Binds one of the engine's built-in textures (null clears the slot) and
    // writes its texel size and decode values where asked: to the given
    // vectors and to the device's built-in vectors of the given indices (-1:
    // none).
    void SetBuiltinTexture(Texture* texture, Vector4f* outTexelSize, int texelSizeIndex,
                           Vector4f* outHdr, int hdrIndex);

    // Values within 1e-6 of (1, 1) and (0, 0) are stored exactly.
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    // 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    void SetScaleOffsetComponent(int index, float value);
    // Both mark the owner's material dirty; the UV scale also rewrites the
    // scale-and-offset vector.
    void SetMipBias(float bias);
    void SetUVScale(float x, float y);
    // The scale-and-offset vector: the scale times the UV scale, then the
    // offset.
    Vector4f ScaleOffset() const;

    // The device binding. A slot with nothing bound takes the default texture
    // of its declared dimension (kept from then on) and reads as 2D when its
    // dimension is none or any.
    void GetTextureBinding(TextureBinding& binding);
    // Forgets the bound texture object (the IDs stay).
    void ReleaseTextureObject();

    int dimension = kTexDimAny;
    int declaredDimension = kTexDimAny;
    TextureID textureID = 0;
    TextureID boundTextureID = 0;
    Texture* texture = nullptr;
    intptr_t textureLink = 0;  // this slot's index in the texture's slot list
    PropertySheet* owner = nullptr;
    Vector4f* stVector = nullptr;
    float uvScale[2] = {1.0f, 1.0f};
    float mipBias = 0.0f;
    float scale[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
    int defaultTextureName = -1;

private:
    void MarkOwnerDirty();
};
}  // namespace Shadron
