/*
 * Moves texture pixels from memory into GL, first converting or decoding the formats that GL
 * cannot take. An UploadPlan fixes the format to send, StorageLevelsGLES fixes the level count,
 * and storage is allocated before any pixels go out. Each level then passes through LevelPixels,
 * which hands back either the source itself or one scratch buffer that all levels share. The
 * region upload takes the same path but allocates nothing, so the level it writes to must already
 * have storage.
 */
#include "Runtime/GfxGLES/TextureUploadGLES.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/TextureFormatGLES.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
bool IsFormatSupported(int format, const GraphicsCaps& caps)
{
    // The range check comes first because the format is used as an array index.
    return format >= 0 && format < kTexFormatCount && caps.supportsTextureFormat[format];
}

// Bytes of one level of the source data.
int64_t LevelSize(int format, int width, int height)
{
    if (IsPVRTCTextureFormat(format))
        return int64_t(PVRTCImageSize(format, width, height));
    return CalculateImageSize(width, height, format);
}

// Smallest level size kept in immutable storage.
int MinimumStorageSize(int format)
{
    // StorageLevelsGLES drops the levels below this size from the end of the mip chain.
    if (format == kTexFormatPVRTC_RGB_4BPP || format == kTexFormatPVRTC_RGBA_4BPP)
        return 8;
    if (IsPVRTCTextureFormat(format))
        return 16;
    return IsCompressedTextureFormat(format) ? 4 : 2;
}

// Counts the halvings down to 1: 8 gives 4 (8, 4, 2, 1). Sizes of 1 or less give 1.
int MipCount(int size)
{
    int count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}
}  // namespace

// True only for block formats the device lacks; uncompressed formats that merely need another
// layout give false. Each call that returns true for a named family also logs the warning. Other
// block formats give true silently.
bool NeedsDecompressionGLES(int format, const GraphicsCaps& caps)
{
    if (!IsCompressedTextureFormat(format) || IsFormatSupported(format, caps))
        return false;
    const char* family = nullptr;
    if (IsPVRTCTextureFormat(format))
        family = "PVRTC";
    else if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        family = "DXT";
    else if (format == 34)  // ETC1
        family = "ETC";
    else if (format == 35 || format == 36)
        family = "ATC";
    if (family != nullptr)
        PrintfConsole("WARNING: %s texture format is not supported, decompressing texture\n",
                      family);
    return true;
}

int UploadFormatGLES(int format, const GraphicsCaps& caps)
{
    // The same condition as in NeedsDecompressionGLES, and the two must stay in step: whenever
    // that returns true, the upload format has to be RGBA32, which is what the decoder writes.
    if (IsCompressedTextureFormat(format) && !IsFormatSupported(format, caps))
        return kTexFormatRGBA32;
    switch (format)
    {
        case kTexFormatARGB4444:
            return kTexFormatRGBA4444;
        case kTexFormatARGB32:
            return kTexFormatRGBA32;
        case 8:  // RGB 16-bit
            return kTexFormatRGB24;
        case kTexFormatARGBFloat:
        case kTexFormatBGRA32:
            // On the fallback to RGBA32, float pixels are reduced to 8 bits per channel.
            return IsFormatSupported(format, caps) ? format : kTexFormatRGBA32;
        default:
            return format;
    }
}

// With texture storage, the tail of the chain is cut at the minimum size. A 64 x 64 RGBA32 texture
// with 7 levels has a minimum of 2, so MipCount gives 2 and 7 - 2 + 1 = 6 levels remain, down to 2
// x 2. A chain shorter than the cut keeps only its top level. The count comes from the requested
// levels alone, not from the width and height.
int StorageLevelsGLES(int uploadFormat, int width, int height, int requestedLevels,
                      const GraphicsCaps& caps)
{
    (void)width;
    (void)height;
    if (!caps.gles.supportsTextureStorage || requestedLevels <= 1)
        return std::max(requestedLevels, 1);
    int smallest = MipCount(MinimumStorageSize(uploadFormat));
    return requestedLevels < smallest ? 1 : requestedLevels - smallest + 1;
}

namespace
{
// The format sent to GL for a source format, and whether the source is
// decoded into it first (block formats GL lacks go as RGBA32).
struct UploadPlan
{
    bool decompress;
    int uploadFormat;

    // Building a plan can log the decompression warning, so one plan serves a whole upload.
    UploadPlan(int format, const GraphicsCaps& caps)
        : decompress(NeedsDecompressionGLES(format, caps)),
          uploadFormat(UploadFormatGLES(format, caps))
    {
    }
};

// Scratch for LevelPixels of levels up to width x height x depth; none when
// the source goes to GL as it is.
void ReserveScratch(dynamic_array<uint8_t>& scratch, int format, int uploadFormat, int width,
                    int height, int depth)
{
    // The buffer holds at least 4 bytes per pixel because decoded blocks are written as RGBA32; a
    // 4 x 4 level gets 64 bytes or more. It is sized for the largest level, so the smaller ones
    // reuse it without growing it.
    if (uploadFormat != format)
        scratch.resize_uninitialized(
            size_t(std::max<int64_t>(CalculateImageSize(width, height, uploadFormat),
                                     int64_t(width) * height * 4) *
                   depth));
}

// The pixels of one level in the format sent to GL: the source itself, or
// decoded or converted into scratch (slice by slice).
const void* LevelPixels(int format, int uploadFormat, bool decompress, const uint8_t* source,
                        int64_t size, int width, int height, int depth, uint8_t* scratch,
                        int64_t& uploadSize)
{
    if (decompress)
    {
        // The decoder is given a single slice, so depth has to be 1 here. UploadTextureGLES
        // ensures this by turning away 3D textures that need decoding.
        uploadSize = int64_t(width) * height * 4 * depth;
        // The scratch memory is uninitialized, so a failed decode is replaced by zeros and not by
        // leftover bytes.
        if (!DecompressTextureData(format, width, height, source, size_t(size), width, height,
                                   scratch))
            memset(scratch, 0, size_t(uploadSize));
        return scratch;
    }
    if (uploadFormat == format)
    {
        uploadSize = size;
        return source;
    }
    int64_t sliceFrom = CalculateImageSize(width, height, format);
    int64_t sliceTo = CalculateImageSize(width, height, uploadFormat);
    // Source and target slices are stepped separately, as their sizes differ when the two formats
    // have different pixel sizes.
    for (int slice = 0; slice < depth; ++slice)
    {
        ImageReference from(width, height, TextureRowBytes(width, format), format,
                            const_cast<uint8_t*>(source + slice * sliceFrom));
        ImageReference to(width, height, TextureRowBytes(width, uploadFormat), uploadFormat,
                          scratch + slice * sliceTo);
        to.BlitImage(from);
    }
    uploadSize = sliceTo * depth;
    return scratch;
}
}  // namespace

// Returns how far into the source data the upload read, or 0 when the request is rejected or has
// no data. The checks come before the allocation, so a rejected request leaves the texture
// untouched.
int64_t UploadTextureGLES(GLCalls& gl, uint32_t texture, const TextureUploadGLES& upload)
{
    const GraphicsCaps& caps = gl.Caps();
    const int dimension = upload.dimension;
    const int format = upload.format;
    int faces = dimension == kGLTexDimCube ? 6 : 1;
    if (dimension != kGLTexDim2D && dimension != kGLTexDim3D && dimension != kGLTexDimCube)
        return 0;
    if (upload.width <= 0 || upload.height <= 0 || upload.depth <= 0)
        return 0;
    if (dimension == kGLTexDim3D && !caps.supports3DTextures)
        return 0;
    // Decoded block formats are 2D only.
    const UploadPlan plan(format, caps);
    if (plan.decompress && dimension == kGLTexDim3D)
        return 0;
    const int uploadFormat = plan.uploadFormat;
    int levels =
        StorageLevelsGLES(uploadFormat, upload.width, upload.height, upload.mipCount, caps);
    // Storage is made even when there are no pixels, which lets a caller create a texture now and
    // fill it later.
    gl.AllocateTextureStorage(texture, dimension, levels, uploadFormat, upload.colorSpace, 1,
                              upload.width, upload.height, upload.depth, false);
    if (upload.data == nullptr)
        return 0;

    // Each face reads its own stretch of the data; a face stride of 0 packs
    // the faces one after the other.
    dynamic_array<uint8_t> scratch(kMemTexture);
    ReserveScratch(scratch, format, uploadFormat, upload.width, upload.height, upload.depth);
    int64_t consumed = 0;
    for (int face = 0; face < faces; ++face)
    {
        // With a stride of 128, face 2 starts at byte 256; with a stride of 0, it starts where the
        // furthest level uploaded so far ended.
        int64_t offset = upload.faceStride > 0 ? face * upload.faceStride : consumed;
        if (offset < 0 || offset > upload.dataSize)
            break;
        for (int level = 0; level < levels; ++level)
        {
            // Each side halves on its own and stops at 1: level 5 of a 64 x 16 texture is 2 x 1.
            int w = std::max(1, upload.width >> level), h = std::max(1, upload.height >> level);
            int d = dimension == kGLTexDim3D ? std::max(1, upload.depth >> level) : 1;
            int64_t size = LevelSize(format, w, h) * d;
            // Comparing with the remaining bytes avoids the overflow that offset + size could
            // cause. The break leaves only this face's levels.
            if (size <= 0 || size > upload.dataSize - offset)
                break;  // the data ends before this level
            int64_t uploadSize = 0;
            const void* pixels =
                LevelPixels(format, uploadFormat, plan.decompress, upload.data + offset, size, w, h,
                            d, scratch.data(), uploadSize);
            gl.UploadTextureSubImage(texture, dimension, level, uploadFormat, upload.colorSpace, 0,
                                     0, face, w, h, d, uploadSize, pixels);
            offset += size;
            // An end position and not a sum, so gaps between faces count: six faces of 100 bytes
            // at a stride of 128 give 5 * 128 + 100 = 740.
            consumed = std::max(consumed, offset);
        }
    }
    return consumed;
}

int64_t UploadTexture2DGLES(GLCalls& gl, uint32_t texture, int format, const uint8_t* data,
                            int64_t dataSize, int width, int height, int mipCount, int colorSpace)
{
    return UploadTextureGLES(gl, texture,
                             TextureUploadGLES::Make(kGLTexDim2D, format, data, dataSize, width,
                                                     height, 1, mipCount, colorSpace));
}

// Replaces part of one level of a 2D texture. The data holds just the region, starting at its
// first pixel, not the full level. False means that nothing was sent; true does not report GL
// errors. Whether the region fits inside the level is not checked here, so the caller has to
// ensure it.
bool UploadTextureRegionGLES(GLCalls& gl, uint32_t texture, int format, const uint8_t* data,
                             int64_t dataSize, int level, const RectInt& region, int colorSpace)
{
    const GraphicsCaps& caps = gl.Caps();
    if (data == nullptr || region.width <= 0 || region.height <= 0 || region.x < 0 ||
        region.y < 0 || level < 0)
        return false;
    // The size is measured in the source format, before any conversion, because it is compared
    // with the caller's data.
    int64_t size = LevelSize(format, region.width, region.height);
    if (size <= 0 || size > dataSize)
        return false;
    const UploadPlan plan(format, caps);
    dynamic_array<uint8_t> scratch(kMemTexture);
    ReserveScratch(scratch, format, plan.uploadFormat, region.width, region.height, 1);
    int64_t uploadSize = 0;
    const void* pixels = LevelPixels(format, plan.uploadFormat, plan.decompress, data, size,
                                     region.width, region.height, 1, scratch.data(), uploadSize);
    gl.UploadTextureSubImage(texture, kGLTexDim2D, level, plan.uploadFormat, colorSpace, region.x,
                             region.y, 0, region.width, region.height, 1, uploadSize, pixels);
    return true;
}
