/*
 * Builds small shader texts by substitution and runs tests on a device of the GLES version given
 * by the test parameter. The device, its place as the global one and the shader scope last from
 * SetUp to TearDown. In between, a test can add a TestShader text to m_Scope, draw it with
 * DrawFullScreenQuad inside a pass and check the result with BottomLeftPixel. The macro at the end
 * runs a suite once for each GLES version.
 */
#pragma once
// Shader assets on the GLES device of the API a test is instantiated with,
// over the 8 x 4 display, with the built-in error shader as the error shader.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

// Replaces in place, left to right. The search resumes behind the inserted text, so a replacement
// may contain what it replaces: "a" to "aa" turns "aba" into "aabaa" and ends. `from` must not be
// empty, as an empty string is found at every position and the loop would not finish.
inline void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// One pass with the render state given, whose fragment program outputs the
// expression (EXPRESSION reads colour, SAMPLE(uv) the device texture).
inline std::string TestShader(const std::string& state, const std::string& expression)
{
    // A template with three placeholders: STATE, EXPRESSION2 and EXPRESSION3. Both stages sit in
    // the "vp" texts, split by VERTEX and FRAGMENT, and the "fp" entries carry only the language
    // marker. The ES 3 text repeats #version in each stage's block because GL compiles each stage
    // as a shader of its own.
    std::string text = "Shader \"Test/Material\" {"
                       " Properties { _Color (\"Tint\", Color) = (1,1,1,1) _Src (\"Src\", Float) = "
                       "1 _Dst (\"Dst\", Float) = 0 }"
                       " SubShader { Pass { Cull Off STATE"
                       " Program \"vp\" {"
                       " SubProgram \"gles \" { Bind \"vertex\" Vertex \"!!GLES\n"
                       "#ifdef VERTEX\n"
                       "attribute highp vec4 _glesVertex;\n"
                       "uniform highp mat4 glstate_matrix_mvp;\n"
                       "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "uniform mediump vec4 _Color;\n"
                       "uniform sampler2D _DeviceTex;\n"
                       "void main() { gl_FragColor = EXPRESSION2; }\n"
                       "#endif\n"
                       "\" }"
                       " SubProgram \"gles3 \" { Bind \"vertex\" Vertex \"!!GLES3\n"
                       "#ifdef VERTEX\n"
                       "#version 300 es\n"
                       "in highp vec4 in_POSITION0;\n"
                       "uniform highp mat4 glstate_matrix_mvp;\n"
                       "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "#version 300 es\n"
                       "precision mediump float;\n"
                       "uniform mediump vec4 _Color;\n"
                       "uniform sampler2D _DeviceTex;\n"
                       "layout(location = 0) out mediump vec4 SV_Target0;\n"
                       "void main() { SV_Target0 = EXPRESSION3; }\n"
                       "#endif\n"
                       "\" } }"
                       " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 "
                       "\" { \"!!GLES3\" } }"
                       " } } }";
    // The match is case-sensitive, so glstate_matrix_mvp is left alone.
    ReplaceAll(text, "STATE", state);
    std::string es2 = expression, es3 = expression;
    // SAMPLE stands for a whole texture read at the fixed point (0.25, 0.25). "SAMPLE * _Color"
    // becomes "texture2D(_DeviceTex, vec2(0.25, 0.25)) * _Color" for ES 2, and the same with
    // texture() for ES 3, where texture2D no longer exists. That is why the expression is copied
    // per language before it goes into the template.
    ReplaceAll(es2, "SAMPLE", "texture2D(_DeviceTex, vec2(0.25, 0.25))");
    ReplaceAll(es3, "SAMPLE", "texture(_DeviceTex, vec2(0.25, 0.25))");
    ReplaceAll(text, "EXPRESSION2", es2);
    ReplaceAll(text, "EXPRESSION3", es3);
    return text;
}

// Makes its own device from the parameter instead of calling the base SetUp and TearDown, so a
// derived fixture should go through this class's versions.
class ShaderAssetsGLESTest : public GfxDeviceGLESTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        MakeDevice(GetParam(), kGLContextLevelESHighest, m_DisplayWidth, m_DisplayHeight);
        if (device == nullptr)
            return;
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(device);
        // Made after SetGfxDevice, so the error shader is loaded with the test's device as the
        // global one.
        m_Scope = new ShaderAssetScope(BuiltinShaderText("Internal-ErrorShader.shader").c_str());
    }
    void TearDown() override
    {
        // The scope goes first, while the test's device still exists and is current; the device
        // itself goes last. Deleting a null scope does nothing, which covers a SetUp that returned
        // early.
        delete m_Scope;
        m_Scope = nullptr;
        if (m_Previous != nullptr)
            SetGfxDevice(m_Previous);
        DestroyDevice();
    }

    // A quad over the whole display, facing the camera, with the current pass's inputs.
    void DrawFullScreenQuad(const ChannelAssigns* channels)
    {
        // The orthographic matrix maps the unit square to the whole display, so the corners below
        // run from 0 to 1 whatever the display's size. Their depth of 0 lies between the planes at
        // -1 and 100.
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
        // Copying the bytes keeps their order in memory, so the channels come out the same on
        // either endianness, which shifting the integer would not give.
        uint8_t bytes[4];
        memcpy(bytes, &pixel, 4);
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }

    GfxDevice* m_Previous = nullptr;
    ShaderAssetScope* m_Scope = nullptr;
    GraphicsCapsScope m_Caps;
    // The display's size; a fixture may change it before SetUp.
    int m_DisplayWidth = 8;
    int m_DisplayHeight = 4;
};

// Use once per suite, in the namespace that defines it. The parameter becomes the end of the
// test's name, as in Versions/SceneLookGLES.AHaloGlowsWhereItStands/ES3.
#define TAVIX_INSTANTIATE_GLES_VERSIONS(suite)                                                     \
    INSTANTIATE_TEST_SUITE_P(Versions, suite,                                                      \
                             ::testing::Values(kRenderingAPIOpenGLES3, kRenderingAPIOpenGLES2),    \
                             [](const ::testing::TestParamInfo<int>& info)                         \
                             { return info.param == kRenderingAPIOpenGLES2 ? "ES2" : "ES3"; })
