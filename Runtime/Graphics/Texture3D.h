#pragma once
// Texture3D (class 117): a volume texture of width x height x depth pixels in
// one uncompressed format, optionally with a 3D mip chain, held in one byte
// block and uploaded as one device texture. Levels follow each other; inside
// a level the depth slices do, so a level reads as an image of the level's
// width by (height x depth) pixels.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/TextureFormat.h"

class Texture3D : public Texture
{
    TAVIX_DECLARE_OBJECT_CLASS(Texture3D, Texture)
    TAVIX_DECLARE_TRANSFER()
public:
    static constexpr int kMaxSize = 2048;

    explicit Texture3D(MemLabelIdentifier label, ObjectCreationMode mode);

    // New storage, every byte 0xCD; false, with a message, for sizes that are
    // not powers of two or out of range and for formats other than 1 to 9.
    bool InitTexture(int width, int height, int depth, int format, bool mipMap);
    // Writes one level from colorCount colours (level width x height x depth).
    bool SetPixels(int colorCount, const ColorRGBA* colors, int mipLevel);
    void Apply(bool updateMipmaps);
    void RebuildMipMap();
    // Nothing on a device without 3D textures.
    void UploadTexture(bool force);

    // Bytes of all levels.
    static int64_t CalculateDataSize(int width, int height, int depth, int format, bool mipMap);

    int GetDimension() const override { return kTexDim3D; }
    bool ExtractImage(ImageReference& destination, int imageIndex = 0) const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int CountMipmaps() const override;
    void UnloadFromGfxDevice(bool) override { DeleteGPUTexture(); }
    void UploadToGfxDevice() override { UploadTexture(true); }

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode mode) override;
    void Reset() override;
    int GetRuntimeMemorySize() const override { return int(m_DataSize); }

    int GetDepth() const { return m_Depth; }
    int GetTextureFormat() const { return m_Format; }
    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded; }

protected:
    ~Texture3D() override;

private:
    void DeleteGPUTexture();
    void FreeData();
    // The read-in step: the stored sizes must describe the byte count.
    template <class TransferFunction>
    void ReadPixelBytes(TransferFunction& transfer);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = kTexFormatARGB32;
    uint8_t* m_Data = nullptr;  // m_DataSize + one pixel, 32-byte aligned
    uint32_t m_DataSize = 0;
    bool m_Uploaded = false;
};
