/*
 * Answers questions about texture format codes and computes the bytes that images and mip chains
 * take. Pixel formats are driven by one table of bytes per pixel, block formats by code ranges and
 * by formulas in CalculateImageSize. The chain functions add up that function's result level by
 * level, so a new format needs its size there before any chain is right. Nothing here holds state.
 */
#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr int kFormatTableSize = 60;

// Indexed by format code 0..59.
constexpr uint8_t kBytesPerPixel[kFormatTableSize] = {
    0,  1, 2, 3,  4, 4, 16, 2, 3, 2,  // 0-9
    0,  0, 0, 2,  4, 2, 4,  8, 4, 8,  // 10-19
    16, 2, 0, 12, 0, 0, 0,  0, 0, 0,  // 20-29
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0,  // 30-39
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0,  // 40-49
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0,  // 50-59
};

bool InRange(int value, int first, int last)
{
    return value >= first && value <= last;
}
}  // namespace

int TextureFormatBytesPerPixel(int format)
{
    // The range check comes first, so negative codes and 1000 never index the table.
    return InRange(format, 0, kFormatTableSize - 1) ? kBytesPerPixel[format] : 0;
}

int ImageBytesPerPixel(int format)
{
    return format == kTexFormatABGR32 ? 4 : TextureFormatBytesPerPixel(format);
}

int TextureRowBytes(int width, int format)
{
    return width * TextureFormatBytesPerPixel(format);
}

bool TextureFormatHasAlpha(int format)
{
    switch (format)
    {
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 9:
        case 11:
        case 12:
        case 13:
        case 14:
        case 17:
        case 20:
        case 31:
        case 33:
        case 36:
        case 46:
        case 47:
            return true;
        default:
            // The ASTC codes with alpha; 48 to 53 are the same block sizes without it.
            return InRange(format, 54, 59);
    }
}

int TextureFormatMinimumMipSize(int format)
{
    // PVRTC is handled before the fallback, because its block size below is 1.
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33)
        return 8;
    return TextureFormatBlockSize(format);
}

int TextureFormatBlockSize(int format)
{
    return InRange(format, 10, 12) || InRange(format, 34, 36) || InRange(format, 41, 47) ? 4 : 1;
}

bool IsFloatTextureFormat(int format)
{
    return format == 6 || InRange(format, 18, 20);
}

bool IsCompressedTextureFormat(int format)
{
    return InRange(format, kTexFormatDXT1, kTexFormatDXT5) ||
           InRange(format, kTexFormatPVRTC_RGB_2BPP, kTexFormatATC_RGBA) ||
           InRange(format, kTexFormatEAC_R11, kTexFormatASTC_12x12_RGBA);
}

bool IsValidTextureFormat(int format)
{
    // The bound is a bare 22 because that code has no name in the enum.
    return InRange(format, kTexFormatAlpha8, 22) ||
           InRange(format, kTexFormatPVRTC_RGB_2BPP, kTexFormatATC_RGBA) ||
           InRange(format, kTexFormatEAC_R11, kTexFormatASTC_12x12_RGBA);
}

int TextureDataTailBytes(int format)
{
    // The compressed check makes the 0 explicit; a code without a table entry, such as 22, gives 0
    // too.
    return IsCompressedTextureFormat(format) ? 0 : TextureFormatBytesPerPixel(format);
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    // The 0 in the list turns negative sizes into 0 before the unsigned cast, which would
    // otherwise make them huge.
    uint32_t largest = uint32_t(std::max({width, height, depth, 0}));
    // The bit width is the number of halvings down to 1, plus one: 256 gives 9, and 0 gives 0.
    return std::bit_width(largest);
}

int64_t CalculateImageSize(int width, int height, int format)
{
    // Widened before any product, since 16384 x 16384 x 16 is 2^32 and overflows an int.
    const int64_t w = width, h = height;
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatATC_RGB:
            // Rounds each side up to whole 4 x 4 blocks: 5 x 5 gives 2 * 2 * 8 = 32.
            return ((w + 3) / 4) * ((h + 3) / 4) * 8;
        case kTexFormatDXT3:
        case kTexFormatDXT5:
        case kTexFormatATC_RGBA:
            return ((w + 3) / 4) * ((h + 3) / 4) * 16;
        case kTexFormatPVRTC_RGB_2BPP:
        case kTexFormatPVRTC_RGBA_2BPP:
            // At 2 bits per pixel the area is at least 16 x 8, so 1 x 1 gives (256 + 7) / 8 = 32
            // bytes.
            return (std::max<int64_t>(h, 8) * std::max<int64_t>(w, 16) * 2 + 7) / 8;
        case kTexFormatPVRTC_RGB_4BPP:
        case kTexFormatPVRTC_RGBA_4BPP:
            // The minimum here is 8 x 8 at 4 bits, which again gives 32 bytes.
            return (std::max<int64_t>(h, 8) * std::max<int64_t>(w, 8) * 4 + 7) / 8;
        case kTexFormatETC1_RGB:
        case kTexFormatEAC_R11:
        case kTexFormatEAC_R11_SIGNED:
        case kTexFormatETC2_RGB8:
        case kTexFormatETC2_RGB8_A1:
            return (std::max<int64_t>(h, 4) * std::max<int64_t>(w, 4) * 4 + 7) / 8;
        case kTexFormatEAC_RG11:
        case kTexFormatEAC_RG11_SIGNED:
        case kTexFormatETC2_RGBA8:
            return (std::max<int64_t>(h, 4) * std::max<int64_t>(w, 4) * 8 + 7) / 8;
        default:
            break;
    }
    if (InRange(format, kTexFormatASTC_4x4_RGB, kTexFormatASTC_12x12_RGBA))
    {
        constexpr int kBlockEdges[6] = {4, 5, 6, 8, 10, 12};
        // The RGB and RGBA codes list the six block sizes in the same order, so the remainder
        // finds the edge for both: code 59 gives 11 % 6 = 5, edge 12.
        const int64_t n = kBlockEdges[(format - kTexFormatASTC_4x4_RGB) % 6];
        return ((w + n - 1) / n) * ((h + n - 1) / n) * 16;
    }
    // A code without a pixel size gives 0 bytes here.
    return h * (w * ImageBytesPerPixel(format));
}

int64_t CalculateMipChainSize(int width, int height, int format, int mipCount)
{
    if (width == 0 || height == 0 || mipCount <= 0)
        return 0;
    // Shifting an int by 32 or more is undefined, so levels from 31 on are set to 1 directly.
    auto level = [](int size, int i) { return i < 31 ? std::max(size >> i, 1) : 1; };
    int64_t total = 0;
    for (int i = 0; i < mipCount; ++i)
        total += CalculateImageSize(level(width, i), level(height, i), format);
    return total;
}

int64_t CalculateFullMipChainSize(int width, int height, int format)
{
    // The depth of 1 adds no level to a chain of a non-empty image.
    return CalculateMipChainSize(width, height, format, CalculateMipMapCount3D(width, height, 1));
}
