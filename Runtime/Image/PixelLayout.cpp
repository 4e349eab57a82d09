/*
 * Translates a texture format number into the PixelLayout that describes its channels. Integer
 * formats get masks over the little-endian pixel word, so the lowest mask byte is the first byte
 * in memory, while half and float formats get one bit per component index.
 */
#include "Runtime/Image/PixelLayout.h"

#include "Runtime/Image/TextureFormat.h"

PixelLayout GetPixelLayoutForFormat(int format)
{
    switch (format)
    {
        // The grey channel is the blue mask, which is 0 here, so converting to a colour layout
        // gives black with the alpha carried over.
        case kTexFormatAlpha8:
            // Filled by hand: a grey layout whose only channel is alpha.
            return PixelLayout{8 | kPixelLayoutInteger | kPixelLayoutGrey,
                               0,
                               0,
                               0,
                               0xFF,
                               0,
                               0,
                               0,
                               8,
                               0xFF,
                               0,
                               0,
                               7};
        case kTexFormatARGB4444:
            return MakePixelLayout(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelLayoutInteger);
        case kTexFormatRGB24:
            return MakePixelLayout(24, 0xFF, 0xFF00, 0xFF0000, 0, kPixelLayoutInteger);
        case kTexFormatRGBA32:
            return MakePixelLayout(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, kPixelLayoutInteger);
        // Memory order is alpha, red, green, blue: alpha's mask 0xFF is byte 0 and blue's
        // 0xFF000000 is byte 3.
        case kTexFormatARGB32:
            return MakePixelLayout(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, kPixelLayoutInteger);
        // Bits are component indices: alpha's mask 1 is component 0 and red's mask 2 is component
        // 1.
        case kTexFormatARGBFloat:
            return MakePixelLayout(128, 2, 4, 8, 1, kPixelLayoutFloat);
        case kTexFormatRGB565:
            return MakePixelLayout(16, 0xF800, 0x07E0, 0x001F, 0, kPixelLayoutInteger);
        case kTexFormatBGR24:
            return MakePixelLayout(24, 0xFF0000, 0xFF00, 0xFF, 0, kPixelLayoutInteger);
        case kTexFormatRGBA4444:
            return MakePixelLayout(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelLayoutInteger);
        case kTexFormatBGRA32:
            return MakePixelLayout(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixelLayoutInteger);
        case kTexFormatRHalf:
            return MakePixelLayout(16, 1, 0, 0, 0, kPixelLayoutHalf);
        case kTexFormatRGHalf:
            return MakePixelLayout(32, 1, 2, 0, 0, kPixelLayoutHalf);
        case kTexFormatRGBAHalf:
            return MakePixelLayout(64, 1, 2, 4, 8, kPixelLayoutHalf);
        case kTexFormatRFloat:
            return MakePixelLayout(32, 1, 0, 0, 0, kPixelLayoutFloat);
        case kTexFormatRGFloat:
            return MakePixelLayout(64, 1, 2, 0, 0, kPixelLayoutFloat);
        case kTexFormatRGBAFloat:
            return MakePixelLayout(128, 1, 2, 4, 8, kPixelLayoutFloat);
        // Red is the high byte of the word, so green comes first in memory.
        case kTexFormatRG16:
            return MakePixelLayout(16, 0xFF00, 0x00FF, 0, 0, kPixelLayoutInteger);
        case kTexFormatABGR32:
            return MakePixelLayout(32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF, kPixelLayoutInteger);
        default:
            // The zero layout has BytesPerPixel 0, which PixelConverter::Setup refuses.
            return PixelLayout{};
    }
}
