#pragma once
// A GLES device on a headless main context, for the device's tests.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Testing/ConsoleCapture.h"

// The device of the selected API (or of the given level), with what its
// creation printed.
inline GfxDeviceGLES* CreateDeviceCapturingConsole(std::string& text,
                                                   int level = kGLContextLevelESHighest)
{
    ConsoleCapture capture;
    GfxDeviceGLES* device = CreateGfxDeviceGLES(level);
    text = ConsoleCapture::Text();
    return device;
}

// A GLES device on a headless main context of the given rendering API, with
// an offscreen display of 8 x 4 pixels.
class GfxDeviceGLESTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeDevice(kRenderingAPIOpenGLES3); }
    void TearDown() override { DestroyDevice(); }

    // The display is 8 x 4 unless asked otherwise.
    void MakeDevice(int api, int level = kGLContextLevelESHighest, int width = 8, int height = 4)
    {
        const char* reason = nullptr;
        if (!PrepareHeadlessGL(&reason))
            GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
        ASSERT_TRUE(CreateHeadlessMainGLESContext(api == kRenderingAPIOpenGLES2
                                                      ? kEAGLRenderingAPIOpenGLES2
                                                      : kEAGLRenderingAPIOpenGLES3));
        SetTavixSelectedRenderingAPI(api);
        device = CreateDeviceCapturingConsole(log, level);
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(device->CreateOffscreenDisplay(width, height));
    }
    void DestroyDevice()
    {
        if (device != nullptr)
            TAVIX_DELETE(device, kMemGfxDevice);
        device = nullptr;
        DestroyMainGLESContext();
        SetTavixSelectedRenderingAPI(kRenderingAPIOpenGLES3);
    }

    // Both faces drawn, identity view and projection (positions stay as
    // given), a frame begun and the display cleared to opaque black.
    void BeginDrawing()
    {
        GfxRasterState noCulling;
        noCulling.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCulling));
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    }

    // The display's pixels, row 0 at the bottom.
    std::vector<uint32_t> ReadDisplay()
    {
        std::vector<uint32_t> pixels(8 * 4, 0);
        EXPECT_TRUE(
            device->CaptureScreenshot(0, 0, 8, 4, reinterpret_cast<uint8_t*>(pixels.data())));
        return pixels;
    }
    // Level 0 of a 2D device texture of four 8-bit channels, read through a
    // framebuffer, rows from the bottom.
    std::vector<std::array<uint8_t, 4>> ReadTextureLevel0(TextureID texture, int width, int height)
    {
        GLCalls& gl = device->GL();
        const uint32_t name = device->GetNativeTextureID(texture);
        EXPECT_NE(name, 0u);
        GLuint framebuffer = 0;
        gl.gl.glGenFramebuffers(1, &framebuffer);
        gl.BindFramebuffer(0, framebuffer);
        gl.BindFramebuffer(1, framebuffer);
        gl.gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        EXPECT_EQ(gl.gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        std::vector<std::array<uint8_t, 4>> pixels(size_t(width) * size_t(height));
        gl.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.DeleteFramebuffer(framebuffer);
        return pixels;
    }
    static uint32_t RGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        uint8_t bytes[4] = {r, g, b, a};
        uint32_t value;
        memcpy(&value, bytes, 4);
        return value;
    }

    GfxDeviceGLES* device = nullptr;
    std::string log;
};
