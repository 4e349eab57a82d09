#include "Runtime/Image/PVRTCDecoder.h"

#include <algorithm>

#include "Runtime/Image/TextureFormat.h"

namespace
{
struct Color8
{
    int r, g, b, a;
};

struct PVRTCLayout
{
    int blockWidth;  // 8 (2 bpp) or 4 (4 bpp)
    int blocksX, blocksY;
};

PVRTCLayout LayoutOf(int format, int width, int height)
{
    PVRTCLayout layout;
    layout.blockWidth = format <= kTexFormatPVRTC_RGBA_2BPP ? 8 : 4;
    layout.blocksX = std::max(width / layout.blockWidth, 2);
    layout.blocksY = std::max(height / 4, 2);
    return layout;
}

int Widen(int value, int bits, int to)
{
    // Repeats the value's bits below it until it has the wider width.
    int result = 0;
    for (int filled = 0; filled < to; filled += bits)
    {
        int shift = to - filled - bits;
        result |= shift >= 0 ? value << shift : value >> -shift;
    }
    return result & ((1 << to) - 1);
}

int To8Bits(int value, int bits)
{
    return Widen(value, bits, 8);
}

// Colour A (high half, isA) or B (low half) of a block's colour word, 8 bits a channel.
Color8 UnpackColor(uint32_t colorWord, bool isA)
{
    uint32_t c = isA ? colorWord >> 16 : colorWord & 0xFFFF;
    int r, g, b, a;
    if (c & 0x8000)
    {
        r = int(c >> 10) & 0x1F;
        g = int(c >> 5) & 0x1F;
        b = isA ? int(c) & 0x1F : Widen(int(c >> 1) & 0xF, 4, 5);
        a = 0xF;
    }
    else
    {
        a = Widen(int(c >> 12) & 0x7, 3, 4);
        r = Widen(int(c >> 8) & 0xF, 4, 5);
        g = Widen(int(c >> 4) & 0xF, 4, 5);
        b = isA ? Widen(int(c) & 0xF, 4, 5) : Widen(int(c >> 1) & 0x7, 3, 5);
    }
    return {To8Bits(r, 5), To8Bits(g, 5), To8Bits(b, 5), To8Bits(a, 4)};
}

// Morton order: row and column bits interleaved (row in the lower bit) over
// the smaller dimension, the larger one's high bits above them. The index grows
// with either coordinate, so the last block has the largest.
size_t MortonBlockIndex(const PVRTCLayout& layout, int bx, int by)
{
    int minDimension = std::min(layout.blocksX, layout.blocksY);
    size_t index = 0;
    int shift = 0;
    for (int bit = 1; bit < minDimension; bit <<= 1, ++shift)
    {
        if (by & bit)
            index |= size_t(1) << (2 * shift);
        if (bx & bit)
            index |= size_t(1) << (2 * shift + 1);
    }
    int rest = layout.blocksX > layout.blocksY ? bx : by;
    return index | (size_t(rest >> shift) << (2 * shift));
}

class PVRTCImage
{
public:
    PVRTCImage(const uint8_t* data, const PVRTCLayout& layout) : m_Data(data), m_Layout(layout) {}

    void DecodePixel(int x, int y, uint8_t* out) const
    {
        int bw = m_Layout.blockWidth;
        int half = bw / 2;
        int px = Wrap(x - half, m_Layout.blocksX * bw);
        int py = Wrap(y - 2, m_Layout.blocksY * 4);
        int bx0 = px / bw, by0 = py / 4;
        int bx1 = (bx0 + 1) % m_Layout.blocksX, by1 = (by0 + 1) % m_Layout.blocksY;
        int u = px - bx0 * bw, v = py - by0 * 4;

        Color8 a = Interpolate(bx0, by0, bx1, by1, u, v, true);
        Color8 b = Interpolate(bx0, by0, bx1, by1, u, v, false);
        bool punchThrough = false;
        int weight = ModulationWeight(x, y, punchThrough);
        out[0] = uint8_t((a.r * 8 + (b.r - a.r) * weight) >> 3);
        out[1] = uint8_t((a.g * 8 + (b.g - a.g) * weight) >> 3);
        out[2] = uint8_t((a.b * 8 + (b.b - a.b) * weight) >> 3);
        out[3] = punchThrough ? 0 : uint8_t((a.a * 8 + (b.a - a.a) * weight) >> 3);
    }

private:
    static int Wrap(int value, int size) { return ((value % size) + size) % size; }

    uint32_t Word(int bx, int by, int word) const
    {
        const uint8_t* p = m_Data + MortonBlockIndex(m_Layout, bx, by) * 8 + word * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    Color8 Interpolate(int bx0, int by0, int bx1, int by1, int u, int v, bool isA) const
    {
        int bw = m_Layout.blockWidth;
        Color8 p = UnpackColor(Word(bx0, by0, 1), isA);
        Color8 q = UnpackColor(Word(bx1, by0, 1), isA);
        Color8 r = UnpackColor(Word(bx0, by1, 1), isA);
        Color8 s = UnpackColor(Word(bx1, by1, 1), isA);
        int wp = (bw - u) * (4 - v), wq = u * (4 - v), wr = (bw - u) * v, ws = u * v;
        int total = bw * 4;
        auto mix = [&](int Color8::*channel)
        {
            return (p.*channel * wp + q.*channel * wq + r.*channel * wr + s.*channel * ws +
                    total / 2) /
                   total;
        };
        return {mix(&Color8::r), mix(&Color8::g), mix(&Color8::b), mix(&Color8::a)};
    }

    // Weight in eighths of colour B for pixel (x, y) of the image grid.
    int ModulationWeight(int x, int y, bool& punchThrough) const
    {
        static const int kWeights[4] = {0, 3, 5, 8};
        static const int kPunchThroughWeights[4] = {0, 4, 4, 8};
        int bw = m_Layout.blockWidth;
        x = Wrap(x, m_Layout.blocksX * bw);
        y = Wrap(y, m_Layout.blocksY * 4);
        int bx = x / bw, by = y / 4, lx = x % bw, ly = y % 4;
        uint32_t modulation = Word(bx, by, 0);
        bool modeBit = (Word(bx, by, 1) & 1) != 0;
        if (bw == 4)
        {
            int value = int(modulation >> (2 * (ly * 4 + lx))) & 3;
            if (!modeBit)
                return kWeights[value];
            punchThrough = value == 2;
            return kPunchThroughWeights[value];
        }
        if (!modeBit)
            return (modulation >> (ly * 8 + lx)) & 1 ? 8 : 0;
        if (((lx ^ ly) & 1) == 0)
            return kWeights[StoredValue(modulation, lx, ly)];
        // Pixels between the stored ones take the mean of their neighbours in
        // the block's pattern: both directions, horizontal or vertical.
        bool unused = false;
        auto at = [&](int dx, int dy) { return ModulationWeight(x + dx, y + dy, unused); };
        int pattern = (modulation & 1) == 0 ? 0 : ((modulation >> 20) & 1) ? 2 : 1;
        if (pattern == 0)
            return (at(-1, 0) + at(1, 0) + at(0, -1) + at(0, 1) + 2) / 4;
        if (pattern == 1)
            return (at(-1, 0) + at(1, 0) + 1) / 2;
        return (at(0, -1) + at(0, 1) + 1) / 2;
    }

    // The 2-bit value of a stored pixel of a 2 bpp block in interpolated mode.
    // Bit 0 of the word selects the pattern (its own value then comes from bit
    // 1), and with it bit 20 the direction (its value then from bit 21).
    static int StoredValue(uint32_t modulation, int lx, int ly)
    {
        if (modulation & 1)
            modulation = (modulation & ~(1u << 20)) | ((modulation >> 1) & (1u << 20));
        modulation = (modulation & ~1u) | ((modulation >> 1) & 1u);
        int index = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                if (((x ^ y) & 1) == 0)
                {
                    if (x == lx && y == ly)
                        return int(modulation >> (2 * index)) & 3;
                    ++index;
                }
        return 0;
    }

    const uint8_t* m_Data;
    PVRTCLayout m_Layout;
};
}  // namespace

size_t PVRTCImageSize(int format, int width, int height)
{
    if (!IsPVRTCTextureFormat(format) || width <= 0 || height <= 0)
        return 0;
    // Up to the last block in Morton order: more than the block count when a
    // count is not a power of two.
    PVRTCLayout layout = LayoutOf(format, width, height);
    return (MortonBlockIndex(layout, layout.blocksX - 1, layout.blocksY - 1) + 1) * 8;
}

bool DecompressTextureData(int format, int width, int height, const uint8_t* source,
                           size_t sourceSize, int destinationWidth, int destinationHeight,
                           uint8_t* destination)
{
    if (!IsPVRTCTextureFormat(format) || source == nullptr || destination == nullptr ||
        width <= 0 || height <= 0 || destinationWidth < width || destinationHeight < height)
        return false;
    if (sourceSize < PVRTCImageSize(format, width, height))
        return false;
    PVRTCImage image(source, LayoutOf(format, width, height));
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = destination + size_t(y) * size_t(destinationWidth) * 4;
        for (int x = 0; x < width; ++x)
            image.DecodePixel(x, y, row + size_t(x) * 4);
    }
    return true;
}
