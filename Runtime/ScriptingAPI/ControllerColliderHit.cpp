/*
 * Turns the native record of a character controller's collision into the managed object that
 * scripts receive. The creating function allocates the object, wraps the two engine objects the
 * record names and copies the rest by value, so the hit keeps its numbers whatever later happens
 * to the record. The metadata block registers the same seven fields as private.
 */
#include "Runtime/ScriptingAPI/ControllerColliderHit.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

TavixEngine::ControllerColliderHit*
CreateScriptControllerColliderHit(const NativeControllerHit& native)
{
    using TavixEngine::ControllerColliderHit;
    auto* hit = static_cast<ControllerColliderHit*>(
        ScriptRuntimeNewObject(ControllerColliderHit::GetScriptingClassStatic()));
    // The two references go through the script wrappers of the engine objects; the native pointers
    // themselves are not stored.
    hit->m_Controller = GetOrCreateScriptingObject(native.controller);
    hit->m_Collider = GetOrCreateScriptingObject(native.collider);
    hit->m_Point = {native.point.x, native.point.y, native.point.z};
    hit->m_Normal = {native.normal.x, native.normal.y, native.normal.z};
    hit->m_MoveDirection = {native.moveDirection.x, native.moveDirection.y, native.moveDirection.z};
    hit->m_MoveLength = native.moveLength;
    // The native record supplies nothing for this field, so a new hit starts at 0.
    hit->m_Push = 0;
    return hit;
}

using TavixEngine::ControllerColliderHit;

TAVIX_MANAGED_CLASS_METADATA(ControllerColliderHit, "TavixEngine", "TavixEngine",
                             "ControllerColliderHit")
{
    b.Field("m_Controller", &ControllerColliderHit::m_Controller, kScriptingFieldPrivate);
    b.Field("m_Collider", &ControllerColliderHit::m_Collider, kScriptingFieldPrivate);
    b.Field("m_Point", &ControllerColliderHit::m_Point, kScriptingFieldPrivate);
    b.Field("m_Normal", &ControllerColliderHit::m_Normal, kScriptingFieldPrivate);
    b.Field("m_MoveDirection", &ControllerColliderHit::m_MoveDirection, kScriptingFieldPrivate);
    b.Field("m_MoveLength", &ControllerColliderHit::m_MoveLength, kScriptingFieldPrivate);
    b.Field("m_Push", &ControllerColliderHit::m_Push, kScriptingFieldPrivate);
}
