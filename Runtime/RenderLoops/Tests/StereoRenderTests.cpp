// Stereo camera renders through the VR device: the eyes that the target eye
// bits and mirror mode choose, the order of the device's calls around the one
// cull, the one-frame renderers kept for all but the last eye, the camera as
// it was afterwards, the stereo test, and the registry's stereo branch.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Camera/CameraCalls.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/Tests/RecordingVRDevice.h"
#include "Runtime/RenderLoops/Tests/CameraRenderFixture.h"

namespace
{
using StereoRenderTest = CameraRenderTest;

// The trace entries of the VR device and of the camera's cull and renders.
std::vector<std::string> StereoCalls()
{
    // An entry counts when it starts with a prefix, so GetEye catches both GetEyeRect and
    // GetEyeRecord with their eye numbers. No prefix here begins with another one, so an entry
    // can't be added twice.
    std::vector<std::string> calls;
    for (const std::string& entry : s_Trace)
        for (const char* prefix :
             {"BeginStereo", "GetStereo", "GetEye", "FinishEye", "OnPreCull", "OnPreRender"})
            if (entry.rfind(prefix, 0) == 0)
                calls.push_back(entry);
    return calls;
}

std::vector<std::string> ExpectedCalls(const std::vector<int>& eyes)
{
    // These three calls happen once per render, whatever the number of eyes, and are expected even
    // when no eye is chosen.
    std::vector<std::string> calls = {"BeginStereoRendering", "GetStereoCullingParameters",
                                      "OnPreCull"};
    // Each eye then takes four calls, finished before the next eye starts. The camera's
    // OnPreRender carries no eye number, while the device's entries do, as in "FinishEye 1".
    for (int eye : eyes)
        for (const char* call : {"GetEyeRect", "GetEyeRecord", "OnPreRender", "FinishEye"})
            calls.push_back(std::string(call) == "OnPreRender"
                                ? std::string(call)
                                : std::string(call) + " " + std::to_string(eye));
    return calls;
}

Matrix4x4f Translation(float x)
{
    // The offset ends up in row 0, column 3, so Get(0, 3) tells which matrix is in use.
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0.0f, 0.0f));
    return m;
}

TEST_F(StereoRenderTest, TheTargetEyeBitsAndMirrorModeChooseTheEyes)
{
    struct Case
    {
        int targetEye;
        bool mirror;
        std::vector<int> eyes;
    };
    // Bit 1 chooses eye 0 and bit 2 chooses eye 1. Mirror mode renders eye 0 alone, even when the
    // bits ask for eye 1.
    const Case cases[] = {
        {3, false, {0, 1}}, {1, false, {0}}, {2, false, {1}},
        {3, true, {0}},     {2, true, {0}},  {0, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.targetEye << (c.mirror ? " mirrored" : ""));
        RecordingVRDevice vr;
        // Device and camera write to the same trace, which is what makes their relative order
        // testable.
        vr.log = &s_Trace;
        Camera& camera = NewClearingCamera();
        camera.SetTargetEye(c.targetEye);
        camera.SetStereoMirrorMode(c.mirror);
        // Kept for every eye but the last, gone after it.
        camera.AddIntermediateRenderer(*TAVIX_NEW(TestRenderer, kMemRenderer)(
            "one-frame", Vector3f(0.0f, 0.0f, 0.0f), std::vector<PPtr<Material>>{}));
        // Counts the one-frame renderers at the start of each eye. Two eyes must give {1, 1}:
        // releasing them after the first eye would give {1, 0}.
        std::vector<size_t> oneFrame;
        s_OnPreRender = [&](Camera& rendered)
        { oneFrame.push_back(rendered.GetIntermediateRenderers().size()); };
        s_Trace.clear();
        camera.RenderStereo(kRenderFlagSetRenderTarget);
        // The callback refers to locals of this loop body, so it must be gone before they are.
        s_OnPreRender = nullptr;
        EXPECT_EQ(StereoCalls(), ExpectedCalls(c.eyes));
        EXPECT_EQ(oneFrame, std::vector<size_t>(c.eyes.size(), 1u));
        // The last eye releases the renderer. Without an eye nothing does, so one is left and the
        // test releases it itself.
        EXPECT_EQ(camera.GetIntermediateRenderers().size(), c.eyes.empty() ? 1u : 0u);
        camera.ReleaseIntermediateRenderers();
        EXPECT_FALSE(camera.IsRenderingStereo());
    }
}

// The camera's view and projection translations when a cull ends.
Camera* s_Culled = nullptr;
std::vector<std::pair<float, float>> s_CulledWith;
void RecordCull(CullResults&, const CullingParameters&)
{
    // Read while the callback runs, because the camera gets its own matrices back later.
    s_CulledWith.push_back(
        {s_Culled->GetWorldToCameraMatrix().Get(0, 3), s_Culled->GetProjectionMatrix().Get(0, 3)});
}

// The one cull takes the device's culling matrices, each eye renders with the
// device's matrices into its part of the viewport; afterwards the viewport and
// the matrices are the camera's own again.
TEST_F(StereoRenderTest, EyesRenderWithTheDevicesMatricesAndTheCameraIsRestored)
{
    RecordingVRDevice vr;
    vr.hasCullingParameters = true;
    // Every matrix in this test has its own offset: 7 and 8 for the cull, 1 and 2 for eye 0, 3 and
    // 4 for eye 1, and 5 for the camera's projection. A mix-up therefore shows in the number.
    vr.cullingParameters = {Translation(7.0f), Translation(8.0f)};
    vr.eyeRecords[0].view = Translation(1.0f);
    vr.eyeRecords[0].projection = Translation(2.0f);
    vr.eyeRecords[1].view = Translation(3.0f);
    vr.eyeRecords[1].projection = Translation(4.0f);
    Camera& camera = NewClearingCamera();
    // Half height makes sure that an eye's part is taken from the camera's viewport and not from
    // the whole target.
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 0.5f));
    // The projection is set explicitly while the view stays implicit, so both kinds of state have
    // to survive the render.
    camera.SetProjectionMatrix(Translation(5.0f));
    const Matrix4x4f view = camera.GetWorldToCameraMatrix();
    struct Seen
    {
        float view, projection;
        Rectf viewport;
        bool stereo;
    };
    std::vector<Seen> seen;
    s_OnPreRender = [&](Camera& rendered)
    {
        // Taken during each eye's render, since afterwards these values are the camera's own
        // again.
        seen.push_back({rendered.GetWorldToCameraMatrix().Get(0, 3),
                        rendered.GetProjectionMatrix().Get(0, 3),
                        rendered.GetNormalizedViewportRect(), rendered.IsRenderingStereo()});
    };
    s_Culled = &camera;
    s_CulledWith.clear();
    // Registered around this one render, so culls of other tests don't reach the callback.
    GetGlobalCallbacks().didCull.Register(&RecordCull);
    camera.RenderStereo(kRenderFlagSetRenderTarget);
    GetGlobalCallbacks().didCull.Unregister(&RecordCull);
    s_OnPreRender = nullptr;
    // A single pair means that both eyes shared one cull.
    EXPECT_EQ(s_CulledWith, (std::vector<std::pair<float, float>>{{7.0f, 8.0f}}));
    // Stops the test here if an eye is missing, since the loop below indexes two entries.
    ASSERT_EQ(seen.size(), 2u);
    for (int eye = 0; eye < 2; ++eye)
    {
        SCOPED_TRACE(eye);
        EXPECT_EQ(seen[eye].view, 1.0f + 2.0f * eye);
        EXPECT_EQ(seen[eye].projection, 2.0f + 2.0f * eye);
        // The eyes split the width: eye 0 starts at 0 and eye 1 at 0.5, each 0.5 wide, with the
        // camera's height of 0.5 kept.
        EXPECT_EQ(seen[eye].viewport, Rectf(0.5f * eye, 0.0f, 0.5f, 0.5f));
        EXPECT_TRUE(seen[eye].stereo);
    }
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(camera.GetProjectionMatrix().Get(0, 3), 5.0f);
    EXPECT_FALSE(camera.IsImplicitProjection());
    // Writing the old view back as an explicit matrix would restore the numbers but fail here.
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
    // Compared byte for byte, so a view that is merely close isn't enough.
    EXPECT_EQ(std::memcmp(camera.GetWorldToCameraMatrix().GetPtr(), view.GetPtr(), sizeof(view)),
              0);
    EXPECT_FALSE(camera.IsRenderingStereo());
}

// Read by the function that replaces isScreenStereo below, so a row can change the answer without
// replacing the function again.
bool s_ScreenStereo = false;

TEST_F(StereoRenderTest, TheStereoTestOfACamera)
{
    struct Case
    {
        const char* name;
        bool targetTexture, screenStereo;
        std::optional<bool> device;  // none: no VR device
        bool stereo;
    };
    // Stereo needs a device in stereo or a stereo screen, and a target texture overrules either
    // one.
    const Case cases[] = {
        {"no device", false, false, std::nullopt, false},
        {"a device in stereo", false, false, true, true},
        {"a device not in stereo", false, false, false, false},
        {"the screen in stereo", false, true, std::nullopt, true},
        {"a target texture, device in stereo", true, false, true, false},
        {"a target texture, screen in stereo", true, true, std::nullopt, false},
    };
    // Puts the test's function in and keeps the installed one, which must go back at the end
    // because the call table is global.
    const auto installedStereo = std::exchange(
        g_CameraGraphicsCalls.EntriesForTests().isScreenStereo, [] { return s_ScreenStereo; });
    auto* texture = NewObjectOfClass<RenderTexture>();
    m_Objects.push_back(texture);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Lives for one row, so a device never carries over into a row that expects none.
        std::optional<RecordingVRDevice> vr;
        if (c.device)
        {
            vr.emplace();
            vr->stereo = *c.device;
        }
        s_ScreenStereo = c.screenStereo;
        Camera& camera = NewClearingCamera();
        camera.SetTargetTexture(c.targetTexture ? texture : nullptr);
        EXPECT_EQ(camera.GetStereoEnabled(), c.stereo);
        // The texture is shared by the rows, so each camera lets go of it before the next one.
        camera.SetTargetTexture(nullptr);
    }
    s_ScreenStereo = false;
    g_CameraGraphicsCalls.EntriesForTests().isScreenStereo = installedStereo;
}

// While it renders in stereo a camera with a target texture is a stereo camera.
TEST_F(StereoRenderTest, ACameraWithATargetTextureIsStereoWhileItRendersStereo)
{
    RecordingVRDevice vr;
    auto* texture = NewObjectOfClass<RenderTexture>();
    m_Objects.push_back(texture);
    Camera& camera = NewClearingCamera();
    camera.SetTargetTexture(texture);
    EXPECT_FALSE(camera.GetStereoEnabled());
    std::vector<bool> during;
    // Asked from inside the render, the one time when the answer differs for this camera.
    s_OnPreRender = [&](Camera& rendered) { during.push_back(rendered.GetStereoEnabled()); };
    camera.RenderStereo(kRenderFlagSetRenderTarget);
    s_OnPreRender = nullptr;
    // One answer for each eye, both true, although the same question gives false before and after.
    EXPECT_EQ(during, (std::vector<bool>{true, true}));
    EXPECT_FALSE(camera.GetStereoEnabled());
    camera.SetTargetTexture(nullptr);
}

// The frame's camera loop renders a stereo camera through the device and
// every other camera as before.
TEST_F(StereoRenderTest, TheRegistryRendersStereoCamerasThroughTheDevice)
{
    RenderRegistry& registry = GetRenderRegistry();
    // The registry reaches a camera's render through these two functions, one for ordinary and one
    // for stereo cameras. The traces show which one it took.
    registry.SetRenderCameraFunction(
        [](Camera& camera, CullResults& results)
        { camera.Render(results, GetShaderGlobalState(), kRenderFlagSetRenderTarget); });
    registry.SetRenderStereoCameraFunction([](Camera& camera, int flags)
                                           { camera.RenderStereo(flags); });
    Camera& camera = NewClearingCamera();
    s_Trace.clear();
    registry.RenderCameras();
    // The trace without a device, one cull and one render, is also what the last part compares
    // with.
    const std::vector<std::string> mono = StereoCalls();
    EXPECT_EQ(mono, (std::vector<std::string>{"OnPreCull", "OnPreRender"}));
    {
        RecordingVRDevice vr;
        vr.log = &s_Trace;
        s_Trace.clear();
        registry.RenderCameras();
        EXPECT_EQ(StereoCalls(), ExpectedCalls({0, 1}));
        // The device is still there but not in stereo, so its mere presence must not send the
        // camera down the stereo path.
        vr.stereo = false;
        s_Trace.clear();
        registry.RenderCameras();
        EXPECT_EQ(StereoCalls(), mono);
    }
    (void)camera;
}
}  // namespace
