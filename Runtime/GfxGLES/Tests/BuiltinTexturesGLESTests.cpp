// The built-in textures on the OpenGL ES device, read back through a
// framebuffer.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
class BuiltinTexturesGLESTest : public GfxDeviceGLESTest
{
protected:
    void TearDown() override
    {
        if (device != nullptr)
        {
            // The textures go while the device is still the current one; once it is unset, their
            // cleanup would have no device to work with.
            CleanupBuiltinTextures();
            SetGfxDevice(nullptr);
        }
        GfxDeviceGLESTest::TearDown();
    }
};

// The alpha-only textures and the 1 x 1 cube maps are among them.
TEST_F(BuiltinTexturesGLESTest, MakingThemRaisesNoGLError)
{
    // CreateBuiltinTextures takes no device, so the fixture's has to be made the global one first.
    SetGfxDevice(device);
    GLCalls& gl = device->GL();
    // glGetError hands out one recorded error a call, so older ones are drained here and cannot be
    // blamed on the textures.
    while (gl.gl.glGetError() != GL_NO_ERROR)
    {
    }
    CreateBuiltinTextures();
    EXPECT_EQ(gl.gl.glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_NE(device->GetNativeTextureID(GetBlackCubeTexture()->GetTextureID()), 0u);
}

TEST_F(BuiltinTexturesGLESTest, TheGrayscaleRampHoldsItsColumnInEveryChannel)
{
    SetGfxDevice(device);
    CreateBuiltinTextures();
    const Texture* ramp = device->GetBuiltinTexture(kShaderTexGrayscaleRamp).texture;
    ASSERT_NE(ramp, nullptr);
    const auto texels = ReadTextureLevel0(ramp->GetTextureID(), 256, 2);
    // Column 37 must read (37, 37, 37, 37) in both rows; in row 1 it is texel 256 + 37 = 293.
    // ASSERT stops at the first mismatch instead of reporting up to 2048.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(texels[size_t(y) * 256 + x][size_t(c)], x) << x << ", " << y;
}
}  // namespace
