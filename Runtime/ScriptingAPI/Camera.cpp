#include "Runtime/ScriptingAPI/Camera.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
Camera* Camera::get_main()
{
    return InternalCall(Camera_get_main)();
}

namespace CameraInternalCalls
{
Camera* get_main()
{
    return ManagedOf<Camera>(FindMainCamera());
}
}  // namespace CameraInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Camera, "TavixEngine", "TavixEngine", "Camera")
{
    b.Flags(kScriptingTypeSealed);
    b.Method("get_main", &TavixEngine::Camera::get_main);
}
