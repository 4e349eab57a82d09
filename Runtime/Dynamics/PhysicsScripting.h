#pragma once
// The internal calls that scripts reach 3D physics through: scene casts,
// ignored pairs, rigid bodies, colliders and joints, registered by name when the
// physics module starts. TavixEngine.RaycastHit is the query's hit record with
// the collider's script object in its last field.

#include <cstddef>
#include <cstdint>

#include "Runtime/Dynamics/ColliderScripting.h"
#include "Runtime/ScriptingAPI/Geometry.h"
#include "Runtime/ScriptingAPI/Rotation.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
// Laid out as the engine's RaycastHitRecord.
struct RaycastHit
{
    TAVIX_MANAGED_STRUCT(RaycastHit)

    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    Collider* m_Collider;
};
static_assert(sizeof(void*) != 8 || sizeof(RaycastHit) == 48);

// Laid out as the engine's JointLimits (degrees).
struct JointLimits
{
    TAVIX_MANAGED_STRUCT(JointLimits)

    float m_Min;
    float m_Max;
    float m_Bounciness;
    float m_BounceMinVelocity;
    float m_ContactDistance;
};

// A script object of an engine class converts to its engine object; a null
// or destroyed one raises System.NullReferenceException and the call does not
// run. Rigid bodies come as their component objects.
namespace PhysicsInternalCalls
{
bool Physics_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hit, float distance,
                              int32_t layerMask);
bool Physics_Internal_CapsuleCast(Vector3& point1, Vector3& point2, float radius,
                                  Vector3& direction, RaycastHit& hit, float distance,
                                  int32_t layerMask);
System::Array* Physics_RaycastAll(Vector3& origin, Vector3& direction, float distance,
                                  int32_t layerMask);
void Physics_IgnoreCollision(Collider* first, Collider* second, bool ignore);

void Rigidbody_set_velocity(Component* self, Vector3& value);
float Rigidbody_get_mass(Component* self);
void Rigidbody_set_mass(Component* self, float value);
bool Rigidbody_get_useGravity(Component* self);
void Rigidbody_set_useGravity(Component* self, bool value);
bool Rigidbody_get_isKinematic(Component* self);
void Rigidbody_set_isKinematic(Component* self, bool value);
void Rigidbody_set_freezeRotation(Component* self, bool value);
void Rigidbody_set_constraints(Component* self, int32_t value);
void Rigidbody_get_position(Component* self, Vector3& value);
void Rigidbody_MovePosition(Component* body, Vector3& position);
void Rigidbody_MoveRotation(Component* body, Quaternion& rotation);

void Collider_set_enabled(Collider* self, bool value);
void Collider_get_bounds(Collider* self, Bounds& value);
bool Collider_Internal_Raycast(Collider* collider, Ray& ray, RaycastHit& hit, float distance);
void BoxCollider_get_center(Collider* self, Vector3& value);
void BoxCollider_set_center(Collider* self, Vector3& value);
void BoxCollider_set_size(Collider* self, Vector3& value);
void SphereCollider_set_radius(Collider* self, float value);

// Joints come as their component objects; a null body detaches without raising.
Component* Joint_get_connectedBody(Component* self);
void Joint_set_connectedBody(Component* self, Component* body);
void Joint_set_axis(Component* self, Vector3& value);
void Joint_get_connectedAnchor(Component* self, Vector3& value);
void Joint_set_connectedAnchor(Component* self, Vector3& value);
void Joint_set_enableCollision(Component* self, bool value);
void HingeJoint_set_limits(Component* self, JointLimits& value);
void HingeJoint_set_useLimits(Component* self, bool value);
}  // namespace PhysicsInternalCalls
}  // namespace TavixEngine

// Each name with its engine function, in one list.
#define TAVIX_PHYSICS_INTERNAL_CALLS(X)                                                            \
    X("TavixEngine.Physics::INTERNAL_CALL_Internal_Raycast", Physics_Internal_Raycast)             \
    X("TavixEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast", Physics_Internal_CapsuleCast)     \
    X("TavixEngine.Physics::INTERNAL_CALL_RaycastAll", Physics_RaycastAll)                         \
    X("TavixEngine.Physics::IgnoreCollision", Physics_IgnoreCollision)                             \
    X("TavixEngine.Rigidbody::INTERNAL_set_velocity", Rigidbody_set_velocity)                      \
    X("TavixEngine.Rigidbody::get_mass", Rigidbody_get_mass)                                       \
    X("TavixEngine.Rigidbody::set_mass", Rigidbody_set_mass)                                       \
    X("TavixEngine.Rigidbody::get_useGravity", Rigidbody_get_useGravity)                           \
    X("TavixEngine.Rigidbody::set_useGravity", Rigidbody_set_useGravity)                           \
    X("TavixEngine.Rigidbody::get_isKinematic", Rigidbody_get_isKinematic)                         \
    X("TavixEngine.Rigidbody::set_isKinematic", Rigidbody_set_isKinematic)                         \
    X("TavixEngine.Rigidbody::set_freezeRotation", Rigidbody_set_freezeRotation)                   \
    X("TavixEngine.Rigidbody::set_constraints", Rigidbody_set_constraints)                         \
    X("TavixEngine.Rigidbody::INTERNAL_get_position", Rigidbody_get_position)                      \
    X("TavixEngine.Rigidbody::INTERNAL_CALL_MovePosition", Rigidbody_MovePosition)                 \
    X("TavixEngine.Rigidbody::INTERNAL_CALL_MoveRotation", Rigidbody_MoveRotation)                 \
    X("TavixEngine.Collider::set_enabled", Collider_set_enabled)                                   \
    X("TavixEngine.Collider::INTERNAL_get_bounds", Collider_get_bounds)                            \
    X("TavixEngine.Collider::INTERNAL_CALL_Internal_Raycast", Collider_Internal_Raycast)           \
    X("TavixEngine.BoxCollider::INTERNAL_get_center", BoxCollider_get_center)                      \
    X("TavixEngine.BoxCollider::INTERNAL_set_center", BoxCollider_set_center)                      \
    X("TavixEngine.BoxCollider::INTERNAL_set_size", BoxCollider_set_size)                          \
    X("TavixEngine.SphereCollider::set_radius", SphereCollider_set_radius)                         \
    X("TavixEngine.Joint::get_connectedBody", Joint_get_connectedBody)                             \
    X("TavixEngine.Joint::set_connectedBody", Joint_set_connectedBody)                             \
    X("TavixEngine.Joint::INTERNAL_set_axis", Joint_set_axis)                                      \
    X("TavixEngine.Joint::INTERNAL_get_connectedAnchor", Joint_get_connectedAnchor)                \
    X("TavixEngine.Joint::INTERNAL_set_connectedAnchor", Joint_set_connectedAnchor)                \
    X("TavixEngine.Joint::set_enableCollision", Joint_set_enableCollision)                         \
    X("TavixEngine.HingeJoint::INTERNAL_set_limits", HingeJoint_set_limits)                        \
    X("TavixEngine.HingeJoint::set_useLimits", HingeJoint_set_useLimits)

// Registers every name of the list (a second run registers them again).
void RegisterPhysicsInternalCalls();
