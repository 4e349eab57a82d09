/*
 * Carries out the 2D internal calls: each function turns managed arguments into engine ones, calls
 * the physics manager or the engine object, and converts what comes back. A leading :: marks the
 * engine type where both sides use the same name, so the prefix tells which side a value is on.
 * Queries copy their hits into script records, and polygon edits change the paths before
 * refreshing the shape. RegisterPhysics2DInternalCalls publishes the functions under the keys of
 * the shared list.
 */
#include "Runtime/Physics2D/Physics2DScripting.h"

#include <cstring>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/InternalCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/EngineValues.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace TavixEngine
{
namespace
{
RaycastHit2D ToScript(const ::RaycastHit2D& from)
{
    RaycastHit2D to;
    // Copies the fields as raw bytes, so both records must keep the same field order, types and
    // sizes. A field added to one has to be added to the other at the same place.
    std::memcpy(&to, &from, sizeof to);
    // After the copy this slot holds the engine's bytes for its collider, which mean nothing to a
    // script. It must be replaced by the managed object before the record leaves this function.
    to.collider = ManagedOf<Component>(from.collider);
    return to;
}

// Views the managed array as engine vectors without copying, so the pointer is good only as long
// as the array's storage. A null array gives a null pointer, which CountOf matches with 0.
const Vector2f* PointsOf(System::ArrayOf<Vector2>* points)
{
    // Stepping through the array relies on equal element sizes; otherwise the second point would
    // already be read from the wrong offset.
    static_assert(sizeof(Vector2) == sizeof(Vector2f));
    return points != nullptr ? reinterpret_cast<const Vector2f*>(points->Data()) : nullptr;
}

size_t CountOf(System::ArrayOf<Vector2>* points)
{
    return points != nullptr ? size_t(points->get_Length()) : 0;
}
}  // namespace

namespace Physics2DInternalCalls
{
void Physics2D_IgnoreCollision(Component* first, Component* second, bool ignore)
{
    // Without a manager the request is dropped silently.
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->IgnoreCollision(EngineOrNull<::Collider2D>(first),
                                 EngineOrNull<::Collider2D>(second), ignore);
}

void Physics2D_Internal_Raycast(Vector2& origin, Vector2& direction, float distance,
                                int32_t layerMask, float minDepth, float maxDepth,
                                RaycastHit2D& hit)
{
    Physics2DManager* manager = GetPhysics2DManager();
    ::RaycastHit2D found;
    // The buffer has room for one record, so a count of 1 means a hit. In any other case hit is
    // left alone and the caller's zeroed record stands. The manager takes the layer mask before
    // the distance, the reverse of this function's order.
    if (manager != nullptr && manager->Raycast(ToEngine(origin), ToEngine(direction), layerMask,
                                               false, &found, 1, distance, minDepth, maxDepth) == 1)
        hit = ToScript(found);
}

System::Array* Physics2D_RaycastAll(Vector2& origin, Vector2& direction, float distance,
                                    int32_t layerMask, float minDepth, float maxDepth)
{
    // A temporary list is needed because the number of hits is unknown until the query has run,
    // while the managed array gets its length when created. Without a manager the list stays
    // empty.
    dynamic_array<::RaycastHit2D> found(kMemTempAlloc);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RaycastAll(ToEngine(origin), ToEngine(direction), layerMask, false, found,
                            distance, minDepth, maxDepth);
    auto* hits = System::ArrayOf<RaycastHit2D>::New(int32_t(found.size()));
    // Keeps the manager's order: three hits fill slots 0 to 2 as they were found.
    for (size_t i = 0; i < found.size(); ++i)
        hits->Data()[i] = ToScript(found[i]);
    return hits;
}

void Physics2D_Internal_CircleCast(Vector2& origin, float radius, Vector2& direction,
                                   float distance, int32_t layerMask, float minDepth,
                                   float maxDepth, RaycastHit2D& hit)
{
    Physics2DManager* manager = GetPhysics2DManager();
    ::RaycastHit2D found;
    // Same one-record rule as in the raycast; here the radius follows the buffer and its capacity.
    if (manager != nullptr &&
        manager->CircleCast(ToEngine(origin), ToEngine(direction), layerMask, &found, 1, radius,
                            distance, minDepth, maxDepth) == 1)
        hit = ToScript(found);
}

void Rigidbody2D_get_position(Component* self, Vector2& value)
{
    value = FromEngine(EngineSelf<::Rigidbody2D>(self).GetPosition());
}

float Rigidbody2D_get_mass(Component* self)
{
    return EngineSelf<::Rigidbody2D>(self).GetMass();
}

void Rigidbody2D_set_mass(Component* self, float value)
{
    EngineSelf<::Rigidbody2D>(self).SetMass(value);
}

void Rigidbody2D_set_gravityScale(Component* self, float value)
{
    EngineSelf<::Rigidbody2D>(self).SetGravityScale(value);
}

void Rigidbody2D_set_isKinematic(Component* self, bool value)
{
    EngineSelf<::Rigidbody2D>(self).SetIsKinematic(value);
}

void Rigidbody2D_AddForce(Component* body, Vector2& force, int32_t mode)
{
    // The mode goes through unchanged, so the script's Force arrives as 0.
    EngineSelf<::Rigidbody2D>(body).AddForce(ToEngine(force), mode);
}

void Collider2D_set_isTrigger(Component* self, bool value)
{
    EngineSelf<::Collider2D>(self).SetIsTrigger(value);
}

void Collider2D_set_offset(Component* self, Vector2& value)
{
    EngineSelf<::Collider2D>(self).SetOffset(ToEngine(value));
}

Component* Collider2D_get_attachedRigidbody(Component* self)
{
    return ManagedOf<Component>(EngineSelf<::Collider2D>(self).GetAttachedRigidbody());
}

void CircleCollider2D_set_radius(Component* self, float value)
{
    EngineSelf<::CircleCollider2D>(self).SetRadius(value);
}

void BoxCollider2D_set_size(Component* self, Vector2& value)
{
    EngineSelf<::BoxCollider2D>(self).SetSize(ToEngine(value));
}

System::ArrayOf<Vector2>* PolygonCollider2D_get_points(Component* self)
{
    Polygon2D& paths = EngineSelf<::PolygonCollider2D>(self).GetPaths();
    // Path 0 may be read only if there is a path, hence the check. With paths of 4 and 3 points
    // the count is 4, and with no paths the script gets an empty array.
    const size_t count = paths.GetPathCount() != 0 ? paths.GetPath(0).size() : 0;
    auto* points = System::ArrayOf<Vector2>::New(int32_t(count));
    for (size_t i = 0; i < count; ++i)
        points->Data()[i] = FromEngine(paths.GetPath(0)[i]);
    return points;
}

void PolygonCollider2D_set_points(Component* self, System::ArrayOf<Vector2>* points)
{
    ::PolygonCollider2D& collider = EngineSelf<::PolygonCollider2D>(self);
    // This edits the collider's own paths in place, so RefreshShape has to come after it to pick
    // up the new points. A null array is passed as a null pointer with count 0.
    collider.GetPaths().SetPoints(PointsOf(points), CountOf(points));
    collider.RefreshShape();
}

void PolygonCollider2D_SetPath(Component* self, int32_t index, System::ArrayOf<Vector2>* points)
{
    ::PolygonCollider2D& collider = EngineSelf<::PolygonCollider2D>(self);
    // Checked before the paths are touched, so a bad index leaves the collider as it was. An index
    // of -1 puts "Path -1 does not exist" in the message.
    if (index < 0)
        RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
    Polygon2D::Path path(kMemTempAlloc);
    // Both PointsOf calls give the same address, so four points make the range from start to start
    // + 4. For null the range is empty, and so is the path.
    path.assign(PointsOf(points), PointsOf(points) + CountOf(points));
    ::Physics2D::SetPolygonPath(collider.GetPaths(), index, path);
    collider.RefreshShape();
}

Component* Joint2D_get_connectedBody(Component* self)
{
    return ManagedOf<Component>(EngineSelf<::Joint2D>(self).GetConnectedBody());
}

void Joint2D_set_connectedBody(Component* self, Component* body)
{
    ::Joint2D& joint = EngineSelf<::Joint2D>(self);
    // The joint is given a reference built from the body's instance ID, not a direct pointer to
    // the engine body.
    joint.SetConnectedBody(PPtr<::Rigidbody2D>(ScriptingObjectGetInstanceID(body)));
}

void AnchoredJoint2D_set_connectedAnchor(Component* self, Vector2& value)
{
    const Vector2f anchor = ToEngine(value);
    EngineSelf<::AnchoredJoint2D>(self).SetConnectedAnchor(anchor);
}

void HingeJoint2D_set_useLimits(Component* self, bool value)
{
    EngineSelf<::HingeJoint2D>(self).SetUseLimits(value);
}

void HingeJoint2D_set_limits(Component* self, JointAngleLimits2D& value)
{
    ::JointAngleLimits2D limits;
    // Copied field by field, so unlike ToScript this does not depend on the two structs having the
    // same layout.
    limits.m_LowerAngle = value.m_LowerAngle;
    limits.m_UpperAngle = value.m_UpperAngle;
    EngineSelf<::HingeJoint2D>(self).SetLimits(limits);
}
}  // namespace Physics2DInternalCalls
}  // namespace TavixEngine

void RegisterPhysics2DInternalCalls()
{
// The cast drops the signature, leaving just an address. The script side takes the signature from
// the same declaration through its entry type, which keeps the call's arguments in agreement with
// the function.
#define TAVIX_REGISTER_PHYSICS2D_CALL(key, function)                                               \
    RegisterInternalCallByKey(                                                                     \
        key, reinterpret_cast<const void*>(&::TavixEngine::Physics2DInternalCalls::function));
    TAVIX_PHYSICS2D_INTERNAL_CALLS(TAVIX_REGISTER_PHYSICS2D_CALL)
#undef TAVIX_REGISTER_PHYSICS2D_CALL
}

// This record and the joint limits cross the internal calls as plain values, and both are
// registered here rather than with the classes that use them.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RaycastHit2D, "TavixEngine", "TavixEngine",
                                 "RaycastHit2D", RAYCAST_HIT2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::JointAngleLimits2D, "TavixEngine", "TavixEngine",
                                 "JointAngleLimits2D", JOINT_ANGLE_LIMITS2_D_MEMBERS);
