// Image decoding, conversion and scaling beside public baselines. Each
// benchmark times the engine's operation and, interleaved in the same run, the
// baseline on the same input; the counter "ratio" is engine time / baseline time.

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/Blitter.h"
#include "Runtime/Graphics/Image/ImageDecoder.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/Tests/ImageFixtures.h"

namespace
{
using Clock = std::chrono::steady_clock;

template <typename Engine, typename Baseline>
void CompareWithBaseline(benchmark::State& state, Engine engine, Baseline baseline)
{
    double engineSeconds = 0, baselineSeconds = 0;
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        engine();
        const Clock::time_point t1 = Clock::now();
        state.PauseTiming();
        const Clock::time_point t2 = Clock::now();
        baseline();
        const Clock::time_point t3 = Clock::now();
        state.ResumeTiming();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        baselineSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["baseline_ms"] = baselineSeconds * 1e3 / double(state.iterations());
    state.counters["ratio"] = engineSeconds / baselineSeconds;
}

constexpr int kSize = 1024;

void BM_PngDecode1024(benchmark::State& state)
{
    const std::vector<uint8_t> png =
        MakePngFromRGBA(MakeTestPicture(kSize, kSize, 4, 1), kSize, kSize);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4), baselinePixels(pixels.size());
    CompareWithBaseline(
        state,
        [&]
        {
            PngDecoder decoder;
            decoder.SetMemorySource(png.data(), png.size());
            decoder.Decode(pixels.data(), kSize * 4, true, kTexFormatRGBA32);
            benchmark::DoNotOptimize(pixels.data());
        },
        [&]
        {
            // libpng's simplified reading interface.
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, png.data(), png.size());
            image.format = PNG_FORMAT_RGBA;
            png_image_finish_read(&image, nullptr, baselinePixels.data(), -kSize * 4, nullptr);
            benchmark::DoNotOptimize(baselinePixels.data());
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(png.size()));
}
BENCHMARK(BM_PngDecode1024)->Unit(benchmark::kMillisecond);

void BM_JpegDecode1024(benchmark::State& state)
{
    const std::vector<uint8_t> jpeg = MakeJpeg(kSize, kSize, 3, 90, false);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 3);
    CompareWithBaseline(
        state,
        [&]
        {
            JpegDecoder decoder;
            decoder.SetMemorySource(jpeg.data(), jpeg.size());
            decoder.Decode(pixels.data(), kSize * 3, true, kTexFormatRGB24);
            benchmark::DoNotOptimize(pixels.data());
        },
        [&]
        {
            // libjpeg-turbo's memory source and scanline reads.
            ReferenceImage image = ReferenceJpegDecode(jpeg, kTexFormatRGB24);
            benchmark::DoNotOptimize(image.pixels.data());
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(jpeg.size()));
}
BENCHMARK(BM_JpegDecode1024)->Unit(benchmark::kMillisecond);

void BM_ConvertBGRA32ToRGB565_1024(benchmark::State& state)
{
    const std::vector<uint8_t> bgra = MakeTestPicture(kSize, kSize, 4, 2);
    std::vector<uint16_t> rgb565(size_t(kSize) * kSize), plain(rgb565.size());
    const ImageReference source(kSize, kSize, kSize * 4, kTexFormatBGRA32,
                                const_cast<uint8_t*>(bgra.data()));
    const ImageReference dest(kSize, kSize, kSize * 2, kTexFormatRGB565, rgb565.data());
    CompareWithBaseline(
        state,
        [&]
        {
            dest.BlitImage(source);
            benchmark::DoNotOptimize(rgb565.data());
        },
        [&]
        {
            const uint8_t* p = bgra.data();
            for (size_t i = 0; i < plain.size(); ++i, p += 4)
                plain[i] = uint16_t((p[2] >> 3) << 11 | (p[1] >> 2) << 5 | p[0] >> 3);
            benchmark::DoNotOptimize(plain.data());
        });
    if (rgb565 != plain)
        state.SkipWithError("the conversion and the plain loop disagree");
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_ConvertBGRA32ToRGB565_1024)->Unit(benchmark::kMillisecond);

void BM_BilinearScale2x_BGRA32_512To1024(benchmark::State& state)
{
    constexpr int kSource = kSize / 2;
    const std::vector<uint8_t> bgra = MakeTestPicture(kSource, kSource, 4, 3);
    std::vector<uint8_t> scaled(size_t(kSize) * kSize * 4), plain(scaled.size());
    const ImageReference source(kSource, kSource, kSource * 4, kTexFormatBGRA32,
                                const_cast<uint8_t*>(bgra.data()));
    const ImageReference dest(kSize, kSize, kSize * 4, kTexFormatBGRA32, scaled.data());
    CompareWithBaseline(
        state,
        [&]
        {
            dest.BlitImage(source, kBlitModeBilinear);
            benchmark::DoNotOptimize(scaled.data());
        },
        [&]
        {
            // Per pixel and channel: the four neighbours weighted in 16.16 fixed point.
            const uint32_t step = ((kSource << 16) - 0x10000) / (kSize - 1);
            for (int y = 0; y < kSize; ++y)
            {
                const uint32_t fy = (uint32_t(y) * step) & 0xFFFF, sy = (uint32_t(y) * step) >> 16;
                const uint8_t* row = bgra.data() + size_t(sy) * kSource * 4;
                const uint8_t* next = sy + 1 < kSource ? row + kSource * 4 : row;
                uint8_t* out = plain.data() + size_t(y) * kSize * 4;
                for (int x = 0; x < kSize; ++x, out += 4)
                {
                    const uint32_t fx = (uint32_t(x) * step) & 0xFFFF,
                                   sx = (uint32_t(x) * step) >> 16;
                    const uint32_t sx1 = sx + 1 < kSource ? sx + 1 : sx;
                    for (int c = 0; c < 4; ++c)
                    {
                        const uint32_t top =
                            (row[sx * 4 + c] * (0x10000 - fx) + row[sx1 * 4 + c] * fx) >> 16;
                        const uint32_t bottom =
                            (next[sx * 4 + c] * (0x10000 - fx) + next[sx1 * 4 + c] * fx) >> 16;
                        out[c] = uint8_t((top * (0x10000 - fy) + bottom * fy) >> 16);
                    }
                }
            }
            benchmark::DoNotOptimize(plain.data());
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_BilinearScale2x_BGRA32_512To1024)->Unit(benchmark::kMillisecond);
}  // namespace
