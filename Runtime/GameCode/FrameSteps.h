#pragma once
// The frame's steps: the calls that the frame (PlayerLoop.cpp) makes into the
// libraries above the game code, which it may not name. Each library installs
// its own steps, naming itself, from a static constructor or when its module
// starts; PlayerLoop runs them in the frame's order, which is written there
// alone, and skips a step that nobody installed. A second installer of one
// step stops the program naming both. Main thread only.

#include <cstdint>

// Every step, grouped by the library that installs it.
#define TAVIX_FRAME_STEPS(STEP)                                                                    \
    /* TavixInput */                                                                               \
    STEP(ProcessInput)   /* the frame's input, before the updates */                               \
    STEP(NextInputFrame) /* the input manager's per-frame state, at the frame's end */             \
    /* TavixCamera */                                                                              \
    STEP(UpdateVisibility)           /* the renderer scene's visibility, when rendering */         \
    STEP(ClearIntermediateRenderers) /* one-frame renderers of the scene and idle cameras */       \
    /* TavixGameCode */                                                                            \
    STEP(GUIEventsClear)                                                                           \
    /* TavixNavMesh */                                                                             \
    STEP(NavMeshUpdate)                                                                            \
    STEP(NavMeshObstacleUpdate)                                                                    \
    /* TavixAnimator */                                                                            \
    STEP(AnimatorFixedUpdateFirstPass)                                                             \
    STEP(AnimatorFixedUpdateSecondPass)                                                            \
    STEP(AnimatorUpdateFirstPass)                                                                  \
    STEP(AnimatorUpdateSecondPass)                                                                 \
    /* TavixAnimationLegacy, in the fixed steps and once a frame */                                \
    STEP(LegacyAnimationUpdate)                                                                    \
    /* TavixDynamics */                                                                            \
    STEP(PhysicsResetInterpolatedTransforms) /* before the first fixed step */                     \
    STEP(PhysicsFixedUpdate)                                                                       \
    STEP(PhysicsInterpolation)                                                                     \
    STEP(PhysicsClothUpdate) /* when rendering and the device is valid */                          \
    /* TavixPhysics2D */                                                                           \
    STEP(Physics2DFixedUpdate)                                                                     \
    STEP(Physics2DInterpolation)                                                                   \
    /* TavixUI */                                                                                  \
    STEP(CanvasFitToScreen)                                                                        \
    STEP(CanvasFollowCamera)                                                                       \
    STEP(CanvasSendWillRender)                                                                     \
    STEP(CanvasBuildWorldSpaceBatches)                                                             \
    STEP(CanvasBuildCameraSpaceBatches)                                                            \
    STEP(CanvasRenderOverlays)                                                                     \
    /* TavixTextRendering */                                                                       \
    STEP(TextCacheUpdate)                                                                          \
    /* TavixParticleSystem */                                                                      \
    STEP(ParticlesBeginUpdate)                                                                     \
    STEP(ParticlesEndUpdate)                                                                       \
    STEP(LegacyParticlesUpdate)                                                                    \
    /* TavixGraphics */                                                                            \
    STEP(WindZonesUpdate)                                                                          \
    STEP(TempRenderTexturesUpdate) /* temporary render textures unused for 15 frames freed */      \
    STEP(UpdateAllRenderers)                                                                       \
    STEP(SkinnedMeshesUpdate)   /* when rendering and the device is valid */                       \
    STEP(ScreenResolutionApply) /* a pending resolution request */                                 \
    /* TavixRenderLoops */                                                                         \
    STEP(RenderCameras) /* off-screen cameras, then on-screen ones */                              \
    /* TavixShaders, TavixSubstance */                                                             \
    STEP(ShaderChangesResolve)                                                                     \
    STEP(ProceduralTexturesUpdate) /* finished procedural textures, without waiting */             \
    /* TavixGI */                                                                                  \
    STEP(GIUpdate)                                                                                 \
    /* TavixAudio */                                                                               \
    STEP(AudioFixedUpdate) /* in every fixed step */                                               \
    STEP(AudioUpdate)                                                                              \
    STEP(VideoTexturesUpdate) /* when rendering and the device is valid */                         \
    /* TavixIMGUI */                                                                               \
    STEP(GUIProcessQueuedEvents) /* queued input through the immediate-mode GUI */                 \
    STEP(ImmediateModeGUIRepaint)                                                                  \
    /* TavixScriptingAPI */                                                                        \
    STEP(SendMouseEvents) /* when the build settings use mouse events */                           \
    /* TavixStreaming */                                                                           \
    STEP(WebStreamsUpdate) /* finished web streams completed */                                    \
    STEP(PreloadingUpdate) /* queued loading operations integrated */                              \
    /* TavixCloudWebService */                                                                     \
    STEP(CloudServicesUpdate)                                                                      \
    /* TavixPlayer */                                                                              \
    STEP(VRDeviceUpdate)                                                                           \
    STEP(MouseInsideWindowUpdate) /* unless batch mode */                                          \
    /* TavixEntryPoints */                                                                         \
    STEP(PlatformEventsDeliver)     /* events queued by the front end */                           \
    STEP(ScriptMessagesDeliver)     /* messages queued by native code */                           \
    STEP(GameCenterCallbackDeliver) /* at most one queued result */                                \
    /* nobody in this build */                                                                     \
    STEP(NetworkScriptsUpdate) /* the networking scripts' static update */

enum class FrameStep : uint8_t
{
#define TAVIX_FRAME_STEP_ENUM(name) name,
    TAVIX_FRAME_STEPS(TAVIX_FRAME_STEP_ENUM)
#undef TAVIX_FRAME_STEP_ENUM
};

constexpr int kFrameStepCount = 0
#define TAVIX_FRAME_STEP_COUNT(name) +1
    TAVIX_FRAME_STEPS(TAVIX_FRAME_STEP_COUNT)
#undef TAVIX_FRAME_STEP_COUNT
    ;

using FrameStepCall = void (*)();

// Fills the step. Installing again from the same installer replaces the call;
// another installer is a fatal error naming both.
void InstallFrameStep(FrameStep step, const char* installer, FrameStepCall call);
// Empties the step when the installer is the one that filled it (a module
// that stops); the step may then be installed again, by any library.
void RemoveFrameStep(FrameStep step, const char* installer);

// Null when nobody installed the step.
FrameStepCall GetFrameStep(FrameStep step);
// Calls the step; does nothing when it is empty.
inline void RunFrameStep(FrameStep step)
{
    if (const FrameStepCall call = GetFrameStep(step))
        call();
}

// The name in the list above ("RenderCameras").
const char* FrameStepName(FrameStep step);
// Null until installed.
const char* FrameStepInstaller(FrameStep step);

// Tests only: puts another call in place of the installed one (the installer
// stays) and returns that one, for the test to put back.
FrameStepCall ReplaceFrameStepForTests(FrameStep step, FrameStepCall call);
