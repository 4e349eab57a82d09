#pragma once
// The global callback lists: where modules and subsystems put plain functions
// that the core runs at fixed moments of start-up, scene loading, rendering and
// shutdown, without the core naming them. Main thread only.

#include "Runtime/ObjectModel/CallbackArray.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"

class AwakeFromLoadQueue;
class Camera;
struct CullResults;
struct CullingParameters;

struct GlobalCallbacks
{
    // 0: a single scene load has completed (after the level-loaded broadcast,
    // before the level time is reset).
    CallbackArray<void()> didLoadScene;
    // 1: filled by some services but never run.
    CallbackArray<void()> notRun1;
    // 2: the previous scene's objects were destroyed during a single scene load.
    CallbackArray<void()> didUnloadScene;
    // 3: before the loaded objects of a scene are awakened.
    CallbackArray<void(const char* levelPath, AwakeFromLoadQueue&, int loadMode)>
        willAwakeLoadedObjects;
    // 4: after the loaded objects of a scene were awakened.
    CallbackArray<void(const char* levelPath, AwakeFromLoadQueue&, int loadMode)>
        didAwakeLoadedObjects;
    // 5: the clean-up step after a scene load, before temporary render buffers are released.
    CallbackArray<void()> sceneLoadCleanup;
    CallbackArray<void()> unused6;
    // 7: end of player initialisation without graphics, after the global managers were preloaded.
    CallbackArray<void()> initializedEngineNoGraphics;
    // 8: graphics device creation, run just before the device is made.
    CallbackArray<void()> didCreateGfxDevice;
    // 9: during engine graphics initialisation.
    CallbackArray<void()> initializedEngineGraphics;
    CallbackArray<void()> unused10;
    CallbackArray<void()> unused11;
    CallbackArray<void()> unused12;
    CallbackArray<void()> unused13;
    // 14: player shutdown, after the quit message.
    CallbackArray<void()> playerShutdown;
    CallbackArray<void()> unused15;
    // 16, 17: filled by some modules but never run.
    CallbackArray<void()> notRun16;
    CallbackArray<void()> notRun17;
    // 18: a camera computed its render parameters; each callback may change the
    // three values, and the next one receives them.
    CallbackArray<void(Camera&, float&, float&, float&)> cameraRenderParameters;
    // 19: start of a camera's stand-alone render (outside the camera loop).
    CallbackArray<void(Camera&)> beginStandaloneCameraRender;
    // 20: after culling, in the camera render loop and in shadow culling.
    CallbackArray<void(CullResults&, const CullingParameters&)> didCull;
};

GlobalCallbacks& GetGlobalCallbacks();
