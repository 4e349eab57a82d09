// One dilation pass and one halving of a 1024 × 1024 albedo image whose UV
// charts cover three texels in four (DilateAndDownsample), beside a
// hand-written loop doing the same neighbour averaging and box filter on the
// same image into preallocated buffers. Items are input texels.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/GI/GIImageFilters.h"

namespace
{
// Times the engine's dilate-and-halve filter against a plain loop. Both benchmarks fetch one
// shared RGBA image before timing starts, so building it is not measured, and both write a
// half-size result. In the plain loop the texels go from the source to a, from a to b with holes
// filled, and from b to the halved output. Alpha doubles as the coverage mark: zero means a hole.
constexpr int kSide = 1024;

const std::vector<uint8_t>& Image()
{
    static const std::vector<uint8_t> s_Image = []
    {
        std::vector<uint8_t> image(size_t(kSide) * kSide * 4);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                uint8_t* t = image.data() + (size_t(y) * kSide + x) * 4;
                // The sum is a multiple of four exactly where x and y agree modulo 4, so the holes
                // form diagonals: (0, 0) and (5, 1) are holes, (1, 0) is covered. Away from the
                // border a hole has six covered neighbours.
                const bool covered = ((x * 7 + y * 13) & 3) != 0;
                t[0] = uint8_t(x);
                t[1] = uint8_t(y);
                t[2] = uint8_t(x ^ y);
                // Covered alpha runs from 128 to 255, so it never reads as a hole, and it changes
                // with x, so neighbours weigh differently.
                t[3] = covered ? uint8_t(128 + (x & 127)) : 0;
            }
        return image;
    }();
    return s_Image;
}

void BM_GIImage_DilateAndDownsample(benchmark::State& state)
{
    const std::vector<uint8_t>& image = Image();
    std::vector<uint8_t> out(size_t(kSide / 2) * (kSide / 2) * 4);
    for (auto _ : state)
    {
        DilateAndDownsample(image.data(), kSide, kSide, 1, 1, out.data(), nullptr, EngineString());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_GIImage_DilateAndDownsample)->Unit(benchmark::kMillisecond);

void BM_GIImage_HandWrittenLoop(benchmark::State& state)
{
    const std::vector<uint8_t>& image = Image();
    std::vector<uint8_t> a(image.size()), b(image.size());
    std::vector<uint8_t> out(size_t(kSide / 2) * (kSide / 2) * 4);
    for (auto _ : state)
    {
        std::memcpy(a.data(), image.data(), image.size());
        // A hole without covered neighbours is not written below and keeps this zero.
        std::memset(b.data(), 0, b.size());
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                // Reading a while writing b keeps a hole filled in this pass from counting as a
                // neighbour of the next one.
                const uint8_t* c = a.data() + (size_t(y) * kSide + x) * 4;
                uint8_t* o = b.data() + (size_t(y) * kSide + x) * 4;
                if (c[3] != 0)
                {
                    std::memcpy(o, c, 4);
                    continue;
                }
                float w = 0, r = 0, g = 0, bl = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= kSide || ny >= kSide)
                            continue;
                        const uint8_t* t = a.data() + (size_t(ny) * kSide + nx) * 4;
                        if (t[3] == 0)
                            continue;
                        const float tw = float(t[3]) / 255.0f;
                        w += tw;
                        r += tw * float(t[0]) / 255.0f;
                        g += tw * float(t[1]) / 255.0f;
                        bl += tw * float(t[2]) / 255.0f;
                        n += 1.0f;
                    }
                // Without a contributor w is zero, and this test skips the divisions by it.
                if (n > 0.5f)
                {
                    // Dividing by w undoes the alpha weighting: red 100 at alpha 255 and red 200
                    // at alpha 128 give 133. Alpha becomes the contributors' plain mean, here 191
                    // after truncation.
                    o[0] = uint8_t(int(r / w * 255.0f));
                    o[1] = uint8_t(int(g / w * 255.0f));
                    o[2] = uint8_t(int(bl / w * 255.0f));
                    o[3] = uint8_t(int(w / n * 255.0f));
                }
            }
        for (int y = 0; y < kSide / 2; ++y)
            for (int x = 0; x < kSide / 2; ++x)
            {
                const uint8_t* p = b.data() + (size_t(2 * y) * kSide + 2 * x) * 4;
                const uint8_t* q = p + size_t(kSide) * 4;
                uint8_t* o = out.data() + (size_t(y) * (kSide / 2) + x) * 4;
                // The sum is formed in int, at most 1020, and the shift drops the remainder: 10,
                // 11, 11, 11 give 43, then 10.
                for (int k = 0; k < 4; ++k)
                    o[k] = uint8_t((p[k] + p[4 + k] + q[k] + q[4 + k]) >> 2);
            }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_GIImage_HandWrittenLoop)->Unit(benchmark::kMillisecond);

TAVIX_BENCHMARK_COMPARE("BM_GIImage_DilateAndDownsample", "BM_GIImage_HandWrittenLoop");
}  // namespace
