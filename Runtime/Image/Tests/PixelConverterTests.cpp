/*
 * Checks the row converters by running them on small buffers and comparing whole pixels. The fast
 * routines are held against the generic ones on the same random bytes, the bilinear ones against a
 * reference computed here, and single pixels sent through the blitter against fixed values. Setup
 * picks a converter's rowFunction from the two layouts and the mode, so comparing those pointers
 * shows whether a pair has a path of its own. The layouts are shared constants that the tables
 * refer to by address.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Image/Blitter.h"
#include "Runtime/Image/PixelConverter.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
const PixelLayout kRGB565 = GetPixelLayoutForFormat(kTexFormatRGB565);
const PixelLayout kARGB4444 = GetPixelLayoutForFormat(kTexFormatARGB4444);
const PixelLayout kRGBA4444 = GetPixelLayoutForFormat(kTexFormatRGBA4444);
const PixelLayout kBGR24 = GetPixelLayoutForFormat(kTexFormatBGR24);
const PixelLayout kRGB24 = GetPixelLayoutForFormat(kTexFormatRGB24);
const PixelLayout kBGRA32 = GetPixelLayoutForFormat(kTexFormatBGRA32);
const PixelLayout kRGBA32 = GetPixelLayoutForFormat(kTexFormatRGBA32);
const PixelLayout kAlpha8 = GetPixelLayoutForFormat(kTexFormatAlpha8);
const PixelLayout kGrey8 =
    MakePixelLayout(8, 0, 0, 0xFF, 0, kPixelLayoutInteger | kPixelLayoutGrey);

// Copies 1 to 4 bytes into a zeroed word, so p needs no alignment and a 2- or 3-byte pixel leaves
// the high bytes zero. More than 4 would overrun v.
uint32_t ReadWord(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    std::memcpy(&v, p, size_t(bytes));
    return v;
}

// Runs one row of count destination pixels through a converter.
std::vector<uint8_t> RunRow(const PixelConverter& converter, const std::vector<uint8_t>& source,
                            uint32_t sourceColumns, uint64_t count, uint32_t xStart, uint32_t xStep)
{
    // Four guard bytes follow the row and are returned with it, so comparing two results also
    // compares what was written past the end: 257 BGR24 pixels fill 771 bytes of 775.
    std::vector<uint8_t> dest(count * converter.destLayout.BytesPerPixel() + 4, 0xCD);
    ConvertRowArgs args{};
    args.destRow = dest.data();
    // Both source rows are the same and the zeroed args leave the vertical fraction at 0, so this
    // helper tests horizontal sampling only.
    args.sourceRow = args.nextSourceRow = source.data();
    args.count = count;
    args.xStart = xStart;
    args.xStep = xStep;
    // An index, not a count: 257 columns give 256.
    args.lastSourceColumn = sourceColumns - 1;
    converter.rowFunction(converter, args);
    return dest;
}

struct FastPair
{
    const char* name;
    const PixelLayout* source;
    const PixelLayout* dest;
    bool nearest;  // the pair also has a fast path with nearest sampling
};

// Pairs marked false must still have a fast path for unscaled rows; with scaling they are expected
// to fall back to the generic routine.
const FastPair kFastPairs[] = {
    {"RGB565>BGR24", &kRGB565, &kBGR24, true},
    {"RGB565>ARGB4444", &kRGB565, &kARGB4444, true},
    {"RGB565>BGRA32", &kRGB565, &kBGRA32, true},
    {"RGB565>RGB24", &kRGB565, &kRGB24, false},
    {"BGR24>RGB565", &kBGR24, &kRGB565, true},
    {"BGR24>ARGB4444", &kBGR24, &kARGB4444, true},
    {"BGR24>BGRA32", &kBGR24, &kBGRA32, true},
    {"ARGB4444>RGB565", &kARGB4444, &kRGB565, true},
    {"ARGB4444>BGR24", &kARGB4444, &kBGR24, true},
    {"ARGB4444>BGRA32", &kARGB4444, &kBGRA32, true},
    {"ARGB4444>RGBA32", &kARGB4444, &kRGBA32, false},
    {"BGRA32>RGB565", &kBGRA32, &kRGB565, true},
    {"BGRA32>BGR24", &kBGRA32, &kBGR24, true},
    {"BGRA32>ARGB4444", &kBGRA32, &kARGB4444, true},
    {"RGBA4444>BGRA32", &kRGBA4444, &kBGRA32, false},
    {"RGBA4444>RGBA32", &kRGBA4444, &kRGBA32, false},
};

TEST(PixelConverter, FastConversionsEqualTheGenericRoutines)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(43);
    const uint32_t columns = 257;
    for (const FastPair& pair : kFastPairs)
    {
        // The four spare bytes keep a routine that loads a 3-byte pixel as a 4-byte word inside
        // the buffer at the last column.
        std::vector<uint8_t> source(columns * pair.source->BytesPerPixel() + 4);
        for (uint8_t& b : source)
            b = uint8_t(random());
        for (uint32_t mode : {uint32_t(kConvertLayout), uint32_t(kConvertLayout | kConvertScale)})
        {
            const bool nearest = mode & kConvertScale;
            PixelConverter fast, generic;
            fast.Setup(*pair.dest, *pair.source, mode);
            // The last argument, false, asks for the generic routine even where a fast one exists;
            // the pointer checks below rest on that.
            generic.Setup(*pair.dest, *pair.source, mode, false);
            ASSERT_NE(generic.rowFunction, nullptr) << pair.name;
            if (nearest && !pair.nearest)
            {
                EXPECT_EQ(fast.rowFunction, generic.rowFunction) << pair.name;
                continue;
            }
            EXPECT_NE(fast.rowFunction, generic.rowFunction) << pair.name << " has no fast path";
            // Nearest: 257 columns sampled down to 100 and up to 300.
            for (uint64_t count : {uint64_t(columns), uint64_t(100), uint64_t(300)})
            {
                // Unscaled rows are as wide as the source, so only the count of 257 applies to
                // them.
                if (!nearest && count != columns)
                    continue;
                // The step is 16.16 fixed point and sampling starts half a step in, at the middle
                // of the first destination pixel. For 100 pixels the step is 168427 and the last
                // position is 84213 + 99 * 168427, column 255; for 300 pixels the last one is
                // column 256. Both stay within the 257 columns.
                const uint32_t step = (columns << 16) / uint32_t(count);
                const std::vector<uint8_t> a = RunRow(fast, source, columns, count, step / 2, step);
                const std::vector<uint8_t> b =
                    RunRow(generic, source, columns, count, step / 2, step);
                // The pair is recognised by the addresses of its layouts, so the table must point
                // at these very constants and not at equal copies.
                if (pair.source == &kARGB4444 && pair.dest == &kBGRA32 && nearest)
                {
                    // The one documented difference: this fast path repeats alpha (a * 17).
                    for (uint64_t i = 0; i < count; ++i)
                    {
                        // p is the fast pixel and q the generic one. Colour must match exactly,
                        // while for alpha only q's high four bits count: if they are 8, p must
                        // hold 8 * 17 = 136, or 0x88.
                        const uint32_t p = ReadWord(&a[i * 4], 4), q = ReadWord(&b[i * 4], 4);
                        EXPECT_EQ(p & 0x00FFFFFF, q & 0x00FFFFFF) << pair.name << " pixel " << i;
                        EXPECT_EQ(p >> 24, (q >> 28) * 17) << pair.name << " pixel " << i;
                    }
                    continue;
                }
                EXPECT_EQ(a, b) << pair.name << (nearest ? " nearest" : "") << " count " << count;
            }
        }
    }
}

// The k-bit bilinear rule, channel by channel at its own width.
uint32_t KBitBilinear(const PixelLayout& layout, int k, uint32_t a, uint32_t b, uint32_t c,
                      uint32_t d, uint32_t x, uint32_t yFraction)
{
    // Only the top k bits of each fraction count. With k = 5, x = 0x18000 gives f = 16 of 32,
    // halfway between columns 1 and 2. x is masked because its high half holds the column;
    // yFraction is not, so it must be below 65536.
    const uint32_t one = 1u << k, f = (x >> (16 - k)) & (one - 1), g = yFraction >> (16 - k);
    uint32_t q = 0;
    for (uint32_t mask : {layout.redMask, layout.greenMask, layout.blueMask, layout.alphaMask})
    {
        // A layout without some channel has a zero mask there, for which __builtin_ctz is
        // undefined.
        if (mask == 0)
            continue;
        const int low = __builtin_ctz(mask);
        auto ch = [&](uint32_t p) { return (p & mask) >> low; };
        // Each blend truncates, so the order, across and then down, is part of the rule: with k =
        // 4 and f = 8, channels 15 and 0 give 120 >> 4 = 7. The weights add up to one, so no
        // result outgrows its channel and spills into the next when shifted back.
        const uint32_t top = (ch(a) * (one - f) + ch(b) * f) >> k;
        const uint32_t bottom = (ch(c) * (one - f) + ch(d) * f) >> k;
        q |= ((top * (one - g) + bottom * g) >> k) << low;
    }
    return q;
}

TEST(PixelConverter, BilinearFastPathsFollowTheKBitRule)
{
    // The second value is k, which is not always the channel width: BGRA32 blends with 8-bit
    // fractions, RGBA32 with the full 16.
    const std::pair<const PixelLayout*, int> layouts[] = {
        {&kRGB565, 5}, {&kARGB4444, 4}, {&kBGR24, 8}, {&kBGRA32, 8}, {&kRGBA32, 16}};
    std::mt19937 random(7);
    const uint32_t columns = 33;
    for (auto [layout, k] : layouts)
    {
        const int bytes = int(layout->BytesPerPixel());
        std::vector<uint8_t> row(columns * bytes), next(columns * bytes);
        for (uint8_t& v : row)
            v = uint8_t(random());
        for (uint8_t& v : next)
            v = uint8_t(random());
        PixelConverter converter, generic;
        converter.Setup(*layout, *layout, kConvertScale | kConvertBilinear);
        // Set up only to show that a separate fast routine was chosen; the expected pixels come
        // from KBitBilinear.
        generic.Setup(*layout, *layout, kConvertScale | kConvertBilinear, false);
        EXPECT_NE(converter.rowFunction, generic.rowFunction) << k;
        for (int trial = 0; trial < 200; ++trial)
        {
            const uint32_t yFraction = random() & 0xFFFF;
            // Stays below column 32, so j + 1 is at most the last column and the reference never
            // reads past the row.
            const uint32_t xStart = random() % ((columns - 1) << 16);
            uint8_t out[4] = {};
            ConvertRowArgs args{out, row.data(), next.data(), 1, xStart, 0, yFraction, columns - 1};
            converter.rowFunction(converter, args);
            const uint32_t j = xStart >> 16;
            const uint32_t expected = KBitBilinear(
                *layout, k, ReadWord(&row[j * bytes], bytes),
                ReadWord(&row[(j + 1) * bytes], bytes), ReadWord(&next[j * bytes], bytes),
                ReadWord(&next[(j + 1) * bytes], bytes), xStart, yFraction);
            EXPECT_EQ(ReadWord(out, bytes), expected)
                << "k " << k << " x " << xStart << " y " << yFraction;
        }
    }
}

// Blits one source pixel (repeated across two columns) into a 1 x 1 image.
uint32_t BlitOne(const PixelLayout& dest, const PixelLayout& source, uint32_t pixel,
                 bool nearestScaling)
{
    uint8_t src[8] = {}, out[4] = {};
    const int sb = int(source.BytesPerPixel());
    std::memcpy(src, &pixel, size_t(sb));
    std::memcpy(src + sb, &pixel, size_t(sb));
    // Two columns into one force scaling, one into one is a plain copy. Both columns hold the same
    // pixel, so the result does not depend on which of them is sampled.
    LayoutImage s{nearestScaling ? 2u : 1u, 1, uint64_t(sb) * 2, source, src};
    LayoutImage d{1, 1, 4, dest, out};
    BlitLayoutImage(d, s, nearestScaling ? kBlitModePoint : kBlitModeCopy);
    return ReadWord(out, int(dest.BytesPerPixel()));
}

TEST(PixelConverter, ChannelRules)
{
    const PixelLayout k1555 =
        MakePixelLayout(16, 0x7C00, 0x03E0, 0x001F, 0x8000, kPixelLayoutInteger);
    struct Case
    {
        const char* name;
        const PixelLayout* dest;
        const PixelLayout* source;
        uint32_t pixel;
        bool nearest;
        uint32_t expected;
    };
    // Repetition fills the low bits from the high ones: in 0x8410 a 5-bit 16 becomes 128 + 4 =
    // 0x84 and a 6-bit 32 becomes 128 + 2 = 0x82. Scaled 565 only shifts, so 31 gives 0xF8 and 63
    // gives 0xFC. A single bit is repeated just once, 0x80 + 0x40 = 0xC0. Narrowing drops bits
    // without rounding: 15 becomes 1, 3 and 1, packed as 0x0861. Grey weights fall just short of
    // full, hence 254 for white.
    const Case cases[] = {
        {"565 white widens with repetition", &kBGRA32, &kRGB565, 0xFFFF, false, 0xFFFFFFFF},
        {"565 white widens with zeros when scaled", &kBGRA32, &kRGB565, 0xFFFF, true, 0xFFF8FCF8},
        {"565 generic widening", &kRGBA32, &kRGB565, 0x8410, false, 0xFF848284},
        {"4444 opaque black", &kRGBA32, &kARGB4444, 0xF000, false, 0xFF000000},
        {"4444 to alpha8", &kAlpha8, &kARGB4444, 0xF000, false, 0xF0},
        {"RGB24 to alpha8 is opaque", &kAlpha8, &kRGB24, 0x123456, false, 0xFF},
        {"alpha8 to RGBA32", &kRGBA32, &kAlpha8, 0x7B, false, 0x7B000000},
        {"BGRA32 to 4444 scaled", &kARGB4444, &kBGRA32, 0x80FF0000, true, 0x8F00},
        {"1-bit alpha widens to C0", &kBGRA32, &k1555, 0x8000, false, 0xC0000000},
        {"white to grey", &kGrey8, &kBGRA32, 0xFFFFFFFF, false, 254},
        {"black to grey", &kGrey8, &kBGRA32, 0xFF000000, false, 0},
        {"red to grey", &kGrey8, &kBGRA32, 0x00FF0000, false, 76},
        {"grey source to BGRA32", &kBGRA32, &kGrey8, 0x80, false, 0xFF808080},
        {"narrowing truncates", &kRGB565, &kBGR24, 0x0F0F0F, false, 0x0861},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlitOne(*c.dest, *c.source, c.pixel, c.nearest), c.expected) << c.name;
}
}  // namespace
