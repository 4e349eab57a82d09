// Cube maps uploaded through the OpenGL ES device and sampled along the six
// axes by a small program of the test, at the top and the last mip level.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"

namespace
{
using Pixel = std::array<uint8_t, 4>;

// One triangle covers the whole viewport, so no vertex buffer is needed: gl_VertexID picks the
// corner. The clip square's far corner (1, 1) is the midpoint of the edge from (3, -1) to (-1, 3),
// so it is still inside. The #version line has to come first, which is why the raw string opens
// with it directly.
constexpr const char* kVertexShader = R"(#version 300 es
void main()
{
    vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)";

// textureLod names the level itself. The direction is the same for the whole draw, so its
// derivatives are zero and an ordinary lookup could not be steered to the last level.
constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform samplerCube u_Cube;
uniform vec4 u_Query;  // direction, level
out vec4 o_Color;
void main()
{
    o_Color = textureLod(u_Cube, u_Query.xyz, u_Query.w);
}
)";

// The device's face order: +X, -X, +Y, -Y, +Z, -Z.
constexpr float kAxes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

class CubemapGLESTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (device != nullptr)
            SetGfxDevice(device);
    }
    // The cube is destroyed while the fixture's device is still the current one, and the base
    // class tears down last. m_Cube is still null when a test ends before creating it.
    void TearDown() override
    {
        if (device != nullptr)
        {
            if (m_Cube != nullptr)
                DestroySingleObject(m_Cube);
            SetGfxDevice(nullptr);
        }
        GfxDeviceGLESTest::TearDown();
    }

    // Gives each face its own colour and keeps every channel within a byte: face 5 with seed 5 is
    // 20 + 200 + 5 = 225 red, 250 - 150 = 100 green and 50 + 5 = 55 blue. The seed shifts red and
    // blue, so texels left from an earlier upload do not match.
    static Pixel FaceColor(int face, int seed)
    {
        return {uint8_t(20 + face * 40 + seed), uint8_t(250 - face * 30), uint8_t(face * 10 + seed),
                255};
    }
    // Writes the top level of the six faces and derives the rest. A face has one colour
    // throughout, so averaging it down leaves the same colour and one expected value serves both
    // levels. A failed ASSERT leaves this helper, not the calling test.
    void FillFaces(int seed)
    {
        for (int face = 0; face < 6; ++face)
        {
            ImageReference image;
            ASSERT_TRUE(m_Cube->GetWriteImageReference(image, face, 0));
            const Pixel color = FaceColor(face, seed);
            // Rows are found through GetRowPtr, so padding between them does no harm; the 4-byte
            // step relies on the RGBA32 format given to InitTexture.
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                    std::memcpy(image.GetRowPtr(y) + x * 4, color.data(), 4);
        }
        // The loop writes level 0 alone, so without this step the last level would not follow the
        // new seed.
        m_Cube->RebuildMipMap();
    }

    // Success is judged by an empty info log, so even a warning fails the test. The zeroed buffer
    // reads as an empty string when the driver writes nothing. The caller deletes the returned
    // shader.
    uint32_t Compile(GLenum kind, const char* source)
    {
        auto& gl = device->GL().gl;
        const GLuint shader = gl.glCreateShader(kind);
        gl.glShaderSource(shader, 1, &source, nullptr);
        gl.glCompileShader(shader);
        char log[512] = {};
        gl.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        EXPECT_STREQ(log, "");
        return shader;
    }

    // The colour the program samples along each axis at the given level.
    std::vector<Pixel> SampleAxes(float level)
    {
        GLCalls& calls = device->GL();
        auto& gl = calls.gl;
        const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
        const GLuint program = gl.glCreateProgram();
        gl.glAttachShader(program, vertex);
        gl.glAttachShader(program, fragment);
        gl.glLinkProgram(program);
        GLint linked = 0;
        gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);

        // One RGBA8 pixel is enough, because a draw samples a single direction, and 8 bits a
        // channel keep the texel's bytes exact.
        GLuint framebuffer = 0, color = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glGenRenderbuffers(1, &color);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, color);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
        calls.BindFramebuffer(0, framebuffer);
        calls.BindFramebuffer(1, framebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        EXPECT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        gl.glViewport(0, 0, 1, 1);
        // State left on by earlier work could drop or alter the only fragment: the scissor could
        // cut it, blending could mix it with the previous face, rasterizer discard would lose the
        // triangle.
        for (GLCapability capability : {kGLBlend, kGLCullFace, kGLDepthTest, kGLScissorTest,
                                        kGLStencilTest, kGLRasterizerDiscard})
            calls.Disable(capability);
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
        // glUniform calls act on the program in use, so this comes before the sampler and the
        // query are set.
        calls.UseProgram(program, false);
        calls.BindTextureUnit(0, device->GetNativeTextureID(m_Cube->GetTextureID()), kTexDimCube);
        gl.glUniform1i(gl.glGetUniformLocation(program, "u_Cube"), 0);
        const GLint query = gl.glGetUniformLocation(program, "u_Query");

        std::vector<Pixel> colors(6);
        // The index runs over kAxes and the result alike, so colors[3] is what the -Y direction
        // returned.
        for (int face = 0; face < 6; ++face)
        {
            const float values[4] = {kAxes[face][0], kAxes[face][1], kAxes[face][2], level};
            gl.glUniform4fv(query, 1, values);
            gl.glDrawArrays(GL_TRIANGLES, 0, 3);
            EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
            // The pixel is read before the next draw overwrites it; RGBA bytes fill the four
            // elements of a Pixel exactly.
            gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, colors[size_t(face)].data());
        }
        // A program in use would only be marked for deletion, so it is released first. The shaders
        // go after the program they are attached to.
        calls.UseProgram(0, false);
        calls.DeleteFramebuffer(framebuffer);
        gl.glDeleteRenderbuffers(1, &color);
        gl.glDeleteProgram(program);
        gl.glDeleteShader(vertex);
        gl.glDeleteShader(fragment);
        return colors;
    }

    Cubemap* m_Cube = nullptr;
};

TEST_F(CubemapGLESTest, EachAxisSamplesItsFaceAtEveryLevelAndUploadsReplaceThem)
{
    m_Cube = static_cast<Cubemap*>(
        CreateObjectFromClassID(ClassID(Cubemap), 0, kMemBaseObject, kCreateObjectDefault));
    // A 4 x 4 face has the levels 4, 2 and 1, so level 2 below is the single last texel.
    ASSERT_TRUE(m_Cube->InitTexture(4, 4, kTexFormatRGBA32, 1, 6, 0));
    // The second round uploads into the same cube again, so it checks that new texels replace the
    // first ones at both levels.
    for (int seed : {0, 5})
    {
        SCOPED_TRACE(seed);
        FillFaces(seed);
        m_Cube->UploadTexture(false);
        for (float level : {0.0f, 2.0f})
        {
            const std::vector<Pixel> colors = SampleAxes(level);
            for (int face = 0; face < 6; ++face)
                EXPECT_EQ(colors[size_t(face)], FaceColor(face, seed))
                    << "face " << face << " level " << level;
        }
    }
}
}  // namespace
