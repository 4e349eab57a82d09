/*
 * Runs the engine half of the scripts' 3D physics calls: it turns script objects and values into
 * engine ones, calls the physics manager or the component, and converts the answer back. Scene
 * casts for a single hit share SingleHitCast, which checks and normalizes the direction, and
 * StoreScriptHit, which writes the result. The all-hits cast repeats the direction check and
 * returns an array, and the cast against one collider has its own path.
 * RegisterPhysicsInternalCalls has to run before these functions can be found by key. The asserts
 * near the end tie the script's hit record to the engine's layout.
 */
#include "Runtime/Dynamics/PhysicsScripting.h"

#include <cmath>
#include <cstddef>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCall.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/EngineValues.h"

namespace TavixEngine
{
namespace
{
// A cast direction this short or shorter has no direction: no query runs.
constexpr float kShortestCastDirection = 1e-5f;

// Copies field by field because the records differ in what the last field refers to: an engine
// collider in one, a script object in the other. The source must be a record that a successful
// query has filled.
void StoreScriptHit(const RaycastHitRecord& from, RaycastHit& to)
{
    to.m_Point = FromEngine(from.point);
    to.m_Normal = FromEngine(from.normal);
    to.m_FaceID = from.triangleIndex;
    to.m_Distance = from.distance;
    to.m_UV = FromEngine(from.textureCoord);
    // The engine pointer would fit this slot in size and offset, yet scripts would then hold
    // something that isn't a script object, so it goes through ManagedOf first.
    to.m_Collider = ManagedOf<Collider>(from.collider);
}

// The hit's collider cleared, then the query along the unit direction unless
// the direction has no length.
template <class Query>
bool SingleHitCast(const Vector3& direction, RaycastHit& hit, Query&& query)
{
    // Cleared ahead of the early returns, so a null collider marks both a miss and a skipped query
    // even when the caller reuses an old record. The other fields aren't reset and may still hold
    // an earlier hit.
    hit.m_Collider = nullptr;
    const Vector3f along = ToEngine(direction);
    const float length = Magnitude(along);
    // Has to come before the division below, which would turn a zero vector into 0 / 0. A
    // direction of (0, 0, 0.000001) has length 1e-6 and stops here; (0, 0, 0.001) goes on to the
    // query.
    if (length <= kShortestCastDirection)
        return false;
    // The query writes into a local record, so nothing it leaves there on failure shows up in the
    // script's hit.
    RaycastHitRecord record;
    // The query gets a unit vector: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). The distance
    // limit can then be used as it is, without scaling by the direction's length.
    if (!query(along / length, record))
        return false;
    StoreScriptHit(record, hit);
    return true;
}
}  // namespace

namespace PhysicsInternalCalls
{
// The lambda is called inside SingleHitCast, before this function returns, so the arguments it
// captures by reference still exist when it runs.
bool Physics_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hit, float distance,
                              int32_t layerMask)
{
    return SingleHitCast(direction, hit,
                         [&](const Vector3f& unit, RaycastHitRecord& record)
                         {
                             return GetPhysicsManager().RaycastClosest(ToEngine(origin), unit,
                                                                       distance, layerMask, record);
                         });
}

// The two end points are positions and go on unscaled; the direction alone is normalized by the
// helper.
bool Physics_Internal_CapsuleCast(Vector3& point1, Vector3& point2, float radius,
                                  Vector3& direction, RaycastHit& hit, float distance,
                                  int32_t layerMask)
{
    return SingleHitCast(direction, hit,
                         [&](const Vector3f& unit, RaycastHitRecord& record)
                         {
                             return GetPhysicsManager().CapsuleCast(ToEngine(point1),
                                                                    ToEngine(point2), radius, unit,
                                                                    distance, layerMask, record);
                         });
}

// There is no single record to clear or fill, so SingleHitCast doesn't fit and its length test and
// division are repeated here. The two copies should change together.
System::Array* Physics_RaycastAll(Vector3& origin, Vector3& direction, float distance,
                                  int32_t layerMask)
{
    const Vector3f along = ToEngine(direction);
    const float length = Magnitude(along);
    // The empty array still gets the RaycastHit class and element size, 48 bytes where pointers
    // take 8, so scripts receive the same array type as from a real query.
    if (length <= kShortestCastDirection)
        return ScriptingArrayNew(RaycastHit::GetScriptingClassStatic(), int32_t(sizeof(RaycastHit)),
                                 0);
    return HitsToScriptArray(
        GetPhysicsManager().RaycastAll(ToEngine(origin), along / length, distance, layerMask));
}

void Physics_IgnoreCollision(Collider* first, Collider* second, bool ignore)
{
    ::Collider& a = EngineSelf<::Collider>(first);
    ::Collider& b = EngineSelf<::Collider>(second);
    // Both colliders are converted before this line, so a null or destroyed second one raises
    // before the manager is asked to change the pair.
    GetPhysicsManager().IgnoreCollision(a, b, ignore);
}

// self comes as the general script Component, and the template argument names the engine class.
// The leading :: matters in this file, since TavixEngine has its own types with engine names, such
// as Collider and JointLimits.
void Rigidbody_set_velocity(Component* self, Vector3& value)
{
    EngineSelf<::Rigidbody>(self).SetVelocity(ToEngine(value));
}

float Rigidbody_get_mass(Component* self)
{
    return EngineSelf<::Rigidbody>(self).GetMass();
}

void Rigidbody_set_mass(Component* self, float value)
{
    EngineSelf<::Rigidbody>(self).SetMass(value);
}

bool Rigidbody_get_useGravity(Component* self)
{
    return EngineSelf<::Rigidbody>(self).GetUseGravity();
}

void Rigidbody_set_useGravity(Component* self, bool value)
{
    EngineSelf<::Rigidbody>(self).SetUseGravity(value);
}

bool Rigidbody_get_isKinematic(Component* self)
{
    return EngineSelf<::Rigidbody>(self).GetIsKinematic();
}

void Rigidbody_set_isKinematic(Component* self, bool value)
{
    EngineSelf<::Rigidbody>(self).SetIsKinematic(value);
}

void Rigidbody_set_freezeRotation(Component* self, bool value)
{
    EngineSelf<::Rigidbody>(self).SetFreezeRotation(value);
}

// value holds RigidbodyConstraints bits as a plain integer. Nothing is masked off, so bits outside
// 126 would reach the engine as well.
void Rigidbody_set_constraints(Component* self, int32_t value)
{
    EngineSelf<::Rigidbody>(self).SetConstraints(value);
}

// If self is null or destroyed the assignment isn't reached, and value keeps what the caller put
// in it.
void Rigidbody_get_position(Component* self, Vector3& value)
{
    value = FromEngine(EngineSelf<::Rigidbody>(self).GetPosition());
}

void Rigidbody_MovePosition(Component* body, Vector3& position)
{
    EngineSelf<::Rigidbody>(body).MovePosition(ToEngine(position));
}

void Rigidbody_MoveRotation(Component* body, Quaternion& rotation)
{
    EngineSelf<::Rigidbody>(body).MoveRotation(ToEngine(rotation));
}

void Collider_set_enabled(Collider* self, bool value)
{
    EngineSelf<::Collider>(self).SetEnabled(value);
}

// Centre and extent are copied as a pair, with no conversion to minimum and maximum corners.
void Collider_get_bounds(Collider* self, Bounds& value)
{
    const AABB bounds = EngineSelf<::Collider>(self).GetBounds();
    value.m_Center = FromEngine(bounds.m_Center);
    value.m_Extents = FromEngine(bounds.m_Extent);
}

// Tests one collider, so there is no layer mask. The ray's direction is passed as stored, without
// the length test or division of SingleHitCast.
bool Collider_Internal_Raycast(Collider* collider, Ray& ray, RaycastHit& hit, float distance)
{
    // Done before the collider is converted, so the record shows no hit on a raise as well as on a
    // miss.
    hit.m_Collider = nullptr;
    const ::Collider& engine = EngineSelf<::Collider>(collider);
    RaycastHitRecord record;
    if (!engine.Raycast(RaycastRay{ToEngine(ray.m_Origin), ToEngine(ray.m_Direction)}, distance,
                        record))
        return false;
    StoreScriptHit(record, hit);
    // Replaces the object StoreScriptHit looked up with the one the script called on, so the hit
    // names exactly that object.
    hit.m_Collider = collider;
    return true;
}

void BoxCollider_get_center(Collider* self, Vector3& value)
{
    value = FromEngine(EngineSelf<::BoxCollider>(self).GetCenter());
}

void BoxCollider_set_center(Collider* self, Vector3& value)
{
    EngineSelf<::BoxCollider>(self).SetCenter(ToEngine(value));
}

void BoxCollider_set_size(Collider* self, Vector3& value)
{
    EngineSelf<::BoxCollider>(self).SetSize(ToEngine(value));
}

void SphereCollider_set_radius(Collider* self, float value)
{
    EngineSelf<::SphereCollider>(self).SetRadius(value);
}

Component* Joint_get_connectedBody(Component* self)
{
    return ManagedOf<Component>(EngineSelf<::Joint>(self).GetConnectedBody().Deref());
}

// The joint goes through EngineSelf and must be live, but the body doesn't, because EngineSelf
// would raise on the null that is allowed here.
void Joint_set_connectedBody(Component* self, Component* body)
{
    ::Joint& joint = EngineSelf<::Joint>(self);
    ::Object* engineBody = body != nullptr ? ScriptingObjectGetEnginePtr(body) : nullptr;
    // The joint refers to its body by instance ID, not by address. A body object with no engine
    // object behind it ends as ID 0, the same as null.
    joint.SetConnectedBody(
        PPtr<::Rigidbody>(engineBody != nullptr ? engineBody->GetInstanceID() : 0));
}

void Joint_set_axis(Component* self, Vector3& value)
{
    EngineSelf<::Joint>(self).SetAxis(ToEngine(value));
}

void Joint_get_connectedAnchor(Component* self, Vector3& value)
{
    value = FromEngine(EngineSelf<::Joint>(self).GetConnectedAnchor());
}

void Joint_set_connectedAnchor(Component* self, Vector3& value)
{
    EngineSelf<::Joint>(self).SetConnectedAnchor(ToEngine(value));
}

void Joint_set_enableCollision(Component* self, bool value)
{
    EngineSelf<::Joint>(self).SetEnableCollision(value);
}

void HingeJoint_set_limits(Component* self, JointLimits& value)
{
    // The engine struct is filled by position, so this order must follow its declaration: swapping
    // two floats would still compile and put, say, the maximum where the minimum belongs.
    EngineSelf<::HingeJoint>(self).SetLimits(
        ::JointLimits{value.m_Min, value.m_Max, value.m_Bounciness, value.m_BounceMinVelocity,
                      value.m_ContactDistance});
}

void HingeJoint_set_useLimits(Component* self, bool value)
{
    EngineSelf<::HingeJoint>(self).SetUseLimits(value);
}
}  // namespace PhysicsInternalCalls
}  // namespace TavixEngine

// Stands outside TavixEngine, which is why the macro spells out the full path to each function.
void RegisterPhysicsInternalCalls()
{
#define TAVIX_REGISTER_PHYSICS_CALL(key, function)                                                 \
    RegisterInternalCallByKey(                                                                     \
        key, reinterpret_cast<const void*>(&::TavixEngine::PhysicsInternalCalls::function));
    // Expands to one registration for each entry of the list; the semicolon is part of the macro,
    // so the list needs no separators. The cast to const void* drops the function's type, so the
    // compiler can't check that a key's signature agrees with its function.
    TAVIX_PHYSICS_INTERNAL_CALLS(TAVIX_REGISTER_PHYSICS_CALL)
#undef TAVIX_REGISTER_PHYSICS_CALL
}

// The engine fills the scripts' records as its own.
static_assert(sizeof(TavixEngine::RaycastHit) == sizeof(RaycastHitRecord));
// Equal size alone wouldn't show two swapped fields: m_FaceID and m_Distance both take four bytes,
// so trading places would keep the total. Comparing offsets catches that at compile time.
static_assert(offsetof(TavixEngine::RaycastHit, m_FaceID) ==
              offsetof(RaycastHitRecord, triangleIndex));
static_assert(offsetof(TavixEngine::RaycastHit, m_Distance) ==
              offsetof(RaycastHitRecord, distance));
static_assert(offsetof(TavixEngine::RaycastHit, m_UV) == offsetof(RaycastHitRecord, textureCoord));
static_assert(offsetof(TavixEngine::RaycastHit, m_Collider) ==
              offsetof(RaycastHitRecord, collider));

// Uses the same member list that declares the struct's fields, so the registered fields can't
// drift from the C++ ones.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RaycastHit, "TavixEngine", "TavixEngine",
                                 "RaycastHit", RAYCAST_HIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::JointLimits, "TavixEngine", "TavixEngine",
                                 "JointLimits", JOINT_LIMITS_MEMBERS);
