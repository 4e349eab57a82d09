/*
 * Holds a volume's pixels in one block in main memory and mirrors them in a device texture.
 * InitTexture or a reading Transfer creates the block, SetPixels writes one level into it, and
 * Apply optionally rebuilds the mip chain and uploads. Both ways of creating storage pass through
 * CheckVolume and CalculateDataSize, which keeps m_DataSize in step with the dimensions, format
 * and mip flag. m_Uploaded records that a device texture exists: it selects the upload flags and
 * decides whether DeleteGPUTexture has work to do.
 */
#include "Runtime/Graphics/Texture3D.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Texture3D);

namespace
{
constexpr int kDataAlignment = 32;
constexpr uint8_t kFillByte = 0xCD;

// Bytes of the first `levels` levels.
int64_t ChainBytes(int width, int height, int depth, int format, int levels)
{
    // The 64-bit first factor widens the whole product, since 2048 x 2048 x 2048 pixels overflow
    // an int. Passing a level index as `levels` gives that level's byte offset: for 4 x 4 x 4 at 4
    // bytes, levels 0 and 1 take 256 + 32, so level 2 starts at 288.
    const int64_t bpp = TextureFormatBytesPerPixel(format);
    int64_t total = 0;
    for (int level = 0; level < levels; ++level)
        total += bpp * MipLevelSize(width, level) * MipLevelSize(height, level) *
                 MipLevelSize(depth, level);
    return total;
}

bool IsPowerOfTwoOrZero(int size)
{
    // 12 & 11 leaves 8 and fails, while 8 & 7 gives 0 and passes. The lowest int is a single bit
    // and passes too, so negative sizes must still be caught by the range check in CheckVolume.
    const uint32_t bits = uint32_t(size);
    return (bits & (bits - 1)) == 0;
}

// The first failed check's message, or null when the values describe a volume.
const char* CheckVolume(int width, int height, int depth, int format)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth))
        return "Texture3D has non-power of two size";
    // Only the uncompressed formats 1 to 9.
    if (format > 9 || !IsValidTextureFormat(format))
        return "Invalid texture format for Texture3D";
    // The unsigned cast turns a negative width into a huge value, so one comparison covers both
    // ends of the range. Zero passes here as it does above.
    if (uint32_t(width) > uint32_t(Texture3D::kMaxSize) || height < 0 ||
        height > Texture3D::kMaxSize || depth < 0 || depth > Texture3D::kMaxSize)
        return "Texture3D has out of range width / height / depth";
    return nullptr;
}
}  // namespace

Texture3D::Texture3D(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode)
{
}

Texture3D::~Texture3D()
{
    // Frees the main memory block alone; the device texture is released earlier, in
    // CleanupBeforeDestroy.
    FreeData();
}

int64_t Texture3D::CalculateDataSize(int width, int height, int depth, int format, bool mipMap)
{
    return ChainBytes(width, height, depth, format,
                      mipMap ? CalculateMipMapCount3D(width, height, depth) : 1);
}

int Texture3D::CountMipmaps() const
{
    return m_HasMipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
}

void Texture3D::FreeData()
{
    // Clearing pointer and size together makes a second call harmless and lets m_Data == nullptr
    // stand for "no pixels". The dimensions and format stay as they are.
    if (m_Data != nullptr)
        TAVIX_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    m_DataSize = 0;
}

bool Texture3D::InitTexture(int width, int height, int depth, int format, bool mipMap)
{
    TAVIX_FAIL_IF_OBJECT(const char* message = CheckVolume(width, height, depth, format), message,
                         GetInstanceID(), false);
    const int64_t size = CalculateDataSize(width, height, depth, format, mipMap);
    // One pixel more than the chain is allocated, and m_DataSize leaves it out: 2 x 2 x 2 at 4
    // bytes without mips stores 32 bytes in a 36-byte block. The limit is tested on the larger
    // number, so the size also fits the 32-bit m_DataSize.
    const int64_t block = size + TextureFormatBytesPerPixel(format);
    if (block > int64_t(std::numeric_limits<uint32_t>::max()))
        return false;
    auto* data =
        static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(kMemTexture, size_t(block), kDataAlignment));
    if (data == nullptr)
        return false;
    std::memset(data, kFillByte, size_t(block));
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_HasMipMap = mipMap;
    // The old storage goes only after the new block exists, so a failed call leaves the texture
    // unchanged. FreeData zeroes m_DataSize, hence the new pointer and size are assigned after it.
    FreeData();
    DeleteGPUTexture();
    m_Data = data;
    m_DataSize = uint32_t(size);
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    return true;
}

bool Texture3D::SetPixels(int colorCount, const ColorRGBA* colors, int mipLevel)
{
    if (colorCount == 0 || colors == nullptr)
        return false;
    TAVIX_FAIL_IF_OBJECT(m_Data == nullptr, "Texture has no data", GetInstanceID(), false);
    TAVIX_FAIL_IF_OBJECT(mipLevel < 0 || mipLevel >= CountMipmaps(), "Invalid mip level",
                         GetInstanceID(), false);
    // The bytes of all levels before mipLevel are the offset at which it starts.
    const int64_t start = ChainBytes(m_Width, m_Height, m_Depth, m_Format, mipLevel);
    const int width = MipLevelSize(m_Width, mipLevel);
    // The depth slices are treated as one tall image: level 1 of an 8 x 8 x 8 volume is written as
    // 4 pixels by 16 rows.
    const int rows = MipLevelSize(m_Height, mipLevel) * MipLevelSize(m_Depth, mipLevel);
    return SetImagePixels(m_Data + start, width, rows, m_Format, 0, 0, width, rows, colorCount,
                          colors);
}

void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture(false);
}

void Texture3D::RebuildMipMap()
{
    if (!m_HasMipMap || m_Data == nullptr)
        return;
    TAVIX_FAIL_IF_OBJECT(IsCompressedTextureFormat(m_Format),
                         "Rebuilding mipmaps of compressed textures is not supported",
                         GetInstanceID());
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::UploadTexture(bool force)
{
    // Leaving here keeps m_Uploaded as it was, so a texture that never reached the device is not
    // deleted from it later.
    if (!GetGraphicsCaps().supports3DTextures)
        return;
    GfxDevice& device = GetGfxDevice();
    // The flag value is 2 for the first upload after creation or deletion and for a forced one,
    // otherwise 0.
    device.UploadTexture3D(m_TexID, m_Data, m_Width, m_Height, m_Depth, m_Format, CountMipmaps(),
                           force || !m_Uploaded ? 2u : 0u);
    TextureIdMap::Register(m_TexID, this);
    ApplySettings();
    device.SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
}

void Texture3D::DeleteGPUTexture()
{
    if (!m_Uploaded)
        return;
    // The flag is cleared even when there is no device to ask, so the next upload counts as a
    // first one.
    if (IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Uploaded = false;
}

bool Texture3D::ExtractImage(ImageReference& destination, int) const
{
    if (m_Data == nullptr || m_DataSize == 0)
        return false;
    // The view starts at the block and is one slice high, so the image is the first depth slice of
    // level 0, scaled to the destination. The image index has no influence.
    ImageReference slice(m_Width, m_Height, TextureRowBytes(m_Width, m_Format), m_Format, m_Data);
    destination.BlitImage(slice, kBlitModeBilinear);
    return true;
}

void Texture3D::CleanupBeforeDestroy()
{
    DeleteGPUTexture();
    Super::CleanupBeforeDestroy();
}

void Texture3D::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // With mode 0 or 4 the upload depends on pixels being present; any other bit uploads
    // regardless.
    if ((mode & ~4) != 0 || m_Data != nullptr)
        UploadTexture(false);
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings = GLTextureSettings();
}

template <class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kFieldReadOnly);
    transfer.Transfer(m_Height, "m_Height", kFieldReadOnly);
    transfer.Transfer(m_Depth, "m_Depth", kFieldReadOnly);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_HasMipMap, "m_MipMap", kFieldReadOnly);
    transfer.Align();
    // When reading, this value is provisional: ReadPixelBytes resets it and takes the size from
    // the count stored with the pixels.
    transfer.Transfer(m_DataSize, "m_DataSize", kFieldReadOnly);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (TransferFunction::IsReading())
        CheckStoredSettings();
    if constexpr (TransferFunction::IsReading())
        ReadPixelBytes(transfer);
    else
    {
        uint32_t size = m_DataSize;
        transfer.TransferTypeless(&size, "image data", kFieldHidden);
        transfer.TransferTypelessData(size, m_Data);
    }
}

template <class TransferFunction>
void Texture3D::ReadPixelBytes(TransferFunction& transfer)
{
    // The dimensions already hold the values just read, so the old block and device texture no
    // longer match them and are dropped first.
    FreeData();
    DeleteGPUTexture();
    uint32_t size = 0;
    transfer.TransferTypeless(&size, "image data", kFieldHidden);
    // The stored values size the new block: they must describe the bytes.
    const char* problem = CheckVolume(m_Width, m_Height, m_Depth, m_Format);
    // The size is calculated only for values that passed CheckVolume. A 4 x 4 x 4 volume at 4
    // bytes without mips needs 256 bytes, so a stored count of 128 is refused.
    if (problem == nullptr &&
        int64_t(size) != CalculateDataSize(m_Width, m_Height, m_Depth, m_Format, m_HasMipMap))
        problem = "the byte count differs from what the size and format need";
    if (problem != nullptr)
    {
        ErrorStringObject(FormatString("Texture3D '%s' has invalid stored pixel data (%d x %d x "
                                       "%d, format %d, %u bytes stored): %s; it keeps no pixels",
                                       GetName(), m_Width, m_Height, m_Depth, m_Format, size,
                                       problem)
                              .c_str(),
                          GetInstanceID());
        // The transfer call is still made with the stored count but without a destination. m_Data
        // stays null and m_DataSize stays 0 from FreeData.
        transfer.TransferTypelessData(size, nullptr);
        return;
    }
    m_DataSize = size;
    m_TexelSizeX = 1.0f / float(m_Width);
    m_TexelSizeY = 1.0f / float(m_Height);
    if (size == 0)
    {
        transfer.TransferTypelessData(0, nullptr);
        return;
    }
    // Same layout as in InitTexture, with one spare pixel that m_DataSize does not count.
    m_Data = static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(
        kMemTexture, size_t(size) + size_t(TextureFormatBytesPerPixel(m_Format)), kDataAlignment));
    transfer.TransferTypelessData(size, m_Data);
}

TAVIX_IMPLEMENT_TRANSFER(Texture3D);
