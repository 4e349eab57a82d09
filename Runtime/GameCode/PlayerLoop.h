#pragma once
// One frame of the player: PlayerLoop advances time, drains the queues that
// other threads and the front end fill, runs the fixed steps and the per-frame
// updates, renders and presents, then tidies up. Optional modules and engine
// services reach the frame only through ModuleFrameHooks; an empty entry is
// skipped. Main thread only.

#include <cstdint>

struct ModuleFrameHooks
{
    using Hook = void (*)();

    // Filled by the modules, in this order.
    Hook NavMeshUpdate;
    Hook NavMeshObstacleUpdate;
    Hook AnimatorFixedUpdateSecondPass;
    Hook AnimatorUpdateSecondPass;
    Hook AnimatorUpdateFirstPass;
    Hook AnimatorFixedUpdateFirstPass;
    Hook PhysicsFixedUpdate;
    Hook PhysicsInterpolation;
    Hook PhysicsClothUpdate;
    Hook PhysicsResetInterpolatedTransforms;
    Hook Physics2DInterpolation;
    Hook Physics2DFixedUpdate;
    Hook LegacyAnimationUpdate;
    Hook CanvasBuildWorldSpaceBatches;
    Hook CanvasBuildCameraSpaceBatches;
    Hook CanvasRenderOverlays;
    Hook CanvasFitToScreen;
    Hook CanvasFollowCamera;
    Hook CanvasSendWillRender;
    Hook TextCacheUpdate;
    Hook ParticlesBeginUpdate;
    Hook ParticlesEndUpdate;
    Hook LegacyParticlesUpdate;
    Hook WindZonesUpdate;
    Hook GIUpdate;
    Hook CloudServicesUpdate;
    Hook VRDeviceUpdate;

    // The per-frame entry points of engine services, filled by each service when
    // it starts, in the order the frame calls them.
    Hook ProceduralTexturesUpdate;  // finished procedural textures, without waiting
    Hook MouseInsideWindowUpdate;   // unless batch mode
    Hook WebStreamsUpdate;          // finished web streams completed
    Hook PreloadingUpdate;          // queued loading operations integrated
    Hook TempRenderTexturesUpdate;  // temporary render textures unused for 15 frames freed
    Hook PlatformEventsDeliver;     // events queued by the front end
    Hook AudioFixedUpdate;          // in every fixed step
    Hook GUIProcessQueuedEvents;    // queued input through the immediate-mode GUI
    Hook SendMouseEvents;           // when the build settings use mouse events
    Hook NetworkScriptsUpdate;      // the networking scripts' static update
    Hook AudioUpdate;
    Hook UpdateAllRenderers;
    Hook SkinnedMeshesUpdate;    // when rendering and the device is valid
    Hook ScriptMessagesDeliver;  // messages queued by native code
    Hook VideoTexturesUpdate;    // when rendering and the device is valid
    Hook RenderCameras;          // off-screen cameras, then on-screen ones
    Hook ImmediateModeGUIRepaint;
    Hook ScreenResolutionApply;  // a pending resolution request
    Hook GUIEventsClear;
    Hook ShaderChangesResolve;
    Hook GameCenterCallbackDeliver;  // at most one queued result
};

// The one table. Filled before the first frame, never changed while frames run.
ModuleFrameHooks& GetModuleFrameHooks();

// What the frame asks of the graphics device. The device fills it when it is
// created; without a device every entry is null: the device counts as valid
// and nothing is drawn or presented.
struct PlayerDeviceCalls
{
    bool (*isValidState)();
    bool (*handleInvalidState)();  // one recovery attempt
    bool (*isInsideFrame)();
    void (*beginFrame)();
    void (*endFrame)();
    void (*presentFrame)();
    void (*insertCPUFence)();
    void (*resetFrameStats)();
    void (*finishRendering)();
    void (*invalidateState)();  // forget the cached render state
    // Null or empty when the hardware can run the player, else the reason.
    const char* (*checkGraphicsRequirements)();
};

PlayerDeviceCalls& GetPlayerDeviceCalls();
bool IsPlayerDeviceValid();

// Clock ticks spent in the timed steps since the last present, and the fixed
// steps of the frame. Read by the graphics device at present.
struct PlayerLoopTimings
{
    uint64_t fixedBehaviourUpdate;
    uint64_t physicsFixedUpdate;
    uint64_t behaviourUpdate;
    uint64_t delayedCalls;
    uint64_t skinning;
    uint64_t animation;
    uint64_t rendering;
    int32_t fixedStepCount;
};

PlayerLoopTimings* GetPlayerLoopTimings();

// One frame. The front end passes batch mode off and rendering on.
void PlayerLoop(bool batchMode, bool performRendering);
// Whether a frame is running (the recursion guard).
bool IsPlayerLoopRunning();

void PlayerRender();
void RenderImmediateModeGUI();
// The end-of-frame pass of the delayed calls.
void PlayerEndOfFrame();
// Presents, then clears the timings.
void PlayerPresentFrame();

// The scripts' target frame rate, -1 until set. Setting it tells the front end.
int GetTargetFrameRate();
void SetTargetFrameRate(int rate);
using TargetFrameRateChangedCallback = void (*)();
void SetTargetFrameRateChangedCallback(TargetFrameRateChangedCallback callback);
