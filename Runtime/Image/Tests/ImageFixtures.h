#pragma once
// Small PNG and JPEG files made with libpng and libjpeg-turbo for the decoder
// tests, the fuzz seeds and the benchmarks, and the libraries' own decodes of
// them to compare with.

#include <cstdint>
#include <string>
#include <vector>

struct PngFixture
{
    int width = 5;
    int height = 4;
    int colorType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGB + alpha
    int bitDepth = 8;
    bool interlaced = false;
    bool transparency = false;  // a tRNS chunk (the first pixel's value is the transparent one)
    double gamma = 0;           // a gAMA chunk when not 0
    uint32_t seed = 1;

    std::string Name() const;
};

// Every colour type and depth, plain, interlaced, with transparency and with
// gamma, and one fixture with every optional part at once.
std::vector<PngFixture> PngFixtureCorpus();

// Random samples of the fixture's type, written with libpng.
std::vector<uint8_t> MakePng(const PngFixture& fixture);
// 8-bit RGBA pixels, top row first, written as a colour-type-6 PNG.
std::vector<uint8_t> MakePngFromRGBA(const std::vector<uint8_t>& rgba, int width, int height);

// A smooth picture with some noise, so that it compresses like a photograph.
std::vector<uint8_t> MakeTestPicture(int width, int height, int channels, uint32_t seed);
// components 1 (grey) or 3 (RGB).
std::vector<uint8_t> MakeJpeg(int width, int height, int components, int quality, bool progressive,
                              uint32_t seed = 1);

struct ReferenceImage
{
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // top row first
};

// libpng with the decoder's transforms (expanded to 8-bit RGBA, 16 bits
// stripped, gamma corrected to a screen gamma of 2.0), through png_read_image.
ReferenceImage ReferencePngDecodeRGBA(const std::vector<uint8_t>& png);
// libjpeg-turbo's plain memory decode into the colour space of a texture format.
ReferenceImage ReferenceJpegDecode(const std::vector<uint8_t>& jpeg, int format);

// Offset of the first start-of-scan marker (0xFF 0xDA), or 0.
size_t FindJpegStartOfScan(const std::vector<uint8_t>& jpeg);
