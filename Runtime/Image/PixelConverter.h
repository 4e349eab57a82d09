#pragma once
// Row conversion between integer pixel layouts: channel widening and narrowing,
// missing channels, grey, nearest and bilinear sampling within a row. The
// blitter builds one PixelConverter per blit and calls its row routine once per
// destination row.

#include <cstdint>

#include "Runtime/Image/PixelLayout.h"

enum ConvertMode : uint32_t
{
    kConvertScale = 1,
    kConvertLayout = 2,
    kConvertBilinear = 4,
};

// A zero mapping contributes nothing.
struct ChannelMapping
{
    uint32_t leftShift;
    uint32_t rightShift;
    uint32_t repeatShift;
    uint32_t sourceMask;
    uint32_t destMask;
};

struct ConvertRowArgs
{
    uint8_t* destRow;
    const uint8_t* sourceRow;
    const uint8_t* nextSourceRow;  // the row below, for bilinear sampling
    uint64_t count;                // pixels to write
    // 16.16 fixed point: the source column is in the high 16 bits.
    uint32_t xStart;
    uint32_t xStep;
    uint32_t yFraction;  // 0..0xFFFF, the weight of the next row
    // Last readable source column: bilinear sampling never reads past it.
    uint32_t lastSourceColumn;
};

struct PixelConverter;
using ConvertRowFunction = void (*)(const PixelConverter& converter, const ConvertRowArgs& args);

struct PixelConverter
{
    ChannelMapping red, green, blue, alpha, grey;
    uint32_t fill;  // ORed into every converted pixel
    PixelLayout destLayout;
    PixelLayout sourceLayout;
    uint32_t mode;
    ConvertRowFunction rowFunction;

    // Modes: 1 same layout nearest, 2 conversion, 3 conversion with nearest
    // sampling, 5 same layout bilinear. Anything else, or a layout wider than
    // 32 bits per pixel, leaves no row routine. Without fastPaths the generic
    // routines serve every pair (they give the same pixels, save one
    // documented case).
    void Setup(const PixelLayout& dest, const PixelLayout& source, uint32_t convertMode,
               bool fastPaths = true);
};

// Byte 0: i * 0.114, byte 1: i * 0.587, byte 2: i * 0.299 (truncated).
struct LuminanceWeightTable
{
    uint8_t entry[256][4];
};
extern const LuminanceWeightTable LuminanceWeights;

inline uint32_t LuminanceOf(uint32_t r, uint32_t g, uint32_t b)
{
    return LuminanceWeights.entry[r][2] + LuminanceWeights.entry[g][1] +
           LuminanceWeights.entry[b][0];
}
