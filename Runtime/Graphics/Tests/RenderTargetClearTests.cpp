/*
 * Drives clearing, blitting, target setup, fixed-function colours and matrix saving against a
 * recording device, and compares the logged calls or the captured state with exact expectations.
 * Functions that take no device argument, such as ClearRenderTarget and ApplyColor, need a current
 * device, so ClearTestDevice installs itself as the current one for its lifetime. The fixture also
 * registers a generated eight-pass clear shader whose colours reveal which pass was chosen. Setup
 * calls land in the same log, so the tests empty it with ClearCalls before the step they measure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Math/Color.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Graphics/RenderTargetClear.h"
#include "Runtime/Shaders/FixedFunctionState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
// A current recording device with a target size, texture combiners, and the
// recording forms of the fixed-function calls kept.
class ClearTestDevice : public RecordingGfxDevice
{
public:
    // The old device is saved in the initializer, before SetGfxDevice replaces it. The destructor
    // puts it back, so instances have to be destroyed in the reverse order of their construction.
    ClearTestDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(this); }
    ~ClearTestDevice() override { SetGfxDevice(m_Previous); }

    // The property sheet and both flags are ignored. The combiners come from the test helper, so
    // they have to be deleted by its counterpart, as DeleteTextureCombiners does.
    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* combiners,
                                             const Shadron::PropertySheet*, bool, bool) override
    {
        return NewTestCombiners(count, combiners);
    }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        DeleteTestCombiners(combiners);
    }
    // The target is 64 by 32, the viewport the fixture sets. A viewport of 32 by 32 therefore
    // covers half of it.
    int GetCurrentTargetWidth() override { return 64; }
    int GetCurrentTargetHeight() override { return 32; }
    void SetRecordingMode(bool recording) { m_IsRecording = recording; }
    void RecordSetColor(const ColorRGBA& color) override { recordedColors.push_back(color); }
    // Keeps the alpha reference and drops the blend state, so a null state can be passed.
    void RecordSetBlendState(const DeviceBlendState*, float alphaRef) override
    {
        recordedAlphaRefs.push_back(alphaRef);
    }

    std::vector<ColorRGBA> recordedColors;
    std::vector<float> recordedAlphaRefs;

private:
    GfxDevice* m_Previous;
};

// Pass i writes colour, depth and stencil by the bits of i and sets the colour (i, 0, 0, 1).
std::string ClearShaderText()
{
    // Bit 0 of the pass number selects ColorMask and bit 1 selects ZWrite. Pass 5, for example,
    // reads "ColorMask RGBA ZWrite Off Color (5,0,0,1)".
    std::string text = "Shader \"Hidden/Test Clear\" { SubShader {";
    for (int i = 0; i < 8; ++i)
        text += " Pass { ZTest Always Cull Off ColorMask " + std::string(i & 1 ? "RGBA" : "0") +
                " ZWrite " + (i & 2 ? "On" : "Off") + " Color (" + std::to_string(i) + ",0,0,1) }";
    return text + " } }";
}

// Fixture whose member order matters: the device is constructed first, so it is current when the
// constructor body adds the shader, and it is destroyed last, after the shader scope and the
// capability scope.
class RenderTargetClear : public ::testing::Test
{
protected:
    RenderTargetClear()
    {
        m_Clear = m_Scope.Add(ClearShaderText());
        Shader::SetClearShader(m_Clear);
        m_Device.SetViewport(RectInt{0, 0, 64, 32});
        // Drops whatever the setup logged, so a test starts with an empty log.
        m_Device.ClearCalls();
    }
    // This body runs before the members are destroyed, so the global clear shader is unset while
    // m_Scope still exists.
    ~RenderTargetClear() override { Shader::SetClearShader(nullptr); }

    ClearTestDevice m_Device;
    ShaderAssetScope m_Scope;
    GraphicsCapsScope m_Caps;
    Shader* m_Clear;
};

TEST_F(RenderTargetClear, WholeTargetUsesTheDeviceClearPartDrawsTheQuad)
{
    // Without this capability the choice depends on the viewport: the first call covers the whole
    // target and becomes one device clear, with no quad.
    GetGraphicsCaps().clearsThroughDevice = false;
    const ColorRGBA color(0.25f, 0.5f, 0.75f, 1.0f);
    ClearRenderTarget(7, color, 1.0f, 3, nullptr);
    EXPECT_EQ(m_Device.GetCalls("Clear").size(), 1u);
    EXPECT_TRUE(m_Device.GetCalls("ImmediateBegin").empty());

    // The last entry is 13, whose bit 3 lies outside the pass number: 13 & 7 is 5, so pass 5 is
    // expected.
    for (uint32_t flags : {0u, 3u, 7u, 8u | 5u})
    {
        SCOPED_TRACE(flags);
        m_Device.SetViewport(RectInt{0, 0, 32, 32});
        // Wireframe is switched on before the log is emptied, so the log holds just the off and on
        // again that the clear itself does around the quad.
        m_Device.SetWireframe(true);
        m_Device.ClearCalls();
        ClearRenderTarget(flags, color, 1.0f, 3, nullptr);
        EXPECT_TRUE(m_Device.GetCalls("Clear").empty());
        // The pass of flags AND 7, then the quad in colour at the far end, not in wireframe.
        const std::string expected = "SetColor({" + std::to_string(flags & 7) + ", 0, 0, 1})";
        EXPECT_EQ(m_Device.GetCalls("SetColor"), RecordingGfxDevice::CallList{expected.c_str()});
        EXPECT_EQ(m_Device.GetCalls("ImmediateColor"),
                  RecordingGfxDevice::CallList{"ImmediateColor(0.25, 0.5, 0.75, 1)"});
        // The corners run (0,0), (0,1), (1,1), (1,0) in a unit square, with a clear depth of 1.0
        // giving z -100.
        EXPECT_EQ(m_Device.GetCalls("ImmediateVertex"),
                  (RecordingGfxDevice::CallList{
                      "ImmediateVertex(0, 0, -100)", "ImmediateVertex(0, 1, -100)",
                      "ImmediateVertex(1, 1, -100)", "ImmediateVertex(1, 0, -100)"}));
        EXPECT_EQ(m_Device.GetCalls("SetWireframe"),
                  (RecordingGfxDevice::CallList{"SetWireframe(false)", "SetWireframe(true)"}));
        EXPECT_TRUE(m_Device.GetWireframe());
    }
    // With the capability the device clears any viewport.
    GetGraphicsCaps().clearsThroughDevice = true;
    // The viewport is still the 32 by 32 one from the loop, so this clear would draw the quad if
    // the capability were off.
    m_Device.ClearCalls();
    ClearRenderTarget(1, color, 1.0f, 0, nullptr);
    EXPECT_EQ(m_Device.GetCalls("Clear").size(), 1u);
}

TEST_F(RenderTargetClear, QuadRestoresTheMatrices)
{
    // Capability off plus a partial viewport forces the quad path, the one that replaces the
    // matrices. The perspective matrix set beforehand must come back in all 16 elements.
    GetGraphicsCaps().clearsThroughDevice = false;
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    m_Device.SetProjectionMatrix(projection);
    m_Device.SetViewport(RectInt{0, 0, 32, 32});
    ClearRenderTarget(1, ColorRGBA(0, 0, 0, 1), 1.0f, 0, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m_Device.GetProjectionMatrix()[i], projection[i]) << i;
}

TEST(DrawBlitQuad, FlipSwapsTheVerticalCoordinates)
{
    // This device is not installed as the current one; DrawBlitQuad gets it as an argument.
    RecordingGfxDevice device;
    for (bool flip : {false, true})
    {
        device.ClearCalls();
        DrawBlitQuad(device, nullptr, flip, 0.5f, 0.75f);
        // Unflipped, v runs from 0 at the bottom to 0.75 at the top; flipped, the two swap. The u
        // values 0 and 0.5 stay the same either way.
        const char* bottom = flip ? "0.75" : "0";
        const char* top = flip ? "0" : "0.75";
        EXPECT_EQ(device.GetCalls("ImmediateTexCoordAll"),
                  (RecordingGfxDevice::CallList{
                      EngineString("ImmediateTexCoordAll(0, ") + bottom + ", 0)",
                      EngineString("ImmediateTexCoordAll(0, ") + top + ", 0)",
                      EngineString("ImmediateTexCoordAll(0.5, ") + top + ", 0)",
                      EngineString("ImmediateTexCoordAll(0.5, ") + bottom + ", 0)"}));
        EXPECT_EQ(device.GetCalls("ImmediateVertex")[0], "ImmediateVertex(0, 0, 0.1)");
    }
}

TEST(SetRenderTargetsRaw, CopiesThenClearsTheSurfaceFlags)
{
    RecordingGfxDevice device;
    RenderSurfaceBase color0, color1, depth;
    // Nonzero actions differ from the cleared state, so the checks can tell a copied value from a
    // reset one.
    color0.loadAction = 2;
    color0.storeAction = 1;
    color1.loadAction = 0;
    color1.storeAction = 1;
    depth.loadAction = 2;
    depth.storeAction = 0;
    RenderSurfaceHandle colors[] = {&color0, &color1};

    struct SetupCapture : RecordingGfxDevice
    {
        // Stores the setup by value, so it keeps the actions as they were at the call, whatever
        // happens to the surfaces later.
        void SetRenderTargets(const RenderTargetSetup& setup) override { captured = setup; }
        RenderTargetSetup captured;
    } capture;
    SetRenderTargetsRaw(capture, 2, colors, &depth, 1, 3, 0x10);
    const RenderTargetSetup& setup = capture.captured;
    EXPECT_EQ(setup.colorCount, 2);
    EXPECT_EQ(setup.color[0], &color0);
    EXPECT_EQ(setup.color[1], &color1);
    // The slot after the two colours in use has to be null, not left over.
    EXPECT_EQ(setup.color[2], nullptr);
    EXPECT_EQ(setup.depth, &depth);
    EXPECT_EQ(setup.mipLevel, 1);
    EXPECT_EQ(setup.cubemapFace, 3);
    EXPECT_EQ(setup.flags, 0x10u);
    EXPECT_EQ(setup.colorLoadAction[0], 2);
    EXPECT_EQ(setup.colorStoreAction[0], 1);
    EXPECT_EQ(setup.colorStoreAction[1], 1);
    EXPECT_EQ(setup.depthLoadAction, 2);
    for (const RenderSurfaceBase* surface : {&color0, &color1, &depth})
    {
        // Actions are used up by one call: the setup carries the old values, while the surfaces go
        // back to 0.
        EXPECT_EQ(surface->loadAction, 0);
        EXPECT_EQ(surface->storeAction, 0);
    }
}

TEST(FixedFunctionState, NamedColourResolvesOrGoesToTheRecordingForm)
{
    // ApplyColor takes no device, so this one has to be current.
    ClearTestDevice device;
    Shadron::PropertySheet sheet;
    const int red = FastPropertyName::NameToIndex("_TestRed");
    const int tint = FastPropertyName::NameToIndex("_TestTint");
    // The float is set in the sheet alone and the vector in the global properties alone, so both
    // lookups are exercised.
    sheet.SetFloat(red, 0.5f);
    ShaderGlobalState global;
    global.globalProperties.SetVector(tint, Vector4f(0.1f, 0.2f, 0.3f, 0.4f));

    // An index of -1 means no name for the whole vector, so each component resolves by itself: the
    // named red gives 0.5 and the literals give 0.25, 0 and 1.
    Shadron::PackedStateVector components = {
        {Shadron::PackedStateValue::Named(red), Shadron::PackedStateValue::Literal(0.25f),
         Shadron::PackedStateValue::Literal(0.0f), Shadron::PackedStateValue::Literal(1.0f)},
        -1};
    Shadron::PackedStateVector whole = {{}, tint};
    Shadron::FixedFunctionState::ApplyColor(components, &sheet, &global);
    Shadron::FixedFunctionState::ApplyColor(whole, &sheet, &global);
    EXPECT_EQ(device.GetCalls("SetColor"),
              (RecordingGfxDevice::CallList{"SetColor({0.5, 0.25, 0, 1})",
                                            "SetColor({0.1, 0.2, 0.3, 0.4})"}));

    // From here colours go to RecordSetColor instead of SetColor. Names are still resolved first,
    // so the recorded red is 0.5 and not a reference.
    device.SetRecordingMode(true);
    device.ClearCalls();
    Shadron::FixedFunctionState::ApplyColor(components, &sheet, &global);
    Shadron::FixedFunctionState::ApplyBlendState(nullptr, Shadron::PackedStateValue::Named(red),
                                                 &sheet, &global);
    EXPECT_TRUE(device.GetCalls("SetColor").empty());
    ASSERT_EQ(device.recordedColors.size(), 1u);
    EXPECT_EQ(device.recordedColors[0].r, 0.5f);
    EXPECT_EQ(device.recordedAlphaRefs, std::vector<float>{0.5f});
}

TEST(DeviceMatrices, SavedMatricesComeBackWithTheirClipPlanes)
{
    RecordingGfxDevice device;
    Matrix4x4f projection;
    projection.SetOrtho(-2, 2, -1, 1, 0.5f, 10.0f);
    device.SetProjectionMatrix(projection);
    {
        // The inner braces end the lifetime of saved, and its destructor restores the matrices.
        // The checks after the block depend on that.
        SavedDeviceMatrices saved(device);
        LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
        Matrix4x4f ortho;
        ortho.SetOrtho(0, 1, 0, 1, -1, 100);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(device.GetProjectionMatrix()[i], ortho[i]) << i;
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(device.GetProjectionMatrix()[i], projection[i]) << i;
    // The box x in [-2, 2], y in [-1, 1]: left plane x = -2 faces +x.
    const Vector4f left = device.GetBuiltinVector(kShaderVecCameraWorldClipPlanes0);
    // The plane is x + 2 = 0, so a point at x = 0 gives 2, which is inside. With the full-screen
    // matrix still loaded, the left edge would be x = 0 and w would differ.
    EXPECT_FLOAT_EQ(left.x, 1.0f);
    EXPECT_FLOAT_EQ(left.w, 2.0f);
    const Vector4f top = device.GetBuiltinVector(kShaderVecCameraWorldClipPlanes3);
    // The top plane is -y + 1 = 0: zero at y = 1 and positive below it.
    EXPECT_FLOAT_EQ(top.y, -1.0f);
    EXPECT_FLOAT_EQ(top.w, 1.0f);
}
}  // namespace
