#pragma once
// Texture2D (class 28): the 2D texture asset. Its pixels live in a shared,
// reference-counted block (SharedTextureData) of one or more images, each
// with its mip chain, in one texture format; the device holds one copy of it,
// or two when the data's size is not usable on the device (a copy scaled to
// the device size and a padded copy holding the image unscaled in its
// corner). Readable textures keep their pixels after upload; others drop them
// and are read from their file again when the device needs them back.
// Textures read on the loading thread queue themselves; the main thread
// uploads the queue.

#include <cstdint>

#include "Foundation/Math/Rect.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/ThreadSharedObject.h"
#include "Runtime/Graphics/Texture.h"

// Pixel data of a texture: imageCount images of imageSize bytes (each a full
// mip chain when hasMips), plus TextureDataTailBytes spare bytes.
class SharedTextureData : public ThreadSharedObject
{
public:
    // With fill, every byte is 0xCD; otherwise the bytes are left unset.
    SharedTextureData(MemLabelIdentifier label, int width, int height, int format, int imageSize,
                      int imageCount, bool hasMips, bool fill);
    // A private copy with the same values and bytes (same memory label).
    SharedTextureData(const SharedTextureData& other);

    uint8_t* GetData() { return m_Data.data(); }
    const uint8_t* GetData() const { return m_Data.data(); }
    uint8_t* GetImageData(int image) { return m_Data.data() + size_t(image) * size_t(m_ImageSize); }
    const uint8_t* GetImageData(int image) const
    {
        return m_Data.data() + size_t(image) * size_t(m_ImageSize);
    }
    // The images without the spare bytes.
    uint32_t GetDataSize() const { return uint32_t(m_ImageSize) * uint32_t(m_ImageCount); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetFormat() const { return m_Format; }
    int GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    bool HasMips() const { return m_HasMips; }
    int CountMipmaps() const;
    // Byte offset of a level inside an image.
    int64_t MipLevelOffset(int level) const;

private:
    dynamic_array<uint8_t> m_Data;
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Format;
    int32_t m_ImageSize;
    int32_t m_ImageCount;
    bool m_HasMips;
};

struct ColorRGBA;
struct ColorRGBA32;

// A level of a format sized per pixel (ETC, EAC) stored in fewer bytes than
// its whole 4 x 4 blocks, copied into `scratch` padded with zeros; any other
// level as it is.
const uint8_t* WholeBlockLevel(const uint8_t* level, int width, int height, int format,
                               dynamic_array<uint8_t>& scratch);

class Texture2D : public Texture
{
    TAVIX_DECLARE_OBJECT_CLASS(Texture2D, Texture)
    TAVIX_DECLARE_TRANSFER()
public:
    // Bits of InitTexture's flags.
    enum InitFlags : int
    {
        kMipmapMask = 1,
        kThreadedUploadFlag = 8,  // adds upload flag 4
        kNoFillFlag = 16,         // the new pixels are not filled with 0xCD
        kKeepGPUCopiesFlag = 32,  // replacing the data keeps the device copies
        kNativeTextureFlag = 64,  // an outside device texture; no CPU storage
    };
    static constexpr int kMaxTextureSize = 16384;
    // The usage mode whose texture always uploads its padded copy alone.
    static constexpr int kUsageModePadded = 6;

    explicit Texture2D(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    // Virtual operations added to Texture's, in slot order.
    virtual void UploadTexture(bool force);
    // Gives the texture new pixel data: false, with a message, for sizes out
    // of range or an invalid format; false silently when the size overflows.
    virtual bool InitTexture(int width, int height, int format, int flags = kMipmapMask,
                             int imageCount = 1, intptr_t nativeTexture = 0);
    // Rebuilds the mip chain, then uploads.
    virtual void Apply();
    virtual void UploadWithoutMipRebuild() { UploadTexture(false); }
    virtual void RebuildMipMap();

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode mode) override;
    void OnAfterLoadThreaded() override;
    void Reset() override;
    int GetRuntimeMemorySize() const override { return int(sizeof(Texture2D)); }

    int GetDimension() const override { return m_TextureDimension; }
    bool ExtractImage(ImageReference& destination, int imageIndex = 0) const override;
    TextureID GetTextureID() const override
    {
        return m_PaddedUploaded ? m_SecondaryTexID : m_TexID;
    }
    int GetDataWidth() const override { return m_DataWidth; }
    int GetDataHeight() const override { return m_DataHeight; }
    bool IsNPOTUsable() const override;
    int GetGPUWidth() const override { return m_GPUWidth; }
    int GetGPUHeight() const override { return m_GPUHeight; }
    int CountMipmaps() const override;
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    // Scripts' apply: optionally drops the CPU pixels for good after upload.
    void ApplyFromScript(bool updateMipmaps, bool makeNoLongerReadable);
    // New size and format for a readable texture; false, with a message,
    // when not readable or the format is block-compressed.
    bool Resize(int width, int height, int format, bool hasMipMap);
    // Replaces the texture by a decoded PNG or JPEG (by the first byte), or
    // by the 8 x 8 placeholder when the bytes are not a usable image, and
    // uploads it. compressRequest 0 keeps the decoded format.
    bool LoadImage(const uint8_t* data, size_t size, int compressRequest, bool markNonReadable);
    // Whether scripts may read the pixels, apart from readability (a web
    // texture without an access policy may not).
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }

    // The main thread's upload of the textures the loading thread queued.
    static void ProcessPendingUploads();

    // Packs the textures into one atlas of power-of-two sides up to
    // maxAtlasSize and answers each entry's rectangle in 0..1 coordinates
    // (a null entry (0, 0, 0, 0), a repeated texture its first rectangle).
    static bool PackTextures(Texture2D& atlas, int maxAtlasSize, int count,
                             Texture2D* const* textures, Rectf* rects, int padding, bool upload,
                             bool makeNoLongerReadable);
    // The packer over distinct non-null textures.
    static bool PackTexturesInternal(Texture2D& atlas, int maxSize, int count,
                                     Texture2D* const* textures, Rectf* rects, int padding,
                                     bool forceMipmaps);
    // Builds the atlas's mips (unless block-compressed) and uploads it.
    static void UpdateMipsAndUpload(Texture2D& atlas, bool makeNoLongerReadable);

    // Makes the pixel data private to this texture when it is shared.
    void UnshareTextureData();
    // Drops the pixel data and the device copies.
    void ReleaseData();
    // A writable view of one level; false without data, for block formats
    // and empty storage.
    bool GetWriteImageReference(ImageReference& image, int imageIndex, int mipLevel);
    int CountDataMipmaps() const;

    SharedTextureData* GetPixelData() const { return m_TexData; }
    int GetTextureFormat() const;
    int GetImageCount() const;
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsReleasedByScript() const { return m_ReleasedByScript; }
    // A texture its owner refills itself: device resets neither drop nor
    // upload it again.
    void SetKeptByOwner(bool kept) { m_ReleasedByScript = kept; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsPaddedCopyUploaded() const { return m_PaddedUploaded; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }
    int GetInitFlags() const { return m_InitFlags; }
    TextureID GetUnpaddedTextureID() const { return m_TexID; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }

    // Whether the device keeps the texture's pixels of this size as they are.
    void UpdatePOTFlags();

    // Pixel access (Texture2DPixels.cpp). Failures are reported; getters then
    // return false, or white for the bilinear sample.
    // True when there are pixels of non-zero size.
    bool CheckPixelAccess() const;
    void SetPixel(int image, int x, int y, const ColorRGBA& color);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount,
                   const ColorRGBA* colors, int mipLevel, int image);
    ColorRGBA GetPixelBilinear(int image, float u, float v) const;
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBA* colors,
                   int image) const;
    bool GetPixels32(int x, int y, int width, int height, int mipLevel, ColorRGBA32* colors,
                     int image) const;
    // A whole level of image 0; block-compressed levels are decompressed.
    bool GetPixels32(int mipLevel, ColorRGBA32* buffer, int bufferCount) const;
    // Silent unless the count is exactly the level's size.
    void SetPixels32(int mipLevel, const ColorRGBA32* colors, int colorCount);
    // A rectangle of the current render target into level 0 of the image.
    void ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destX,
                    int destY, bool flip, bool rebuildMips);

protected:
    ~Texture2D() override;

    // Both blocks hold a reference; see UploadTexture.
    void PrepareUploadData(SharedTextureData*& primary, SharedTextureData*& secondary);
    void SetupData(int width, int height, int format, int flags, int imageCount, int64_t imageSize);
    // New pixel data of the given values, sizes derived, as the stored form
    // and InitTexture make it.
    void CreatePixelData(int width, int height, int format, int imageSize, int imageCount,
                         bool hasMips, bool fill);
    void DeleteGPUTextures();
    void UploadBlock(SharedTextureData& block, TextureID texture, uint32_t uploadFlags);
    void RemoveFromPendingUploads();
    // The stored values that describe the pixel bytes (all 0 without pixels).
    struct StoredPixelValues
    {
        int32_t width = 0, height = 0, imageSize = 0, format = 0;
        bool mipMap = false;
        int32_t imageCount = 0;
    };
    // The read-in step: checks the values against the bytes, then reads them.
    template <class TransferFunction>
    void ReadPixelBytes(TransferFunction& transfer, const StoredPixelValues& stored);
    // A stored dimension other than 2 (or its older form 1) becomes 2, with a warning.
    void CheckStoredDimension();

    SharedTextureData* m_TexData = nullptr;
    int32_t m_TextureDimension = 0;
    int32_t m_DataWidth = 0;
    int32_t m_DataHeight = 0;
    int32_t m_GPUWidth = 0;
    int32_t m_GPUHeight = 0;
    int32_t m_InitFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_PaddedUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_ReleasedByScript = false;
    TextureID m_SecondaryTexID;
};

// The device size of a texture side: aligned to the format's block size, and
// rounded up to a power of two where the device cannot use the size.
int RoundTextureSizeForDevice(int size, bool hasMips, int format);
