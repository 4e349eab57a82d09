/*
 * Clears and flips small in-memory images through LayoutImage views and compares the resulting
 * bytes with fixed expectations. View wraps a test's own vector, so ClearLayoutImage and
 * FlipImageY write straight into the storage that is checked afterwards. The clear tests vary
 * format, colour and channel mask, while the flip tests vary pixel size and row stride.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Image/Blitter.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The view borrows the vector's memory, so the vector must outlive it and must not be resized
// meanwhile. A rowBytes of 0 means tightly packed rows: width 3 in a 3-byte format gives 9.
template <typename T>
LayoutImage View(std::vector<T>& pixels, uint64_t width, uint64_t height, int format,
                 uint64_t rowBytes = 0)
{
    const PixelLayout layout = GetPixelLayoutForFormat(format);
    return LayoutImage{width, height, rowBytes != 0 ? rowBytes : width * layout.BytesPerPixel(),
                       layout, reinterpret_cast<uint8_t*>(pixels.data())};
}

// Packs blue into the low byte and alpha into the high one, so BGRA(255, 0, 0, 128) is 0x80FF0000.
uint32_t BGRA(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
}

TEST(ClearLayoutImage, MaskedClears)
{
    struct Case
    {
        const char* name;
        int format;
        uint32_t before;
        uint32_t colour;
        uint32_t mode;
        uint32_t after;
    };
    const uint32_t kBoth = kClearImageColor | kClearImageAlpha;
    // The expected values follow from cutting each channel to its field width. For RGB565, red 255
    // gives 31 << 11 = 0xF800 and green 128 gives 32 << 5 = 0x0400, together 0xFC00. For ARGB4444
    // only the top nibble of 0xA7 replaces the old alpha, and 0x234 stays.
    const Case cases[] = {
        {"RGBA32 both", kTexFormatRGBA32, 0x12345678, BGRA(255, 0, 0, 128), kBoth, 0x800000FF},
        {"RGBA32 colour only", kTexFormatRGBA32, 0x12345678, BGRA(255, 0, 0, 128), kClearImageColor,
         0x120000FF},
        {"RGB565 colour", kTexFormatRGB565, 0x1234, BGRA(255, 128, 0, 7), kClearImageColor, 0xFC00},
        {"ARGB4444 alpha only", kTexFormatARGB4444, 0x1234, BGRA(255, 255, 255, 0xA7),
         kClearImageAlpha, 0xA234},
        {"Alpha8 alpha", kTexFormatAlpha8, 0x11, BGRA(1, 2, 3, 0x9C), kClearImageAlpha, 0x9C},
        {"Alpha8 colour changes nothing", kTexFormatAlpha8, 0x11, BGRA(1, 2, 3, 0x9C),
         kClearImageColor, 0x11},
        {"BGR24 both", kTexFormatBGR24, 0x123456, BGRA(1, 2, 3, 4), kBoth, 0x010203},
        {"RGBA4444 both", kTexFormatRGBA4444, 0, BGRA(0xF0, 0x80, 0x1F, 0x3F), kBoth, 0xF813},
    };
    for (const Case& c : cases)
    {
        const int bytes = ImageBytesPerPixel(c.format);
        // Three 32-bit words hold three pixels of up to four bytes; narrower formats use only the
        // first 3 * bytes.
        std::vector<uint32_t> pixels(3);
        for (int i = 0; i < 3; ++i)
            std::memcpy(reinterpret_cast<uint8_t*>(pixels.data()) + i * bytes, &c.before,
                        size_t(bytes));
        ClearLayoutImage(View(pixels, 3, 1, c.format), c.colour, c.mode);
        for (int i = 0; i < 3; ++i)
        {
            uint32_t p = 0;
            std::memcpy(&p, reinterpret_cast<uint8_t*>(pixels.data()) + i * bytes, size_t(bytes));
            EXPECT_EQ(p, c.after) << c.name << " pixel " << i;
        }
    }
}

TEST(ClearLayoutImage, GreyLayoutTakesTheLuminance)
{
    const PixelLayout grey =
        MakePixelLayout(8, 0, 0, 0xFF, 0, kPixelLayoutInteger | kPixelLayoutGrey);
    std::vector<uint8_t> pixels(2, 0);
    ClearLayoutImage(LayoutImage{2, 1, 2, grey, pixels.data()}, BGRA(255, 255, 255, 0),
                     kClearImageColor);
    // White is expected as exactly 254, not 255, so a change in the luminance weights or rounding
    // shows up here.
    EXPECT_EQ(pixels, std::vector<uint8_t>(2, 254));
}

TEST(ClearLayoutImage, FloatImagesAreRefused)
{
    for (int format : {kTexFormatRGBAFloat, kTexFormatRGBAHalf})
    {
        std::vector<uint8_t> pixels(16, 0x55);
        // The expected message is registered before the call that logs it.
        TestLog::ExpectError("Clearing float images not supported in player");
        ClearLayoutImage(View(pixels, 1, 1, format), 0xFFFFFFFF,
                         kClearImageColor | kClearImageAlpha);
        EXPECT_EQ(pixels, std::vector<uint8_t>(16, 0x55));
        // A view without pixels is ignored without a message.
        LayoutImage empty = View(pixels, 1, 1, format);
        empty.data = nullptr;
        ClearLayoutImage(empty, 0xFFFFFFFF, kClearImageColor);
    }
}

TEST(FlipImageY, SwapsRowsInPlace)
{
    std::vector<uint8_t> one = {1, 2, 3};
    FlipImageY(View(one, 1, 1, kTexFormatRGB24));
    EXPECT_EQ(one, (std::vector<uint8_t>{1, 2, 3}));

    std::vector<uint8_t> three = {1, 2, 3, 4, 5, 6};  // RGB565, 1 x 3
    FlipImageY(View(three, 1, 3, kTexFormatRGB565));
    EXPECT_EQ(three, (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));

    // Row bytes beyond the pixels: the bytes after them stay in place.
    std::vector<uint8_t> padded = {1, 2, 3, 90, 4, 5, 6, 91};
    // A stride of 4 with 3-byte pixels leaves one padding byte per row, here 90 and 91, which must
    // not travel with the pixels.
    FlipImageY(View(padded, 1, 2, kTexFormatBGR24, 4));
    EXPECT_EQ(padded, (std::vector<uint8_t>{4, 5, 6, 90, 1, 2, 3, 91}));

    std::vector<float> floats = {1, 2, 3, 4, 5, 6, 7, 8};
    FlipImageY(View(floats, 1, 2, kTexFormatRGBAFloat));
    EXPECT_EQ(floats, (std::vector<float>{5, 6, 7, 8, 1, 2, 3, 4}));

    std::vector<uint16_t> halves = {1, 2, 3, 4};
    FlipImageY(View(halves, 1, 2, kTexFormatRGHalf));
    EXPECT_EQ(halves, (std::vector<uint16_t>{3, 4, 1, 2}));
}
}  // namespace
