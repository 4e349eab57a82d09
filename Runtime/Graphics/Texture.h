#pragma once
// Texture: the abstract base of every texture asset. It owns the texture's
// device ID and sampler settings, how its texels are encoded, its UV scale,
// texel size and mip bias, and the list of property-sheet texture slots
// (Shadron::TexEnv) that show it, so that a change of UV scale or mip bias
// reaches them and a destroyed texture leaves no slot pointing at it. It also
// holds the process-wide texture state: the master texture limit, the
// anisotropic filtering mode and limits, and the map from device IDs back to
// texture objects.

#include <cstdint>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Image/TextureDecodeValues.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Shaders/TexEnv.h"

class ImageReference;

// Sampler settings, also their stored form.
struct GLTextureSettings
{
    int32_t m_FilterMode = 1;  // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = 0;  // 0 repeat, 1 clamp

    // Filter mode into 0..2, wrap mode into 0..1.
    void CheckConsistency();
    // Hands the settings to the device; the anisotropy is 1 for point
    // filtering or m_Aniso 0, else m_Aniso within the anisotropy limits.
    void Apply(TextureID texture, int dimension, bool hasMips, int sRGB) const;
    int EffectiveAnisotropy() const;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Texture : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(Texture, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Texture(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // Virtual operations added to NamedObject's, in slot order.
    virtual int GetDimension() const = 0;  // 2 2D, 3 3D, 4 cube
    // Copies pixels into the caller's image; false when impossible.
    virtual bool ExtractImage(ImageReference& destination, int imageIndex = 0) const;
    virtual TextureID GetTextureID() const { return m_TexID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool IsNPOTUsable() const { return false; }
    virtual int GetGPUWidth() const { return GetDataWidth(); }
    virtual int GetGPUHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const { return m_HasMipMap; }
    virtual int CountMipmaps() const { return 1; }
    // Sampler settings to the device, then the mip bias to the slots.
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) { (void)forceUnloadAll; }
    virtual void UploadToGfxDevice() {}

    // Drops the texture's entry of the ID map and its device ID, and detaches
    // every slot that shows it.
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void Reset() override;
    bool IgnoresReferencesInUnusedAssetScan() const override { return true; }

    // Each stores a changed value and applies the settings; an equal value
    // does nothing.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetUsageMode(int mode);
    void SetStoredColorSpace(int colorSpace);
    void SetStoredColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    int GetUsageMode() const { return m_UsageMode; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    float GetMipBias() const { return m_TextureSettings.m_MipBias; }
    // The sRGB flag handed to the device: m_ColorSpace when the engine
    // renders in linear space, else 0.
    int GetActiveSRGB() const;

    // (texel width, texel height, device width, device height).
    Vector4f GetTexelSizeVector() const;
    // The decode values of the usage mode, linear when the engine renders in
    // linear space and the texels are sRGB.
    Vector4f GetDecodeValues() const;

    // After the texture was copied from a render target: the texel height is
    // made positive (rendered flipped) or negative, unless the device renders
    // into textures the way it shows the screen.
    void CorrectVerticalTexelSize(bool renderedFlipped);

    // The slot list: a slot stores the texture and its index in the list, so
    // either side is removed in constant time. These four are defined below:
    // the property sheets' slots under the graphics library call them.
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

    // The map from device IDs to the textures that uploaded them; the first
    // registration of an ID stays.
    struct TextureIdMap
    {
        static void Register(TextureID texture, Texture* owner);
        // True when an entry was erased.
        static bool Unregister(TextureID texture);
    };
    // The texture that registered the ID, or null.
    static Texture* FindByTextureID(TextureID texture);

    // Number of top mip levels skipped when 2D mip chains upload. A change
    // with reload takes every texture off the device and uploads it again.
    static void SetMasterTextureLimit(int limit, bool reload = true);
    static int GetMasterTextureLimit();
    // 0 off, 1 per texture, 2 forced on; sets the limits and applies the
    // settings of every texture.
    static void SetAnisotropicMode(int mode);
    static int GetAnisotropicMode();
    // Values out of range are reported and kept.
    static void SetAnisoLimits(int minimum, int maximum);
    static void GetAnisoLimits(int& minimum, int& maximum);
    // Every texture in instance-ID order: unloaded (then, unless keepBindings,
    // detached from its slots) and uploaded again.
    static void ReloadAll(bool unload, bool reload, bool forceUnload, bool keepBindings);

protected:
    ~Texture() override;
    // Drops the ID's entry of the ID map and frees it on the real device.
    static void ReleaseTextureID(TextureID& texture);
    // Right after the sampler settings are read, whatever the load path: a
    // stored mode out of range is brought into range, with a warning, before
    // anything uploads or applies them.
    void CheckStoredSettings();

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    int32_t m_UsageMode = 0;
    int32_t m_ColorSpace = 0;  // 1: the texels are sRGB
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    bool m_HasMipMap = false;

private:
    dynamic_array<Shadron::TexEnv*> m_MaterialBindings;
};

inline Vector4f Texture::GetTexelSizeVector() const
{
    return Vector4f(m_TexelSizeX, m_TexelSizeY, float(GetGPUWidth()), float(GetGPUHeight()));
}

inline Vector4f Texture::GetDecodeValues() const
{
    const bool linear = GetActiveColorSpace() == kLinearColorSpace && m_ColorSpace != 0;
    return GetTextureDecodeValues(m_UsageMode, linear, 1.0f);
}

inline void Texture::AddPropertySlotReference(Shadron::TexEnv& slot)
{
    slot.texture = this;
    slot.textureLink = intptr_t(m_MaterialBindings.size());
    m_MaterialBindings.push_back(&slot);
}

inline void Texture::RemovePropertySlotReference(Shadron::TexEnv& slot)
{
    const size_t index = size_t(slot.textureLink);
    TAVIX_ASSERT(slot.texture == this && index < m_MaterialBindings.size() &&
                 m_MaterialBindings[index] == &slot);
    Shadron::TexEnv* last = m_MaterialBindings.back();
    m_MaterialBindings[index] = last;
    last->textureLink = intptr_t(index);
    m_MaterialBindings.pop_back();
    slot.texture = nullptr;
    slot.textureLink = 0;
}

// Uploads a 2D mip chain, skipping up to `skip` top levels (never making a
// level under 8 pixels the top) and then every level over the device's
// maximum size; a chain still too large uploads one grey-blue pixel instead.
void UploadTextureMipLevels(TextureID texture, const uint8_t* data, int dataSize, int width,
                            int height, int mipCount, int format, uint32_t uploadFlags,
                            int usageMode, int sRGB, int skip);
// The source level closest to the target size (sizes rounded up to powers of
// two); callers clamp it to their last level.
int MipLevelForTargetSize(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
// Whether the device takes sizes other than powers of two (with mips: only
// full support).
bool HasNPOTSupport(bool withMips);
