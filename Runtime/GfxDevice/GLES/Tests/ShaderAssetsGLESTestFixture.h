#pragma once
// Shader assets on the GLES device of the API a test is instantiated with,
// over the 8 x 4 display, with the built-in error shader as the error shader.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

// The text of a built-in shader as the data builder reads it.
inline std::string BuiltinShaderText(const char* name)
{
    std::ifstream in(std::string(TAVIX_BUILTIN_SHADERS_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ShaderAssetsGLESTest : public GfxDeviceGLESTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        MakeDevice(GetParam());
        if (device == nullptr)
            return;
        m_Previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(device);
        m_Scope = new ShaderAssetScope(BuiltinShaderText("Internal-ErrorShader.shader").c_str());
    }
    void TearDown() override
    {
        delete m_Scope;
        m_Scope = nullptr;
        if (m_Previous != nullptr)
            SetGfxDevice(m_Previous);
        DestroyDevice();
    }

    // A quad over the whole display, facing the camera, with the current pass's inputs.
    void DrawFullScreenQuad(const ChannelAssigns* channels)
    {
        LoadFullScreenOrthoMatrix(false, *device, -1.0f, 100.0f);
        device->ImmediateBegin(kPrimitiveQuads, channels);
        device->ImmediateVertex(0.0f, 0.0f, 0.0f);
        device->ImmediateVertex(0.0f, 1.0f, 0.0f);
        device->ImmediateVertex(1.0f, 1.0f, 0.0f);
        device->ImmediateVertex(1.0f, 0.0f, 0.0f);
        device->ImmediateEnd();
    }
    // The bottom left pixel as r, g, b, a.
    std::array<int, 4> BottomLeftPixel()
    {
        const uint32_t pixel = ReadDisplay()[0];
        uint8_t bytes[4];
        memcpy(bytes, &pixel, 4);
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }

    GfxDevice* m_Previous = nullptr;
    ShaderAssetScope* m_Scope = nullptr;
    GraphicsCapsScope m_Caps;
};

#define TAVIX_INSTANTIATE_GLES_VERSIONS(suite)                                                     \
    INSTANTIATE_TEST_SUITE_P(Versions, suite, ::testing::Values(kRenderingAPIOpenGLES3, kRenderingAPIOpenGLES2), \
                             [](const ::testing::TestParamInfo<int>& info)                         \
                             { return info.param == kRenderingAPIOpenGLES2 ? "ES2" : "ES3"; })
