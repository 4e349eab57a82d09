#pragma once
// Tests on a real OpenGL ES context: Mesa's software renderer through EGL,
// headless. A test skips only when no EGL display can be opened at all.

#include <gtest/gtest.h>

#include <memory>

#include "Platform/GLContext/EAGLContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/GLContextSet.h"

// Sets the environment Mesa reads (the software rasteriser with a fixed number
// of threads, the shader cache in the tests' scratch folder; SDL windows on the
// offscreen driver unless the environment names one) before the first
// display is opened; false with the reason when no display can be opened.
bool PrepareHeadlessGL(const char** reason);

// glGetIntegerv of one value (-12345 when GL writes nothing).
GLint GetGLInteger(GLenum name);

class GLESTest : public ::testing::Test
{
protected:
    // The context's API and the level that GLCalls is initialised with.
    explicit GLESTest(EAGLRenderingAPI api = kEAGLRenderingAPIOpenGLES3,
                      int level = kGLContextLevelES30)
        : m_API(api), m_Level(level)
    {
    }

    void SetUp() override;
    void TearDown() override;

    // The GL error flag, read through the table (tests only).
    GLenum Error() { return gl.gl.glGetError(); }
    // One RGBA pixel of the bound read framebuffer.
    uint32_t ReadPixel(int x, int y);

    EAGLRenderingAPI m_API;
    int m_Level;
    EAGLContext* m_Context = nullptr;
    std::unique_ptr<GraphicsCaps> caps;
    GLCalls gl;
    std::unique_ptr<GLContextSet> contexts;
};
