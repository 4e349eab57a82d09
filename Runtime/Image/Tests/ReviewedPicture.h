#pragma once
// Reviewed pictures of the pixel tests: a PNG in the repository read back as
// RGBA rows from the bottom (as a display reads back), the pixels that differ
// from it, and a picture kept as a PNG in the test folder when it differs.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PngEncoder.h"
#include "Runtime/Image/TextureFormat.h"

// Empty when the file is missing, unreadable or of another size.
inline std::vector<uint8_t> ReadReviewedPicture(const std::string& path, int width, int height)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    PngDecoder decoder;
    decoder.SetMemorySource(bytes.data(), bytes.size());
    if (bytes.empty() || decoder.IsFailed() || decoder.GetWidth() != width ||
        decoder.GetHeight() != height)
        return {};
    decoder.Decode(pixels.data(), width * 4, true, kTexFormatRGBA32);
    if (decoder.IsFailed())
        return {};
    return pixels;
}

struct PictureDifference
{
    int x, y, channel, actual, expected;
};

// Exact where the reviewed pixel and its eight neighbours share one colour
// (inside glyphs, plain areas), within edgeTolerance per channel elsewhere.
// Both pictures are RGBA rows of the size.
inline std::vector<PictureDifference> PictureDifferences(const std::vector<uint8_t>& actual,
                                                         const std::vector<uint8_t>& expected,
                                                         int width, int height, int edgeTolerance)
{
    auto at = [&](int x, int y, int c) { return int(expected[(size_t(y) * width + x) * 4 + c]); };
    std::vector<PictureDifference> differences;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height)
                        for (int c = 0; c < 3; ++c)
                            edge = edge || at(nx, ny, c) != at(x, y, c);
                }
            for (int c = 0; c < 4; ++c)
            {
                const int got = actual[(size_t(y) * width + x) * 4 + c];
                if (std::abs(got - at(x, y, c)) > (edge ? edgeTolerance : 0))
                    differences.push_back({x, y, c, got, at(x, y, c)});
            }
        }
    return differences;
}

// Into $TAVIX_TEST_TMP (else the working folder) under the name.
inline void KeepPicture(const std::vector<uint8_t>& pixels, int width, int height,
                        const std::string& name)
{
    const char* folder = std::getenv("TAVIX_TEST_TMP");
    ImageReference image(width, height, width * 4, kTexFormatRGBA32,
                         const_cast<uint8_t*>(pixels.data()));
    SaveImageToPNGFile(image, (std::string(folder != nullptr ? folder : ".") + "/" + name).c_str());
}
