#pragma once
// Texture: the abstract base of every texture asset. It owns the texture's
// device ID, how its texels are encoded, its UV scale, texel size and mip
// bias, and the list of property-sheet texture slots (Shadron::TexEnv) that
// show it, so that a change of UV scale or mip bias reaches them and a
// destroyed texture leaves no slot pointing at it.

#include <cstdint>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/DynamicArray.h"

namespace Shadron
{
class TexEnv;
}

// Sampler settings as stored.
struct GLTextureSettings
{
    int32_t m_FilterMode = 1;  // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = 0;  // 0 repeat, 1 clamp
};

class Texture : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(Texture, NamedObject)
public:
    explicit Texture(MemLabelIdentifier label, ObjectCreationMode mode);

    // Virtual operations added to NamedObject's.
    virtual int GetDimension() const = 0;  // 2 2D, 3 3D, 4 cube
    virtual TextureID GetTextureID() const { return m_TexID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetGPUWidth() const { return GetDataWidth(); }
    virtual int GetGPUHeight() const { return GetDataHeight(); }

    // Drops the device ID and detaches every slot that shows the texture.
    void CleanupBeforeDestroy() override;

    int GetUsageMode() const { return m_UsageMode; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    float GetMipBias() const { return m_TextureSettings.m_MipBias; }

    // (texel width, texel height, device width, device height).
    Vector4f GetTexelSizeVector() const;
    // The decode values of the usage mode, linear when the engine renders in
    // linear space and the texels are sRGB.
    Vector4f GetDecodeValues() const;

    // The slot list: a slot stores the texture and its index in the list, so
    // either side is removed in constant time.
    void AddPropertySlotReference(Shadron::TexEnv& slot);
    // The last slot moves into the hole and learns its new index.
    void RemovePropertySlotReference(Shadron::TexEnv& slot);
    int GetPropertySlotCount() const { return int(m_MaterialBindings.size()); }
    Shadron::TexEnv* GetPropertySlot(int index) const { return m_MaterialBindings[index]; }
    // Every slot loses the texture; the list is emptied and freed.
    void ClearMaterialBindings();
    // Hand the UV scale and the mip bias to every slot.
    void NotifyUVScaleChanged();
    void PropagateMipBias();

protected:
    ~Texture() override;

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    int32_t m_UsageMode = 0;
    int32_t m_ColorSpace = 0;  // 1: the texels are sRGB
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;

private:
    dynamic_array<Shadron::TexEnv*> m_MaterialBindings;
};
