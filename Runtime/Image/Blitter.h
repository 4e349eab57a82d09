#pragma once
// The image blitter: copies the overlap of two images, converting between
// pixel layouts and, when asked, scaling the source to the destination's size
// by nearest or bilinear sampling. Integer layouts go row by row through a
// PixelConverter; float and half layouts through the float blitter.

#include <cstdint>
#include <memory>

#include "Runtime/Image/PixelLayout.h"

enum BlitMode : int32_t
{
    kBlitModeCopy = 0,      // no scaling: the overlap is copied, converting formats
    kBlitModePoint = 1,     // scale to the destination size, nearest source pixel
    kBlitModeBilinear = 2,  // scale with bilinear filtering
};

// A view of pixels described by a layout; it does not own them.
struct LayoutImage
{
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t rowBytes = 0;
    PixelLayout layout{};
    uint8_t* data = nullptr;

    uint8_t* Row(uint64_t y) const { return data + rowBytes * y; }
    bool IsEmpty() const { return width == 0 || height == 0 || data == nullptr; }
};

// A LayoutImage that owns its block (uninitialised; one pixel of margin).
class LayoutImageBuffer : public LayoutImage
{
public:
    LayoutImageBuffer(uint64_t width, uint64_t height, const PixelLayout& layout);

private:
    std::unique_ptr<uint8_t[]> m_Block;
};

struct PixelRect
{
    int32_t x, y, width, height;
};

// The common rectangle of a and b; false when they have none.
bool IntersectPixelRects(const PixelRect& a, const PixelRect& b, PixelRect& result);

void BlitLayoutImage(const LayoutImage& dest, const LayoutImage& source, BlitMode mode);
// The source's top-left pixel lands on column x, row y of dest (either may be
// negative), clipped to both images, without scaling.
void BlitLayoutImageAtPosition(const LayoutImage& dest, int32_t x, int32_t y,
                               const LayoutImage& source);

// Float and half blits (called by BlitLayoutImage when either side is not integer).
void BlitFloatImage(const LayoutImage& dest, const LayoutImage& source, BlitMode mode);
void BlitFloatBilinear(const LayoutImage& dest, const LayoutImage& source);

// Bilinear start and step in 16.16 fixed point for S source and D destination pixels.
struct BlitAxis
{
    uint32_t start;
    uint32_t step;
};
BlitAxis BilinearAxis(uint32_t sourceSize, uint32_t destSize);
BlitAxis NearestAxis(uint32_t sourceSize, uint32_t destSize);

// Clears: the colour is one BGRA32 word (blue in bits 0..7, alpha in 24..31).
enum ClearImageMode : uint32_t
{
    kClearImageColor = 1,
    kClearImageAlpha = 2,
};
void ClearLayoutImage(const LayoutImage& image, uint32_t colorBGRA, uint32_t clearMode);
void FlipImageY(const LayoutImage& image);
