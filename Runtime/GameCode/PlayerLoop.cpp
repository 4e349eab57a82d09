/*
 * Drives one player frame in a fixed order: time, input, fixed steps, Update, animation,
 * LateUpdate, renderer updates, then drawing, present and clean-up. Subsystems are reached through
 * RunFrameStep, and the graphics device through a call table whose null entries are skipped.
 * Durations add up in s_Timings, which PlayerPresentFrame clears. The drawing stages are functions
 * of their own, and PlayerLoop calls them in the order render, end of frame, present.
 */
#include "Runtime/GameCode/PlayerLoop.h"

#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"

namespace
{
PlayerLoopTimings s_Timings;
bool s_PlayerLoopRunning = false;
int s_TargetFrameRate = -1;

const PlayerDeviceCalls& Device()
{
    return g_PlayerDeviceCalls.Get();
}

// Adds the ticks of its lifetime to one accumulator.
class TimedStep
{
public:
    // Keeps a reference to the accumulator, which must outlive the scope. Adding rather than
    // assigning lets several scopes share one total: animation time, for instance, sums every
    // fixed step and the regular update.
    explicit TimedStep(uint64_t& accumulator) : m_Accumulator(accumulator), m_Start(HostGetTicks())
    {
    }
    ~TimedStep() { m_Accumulator += HostGetTicks() - m_Start; }
    TimedStep(const TimedStep&) = delete;
    TimedStep& operator=(const TimedStep&) = delete;

private:
    uint64_t& m_Accumulator;
    uint64_t m_Start;
};

void UpdateDelayedCalls(int mask)
{
    TimedStep timed(s_Timings.delayedCalls);
    GetDelayedCallManager().Update(mask);
}

// Update or LateUpdate of every behaviour, then the update pass of the delayed calls.
void UpdateBehavioursThenDelayedCalls(BaseBehaviourManager& behaviours)
{
    {
        // The inner block ends this timer before the delayed calls run, which are charged to their
        // own total.
        TimedStep timed(s_Timings.behaviourUpdate);
        behaviours.Update();
    }
    UpdateDelayedCalls(kDelayedCallUpdate);
}

// Runs as many steps as the time manager grants, possibly none. If StepFixedTime answers true,
// true, false, the interpolated transforms are reset once, the rest of the body runs twice and the
// count is 2; if it answers false at once, nothing runs and the count is 0.
void RunFixedSteps()
{
    TimeManager& time = GetTimeManager();
    int steps = 0;
    while (time.StepFixedTime())
    {
        // Needed only before the first step, because interpolation is applied again only after the
        // whole loop.
        if (steps == 0)
            RunFrameStep(FrameStep::PhysicsResetInterpolatedTransforms);
        RunFrameStep(FrameStep::AudioFixedUpdate);
        {
            TimedStep timed(s_Timings.fixedBehaviourUpdate);
            GetFixedBehaviourManager().Update();
        }
        {
            TimedStep timed(s_Timings.animation);
            RunFrameStep(FrameStep::AnimatorFixedUpdateFirstPass);
            RunFrameStep(FrameStep::LegacyAnimationUpdate);
        }
        {
            TimedStep timed(s_Timings.physicsFixedUpdate);
            RunFrameStep(FrameStep::PhysicsFixedUpdate);
            RunFrameStep(FrameStep::Physics2DFixedUpdate);
        }
        RunFrameStep(FrameStep::AnimatorFixedUpdateSecondPass);
        UpdateDelayedCalls(kDelayedCallFixedStep);
        ++steps;
    }
    // Assigned even when no step ran, so the count describes this frame alone, unlike the
    // accumulated times.
    s_Timings.fixedStepCount = steps;
}
}  // namespace

constinit CallTable<PlayerDeviceCalls> g_PlayerDeviceCalls{"PlayerDeviceCalls"};

// Without an isValidState entry the device counts as valid, so a player with no such check still
// runs its frames.
bool IsPlayerDeviceValid()
{
    const auto isValid = Device().isValidState;
    return isValid == nullptr || isValid();
}

PlayerLoopTimings* GetPlayerLoopTimings()
{
    return &s_Timings;
}

bool IsPlayerLoopRunning()
{
    return s_PlayerLoopRunning;
}

void PlayerLoop(bool batchMode, bool performRendering)
{
    GetTimeManager().Update();
    TAVIX_FAIL_IF(s_PlayerLoopRunning, "PlayerLoop called recursively!");
    s_PlayerLoopRunning = true;

    RunFrameStep(FrameStep::VRDeviceUpdate);
    // A lost device skips the frame only if no handler exists or the handler fails; one that
    // answers true lets the frame continue. Time has already been updated by then.
    if (!IsPlayerDeviceValid() &&
        (Device().handleInvalidState == nullptr || !Device().handleInvalidState()))
    {
        LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
        // Every exit must lower the flag, or the next frame would be taken for a recursive call.
        s_PlayerLoopRunning = false;
        return;
    }

    RunFrameStep(FrameStep::ProceduralTexturesUpdate);
    RunFrameStep(FrameStep::CloudServicesUpdate);
    if (!batchMode)
        RunFrameStep(FrameStep::MouseInsideWindowUpdate);
    RunFrameStep(FrameStep::WebStreamsUpdate);
    RunFrameStep(FrameStep::PreloadingUpdate);
    if (performRendering)
        RunFrameStep(FrameStep::UpdateVisibility);
    RunFrameStep(FrameStep::TempRenderTexturesUpdate);
    RunFrameStep(FrameStep::TextCacheUpdate);
    RunFrameStep(FrameStep::CanvasFitToScreen);
    RunFrameStep(FrameStep::ProcessInput);
    UpdateDelayedCalls(kDelayedCallAfterInput);
    RunFrameStep(FrameStep::PlatformEventsDeliver);

    // Fixed steps finish before the interpolation passes and Update, so behaviours see the results
    // of this frame's physics.
    RunFixedSteps();
    RunFrameStep(FrameStep::PhysicsInterpolation);
    RunFrameStep(FrameStep::Physics2DInterpolation);

    RunFrameStep(FrameStep::GUIProcessQueuedEvents);
    RunFrameStep(FrameStep::SendMouseEvents);
    RunFrameStep(FrameStep::NavMeshUpdate);
    RunFrameStep(FrameStep::WindZonesUpdate);
    UpdateBehavioursThenDelayedCalls(GetBehaviourManager());
    RunFrameStep(FrameStep::NavMeshObstacleUpdate);
    {
        TimedStep timed(s_Timings.animation);
        RunFrameStep(FrameStep::AnimatorUpdateFirstPass);
        RunFrameStep(FrameStep::LegacyAnimationUpdate);
        RunFrameStep(FrameStep::AnimatorUpdateSecondPass);
    }
    // Either network manager may be absent from the context, in which case its slot is skipped.
    for (int slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
        if (Object* manager = GetManagerPtrFromContext(slot))
            static_cast<GameManager*>(manager)->NetworkUpdate();
    RunFrameStep(FrameStep::NetworkScriptsUpdate);
    RunFrameStep(FrameStep::ParticlesBeginUpdate);
    // Comes after the animation passes, so LateUpdate can read or override the poses they
    // produced.
    UpdateBehavioursThenDelayedCalls(GetLateBehaviourManager());
    RunFrameStep(FrameStep::AudioUpdate);
    RunFrameStep(FrameStep::LegacyParticlesUpdate);
    // Checked again because the device may have been lost since the frame began. The steps below
    // share this one answer; PlayerRender makes its own check.
    bool drawing = performRendering && IsPlayerDeviceValid();
    if (drawing)
        RunFrameStep(FrameStep::PhysicsClothUpdate);
    RunFrameStep(FrameStep::ParticlesEndUpdate);
    RunFrameStep(FrameStep::UpdateAllRenderers);
    RunFrameStep(FrameStep::GIUpdate);
    if (drawing)
    {
        TimedStep timed(s_Timings.skinning);
        RunFrameStep(FrameStep::SkinnedMeshesUpdate);
    }
    RunFrameStep(FrameStep::ScriptMessagesDeliver);
    GetUpdateManager().Update();
    if (drawing)
        RunFrameStep(FrameStep::VideoTexturesUpdate);
    RunFrameStep(FrameStep::CanvasFollowCamera);
    RunFrameStep(FrameStep::CanvasSendWillRender);
    RunFrameStep(FrameStep::CanvasBuildWorldSpaceBatches);
    RunFrameStep(FrameStep::CanvasBuildCameraSpaceBatches);

    if (performRendering)
    {
        // The present clears the timings; this block's time is added after it.
        uint64_t start = HostGetTicks();
        if (!batchMode)
            PlayerRender();
        // End-of-frame delayed calls also run in batch mode, where drawing and presenting are left
        // out.
        PlayerEndOfFrame();
        if (!batchMode)
        {
            if (Device().endFrame != nullptr)
                Device().endFrame();
            PlayerPresentFrame();
        }
        s_Timings.rendering += HostGetTicks() - start;
    }

    RunFrameStep(FrameStep::ClearIntermediateRenderers);
    RunFrameStep(FrameStep::ScreenResolutionApply);
    RunFrameStep(FrameStep::NextInputFrame);
    RunFrameStep(FrameStep::GUIEventsClear);
    RunFrameStep(FrameStep::ShaderChangesResolve);
    // Managed objects found unreachable so far are finalized here, on the main thread.
    if (ScriptRuntimeIsInitialized())
        ScriptRuntimeRunFinalizers();
    GetMemoryManager().FrameMaintenance(false);
    RunFrameStep(FrameStep::GameCenterCallbackDeliver);
    if (Device().resetFrameStats != nullptr)
        Device().resetFrameStats();
    s_PlayerLoopRunning = false;
}

void PlayerRender()
{
    // A loop, because the handler may report success while the device is still invalid; the state
    // is tested again until it is valid or the handler fails.
    while (!IsPlayerDeviceValid())
    {
        if (Device().handleInvalidState == nullptr || !Device().handleInvalidState())
        {
            LogString(
                "Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }
    RunFrameStep(FrameStep::RenderCameras);
    const PlayerDeviceCalls& device = Device();
    // Opens a device frame only when none is open, since the overlays and the GUI below are drawn
    // even if the camera step did not begin one.
    if (device.isInsideFrame != nullptr && !device.isInsideFrame() && device.beginFrame != nullptr)
        device.beginFrame();
    RunFrameStep(FrameStep::CanvasRenderOverlays);
    RenderImmediateModeGUI();
    if (device.insertCPUFence != nullptr)
        device.insertCPUFence();
}

void RenderImmediateModeGUI()
{
    RunFrameStep(FrameStep::ImmediateModeGUIRepaint);
}

void PlayerEndOfFrame()
{
    UpdateDelayedCalls(kDelayedCallEndOfFrame);
}

void PlayerPresentFrame()
{
    if (Device().presentFrame != nullptr)
        Device().presentFrame();
    // Cleared even when there is no present entry. The pointer from GetPlayerLoopTimings stays
    // valid, but the frame's totals must be read before this point.
    s_Timings = PlayerLoopTimings{};
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    // Stored before the notification, so a listener that calls GetTargetFrameRate gets the new
    // rate. The front end is told even when the rate is unchanged.
    s_TargetFrameRate = rate;
    if (auto targetFrameRateChanged = g_PlayerLoopFrontEndCalls->targetFrameRateChanged)
        targetFrameRateChanged();
}

constinit CallTable<PlayerLoopFrontEndCalls> g_PlayerLoopFrontEndCalls{"PlayerLoopFrontEndCalls"};
