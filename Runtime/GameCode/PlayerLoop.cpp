#include "Runtime/GameCode/PlayerLoop.h"

#include "Platform/Host/HostTime.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Allocator/MemoryManagerClass.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/PlayerFrameCalls.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
ModuleFrameHooks s_Hooks;
PlayerDeviceCalls s_Device;
PlayerFrameCalls s_Frame;
PlayerLoopTimings s_Timings;
bool s_PlayerLoopRunning = false;
int s_TargetFrameRate = -1;
TargetFrameRateChangedCallback s_TargetFrameRateChanged = nullptr;

inline void Run(ModuleFrameHooks::Hook hook)
{
    if (hook != nullptr)
        hook();
}

// Adds the ticks of its lifetime to one accumulator.
class TimedStep
{
public:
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
        TimedStep timed(s_Timings.behaviourUpdate);
        behaviours.Update();
    }
    UpdateDelayedCalls(kDelayedCallUpdate);
}

void RunFixedSteps()
{
    TimeManager& time = GetTimeManager();
    int steps = 0;
    while (time.StepFixedTime())
    {
        if (steps == 0)
            Run(s_Hooks.PhysicsResetInterpolatedTransforms);
        Run(s_Hooks.AudioFixedUpdate);
        {
            TimedStep timed(s_Timings.fixedBehaviourUpdate);
            GetFixedBehaviourManager().Update();
        }
        {
            TimedStep timed(s_Timings.animation);
            Run(s_Hooks.AnimatorFixedUpdateFirstPass);
            Run(s_Hooks.LegacyAnimationUpdate);
        }
        {
            TimedStep timed(s_Timings.physicsFixedUpdate);
            Run(s_Hooks.PhysicsFixedUpdate);
            Run(s_Hooks.Physics2DFixedUpdate);
        }
        Run(s_Hooks.AnimatorFixedUpdateSecondPass);
        UpdateDelayedCalls(kDelayedCallFixedStep);
        ++steps;
    }
    s_Timings.fixedStepCount = steps;
}
}  // namespace

ModuleFrameHooks& GetModuleFrameHooks()
{
    return s_Hooks;
}

PlayerDeviceCalls& GetPlayerDeviceCalls()
{
    return s_Device;
}

PlayerFrameCalls& GetPlayerFrameCalls()
{
    return s_Frame;
}

bool IsPlayerDeviceValid()
{
    return s_Device.isValidState == nullptr || s_Device.isValidState();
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

    Run(s_Hooks.VRDeviceUpdate);
    if (!IsPlayerDeviceValid() &&
        (s_Device.handleInvalidState == nullptr || !s_Device.handleInvalidState()))
    {
        LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
        s_PlayerLoopRunning = false;
        return;
    }

    Run(s_Hooks.ProceduralTexturesUpdate);
    Run(s_Hooks.CloudServicesUpdate);
    if (!batchMode)
        Run(s_Hooks.MouseInsideWindowUpdate);
    Run(s_Hooks.WebStreamsUpdate);
    Run(s_Hooks.PreloadingUpdate);
    if (performRendering)
        Run(s_Frame.updateVisibility);
    Run(s_Hooks.TempRenderTexturesUpdate);
    Run(s_Hooks.TextCacheUpdate);
    Run(s_Hooks.CanvasFitToScreen);
    Run(s_Frame.processInput);
    UpdateDelayedCalls(kDelayedCallAfterInput);
    Run(s_Hooks.PlatformEventsDeliver);

    RunFixedSteps();
    Run(s_Hooks.PhysicsInterpolation);
    Run(s_Hooks.Physics2DInterpolation);

    Run(s_Hooks.GUIProcessQueuedEvents);
    Run(s_Hooks.SendMouseEvents);
    Run(s_Hooks.NavMeshUpdate);
    Run(s_Hooks.WindZonesUpdate);
    UpdateBehavioursThenDelayedCalls(GetBehaviourManager());
    Run(s_Hooks.NavMeshObstacleUpdate);
    {
        TimedStep timed(s_Timings.animation);
        Run(s_Hooks.AnimatorUpdateFirstPass);
        Run(s_Hooks.LegacyAnimationUpdate);
        Run(s_Hooks.AnimatorUpdateSecondPass);
    }
    for (int slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
        if (Object* manager = GetManagerPtrFromContext(slot))
            static_cast<GameManager*>(manager)->NetworkUpdate();
    Run(s_Hooks.NetworkScriptsUpdate);
    Run(s_Hooks.ParticlesBeginUpdate);
    UpdateBehavioursThenDelayedCalls(GetLateBehaviourManager());
    Run(s_Hooks.AudioUpdate);
    Run(s_Hooks.LegacyParticlesUpdate);
    bool drawing = performRendering && IsPlayerDeviceValid();
    if (drawing)
        Run(s_Hooks.PhysicsClothUpdate);
    Run(s_Hooks.ParticlesEndUpdate);
    Run(s_Hooks.UpdateAllRenderers);
    Run(s_Hooks.GIUpdate);
    if (drawing)
    {
        TimedStep timed(s_Timings.skinning);
        Run(s_Hooks.SkinnedMeshesUpdate);
    }
    Run(s_Hooks.ScriptMessagesDeliver);
    GetUpdateManager().Update();
    if (drawing)
        Run(s_Hooks.VideoTexturesUpdate);
    Run(s_Hooks.CanvasFollowCamera);
    Run(s_Hooks.CanvasSendWillRender);
    Run(s_Hooks.CanvasBuildWorldSpaceBatches);
    Run(s_Hooks.CanvasBuildCameraSpaceBatches);

    if (performRendering)
    {
        // The present clears the timings; this block's time is added after it.
        uint64_t start = HostGetTicks();
        if (!batchMode)
            PlayerRender();
        PlayerEndOfFrame();
        if (!batchMode)
        {
            if (s_Device.endFrame != nullptr)
                s_Device.endFrame();
            PlayerPresentFrame();
        }
        s_Timings.rendering += HostGetTicks() - start;
    }

    Run(s_Frame.clearIntermediateRenderers);
    Run(s_Hooks.ScreenResolutionApply);
    Run(s_Frame.nextInputFrame);
    Run(s_Hooks.GUIEventsClear);
    Run(s_Hooks.ShaderChangesResolve);
    // Managed objects found unreachable so far are finalized here, on the main thread.
    if (ScriptRuntimeIsInitialized())
        ScriptRuntimeRunFinalizers();
    GetMemoryManager().FrameMaintenance(false);
    Run(s_Hooks.GameCenterCallbackDeliver);
    if (s_Device.resetFrameStats != nullptr)
        s_Device.resetFrameStats();
    s_PlayerLoopRunning = false;
}

void PlayerRender()
{
    while (!IsPlayerDeviceValid())
    {
        if (s_Device.handleInvalidState == nullptr || !s_Device.handleInvalidState())
        {
            LogString(
                "Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }
    Run(s_Hooks.RenderCameras);
    if (s_Device.isInsideFrame != nullptr && !s_Device.isInsideFrame() &&
        s_Device.beginFrame != nullptr)
        s_Device.beginFrame();
    Run(s_Hooks.CanvasRenderOverlays);
    RenderImmediateModeGUI();
    if (s_Device.insertCPUFence != nullptr)
        s_Device.insertCPUFence();
}

void RenderImmediateModeGUI()
{
    Run(s_Hooks.ImmediateModeGUIRepaint);
}

void PlayerEndOfFrame()
{
    UpdateDelayedCalls(kDelayedCallEndOfFrame);
}

void PlayerPresentFrame()
{
    if (s_Device.presentFrame != nullptr)
        s_Device.presentFrame();
    s_Timings = PlayerLoopTimings{};
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    s_TargetFrameRate = rate;
    if (s_TargetFrameRateChanged != nullptr)
        s_TargetFrameRateChanged();
}

void SetTargetFrameRateChangedCallback(TargetFrameRateChangedCallback callback)
{
    s_TargetFrameRateChanged = callback;
}
