/*
 * Supplies the groundwork the PNG and JPEG decoders share: byte input, size checks, failure
 * handling and the placement of rows. SetSource stores the reader before it calls the virtual
 * ReadHeader, which can therefore read at once. AcceptSize either publishes the header's size or
 * goes through Fail, which zeroes it and releases the library state. The placeholder picture is
 * computed at compile time from a text pattern.
 */
#include "Runtime/Image/ImageDecoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

uint32_t ReadImageMemorySource(void* source, void* destination, uint32_t maximum)
{
    auto* memory = static_cast<ImageMemorySource*>(source);
    // A request beyond the end gets just the bytes left, and later ones get 0.
    const uint32_t count = std::min(memory->remaining, maximum);
    if (count != 0)
        std::memcpy(destination, memory->data, count);
    memory->data += count;
    memory->remaining -= count;
    return count;
}

void ImageDecoder::SetSource(void* reader_, ImageReadFunction readFunction_)
{
    reader = reader_;
    readFunction = readFunction_;
    ReadHeader();
}

void ImageDecoder::SetMemorySource(const void* data, size_t size)
{
    if (data == nullptr)
    {
        Fail();
        return;
    }
    memorySource.data = static_cast<const uint8_t*>(data);
    memorySource.remaining = uint32_t(size);
    // The reader points into this object and the bytes are not copied, so both must stay in place
    // while decoding reads from them.
    SetSource(&memorySource, ReadImageMemorySource);
}

void ImageDecoder::Fail()
{
    failed = true;
    width = 0;
    height = 0;
    ReleaseLibrary();
}

bool ImageDecoder::AcceptSize(uint64_t headerWidth, uint64_t headerHeight)
{
    // Four bytes per pixel is the widest format the decoders write.
    const bool fits = headerWidth >= 1 && headerHeight >= 1 &&
                      headerWidth <= kMaxDecodedImageSize && headerHeight <= kMaxDecodedImageSize &&
                      headerWidth * headerHeight * 4 <= uint64_t(PTRDIFF_MAX);
    // The dimension limits are tested before the product, so it cannot wrap; at most it is 16384 x
    // 16384 x 4 = 1073741824.
    if (!fits)
    {
        Fail();
        return false;
    }
    width = int32_t(headerWidth);
    height = int32_t(headerHeight);
    return true;
}

uint8_t* ImageDecoder::DestinationRow(uint8_t* pixels, int32_t rowBytes, bool flip,
                                      uint32_t y) const
{
    // With height 4 and flip set, image row 0 goes to memory row 3. The 64-bit row keeps the
    // offset product from overflowing.
    const int64_t row = flip ? int64_t(height) - 1 - y : int64_t(y);
    return pixels + row * rowBytes;
}

namespace
{
// Stored rows, first stored row (the bottom of the texture) first.
constexpr char kPlaceholderRows[] = "WWWRRWWW"
                                    "WWWRRWWW"
                                    "WWWWWWWW"
                                    "WWWRRWWW"
                                    "WWWWRRWW"
                                    "WRRWWRRW"
                                    "WRRWWRRW"
                                    "WWRRRRWW";

constexpr std::array<uint8_t, 8 * 8 * 3> MakePlaceholderImage()
{
    std::array<uint8_t, 8 * 8 * 3> pixels{};
    for (int i = 0; i < 64; ++i)
    {
        // Red stays 255 in both colours; only green and blue tell red from white.
        const bool red = kPlaceholderRows[i] == 'R';
        pixels[i * 3] = 255;
        pixels[i * 3 + 1] = red ? 0 : 255;
        pixels[i * 3 + 2] = red ? 0 : 255;
    }
    return pixels;
}
}  // namespace

constinit const std::array<uint8_t, 8 * 8 * 3> kPlaceholderImage = MakePlaceholderImage();
