#pragma once
// The physics raycasters: what a pointer hits among the 3D colliders, or the
// 2D ones, through the camera on the raycaster's game object (else the main
// camera).

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/LayerMask.h"
#include "ScriptInterface/UI/EventData.h"

namespace TavixEngine::UI
{
#define PHYSICS_RAYCASTER_MEMBERS(X)                                                               \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kPhysicsMenuPath>)             \
    X(Field, Camera*, m_EventCamera, kScriptingFieldFamily)                                        \
    X(Field, LayerMask, m_EventMask, kScriptingFieldFamily)                                        \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_eventCamera, get_depth, get_eventMask, set_eventMask, get_finalEventMask)       \
    X(MethodAs, "Raycast",                                                                         \
      static_cast<void (PhysicsRaycaster::*)(PointerEventData*, PhysicsRaycaster::Results*)>(      \
          &PhysicsRaycaster::Raycast))

class PhysicsRaycaster : public Raycaster
{
    TAVIX_MANAGED_CLASS(PhysicsRaycaster, Raycaster)

    using Results = System::Collections::Generic::List<RaycastResult>;

    void ctor();

    Camera* get_eventCamera() override;
    // The event camera's depth truncated; 16777215 without an event camera.
    int32_t get_depth();
    LayerMask get_eventMask() const { return m_EventMask; }
    void set_eventMask(LayerMask value) { m_EventMask = value; }
    // The event camera's culling mask and the event mask; -1 without a camera.
    int32_t get_finalEventMask();
    // The colliders along the pointer's ray, nearest first.
    void Raycast(PointerEventData* eventData, Results* resultAppendList) override;

    TAVIX_MANAGED_MEMBERS(PHYSICS_RAYCASTER_MEMBERS)
};

#define PHYSICS2_D_RAYCASTER_MEMBERS(X)                                                            \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kPhysics2DMenuPath>)           \
    X(MethodAs, "Raycast",                                                                         \
      static_cast<void (Physics2DRaycaster::*)(PointerEventData*, Physics2DRaycaster::Results*)>(  \
          &Physics2DRaycaster::Raycast))

class Physics2DRaycaster : public PhysicsRaycaster
{
    TAVIX_MANAGED_CLASS(Physics2DRaycaster, PhysicsRaycaster)

    // The 2D colliders along the pointer's ray projected on the plane, in
    // the 2D query's order, with the sprite renderer's sorting.
    void Raycast(PointerEventData* eventData, Results* resultAppendList) override;

    TAVIX_MANAGED_MEMBERS(PHYSICS2_D_RAYCASTER_MEMBERS)
};
}  // namespace TavixEngine::UI
