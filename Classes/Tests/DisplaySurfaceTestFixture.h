#pragma once
// An OpenGL ES device on a headless main context, current for the engine, a
// screen manager, and display surfaces built on it over layers of the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Classes/FrontEnd/Tavix/DisplaySurface.h"
#include "Platform/GLContext/EAGLLayer.h"
#include "Platform/Media/VideoBuffers.h"

class GfxDevice;
class GfxDeviceGLES;

class DisplaySurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The API of the context: 3 unless the process runs on OpenGL ES 2 only.
    int API() const { return m_API; }

    // A surface over the layer (640 x 960 points, scale 1 unless changed),
    // built as the display manager builds it.
    TavixDisplaySurfaceGLES* Build(int renderWidth, int renderHeight, int sampleCount,
                                   bool noDepthAndStencil);
    void Destroy(TavixDisplaySurfaceGLES* surface);

    // RGBA pixels of the framebuffer's rectangle, row 0 at the bottom.
    std::vector<uint32_t> Read(uint32_t framebuffer, int x, int y, int width, int height);
    // Fills the rectangle of the framebuffer with the colour.
    void Fill(uint32_t framebuffer, int x, int y, int width, int height, const float rgba[4]);
    // After GL calls of the test: the device forgets what it shadows.
    void ForgetGLState();
    static uint32_t RGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    EAGLLayer layer;
    GfxDeviceGLES* device = nullptr;

private:
    std::vector<TavixDisplaySurfaceGLES*> m_Surfaces;
    GfxDevice* m_Previous = nullptr;
    int m_API = 3;
};

class DisplayConnection;

// The same with the display manager: the main screen's connection over the
// layer, with a surface of the screen's size when asked (else none until a
// test builds one).
class MainDisplayTest : public DisplaySurfaceTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // RGBA pixels of a texture, row 0 first.
    std::vector<uint32_t> ReadTexture(unsigned texture, int width, int height);

    DisplayConnection* main = nullptr;
    bool buildMainSurface = false;
};

// A BGRA frame whose every pixel says where it is: blue x * 4, green y * 8,
// red the frame's number, alpha 255.
Media::Ref<Media::PixelBuffer> MakeTestFrame(uint32_t width, uint32_t height, uint8_t number);
