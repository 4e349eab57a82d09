#pragma once
// Texture format codes and the sizes of images stored in them. The codes are
// stored in asset files and cross the script interface, so they never change.

#include <cstdint>

enum TextureFormat : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatLuminanceAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatRG16 = 21,
    kTexFormatPVRTC_RGB_2BPP = 30,
    kTexFormatPVRTC_RGBA_2BPP = 31,
    kTexFormatPVRTC_RGB_4BPP = 32,
    kTexFormatPVRTC_RGBA_4BPP = 33,
    kTexFormatETC1_RGB = 34,
    kTexFormatATC_RGB = 35,
    kTexFormatATC_RGBA = 36,
    kTexFormatEAC_R11 = 41,
    kTexFormatEAC_R11_SIGNED = 42,
    kTexFormatEAC_RG11 = 43,
    kTexFormatEAC_RG11_SIGNED = 44,
    kTexFormatETC2_RGB8 = 45,
    kTexFormatETC2_RGB8_A1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_4x4_RGB = 48,
    kTexFormatASTC_5x5_RGB = 49,
    kTexFormatASTC_6x6_RGB = 50,
    kTexFormatASTC_8x8_RGB = 51,
    kTexFormatASTC_10x10_RGB = 52,
    kTexFormatASTC_12x12_RGB = 53,
    kTexFormatASTC_4x4_RGBA = 54,
    kTexFormatASTC_5x5_RGBA = 55,
    kTexFormatASTC_6x6_RGBA = 56,
    kTexFormatASTC_8x8_RGBA = 57,
    kTexFormatASTC_10x10_RGBA = 58,
    kTexFormatASTC_12x12_RGBA = 59,
    kTexFormatABGR32 = 1000,
};

// Bytes per pixel of the uncompressed formats; 0 for block-compressed and
// unassigned codes. ABGR32 (1000) has no table entry and answers 0 here; the
// image sizes use ImageBytesPerPixel, which gives it the 4 bytes of its layout.
int TextureFormatBytesPerPixel(int format);
int ImageBytesPerPixel(int format);
int TextureRowBytes(int width, int format);
bool TextureFormatHasAlpha(int format);
int TextureFormatMinimumMipSize(int format);
// Sizes of textures in the format are aligned up to multiples of it: 4 for
// DXT, ETC, ATC and EAC, 1 for every other format (PVRTC and ASTC included).
int TextureFormatBlockSize(int format);
bool IsFloatTextureFormat(int format);
// PVRTC at 2 and 4 bits per pixel, RGB and RGBA.
inline bool IsPVRTCTextureFormat(int format)
{
    return format >= kTexFormatPVRTC_RGB_2BPP && format <= kTexFormatPVRTC_RGBA_4BPP;
}
// Block-compressed formats (DXT, PVRTC, ETC, ATC, EAC, ETC2, ASTC): codes 10 to
// 12, 30 to 36 and 41 to 59.
bool IsCompressedTextureFormat(int format);
// Formats a texture may hold: 1 to 22, 30 to 36 and 41 to 59 (23 has a pixel
// size yet is not one).
bool IsValidTextureFormat(int format);
// Spare bytes after a texture's pixel data: one pixel, none for block formats.
int TextureDataTailBytes(int format);
// Spare bytes after the pixels of an owned image buffer.
constexpr int ImageDataTailMargin = 16;

// Number of levels of a chain that halves every dimension down to 1 (0 for an
// empty image).
int CalculateMipMapCount3D(int width, int height, int depth);
// A dimension at a mip level: halved per level, never below 1.
inline int MipLevelSize(int size, int level)
{
    return level < 31 && (size >> level) > 1 ? size >> level : 1;
}

// Byte sizes are 64-bit: a 16384 x 16384 RGBAFloat image alone is 4 GiB.
int64_t CalculateImageSize(int width, int height, int format);
int64_t CalculateMipChainSize(int width, int height, int format, int mipCount);
int64_t CalculateFullMipChainSize(int width, int height, int format);
