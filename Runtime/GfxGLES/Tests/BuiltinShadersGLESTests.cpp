/*
 * Loads the built-in shader texts as assets on a real OpenGL ES device and checks that they build
 * and draw as expected. The fixture adds the clear shader to the asset scope, which also holds the
 * error shader. Some tests only create GPU programs and count passes; others draw to a small
 * display and compare the pixels read back. Each test runs once per OpenGL ES version listed by
 * the macro at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/Tests/ShaderAssetsGLESTestFixture.h"
#include "Runtime/Graphics/RenderTargetClear.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
// The built-in shaders as shader assets; the error shader is the scope's.
class BuiltinShadersGLES : public ShaderAssetsGLESTest
{
protected:
    void SetUp() override
    {
        ShaderAssetsGLESTest::SetUp();
        // The base set-up can leave the device null; the clear shader is then never loaded and
        // m_Clear stays null.
        if (device == nullptr)
            return;
        m_Clear = m_Scope->Add(BuiltinShaderText("Internal-Clear.shader"));
        Shader::SetClearShader(m_Clear);
    }
    void TearDown() override
    {
        // Shader holds this pointer outside the fixture, so it is dropped before the base takes
        // the assets down and cannot dangle.
        Shader::SetClearShader(nullptr);
        ShaderAssetsGLESTest::TearDown();
    }

    // Each of its counted passes has its programs, every variant made and usable here.
    static void ExpectEveryVariantMade(Shader& shader)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the caller carries on
        // with its next statement.
        ASSERT_TRUE(shader.IsSupported()) << shader.GetName();
        // Walks all subshaders, not just the active one, so a fallback that cannot be built fails
        // as well.
        for (const Shadron::SubShader* sub : shader.GetRuntimeShader()->subShaders)
            for (int i = 0; i < sub->passCount; ++i)
                for (int type : {Shadron::kProgramVertex, Shadron::kProgramFragment})
                {
                    Shadron::Program* program = sub->passes[i]->state.programs[type];
                    ASSERT_NE(program, nullptr) << shader.GetName() << " pass " << i;
                    // Exactly one variant is expected, so checking index 0 below covers the whole
                    // program.
                    ASSERT_EQ(program->GetVariantCount(), 1);
                    Shadron::SubProgram* variant = program->GetVariant(0);
                    // The GPU program is requested explicitly, so the checks below do not depend
                    // on a draw having made it.
                    variant->CreateGpuProgram();
                    ASSERT_NE(variant->gpuProgram, nullptr);
                    // EXPECT rather than ASSERT, so that one unusable program does not hide the
                    // results of the passes after it.
                    EXPECT_TRUE(variant->gpuProgram->IsSupported())
                        << shader.GetName() << " pass " << i;
                }
    }

    Shader* m_Clear = nullptr;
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
    const ChannelAssigns* channels =
        m_Scope->GetErrorShader()->SetPass(0, 0, 0, nullptr, &GetShaderGlobalState());
    // The quad needs the pass's channels, so a pass that could not be set stops the test before
    // the draw.
    ASSERT_NE(channels, nullptr);
    // Facing the camera: the pass culls back faces.
    DrawFullScreenQuad(channels);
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
    // The shader draws magenta (255, 0, 255) over grey 128. Mask 8 lets only red through: 255,
    // 128, 128. One plus one gives 255 + 128, held at 255, then 0 + 128, then 255 again. Zero plus
    // one keeps the grey. Each row's state text names the properties it reads; its other values
    // have no effect.
    const Case cases[] = {
        {"ColorMask [_Mask]", 0, 0, 8, 255, 128, 128},     // red only
        {"Blend [_Src] [_Dst]", 1, 1, 15, 255, 128, 255},  // one + one, saturated
        {"Blend [_Src] [_Dst]", 0, 1, 15, 128, 128, 128},  // zero + one: unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        std::string text = BuiltinShaderText("Internal-ErrorShader.shader");
        // 26 is the length of the old name. The new one keeps this shader apart from the scope's
        // own error shader. If the text were not found, replace would throw and fail the test.
        text.replace(text.find("Hidden/InternalErrorShader"), 26, "Test/FromSheet");
        // Puts the state at the start of the first pass, as in "Pass { Cull Off ColorMask
        // [_Mask]". With culling off, the quad's facing does not matter.
        text.replace(text.find("Pass {"), 6, std::string("Pass { Cull Off ") + c.state);
        Shader* shader = m_Scope->Add(text);
        ASSERT_TRUE(shader->IsSupported());
        // The bracketed names in the state text get their values from this sheet when SetPass is
        // given it.
        Shadron::PropertySheet sheet;
        sheet.SetFloat(FastPropertyName::NameToIndex("_Src"), c.src);
        sheet.SetFloat(FastPropertyName::NameToIndex("_Dst"), c.dst);
        sheet.SetFloat(FastPropertyName::NameToIndex("_Mask"), c.mask);

        BeginDrawing();
        // Cleared before SetPass, because a GL clear obeys the colour mask and the pass may narrow
        // it. 128 / 255 lands exactly on the byte 128.
        device->Clear(kGfxClearAll, ColorRGBA(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f), 1.0f,
                      0);
        DrawFullScreenQuad(shader->SetPass(0, 0, 0, &sheet, &GetShaderGlobalState()));
        const std::array<int, 4> pixel = BottomLeftPixel();
        // One step of tolerance allows for rounding in the blend and in the conversion to bytes.
        EXPECT_NEAR(pixel[0], c.r, 1);
        EXPECT_NEAR(pixel[1], c.g, 1);
        EXPECT_NEAR(pixel[2], c.b, 1);
        // Destroyed in each round, as the next case adds another shader under the same name.
        m_Scope->Destroy(shader);
    }
}

TEST_P(BuiltinShadersGLES, HalfViewportClearChangesThatHalf)
{
    BeginDrawing();
    // A GL clear ignores the viewport, while a drawn quad stays inside it. The test is about the
    // drawn kind, so clearing through the device is turned off.
    GetGraphicsCaps().clearsThroughDevice = false;
    // The left half of the display, which is 8 wide and 4 high.
    device->SetViewport(RectInt{0, 0, 4, 4});
    ClearRenderTarget(1, ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0, &GetShaderGlobalState());
    const std::vector<uint32_t> pixels = ReadDisplay();
    // Pixels come in rows of 8: in row 1, x = 3 is index 11 and must be green, while x = 4 is
    // index 12 and must still be opaque black.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[size_t(y * 8 + x)], x < 4 ? RGBA(0, 255, 0, 255) : RGBA(0, 0, 0, 255))
                << x << ", " << y;
}

// The image effects' shaders, on OpenGL ES 2 and 3.
TEST_P(BuiltinShadersGLES, TheImageEffectShadersCompileWithEveryPass)
{
    if (device == nullptr)
        GTEST_SKIP();
    struct Case
    {
        const char* file;
        int passes;
        bool es2 = true;  // 3D textures and the compute-capable shaders need OpenGL ES 3
    };
    // The number is the pass count of the active subshader. Adding or removing a pass in a shader
    // text means changing its row here.
    const Case cases[] = {
        {"ImageEffects-ChromaticAberration.shader", 3},
        {"ImageEffects-EdgeDetection.shader", 4},
        {"ImageEffects-Fisheye.shader", 1},
        {"ImageEffects-GlobalFog.shader", 3},
        {"ImageEffects-Grayscale.shader", 1},
        {"ImageEffects-MotionBlur.shader", 1},
        {"ImageEffects-ScreenOverlay.shader", 5},
        {"ImageEffects-SeparableBlur.shader", 1},
        {"ImageEffects-Sepia.shader", 1},
        {"ImageEffects-TiltShift.shader", 7},
        {"ImageEffects-Twirl.shader", 1},
        {"ImageEffects-Vignette.shader", 1},
        {"ImageEffects-Vortex.shader", 1},
        {"ImageEffects-FastBloom.shader", 6},
        {"ImageEffects-FastBlur.shader", 5},
        {"ImageEffects-ConeBlur.shader", 1},
        {"ImageEffects-ContrastComposite.shader", 1},
        {"ImageEffects-ContrastStretchLuminance.shader", 1},
        {"ImageEffects-ContrastStretchReduce.shader", 1},
        {"ImageEffects-ContrastStretchAdaptation.shader", 1},
        {"ImageEffects-ContrastStretchApply.shader", 1},
        {"ImageEffects-ConvertDepth.shader", 1},
        {"ImageEffects-CreaseApply.shader", 1},
        {"ImageEffects-ColorCorrectionCurves.shader", 1},
        {"ImageEffects-ColorCorrectionCurvesDepth.shader", 1},
        {"ImageEffects-ColorCorrectionSelective.shader", 1},
        {"ImageEffects-ColorCorrectionLookup.shader", 2, false},
        {"ImageEffects-ColorCorrectionRamp.shader", 1},
        {"ImageEffects-Tonemapping.shader", 11},
        {"ImageEffects-AntialiasingLumaDirected.shader", 1},
        {"ImageEffects-AntialiasingEdgeThreshold.shader", 1},
        {"ImageEffects-AntialiasingWideSpan.shader", 1},
        {"ImageEffects-AntialiasingNarrowSpan.shader", 1},
        {"ImageEffects-AntialiasingEdgeNormals.shader", 2},
        {"ImageEffects-AntialiasingSupersample.shader", 1},
        {"ImageEffects-AntialiasingEdgeDirected.shader", 3},
        {"ImageEffects-AmbientObscurance.shader", 5},
        {"ImageEffects-AmbientOcclusion.shader", 5},
        {"ImageEffects-SunShafts.shader", 5},
        {"ImageEffects-SimpleClear.shader", 1},
        {"ImageEffects-NoiseAndGrain.shader", 3},
        {"ImageEffects-NoiseAndGrainCompute.shader", 5, false},
        {"ImageEffects-NoiseAndScratches.shader", 1},
        {"ImageEffects-NoiseAndScratchesColor.shader", 1},
        {"ImageEffects-CameraMotionBlur.shader", 8},
        {"ImageEffects-CameraMotionBlurCompute.shader", 3, false},
        {"ImageEffects-DepthOfFieldDeprecated.shader", 12},
        {"ImageEffects-DepthOfFieldDeprecatedBlur.shader", 5},
        {"ImageEffects-DepthOfFieldDeprecatedBokeh.shader", 1, false},
        {"ImageEffects-DepthOfField.shader", 22},
        {"ImageEffects-DepthOfFieldBokeh.shader", 3, false},
        {"ImageEffects-BloomScreenBlend.shader", 11},
        {"ImageEffects-BloomBrightPass.shader", 2},
        {"ImageEffects-BloomBlurAndFlares.shader", 5},
        {"ImageEffects-LensFlares.shader", 1},
        {"ImageEffects-BloomAndFlaresBrightPass.shader", 1},
        {"ImageEffects-BloomAndFlaresVignette.shader", 1},
        {"ImageEffects-AddBright.shader", 1},
        {"ImageEffects-BloomAndFlaresAnamorphic.shader", 4},
    };
    for (const Case& c : cases)
    {
        // Names the shader file in each failure message, since all rows share the same checks.
        SCOPED_TRACE(c.file);
        Shader* shader = m_Scope->Add(BuiltinShaderText(c.file));
        // On OpenGL ES 2 these shaders must load and report themselves unsupported. The other
        // checks are skipped, as the helper begins by asserting support.
        if (!c.es2 && GetParam() == kRenderingAPIOpenGLES2)
        {
            EXPECT_FALSE(shader->IsSupported());
            continue;
        }
        ExpectEveryVariantMade(*shader);
        EXPECT_EQ(shader->GetRuntimeShader()->GetActiveSubShader().passCount, c.passes);
    }
}

// Without this the TEST_P bodies would have no parameter to run with. GetParam returns the version
// under test.
TAVIX_INSTANTIATE_GLES_VERSIONS(BuiltinShadersGLES);
}  // namespace
