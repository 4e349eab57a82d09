#pragma once
// TavixEngine.Camera: so far only the main camera, found by the engine among
// the game objects tagged "MainCamera".

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Camera : public Behaviour
{
    TAVIX_MANAGED_CLASS(Camera, Behaviour)

    // The enabled camera of the oldest active game object tagged "MainCamera"
    // that has one; null when there is none.
    static Camera* get_main();
};

namespace CameraInternalCalls
{
Camera* get_main();
}  // namespace CameraInternalCalls
}  // namespace TavixEngine
