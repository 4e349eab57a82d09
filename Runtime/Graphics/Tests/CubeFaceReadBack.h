#pragma once
// Reads one mip of one face of a cube render texture back from the OpenGL ES
// device, through a framebuffer of its own: 8-bit targets as bytes, half
// float targets as halves scaled to 0..255.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/HalfFloat.h"

using CubePixel = std::array<int, 3>;

// Face (+X, -X, +Y, -Y, +Z, -Z) at the mip, rows from the bottom.
inline std::vector<CubePixel> ReadCubeFace(GfxDeviceGLES& device, RenderTexture& texture, int face,
                                           int mip)
{
    GLCalls& gl = device.GL();
    const int size = std::max(1, texture.GetWidth() >> mip);
    GLuint framebuffer = 0;
    gl.gl.glGenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(0, framebuffer);
    gl.BindFramebuffer(1, framebuffer);
    gl.gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                 GL_TEXTURE_CUBE_MAP_POSITIVE_X + face,
                                 device.GetNativeTextureID(texture.GetTextureID()), mip);
    EXPECT_EQ(gl.gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // Half float targets read only as what the implementation offers.
    GLint readType = GL_UNSIGNED_BYTE;
    gl.gl.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    const bool halves = readType == GL_HALF_FLOAT || readType == GL_HALF_FLOAT_OES;
    const size_t count = size_t(size) * size_t(size);
    std::vector<CubePixel> pixels;
    pixels.reserve(count);
    gl.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (halves)
    {
        std::vector<std::array<uint16_t, 4>> texels(count);
        gl.gl.glReadPixels(0, 0, size, size, GL_RGBA, GLenum(readType), texels.data());
        auto byte = [](uint16_t half) { return int(std::lround(HalfToFloatValue(half) * 255.0f)); };
        for (const auto& t : texels)
            pixels.push_back({byte(t[0]), byte(t[1]), byte(t[2])});
    }
    else
    {
        std::vector<std::array<uint8_t, 4>> texels(count);
        gl.gl.glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        for (const auto& t : texels)
            pixels.push_back({t[0], t[1], t[2]});
    }
    EXPECT_EQ(gl.gl.glGetError(), GLenum(GL_NO_ERROR));
    gl.DeleteFramebuffer(framebuffer);
    return pixels;
}

inline void ExpectCubePixelNear(const CubePixel& actual, const CubePixel& expected, int tolerance)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_LE(std::abs(actual[c] - expected[c]), tolerance)
            << "channel " << c << ": " << actual[c] << " vs " << expected[c];
}
