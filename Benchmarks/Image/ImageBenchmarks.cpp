// Image decoding, conversion and scaling, each beside a public baseline doing
// the same work on the same input; the benchmark main prints the ratios.

#include <benchmark/benchmark.h>
#include <png.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/Tests/ImageFixtures.h"

namespace
{
// Times one decode, pixel conversion or twofold enlargement per loop iteration, on 1024 x 1024
// output. Inputs are built before the timed loop, and the two benchmarks of a pair get theirs from
// the same generator call with the same arguments, so they work on the same data. A pair also
// reports its rate in the same unit, compressed bytes for the decoders and output pixels for the
// blits. The compare macro then joins the two by their registered names, given as strings.
constexpr int kSize = 1024;

std::vector<uint8_t> Png1024()
{
    return MakePngFromRGBA(MakeTestPicture(kSize, kSize, 4, 1), kSize, kSize);
}
std::vector<uint8_t> Jpeg1024()
{
    return MakeJpeg(kSize, kSize, 3, 90, false);
}

void BM_PngDecoder_1024(benchmark::State& state)
{
    const std::vector<uint8_t> png = Png1024();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        // The decoder is constructed inside the loop, so its set-up and destruction are part of
        // the measured time, while the pixel buffer is reused.
        PngDecoder decoder;
        decoder.SetMemorySource(png.data(), png.size());
        decoder.Decode(pixels.data(), kSize * 4, true, kTexFormatRGBA32);
        benchmark::DoNotOptimize(pixels.data());
    }
    // Throughput counts the compressed PNG bytes, not the 4 MiB of pixels written, so it is
    // comparable only between runs on the same picture.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(png.size()));
}
BENCHMARK(BM_PngDecoder_1024)->Unit(benchmark::kMillisecond);

// libpng's simplified reading interface, into the same bottom-up RGBA rows.
void BM_LibpngSimplifiedRead_1024(benchmark::State& state)
{
    const std::vector<uint8_t> png = Png1024();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        // The begin call fills in the format found in the file. Overwriting it between the two
        // calls is how the caller asks libpng to convert to 8-bit RGBA.
        image.format = PNG_FORMAT_RGBA;
        // The stride is -4096: with a negative stride libpng still takes the start of the buffer,
        // but stores the top row last. This call also releases what the begin call allocated, so
        // the loop needs no separate free.
        png_image_finish_read(&image, nullptr, pixels.data(), -kSize * 4, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(png.size()));
}
BENCHMARK(BM_LibpngSimplifiedRead_1024)->Unit(benchmark::kMillisecond);
// Both strings must match the registered benchmark names, so renaming a function means changing
// its string here too.
TAVIX_BENCHMARK_COMPARE("BM_PngDecoder_1024", "BM_LibpngSimplifiedRead_1024");

void BM_JpegDecoder_1024(benchmark::State& state)
{
    const std::vector<uint8_t> jpeg = Jpeg1024();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 3);
    for (auto _ : state)
    {
        JpegDecoder decoder;
        decoder.SetMemorySource(jpeg.data(), jpeg.size());
        decoder.Decode(pixels.data(), kSize * 3, true, kTexFormatRGB24);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(jpeg.size()));
}
BENCHMARK(BM_JpegDecoder_1024)->Unit(benchmark::kMillisecond);

// libjpeg-turbo's memory source and scanline reads.
void BM_LibjpegMemoryRead_1024(benchmark::State& state)
{
    const std::vector<uint8_t> jpeg = Jpeg1024();
    for (auto _ : state)
    {
        // The result is a new object in each iteration, so creating and destroying it falls inside
        // the measured time.
        ReferenceImage image = ReferenceJpegDecode(jpeg, kTexFormatRGB24);
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(jpeg.size()));
}
BENCHMARK(BM_LibjpegMemoryRead_1024)->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_JpegDecoder_1024", "BM_LibjpegMemoryRead_1024");

void BM_BlitBGRA32ToRGB565_1024(benchmark::State& state)
{
    std::vector<uint8_t> bgra = MakeTestPicture(kSize, kSize, 4, 2);
    std::vector<uint16_t> rgb565(size_t(kSize) * kSize);
    const ImageReference source(kSize, kSize, kSize * 4, kTexFormatBGRA32, bgra.data());
    // Strides are in bytes: 2048 per row here for two-byte pixels, against 4096 for the source.
    const ImageReference dest(kSize, kSize, kSize * 2, kTexFormatRGB565, rgb565.data());
    for (auto _ : state)
    {
        dest.BlitImage(source);
        benchmark::DoNotOptimize(rgb565.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_BlitBGRA32ToRGB565_1024)->Unit(benchmark::kMillisecond);

void BM_PlainLoopBGRA32ToRGB565_1024(benchmark::State& state)
{
    const std::vector<uint8_t> bgra = MakeTestPicture(kSize, kSize, 4, 2);
    std::vector<uint16_t> rgb565(size_t(kSize) * kSize);
    for (auto _ : state)
    {
        const uint8_t* p = bgra.data();
        // Bytes lie in the order blue, green, red, alpha; the low bits are cut off without
        // rounding and alpha is dropped. Blue 255, green 128, red 64 gives 8 << 11 | 32 << 5 | 31,
        // which is 0x441F.
        for (size_t i = 0; i < rgb565.size(); ++i, p += 4)
            rgb565[i] = uint16_t((p[2] >> 3) << 11 | (p[1] >> 2) << 5 | p[0] >> 3);
        benchmark::DoNotOptimize(rgb565.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_PlainLoopBGRA32ToRGB565_1024)->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_BlitBGRA32ToRGB565_1024", "BM_PlainLoopBGRA32ToRGB565_1024");

// Scaling starts from 512 x 512, so both bilinear benchmarks write 1,048,576 pixels per iteration.
constexpr int kHalfSize = kSize / 2;

void BM_BlitBilinear2x_BGRA32_512(benchmark::State& state)
{
    std::vector<uint8_t> bgra = MakeTestPicture(kHalfSize, kHalfSize, 4, 3);
    std::vector<uint8_t> scaled(size_t(kSize) * kSize * 4);
    const ImageReference source(kHalfSize, kHalfSize, kHalfSize * 4, kTexFormatBGRA32, bgra.data());
    const ImageReference dest(kSize, kSize, kSize * 4, kTexFormatBGRA32, scaled.data());
    for (auto _ : state)
    {
        dest.BlitImage(source, kBlitModeBilinear);
        benchmark::DoNotOptimize(scaled.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_BlitBilinear2x_BGRA32_512)->Unit(benchmark::kMillisecond);

// Per pixel and channel: the four neighbours weighted in 16.16 fixed point.
void BM_PlainLoopBilinear2x_BGRA32_512(benchmark::State& state)
{
    const std::vector<uint8_t> bgra = MakeTestPicture(kHalfSize, kHalfSize, 4, 3);
    std::vector<uint8_t> scaled(size_t(kSize) * kSize * 4);
    // Source distance per output pixel in 16.16 fixed point, spreading 511 source intervals over
    // 1023 output intervals: 33488896 / 1023 truncates to 32735. Output row 3 lands at 98205,
    // which is source row 1 with fraction 32669. Because of the truncation, row 1023 lands at row
    // 510 with fraction 64545, just short of row 511.
    const uint32_t step = ((kHalfSize << 16) - 0x10000) / (kSize - 1);
    for (auto _ : state)
    {
        for (int y = 0; y < kSize; ++y)
        {
            const uint32_t fy = (uint32_t(y) * step) & 0xFFFF, sy = (uint32_t(y) * step) >> 16;
            const uint8_t* row = bgra.data() + size_t(sy) * kHalfSize * 4;
            // Where a row has no successor it serves as its own neighbour, which keeps the read
            // inside the picture. Columns are treated the same way through sx1.
            const uint8_t* next = sy + 1 < kHalfSize ? row + kHalfSize * 4 : row;
            uint8_t* out = scaled.data() + size_t(y) * kSize * 4;
            for (int x = 0; x < kSize; ++x, out += 4)
            {
                const uint32_t fx = (uint32_t(x) * step) & 0xFFFF, sx = (uint32_t(x) * step) >> 16;
                const uint32_t sx1 = sx + 1 < kHalfSize ? sx + 1 : sx;
                for (int c = 0; c < 4; ++c)
                {
                    // The two weights add up to 0x10000, so the sum is at most 255 * 65536 and
                    // fits in 32 bits. Values 100 and 200 with fx = 0x8000 give 150.
                    const uint32_t top =
                        (row[sx * 4 + c] * (0x10000 - fx) + row[sx1 * 4 + c] * fx) >> 16;
                    const uint32_t bottom =
                        (next[sx * 4 + c] * (0x10000 - fx) + next[sx1 * 4 + c] * fx) >> 16;
                    out[c] = uint8_t((top * (0x10000 - fy) + bottom * fy) >> 16);
                }
            }
        }
        benchmark::DoNotOptimize(scaled.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_PlainLoopBilinear2x_BGRA32_512)->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_BlitBilinear2x_BGRA32_512", "BM_PlainLoopBilinear2x_BGRA32_512");
}  // namespace
