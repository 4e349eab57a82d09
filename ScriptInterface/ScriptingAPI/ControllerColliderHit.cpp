#include "ScriptInterface/ScriptingAPI/ControllerColliderHit.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

TavixEngine::ControllerColliderHit*
CreateScriptControllerColliderHit(const NativeControllerHit& native)
{
    using TavixEngine::ControllerColliderHit;
    auto* hit = static_cast<ControllerColliderHit*>(
        ScriptRuntimeNewObject(ControllerColliderHit::GetScriptingClassStatic()));
    hit->m_Controller = GetOrCreateScriptingObject(native.controller);
    hit->m_Collider = GetOrCreateScriptingObject(native.collider);
    hit->m_Point = {native.point.x, native.point.y, native.point.z};
    hit->m_Normal = {native.normal.x, native.normal.y, native.normal.z};
    hit->m_MoveDirection = {native.moveDirection.x, native.moveDirection.y, native.moveDirection.z};
    hit->m_MoveLength = native.moveLength;
    hit->m_Push = 0;
    return hit;
}

using TavixEngine::ControllerColliderHit;

TAVIX_MANAGED_CLASS_REGISTRATION(ControllerColliderHit, "TavixEngine", "TavixEngine",
                                 "ControllerColliderHit", CONTROLLER_COLLIDER_HIT_MEMBERS);
