// The albedo image's filters: dilation with and without charts, the second
// scratch image's zeroes, the box halving and a chart map of the wrong size.

#include <gtest/gtest.h>

#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/GIImageFilters.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Texels = std::vector<uint8_t>;

// A chart map owning a copy of the identifiers.
struct Charts : GIChartMap
{
    Charts(int w, int h, const std::vector<uint32_t>& ids)
    {
        width = w;
        height = h;
        values = static_cast<uint32_t*>(TAVIX_MALLOC_ALIGNED(kMemGI, ids.size() * 4, 16));
        std::copy(ids.begin(), ids.end(), values);
    }
};

Texels Filter(const Texels& image, int width, int height, int downsamples, int passes,
              const GIChartMap* charts = nullptr)
{
    int w = width, h = height;
    for (int i = 0; i < downsamples; ++i)
        w /= 2, h /= 2;
    Texels out(size_t(w) * size_t(h) * 4, 0xEE);
    DilateAndDownsample(image.data(), width, height, downsamples, passes, out.data(), charts,
                        EngineString("0a01"));
    return out;
}

TEST(GIImageFilters, DilationAveragesCoveredNeighboursOfTheSameChart)
{
    // red | empty | blue, the empty texel of another chart than both.
    const Texels row = {255, 0, 0, 255, 9, 9, 9, 0, 0, 0, 255, 255};
    EXPECT_EQ(Filter(row, 3, 1, 0, 1), (Texels{255, 0, 0, 255, 127, 0, 127, 255, 0, 0, 255, 255}));

    Charts apart(3, 1, {1, 2, 1});
    EXPECT_EQ(Filter(row, 3, 1, 0, 1, &apart),
              (Texels{255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255}));
    Charts same(3, 1, {4, 4, 5});
    EXPECT_EQ(Filter(row, 3, 1, 0, 1, &same),
              (Texels{255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255}));

    // Weights follow alpha: white at 255 and black at 51 give 212 at 153.
    const Texels weighted = {255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 51};
    EXPECT_EQ(Filter(weighted, 3, 1, 0, 1)[4 * 1 + 0], 212);
    EXPECT_EQ(Filter(weighted, 3, 1, 0, 1)[4 * 1 + 3], 153);
}

TEST(GIImageFilters, AnIsolatedTexelEndsUpZeroAndEdgesReachOnlyTheirNeighbours)
{
    // 3 × 3: a covered corner, everything else empty with stray colours.
    Texels image(36, 0);
    for (size_t i = 0; i < image.size(); i += 4)
        image[i] = 200, image[i + 1] = 100;
    image[0] = 10, image[1] = 20, image[2] = 30, image[3] = 255;
    const Texels out = Filter(image, 3, 3, 0, 1);
    // The corner's three neighbours take its colour; the rest is zero.
    for (int index : {1, 3, 4})
        EXPECT_EQ(Texels(out.begin() + 4 * index, out.begin() + 4 * index + 4),
                  (Texels{10, 20, 30, 255}))
            << index;
    for (int index : {2, 5, 6, 7, 8})
        EXPECT_EQ(Texels(out.begin() + 4 * index, out.begin() + 4 * index + 4),
                  (Texels{0, 0, 0, 0}))
            << index;

    // A second pass reaches one texel further.
    const Texels twice = Filter(image, 3, 3, 0, 2);
    EXPECT_EQ(twice[4 * 8 + 3], 255);
}

TEST(GIImageFilters, HalvingSumsFourTexelsShiftedRight)
{
    const Texels square = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0, 3, 3, 3, 0};
    EXPECT_EQ(Filter(square, 2, 2, 1, 0), (Texels{64, 64, 64, 127}));

    // Odd sizes drop the last column and row; two halvings of 5 × 4 leave 1 × 1.
    Texels odd(5 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            odd[(y * 5 + x) * 4] = uint8_t(x == 4 ? 255 : 8 * (y * 5 + x));
    const Texels half = Filter(odd, 5, 4, 1, 0);
    ASSERT_EQ(half.size(), 2u * 2u * 4u);
    EXPECT_EQ(half[0], (0 + 8 + 40 + 48) >> 2);
    EXPECT_EQ(half[4], (16 + 24 + 56 + 64) >> 2);
    EXPECT_EQ(Filter(odd, 5, 4, 2, 0).size(), 4u);
}

TEST(GIImageFilters, AChartMapOfAnotherSizeIsIgnoredWithAWarning)
{
    const Texels row = {255, 0, 0, 255, 9, 9, 9, 0, 0, 0, 255, 255};
    Charts wrong(2, 2, {1, 2, 1, 1});
    TestLog::ExpectWarning("GI: the chart map of system 0a01 is 2 x 2 but its image is 3 x 1; "
                           "the image is dilated without it.\n");
    EXPECT_EQ(Filter(row, 3, 1, 0, 1, &wrong), Filter(row, 3, 1, 0, 1));
}
}  // namespace
