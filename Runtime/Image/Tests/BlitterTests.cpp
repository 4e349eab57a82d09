/*
 * Checks the scaling, converting and clipping image copies on tiny images whose results can be
 * worked out by hand. Pixels live in plain vectors, a helper wraps them as layout images, the blit
 * writes through that wrapper, and the vector is then compared. The first test pins the 16.16
 * fixed-point start and step of each axis, and the sampling tests after it rest on those same
 * positions. The later tests cover layout conversion, placement partly outside the destination,
 * rectangle overlap, and inputs that must leave the destination as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Image/Blitter.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
const PixelLayout kAlpha8 = GetPixelLayoutForFormat(kTexFormatAlpha8);
const PixelLayout kRGBA32 = GetPixelLayoutForFormat(kTexFormatRGBA32);
const PixelLayout kBGRA32 = GetPixelLayoutForFormat(kTexFormatBGRA32);
const PixelLayout kARGB4444 = GetPixelLayoutForFormat(kTexFormatARGB4444);
const PixelLayout kRGBAFloat = GetPixelLayoutForFormat(kTexFormatRGBAFloat);

// Wraps a vector as an image without copying, so the vector must outlive the view and must not be
// resized while it is in use. Rows are packed with no padding. Nothing checks that the vector
// holds width x height pixels, and the tests use this to keep extra pixels behind a row.
template <typename T>
LayoutImage View(std::vector<T>& pixels, uint64_t width, uint64_t height, const PixelLayout& layout)
{
    return LayoutImage{width, height, width * layout.BytesPerPixel(), layout,
                       reinterpret_cast<uint8_t*>(pixels.data())};
}

TEST(Blitter, FixedPointAxes)
{
    struct Case
    {
        bool bilinear;
        uint32_t source, dest, start, step;
    };
    // Positions are 16.16 fixed point, so 0x10000 is one source pixel. Bilinear enlarging maps end
    // to end: 2 to 3 steps by (2 - 1) / (3 - 1) = 0x8000 from 0. Bilinear reducing steps by source
    // / dest and starts at half a step minus half a pixel: 3 to 1 steps 0x30000 and starts at
    // 0x18000 - 0x8000 = 0x10000. Nearest starts at half a step with nothing taken off: 3 to 2
    // steps 0x18000 from 0xC000.
    const Case cases[] = {
        {true, 2, 3, 0, 0x8000},        // enlarging: positions 0, 0.5, 1
        {true, 4, 2, 0x8000, 0x20000},  // reducing: positions 0.5 and 2.5
        {true, 1, 5, 0, 0},             // one source pixel
        {true, 3, 1, 0x10000, 0x30000},
        {true, 7, 7, 0, 0x10000},
        {false, 3, 2, 0xC000, 0x18000},
        {false, 2, 4, 0x4000, 0x8000},
    };
    for (const Case& c : cases)
    {
        const BlitAxis axis =
            c.bilinear ? BilinearAxis(c.source, c.dest) : NearestAxis(c.source, c.dest);
        EXPECT_EQ(axis.start, c.start) << c.source << " to " << c.dest;
        EXPECT_EQ(axis.step, c.step) << c.source << " to " << c.dest;
    }
}

TEST(Blitter, BilinearEnlargementSamplesZeroHalfAndOne)
{
    std::vector<uint8_t> source = {10, 30}, dest(3);
    BlitLayoutImage(View(dest, 3, 1, kAlpha8), View(source, 2, 1, kAlpha8), kBlitModeBilinear);
    EXPECT_EQ(dest, (std::vector<uint8_t>{10, 20, 30}));

    // A one-row source: every destination row reads row 0 with itself as the next row.
    std::vector<uint8_t> tall(3 * 4);
    BlitLayoutImage(View(tall, 3, 4, kAlpha8), View(source, 2, 1, kAlpha8), kBlitModeBilinear);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(std::vector<uint8_t>(tall.begin() + r * 3, tall.begin() + r * 3 + 3),
                  (std::vector<uint8_t>{10, 20, 30}));
}

TEST(Blitter, BilinearReductionAndNearestSampling)
{
    // Positions 0.5 and 2.5 each fall midway between two source pixels, giving (0 + 100) / 2 = 50
    // and (200 + 40) / 2 = 120.
    std::vector<uint8_t> four = {0, 100, 200, 40}, two(2);
    BlitLayoutImage(View(two, 2, 1, kAlpha8), View(four, 4, 1, kAlpha8), kBlitModeBilinear);
    EXPECT_EQ(two, (std::vector<uint8_t>{50, 120}));

    // Nearest 3 to 2 samples at 0.75 and 2.25. Dropping the fraction picks columns 0 and 2, so the
    // middle value 2 never appears.
    std::vector<uint8_t> three = {1, 2, 3}, nearest(2);
    BlitLayoutImage(View(nearest, 2, 1, kAlpha8), View(three, 3, 1, kAlpha8), kBlitModePoint);
    EXPECT_EQ(nearest, (std::vector<uint8_t>{1, 3}));
}

TEST(Blitter, BilinearNeverReadsPastTheRow)
{
    // The pixel after each row is poison: the last destination pixel lands on
    // the last source pixel with weight 0 for its right-hand neighbour.
    std::vector<uint32_t> source = {0x10203040, 0x50607080, 0xFFFFFFFF};
    std::vector<uint32_t> dest(3);
    BlitLayoutImage(View(dest, 3, 1, kBGRA32), View(source, 2, 1, kBGRA32), kBlitModeBilinear);
    EXPECT_EQ(dest[2], 0x50607080u);

    // NaN makes this stricter than the integer case: NaN times a weight of 0 is still NaN, so
    // blending in the pixel after the row would show in the last output pixel even though its
    // weight is zero.
    std::vector<float> floats = {0, 0, 0, 0, 1, 2, 3, 4, NAN, NAN, NAN, NAN};
    std::vector<float> out(12);
    BlitLayoutImage(View(out, 3, 1, kRGBAFloat), View(floats, 2, 1, kRGBAFloat), kBlitModeBilinear);
    const std::vector<float> expected = {0, 0, 0, 0, 0.5f, 1, 1.5f, 2, 1, 2, 3, 4};
    EXPECT_EQ(out, expected);
}

TEST(Blitter, BilinearOfARGB4444BelowASixteenthKeepsThePixel)
{
    std::vector<uint16_t> source = {0x1234, 0xFEDC, 0x1234, 0xFEDC};  // 2 x 2
    std::vector<uint16_t> dest(31 * 31);
    // 2 -> 31: steps of 1/30 pixel; the first column and row take fractions
    // 0 and 1/30 (below 1/16).
    BlitLayoutImage(View(dest, 31, 31, kARGB4444), View(source, 2, 2, kARGB4444),
                    kBlitModeBilinear);
    // The step is 65536 / 30 = 2184, and one sixteenth of a pixel is 4096, so the second column
    // and row still have a fraction of 0 when counted in sixteenths.
    EXPECT_EQ(dest[0], 0x1234);
    EXPECT_EQ(dest[1], 0x1234);
    EXPECT_EQ(dest[31], 0x1234);
    // The truncated step ends just short of the last column.
    EXPECT_EQ(dest[30], 0xEDCB);
}

TEST(Blitter, CopyWithoutScalingTouchesOnlyTheOverlap)
{
    std::vector<uint32_t> source = {0x04030201, 0x08070605, 0x0C0B0A09,
                                    0x100F0E0D};  // RGBA32 2 x 2
    std::vector<uint32_t> dest(3 * 3, 0xEEEEEEEE);
    BlitLayoutImage(View(dest, 3, 3, kBGRA32), View(source, 2, 2, kRGBA32), kBlitModeCopy);
    // The words are read as little-endian: source bytes 01 02 03 04 are R, G, B, A, and BGRA32
    // stores them as 03 02 01 04. Only red and blue trade places.
    EXPECT_EQ(dest[0], 0x04010203u);
    EXPECT_EQ(dest[4], 0x100D0E0Fu);
    // Column 2 of row 0 and column 0 of row 2 lie outside the 2 x 2 source, so they keep their
    // fill value.
    EXPECT_EQ(dest[2], 0xEEEEEEEEu);
    EXPECT_EQ(dest[6], 0xEEEEEEEEu);

    // Same layout and size: a plain copy of min(width) pixels a row.
    std::vector<uint32_t> same(4, 0);
    BlitLayoutImage(View(same, 2, 2, kRGBA32), View(source, 2, 2, kRGBA32), kBlitModeBilinear);
    EXPECT_EQ(same, source);
}

TEST(Blitter, ConvertingBilinearScalesByNearestSampling)
{
    // Blending would give a mixed middle pixel. The expected output has only pure red and pure
    // green, which shows that no filtering takes place once the layouts differ.
    std::vector<uint32_t> source = {0x000000FF, 0x0000FF00};  // RGBA32 red, green
    std::vector<uint32_t> dest(3);
    BlitLayoutImage(View(dest, 3, 1, kBGRA32), View(source, 2, 1, kRGBA32), kBlitModeBilinear);
    // Nearest 2 -> 3: step 0xAAAA, start 0x5555: columns 0, 0, 1.
    EXPECT_EQ(dest, (std::vector<uint32_t>{0x00FF0000, 0x00FF0000, 0x0000FF00}));
}

TEST(Blitter, AtPositionClipsBothImages)
{
    std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6};  // 3 x 2
    std::vector<uint8_t> dest(4 * 3, 0);
    // At x = -1 source column 0 falls off the left edge, and at y = 2 source row 1 would land on
    // row 3 of a three-row image. What remains is 2, 3 at the start of the last row.
    BlitLayoutImageAtPosition(View(dest, 4, 3, kAlpha8), -1, 2, View(source, 3, 2, kAlpha8));
    EXPECT_EQ(dest, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 0, 0}));
    std::vector<uint8_t> untouched(4 * 3, 0);
    BlitLayoutImageAtPosition(View(untouched, 4, 3, kAlpha8), 4, 0, View(source, 3, 2, kAlpha8));
    EXPECT_EQ(untouched, std::vector<uint8_t>(12, 0));
}

TEST(Blitter, IntersectPixelRects)
{
    struct Case
    {
        PixelRect a, b;
        bool overlap;
        PixelRect result;
    };
    // Rectangles are x, y, width, height with exclusive far edges, so touching or zero-width
    // rectangles do not overlap. In the last case x + width exceeds the 32-bit range; a wrapped
    // sum would be negative, so the far edge has to be computed without overflow.
    const Case cases[] = {
        {{0, 0, 4, 4}, {2, 2, 4, 4}, true, {2, 2, 2, 2}},
        {{0, 0, 4, 4}, {4, 0, 2, 2}, false, {}},  // touching at an edge
        {{0, 0, 4, 4}, {0, 4, 2, 2}, false, {}},
        {{0, 0, 4, 4}, {-3, -3, 4, 4}, true, {0, 0, 1, 1}},
        {{0, 0, 4, 4}, {1, 1, 0, 2}, false, {}},
        {{0, 0, 4, 4}, {std::numeric_limits<int32_t>::max() - 1, 0, 10, 10}, false, {}},
    };
    for (const Case& c : cases)
    {
        PixelRect r{};
        EXPECT_EQ(IntersectPixelRects(c.a, c.b, r), c.overlap) << c.b.x << "," << c.b.y;
        // The contents of the result are compared only on overlap; without one, just the return
        // value is pinned.
        if (c.overlap)
        {
            EXPECT_EQ(r.x, c.result.x);
            EXPECT_EQ(r.y, c.result.y);
            EXPECT_EQ(r.width, c.result.width);
            EXPECT_EQ(r.height, c.result.height);
        }
    }
}

TEST(Blitter, EmptyImagesAndWideIntegerLayoutsChangeNothing)
{
    std::vector<uint8_t> dest(4, 7), source(4, 1);
    BlitLayoutImage(View(dest, 0, 1, kAlpha8), View(source, 4, 1, kAlpha8), kBlitModeCopy);
    LayoutImage noData = View(source, 4, 1, kAlpha8);
    // The size stays valid here, so it is the null pointer alone that has to stop the copy.
    noData.data = nullptr;
    BlitLayoutImage(View(dest, 4, 1, kAlpha8), noData, kBlitModeCopy);
    // Four pixels of 64 bits fill the 32 source bytes exactly. The destination still holds 7
    // afterwards, so an integer layout this wide is skipped rather than partly converted.
    const PixelLayout wide = MakePixelLayout(64, 0xFF, 0xFF00, 0xFF0000, 0, kPixelLayoutInteger);
    std::vector<uint8_t> wideSource(32, 1);
    BlitLayoutImage(View(dest, 4, 1, kAlpha8), View(wideSource, 4, 1, wide), kBlitModeCopy);
    EXPECT_EQ(dest, std::vector<uint8_t>(4, 7));
}
}  // namespace
