/*
 * Moves pixels from one image view to another by one of three routes: a plain row copy when the
 * layouts match and nothing is scaled, the float blitter when either layout is not integer, and
 * otherwise a row function that is chosen once and called for each destination row. Scaled blits
 * walk the source in 16.16 fixed point, with a start and step worked out per axis. The positioned
 * blit only clips: it narrows both views to their common rectangle and passes them on as an
 * unscaled copy.
 */
#include "Runtime/Image/Blitter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Image/PixelConverter.h"

LayoutImageBuffer::LayoutImageBuffer(uint64_t width_, uint64_t height_, const PixelLayout& layout_)
{
    const uint64_t bytesPerPixel = layout_.BytesPerPixel();
    // The extra pixel of margin lies after the last row; rowBytes does not count it, so the rows
    // stay tightly packed.
    m_Block.reset(new uint8_t[width_ * height_ * bytesPerPixel + bytesPerPixel]);
    width = width_;
    height = height_;
    rowBytes = width_ * bytesPerPixel;
    layout = layout_;
    data = m_Block.get();
}

bool IntersectPixelRects(const PixelRect& a, const PixelRect& b, PixelRect& result)
{
    // 64-bit edges: rectangles near the ends of the int range do not wrap.
    const int64_t aRight = int64_t(a.x) + a.width - 1, aBottom = int64_t(a.y) + a.height - 1;
    const int64_t bRight = int64_t(b.x) + b.width - 1, bBottom = int64_t(b.y) + b.height - 1;
    if (!(aRight + 1 > b.x && aBottom + 1 > b.y && a.x <= bRight && a.y <= bBottom))
        return false;
    const int64_t x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const int64_t right = std::min(aRight, bRight), bottom = std::min(aBottom, bBottom);
    // An empty rectangle inside the other passes the test above: x 5 with width 0 has its right
    // edge at 4, so right < x.
    if (right < x || bottom < y)
        return false;
    result = {int32_t(x), int32_t(y), int32_t(right - x + 1), int32_t(bottom - y + 1)};
    return true;
}

BlitAxis BilinearAxis(uint32_t s, uint32_t d)
{
    if (d < s)
    {
        // Shrinking 4 to 2 gives step 2.0 and start 1.0 - 0.5 = 0.5, so the samples at 0.5 and 2.5
        // average pixels 0 with 1 and 2 with 3.
        const uint32_t step = (s << 16) / d;
        return {step / 2 - 0x8000, step};
    }
    // Enlarging starts on the first pixel and ends on or just before the last: 2 to 4 gives step
    // 65536 / 3 = 21845 and positions 0, 21845, 43690, 65535. A single destination pixel divides
    // by 1 instead of 0.
    return {0, ((s << 16) - 0x10000) / (d > 1 ? d - 1 : 1)};
}

BlitAxis NearestAxis(uint32_t s, uint32_t d)
{
    // Samples destination pixel centres: 2 to 4 gives 0.25, 0.75, 1.25, 1.75, hence source pixels
    // 0, 0, 1, 1.
    const uint32_t step = (s << 16) / d;
    return {step / 2, step};
}

void BlitLayoutImage(const LayoutImage& dest, const LayoutImage& source, BlitMode mode)
{
    if (dest.IsEmpty() || source.IsEmpty())
        return;
    const bool sameLayout = dest.layout.SameAs(source.layout);
    // A size difference alone does not scale: under kBlitModeCopy no scale flag is set and the
    // overlap is copied.
    const bool resized = dest.width != source.width || dest.height != source.height;
    uint32_t convertMode = sameLayout ? 0u : uint32_t(kConvertLayout);
    if (resized && mode == kBlitModeBilinear)
        convertMode |= kConvertScale | kConvertBilinear;
    else if (resized && mode == kBlitModePoint)
        convertMode |= kConvertScale;

    const uint64_t rows = std::min(source.height, dest.height);
    const uint64_t columns = std::min(source.width, dest.width);
    if (convertMode == 0)
    {
        const uint64_t bytes = columns * source.layout.BytesPerPixel();
        for (uint64_t r = 0; r < rows; ++r)
            std::memmove(dest.Row(r), source.Row(r), bytes);
        return;
    }

    if (!dest.layout.Is(kPixelLayoutInteger) || !source.layout.Is(kPixelLayoutInteger))
    {
        BlitFloatImage(dest, source, mode);
        return;
    }

    // Bilinear filtering only between equal layouts: a converting blit scales
    // by nearest sampling.
    if (convertMode & kConvertLayout)
        convertMode &= ~uint32_t(kConvertBilinear);
    PixelConverter converter;
    converter.Setup(dest.layout, source.layout, convertMode);
    // Without a row function for this pair of layouts and mode, dest is left unwritten.
    if (converter.rowFunction == nullptr)
        return;

    ConvertRowArgs args{};
    args.lastSourceColumn = uint32_t(source.width - 1);
    if (!(convertMode & kConvertScale))
    {
        args.count = columns;
        args.xStep = 0x10000;
        for (uint64_t r = 0; r < rows; ++r)
        {
            args.destRow = dest.Row(r);
            args.sourceRow = args.nextSourceRow = source.Row(r);
            converter.rowFunction(converter, args);
        }
        return;
    }

    const bool bilinear = convertMode & kConvertBilinear;
    const uint32_t sw = uint32_t(source.width), sh = uint32_t(source.height);
    const uint32_t dw = uint32_t(dest.width), dh = uint32_t(dest.height);
    const BlitAxis horizontal = bilinear ? BilinearAxis(sw, dw) : NearestAxis(sw, dw);
    const BlitAxis vertical = bilinear ? BilinearAxis(sh, dh) : NearestAxis(sh, dh);
    args.xStart = horizontal.start;
    args.xStep = horizontal.step;
    args.count = dest.width;
    uint32_t y = vertical.start;
    for (uint64_t r = 0; r < dest.height; ++r, y += vertical.step)
    {
        const uint64_t row = y >> 16;
        args.sourceRow = source.Row(row);
        // The last row has no row below it and blends with itself, which keeps the read inside the
        // image.
        args.nextSourceRow = row + 1 < source.height ? source.Row(row + 1) : args.sourceRow;
        args.yFraction = y & 0xFFFF;
        args.destRow = dest.Row(r);
        converter.rowFunction(converter, args);
    }
}

void BlitLayoutImageAtPosition(const LayoutImage& dest, int32_t x, int32_t y,
                               const LayoutImage& source)
{
    if (dest.IsEmpty() || source.IsEmpty())
        return;
    PixelRect r;
    if (!IntersectPixelRects({0, 0, int32_t(dest.width), int32_t(dest.height)},
                             {x, y, int32_t(source.width), int32_t(source.height)}, r))
        return;
    LayoutImage destView = dest, sourceView = source;
    destView.width = sourceView.width = uint64_t(r.width);
    destView.height = sourceView.height = uint64_t(r.height);
    destView.data =
        dest.data + dest.rowBytes * uint64_t(r.y) + uint64_t(r.x) * dest.layout.BytesPerPixel();
    // The rectangle is in dest coordinates, so the position is subtracted to find the source
    // pixel: x = -2 gives r.x = 0 and source column 2.
    sourceView.data = source.data + source.rowBytes * uint64_t(int64_t(r.y) - y) +
                      uint64_t(int64_t(r.x) - x) * source.layout.BytesPerPixel();
    BlitLayoutImage(destView, sourceView, kBlitModeCopy);
}
