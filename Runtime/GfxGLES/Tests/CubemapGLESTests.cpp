// Cube maps uploaded through the OpenGL ES device and sampled along the six
// axes by a small program of the test, at the top and the last mip level.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/GfxGLES/Tests/FullTargetDrawTestSupport.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"

namespace
{
using Pixel = std::array<uint8_t, 4>;

// The level comes in w and goes to textureLod, so the mip level is chosen by the test and not by
// the size of the draw.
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
    // A null device means the base fixture could not make one, and then nothing is registered.
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (device != nullptr)
            SetGfxDevice(device);
    }
    // The cube map goes while the device is still registered, and the base fixture tears the
    // device down last. A test that stopped early leaves m_Cube null.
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

    // Face 5 with seed 5 gives red 20 + 200 + 5 = 225, green 250 - 150 = 100 and blue 50 + 5 = 55.
    // No channel overflows for the faces and seeds used here, and each face differs from the
    // others.
    static Pixel FaceColor(int face, int seed)
    {
        return {uint8_t(20 + face * 40 + seed), uint8_t(250 - face * 30), uint8_t(face * 10 + seed),
                255};
    }
    // Each face gets one flat colour, so averaging it down leaves the same colour at each mip
    // level. That is why the tests expect FaceColor at level 2 too. The mips are rebuilt once,
    // after all six base images are written.
    void FillFaces(int seed)
    {
        for (int face = 0; face < 6; ++face)
        {
            ImageReference image;
            ASSERT_TRUE(m_Cube->GetWriteImageReference(image, face, 0));
            const Pixel color = FaceColor(face, seed);
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                    std::memcpy(image.GetRowPtr(y) + x * 4, color.data(), 4);
        }
        m_Cube->RebuildMipMap();
    }

    // The colour the program samples along each axis at the given level.
    std::vector<Pixel> SampleAxes(float level)
    {
        GLCalls& calls = device->GL();
        // The target is a single pixel, so element 0 of what is read back is the whole result.
        FullTargetDraw draw(calls, kFragmentShader, 1, 1);
        // The cube map sits on unit 0, which is the unit the sampler uniform names on the next
        // line.
        calls.BindTextureUnit(0, device->GetNativeTextureID(m_Cube->GetTextureID()), kTexDimCube);
        calls.gl.glUniform1i(draw.Uniform("u_Cube"), 0);
        const GLint query = draw.Uniform("u_Query");
        std::vector<Pixel> colors(6);
        for (int face = 0; face < 6; ++face)
        {
            const float values[4] = {kAxes[face][0], kAxes[face][1], kAxes[face][2], level};
            calls.gl.glUniform4fv(query, 1, values);
            colors[size_t(face)] = draw.DrawAndRead()[0];
        }
        return colors;
    }

    Cubemap* m_Cube = nullptr;
};

TEST_F(CubemapGLESTest, EachAxisSamplesItsFaceAtEveryLevelAndUploadsReplaceThem)
{
    m_Cube = static_cast<Cubemap*>(
        CreateObjectFromClassID(ClassID(Cubemap), 0, kMemBaseObject, kCreateObjectDefault));
    // A 4x4 face has levels of 4, 2 and 1 pixels, so level 2 is the last.
    ASSERT_TRUE(m_Cube->InitTexture(4, 4, kTexFormatRGBA32, 1, 6, 0));
    // The second pass uploads into the same cube map. Texels left from seed 0 would show red and
    // blue lower by 5.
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

// The upload puts back the 2D texture the unit had, on its own target.
TEST_F(CubemapGLESTest, OnePixelFacesUploadBesideABound2DTexture)
{
    GLCalls& calls = device->GL();
    const uint32_t bound2D =
        calls.CreateTexture(kGLTexDim2D, 1, kTexFormatRGBA32, 0, 1, 2, 2, 1, false);
    calls.BindTexture(bound2D, kGLTexDim2D);
    // Errors raised by the setup are drained first, so the check after the upload sees only later
    // ones.
    while (calls.gl.glGetError() != GL_NO_ERROR)
    {
    }
    m_Cube = static_cast<Cubemap*>(
        CreateObjectFromClassID(ClassID(Cubemap), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(m_Cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, 0));
    FillFaces(3);
    m_Cube->UploadTexture(false);
    EXPECT_EQ(calls.gl.glGetError(), GLenum(GL_NO_ERROR));
    // The binding is read before SampleAxes runs, because that binds textures of its own.
    GLint binding = 0;
    calls.gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    EXPECT_EQ(GLuint(binding), bound2D);

    const std::vector<Pixel> colors = SampleAxes(0.0f);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(colors[size_t(face)], FaceColor(face, 3)) << "face " << face;
    uint32_t name = bound2D;
    calls.DeleteTexture(name);
}
}  // namespace
