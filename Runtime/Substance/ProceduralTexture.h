#pragma once
// ProceduralTexture (class 186): the texture that receives one output of a
// procedural material. It decodes nothing of its own: it shows a one-pixel
// placeholder, then the output baked into the asset or the pixels computed
// for it, uploaded on the main thread. It also says how the linker builds
// its output (format, mips, alpha source) and, when the material is
// readable, keeps a CPU copy of the pixels for pixel reads.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/ObjectTypes/PPtr.h"

class ProceduralMaterial;
struct ColorRGBA32;
struct SubstanceOutputRecord;

// The size and format of baked pixels; also their stored form.
struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 60;  // 60: none

    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class ProceduralTexture : public Texture
{
    TAVIX_DECLARE_OBJECT_CLASS(ProceduralTexture, Texture)
    TAVIX_DECLARE_TRANSFER()
public:
    // What the texture shows.
    enum State
    {
        kStateNothing = 0,
        kStatePlaceholder = 1,
        kStateBaked = 3,
        kStateOutput = 4,  // computed or read from the output cache
    };
    enum Flags : uint32_t
    {
        kFlagUploaded = 0x2,
        kFlagRebind = 0x4,  // to be bound into the material's sheet in place of its source
    };
    static constexpr int kNoFormat = 60;

    explicit ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    // Looks the owner up when unresolved, then unloads from the device.
    void CleanupBeforeDestroy() override;
    // Resolves the owner (unless loaded on the loading thread), uploads the
    // baked data or else the placeholder, and works out the output format.
    void OnAfterLoad(AwakeMode mode) override;
    void OnAfterLoadThreaded() override { ResolveOutputFormat(); }
    // Its owner is reached through it.
    bool IgnoresReferencesInUnusedAssetScan() const override { return false; }

    int GetDimension() const override { return 2; }
    // The CPU copy as RGBA32 converted into the image; false without one.
    bool ExtractImage(ImageReference& destination, int imageIndex = 0) const override;
    int GetDataWidth() const override { return m_UploadedWidth; }
    int GetDataHeight() const override { return m_UploadedHeight; }
    bool HasMipMap() const override { return m_UploadedMipCount != 1; }
    int CountMipmaps() const override { return m_UploadedMipCount; }
    void UnloadFromGfxDevice(bool forceUnloadAll = false) override;
    // Uploads the baked data again; when the upload emptied it, the object
    // is read again from its file first.
    void UploadToGfxDevice() override;

    // Output format from Format; a usage mode of 3 becomes 4.
    void ResolveOutputFormat();
    void UploadPlaceholder();
    // Does nothing unless the baked data holds the whole chain its
    // parameters describe.
    void UploadBakedData();
    // A finished output, on the main thread: replaces the device's contents
    // when size, mips and format are unchanged, else creates them anew.
    void ApplyOutput(SubstanceOutputRecord& record);
    // The next upload creates the device texture anew.
    void ForgetUploadedSize();
    // A copy for another material, made the way objects from code are.
    static ProceduralTexture* CloneForMaterial(const ProceduralTexture& source,
                                               ProceduralMaterial* material);
    // Takes the place of its source in the material's sheet.
    void RebindInMaterial();
    // width x height RGBA32 pixels of the baked parameters; false, with a
    // warning, unless Format is 1 and the material readable.
    bool ReadPixels32(ColorRGBA32* destination) const;
    void SetMaterialIfNone(ProceduralMaterial* material);

    // The owner while it lives; null once it was destroyed.
    ProceduralMaterial* GetSubstanceMaterial() const;
    int GetSubstanceMaterialID() const { return m_SubstanceMaterial.GetInstanceID(); }
    uint64_t GetSubstanceTextureUID() const { return m_SubstanceTextureUID; }
    void SetSubstanceTextureUID(uint64_t uid) { m_SubstanceTextureUID = uid; }
    uint32_t GetPackageUID() const { return uint32_t(m_SubstanceTextureUID >> 32); }
    uint32_t GetLinkedUID() const { return uint32_t(m_SubstanceTextureUID); }
    void SetLinkedUID(uint32_t uid)
    {
        m_SubstanceTextureUID = (m_SubstanceTextureUID & ~uint64_t(0xFFFFFFFF)) | uid;
    }
    uint32_t GetAssemblyUID() const { return m_AssemblyUID; }
    void SetAssemblyUID(uint32_t uid) { m_AssemblyUID = uid; }
    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetAlphaSource() const { return m_AlphaSource; }
    void SetAlphaSource(int type) { m_AlphaSource = type; }
    uint64_t GetAlphaSourceUID() const { return m_AlphaSourceUID; }
    void SetAlphaSourceUID(uint64_t uid) { m_AlphaSourceUID = uid; }
    bool IsAlphaSourceGrayscale() const { return m_AlphaSourceIsGrayscale; }
    bool IsAlphaSourceInverted() const { return m_AlphaSourceIsInverted; }
    int GetMipmaps() const { return m_Mipmaps; }
    void SetMipmaps(int count) { m_Mipmaps = count; }
    int GetFormat() const { return m_Format; }
    void SetFormat(int format) { m_Format = format; }
    int GetOutputFormat() const { return m_OutputFormat; }
    uint32_t GetFlags() const { return m_Flags; }
    int GetState() const { return m_State; }
    int GetUploadedFormat() const { return m_UploadedFormat; }
    TextureID GetSourceTextureID() const { return m_SourceTextureID; }
    const dynamic_array<uint8_t>& GetBakedData() const { return m_BakedData; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    // For builders and tests: baked pixels of the given size and format.
    void SetBakedData(const uint8_t* data, size_t size, const TextureParameters& parameters);

protected:
    ~ProceduralTexture() override;

private:
    static constexpr int kMaxBakedSize = 16384;
    bool BakedDataIsWhole() const;
    // Hands the pixel block to the device's mip upload and registers the ID.
    void UploadPixels(const uint8_t* data, int dataSize, int width, int height, int mipCount,
                      int format, uint32_t uploadFlags);
    void ApplySamplerSettings(bool hasMips, int sRGB);

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    // The resolved owner and its instance ID, by which a destroyed owner is
    // never reached.
    ProceduralMaterial* m_Material = nullptr;
    int m_MaterialID = 0;
    void SetOwner(ProceduralMaterial* material);
    uint64_t m_SubstanceTextureUID = 0;  // high half: package UID, low half: linked UID
    uint32_t m_AssemblyUID = 0;
    int32_t m_Type = 0;
    int32_t m_AlphaSource = 0;
    uint64_t m_AlphaSourceUID = 0;
    bool m_AlphaSourceIsGrayscale = true;
    bool m_AlphaSourceIsInverted = false;
    int32_t m_Mipmaps = 0;
    uint32_t m_Flags = 0;
    int32_t m_State = kStateNothing;
    int32_t m_Format = 0;
    int32_t m_OutputFormat = 0;
    int32_t m_UploadedWidth = 0;
    int32_t m_UploadedHeight = 0;
    int32_t m_UploadedMipCount = 0;
    int32_t m_UploadedFormat = kNoFormat;
    dynamic_array<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    TextureID m_SourceTextureID = 0;
};
