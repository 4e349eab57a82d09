// The frame's steps in their order, over steps and device calls that record
// themselves, with a clock of the test.

#include <gc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/Tests/PlayerTestEngine.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The log shared by the whole suite. Step stubs, device calls and delayed calls all append to it,
// so one comparison checks their order relative to each other. Whoever compares several frames
// must clear it between them.
std::vector<std::string> s_Steps;

// Every step but the input's and the renderer scene's, which stay as installed.
constexpr FrameStep kRecorded[] = {
    FrameStep::NavMeshUpdate,
    FrameStep::NavMeshObstacleUpdate,
    FrameStep::AnimatorFixedUpdateSecondPass,
    FrameStep::AnimatorUpdateSecondPass,
    FrameStep::AnimatorUpdateFirstPass,
    FrameStep::AnimatorFixedUpdateFirstPass,
    FrameStep::PhysicsFixedUpdate,
    FrameStep::PhysicsInterpolation,
    FrameStep::PhysicsClothUpdate,
    FrameStep::PhysicsResetInterpolatedTransforms,
    FrameStep::Physics2DInterpolation,
    FrameStep::Physics2DFixedUpdate,
    FrameStep::LegacyAnimationUpdate,
    FrameStep::CanvasBuildWorldSpaceBatches,
    FrameStep::CanvasBuildCameraSpaceBatches,
    FrameStep::CanvasRenderOverlays,
    FrameStep::CanvasFitToScreen,
    FrameStep::CanvasFollowCamera,
    FrameStep::CanvasSendWillRender,
    FrameStep::TextCacheUpdate,
    FrameStep::ParticlesBeginUpdate,
    FrameStep::ParticlesEndUpdate,
    FrameStep::LegacyParticlesUpdate,
    FrameStep::WindZonesUpdate,
    FrameStep::GIUpdate,
    FrameStep::CloudServicesUpdate,
    FrameStep::VRDeviceUpdate,
    FrameStep::ProceduralTexturesUpdate,
    FrameStep::MouseInsideWindowUpdate,
    FrameStep::WebStreamsUpdate,
    FrameStep::PreloadingUpdate,
    FrameStep::TempRenderTexturesUpdate,
    FrameStep::PlatformEventsDeliver,
    FrameStep::AudioFixedUpdate,
    FrameStep::GUIProcessQueuedEvents,
    FrameStep::SendMouseEvents,
    FrameStep::NetworkScriptsUpdate,
    FrameStep::AudioUpdate,
    FrameStep::UpdateAllRenderers,
    FrameStep::SkinnedMeshesUpdate,
    FrameStep::ScriptMessagesDeliver,
    FrameStep::VideoTexturesUpdate,
    FrameStep::RenderCameras,
    FrameStep::ImmediateModeGUIRepaint,
    FrameStep::ScreenResolutionApply,
    FrameStep::GUIEventsClear,
    FrameStep::ShaderChangesResolve,
    FrameStep::GameCenterCallbackDeliver,
};

// A step is installed as a plain function without arguments, so it cannot be told which step it
// stands for. Each N gives a function of its own that looks up its name in the table.
template <size_t N>
void RecordStep()
{
    s_Steps.push_back(FrameStepName(kRecorded[N]));
}

// Replaces each recorded step, returning what was installed.
template <size_t... N>
std::vector<FrameStepCall> RecordSteps(std::index_sequence<N...>)
{
    // A braced list is evaluated from left to right, so entry i of the result is the call that was
    // installed for kRecorded[i]. TearDown relies on that pairing.
    return {ReplaceFrameStepForTests(kRecorded[N], &RecordStep<N>)...};
}

// What the fake device reports. A test sets s_DeviceValid to false to lose the device, and
// s_DeviceRecovers decides whether handling the loss brings it back.
bool s_DeviceValid = true;
bool s_DeviceRecovers = false;

// The entries are lambdas without captures, so whatever they need to remember lives in the file's
// static variables.
PlayerDeviceCalls RecordingDevice()
{
    PlayerDeviceCalls device{};
    device.isValidState = [] { return s_DeviceValid; };
    device.handleInvalidState = []
    {
        s_Steps.push_back("HandleInvalidState");
        // A recovery also makes isValidState answer true from here on; a failed one leaves the
        // device lost for the next question.
        s_DeviceValid = s_DeviceRecovers;
        return s_DeviceRecovers;
    };
    // Constant, even between BeginFrame and EndFrame: the loop under test is never told that a
    // frame is already open.
    device.isInsideFrame = [] { return false; };
    device.beginFrame = [] { s_Steps.push_back("BeginFrame"); };
    device.endFrame = [] { s_Steps.push_back("EndFrame"); };
    device.presentFrame = [] { s_Steps.push_back("PresentFrame"); };
    device.insertCPUFence = [] { s_Steps.push_back("InsertCPUFence"); };
    device.resetFrameStats = [] { s_Steps.push_back("ResetFrameStats"); };
    return device;
}

void RecordDelayedCall(Object*, void* userData)
{
    // The user data is the text to log, so one function serves all four delayed passes. The object
    // argument is not needed.
    s_Steps.push_back(static_cast<const char*>(userData));
}

// Puts recorders in place of the real steps and device before each test and restores them
// afterwards. Each test then begins with a working device, an empty log and a clock that moves
// when the test advances it.
class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedSteps = RecordSteps(std::make_index_sequence<std::size(kRecorded)>());
        // The exchange installs the recording table and hands back the previous one in a single
        // step, for TearDown to restore.
        m_SavedDevice = std::exchange(g_PlayerDeviceCalls.EntriesForTests(), RecordingDevice());
        s_DeviceValid = true;
        s_DeviceRecovers = false;
        PlayerTestEngine::UseVirtualClock();
        m_Owner = &CreateGameObjectWithComponents("Delayed calls", nullptr, 0);
        // One call for each delayed pass, with the pass's name as user data. They repeat: the
        // settling frame below already runs them, and the frames compared later expect them again.
        DelayedCallManager& calls = GetDelayedCallManager();
        for (auto [mode, name] : {std::pair{kDelayedCallAfterInput, "delayed input pass"},
                                  std::pair{kDelayedCallFixedStep, "delayed fixed pass"},
                                  std::pair{kDelayedCallUpdate, "delayed update pass"},
                                  std::pair{kDelayedCallEndOfFrame, "delayed end-of-frame pass"}})
            calls.CallDelayed(&RecordDelayedCall, m_Owner, const_cast<char*>(name), nullptr, mode,
                              0.0f, -1.0f);
        // One frame to settle the clocks.
        PlayerTestEngine::AdvanceVirtualClock(0.05);
        // This frame runs with the recorders installed, so its entries are thrown away before the
        // test body starts.
        PlayerLoop(false, true);
        s_Steps.clear();
    }

    void TearDown() override
    {
        DestroyObjectImmediate(m_Owner);
        // Also undoes replacements made inside a test, provided the step is listed in kRecorded. A
        // test that replaces the input's or the renderer scene's step has to restore it itself.
        for (size_t i = 0; i < std::size(kRecorded); ++i)
            ReplaceFrameStepForTests(kRecorded[i], m_SavedSteps[i]);
        g_PlayerDeviceCalls.EntriesForTests() = m_SavedDevice;
    }

    GameObject* m_Owner = nullptr;
    std::vector<FrameStepCall> m_SavedSteps;
    PlayerDeviceCalls m_SavedDevice{};
};

// Builds the log one frame should leave. The number of fixed steps is a parameter because it
// depends on the clock; batch mode drops the mouse check, the camera and overlay rendering, and
// the begin, end and present calls.
std::vector<std::string> ExpectedFrame(int fixedSteps, bool batchMode)
{
    std::vector<std::string> steps = {"VRDeviceUpdate", "ProceduralTexturesUpdate",
                                      "CloudServicesUpdate"};
    if (!batchMode)
        steps.push_back("MouseInsideWindowUpdate");
    steps.insert(steps.end(), {"WebStreamsUpdate", "PreloadingUpdate", "TempRenderTexturesUpdate",
                               "TextCacheUpdate", "CanvasFitToScreen", "delayed input pass",
                               "PlatformEventsDeliver"});
    for (int i = 0; i < fixedSteps; ++i)
    {
        // The reset comes once, ahead of the first fixed step, and not at all in a frame without
        // fixed steps. With three steps this loop adds 1 + 3 * 7 = 22 entries.
        if (i == 0)
            steps.push_back("PhysicsResetInterpolatedTransforms");
        steps.insert(steps.end(),
                     {"AudioFixedUpdate", "AnimatorFixedUpdateFirstPass", "LegacyAnimationUpdate",
                      "PhysicsFixedUpdate", "Physics2DFixedUpdate", "AnimatorFixedUpdateSecondPass",
                      "delayed fixed pass"});
    }
    // This part runs once per frame, even after zero fixed steps. "LegacyAnimationUpdate" appears
    // here as well as in each fixed step, and the delayed update pass runs twice, once before the
    // animators and once after the particles begin.
    steps.insert(steps.end(), {"PhysicsInterpolation",
                               "Physics2DInterpolation",
                               "GUIProcessQueuedEvents",
                               "SendMouseEvents",
                               "NavMeshUpdate",
                               "WindZonesUpdate",
                               "delayed update pass",
                               "NavMeshObstacleUpdate",
                               "AnimatorUpdateFirstPass",
                               "LegacyAnimationUpdate",
                               "AnimatorUpdateSecondPass",
                               "NetworkScriptsUpdate",
                               "ParticlesBeginUpdate",
                               "delayed update pass",
                               "AudioUpdate",
                               "LegacyParticlesUpdate",
                               "PhysicsClothUpdate",
                               "ParticlesEndUpdate",
                               "UpdateAllRenderers",
                               "GIUpdate",
                               "SkinnedMeshesUpdate",
                               "ScriptMessagesDeliver",
                               "VideoTexturesUpdate",
                               "CanvasFollowCamera",
                               "CanvasSendWillRender",
                               "CanvasBuildWorldSpaceBatches",
                               "CanvasBuildCameraSpaceBatches"});
    // The cameras render before BeginFrame is recorded; the overlays and the GUI repaint come
    // after it.
    if (!batchMode)
        steps.insert(steps.end(), {"RenderCameras", "BeginFrame", "CanvasRenderOverlays",
                                   "ImmediateModeGUIRepaint", "InsertCPUFence"});
    // When rendering, this pass falls between the CPU fence and EndFrame. In batch mode it
    // directly follows the canvas batches.
    steps.push_back("delayed end-of-frame pass");
    if (!batchMode)
        steps.insert(steps.end(), {"EndFrame", "PresentFrame"});
    // ResetFrameStats is a device call, yet it belongs to batch frames too, unlike the other
    // device calls of a normal frame.
    steps.insert(steps.end(), {"ScreenResolutionApply", "GUIEventsClear", "ShaderChangesResolve",
                               "GameCenterCallbackDeliver", "ResetFrameStats"});
    return steps;
}

// The fixed steps the time manager ran since the given fixed time.
int FixedStepsSince(double fixedTime)
{
    TimeManager& time = GetTimeManager();
    // Rounds because the times are floating point: three steps of 0.02 may divide to 2.9999, which
    // plain truncation would turn into 2.
    return int(std::lround((time.GetFixedTime() - fixedTime) / time.GetFixedDeltaTime()));
}

TEST_F(PlayerLoopTest, EachFrameRunsTheStepsInOrderWithTheFixedStepsTheClockAsksFor)
{
    // 0.05 s frames against 0.02 s fixed steps: two or three steps a frame;
    // 0.01 s frames: none in some frames.
    const double frameTimes[] = {0.05, 0.05, 0.05, 0.01, 0.01, 0.01, 0.07};
    int mostSteps = 0;
    int framesWithoutSteps = 0;
    for (double seconds : frameTimes)
    {
        SCOPED_TRACE(seconds);
        // Has to be read before the frame runs, since the frame itself moves the fixed time
        // forward.
        const double fixedBefore = GetTimeManager().GetFixedTime();
        PlayerTestEngine::AdvanceVirtualClock(seconds);
        PlayerLoop(false, true);
        const int fixedSteps = FixedStepsSince(fixedBefore);
        mostSteps = std::max(mostSteps, fixedSteps);
        framesWithoutSteps += fixedSteps == 0;
        // The expected step count is taken from the time manager, so this compares the order and
        // grouping of the steps. The two checks after the loop make sure the frame times really
        // produced varied counts.
        EXPECT_EQ(s_Steps, ExpectedFrame(fixedSteps, false));
        EXPECT_FALSE(IsPlayerLoopRunning());
        s_Steps.clear();
    }
    // The 0.07 s frame spans three whole steps of 0.02 s. The three 0.01 s frames cover 0.03 s,
    // room for two steps at most, so at least one of them has none.
    EXPECT_GE(mostSteps, 3);
    EXPECT_GE(framesWithoutSteps, 1);
}

TEST_F(PlayerLoopTest, BatchModeRendersNothingButRunsTheEndOfFramePass)
{
    const double fixedBefore = GetTimeManager().GetFixedTime();
    PlayerTestEngine::AdvanceVirtualClock(0.05);
    PlayerLoop(true, true);
    // The measured count is evaluated after the frame has run, while fixedBefore still holds the
    // value from before it.
    EXPECT_EQ(s_Steps, ExpectedFrame(FixedStepsSince(fixedBefore), true));
}

TEST_F(PlayerLoopTest, ALostDeviceThatDoesNotRecoverSkipsTheFrameAfterTime)
{
    // Set in the test and not in SetUp, whose settling frame needs a working device.
    s_DeviceValid = false;
    const int frame = GetTimeManager().GetFrameCount();
    PlayerTestEngine::AdvanceVirtualClock(0.05);
    PlayerLoop(false, true);
    // The device is checked right after the VR step. When it stays lost, nothing later is
    // recorded, not even the delayed calls or the closing steps.
    EXPECT_EQ(s_Steps, (std::vector<std::string>{"VRDeviceUpdate", "HandleInvalidState"}));
    // Time is updated ahead of the device check, so a skipped frame still counts as a frame.
    EXPECT_EQ(GetTimeManager().GetFrameCount(), frame + 1);
    EXPECT_FALSE(IsPlayerLoopRunning());
    // Stops the test if nothing was logged, because back() on an empty list is undefined.
    ASSERT_FALSE(TestLog::Reports().empty());
    EXPECT_EQ(TestLog::Reports().back().message,
              "Skipped frame because GfxDevice is in invalid state (device lost)");
}

TEST_F(PlayerLoopTest, ADeviceThatRecoversRunsTheWholeFrame)
{
    s_DeviceValid = false;
    s_DeviceRecovers = true;
    const double fixedBefore = GetTimeManager().GetFixedTime();
    PlayerTestEngine::AdvanceVirtualClock(0.05);
    PlayerLoop(false, true);
    std::vector<std::string> expected = ExpectedFrame(FixedStepsSince(fixedBefore), false);
    // Position 1 is just behind "VRDeviceUpdate". Apart from that one entry, the frame must match
    // one whose device was never lost.
    expected.insert(expected.begin() + 1, "HandleInvalidState");
    EXPECT_EQ(s_Steps, expected);
}

int s_InnerCalls = 0;

// Starts a second loop from inside a step that comes before the fixed steps, so the outer frame
// still has most of its work ahead when the inner call returns.
TEST_F(PlayerLoopTest, ALoopStartedFromAStepAdvancesTimeAndIsRefused)
{
    s_InnerCalls = 0;
    ReplaceFrameStepForTests(FrameStep::TextCacheUpdate,
                             []
                             {
                                 ++s_InnerCalls;
                                 PlayerLoop(false, true);
                             });
    TestLog::ExpectError("PlayerLoop called recursively!");
    const int frame = GetTimeManager().GetFrameCount();
    const double fixedBefore = GetTimeManager().GetFixedTime();
    PlayerTestEngine::AdvanceVirtualClock(0.05);
    PlayerLoop(false, true);
    // The inner loop must be refused before it reaches this same step; otherwise it would start
    // yet another loop.
    EXPECT_EQ(s_InnerCalls, 1);
    // Both loops advance the frame count: the refusal comes after the time update, so one outer
    // call counts as two frames.
    EXPECT_EQ(GetTimeManager().GetFrameCount(), frame + 2);
    // The outer frame went on undisturbed; the inner one ran nothing.
    std::vector<std::string> expected = ExpectedFrame(FixedStepsSince(fixedBefore), false);
    // The replacement took the recorder's place and logs nothing, so this name has to be left out
    // of the expected frame.
    std::erase(expected, "TextCacheUpdate");
    EXPECT_EQ(s_Steps, expected);
}

TEST_F(PlayerLoopTest, PresentClearsTheTimingsAndTheFrameKeepsOnlyItsRenderingTime)
{
    // The pointer is fetched once and read again after each frame, so it shows the loop's live
    // timings and not a copy.
    PlayerLoopTimings* timings = GetPlayerLoopTimings();
    PlayerTestEngine::AdvanceVirtualClock(0.05);
    PlayerLoop(false, true);
    // These were gathered before the present call, which clears them. The rendering time is still
    // above zero afterwards, so it is stored after the clearing.
    EXPECT_EQ(timings->fixedBehaviourUpdate, 0u);
    EXPECT_EQ(timings->behaviourUpdate, 0u);
    EXPECT_EQ(timings->delayedCalls, 0u);
    EXPECT_EQ(timings->fixedStepCount, 0);
    EXPECT_GT(timings->rendering, 0u);

    // In batch mode nothing is presented: the frame's times add up.
    PlayerTestEngine::AdvanceVirtualClock(0.05);
    // Without a present call nothing clears the values gathered in the frame. Its 0.05 s hold at
    // least two fixed steps of 0.02 s.
    PlayerLoop(true, true);
    EXPECT_GT(timings->delayedCalls, 0u);
    EXPECT_GE(timings->fixedStepCount, 2);
}

int s_QuitAskedInFrame = 0;
int s_FramesEnded = 0;

TEST_F(PlayerLoopTest, AQuitAskedForDuringAFrameEndsTheFramesAfterThatFrame)
{
    s_QuitAskedInFrame = 0;
    s_FramesEnded = 0;
    // This step runs in the middle of a frame, and the third time it does, it asks to quit. Much
    // of the third frame is then still to come.
    ReplaceFrameStepForTests(FrameStep::GUIProcessQueuedEvents,
                             []
                             {
                                 if (++s_QuitAskedInFrame == 3)
                                     GetInputManager().QuitApplication();
                             });
    // Counts in the last recorded step before the statistics reset, so a frame cut short by the
    // request would be missing from the count.
    ReplaceFrameStepForTests(FrameStep::GameCenterCallbackDeliver, [] { ++s_FramesEnded; });
    // Ten is the limit and three the number of frames run: the request made in frame 3 prevents
    // frame 4.
    EXPECT_EQ(RunPlayerFrames(10), 3);
    EXPECT_EQ(s_FramesEnded, 3);
    EXPECT_TRUE(GetInputManager().ShouldQuit());
    // The fixture does not restore the input manager's quit flag, so it is cleared here for the
    // tests that follow.
    GetInputManager().SetShouldQuit(false);
}

int s_OneFrameRenderersDeleted = 0;
// The submit function is installed as a frame step, which takes no arguments, so it finds its
// camera here.
Camera* s_SubmitCamera = nullptr;

// Made in kMemRenderer memory, not in the mesh renderers' pool.
class CountedOneFrameRenderer final : public MeshIntermediateRenderer
{
public:
    // Counting in the destructor shows that the renderers are really destroyed, which an empty
    // list on the camera would not prove.
    ~CountedOneFrameRenderer() override { ++s_OneFrameRenderersDeleted; }
    MemoryPool* GetOwningPool() const override { return nullptr; }
};

// What a camera canvas hands its camera each frame: two one-frame renderers.
void SubmitTwoToTheCamera()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int i = 0; i < 2; ++i)
    {
        // Uses the size and alignment of the derived class, since the object constructed in this
        // memory is the counting one.
        void* memory =
            AllocateWithLabel(sizeof(CountedOneFrameRenderer), alignof(CountedOneFrameRenderer),
                              kMemRenderer, 0, __FILE__, __LINE__);
        auto* renderer = new (memory) CountedOneFrameRenderer();
        renderer->Initialize(identity, nullptr, AABB::zero, PPtr<Material>(), 0, 0, false, 0);
        // Nothing here deletes the renderer. From this call on it belongs to the camera's list,
        // and the test checks that the end of a frame or the camera's destruction destroys it.
        AddIntermediateRenderer(*renderer, s_SubmitCamera);
    }
}

// A camera that does not render this frame (batch mode renders none; here the
// recorded render step draws nothing) loses its one-frame renderers when the
// frame ends, so they never pile up; destroying a camera deletes what it holds.
TEST_F(PlayerLoopTest, OneFrameRenderersOfACameraThatDoesNotRenderLastOneFrame)
{
    const char* components[] = {"Transform", "Camera"};
    GameObject& owner = CreateGameObjectWithComponents("Camera", components, 2);
    s_SubmitCamera = static_cast<Camera*>(owner.QueryComponentExactClass(ClassID(Camera)));
    // This step runs in batch mode as well as in rendering frames, ahead of the cameras, so each
    // frame of the loop below submits two renderers.
    ReplaceFrameStepForTests(FrameStep::CanvasBuildCameraSpaceBatches, &SubmitTwoToTheCamera);
    s_OneFrameRenderersDeleted = 0;
    int frames = 0;
    // Mixes both modes and switches in each direction, so leftovers from one kind of frame would
    // show up in the other.
    for (bool batchMode : {true, true, false, false, true})
    {
        SCOPED_TRACE(batchMode ? "batch mode" : "rendering");
        PlayerTestEngine::AdvanceVirtualClock(0.05);
        PlayerLoop(batchMode, true);
        ++frames;
        EXPECT_TRUE(s_SubmitCamera->GetIntermediateRenderers().empty());
        // The bounds are kept in an array beside the renderers and have to be emptied along with
        // them.
        EXPECT_TRUE(s_SubmitCamera->GetIntermediateRenderers().GetBoundsArray().empty());
        // The total must keep pace with the frames: 2 after the first, 6 after the third, 10 after
        // the fifth. A renderer kept for one frame more would make it lag.
        EXPECT_EQ(s_OneFrameRenderersDeleted, 2 * frames);
    }

    // Takes the submitting step out first, so that the two renderers added by hand are the
    // camera's only ones and the later frame does not submit to a destroyed camera.
    ReplaceFrameStepForTests(FrameStep::CanvasBuildCameraSpaceBatches, nullptr);
    SubmitTwoToTheCamera();
    DestroyObjectImmediate(&owner);
    // Five frames deleted ten, and destroying the owner deletes the remaining two without a frame
    // having to end: 12 in all.
    EXPECT_EQ(s_OneFrameRenderersDeleted, 2 * frames + 2);
    s_SubmitCamera = nullptr;
    // The end of the next frame does not reach the destroyed camera's list.
    PlayerTestEngine::AdvanceVirtualClock(0.05);
    PlayerLoop(true, true);
    // Still 12. A higher count would mean that the end of the frame had reached renderers already
    // deleted with their camera.
    EXPECT_EQ(s_OneFrameRenderersDeleted, 2 * frames + 2);
}

int s_Finalized = 0;

// Has the signature the collector requires of a finalizer. Neither the object nor the client data
// is needed for counting.
void CountFinalized(void*, void*)
{
    ++s_Finalized;
}

TEST_F(PlayerLoopTest, AFrameRunsTheFinalizersOfUnreachableManagedObjects)
{
    // Runs pending finalizers before the counter is set to zero, so they cannot be counted as this
    // test's own.
    ScriptRuntimeRunFinalizers();  // whatever earlier tests left
    s_Finalized = 0;
    // Made on a thread that then ends: no stack holds them any more.
    std::thread(
        []
        {
            // The thread has to be known to the runtime before it allocates from the collected
            // heap, and is detached again before it ends.
            ScriptingThread* thread = ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet());
            // Twenty objects whose addresses are not kept. Having many makes it unlikely that
            // stray words keep all of them alive.
            for (int i = 0; i < 20; ++i)
                GC_REGISTER_FINALIZER(GC_MALLOC(32), &CountFinalized, nullptr, nullptr, nullptr);
            ScriptRuntimeThreadDetach(thread);
        })
        .join();
    ScriptRuntimeCollect();
    // Collecting finds the unreachable objects but does not run their finalizers; that is left to
    // the frame below.
    EXPECT_EQ(s_Finalized, 0);
    // The clock is not advanced for this frame, so running finalizers does not depend on time
    // having passed.
    PlayerLoop(false, true);
    // The collector scans conservatively: a stale word may keep one alive.
    EXPECT_GT(s_Finalized, 0);
}

int s_FrameRateChanges = 0;

// Does not use the fixture, so the test itself puts back the callback and the frame rate it
// changes.
TEST(TargetFrameRate, StartsUnsetAndTellsTheFrontEndOfEveryChange)
{
    // Holds as long as whatever ran earlier in the process left the rate unset, which is why the
    // test ends by setting -1 again.
    EXPECT_EQ(GetTargetFrameRate(), -1);
    s_FrameRateChanges = 0;
    const auto installed =
        std::exchange(g_PlayerLoopFrontEndCalls.EntriesForTests().targetFrameRateChanged,
                      [] { ++s_FrameRateChanges; });
    SetTargetFrameRate(45);
    // The same value a second time: the callback is expected on each call, so the count is 2 even
    // though the rate changed once.
    SetTargetFrameRate(45);
    EXPECT_EQ(GetTargetFrameRate(), 45);
    EXPECT_EQ(s_FrameRateChanges, 2);
    // Restored before the rate is reset, so the reset is reported to the callback that was
    // installed before the test.
    g_PlayerLoopFrontEndCalls.EntriesForTests().targetFrameRateChanged = installed;
    SetTargetFrameRate(-1);
}
}  // namespace
