/*
 * Expands 4x4 ETC2 blocks into RGBA pixels. The image loop decodes each block into small texel
 * arrays and copies out the part that lies inside the destination. A colour block is read as one
 * 64-bit word; its differential bit, and whether adding the deltas to the first base colour leaves
 * the 5-bit range, decide which mode decoder gets the word. The mode decoders compute in plain
 * ints and clamp when a texel is stored, and they touch alpha only to clear it for transparent
 * texels, so alpha has to be filled with 255 beforehand.
 */
#include "Runtime/Image/ETC2Decoder.h"

#include <algorithm>
#include <cstring>

namespace
{
// Intensity modifiers of the individual and differential modes, by table
// codeword and texel index (most significant index bit, then least).
constexpr int kIntensityModifiers[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

// Distances of the T and H modes.
constexpr int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

// EAC modifiers by table codeword and 3-bit texel index: indices 0 to 3 lower the base alpha, 4 to
// 7 raise it or leave it as it is.
constexpr int kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

// Byte 0 ends up in bits 56 to 63 whatever the host's byte order, so the bit positions used below
// count down from the start of the block.
uint64_t ReadBigEndian64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | bytes[i];
    return value;
}

int Bits(uint64_t word, int low, int count)
{
    return int((word >> low) & ((uint64_t(1) << count) - 1));
}

int Clamp255(int value)
{
    return std::clamp(value, 0, 255);
}

// The Extend functions repeat the top bits in the freed low bits, so that zero stays 0 and the
// largest value becomes 255. Here 0xA becomes 0xAA.
int Extend4(int value)
{
    return value * 17;
}
// 16 becomes 128 | 4 = 132, and 31 becomes 248 | 7 = 255. The value must already be within 0..31.
int Extend5(int value)
{
    return value << 3 | value >> 2;
}
int Extend6(int value)
{
    return value << 2 | value >> 4;
}
int Extend7(int value)
{
    return value << 1 | value >> 6;
}

// The 2-bit index of the texel at column x, row y: texels are numbered down
// the columns, most significant bits in the upper half of the low word.
int TexelIndex(uint64_t word, int x, int y)
{
    // Column 1, row 2 is texel 6: its high bit is bit 22 and its low bit is bit 6.
    const int bit = x * 4 + y;
    return Bits(word, 16 + bit, 1) << 1 | Bits(word, bit, 1);
}

// Channels are ints because base plus modifier may fall below 0 or above 255 until Store clamps
// it.
struct Color
{
    int r, g, b;
};

// Output is row by row although the indices run down the columns. Without the clamp, 250 + 8 would
// wrap to 2 instead of storing 255.
void Store(uint8_t* rgb, int x, int y, Color c)
{
    uint8_t* texel = rgb + (y * 4 + x) * 3;
    texel[0] = uint8_t(Clamp255(c.r));
    texel[1] = uint8_t(Clamp255(c.g));
    texel[2] = uint8_t(Clamp255(c.b));
}

// Individual and differential modes: two sub-blocks, each a base colour and a
// table of intensity modifiers.
void DecodeSubBlocks(uint64_t word, bool differential, bool punchThrough, bool opaque, uint8_t* rgb,
                     uint8_t* alpha)
{
    Color base[2];
    if (differential)
    {
        // Reads three bits as a signed number from -4 to 3: 3 stays 3, 4 becomes -4 and 7 becomes
        // -1.
        auto delta = [&](int low) { return (Bits(word, low, 3) ^ 4) - 4; };
        const int r = Bits(word, 59, 5), g = Bits(word, 51, 5), b = Bits(word, 43, 5);
        base[0] = {Extend5(r), Extend5(g), Extend5(b)};
        // The caller has already sent any block whose sum leaves 0..31 to another mode, so Extend5
        // gets a 5-bit value here.
        base[1] = {Extend5(r + delta(56)), Extend5(g + delta(48)), Extend5(b + delta(40))};
    }
    else
    {
        // Each of the top three bytes holds one channel, with the first sub-block's value in the
        // high nibble and the second's in the low one.
        base[0] = {Extend4(Bits(word, 60, 4)), Extend4(Bits(word, 52, 4)),
                   Extend4(Bits(word, 44, 4))};
        base[1] = {Extend4(Bits(word, 56, 4)), Extend4(Bits(word, 48, 4)),
                   Extend4(Bits(word, 40, 4))};
    }
    const int table[2] = {Bits(word, 37, 3), Bits(word, 34, 3)};
    const bool flip = Bits(word, 32, 1) != 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // With flip set the sub-blocks are the upper and lower two rows; otherwise they are
            // the left and right two columns.
            const int sub = flip ? y >> 1 : x >> 1;
            const int index = TexelIndex(word, x, y);
            int modifier = kIntensityModifiers[table[sub]][index];
            if (punchThrough && !opaque)
            {
                // In a block that is not opaque, index 2 means a transparent black texel and index
                // 0 the unmodified base colour; 1 and 3 keep their table entries.
                if (index == 2)
                {
                    Store(rgb, x, y, {0, 0, 0});
                    alpha[y * 4 + x] = 0;
                    continue;
                }
                if (index == 0)
                    modifier = 0;
            }
            const Color& c = base[sub];
            Store(rgb, x, y, {c.r + modifier, c.g + modifier, c.b + modifier});
        }
}

// T and H modes: four paint colours picked directly by the texel index.
void DecodePaintColors(uint64_t word, const Color paint[4], bool punchThrough, bool opaque,
                       uint8_t* rgb, uint8_t* alpha)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int index = TexelIndex(word, x, y);
            // Index 2 is the transparent texel here too, so paint[2] is used only in opaque
            // blocks.
            if (punchThrough && !opaque && index == 2)
            {
                Store(rgb, x, y, {0, 0, 0});
                alpha[y * 4 + x] = 0;
                continue;
            }
            Store(rgb, x, y, paint[index]);
        }
}

void DecodeTMode(uint64_t word, bool punchThrough, bool opaque, uint8_t* rgb, uint8_t* alpha)
{
    // The first red is split around bit 58. That bit and bits 61 to 63 carry no colour, which
    // leaves them free to push the red sum out of range and so select this mode.
    const Color c1 = {Extend4(Bits(word, 59, 2) << 2 | Bits(word, 56, 2)),
                      Extend4(Bits(word, 52, 4)), Extend4(Bits(word, 48, 4))};
    const Color c2 = {Extend4(Bits(word, 44, 4)), Extend4(Bits(word, 40, 4)),
                      Extend4(Bits(word, 36, 4))};
    // Bit 33 is skipped because it is the differential or opaque bit. Bits 35..34 = 2 with bit 32
    // = 1 give index 5, a distance of 32.
    const int d = kDistances[Bits(word, 34, 2) << 1 | Bits(word, 32, 1)];
    const Color paint[4] = {c1, {c2.r + d, c2.g + d, c2.b + d}, c2, {c2.r - d, c2.g - d, c2.b - d}};
    DecodePaintColors(word, paint, punchThrough, opaque, rgb, alpha);
}

void DecodeHMode(uint64_t word, bool punchThrough, bool opaque, uint8_t* rgb, uint8_t* alpha)
{
    // Bit 63 is unused, so it can keep the red sum in range while green overflows; bits 53 to 55
    // and bit 50 are left free for that overflow.
    const int r1 = Bits(word, 59, 4), g1 = Bits(word, 56, 3) << 1 | Bits(word, 52, 1);
    const int b1 = Bits(word, 51, 1) << 3 | Bits(word, 47, 3);
    const int r2 = Bits(word, 43, 4), g2 = Bits(word, 39, 4), b2 = Bits(word, 35, 4);
    // The lowest bit of the distance index is not stored but follows from the order of the two
    // colours, compared as 12-bit numbers: 0x123 against 0x122 gives 1, and so do equal colours.
    const int order = (r1 << 8 | g1 << 4 | b1) >= (r2 << 8 | g2 << 4 | b2) ? 1 : 0;
    const int d = kDistances[Bits(word, 34, 1) << 2 | Bits(word, 32, 1) << 1 | order];
    const Color c1 = {Extend4(r1), Extend4(g1), Extend4(b1)};
    const Color c2 = {Extend4(r2), Extend4(g2), Extend4(b2)};
    const Color paint[4] = {{c1.r + d, c1.g + d, c1.b + d},
                            {c1.r - d, c1.g - d, c1.b - d},
                            {c2.r + d, c2.g + d, c2.b + d},
                            {c2.r - d, c2.g - d, c2.b - d}};
    DecodePaintColors(word, paint, punchThrough, opaque, rgb, alpha);
}

// Planar mode: a colour at the origin and at the right and bottom neighbours of
// the block, interpolated; always opaque.
void DecodePlanarMode(uint64_t word, uint8_t* rgb)
{
    // The three colours take up the low word as well, so a planar block has no texel indices. Red
    // and blue have 6 bits, green 7.
    const Color o = {Extend6(Bits(word, 57, 6)),
                     Extend7(Bits(word, 56, 1) << 6 | Bits(word, 49, 6)),
                     Extend6(Bits(word, 48, 1) << 5 | Bits(word, 43, 2) << 3 | Bits(word, 39, 3))};
    const Color h = {Extend6(Bits(word, 34, 5) << 1 | Bits(word, 32, 1)),
                     Extend7(Bits(word, 25, 7)), Extend6(Bits(word, 19, 6))};
    const Color v = {Extend6(Bits(word, 13, 6)), Extend7(Bits(word, 6, 7)),
                     Extend6(Bits(word, 0, 6))};
    // Steps a quarter of the difference per texel, with 2 added to round: origin 100, right 120
    // and down 100 give (20 + 400 + 2) >> 2 = 105 at x = 1. Far corners can leave the byte range
    // and are clamped in Store.
    auto channel = [](int x, int y, int origin, int right, int down)
    { return (x * (right - origin) + y * (down - origin) + 4 * origin + 2) >> 2; };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            Store(rgb, x, y,
                  {channel(x, y, o.r, h.r, v.r), channel(x, y, o.g, h.g, v.g),
                   channel(x, y, o.b, h.b, v.b)});
}

enum class BlockKind
{
    kRGB,
    kPunchThrough,
    kRGBA8,
};

void DecompressImage(BlockKind kind, uint8_t* destination, const uint8_t* source, int width,
                     int height, int destinationWidth, int destinationHeight)
{
    // Rounds up, so a width of 5 takes two blocks.
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const int blockBytes = kind == BlockKind::kRGBA8 ? 16 : 8;
    uint8_t rgb[48];
    uint8_t alpha[16];
    for (int by = 0; by < blocksY; ++by)
    {
        // A destination height of 6 leaves 2 rows for the second block row; the count is zero or
        // negative for blocks wholly outside.
        const int rows = std::min(4, destinationHeight - by * 4);
        // The source advances in the loop header, so a block skipped by continue still uses up its
        // bytes.
        for (int bx = 0; bx < blocksX; ++bx, source += blockBytes)
        {
            const int columns = std::min(4, destinationWidth - bx * 4);
            if (rows <= 0 || columns <= 0)
                continue;
            if (kind == BlockKind::kRGBA8)
            {
                DecodeEACAlphaBlock(source, alpha);
                // Null is accepted for alpha because nothing writes it when punch-through is off;
                // the EAC block has already filled all 16 values.
                DecodeETC2ColorBlock(source + 8, rgb, nullptr, false);
            }
            else
            {
                std::memset(alpha, 255, sizeof(alpha));
                DecodeETC2ColorBlock(source, rgb, alpha, kind == BlockKind::kPunchThrough);
            }
            for (int y = 0; y < rows; ++y)
            {
                // The 64-bit product keeps the offset from overflowing int in large images.
                uint8_t* out = destination + (int64_t(by * 4 + y) * destinationWidth + bx * 4) * 4;
                for (int x = 0; x < columns; ++x, out += 4)
                {
                    const uint8_t* texel = rgb + (y * 4 + x) * 3;
                    out[0] = texel[0];
                    out[1] = texel[1];
                    out[2] = texel[2];
                    out[3] = alpha[y * 4 + x];
                }
            }
        }
    }
}
}  // namespace

void DecodeETC2ColorBlock(const uint8_t block[8], uint8_t rgb[48], uint8_t alpha[16],
                          bool punchThrough)
{
    const uint64_t word = ReadBigEndian64(block);
    const bool differentialBit = Bits(word, 33, 1) != 0;
    // Without punch-through the bit chooses individual or differential mode;
    // with it the block is always differential and the bit says opaque.
    const bool opaque = !punchThrough || differentialBit;
    if (punchThrough)
        std::memset(alpha, 255, 16);
    if (!punchThrough && !differentialBit)
    {
        DecodeSubBlocks(word, false, false, true, rgb, alpha);
        return;
    }
    // A second base colour outside 0..31 in red, green or blue selects the
    // T, H or planar mode.
    auto overflows = [&](int low)
    {
        // A base of 30 with delta 3 gives 33, which no 5-bit colour can hold.
        const int second = Bits(word, low + 3, 5) + ((Bits(word, low, 3) ^ 4) - 4);
        return second < 0 || second > 31;
    };
    // The order of the tests matters: the first channel to overflow decides, so H needs red in
    // range and planar needs both red and green in range.
    if (overflows(56))
        DecodeTMode(word, punchThrough, opaque, rgb, alpha);
    else if (overflows(48))
        DecodeHMode(word, punchThrough, opaque, rgb, alpha);
    else if (overflows(40))
        DecodePlanarMode(word, rgb);
    else
        DecodeSubBlocks(word, true, punchThrough, opaque, rgb, alpha);
}

void DecodeEACAlphaBlock(const uint8_t block[8], uint8_t alpha[16])
{
    const uint64_t word = ReadBigEndian64(block);
    const int base = Bits(word, 56, 8), multiplier = Bits(word, 52, 4);
    const int* modifiers = kAlphaModifiers[Bits(word, 48, 4)];
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            // Indices start at bits 45 to 47 and run down the columns, ending with texel (3, 3) in
            // bits 0 to 2.
            const int index = Bits(word, 45 - 3 * (x * 4 + y), 3);
            // Base 128, multiplier 2, table 0 and index 3 give 128 - 15 * 2 = 98.
            alpha[y * 4 + x] = uint8_t(Clamp255(base + modifiers[index] * multiplier));
        }
}

// Alpha comes out as 255 throughout.
void DecompressETC2RGB(uint8_t* destination, const uint8_t* source, int width, int height,
                       int destinationWidth, int destinationHeight)
{
    DecompressImage(BlockKind::kRGB, destination, source, width, height, destinationWidth,
                    destinationHeight);
}

void DecompressETC2RGBA1(uint8_t* destination, const uint8_t* source, int width, int height,
                         int destinationWidth, int destinationHeight)
{
    DecompressImage(BlockKind::kPunchThrough, destination, source, width, height, destinationWidth,
                    destinationHeight);
}

void DecompressETC2RGBA8(uint8_t* destination, const uint8_t* source, int width, int height,
                         int destinationWidth, int destinationHeight)
{
    DecompressImage(BlockKind::kRGBA8, destination, source, width, height, destinationWidth,
                    destinationHeight);
}
