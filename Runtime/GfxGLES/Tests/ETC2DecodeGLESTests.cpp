// The software ETC2 decoder against Mesa's: images with blocks of every mode,
// uploaded as ETC2, drawn texel for texel into an RGBA framebuffer and read back.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/GfxGLES/TextureUploadGLES.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3): one triangle that
// covers the whole viewport. The positions come from gl_VertexID alone, so the draw needs no
// vertex buffer.
const char kVertexShader[] =
    "#version 300 es\n"
    "void main() {\n"
    "  gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1),\n"
    "                     0.0, 1.0);\n"
    "}\n";
// gl_FragCoord lies at pixel centres, so (5.5, 1.5) truncates to texel (5, 1). texelFetch neither
// filters nor wraps, which leaves the decoder's own values in the output.
const char kFragmentShader[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform highp sampler2D image;\n"
    "out vec4 color;\n"
    "void main() { color = texelFetch(image, ivec2(gl_FragCoord.xy), 0); }\n";

enum class Mode
{
    kIndividual,
    kDifferential,
    kT,
    kH,
    kPlanar,
};

// Sets the 5-bit base and 3-bit delta of one channel (the byte at bit low)
// to random values whose second colour does or does not leave 0..31.
uint64_t SetChannel(uint64_t word, int low, bool overflow, std::mt19937& random)
{
    // Draws again until the pair has the wanted property. Both outcomes exist for some pairs, such
    // as base 0 with delta 0 and base 0 with delta -1, so the loop comes to an end.
    for (;;)
    {
        const int base = int(random() % 32), delta = int(random() % 8);
        // Sign-extends the 3-bit delta: 0 to 3 stay, 4 to 7 become -4 to -1. For 7, 7 ^ 4 is 3 and
        // 3 - 4 is -1.
        const int second = base + ((delta ^ 4) - 4);
        if ((second < 0 || second > 31) == overflow)
            return (word & ~(uint64_t(0xFF) << low)) | uint64_t(base << 3 | delta) << low;
    }
}

// A random colour block of the mode; with punch-through, randomly opaque.
uint64_t MakeColorBlock(Mode mode, bool punchThrough, std::mt19937& random)
{
    // Bits that the mode does not fix stay random, so the selectors and the remaining colour bits
    // vary from block to block.
    uint64_t word = uint64_t(random()) << 32 | random();
    // In plain ETC2 this bit clear means individual mode. With punch-through alpha the same bit
    // says whether the block is opaque, so it is left random there and individual mode does not
    // exist.
    const uint64_t differentialBit = uint64_t(1) << 33;
    if (mode == Mode::kIndividual)
        return word & ~differentialBit;
    if (!punchThrough)
        word |= differentialBit;
    // A decoder looks for overflow in red, then green, then blue, and the first one found picks T,
    // H or planar. Each channel before the deciding one must therefore stay in range, while those
    // after it may hold anything. A differential block passes through all three calls without
    // overflow.
    word = SetChannel(word, 56, mode == Mode::kT, random);
    if (mode == Mode::kT)
        return word;
    word = SetChannel(word, 48, mode == Mode::kH, random);
    if (mode == Mode::kH)
        return word;
    return SetChannel(word, 40, mode == Mode::kPlanar, random);
}

// ETC2 stores a block with its most significant byte first, so bits 56 to 63, where MakeColorBlock
// puts red, become byte 0 whatever the host's byte order.
void AppendBigEndian(std::vector<uint8_t>& data, uint64_t word)
{
    for (int i = 0; i < 8; ++i)
        data.push_back(uint8_t(word >> (56 - 8 * i)));
}

class ETC2DecodeGLESTest : public GLESTest
{
protected:
    // The texels of a texture as a GL program fetches them.
    std::vector<uint8_t> DrawTexels(uint32_t texture, int width, int height)
    {
        auto& f = gl.gl;
        GLuint target = 0, framebuffer = 0;
        f.glGenTextures(1, &target);
        f.glBindTexture(GL_TEXTURE_2D, target);
        // Eight bits per channel hold the decoded 8-bit values without loss, so the comparison can
        // ask for equality.
        f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       nullptr);
        f.glGenFramebuffers(1, &framebuffer);
        // Drawing writes to the draw framebuffer and glReadPixels takes from the read framebuffer.
        // These are separate bindings in OpenGL ES 3, so the object is bound to both.
        gl.BindFramebuffer(0, framebuffer);
        gl.BindFramebuffer(1, framebuffer);
        f.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        EXPECT_EQ(f.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

        uint32_t vertex = gl.CompileShader(kGLShaderVertex, kVertexShader);
        uint32_t fragment = gl.CompileShader(kGLShaderFragment, kFragmentShader);
        EXPECT_TRUE(gl.CheckShader(vertex) && gl.CheckShader(fragment));
        uint32_t program = gl.CreateProgramWithShaders(vertex, 0, 0, 0, fragment);
        gl.LinkProgram(program);
        gl.DeleteShader(vertex);
        gl.DeleteShader(fragment);
        EXPECT_TRUE(gl.CheckProgram(program));
        gl.UseProgram(program, false);

        f.glActiveTexture(GL_TEXTURE0);
        f.glBindTexture(GL_TEXTURE_2D, texture);
        // The default minification filter expects a full mip chain. With one level uploaded, the
        // texture would be incomplete and the fetch would not return its texels.
        f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        f.glUniform1i(f.glGetUniformLocation(program, "image"), 0);
        // Blending would mix the texels with the target's undefined contents, and culling could
        // drop the triangle.
        f.glDisable(GL_BLEND);
        f.glDisable(GL_CULL_FACE);
        f.glViewport(0, 0, width, height);
        f.glDrawArrays(GL_TRIANGLES, 0, 3);

        std::vector<uint8_t> texels(size_t(width) * height * 4);
        f.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        f.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
        gl.DeleteProgram(program);
        gl.DeleteFramebuffer(framebuffer);
        f.glDeleteTextures(1, &target);
        return texels;
    }
};

TEST_F(ETC2DecodeGLESTest, EveryModeDecodesAsMesaDoes)
{
    struct Case
    {
        const char* name;
        int format;
        std::vector<Mode> modes;
    };
    const std::vector<Mode> all = {Mode::kIndividual, Mode::kDifferential, Mode::kT, Mode::kH,
                                   Mode::kPlanar};
    const Case cases[] = {
        {"RGB", kTexFormatETC2_RGB8, all},
        {"RGB with punch-through alpha",
         kTexFormatETC2_RGB8_A1,
         {Mode::kDifferential, Mode::kT, Mode::kH, Mode::kPlanar}},
        {"RGBA", kTexFormatETC2_RGBA8, all},
    };
    // The fixed seed makes a failure repeatable. The generator runs on through the cases, so each
    // one gets other blocks.
    std::mt19937 random(45);
    const int width = 40, height = 16;  // 10 x 4 blocks
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(caps->supportsTextureFormat[c.format]);
        std::vector<uint8_t> data;
        // The modes take turns: the 40 blocks hold 8 of each of five modes, or 10 of each of the
        // four punch-through modes.
        for (int block = 0; block < 40; ++block)
        {
            // An RGBA block is 16 bytes, its 8 bytes of alpha before the colour. Every 64-bit
            // pattern is a valid alpha block, so plain random bits will do.
            if (c.format == kTexFormatETC2_RGBA8)
                AppendBigEndian(data, uint64_t(random()) << 32 | random());
            AppendBigEndian(data, MakeColorBlock(c.modes[size_t(block) % c.modes.size()],
                                                 c.format == kTexFormatETC2_RGB8_A1, random));
        }
        uint32_t texture = gl.GenTexture(kGLTexDim2D);
        UploadTexture2DGLES(gl, texture, c.format, data.data(), int64_t(data.size()), width, height,
                            1, 0);
        // Texel row y is drawn to framebuffer row y, and glReadPixels returns row 0 first. Both
        // arrays therefore have the order of the image, and equal offsets mean the same texel.
        const std::vector<uint8_t> drawn = DrawTexels(texture, width, height);
        gl.gl.glDeleteTextures(1, &texture);

        std::vector<uint8_t> decoded(size_t(width) * height * 4);
        ASSERT_TRUE(DecompressTextureImage(c.format, width, height, data.data(), width, height,
                                           decoded.data()));
        int mismatches = 0;
        // Stops after 8 differing texels, so that a broken mode does not flood the log with up to
        // 640 messages.
        for (size_t i = 0; i < decoded.size() && mismatches < 8; i += 4)
            if (std::memcmp(&decoded[i], &drawn[i], 4) != 0)
            {
                ++mismatches;
                // Turns the byte offset back into a position: offset 180 is texel 45, which is
                // column 5 of row 1 at a width of 40.
                const int texel = int(i / 4);
                ADD_FAILURE() << "texel " << texel % width << ", " << texel / width << ": ours "
                              << int(decoded[i]) << " " << int(decoded[i + 1]) << " "
                              << int(decoded[i + 2]) << " " << int(decoded[i + 3]) << ", Mesa's "
                              << int(drawn[i]) << " " << int(drawn[i + 1]) << " "
                              << int(drawn[i + 2]) << " " << int(drawn[i + 3]);
            }
    }
}
}  // namespace
