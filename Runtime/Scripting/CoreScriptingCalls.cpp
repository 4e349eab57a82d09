// What the object model and the game code below ask of script hosting, filled
// in at start-up: the reachability scan of the unused-asset unload and the
// script side of camera events.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
void FireCameraScriptEvent(Camera& camera, const char* scriptEvent)
{
    if (ScriptingCorlibImage() == nullptr)
        return;
    ScriptingInvocation fire("TavixEngine.dll", "TavixEngine", "Camera", scriptEvent);
    if (fire.method != nullptr)
    {
        fire.AddObject(GetOrCreateScriptingObject(&camera));
        fire.objectInstanceIDContextForException = camera.GetInstanceID();
        fire.Invoke();
    }
}

[[maybe_unused]] const bool s_CoreScriptingCallsInstalled =
    (SetScriptReachabilityCalls({&ScriptingLivenessBegin, &ScriptingLivenessFromStatics,
                                 &ScriptingLivenessFromRoot, &ScriptingLivenessEnd,
                                 &ScriptingObjectGetInstanceID}),
     SetCameraScriptEventCall(&FireCameraScriptEvent), true);
}  // namespace
