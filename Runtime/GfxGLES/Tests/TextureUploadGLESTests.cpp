/*
 * Uploads raw image bytes through UploadTexture2DGLES and reads the resulting levels back through
 * a framebuffer. The format table is checked without a context, on capabilities filled in by hand;
 * the other tests need a GL context and compare pixels, printed warnings and the number of bytes
 * consumed. Formats the device lacks are either decoded to RGBA32 or, where they cannot be
 * decoded, filled with zeros, with a warning in the cases tested here. Tests that change the
 * shared capabilities put them back before they can return early.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/GfxGLES/TextureFormatGLES.h"
#include "Runtime/GfxGLES/TextureUploadGLES.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
using Pixel = std::array<uint8_t, 4>;

// Helpers that upload a texture and read a level back. The caller owns the texture names they
// return and deletes them.
class TextureUploadGLESTest : public GLESTest
{
protected:
    // The RGBA pixels of one level, read through a framebuffer.
    std::vector<Pixel> ReadLevel(uint32_t texture, int level, int width, int height)
    {
        GLuint framebuffer = 0;
        gl.gl.glGenFramebuffers(1, &framebuffer);
        // Both targets are bound because attaching to GL_FRAMEBUFFER changes the draw framebuffer,
        // while glReadPixels reads from the read framebuffer.
        gl.BindFramebuffer(0, framebuffer);
        gl.BindFramebuffer(1, framebuffer);
        gl.gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture,
                                     level);
        EXPECT_EQ(gl.gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        std::vector<Pixel> pixels(size_t(width) * height);
        // Rows are written without padding, to match the tightly packed vector.
        gl.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.DeleteFramebuffer(framebuffer);
        return pixels;
    }

    uint32_t Upload(int format, const std::vector<uint8_t>& data, int width, int height,
                    int mips = 1, int64_t* consumed = nullptr)
    {
        uint32_t texture = gl.GenTexture(kGLTexDim2D);
        // The result is the number of source bytes the mip walk used, which can be less than the
        // size of the data.
        int64_t read = UploadTexture2DGLES(gl, texture, format, data.data(), int64_t(data.size()),
                                           width, height, mips, 0);
        if (consumed != nullptr)
            *consumed = read;
        return texture;
    }
    // Upload with what it printed.
    uint32_t UploadCapturingConsole(int format, const std::vector<uint8_t>& data, int width,
                                    int height, std::string& text)
    {
        ConsoleCapture capture;
        uint32_t texture = Upload(format, data, width, height);
        // The text is taken while the capture is still alive, as it ends with this scope.
        text = ConsoleCapture::Text();
        return texture;
    }
};

// A PVRTC 4 bpp block: modulation word, then colour B (with the mode bit) and A.
void AppendPVRTCBlock(std::vector<uint8_t>& data, uint32_t modulation, uint32_t colors)
{
    // Both words are stored lowest byte first, 8 bytes a block: the colour word 0xFC00801F becomes
    // 1F 80 00 FC.
    for (uint32_t word : {modulation, colors})
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(word >> (8 * i)));
}

// The format sent to GL, with the source format marked supported and not.
TEST(TextureUploadFormatGLES, EachFormatIsSentAsItsUploadFormat)
{
    struct Case
    {
        int format;
        // Some formats are converted even when the device supports them: ARGB32 goes up as RGBA32
        // in both cases. Others, such as RGB565, are sent as they are in both.
        int whenSupported;
        int whenUnsupported;
    };
    const Case cases[] = {
        {kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatRGBA4444},
        {kTexFormatARGB32, kTexFormatRGBA32, kTexFormatRGBA32},
        {kTexFormatARGBFloat, kTexFormatARGBFloat, kTexFormatRGBA32},
        {kTexFormatBGR24, kTexFormatRGB24, kTexFormatRGB24},
        {kTexFormatBGRA32, kTexFormatBGRA32, kTexFormatRGBA32},
        {kTexFormatDXT1, kTexFormatDXT1, kTexFormatRGBA32},
        {kTexFormatPVRTC_RGBA_4BPP, kTexFormatPVRTC_RGBA_4BPP, kTexFormatRGBA32},
        {kTexFormatETC2_RGBA8, kTexFormatETC2_RGBA8, kTexFormatRGBA32},
        {kTexFormatASTC_4x4_RGB, kTexFormatASTC_4x4_RGB, kTexFormatRGBA32},
        {kTexFormatRGBAFloat, kTexFormatRGBAFloat, kTexFormatRGBAFloat},
        {kTexFormatRGB565, kTexFormatRGB565, kTexFormatRGB565},
        {kTexFormatAlpha8, kTexFormatAlpha8, kTexFormatAlpha8},
    };
    for (const Case& c : cases)
    {
        for (bool supported : {true, false})
        {
            // New capabilities for each round, so a flag set for one format cannot affect the
            // next.
            GraphicsCaps caps;
            caps.supportsTextureFormat[c.format] = supported;
            EXPECT_EQ(UploadFormatGLES(c.format, caps),
                      supported ? c.whenSupported : c.whenUnsupported)
                << "format " << c.format << (supported ? " supported" : " unsupported");
        }
    }
}

TEST_F(TextureUploadGLESTest, FormatsReadBackAsTheirReferenceDecodes)
{
    std::vector<uint8_t> pvrtc;
    // Four blocks of 4 x 4 pixels cover the 8 x 8 image. Colour A is full red and colour B full
    // blue; value 2 mixes them half and half, so red and blue both read 127.
    for (int i = 0; i < 4; ++i)  // punch-through, value 2 everywhere: alpha 0
        AppendPVRTCBlock(pvrtc, 0xAAAAAAAA, (0x8000u | 31u << 10) << 16 | 0x8000u | 15u << 1 | 1u);
    struct Case
    {
        const char* name;
        int format;
        int width, height;
        std::vector<uint8_t> data;
        Pixel expected;  // every pixel
    };
    // 2 x 2 images of one pixel value.
    auto four = [](std::vector<uint8_t> pixel)
    {
        std::vector<uint8_t> data;
        for (int i = 0; i < 4; ++i)
            data.insert(data.end(), pixel.begin(), pixel.end());
        return data;
    };
    // The channel order differs per format while the expected pixel is in RGBA order: ARGB32
    // stores alpha first, hence 40, 10, 20, 30. RGB24 rows are 6 bytes long, so an upload assuming
    // rows aligned to 4 bytes would start the second row at byte 8 and read 30, 10, 20.
    const std::vector<Case> cases = {
        {"RGBA32", kTexFormatRGBA32, 2, 2, four({10, 20, 30, 40}), {10, 20, 30, 40}},
        {"ARGB32 converted", kTexFormatARGB32, 2, 2, four({40, 10, 20, 30}), {10, 20, 30, 40}},
        {"BGRA32 sent as RGBA", kTexFormatBGRA32, 2, 2, four({30, 20, 10, 40}), {10, 20, 30, 40}},
        {"RGB24", kTexFormatRGB24, 2, 2, four({10, 20, 30}), {10, 20, 30, 255}},
        {"PVRTC punch-through", kTexFormatPVRTC_RGBA_4BPP, 8, 8, pvrtc, {127, 0, 127, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text;
        uint32_t texture = UploadCapturingConsole(c.format, c.data, c.width, c.height, text);
        // PVRTC is the one compressed format in the table, and it has to be decoded on the CPU
        // here, which prints the warning.
        if (IsCompressedTextureFormat(c.format))
        {
            EXPECT_NE(text.find("WARNING: PVRTC texture format is not supported"),
                      std::string::npos);
        }
        for (const Pixel& pixel : ReadLevel(texture, 0, c.width, c.height))
            ASSERT_EQ(pixel, c.expected);
        gl.DeleteTexture(texture);
    }
}

TEST_F(TextureUploadGLESTest, UndecodableFormatsAreZeroFilled)
{
    bool& supported = caps->supportsTextureFormat[kTexFormatDXT1];
    bool was = supported;
    // Forced off so that the fallback runs even on a context that supports DXT1.
    supported = false;
    std::string text;
    // One 4 x 4 DXT1 block is 8 bytes. They are all 0xFF, so zeros read back cannot have come from
    // the data.
    uint32_t texture =
        UploadCapturingConsole(kTexFormatDXT1, std::vector<uint8_t>(8, 0xFF), 4, 4, text);
    // Restored before the checks, since a failed ASSERT leaves the test at once.
    supported = was;
    EXPECT_NE(text.find("WARNING: DXT texture format is not supported"), std::string::npos);
    for (const Pixel& pixel : ReadLevel(texture, 0, 4, 4))
        ASSERT_EQ(pixel, (Pixel{0, 0, 0, 0}));
    gl.DeleteTexture(texture);
}

TEST_F(TextureUploadGLESTest, StorageLevelsAndTheMipWalkStayWithinTheData)
{
    ASSERT_TRUE(caps->gles.supportsTextureStorage);
    // 256 x 256 with 9 levels: the 1 x 1 level is left out of storage.
    int64_t full = 0;
    // Adds up the nine levels from 256 x 256 down to 1 x 1: 349524 bytes.
    for (int size = 256; size >= 1; size /= 2)
        full += int64_t(size) * size * 4;
    std::vector<uint8_t> data(size_t(full), 0x80);
    int64_t consumed = 0;
    uint32_t texture = Upload(kTexFormatRGBA32, data, 256, 256, 9, &consumed);
    gl.BindTexture(texture, kGLTexDim2D);
    EXPECT_EQ(GetGLInteger(GL_TEXTURE_BINDING_2D), GLint(texture));
    GLint levels = 0;
    gl.gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    // Eight levels end at 2 x 2. The 4 bytes of the 1 x 1 level are therefore never read, and
    // 349520 are consumed.
    EXPECT_EQ(levels, 8);
    EXPECT_EQ(consumed, full - 4);
    // Level 7 is 256 >> 7 = 2 pixels wide, the last one in storage.
    EXPECT_EQ(ReadLevel(texture, 7, 2, 2)[0], (Pixel{0x80, 0x80, 0x80, 0x80}));
    gl.DeleteTexture(texture);

    // Data for two levels and a half: the walk stops before the third.
    std::vector<uint8_t> shortData(size_t(256 * 256 * 4 + 128 * 128 * 4 + 100), 0x40);
    texture = Upload(kTexFormatRGBA32, shortData, 256, 256, 9, &consumed);
    // After two levels, 327680 bytes, 100 are left, but the 64 x 64 level needs 16384. A level is
    // uploaded whole or not at all.
    EXPECT_EQ(consumed, 256 * 256 * 4 + 128 * 128 * 4);
    gl.DeleteTexture(texture);

    struct Case
    {
        int format, requested, expected;
    };
    // DXT1 keeps two levels fewer than requested. The PVRTC rows end where the smallest level is
    // still large enough for the format: six levels reach 8 x 8 at 4 bpp, five reach 16 x 16 at 2
    // bpp.
    for (const Case& c :
         {Case{kTexFormatRGBA32, 9, 8}, Case{kTexFormatRGBA32, 1, 1}, Case{kTexFormatDXT1, 3, 1},
          Case{kTexFormatDXT1, 4, 2}, Case{kTexFormatPVRTC_RGB_4BPP, 9, 6},
          Case{kTexFormatPVRTC_RGB_2BPP, 9, 5}})
        EXPECT_EQ(StorageLevelsGLES(c.format, 256, 256, c.requested, *caps), c.expected)
            << c.format << " " << c.requested;
}
}  // namespace
