#pragma once
// PixelLayout: how the channels of one pixel lie in memory, the description
// that every blit, conversion and clear works from.

#include <cstdint>

enum PixelLayoutFlags : uint32_t
{
    kPixelLayoutBitsMask = 0xFFFF,
    kPixelLayoutInteger = 0x80000000,  // channels are bit fields of the little-endian word
    kPixelLayoutHalf = 0x40000000,     // channels are 16-bit half floats
    kPixelLayoutFloat = 0x20000000,    // channels are 32-bit floats
    kPixelLayoutMasks = 0x10000000,    // built from four masks
    kPixelLayoutGrey = 0x08000000,     // single-channel layout (its grey channel is the blue mask)
};

// Integer layouts: the channel masks are bits of the pixel word. Half and float
// layouts: bit n of a mask means component n of the pixel.
struct PixelLayout
{
    uint32_t flags;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
    uint8_t blueBits, greenBits, redBits, alphaBits;
    uint8_t blueTopBit, greenTopBit, redTopBit, alphaTopBit;

    constexpr uint32_t BitsPerPixel() const { return flags & kPixelLayoutBitsMask; }
    constexpr uint32_t BytesPerPixel() const { return BitsPerPixel() / 8; }
    constexpr bool Is(uint32_t kind) const { return (flags & kind) != 0; }
    // Same layout: flags and masks equal (the other fields follow from them).
    constexpr bool SameAs(const PixelLayout& other) const
    {
        return flags == other.flags && redMask == other.redMask && greenMask == other.greenMask &&
               blueMask == other.blueMask && alphaMask == other.alphaMask;
    }
};

struct MaskBitRange
{
    uint8_t width;   // top bit - lowest bit + 1 (the whole span of a mask with holes); 0 for 0
    uint8_t topBit;  // 0xFF for 0
};

constexpr MaskBitRange GetMaskBitRange(uint32_t mask)
{
    if (mask == 0)
        return {0, 0xFF};
    int top = 31;
    while ((mask >> top) == 0)
        --top;
    int low = 0;
    while (((mask >> low) & 1) == 0)
        ++low;
    return {uint8_t(top - low + 1), uint8_t(top)};
}

constexpr PixelLayout MakePixelLayout(uint32_t bitsPerPixel, uint32_t redMask, uint32_t greenMask,
                                      uint32_t blueMask, uint32_t alphaMask, uint32_t kind)
{
    const MaskBitRange r = GetMaskBitRange(redMask), g = GetMaskBitRange(greenMask),
                       b = GetMaskBitRange(blueMask), a = GetMaskBitRange(alphaMask);
    return PixelLayout{bitsPerPixel | kind | kPixelLayoutMasks,
                       redMask,
                       greenMask,
                       blueMask,
                       alphaMask,
                       b.width,
                       g.width,
                       r.width,
                       a.width,
                       b.topBit,
                       g.topBit,
                       r.topBit,
                       a.topBit};
}

// The layout of an uncompressed texture format; all zeros for formats without one.
PixelLayout GetPixelLayoutForFormat(int format);
