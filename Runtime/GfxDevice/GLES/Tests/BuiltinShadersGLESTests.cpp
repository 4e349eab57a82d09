/*
 * Loads the built-in error and clear shaders from their source text, draws with them on a real
 * OpenGL ES device and checks the pixels read back. The fixture makes its device the global one,
 * then builds the shader assets on it, and takes both down in the opposite order. Each test runs
 * once per API version. The tests cover program creation, a plain draw, render state taken from a
 * property sheet, and a clear limited by the viewport.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTargetClear.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
std::string BuiltinShaderText(const char* name)
{
    // A file that cannot be opened gives an empty string rather than an error here.
    std::ifstream in(std::string(TAVIX_BUILTIN_SHADERS_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The built-in shaders as shader assets on the device of the API, over the
// 8 x 4 display; the error shader is the scope's.
class BuiltinShadersGLES : public GfxDeviceGLESTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        MakeDevice(GetParam());
        // Without a device the members below stay null, which TearDown allows for.
        if (device == nullptr)
            return;
        // Saved before the switch, so that TearDown can put the former device back.
        m_Previous = &GetGfxDevice();
        SetGfxDevice(device);
        m_Scope = new ShaderAssetScope(BuiltinShaderText("Internal-ErrorShader.shader").c_str());
        m_Clear = m_Scope->Add(BuiltinShaderText("Internal-Clear.shader"));
        Shader::SetClearShader(m_Clear);
    }
    void TearDown() override
    {
        // The clear shader was added through the scope, so the global reference to it is dropped
        // before the scope goes.
        Shader::SetClearShader(nullptr);
        delete m_Scope;
        // The former device returns before this one is destroyed, so the global device never
        // points at a dead object.
        if (m_Previous != nullptr)
            SetGfxDevice(m_Previous);
        DestroyDevice();
    }

    // Each of its counted passes has its programs, every variant made and usable here.
    static void ExpectEveryVariantMade(Shader& shader)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // still goes on to its next check.
        ASSERT_TRUE(shader.IsSupported()) << shader.GetName();
        for (const Shadron::SubShader* sub : shader.GetRuntimeShader()->subShaders)
            for (int i = 0; i < sub->passCount; ++i)
                for (int type : {Shadron::kProgramVertex, Shadron::kProgramFragment})
                {
                    Shadron::Program* program = sub->passes[i]->state.programs[type];
                    ASSERT_NE(program, nullptr) << shader.GetName() << " pass " << i;
                    ASSERT_EQ(program->GetVariantCount(), 1);
                    Shadron::SubProgram* variant = program->GetVariant(0);
                    // Asked for explicitly, so that the variant is checked even if no draw ever
                    // uses it.
                    variant->CreateGpuProgram();
                    ASSERT_NE(variant->gpuProgram, nullptr);
                    EXPECT_TRUE(variant->gpuProgram->IsSupported()) << shader.GetName() << " pass " << i;
                }
    }

    GfxDevice* m_Previous = nullptr;
    ShaderAssetScope* m_Scope = nullptr;
    Shader* m_Clear = nullptr;
    GraphicsCapsScope m_Caps;
};

TEST_P(BuiltinShadersGLES, LoadWithEveryVariant)
{
    ExpectEveryVariantMade(*m_Scope->GetErrorShader());
    ExpectEveryVariantMade(*m_Clear);
    EXPECT_EQ(m_Clear->GetRuntimeShader()->GetActiveSubShader().passCount, 8);
}

TEST_P(BuiltinShadersGLES, ErrorShaderQuadReadsBackMagenta)
{
    BeginDrawing();
    const ChannelAssigns* channels = m_Scope->GetErrorShader()->SetPass(0, 0, 0, nullptr, &GetShaderGlobalState());
    ASSERT_NE(channels, nullptr);
    // A full-screen quad facing the camera: the pass culls back faces.
    LoadFullScreenOrthoMatrix(false, *device, -1.0f, 100.0f);
    device->ImmediateBegin(kPrimitiveQuads, channels);
    // The corner order decides which way the quad faces; listed the other way round it would be
    // culled and the display left unchanged.
    device->ImmediateVertex(0.0f, 0.0f, 0.0f);
    device->ImmediateVertex(0.0f, 1.0f, 0.0f);
    device->ImmediateVertex(1.0f, 1.0f, 0.0f);
    device->ImmediateVertex(1.0f, 0.0f, 0.0f);
    device->ImmediateEnd();
    for (uint32_t pixel : ReadDisplay())
        EXPECT_EQ(pixel, RGBA(255, 0, 255, 255));
}

// The error shader's text with render state from the sheet, drawn over a
// grey display.
TEST_P(BuiltinShadersGLES, StateFromPropertiesFollowsTheSheet)
{
    struct Case
    {
        const char* state;
        float src, dst;  // _Src, _Dst
        float mask;      // _Mask
        uint8_t r, g, b;
    };
    // The shader draws magenta (255, 0, 255) over grey 128. Mask 8 lets only red through, giving
    // 255, 128, 128. One plus one adds 255 + 128, cut to 255, in red and blue, and 0 + 128 in
    // green. Zero plus one drops the source and keeps the grey.
    const Case cases[] = {
        {"ColorMask [_Mask]", 0, 0, 8, 255, 128, 128},       // red only
        {"Blend [_Src] [_Dst]", 1, 1, 15, 255, 128, 255},    // one + one, saturated
        {"Blend [_Src] [_Dst]", 0, 1, 15, 128, 128, 128},    // zero + one: unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        // Read afresh for each case, as the edits below change the text.
        std::string text = BuiltinShaderText("Internal-ErrorShader.shader");
        // 26 is the length of the replaced name. If the name is no longer in the file, find
        // returns npos and replace throws, so the test fails instead of running on unedited text.
        text.replace(text.find("Hidden/InternalErrorShader"), 26, "Test/FromSheet");
        // The case's state goes into the first pass only. Cull Off makes the quad's facing
        // irrelevant here.
        text.replace(text.find("Pass {"), 6, std::string("Pass { Cull Off ") + c.state);
        Shader* shader = m_Scope->Add(text);
        ASSERT_TRUE(shader->IsSupported());
        Shadron::PropertySheet sheet;
        // All three values are set in each case, though the shader text names only those its state
        // line uses.
        sheet.SetFloat(FastPropertyName::NameToIndex("_Src"), c.src);
        sheet.SetFloat(FastPropertyName::NameToIndex("_Dst"), c.dst);
        sheet.SetFloat(FastPropertyName::NameToIndex("_Mask"), c.mask);

        BeginDrawing();
        device->Clear(kGfxClearAll, ColorRGBA(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f), 1.0f, 0);
        // The sheet has to be filled by now, since the pass takes its bracketed state values from
        // it.
        const ChannelAssigns* channels = shader->SetPass(0, 0, 0, &sheet, &GetShaderGlobalState());
        LoadFullScreenOrthoMatrix(false, *device, -1.0f, 100.0f);
        device->ImmediateBegin(kPrimitiveQuads, channels);
        device->ImmediateVertex(0.0f, 0.0f, 0.0f);
        device->ImmediateVertex(0.0f, 1.0f, 0.0f);
        device->ImmediateVertex(1.0f, 1.0f, 0.0f);
        device->ImmediateVertex(1.0f, 0.0f, 0.0f);
        device->ImmediateEnd();
        const uint32_t pixel = ReadDisplay()[0];
        uint8_t bytes[4];
        memcpy(bytes, &pixel, 4);
        // One step of tolerance covers rounding when the grey is stored and blended.
        EXPECT_NEAR(bytes[0], c.r, 1);
        EXPECT_NEAR(bytes[1], c.g, 1);
        EXPECT_NEAR(bytes[2], c.b, 1);
        // The next case adds a shader under the same name, so this one goes first.
        m_Scope->Destroy(shader);
    }
}

TEST_P(BuiltinShadersGLES, HalfViewportClearChangesThatHalf)
{
    BeginDrawing();
    GetGraphicsCaps().clearsThroughDevice = false;
    // Covers the left 4 of the display's 8 columns. A plain glClear ignores the viewport, so a
    // clear that stops at x = 4 shows that the viewport was respected.
    device->SetViewport(RectInt{0, 0, 4, 4});
    ClearRenderTarget(1, ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0, &GetShaderGlobalState());
    const std::vector<uint32_t> pixels = ReadDisplay();
    // Rows are 8 pixels long: (5, 2) is element 21, lies in the right half and must still be
    // opaque black.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[size_t(y * 8 + x)], x < 4 ? RGBA(0, 255, 0, 255) : RGBA(0, 0, 0, 255))
                << x << ", " << y;
}

// The last argument names each run in the test's output. A third API would need a name of its own,
// because everything but ES2 is called ES3 and gtest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(Versions, BuiltinShadersGLES,
                         ::testing::Values(kRenderingAPIOpenGLES3, kRenderingAPIOpenGLES2),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == kRenderingAPIOpenGLES2 ? "ES2" : "ES3"; });
}  // namespace
