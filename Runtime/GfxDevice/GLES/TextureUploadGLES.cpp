/*
 * Sends a 2D image and its mip levels to GL, changing the pixel format on the CPU where the device
 * cannot take it as it is. The upload first settles the format GL gets, then how many levels the
 * storage holds, and allocates that storage before any pixels go out. It then walks the source
 * level by level, passing each one straight through, decoding it to RGBA32 or blitting it into a
 * scratch buffer. Steps through the source follow the original format, while the sizes sent follow
 * the upload format.
 */
#include "Runtime/GfxDevice/GLES/TextureUploadGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GLES/GLCalls.h"
#include "Runtime/GfxDevice/GLES/TextureFormatGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/PVRTCDecoder.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
bool IsPVRTCFormat(int format)
{
    return format >= kTexFormatPVRTC_RGB_2BPP && format <= kTexFormatPVRTC_RGBA_4BPP;
}

bool IsFormatSupported(int format, const GraphicsCaps& caps)
{
    // The range test must come first, as format indexes the capability table; a value outside it
    // counts as unsupported.
    return format >= 0 && format < kTexFormatCount && caps.supportsTextureFormat[format];
}

// Bytes of one level of the source data.
int64_t LevelSize(int format, int width, int height)
{
    if (IsPVRTCFormat(format))
        return int64_t(PVRTCImageSize(format, width, height));
    return CalculateImageSize(width, height, format);
}

// Smallest level size kept in immutable storage.
int MinimumStorageSize(int format)
{
    if (format == kTexFormatPVRTC_RGB_4BPP || format == kTexFormatPVRTC_RGBA_4BPP)
        return 8;
    if (IsPVRTCFormat(format))
        return 16;
    return IsCompressedTextureFormat(format) ? 4 : 2;
}

int MipCount(int size)
{
    // Counts the chain from size down to 1, so 8 gives 4 (8, 4, 2, 1).
    int count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}
}  // namespace

bool NeedsDecompressionGLES(int format, const GraphicsCaps& caps)
{
    if (!IsCompressedTextureFormat(format) || IsFormatSupported(format, caps))
        return false;
    // A compressed format outside these families is still reported as needing decompression, only
    // without a warning.
    const char* family = nullptr;
    if (IsPVRTCFormat(format))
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
    // The same condition as in NeedsDecompressionGLES, without the printing; the two have to agree
    // on what becomes RGBA32.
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
        case kTexFormatRGBAFloat:
        case kTexFormatBGRA32:
            return IsFormatSupported(format, caps) ? format : kTexFormatRGBA32;
        default:
            return format;
    }
}

int StorageLevelsGLES(int uploadFormat, int width, int height, int requestedLevels,
                      const GraphicsCaps& caps)
{
    (void)width;
    (void)height;
    if (!caps.gles.supportsTextureStorage || requestedLevels <= 1)
        return std::max(requestedLevels, 1);
    // Of the levels from the minimum size down to 1, all but the first are dropped. RGBA32 has
    // minimum 2, so 9 requested levels give 9 - 2 + 1 = 8; 4BPP PVRTC has minimum 8, so they give
    // 9 - 4 + 1 = 6.
    int smallest = MipCount(MinimumStorageSize(uploadFormat));
    return requestedLevels < smallest ? 1 : requestedLevels - smallest + 1;
}

int64_t UploadTexture2DGLES(GLCalls& gl, uint32_t texture, int format, const uint8_t* data,
                            int64_t dataSize, int width, int height, int mipCount, int colorSpace)
{
    const GraphicsCaps& caps = gl.Caps();
    bool decompress = NeedsDecompressionGLES(format, caps);
    int uploadFormat = decompress ? kTexFormatRGBA32 : UploadFormatGLES(format, caps);
    int levels = StorageLevelsGLES(uploadFormat, width, height, mipCount, caps);
    gl.AllocateTextureStorage(texture, kGLTexDim2D, levels, uploadFormat, colorSpace, 1, width,
                              height, 1, false);
    // Without data the texture still has its storage, and nothing is read.
    if (data == nullptr)
        return 0;

    dynamic_array<uint8_t> scratch(kMemTexture);
    // Sized once for level 0, the largest, and reused by the smaller levels. It stays empty when
    // the data is sent unchanged.
    if (uploadFormat != format)
        scratch.resize_uninitialized(size_t(std::max<int64_t>(
            CalculateImageSize(width, height, uploadFormat), int64_t(width) * height * 4)));
    int64_t consumed = 0;
    for (int level = 0; level < levels; ++level)
    {
        int w = std::max(1, width >> level), h = std::max(1, height >> level);
        int64_t size = LevelSize(format, w, h);
        if (size <= 0 || size > dataSize - consumed)
            break;  // the data ends before this level
        const uint8_t* source = data + consumed;
        const void* pixels = source;
        int64_t uploadSize = size;
        if (decompress)
        {
            uploadSize = int64_t(w) * h * 4;
            // A failed decode sends zeros instead of leftovers from the previous level or
            // uninitialized memory.
            if (!DecompressTextureData(format, w, h, source, size_t(size), w, h, scratch.data()))
                memset(scratch.data(), 0, size_t(uploadSize));
            pixels = scratch.data();
        }
        else if (uploadFormat != format)
        {
            uploadSize = CalculateImageSize(w, h, uploadFormat);
            ImageReference from(w, h, TextureRowBytes(w, format), format,
                                const_cast<uint8_t*>(source));
            ImageReference to(w, h, TextureRowBytes(w, uploadFormat), uploadFormat, scratch.data());
            to.BlitImage(from);
            pixels = scratch.data();
        }
        gl.UploadTextureSubImage(texture, kGLTexDim2D, level, uploadFormat, colorSpace, 0, 0, 0, w,
                                 h, 1, uploadSize, pixels);
        // Advances by the source size, not uploadSize: a decoded 4 x 4 level sends 64 bytes
        // however few it took up in the data.
        consumed += size;
    }
    return consumed;
}
