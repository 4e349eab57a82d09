/*
 * Keeps a 2D texture's pixels in a reference-counted SharedTextureData block and puts them on the
 * device, scaling or padding them when the device cannot take their size. Pixels come in through
 * InitTexture, which allocates them, or through Transfer, which reads the stored form and checks
 * it; both then work out the device size and the texel size. UploadTexture asks PrepareUploadData
 * for two blocks: the primary goes to m_TexID, and the secondary goes to GetTextureID() when a
 * second device texture is needed. Textures read on a loading thread wait in a mutex-guarded queue
 * until ProcessPendingUploads uploads them, so a texture has to leave that queue before it is
 * destroyed.
 */
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "Foundation/Math/PowerOfTwo.h"
#include "Foundation/Threads/Mutex.h"
#include "Foundation/Threads/Thread.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Texture2D);

// Formats sized per pixel (ETC, EAC) store a level below a whole 4 x 4 block
// in fewer bytes than its blocks take; such a level is read through a copy
// padded with zeros to whole blocks, so that block readers stay inside it.
const uint8_t* WholeBlockLevel(const uint8_t* level, int width, int height, int format,
                               dynamic_array<uint8_t>& scratch)
{
    // The result is either `level` itself or a pointer into `scratch`, so it must not be used
    // after `scratch` is refilled or destroyed.
    if (TextureFormatBlockSize(format) != 4)
        return level;
    const int64_t stored = CalculateImageSize(width, height, format);
    const int64_t whole = CalculateImageSize((width + 3) & ~3, (height + 3) & ~3, format);
    // (n + 3) & ~3 rounds up to a multiple of 4, so a 2 x 1 level is measured again as 4 x 4 and a
    // 5 x 4 level as 8 x 4. When both sizes agree the level already fills its blocks and no copy
    // is made.
    if (whole <= stored)
        return level;
    scratch.resize_uninitialized(size_t(whole));
    std::memset(scratch.data() + stored, 0, size_t(whole - stored));
    std::memcpy(scratch.data(), level, size_t(stored));
    return scratch.data();
}

namespace
{
// Written over new pixel data when a fill is asked for, so that pixels nobody sets have a fixed
// value instead of leftover memory.
constexpr uint8_t kFillByte = 0xCD;
// A batch of queued uploads above this keeps the queue locked until done.
constexpr int64_t kLockedUploadBatchBytes = 512 * 1024;

// Textures waiting for their first upload. The mutex guards the list, and a texture destroyed
// while it waits leaves a null entry, so readers of the list must test for null.
struct PendingUploads
{
    Mutex mutex;
    dynamic_array<Texture2D*> textures{kMemTexture};
};
PendingUploads* s_PendingUploads = nullptr;

PendingUploads& GetPendingUploads()
{
    // The class initialiser makes it, before any loading thread runs.
    if (s_PendingUploads == nullptr)
        s_PendingUploads = TAVIX_NEW(PendingUploads, kMemTexture)();
    return *s_PendingUploads;
}

// Bytes of one image, in 64 bits so that callers can compare the result with the 32-bit limit
// before they narrow it.
int64_t ImageSizeFor(int width, int height, int format, bool hasMips)
{
    if (hasMips)
        return CalculateMipChainSize(width, height, format,
                                     CalculateMipMapCount3D(width, height, 1));
    return CalculateImageSize(width, height, format);
}

// Labels that pixel data may carry: the object's own when it is the texture
// cache label, else the texture label.
MemLabelIdentifier PixelDataLabel(const Object& object)
{
    return object.GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

// Drops one reference and clears the caller's pointer, so a second call does nothing. The pixels
// live on while another holder, such as a pending upload, has a reference.
void ReleaseBlock(SharedTextureData*& block)
{
    if (block != nullptr)
        block->Release(kMemTexture);
    block = nullptr;
}

// Device size of a side; the device's non-power-of-two level decides.
int NextPowerOfTwo(int size)
{
    // 300 becomes 512 and 256 stays. Sizes 0 and 1 are returned as they are because
    // std::bit_ceil(0) is 1, which would give an empty texture a side of one pixel.
    return size <= 1 ? size : int(std::bit_ceil(uint32_t(size)));
}

// Fills level `level` of every image of `block` from the closest level of
// `source`: scaled with bilinear filtering (decompressing block formats) or,
// when padded, copied unscaled into the corner with its edges repeated.
void FillLevels(const SharedTextureData& source, SharedTextureData& block, bool padded)
{
    const int sourceFormat = source.GetFormat();
    const int format = block.GetFormat();
    const int sourceLevels = source.CountMipmaps();
    dynamic_array<uint8_t> wholeBlocks(kMemTempAlloc);
    for (int image = 0; image < block.GetImageCount(); ++image)
        for (int level = 0; level < block.CountMipmaps(); ++level)
        {
            const int width = MipLevelSize(block.GetWidth(), level);
            const int height = MipLevelSize(block.GetHeight(), level);
            // The clamp matters when the source has fewer levels than the target asks for: a
            // source without mips has one level, so all target levels are made from level 0.
            const int sourceLevel = std::min(
                MipLevelForTargetSize(source.GetWidth(), source.GetHeight(), width, height),
                sourceLevels - 1);
            const int sourceWidth = MipLevelSize(source.GetWidth(), sourceLevel);
            const int sourceHeight = MipLevelSize(source.GetHeight(), sourceLevel);
            const uint8_t* from =
                WholeBlockLevel(source.GetImageData(image) + source.MipLevelOffset(sourceLevel),
                                sourceWidth, sourceHeight, sourceFormat, wholeBlocks);
            uint8_t* to = block.GetImageData(image) + block.MipLevelOffset(level);

            // Rows of a block format cannot be copied pixel by pixel, so padding them goes through
            // the block copier.
            if (padded && IsCompressedTextureFormat(format))
            {
                if (TextureFormatBlockSize(format) == 4)
                    CopyBlockImageWithPadding(format, from, sourceWidth, sourceHeight, to, width,
                                              height, true);
                continue;
            }
            ImageReference destination(width, height, TextureRowBytes(width, format), format, to);
            // Both callers that pad give the new block the source's format, so rows are copied as
            // bytes without conversion. A 100 x 50 source in a 128 x 64 block fills the 100 x 50
            // corner, and PadImageEdges then fills columns 100 to 127 and rows 50 to 63.
            if (padded)
            {
                const int usedWidth = std::min(sourceWidth, width);
                const int usedHeight = std::min(sourceHeight, height);
                const size_t rowBytes = size_t(TextureRowBytes(usedWidth, format));
                for (int y = 0; y < usedHeight; ++y)
                    std::memcpy(destination.GetRowPtr(y),
                                from + int64_t(y) * TextureRowBytes(sourceWidth, format), rowBytes);
                PadImageEdges(destination, usedWidth, usedHeight);
                continue;
            }
            if (!IsCompressedTextureFormat(sourceFormat))
            {
                ImageReference sourceImage(sourceWidth, sourceHeight,
                                           TextureRowBytes(sourceWidth, sourceFormat), sourceFormat,
                                           const_cast<uint8_t*>(from));
                destination.BlitImage(sourceImage, kBlitModeBilinear);
                continue;
            }
            // Decompressed through an RGBA32 image of whole 4 x 4 blocks.
            const int wholeWidth = (sourceWidth + 3) & ~3, wholeHeight = (sourceHeight + 3) & ~3;
            ImageBuffer decompressed(wholeWidth, wholeHeight, kTexFormatRGBA32);
            // The decoded image is clipped before scaling so that the pixels added to complete the
            // blocks do not bleed into the edges: a 6 x 6 level decodes to 8 x 8 and is scaled
            // from its 6 x 6 corner. If decoding fails, the target level keeps the fill bytes it
            // was created with.
            if (DecompressTextureImage(sourceFormat, sourceWidth, sourceHeight, from, wholeWidth,
                                       wholeHeight, decompressed.GetImageData()))
                destination.BlitImage(decompressed.ClipImage(0, 0, sourceWidth, sourceHeight),
                                      kBlitModeBilinear);
        }
}
}  // namespace

// SharedTextureData

SharedTextureData::SharedTextureData(MemLabelIdentifier label, int width, int height, int format,
                                     int imageSize, int imageCount, bool hasMips, bool fill)
    : m_Data(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_HasMips(hasMips)
{
    // An image size above 2^31 - 1 arrives as a negative int; the cast to uint32_t restores it
    // before widening, so -1294967296 counts as 3000000000 and not as a huge size_t. The tail is
    // extra room the format needs after the last image.
    const size_t bytes = size_t(uint32_t(imageSize)) * size_t(uint32_t(imageCount)) +
                         size_t(TextureDataTailBytes(format));
    if (fill)
        m_Data.resize_initialized(bytes, kFillByte);
    else
        m_Data.resize_uninitialized(bytes);
}

// The base is default-constructed rather than copied, so the copy starts with a reference count of
// its own and not with the count of the block it came from.
SharedTextureData::SharedTextureData(const SharedTextureData& other)
    : ThreadSharedObject(), m_Data(other.m_Data), m_Width(other.m_Width), m_Height(other.m_Height),
      m_Format(other.m_Format), m_ImageSize(other.m_ImageSize), m_ImageCount(other.m_ImageCount),
      m_HasMips(other.m_HasMips)
{
}

int SharedTextureData::CountMipmaps() const
{
    return m_HasMips ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

// A level starts where the levels above it end, so its offset is the size of a chain of `level`
// levels. At 4 bytes a pixel, level 1 of an 8 x 8 image starts at byte 256 and level 2 at 320.
int64_t SharedTextureData::MipLevelOffset(int level) const
{
    return CalculateMipChainSize(m_Width, m_Height, m_Format, level);
}

// Sizes for the device

int RoundTextureSizeForDevice(int size, bool hasMips, int format)
{
    // Rounds to whole blocks first and then, where the device requires it, to a power of two. With
    // 4 x 4 blocks a side of 50 becomes 52. It stays 52 without mips at support level 1 unless
    // compressed textures need powers of two, and becomes 64 with mips, which need level 2.
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int npot = caps.npotTextureSupport;
    const int block = TextureFormatBlockSize(format);
    int s = (size + block - 1) / block * block;
    if (caps.compressedTexturesNeedPOT && npot < 2 && IsCompressedTextureFormat(format))
        s = NextPowerOfTwo(s);
    if (hasMips ? npot != 2 : npot == 0)
        s = NextPowerOfTwo(s);
    return s;
}

// Texture2D

Texture2D::Texture2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode), m_SecondaryTexID(GetRealGfxDevice().CreateTextureID())
{
}

// Only the pixel block is left to release here; the device textures and the second ID are given up
// earlier, in CleanupBeforeDestroy.
Texture2D::~Texture2D()
{
    ReleaseBlock(m_TexData);
}

void Texture2D::InitializeClass()
{
    GetPendingUploads();
}

// The pointer is cleared because RemoveFromPendingUploads tests it: a texture destroyed after this
// point finds no queue and returns.
void Texture2D::CleanupClass()
{
    TAVIX_DELETE(s_PendingUploads, kMemTexture);
    s_PendingUploads = nullptr;
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings = GLTextureSettings();
}

// Without a pixel block the answer is ARGB32, so the result alone does not tell whether the
// texture has pixels.
int Texture2D::GetTextureFormat() const
{
    return m_TexData != nullptr ? m_TexData->GetFormat() : kTexFormatARGB32;
}

int Texture2D::GetImageCount() const
{
    return m_TexData != nullptr ? m_TexData->GetImageCount() : 0;
}

// Counted from the device size, which can have more levels than the data: 100 x 100 pixels have 7
// levels, but rounded to 128 x 128 they have 8. CountDataMipmaps gives the count for the data.
int Texture2D::CountMipmaps() const
{
    return HasMipMap() ? CalculateMipMapCount3D(m_GPUWidth, m_GPUHeight, 1) : 1;
}

int Texture2D::CountDataMipmaps() const
{
    return HasMipMap() ? CalculateMipMapCount3D(m_DataWidth, m_DataHeight, 1) : 1;
}

bool Texture2D::IsNPOTUsable() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int npot = caps.npotTextureSupport;
    if (npot == 0)
        return false;
    // At support level 1 a compressed texture is refused when the device wants powers of two for
    // it, matching the extra rounding in RoundTextureSizeForDevice.
    if (npot == 1 && caps.compressedTexturesNeedPOT && m_TexData != nullptr &&
        IsCompressedTextureFormat(m_TexData->GetFormat()))
        return false;
    return HasMipMap() ? npot == 2 : npot > 0;
}

// Needs the data size and m_HasMipMap to be set already. At support level 1 other sizes work only
// with clamping, so the stored wrap mode itself is changed, and GetWrapMode reports clamp from
// then on.
void Texture2D::UpdatePOTFlags()
{
    m_PowerOfTwo = ::IsPowerOfTwo(m_DataWidth) && ::IsPowerOfTwo(m_DataHeight);
    if (!m_PowerOfTwo && GetGraphicsCaps().npotTextureSupport == 1 && !HasMipMap())
        m_TextureSettings.m_WrapMode = 1;
}

bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount,
                            intptr_t nativeTexture)
{
    // The cast to unsigned rejects negative widths in the same comparison, since -1 becomes
    // 4294967295.
    TAVIX_FAIL_IF_OBJECT(uint32_t(width) > uint32_t(kMaxTextureSize) || height < 0 ||
                             height > kMaxTextureSize,
                         "Texture has out of range width / height", GetInstanceID(), false);
    TAVIX_FAIL_IF_OBJECT(!IsValidTextureFormat(format), "TextureFormat is invalid!",
                         GetInstanceID(), false);
    const int64_t imageSize = ImageSizeFor(width, height, format, (flags & kMipmapMask) != 0);
    // Multiplied in 64 bits because the pixels and their tail together must fit in 32 bits. All
    // tests come before anything is released, so a refused call leaves the old pixels in place.
    const int64_t total = imageSize * int64_t(imageCount);
    if (imageCount < 0 || total > int64_t(std::numeric_limits<uint32_t>::max()) ||
        total + TextureDataTailBytes(format) > int64_t(std::numeric_limits<uint32_t>::max()))
        return false;
    // An existing device texture supplies the pixels, so the flag makes SetupData skip the pixel
    // block and m_TexData stays null.
    if (nativeTexture != 0)
    {
        GetGfxDevice().RegisterNativeTexture(m_TexID, nativeTexture);
        flags |= kNativeTextureFlag;
    }
    SetupData(width, height, format, flags, imageCount, imageSize);
    return true;
}

void Texture2D::SetupData(int width, int height, int format, int flags, int imageCount,
                          int64_t imageSize)
{
    // With kKeepGPUCopiesFlag only the pixel block goes. The device textures and their uploaded
    // flags stay, so the next upload treats them as existing textures.
    if ((flags & kKeepGPUCopiesFlag) != 0)
        ReleaseBlock(m_TexData);
    else
        ReleaseData();
    if ((flags & kNativeTextureFlag) == 0)
        CreatePixelData(width, height, format, int(imageSize), imageCount,
                        (flags & kMipmapMask) != 0, (flags & kNoFillFlag) == 0);
    else
    {
        // CreatePixelData sets these three on the other branch; the device size and UpdatePOTFlags
        // below depend on them on both.
        m_DataWidth = width;
        m_DataHeight = height;
        m_HasMipMap = (flags & kMipmapMask) != 0;
    }
    m_TextureDimension = kTexDim2D;
    m_InitFlags = flags;
    // m_HasMipMap must be final here because it decides the rounding. At support level 1 an
    // uncompressed 100 x 60 texture keeps its size without mips but becomes 128 x 64 with them,
    // giving texel sizes of 1/128 and 1/64.
    m_GPUWidth = RoundTextureSizeForDevice(width, m_HasMipMap, format);
    m_GPUHeight = RoundTextureSizeForDevice(height, m_HasMipMap, format);
    m_TexelSizeX = 1.0f / float(m_GPUWidth);
    m_TexelSizeY = 1.0f / float(m_GPUHeight);
    UpdatePOTFlags();
}

void Texture2D::CreatePixelData(int width, int height, int format, int imageSize, int imageCount,
                                bool hasMips, bool fill)
{
    // The old pointer is overwritten without a release, so callers must have released the previous
    // block first, as SetupData and ReadPixelBytes do.
    m_TexData = TAVIX_NEW(SharedTextureData, kMemTexture)(
        PixelDataLabel(*this), width, height, format, imageSize, imageCount, hasMips, fill);
    m_DataWidth = width;
    m_DataHeight = height;
    m_HasMipMap = hasMips;
}

// Gives this texture a block of its own before its pixels are written. An upload may still hold a
// reference to the old block, and writing there would change pixels the device has yet to read.
// The copy is made before the old reference is dropped, so its source cannot vanish in between.
void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->GetRefCount() <= 1)
        return;
    SharedTextureData* copy = TAVIX_NEW(SharedTextureData, kMemTexture)(*m_TexData);
    ReleaseBlock(m_TexData);
    m_TexData = copy;
}

void Texture2D::ReleaseData()
{
    ReleaseBlock(m_TexData);
    DeleteGPUTextures();
}

// Deletes the device textures but keeps both IDs for a later upload. Clearing the flags makes that
// upload ask for a new texture instead of an update.
void Texture2D::DeleteGPUTextures()
{
    if (!IsGfxDevice())
        return;
    if (m_Uploaded)
    {
        GetGfxDevice().DeleteTexture(m_TexID);
        m_Uploaded = false;
    }
    if (m_PaddedUploaded)
    {
        // GetTextureID() is called while m_PaddedUploaded is still true, just as UploadTexture
        // sets the flag before asking for the ID. Keep that order, or the two calls may not name
        // the same texture.
        GetGfxDevice().DeleteTexture(GetTextureID());
        m_PaddedUploaded = false;
    }
}

bool Texture2D::GetWriteImageReference(ImageReference& image, int imageIndex, int mipLevel)
{
    if (m_TexData == nullptr)
        return false;
    // The returned image points into the block, so the block must belong to this texture alone
    // before its address is given out. The reference goes stale once the block is replaced or
    // released, for example by InitTexture or by the upload of a texture that is not readable.
    UnshareTextureData();
    const int format = m_TexData->GetFormat();
    if (IsCompressedTextureFormat(format) || m_TexData->GetDataSize() == 0 || imageIndex < 0 ||
        imageIndex >= m_TexData->GetImageCount() || mipLevel < 0 ||
        mipLevel >= m_TexData->CountMipmaps())
        return false;
    const int width = MipLevelSize(m_TexData->GetWidth(), mipLevel);
    const int height = MipLevelSize(m_TexData->GetHeight(), mipLevel);
    image =
        ImageReference(width, height, TextureRowBytes(width, format), format,
                       m_TexData->GetImageData(imageIndex) + m_TexData->MipLevelOffset(mipLevel));
    return true;
}

// Both results carry one reference that the caller must give up, even when they are the same
// block. Pixels that fit the device are passed on unchanged; otherwise new blocks of the rounded
// size are filled from them.
void Texture2D::PrepareUploadData(SharedTextureData*& primary, SharedTextureData*& secondary)
{
    if (m_TextureDimension == 1 || m_TextureDimension == kTexDimNone)
        m_TextureDimension = kTexDim2D;
    SharedTextureData& data = *m_TexData;
    const int format = data.GetFormat();
    const int block = TextureFormatBlockSize(format);
    if (m_DataWidth % block == 0 && m_DataHeight % block == 0 && (m_PowerOfTwo || IsNPOTUsable()))
    {
        // One reference for each result: the caller gives them up separately, and m_TexData keeps
        // its own.
        data.AddRef();
        data.AddRef();
        primary = secondary = &data;
        m_TexelSizeX = 1.0f / float(m_DataWidth);
        m_TexelSizeY = 1.0f / float(m_DataHeight);
        return;
    }
    const bool hasMips = data.HasMips();
    const int width = RoundTextureSizeForDevice(m_DataWidth, hasMips, format);
    const int height = RoundTextureSizeForDevice(m_DataHeight, hasMips, format);
    auto makeBlock = [&](int blockFormat, bool padded)
    {
        auto* made = TAVIX_NEW(SharedTextureData,
                               kMemTexture)(PixelDataLabel(*this), width, height, blockFormat,
                                            int(ImageSizeFor(width, height, blockFormat, hasMips)),
                                            data.GetImageCount(), hasMips, true);
        FillLevels(data, *made, padded);
        return made;
    };
    // In padded mode the primary itself is the padded image. The original pixels are returned as
    // the secondary, which UploadTexture releases without uploading.
    if (m_UsageMode == kUsageModePadded)
    {
        primary = makeBlock(format, true);
        data.AddRef();
        secondary = &data;
        return;
    }
    // The primary is stretched over the whole device size, in RGBA32 when the source is compressed
    // because scaling works on plain pixels. The secondary keeps the format and the scale: 100 x
    // 60 pixels sit in the corner of a 128 x 64 block.
    primary = makeBlock(IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format, false);
    secondary = makeBlock(format, true);
}

// Uses up the caller's reference to `block`, so the caller may go on using the block only if it
// holds another one.
void Texture2D::UploadBlock(SharedTextureData& block, TextureID texture, uint32_t uploadFlags)
{
    const int sRGB = GetActiveSRGB();
    UploadTextureMipLevels(texture, block.GetData(), int(block.GetDataSize()), block.GetWidth(),
                           block.GetHeight(), CountMipmaps(), block.GetFormat(), uploadFlags,
                           m_UsageMode, sRGB, GetMasterTextureLimit());
    TextureIdMap::Register(texture, this);
    m_TextureSettings.Apply(texture, GetDimension(), block.HasMips(), sRGB);
    GetGfxDevice().ReleaseSharedTextureData(&block);
}

void Texture2D::UploadTexture(bool force)
{
    TAVIX_FAIL_IF_OBJECT(m_TexData == nullptr, "No texture data available to upload",
                         GetInstanceID());
    // A texture without area is valid and simply has nothing to upload, so no error is reported.
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0)
        return;
    SharedTextureData* primary = nullptr;
    SharedTextureData* secondary = nullptr;
    PrepareUploadData(primary, secondary);
    // Must come before UploadBlock, which takes its level count from the device size through
    // CountMipmaps.
    if (m_UsageMode == kUsageModePadded)
    {
        m_GPUWidth = primary->GetWidth();
        m_GPUHeight = primary->GetHeight();
        m_TexelSizeX = 1.0f / float(m_GPUWidth);
        m_TexelSizeY = 1.0f / float(m_GPUHeight);
    }
    const uint32_t threaded = (m_InitFlags & kThreadedUploadFlag) != 0 ? 4u : 0u;
    // Bit 2 is added when the upload is forced or m_TexID has no texture on the device yet. For a
    // readable texture that is not uploaded on a thread, the first upload passes 3 | 16 = 19 and a
    // later one 17.
    uint32_t flags = (force || !m_Uploaded ? 3u : 1u) | threaded;
    if (m_IsReadable)
        flags |= 16u;
    UploadBlock(*primary, m_TexID, flags);
    m_Uploaded = true;

    // When the data already has the device size, the primary shows the pixels unscaled and a
    // second texture would add nothing. The secondary's reference is then released here, since
    // UploadBlock will not do it.
    const bool sameSize =
        m_TexData->GetWidth() == m_GPUWidth && m_TexData->GetHeight() == m_GPUHeight;
    if (sameSize || m_UsageMode == kUsageModePadded)
        GetGfxDevice().ReleaseSharedTextureData(secondary);
    else
    {
        flags = (force || !m_PaddedUploaded ? 3u : 1u) | threaded;
        m_PaddedUploaded = true;
        UploadBlock(*secondary, GetTextureID(), flags);
    }
    GetGfxDevice().SetTextureName(GetTextureID(), GetName());
    // A texture that is not readable drops its pixels once they are handed over. m_TexData is null
    // from here on, so uploading it again after an unload goes through ReloadFromDisk.
    if (!m_IsReadable)
        ReleaseBlock(m_TexData);
}

void Texture2D::Apply()
{
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (m_TexData == nullptr || !HasMipMap())
        return;
    const int format = m_TexData->GetFormat();
    TAVIX_FAIL_IF_OBJECT(IsCompressedTextureFormat(format),
                         "Rebuilding mipmaps of compressed textures is not supported",
                         GetInstanceID());
    // CreateMipMap writes the lower levels into the block itself, so a block shared with an upload
    // has to be copied first.
    UnshareTextureData();
    for (int image = 0; image < m_TexData->GetImageCount(); ++image)
        CreateMipMap(m_TexData->GetImageData(image), m_TexData->GetWidth(), m_TexData->GetHeight(),
                     1, format);
}

void Texture2D::ApplyFromScript(bool updateMipmaps, bool makeNoLongerReadable)
{
    // Set before the upload because UploadTexture reads m_IsReadable to decide whether to drop the
    // pixels. The second flag then keeps unforced unloads and later re-uploads away from this
    // texture, whose script-made pixels could not be restored from disk.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_ReleasedByScript = true;
    }
    // Mips of a compressed format cannot be rebuilt, so such a texture uploads the levels it has,
    // whatever `updateMipmaps` says.
    if (IsCompressedTextureFormat(GetTextureFormat()) || !updateMipmaps)
        UploadWithoutMipRebuild();
    else
        Apply();
}

bool Texture2D::Resize(int width, int height, int format, bool hasMipMap)
{
    TAVIX_FAIL_IF_OBJECT(!m_IsReadable, "Texture is not readable.", GetInstanceID(), false);
    TAVIX_FAIL_IF_OBJECT(IsCompressedTextureFormat(format),
                         "Can't resize to a compressed texture format", GetInstanceID(), false);
    // The old pixels and device textures are discarded, not scaled. The new block holds fill
    // bytes, and nothing reaches the device until the next upload.
    return InitTexture(width, height, format, hasMipMap ? kMipmapMask : 0, 1, 0);
}

bool Texture2D::ExtractImage(ImageReference& destination, int imageIndex) const
{
    TAVIX_FAIL_IF_OBJECT(m_TexData == nullptr || imageIndex < 0 ||
                             imageIndex >= m_TexData->GetImageCount(),
                         "Texture is not accessible.", GetInstanceID(), false);
    const int format = m_TexData->GetFormat();
    // Reading the level nearest the wanted size avoids scaling down from the full image: for a 64
    // x 64 destination a 256 x 256 texture is read at level 2, or at level 0 if it has no mips.
    const int level =
        std::min(MipLevelForTargetSize(m_DataWidth, m_DataHeight, destination.GetWidth(),
                                       destination.GetHeight()),
                 m_TexData->CountMipmaps() - 1);
    const int width = MipLevelSize(m_DataWidth, level), height = MipLevelSize(m_DataHeight, level);
    dynamic_array<uint8_t> wholeBlocks(kMemTempAlloc);
    const uint8_t* from =
        WholeBlockLevel(m_TexData->GetImageData(imageIndex) + m_TexData->MipLevelOffset(level),
                        width, height, format, wholeBlocks);
    if (!IsCompressedTextureFormat(format))
    {
        destination.BlitImage(ImageReference(width, height, TextureRowBytes(width, format), format,
                                             const_cast<uint8_t*>(from)),
                              kBlitModeBilinear);
        return true;
    }
    const int wholeWidth = (width + 3) & ~3, wholeHeight = (height + 3) & ~3;
    ImageBuffer decompressed(wholeWidth, wholeHeight, kTexFormatRGBA32);
    if (DecompressTextureImage(format, width, height, from, wholeWidth, wholeHeight,
                               decompressed.GetImageData()))
        destination.BlitImage(decompressed.ClipImage(0, 0, width, height), kBlitModeBilinear);
    return true;
}

void Texture2D::ApplySettings()
{
    // The device takes sampler settings per texture ID, so the second texture needs a call of its
    // own or it would keep the old filter and wrap modes.
    Super::ApplySettings();
    if (m_PaddedUploaded)
        m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), GetActiveSRGB());
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    if (m_ReleasedByScript && !forceUnloadAll)
        return;
    DeleteGPUTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_ReleasedByScript)
        return;
    if (m_TexData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // Loading the object again reads the stored sampler settings over the current ones, so values
    // changed at run time are set aside, put back and applied afterwards.
    const GLTextureSettings settings = m_TextureSettings;
    GetPersistentManager().ReloadFromDisk(*this);
    m_TextureSettings = settings;
    ApplySettings();
}

// The loading thread's queue

void Texture2D::OnAfterLoadThreaded()
{
    // Only the pointer is queued here; the upload itself waits for ProcessPendingUploads.
    PendingUploads& pending = GetPendingUploads();
    pending.mutex.Lock();
    pending.textures.push_back(this);
    pending.mutex.Unlock();
    Thread::Sleep(0.001);
}

void Texture2D::ProcessPendingUploads()
{
    PendingUploads& pending = GetPendingUploads();
    pending.mutex.Lock();
    // The batch is a copy and the queue is emptied at once, so textures queued during the uploads
    // wait for the next call.
    dynamic_array<Texture2D*> batch(pending.textures);
    pending.textures.clear();
    int64_t bytes = 0;
    for (Texture2D* texture : batch)
        if (texture != nullptr && texture->m_TexData != nullptr)
            bytes += texture->m_TexData->GetImageSize();
    bool locked = true;
    // A small batch frees the queue at once, so loading threads can go on adding to it. A large
    // one holds them back until its pixels are uploaded: two textures of 200000 bytes unlock
    // early, while three make 600000, over the limit of 524288.
    if (bytes <= kLockedUploadBatchBytes)
    {
        pending.mutex.Unlock();
        locked = false;
    }
    // Textures are destroyed on the main thread: none goes while this runs.
    for (Texture2D* texture : batch)
        if (texture != nullptr && texture->m_TexData != nullptr)
            texture->UploadTexture(false);
    if (locked)
        pending.mutex.Unlock();
}

void Texture2D::RemoveFromPendingUploads()
{
    if (s_PendingUploads == nullptr)
        return;
    Mutex::AutoLock lock(s_PendingUploads->mutex);
    // Entries are cleared rather than erased, and the loop runs to the end, so a texture queued
    // more than once leaves no pointer behind.
    for (Texture2D*& entry : s_PendingUploads->textures)
        if (entry == this)
            entry = nullptr;
}

void Texture2D::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    if ((mode & 32) != 0 || m_TexData == nullptr)
        return;
    // With mode bit 2, a texture that ProcessPendingUploads has already uploaded is not uploaded a
    // second time.
    if ((mode & 2) != 0 && m_Uploaded)
        return;
    UploadTexture(false);
}

void Texture2D::CleanupBeforeDestroy()
{
    // The device textures are deleted through their IDs, so this comes before ReleaseTextureID and
    // before the base class gives up m_TexID.
    DeleteGPUTextures();
    ReleaseTextureID(m_SecondaryTexID);
    RemoveFromPendingUploads();
    Super::CleanupBeforeDestroy();
}

// Stored form

namespace
{
// Pixel bytes of formats stored in 16- or 32-bit units, after a read of the
// other byte order.
void SwapPixelBytes(uint8_t* data, uint32_t size, int format)
{
    // The bytes 12 34 become 34 12 in the 16-bit formats, and 01 02 03 04 become 04 03 02 01 in
    // the float format. Other formats are left as read, and the loop bounds leave out an
    // incomplete last unit.
    if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
        for (uint32_t i = 0; i + 1 < size; i += 2)
            std::swap(data[i], data[i + 1]);
    else if (format == kTexFormatARGBFloat)
        for (uint32_t i = 0; i + 3 < size; i += 4)
        {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
}
}  // namespace

void Texture2D::CheckStoredDimension()
{
    // 0 (no pixels) and 1, an older form of 2, are made 2 before upload;
    // anything else is damage. Cube maps have their dimension from their class.
    if (m_TextureDimension == kTexDimNone || m_TextureDimension == 1 ||
        m_TextureDimension == kTexDim2D || GetClassID() != ClassID(Texture2D))
        return;
    WarningStringObject(FormatString("Texture '%s' has an unknown dimension %d; it is a 2D texture",
                                     GetName(), m_TextureDimension)
                            .c_str(),
                        GetInstanceID());
    m_TextureDimension = kTexDim2D;
}

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    // Reading and writing share this sequence, so the order of the calls is the stored layout:
    // moving one changes how existing data is read.
    Super::Transfer(transfer);
    UnshareTextureData();
    StoredPixelValues stored;
    // When reading, the values stay in `stored` and touch no member until ReadPixelBytes has
    // checked them.
    if constexpr (!TransferFunction::IsReading())
        if (m_TexData != nullptr)
            stored = {m_TexData->GetWidth(),  m_TexData->GetHeight(), m_TexData->GetImageSize(),
                      m_TexData->GetFormat(), m_TexData->HasMips(),   m_TexData->GetImageCount()};
    transfer.Transfer(stored.width, "m_Width", kFieldReadOnly);
    transfer.Transfer(stored.height, "m_Height", kFieldReadOnly);
    transfer.Transfer(stored.imageSize, "m_CompleteImageSize", kFieldReadOnly);
    transfer.Transfer(stored.format, "m_TextureFormat", kFieldHidden);
    transfer.Transfer(stored.mipMap, "m_MipMap", kFieldReadOnly);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", kFieldReadOnly);
    transfer.Align();
    transfer.Transfer(stored.imageCount, "m_ImageCount", kFieldReadOnly);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kFieldHidden);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if constexpr (TransferFunction::IsReading())
    {
        CheckStoredSettings();
        CheckStoredDimension();
        ReadPixelBytes(transfer, stored);
    }
    else
    {
        uint32_t size = m_TexData != nullptr ? m_TexData->GetDataSize() : 0;
        transfer.TransferTypeless(&size, "image data", kFieldHidden);
        transfer.TransferTypelessData(size, m_TexData != nullptr ? m_TexData->GetData() : nullptr);
    }
}

template <class TransferFunction>
void Texture2D::ReadPixelBytes(TransferFunction& transfer, const StoredPixelValues& stored)
{
    const auto [width, height, imageSize, format, mipMap, imageCount] = stored;
    // The stored values size the new block: they must describe it exactly.
    ReleaseData();
    const int64_t total = int64_t(imageSize) * int64_t(imageCount);
    const bool empty = imageSize == 0 || imageCount == 0;
    // The order of the tests counts: sides and format are checked before ImageSizeFor uses them. A
    // 64 x 64 image at 4 bytes a pixel without mips must state exactly 16384 bytes.
    const bool valid =
        uint32_t(width) <= uint32_t(kMaxTextureSize) && height >= 0 && height <= kMaxTextureSize &&
        IsValidTextureFormat(format) && imageCount >= 0 &&
        imageSize == ImageSizeFor(width, height, format, mipMap) &&
        total + TextureDataTailBytes(format) <= int64_t(std::numeric_limits<uint32_t>::max());
    uint32_t size = 0;
    transfer.TransferTypeless(&size, "image data", kFieldHidden);
    // A texture stored without pixels is not an error. The data call is still made, as on the
    // other paths, because it pairs with TransferTypeless.
    if (empty && size == 0)
    {
        m_DataWidth = m_DataHeight = 0;
        transfer.TransferTypelessData(0, nullptr);
        return;
    }
    // The block is sized from the stored values but filled with `size` bytes, so a larger `size`
    // would write past its end and a smaller one would leave pixels unread.
    if (!valid || int64_t(size) != total)
    {
        ErrorStringObject(
            FormatString("Texture '%s' has invalid stored pixel data (%d x %d, format %d, %d "
                         "images of %d bytes, %u bytes stored); it keeps no pixels",
                         GetName(), width, height, format, imageCount, imageSize, size)
                .c_str(),
            GetInstanceID());
        m_DataWidth = m_DataHeight = 0;
        transfer.TransferTypelessData(size, nullptr);
        return;
    }
    CreatePixelData(width, height, format, imageSize, imageCount, mipMap, true);
    m_GPUWidth = RoundTextureSizeForDevice(width, mipMap, format);
    m_GPUHeight = RoundTextureSizeForDevice(height, mipMap, format);
    m_TexelSizeX = 1.0f / float(m_GPUWidth);
    m_TexelSizeY = 1.0f / float(m_GPUHeight);
    UpdatePOTFlags();
    transfer.TransferTypelessData(size, m_TexData->GetData());
    // Done after the bytes are in the block, and only for data written in the other byte order;
    // the pixel bytes are read raw, without the swapping that single fields get.
    if (transfer.IsSwapping())
        SwapPixelBytes(m_TexData->GetData(), size, format);
}

TAVIX_IMPLEMENT_TRANSFER(Texture2D);
