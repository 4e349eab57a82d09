/*
 * Spreads the colour of covered texels into the empty ones beside them, then halves the image and
 * copies it out. DilateAndDownsample drives the work: it settles whether the chart map can be
 * used, runs the dilation passes between two scratch images and box-filters the last one in place.
 * Dilation has to come first, because the box filter averages empty texels in as they are.
 * Throughout, alpha 0 is what marks a texel as empty.
 */
#include "Runtime/GI/GIImageFilters.h"

#include <cstring>
#include <utility>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"

namespace
{
struct Sums
{
    float weight = 0.0f;
    float color[3] = {0.0f, 0.0f, 0.0f};
    float count = 0.0f;

    void Add(const uint8_t* texel)
    {
        if (texel[3] == 0)
            return;
        const float w = float(texel[3]) / 255.0f;
        weight += w;
        for (int k = 0; k < 3; ++k)
            color[k] += w * float(texel[k]) / 255.0f;
        count += 1.0f;
    }
    void Write(uint8_t* texel) const
    {
        // Without a covered neighbour the texel stays as it was. Otherwise weight is above 0,
        // since Add only takes alphas from 1 up, so the divisions below are defined.
        if (!(count > 0.5f))
            return;
        // Red 200 at alpha 255 and red 100 at alpha 100 give (200 + 39.2) / 1.392, cut to 171. The
        // alpha is the plain mean of the two, 177.5, cut to 177.
        for (int k = 0; k < 3; ++k)
            texel[k] = uint8_t(int(color[k] / weight * 255.0f));
        texel[3] = uint8_t(int(weight / count * 255.0f));
    }
};

// source and destination must be different images: in place, a texel filled a moment ago would
// count as covered for the next one, and colours would run along the row in a single pass.
template <bool WithCharts>
void DilateRows(const uint8_t* source, uint8_t* destination, int width, int height,
                const uint32_t* charts)
{
    for (int y = 0; y < height; ++y)
    {
        const int y0 = y > 0 ? y - 1 : y, y1 = y + 1 < height ? y + 1 : y;
        for (int x = 0; x < width; ++x)
        {
            const size_t index = size_t(y) * size_t(width) + size_t(x);
            const uint8_t* centre = source + 4 * index;
            uint8_t* out = destination + 4 * index;
            if (centre[3] != 0)
            {
                std::memcpy(out, centre, 4);
                continue;
            }
            const int x0 = x > 0 ? x - 1 : x, x1 = x + 1 < width ? x + 1 : x;
            Sums sums;
            for (int ny = y0; ny <= y1; ++ny)
                for (int nx = x0; nx <= x1; ++nx)
                {
                    const size_t n = size_t(ny) * size_t(width) + size_t(nx);
                    if (n == index || (WithCharts && charts[n] != charts[index]))
                        continue;
                    sums.Add(source + 4 * n);
                }
            sums.Write(out);
        }
    }
}
}  // namespace

void DilateGIImage(const uint8_t* source, uint8_t* destination, int width, int height,
                   const uint32_t* charts)
{
    if (charts != nullptr)
        DilateRows<true>(source, destination, width, height, charts);
    else
        DilateRows<false>(source, destination, width, height, nullptr);
}

void Downsample2x2(uint8_t* pixels, int& width, int& height)
{
    const int halfWidth = width / 2, halfHeight = height / 2;
    const size_t stride = size_t(width) * 4;
    // Working in place is possible because a block's result lands at or before its own first
    // texel, and out holds the averages until all four texels are read. The last column of an odd
    // width is dropped: 5 becomes 2.
    for (int y = 0; y < halfHeight; ++y)
        for (int x = 0; x < halfWidth; ++x)
        {
            const uint8_t* a = pixels + size_t(2 * y) * stride + size_t(2 * x) * 4;
            const uint8_t* b = a + stride;
            uint8_t out[4];
            for (int k = 0; k < 4; ++k)
                out[k] = uint8_t((a[k] + a[4 + k] + b[k] + b[4 + k]) >> 2);
            std::memcpy(pixels + (size_t(y) * size_t(halfWidth) + size_t(x)) * 4, out, 4);
        }
    width = halfWidth;
    height = halfHeight;
}

void DilateAndDownsample(const uint8_t* pixels, int width, int height, int downsamples,
                         int dilationPasses, uint8_t* destination, const GIChartMap* chartMap,
                         const EngineString& systemName)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    const uint32_t* charts = nullptr;
    if (chartMap != nullptr && chartMap->values != nullptr)
    {
        if (chartMap->width == width && chartMap->height == height)
            charts = chartMap->values;
        else
            WarningString(FormatString("GI: the chart map of system %s is %d x %d but its image "
                                       "is %d x %d; the image is dilated without it.\n",
                                       systemName.c_str(), chartMap->width, chartMap->height, width,
                                       height)
                              .c_str());
    }
    // The first scratch image is a copy of the input, the second starts
    // zeroed; passes go back and forth between them. A single pass reads the
    // input itself, which is what the copy would hold.
    dynamic_array<uint8_t> first(kMemTempAlloc), second(kMemTempAlloc);
    second.resize_initialized(bytes, 0);
    uint8_t* current = second.data();
    if (dilationPasses == 1)
        DilateGIImage(pixels, current, width, height, charts);
    else
    {
        first.assign(pixels, pixels + bytes);
        current = first.data();
        uint8_t* other = second.data();
        for (int pass = 0; pass < dilationPasses; ++pass)
        {
            DilateGIImage(current, other, width, height, charts);
            std::swap(current, other);
        }
    }
    // Each call lowers the local width and height, so the copy below takes the final size: 128 x
    // 64 with one halving gives 64 * 32 * 4 = 8192 bytes, which destination must have room for.
    for (int i = 0; i < downsamples; ++i)
        Downsample2x2(current, width, height);
    std::memcpy(destination, current, size_t(width) * size_t(height) * 4);
}
