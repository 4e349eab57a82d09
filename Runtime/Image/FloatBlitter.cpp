// Blits where either image has float or half channels: conversions between
// byte channels and float or half channels, between float and half, and
// bilinear scaling of four-channel 32-bit float images.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Image/Blitter.h"
#include "Runtime/Image/HalfFloat.h"

namespace
{
const char kOnlyRGBAFloat[] =
    "Bilinear floating-point blitter is only supported for RGBA float formats";
const char kDifferentFormats[] =
    "Bilinear floating-point blitter is not supported for different pixel formats";

// Stepping stone for integer layouts that ConvertChannels cannot address by whole bytes; its own
// channels are one byte each.
const PixelLayout kBGRA32Layout =
    MakePixelLayout(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixelLayoutInteger);

bool IsFloatOrHalf(const PixelLayout& layout)
{
    return layout.Is(kPixelLayoutFloat | kPixelLayoutHalf);
}

// Byte-aligned integer layouts: every channel 8 bits on a byte boundary.
bool IsByteAligned(const PixelLayout& layout)
{
    // Whole layouts are compared, so one with byte-sized channels in an order not listed here
    // takes the route through a temporary image.
    static const PixelLayout kLayouts[] = {
        kBGRA32Layout,
        MakePixelLayout(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, kPixelLayoutInteger),  // ARGB32
        MakePixelLayout(24, 0xFF0000, 0xFF00, 0xFF, 0, kPixelLayoutInteger),           // BGR24
        MakePixelLayout(24, 0xFF, 0xFF00, 0xFF0000, 0, kPixelLayoutInteger),           // RGB24
    };
    return std::any_of(std::begin(kLayouts), std::end(kLayouts),
                       [&](const PixelLayout& l) { return l.SameAs(layout); });
}

// Where each of red, green, blue and alpha lies in a pixel: a byte offset, or
// -1 when the layout lacks the channel.
struct ChannelOffsets
{
    int offset[4];
};

ChannelOffsets OffsetsOf(const PixelLayout& layout)
{
    const uint32_t masks[4] = {layout.redMask, layout.greenMask, layout.blueMask, layout.alphaMask};
    const uint8_t tops[4] = {layout.redTopBit, layout.greenTopBit, layout.blueTopBit,
                             layout.alphaTopBit};
    const int componentBytes = layout.Is(kPixelLayoutFloat)  ? 4
                               : layout.Is(kPixelLayoutHalf) ? 2
                                                             : 0;
    ChannelOffsets result;
    for (int c = 0; c < 4; ++c)
    {
        // The top bit field has two meanings: for float and half layouts it is the component's
        // index, so 2 in a float layout is byte 8; for byte layouts it is a bit number, and 16 to
        // 23 all give byte 2.
        if (masks[c] == 0)
            result.offset[c] = -1;
        else
            result.offset[c] = componentBytes != 0 ? tops[c] * componentBytes : tops[c] / 8;
    }
    return result;
}

// Copying the bytes avoids any demand on the pointer's alignment.
float ReadFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t ReadHalf(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which truncates to 255.
uint8_t FloatToByte(float v)
{
    if (!(v >= 0.0f))
        return 0;  // below 0 or NaN
    if (v > 1.0f)
        return 255;
    return uint8_t(v * 255.0f + 0.5f);
}

enum class Kind
{
    Byte,
    Half,
    Float
};

// Whatever is neither float nor half counts as Byte, so a packed integer layout must be converted
// to a byte-aligned one before it gets here.
Kind KindOf(const PixelLayout& layout)
{
    return layout.Is(kPixelLayoutFloat)  ? Kind::Float
           : layout.Is(kPixelLayoutHalf) ? Kind::Half
                                         : Kind::Byte;
}

// Each channel read as a float; a channel the source lacks reads as 1.
float ReadChannel(Kind kind, const uint8_t* pixel, int offset)
{
    if (offset < 0)
        return 1.0f;
    switch (kind)
    {
        case Kind::Byte:
            return float(pixel[offset]) * (1.0f / 255.0f);
        case Kind::Half:
            return HalfToFloatValue(ReadHalf(pixel + offset));
        default:
            return ReadFloat(pixel + offset);
    }
}

// Converts the overlap of two images channel by channel. Bytes go to float by
// multiplying with 1/255, to half through that float; float and half to bytes
// clamp and round; the same kinds copy bit for bit.
void ConvertChannels(const LayoutImage& dest, const LayoutImage& source)
{
    const Kind destKind = KindOf(dest.layout), sourceKind = KindOf(source.layout);
    const ChannelOffsets destOffsets = OffsetsOf(dest.layout),
                         sourceOffsets = OffsetsOf(source.layout);
    const uint64_t destBytes = dest.layout.BytesPerPixel(),
                   sourceBytes = source.layout.BytesPerPixel();
    // Only the overlap is visited; destination pixels beyond it keep their contents.
    const uint64_t width = std::min(dest.width, source.width),
                   height = std::min(dest.height, source.height);
    for (uint64_t y = 0; y < height; ++y)
    {
        uint8_t* d = dest.Row(y);
        const uint8_t* s = source.Row(y);
        for (uint64_t x = 0; x < width; ++x, d += destBytes, s += sourceBytes)
        {
            for (int c = 0; c < 4; ++c)
            {
                const int to = destOffsets.offset[c], from = sourceOffsets.offset[c];
                // A channel the destination lacks is dropped.
                if (to < 0)
                    continue;
                // Copying the bits skips the round trip through float, so values such as NaN or
                // those above 1 survive unchanged.
                if (destKind == sourceKind && from >= 0)
                {
                    const int size = destKind == Kind::Float ? 4 : destKind == Kind::Half ? 2 : 1;
                    std::memcpy(d + to, s + from, size);
                    continue;
                }
                if (destKind == Kind::Byte)
                {
                    // A channel the source lacks is 255; float and half clamp and round.
                    d[to] = from < 0 ? 255 : FloatToByte(ReadChannel(sourceKind, s, from));
                    continue;
                }
                // A missing source channel arrives here as 1, so a float or half alpha with no
                // counterpart becomes opaque.
                const float value = ReadChannel(sourceKind, s, from);
                if (destKind == Kind::Float)
                    std::memcpy(d + to, &value, 4);
                else
                {
                    const uint16_t half = FloatToHalf(value);
                    std::memcpy(d + to, &half, 2);
                }
            }
        }
    }
}

// Packed integer layouts are first unpacked to BGRA32 by the integer blitter. Both sides of that
// inner blit are integer, so it does not come back to the float code. At most eight bits of each
// channel survive this step.
void ConvertIntegerToFloatImage(const LayoutImage& dest, const LayoutImage& source)
{
    if (IsByteAligned(source.layout))
    {
        ConvertChannels(dest, source);
        return;
    }
    LayoutImageBuffer temporary(source.width, source.height, kBGRA32Layout);
    BlitLayoutImage(temporary, source, kBlitModeCopy);
    ConvertChannels(dest, temporary);
}

// The same detour in reverse: floats are clamped and rounded to bytes first, then the integer
// blitter packs them into the destination layout.
void ConvertFloatToIntegerImage(const LayoutImage& dest, const LayoutImage& source)
{
    if (IsByteAligned(dest.layout))
    {
        ConvertChannels(dest, source);
        return;
    }
    LayoutImageBuffer temporary(dest.width, dest.height, kBGRA32Layout);
    ConvertChannels(temporary, source);
    BlitLayoutImage(dest, temporary, kBlitModeCopy);
}
}  // namespace

// Neither image may be empty: width - 1 would wrap for an empty source, and the axis computation
// divides by the destination size. BlitLayoutImage turns such images away before the float blits
// are reached.
void BlitFloatBilinear(const LayoutImage& dest, const LayoutImage& source)
{
    TAVIX_FAIL_IF(!dest.layout.SameAs(source.layout), kDifferentFormats);
    // 128 bits of float means four 32-bit channels, which the indexing by k * 4 + c below relies
    // on.
    TAVIX_FAIL_IF(source.layout.BitsPerPixel() != 128 || !source.layout.Is(kPixelLayoutFloat),
                  kOnlyRGBAFloat);
    const BlitAxis horizontal = BilinearAxis(uint32_t(source.width), uint32_t(dest.width));
    const BlitAxis vertical = BilinearAxis(uint32_t(source.height), uint32_t(dest.height));
    const uint64_t lastColumn = source.width - 1;
    uint32_t y = vertical.start;
    for (uint64_t r = 0; r < dest.height; ++r, y += vertical.step)
    {
        // The upper 16 bits pick the source row and the lower 16 the weight of the row below it.
        // Enlarging 2 rows to 3 steps by 0x8000, giving row 0, row 0 with weight 0.5, and row 1
        // with weight 0.
        const uint64_t rowIndex = y >> 16;
        const float* row = reinterpret_cast<const float*>(source.Row(rowIndex));
        const float* next = rowIndex + 1 < source.height
                                ? reinterpret_cast<const float*>(source.Row(rowIndex + 1))
                                : row;
        const float t = float(y & 0xFFFF) * (1.0f / 65536.0f);
        float* out = reinterpret_cast<float*>(dest.Row(r));
        uint32_t x = horizontal.start;
        for (uint64_t i = 0; i < dest.width; ++i, x += horizontal.step, out += 4)
        {
            const uint64_t k = x >> 16;
            // The right-hand neighbour of the last column has weight 0: read the
            // column itself, so a margin past the row never takes part.
            const uint64_t k1 = k < lastColumn ? k + 1 : lastColumn;
            const float u = float(x & 0xFFFF) * (1.0f / 65536.0f);
            for (int c = 0; c < 4; ++c)
            {
                // Blends along the row first, then between the rows: 0 and 4 above, 8 and 12
                // below, with u = 0.5 and t = 0.25 give 2 and 10, then 0.75 * 2 + 0.25 * 10 = 4.
                // Nothing is clamped, so values above 1 are kept.
                const float top = row[k * 4 + c] * (1 - u) + row[k1 * 4 + c] * u;
                const float bottom = next[k * 4 + c] * (1 - u) + next[k1 * 4 + c] * u;
                out[c] = (1 - t) * top + t * bottom;
            }
        }
    }
}

void BlitFloatImage(const LayoutImage& dest, const LayoutImage& source, BlitMode mode)
{
    const PixelLayout& dl = dest.layout;
    const PixelLayout& sl = source.layout;
    const uint32_t kKinds = kPixelLayoutInteger | kPixelLayoutFloat | kPixelLayoutHalf;
    // A layout of none of the three kinds is turned away without a message.
    if (!dl.Is(kKinds) || !sl.Is(kKinds))
        return;
    // Point mode counts as scaling too but gets bilinear filtering, since this code has no nearest
    // sampling. Under copy mode a size difference just limits the blit to the overlap.
    const bool scaling = (dest.width != source.width || dest.height != source.height) &&
                         (mode == kBlitModePoint || mode == kBlitModeBilinear);

    if (!IsFloatOrHalf(sl))
    {
        if (!scaling)
            ConvertIntegerToFloatImage(dest, source);
        else if (!dl.Is(kPixelLayoutFloat))
            ErrorString(kOnlyRGBAFloat);
        else
        {
            // Integer sources are converted before scaling, because the filter reads only floats.
            // The temporary image has the source's size and the destination's layout, so the
            // filter's check for equal layouts holds.
            LayoutImageBuffer temporary(source.width, source.height, dl);
            ConvertIntegerToFloatImage(temporary, source);
            BlitFloatBilinear(dest, temporary);
        }
        return;
    }
    if (!IsFloatOrHalf(dl))
    {
        if (!scaling)
            ConvertFloatToIntegerImage(dest, source);
        else if (!sl.Is(kPixelLayoutFloat) || sl.BitsPerPixel() != 128)
            ErrorString(kOnlyRGBAFloat);
        else
        {
            // Here scaling comes first, so the filter sees the unclamped floats and rounding to
            // bytes happens only at the end. The temporary image already has the destination's
            // size, which makes the last step a plain conversion.
            LayoutImageBuffer temporary(dest.width, dest.height, sl);
            BlitFloatBilinear(temporary, source);
            ConvertFloatToIntegerImage(dest, temporary);
        }
        return;
    }
    // From here on both sides are float or half. Unscaled, any mix of the two is converted channel
    // by channel.
    if (!scaling)
        ConvertChannels(dest, source);
    else if (sl.Is(kPixelLayoutFloat) && dl.Is(kPixelLayoutFloat))
        BlitFloatBilinear(dest, source);
    else if (sl.Is(kPixelLayoutHalf) && dl.Is(kPixelLayoutHalf) && sl.SameAs(dl))
        ErrorString(kOnlyRGBAFloat);
    else
        ErrorString(kDifferentFormats);
}
