// What the object model and the game code below ask of script hosting, filled
// in at start-up: the reachability scan of the unused-asset unload, the
// script side of camera events and the cloud client's download reports.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCalls.h"
#include "Runtime/CloudWebService/CloudServiceHandlerBehaviour.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
void FireCameraScriptEvent(Camera& camera, const char* scriptEvent)
{
    // Without a corlib image the event is dropped before any managed lookup is attempted.
    if (ScriptingCorlibImage() == nullptr)
        return;
    ScriptingInvocation fire("TavixEngine.dll", "TavixEngine", "Camera", scriptEvent);
    // An event whose method was not found is skipped without a message from here.
    if (fire.method != nullptr)
    {
        // The camera is passed as an argument, through its managed object. Its instance ID is set
        // before Invoke so that an exception can be tied to this camera.
        fire.AddObject(GetOrCreateScriptingObject(&camera));
        fire.objectInstanceIDContextForException = camera.GetInstanceID();
        fire.Invoke();
    }
}

// The managed method is found by name on the handle's target and receives cache name, entity tag,
// saved flag and status, in that order; its parameters must match.
void ReportCloudDownload(uint32_t handle, const char* method, const char* cacheName,
                         const char* entityTag, bool saved, int status, int contextInstanceID)
{
    // A handle that no longer yields an object ends the report here, since there is nothing to
    // call the method on.
    ScriptingObjectPtr target = ScriptingGCHandleGetTarget(handle);
    if (target == nullptr)
        return;
    ScriptingInvocation report(target, method);
    report.objectInstanceIDContextForException = contextInstanceID;
    report.AddString(cacheName);
    report.AddString(entityTag);
    report.AddBoolean(saved);
    report.AddInt(status);
    report.Invoke();
}

// The entries are positional: pin, free, then report.
const CloudDownloadScriptCalls kCloudDownloadScriptCalls = {
    &ScriptingGCHandleNewPinned, &ScriptingGCHandleFree, &ReportCloudDownload};

// The commas run the three installations from left to right during static initialization, and the
// final true is what the constant holds.
[[maybe_unused]] const bool s_CoreScriptingCallsInstalled =
    (g_ScriptReachabilityCalls.Install("TavixScripting",
                                       {&ScriptingLivenessBegin, &ScriptingLivenessFromStatics,
                                        &ScriptingLivenessFromRoot, &ScriptingLivenessEnd,
                                        &ScriptingObjectGetInstanceID}),
     g_CameraScriptingCalls.Install("TavixScripting", {&FireCameraScriptEvent}),
     g_CloudDownloadScriptCalls.Install("TavixScripting", kCloudDownloadScriptCalls), true);
}  // namespace
