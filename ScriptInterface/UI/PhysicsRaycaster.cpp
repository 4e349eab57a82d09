/*
 * Turns a pointer position into a camera ray, queries the 3D or 2D physics module with it and
 * appends a RaycastResult per hit to the caller's list. Both Raycast methods share the helpers for
 * the ray and the result, and take their camera and layer filter from get_eventCamera and
 * get_finalEventMask. They differ in how distance is measured and in order: the 3D version sorts
 * by distance to the hit point, the 2D one keeps the query's order and adds sprite sorting.
 * Without a camera or a physics module the list stays untouched.
 */
#include "ScriptInterface/UI/PhysicsRaycaster.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/IPhysics2D.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/EngineValues.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/ComponentAttributes.h"

namespace TavixEngine::UI
{
namespace
{
constexpr int32_t kNoCameraDepth = 0xFFFFFF;

// The pointer's ray through the camera and how far it reaches; false without
// a camera.
bool PointerRay(Camera* camera, Vector2 p, Ray& ray, float& distance)
{
    if (Object::op_Equality(camera, nullptr))
        return false;
    ray = camera->ScreenPointToRay(Vector3{p.x, p.y, 0.0f});
    // The reach is the depth between the clip planes: near 0.5 and far 100 give 99.5. Both outputs
    // keep the caller's values when there is no camera.
    distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
    return true;
}

GameObject* ManagedOrNull(::GameObject* gameObject)
{
    return gameObject != nullptr ? ManagedOf<GameObject>(gameObject) : nullptr;
}

// The game object of the collider with the instance ID; null when it is gone.
::GameObject* ColliderGameObject(int colliderInstanceID)
{
    // The cast yields null both for an ID that no longer resolves and for an object that is not a
    // component, so one check covers the two cases.
    auto* collider = dynamic_cast<::Component*>(::Object::IDToPointer(colliderInstanceID));
    return collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
}

RaycastResult NewResult(GameObject* gameObject, Raycaster* module, float distance, Vector2 p,
                        int32_t index)
{
    // Starts from default values, since only the 2D raycaster goes on to fill in the sorting layer
    // and order.
    RaycastResult result{};
    result.gameObject = gameObject;
    result.module = module;
    result.distance = distance;
    result.screenPosition = p;
    result.index = float(index);
    result.depth = 0;
    return result;
}
}  // namespace

void PhysicsRaycaster::ctor()
{
    // All bits set: until the mask is changed, get_finalEventMask equals the camera's culling
    // mask.
    m_EventMask = LayerMask{-1};
}

Camera* PhysicsRaycaster::get_eventCamera()
{
    // Only a camera on this object is cached. The main camera is looked up on each call, so a
    // change of main camera takes effect at once, and so does a camera added to this object later.
    if (Object::op_Equality(m_EventCamera, nullptr))
        m_EventCamera = GetComponent<Camera>();
    return Object::op_Inequality(m_EventCamera, nullptr) ? m_EventCamera : Camera::get_main();
}

int32_t PhysicsRaycaster::get_depth()
{
    Camera* camera = get_eventCamera();
    return Object::op_Inequality(camera, nullptr) ? int32_t(camera->get_depth()) : kNoCameraDepth;
}

int32_t PhysicsRaycaster::get_finalEventMask()
{
    // A layer has to pass both masks: culling mask 0b0101 with event mask 0b0110 leaves 0b0100.
    // The -1 does not reach the queries in this file, because both Raycast methods return early
    // without a camera.
    Camera* camera = get_eventCamera();
    return Object::op_Inequality(camera, nullptr) ? camera->get_cullingMask() & m_EventMask.m_Mask
                                                  : -1;
}

void PhysicsRaycaster::Raycast(PointerEventData* eventData, Results* resultAppendList)
{
    Ray ray{};
    float reach = 0.0f;
    const Vector2 p = eventData->position;
    IRaycast* physics = GetIRaycast();
    if (!PointerRay(get_eventCamera(), p, ray, reach) || physics == nullptr)
        return;
    const Vector3f origin = ToEngine(ray.m_Origin);
    dynamic_array<RaycastHit> hits(kMemTempAlloc);
    physics->RaycastAll(RaycastRay{origin, ToEngine(ray.m_Direction)}, reach,
                        uint32_t(get_finalEventMask()), hits);
    // Points into hits rather than copying, so hits must not grow or be reordered while found is
    // in use.
    struct Found
    {
        float distance;
        const RaycastHit* hit;
    };
    dynamic_array<Found> found(kMemTempAlloc);
    for (const RaycastHit& hit : hits)
        found.push_back(Found{Magnitude(hit.point - origin), &hit});
    // Stable, so that hits at equal distance keep the order in which the query reported them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.distance < b.distance; });
    for (const Found& f : found)
    {
        // The index is the list's count before the Add, hence the result's own position in it:
        // with three results already there, the first hit gets 3. A hit whose collider is gone is
        // still added, with a null game object.
        RaycastResult result =
            NewResult(ManagedOrNull(ColliderGameObject(f.hit->colliderInstanceID)), this,
                      f.distance, p, resultAppendList->get_Count());
        result.worldPosition = FromEngine(f.hit->point);
        result.worldNormal = FromEngine(f.hit->normal);
        resultAppendList->Add(result);
    }
}

void Physics2DRaycaster::Raycast(PointerEventData* eventData, Results* resultAppendList)
{
    Ray ray{};
    float reach = 0.0f;
    const Vector2 p = eventData->position;
    Camera* camera = get_eventCamera();
    IPhysics2D* physics = GetIPhysics2D();
    if (!PointerRay(camera, p, ray, reach) || physics == nullptr)
        return;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // Drops z from the origin and direction: a ray from (2, 3, -10) is cast from (2, 3). The reach
    // is still the camera's clip range.
    physics->RaycastAll(Vector2f(ray.m_Origin.x, ray.m_Origin.y),
                        Vector2f(ray.m_Direction.x, ray.m_Direction.y), get_finalEventMask(), reach,
                        hits);
    const Vector3 cameraPosition = camera->get_transform()->get_position();
    for (const RaycastHit2D& hit : hits)
    {
        GameObject* gameObject = ManagedOrNull(physics->GetHitColliderGameObject(hit));
        GameObject* moved = ManagedOrNull(physics->GetHitReceiver(hit));
        // Measured from the camera to the position of the receiver's transform, not to the hit
        // point as in 3D, so two hits on one receiver get the same distance. Without a receiver it
        // is 0.
        const float distance =
            moved != nullptr
                ? Vector3::Distance(cameraPosition, moved->get_transform()->get_position())
                : 0.0f;
        RaycastResult result =
            NewResult(gameObject, this, distance, p, resultAppendList->get_Count());
        result.worldPosition = Vector3{hit.point.x, hit.point.y, 0.0f};
        result.worldNormal = Vector3{hit.normal.x, hit.normal.y, 0.0f};
        // The sprite is looked for on the collider's object, not on the receiver used for the
        // distance. Without one the sorting fields keep their defaults.
        SpriteRenderer* sprite =
            gameObject != nullptr ? gameObject->GetComponent<SpriteRenderer>() : nullptr;
        if (Object::op_Inequality(sprite, nullptr))
        {
            result.sortingLayer = sprite->get_sortingLayerID();
            result.sortingOrder = sprite->get_sortingOrder();
        }
        resultAppendList->Add(result);
    }
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// The member lists in the header pass these as template arguments, which string literals cannot
// be, so they are named arrays declared ahead of the registrations that expand the lists.
constexpr char kPhysicsMenuPath[] = "Event/Physics Raycaster";
constexpr char kPhysics2DMenuPath[] = "Event/Physics 2D Raycaster";
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(PhysicsRaycaster, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "PhysicsRaycaster", PHYSICS_RAYCASTER_MEMBERS);

// Lists only a menu path and Raycast of its own; the camera and mask members come from the
// PhysicsRaycaster base.
TAVIX_MANAGED_CLASS_REGISTRATION(Physics2DRaycaster, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "Physics2DRaycaster", PHYSICS2_D_RAYCASTER_MEMBERS);
