// Pixel access of 2D textures: the access checks, single pixels with the
// wrap mode, rectangles, whole levels of block-compressed textures, copies of
// shared pixels and reading the current render target back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Foundation/Math/Color.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Checks reading and writing a texture's CPU pixels, from one texel to a whole level, and
// ReadPixels, which fills them from the render target. Most tests start from PatternTexture, whose
// texels encode their own position, so a wrong read or a stray write shows by its value, and look
// at the result through Pixel. An error message is announced to TestLog just before the call that
// logs it; a refusal without an announcement is one that stays silent. ReadPixelsTest adds the
// frame state and window rectangle, and judges most calls by the ReadbackImage calls the device
// recorded.
bool SameColor(const ColorRGBA& a, const ColorRGBA& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class TexturePixelTest : public TextureTest
{
protected:
    // An RGBA32 texture whose texel (x, y) is (x, y, 10 + x + y, 255) / 255.
    Texture2D& PatternTexture(int width, int height, int format = kTexFormatRGBA32)
    {
        Texture2D& texture = NewTexture(width, height, format, false);
        // Filled row by row with x running fastest: at width 4, texel (2, 1) is element 6 and is
        // stored as (2, 1, 13, 255). Dividing by 255 lets each value come back as the same byte,
        // so tests compare exactly.
        std::vector<ColorRGBA> colors;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                colors.emplace_back(x / 255.0f, y / 255.0f, (10 + x + y) / 255.0f, 1.0f);
        texture.SetPixels(0, 0, width, height, int(colors.size()), colors.data(), 0, 0);
        return texture;
    }
    static ColorRGBA32 Pixel(const Texture2D& texture, int x, int y)
    {
        // Zeroed, so a failed read returns black with alpha 0 instead of stale memory. EXPECT is
        // used because ASSERT macros can't stand in a function that returns a value.
        ColorRGBA32 color{};
        EXPECT_TRUE(texture.GetPixels32(x, y, 1, 1, 0, &color, 0));
        return color;
    }
};

// The "not readable" case has no pixels either, yet its message is about readability, so that
// check comes before the one for missing data.
TEST_F(TexturePixelTest, AccessNeedsReadablePixelsOfSomeSize)
{
    struct Case
    {
        const char* name;
        bool init, readable;
        int width, height;
        const char* message;
    };
    const Case cases[] = {
        {"no pixels", false, true, 0, 0, "Texture 'tex' has no data"},
        {"not readable", false, false, 0, 0,
         "Texture 'tex' is not readable, the texture memory can not be accessed from scripts. "
         "You can make the texture readable in the Texture Import Settings."},
        {"degenerate", true, true, 0, 4, "Texture 'tex' is degenerate (dimensions 0x4)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D& texture = NewTexture();
        texture.SetName("tex");
        if (c.init)
        {
            // A side of 0 is accepted at set-up; it is the pixel access afterwards that reports
            // it.
            ASSERT_TRUE(texture.InitTexture(c.width, c.height, kTexFormatRGBA32, 0, 1, 0));
        }
        texture.SetIsReadable(c.readable);
        TestLog::ExpectError(c.message);
        // A refused sample returns opaque white, not black or an old value.
        EXPECT_TRUE(SameColor(texture.GetPixelBilinear(0, 0.5f, 0.5f), ColorRGBA(1, 1, 1, 1)));
        TestLog::ExpectError(c.message);
        ColorRGBA color;
        EXPECT_FALSE(texture.GetPixels(0, 0, 1, 1, 0, &color, 0));
        // An empty rectangle succeeds without looking.
        EXPECT_TRUE(texture.GetPixels(0, 0, 0, 1, 0, &color, 0));
    }
}

TEST_F(TexturePixelTest, ImagesAndLevelsOutOfRangeAreReported)
{
    Texture2D& texture = NewTexture();
    // Four images of three levels each (4 x 4, 2 x 2, 1 x 1). The calls below use the nearest
    // values outside these ranges: images -1 and 4, levels -1 and 3.
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, 1, 4, 0));
    const ColorRGBA red(1, 0, 0, 1);
    TestLog::ExpectError("SetPixel called on an undefined image (valid values are 0 - 3");
    texture.SetPixel(4, 0, 0, red);
    TestLog::ExpectError("SetPixels called on an undefined image (valid values are 0 - 3");
    texture.SetPixels(0, 0, 1, 1, 1, &red, 0, -1);
    TestLog::ExpectError("GetPixelBilinear called on an undefined image (valid values are 0 - 3");
    EXPECT_TRUE(SameColor(texture.GetPixelBilinear(4, 0, 0), ColorRGBA(1, 1, 1, 1)));
    ColorRGBA color;
    TestLog::ExpectError("GetPixels called on an undefined image (valid values are 0 - 3");
    EXPECT_FALSE(texture.GetPixels(0, 0, 1, 1, 0, &color, 4));
    for (int level : {-1, 3})
    {
        TestLog::ExpectError("Invalid mip level");
        EXPECT_FALSE(texture.GetPixels(0, 0, 1, 1, level, &color, 0));
    }
    // Image 3, level 2 is the last one and holds what was written.
    texture.SetPixels(0, 0, 1, 1, 1, &red, 2, 3);
    // GetPixels takes the level before the colours and the image last, while SetPixels takes both
    // after the colours. With level 2 and image 3 a swap would not go unnoticed.
    ASSERT_TRUE(texture.GetPixels(0, 0, 1, 1, 2, &color, 3));
    EXPECT_TRUE(SameColor(color, red));
}

TEST_F(TexturePixelTest, LevelsTheDeviceHasButThePixelsLackAreInvalid)
{
    // 5 x 3 pixels with mips hold 3 levels; the device's 8 x 4 copy has 4.
    SetCaps(1, 4096, false);
    // The pixels shrink 5 x 3, 2 x 1, 1 x 1, and the device copy 8 x 4, 4 x 2, 2 x 1, 1 x 1.
    // CountMipmaps answers for the device copy, so it is no bound for reading the pixels.
    Texture2D& texture = NewTexture(5, 3, kTexFormatRGBA32, true);
    ASSERT_EQ(texture.CountMipmaps(), 4);
    ColorRGBA color;
    TestLog::ExpectError("Invalid mip level");
    EXPECT_FALSE(texture.GetPixels(0, 0, 1, 1, 3, &color, 0));
}

TEST_F(TexturePixelTest, SetPixelFollowsTheWrapMode)
{
    struct Case
    {
        int wrap, x, y;
        int writtenX, writtenY;
    };
    // Wrap 1 clamps to the edge: on 4 x 4 texels x = 5 lands on 3 and -2 on 0. Wrap 0 repeats: 5
    // becomes 1, 6 becomes 2 and -1 becomes 3, which a plain C++ remainder would leave at -1.
    const Case cases[] = {
        {1, 5, 1, 3, 1},
        {1, -2, -1, 0, 0},
        {0, 5, 1, 1, 1},
        {0, -1, 6, 3, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " at " << c.x << ", " << c.y);
        // A new pattern for each case, so no earlier write can pass for this one. Its reds are at
        // most 3, so a red of 255 can only come from SetPixel.
        Texture2D& texture = PatternTexture(4, 4);
        texture.GetSettings().m_WrapMode = c.wrap;
        texture.SetPixel(0, c.x, c.y, ColorRGBA(1, 0, 0, 1));
        const ColorRGBA32 written = Pixel(texture, c.writtenX, c.writtenY);
        EXPECT_EQ(written.r, 255);
        EXPECT_EQ(written.g, 0);
    }
}

TEST_F(TexturePixelTest, SetPixelOnABlockFormatIsReported)
{
    Texture2D& texture = NewTexture(8, 8, kTexFormatETC2_RGBA8, false);
    TestLog::ExpectError("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 "
                         "or one of float formats");
    texture.SetPixel(0, 0, 0, ColorRGBA(1, 0, 0, 1));
}

TEST_F(TexturePixelTest, BilinearSampleOfLevelZero)
{
    Texture2D& texture = NewTexture(2, 1, kTexFormatRGBA32, false);
    const ColorRGBA colors[2] = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    texture.SetPixels(0, 0, 2, 1, 2, colors, 0, 0);
    texture.GetSettings().m_WrapMode = 1;
    // The coordinate is scaled by the width with no half-texel shift: 0.25 * 2 = 0.5, midway
    // between the black and the white texel. Sampling around texel centres would give black here.
    const ColorRGBA half = texture.GetPixelBilinear(0, 0.25f, 0.0f);
    EXPECT_NEAR(half.r, 0.5f, 0.01f);
    EXPECT_NEAR(texture.GetPixelBilinear(0, 0.0f, 0.0f).r, 0.0f, 0.01f);
}

TEST_F(TexturePixelTest, WholeBlockCompressedLevels)
{
    struct Case
    {
        const char* name;
        int width, height, format;
        bool mips;
        // The needed size counts texels, not bytes, and may exceed levelWidth * levelHeight.
        int level, levelWidth, levelHeight, needed;
    };
    // Level 2 of the 16 x 16 PVRTC texture would be 4 x 4 but is delivered as 8 x 8, so 64 texels
    // are filled. The 10 x 10 ETC2 level needs room for whole 4 x 4 blocks, 12 x 12 = 144, but
    // only 100 texels are filled.
    const Case cases[] = {
        {"PVRTC 4-bit mip 2", 16, 16, kTexFormatPVRTC_RGBA_4BPP, true, 2, 8, 8, 64},
        {"ETC2 10 x 10", 10, 10, kTexFormatETC2_RGBA8, false, 0, 10, 10, 144},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D& texture = NewTexture(c.width, c.height, c.format, c.mips);
        const ColorRGBA32 unset{1, 2, 3, 4};
        std::vector<ColorRGBA32> buffer(size_t(c.needed), unset);
        // The root gives the sides named in the message only because both needed areas are
        // squares, 8 x 8 and 12 x 12. A case with an oblong area would need its sides in the
        // table.
        const int rounded = int(std::sqrt(double(c.needed)));
        TestLog::ExpectError(FormatString("GetPixels32 failed: insufficent pixel buffer size (%d), "
                                          "must be at least %d x %d",
                                          c.needed - 1, rounded, rounded)
                                 .c_str());
        EXPECT_FALSE(texture.GetPixels32(c.level, buffer.data(), c.needed - 1));
        ASSERT_TRUE(texture.GetPixels32(c.level, buffer.data(), c.needed));
        const int filled = c.levelWidth * c.levelHeight;
        for (int i = 0; i < c.needed; ++i)
        {
            // Entries past the level's own texels must still hold the marker: for ETC2, 0 to 99
            // are overwritten and 100 to 143 are not.
            const bool same = std::memcmp(&buffer[size_t(i)], &unset, sizeof(unset)) == 0;
            ASSERT_EQ(same, i >= filled) << i;
        }
    }
}

TEST_F(TexturePixelTest, WholeUncompressedLevelNeedsItsSize)
{
    Texture2D& texture = PatternTexture(4, 2);
    std::vector<ColorRGBA32> buffer(8);
    TestLog::ExpectError("GetPixels32 failed: insufficent pixel buffer size (7), must be at least "
                         "4 x 2");
    EXPECT_FALSE(texture.GetPixels32(0, buffer.data(), 7));
    ASSERT_TRUE(texture.GetPixels32(0, buffer.data(), 8));
    // Element 5 is y * width + x = 1 * 4 + 1, and its blue is 10 + 1 + 1.
    EXPECT_EQ(buffer[5].r, 1);  // (1, 1)
    EXPECT_EQ(buffer[5].g, 1);
    EXPECT_EQ(buffer[5].b, 12);
    // A level the pixels do not hold, and no pixels: false without a message.
    EXPECT_FALSE(texture.GetPixels32(1, buffer.data(), 8));
    EXPECT_FALSE(NewTexture().GetPixels32(0, buffer.data(), 8));
}

TEST_F(TexturePixelTest, SetPixels32NeedsTheExactCount)
{
    Texture2D& texture = PatternTexture(2, 2);
    std::vector<ColorRGBA32> colors(4, ColorRGBA32{200, 100, 50, 25});
    // Three colours for four texels are refused as a whole and without a message: blue at (0, 0)
    // stays 10 instead of becoming 50.
    texture.SetPixels32(0, colors.data(), 3);
    EXPECT_EQ(Pixel(texture, 0, 0).b, 10);
    texture.SetPixels32(0, colors.data(), 4);
    EXPECT_EQ(Pixel(texture, 1, 1).r, 200);
    EXPECT_EQ(Pixel(texture, 1, 1).a, 25);
}

TEST_F(TexturePixelTest, WritingSharedPixelsChangesOnlyTheOwnCopy)
{
    Texture2D& texture = PatternTexture(2, 2);
    SharedTextureData* shared = texture.GetPixelData();
    shared->AddRef();  // another holder, as the device's upload queue
    // The 16 bytes are 2 x 2 texels of 4 bytes, copied to compare after the write.
    const std::vector<uint8_t> before(shared->GetData(), shared->GetData() + 16);
    const ColorRGBA red(1, 0, 0, 1);
    texture.SetPixels(0, 0, 1, 1, 1, &red, 0, 0);
    // The write moved the texture to pixel data of its own, so a pointer taken from GetPixelData
    // before a write may no longer be the texture's.
    EXPECT_NE(texture.GetPixelData(), shared);
    EXPECT_EQ(std::vector<uint8_t>(shared->GetData(), shared->GetData() + 16), before);
    EXPECT_EQ(Pixel(texture, 0, 0).r, 255);
    shared->Release(kMemTexture);
}

// Runs each test inside a frame, since reading the back buffer outside one logs an error, and puts
// back the window rectangle, which lives in a registry that outlasts the test.
class ReadPixelsTest : public TexturePixelTest
{
protected:
    void SetUp() override
    {
        TexturePixelTest::SetUp();
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        m_Device.SetInsideFrame(true);
    }
    // Undoes SetUp in reverse, with the base class last.
    void TearDown() override
    {
        m_Device.SetInsideFrame(false);
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
        TexturePixelTest::TearDown();
    }
    // Each recorded call is a line of text. The tests match its end, which lists source x and y,
    // width and height, then destination x and y.
    std::vector<std::string> Readbacks()
    {
        std::vector<std::string> calls;
        for (const EngineString& call : m_Device.GetCalls("ReadbackImage"))
            calls.emplace_back(call.c_str());
        return calls;
    }
    Rectf m_SavedWindow{};
};

TEST_F(ReadPixelsTest, ChecksComeFirst)
{
    struct Case
    {
        int format, image, sourceX, sourceY, width, height, destX, destY;
        const char* message;
    };
    // Each row breaks one rule. Destination y = 8 is the first row below an 8 x 8 texture. RGBA32
    // is refused here although SetPixels can write it, so tests that read back use ARGB32 or
    // RGB24.
    const Case cases[] = {
        {kTexFormatARGB32, 0, 0, 0, 4, 4, -1, 0, "Trying to read pixels out of bounds"},
        {kTexFormatARGB32, 0, 0, 0, 4, 4, 0, 8, "Trying to read pixels out of bounds"},
        {kTexFormatARGB32, 0, 0, 0, -1, 4, 0, 0, "Negative read pixels rectangle width"},
        {kTexFormatARGB32, 0, 0, 0, 4, -1, 0, 0, "Negative read pixels rectangle height"},
        {kTexFormatARGB32, 1, 0, 0, 4, 4, 0, 0,
         "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
        {kTexFormatRGBA32, 0, 0, 0, 4, 4, 0, 0,
         "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or "
         "RGBAHalf"},
        {kTexFormatAlpha8, 0, 0, 0, 4, 4, 0, 0,
         "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or "
         "RGBAHalf"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        Texture2D& texture = NewTexture(8, 8, c.format, false);
        // Drops what setting up the texture recorded, so that an empty list speaks for ReadPixels
        // alone.
        m_Device.ClearCalls();
        TestLog::ExpectError(c.message);
        texture.ReadPixels(c.image, c.sourceX, c.sourceY, c.width, c.height, c.destX, c.destY,
                           false, false);
        EXPECT_TRUE(Readbacks().empty());
    }
}

TEST_F(ReadPixelsTest, ClipsTheRectangleToTheTexture)
{
    // A window at the origin adds no offset to the source coordinates expected below.
    GetRenderRegistry().SetWindowRect(Rectf(0, 0, 128, 128));
    struct Case
    {
        int sourceX, sourceY, width, height, destX, destY;
        const char* readback;  // null: nothing is read
    };
    // A negative source start is cut off without moving the destination. In the second row 20 x 10
    // at (-5, -2) shrinks to 15 x 8 at (0, 0), and destination x stays 60, which leaves 64 - 60 =
    // 4 columns. In the last two rows the cut leaves no width or no height, so the device isn't
    // called and nothing is logged.
    const Case cases[] = {
        {0, 0, 100, 10, 0, 0, ", 0, 0, 64, 10, 0, 0)"},
        {-5, -2, 20, 10, 60, 0, ", 0, 0, 4, 8, 60, 0)"},
        {0, 0, 10, 10, 0, 60, ", 0, 0, 10, 4, 0, 60)"},
        {-30, 0, 20, 10, 0, 0, nullptr},
        {0, -10, 20, 10, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sourceX << ", " << c.sourceY << ", " << c.width << ", "
                                        << c.height << " at " << c.destX << ", " << c.destY);
        Texture2D& texture = NewTexture(64, 64, kTexFormatARGB32, false);
        m_Device.ClearCalls();
        texture.ReadPixels(0, c.sourceX, c.sourceY, c.width, c.height, c.destX, c.destY, true,
                           false);
        const std::vector<std::string> calls = Readbacks();
        if (c.readback == nullptr)
            EXPECT_TRUE(calls.empty());
        else
        {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_NE(calls[0].find(c.readback), std::string::npos) << calls[0];
        }
    }
}

TEST_F(ReadPixelsTest, TheBackBufferIsOffsetByTheWindow)
{
    // The fraction is dropped, not rounded: 10.7 and source x 1 give 11, where rounding the offset
    // first would give 12; 20.2 and 2 give 22.
    GetRenderRegistry().SetWindowRect(Rectf(10.7f, 20.2f, 100, 100));
    Texture2D& texture = NewTexture(16, 16, kTexFormatRGB24, false);
    m_Device.ClearCalls();
    texture.ReadPixels(0, 1, 2, 4, 4, 0, 0, false, false);
    ASSERT_EQ(Readbacks().size(), 1u);
    EXPECT_NE(Readbacks()[0].find(", 11, 22, 4, 4, 0, 0)"), std::string::npos) << Readbacks()[0];
}

TEST_F(ReadPixelsTest, OutsideAFrameTheBackBufferIsStillRead)
{
    m_Device.SetInsideFrame(false);
    // Blue is at least 10 all over the pattern, so a 0 can only come from the readback. Texel (2,
    // 2) lies just outside the 2 x 2 rectangle and keeps 10 + 2 + 2.
    Texture2D& texture = PatternTexture(4, 4, kTexFormatARGB32);
    TestLog::ExpectError("ReadPixels was called to read pixels from system frame buffer, while not "
                         "inside drawing frame.");
    texture.ReadPixels(0, 0, 0, 2, 2, 0, 0, false, false);
    // The recording device reads zeros.
    EXPECT_EQ(Pixel(texture, 1, 1).b, 0);
    EXPECT_EQ(Pixel(texture, 2, 2).b, 14);
}

TEST_F(ReadPixelsTest, FlipTurnsTheReadRectangleUpsideDown)
{
    // A device that reads rows numbered from the bottom of the rectangle.
    struct RowDevice : TextureTestDevice
    {
        bool ReadbackImage(ImageReference& image, int, int, int width, int height, int destX,
                           int destY) override
        {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    // Writes three bytes per texel, which fits only the RGB24 texture used below.
                    uint8_t* p = image.GetRowPtr(destY + y) + (destX + x) * 3;
                    p[0] = p[1] = p[2] = uint8_t(y);
                }
            return true;
        }
    } device;
    // SetUp marked only m_Device as inside a frame, so this device must be told as well.
    device.SetInsideFrame(true);
    SetGfxDevice(&device);
    Texture2D& texture = NewTexture(4, 4, kTexFormatRGB24, true);
    texture.ReadPixels(0, 0, 0, 4, 3, 0, 1, true, true);
    // The device writes 0, 1, 2 into rows 1 to 3, and the flip turns them into 2, 1, 0. Rows
    // change places only within the rectangle, not across the whole texture.
    EXPECT_EQ(Pixel(texture, 0, 1).r, 2);
    EXPECT_EQ(Pixel(texture, 0, 3).r, 0);
    // The mips were rebuilt from the new level.
    ColorRGBA32 level2{};
    ASSERT_TRUE(texture.GetPixels32(0, 0, 1, 1, 2, &level2, 0));
    // New pixels are filled with 0xCD, so this value would mean that level 2 was never written.
    EXPECT_NE(level2.r, 0xCD);
    SetGfxDevice(&m_Device);
}
}  // namespace
