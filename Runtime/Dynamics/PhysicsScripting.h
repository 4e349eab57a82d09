/*
 * Sets the contract between scripts and the 3D physics engine: two value types that cross the
 * border, the functions that take them, and one list that pairs each function with its managed
 * signature. Objects and numbers are passed directly, while vectors, rays, rotations, hit records
 * and limits go by reference, and some of those references carry results back. A call passes from
 * a script class through its key to the function here, then on to the physics manager or an engine
 * component. A new call needs a declaration, a definition and a list entry, and the entry's
 * signature must be kept in step with the function by hand.
 */
#pragma once
// The internal calls that scripts reach 3D physics through: scene casts,
// ignored pairs, rigid bodies, colliders and joints, registered by name when the
// physics module starts. TavixEngine.RaycastHit is the query's hit record with
// the collider's script object in its last field.

#include <cstddef>
#include <cstdint>

#include "Runtime/Dynamics/ColliderScripting.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
// The Field entries declare the struct's fields, so their order is the memory order: with 8-byte
// pointers the offsets are 0, 12, 24, 28, 32 and 40. Moving or resizing one breaks the match with
// the engine record that PhysicsScripting.cpp asserts. m_FaceID and m_UV are filled on a hit but
// have no getter in this list.
#define RAYCAST_HIT_MEMBERS(X)                                                                     \
    X(Field, Vector3, m_Point, kScriptingFieldPrivate)                                             \
    X(Field, Vector3, m_Normal, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, m_FaceID, kScriptingFieldPrivate)                                            \
    X(Field, float, m_Distance, kScriptingFieldPrivate)                                            \
    X(Field, Vector2, m_UV, kScriptingFieldPrivate) /* barycentric */                              \
    X(Field, Collider*, m_Collider, kScriptingFieldPrivate)                                        \
    X(Methods, get_point, get_normal, get_distance, get_collider)

// Laid out as the engine's RaycastHitRecord.
struct RaycastHit
{
    TAVIX_MANAGED_STRUCT(RaycastHit)

    TAVIX_MANAGED_MEMBERS(RAYCAST_HIT_MEMBERS)

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    // Measured along a normalized direction for scene casts, so it is a length in world units
    // whatever the length of the direction the script gave.
    float get_distance() const { return m_Distance; }
    // Null after a cast that found nothing, since the single-hit calls clear this field first.
    // Check it, or the cast's result, before using the other getters, which may return values left
    // from an earlier hit.
    Collider* get_collider() const { return m_Collider; }
};
// With 8-byte pointers the sum is 12 + 12 + 4 + 4 + 8 + 8 = 48, with no padding because the
// pointer falls on offset 40. On other pointer sizes the first operand is true and the size isn't
// tested here.
static_assert(sizeof(void*) != 8 || sizeof(RaycastHit) == 48);

// Five floats in a row, 20 bytes. HingeJoint_set_limits reads all five, though set_min and set_max
// are the only accessors in this list; the other three go along with whatever the struct already
// holds.
#define JOINT_LIMITS_MEMBERS(X)                                                                    \
    X(Field, float, m_Min, kScriptingFieldPrivate)                                                 \
    X(Field, float, m_Max, kScriptingFieldPrivate)                                                 \
    X(Field, float, m_Bounciness, kScriptingFieldPrivate)                                          \
    X(Field, float, m_BounceMinVelocity, kScriptingFieldPrivate)                                   \
    X(Field, float, m_ContactDistance, kScriptingFieldPrivate)                                     \
    X(Methods, set_min, set_max)

// Laid out as the engine's JointLimits (degrees).
struct JointLimits
{
    TAVIX_MANAGED_STRUCT(JointLimits)

    TAVIX_MANAGED_MEMBERS(JOINT_LIMITS_MEMBERS)

    void set_min(float value) { m_Min = value; }
    // Neither setter compares the two ends, so a minimum above the maximum is stored as given. The
    // change stays in this struct until it is handed to the hinge through set_limits.
    void set_max(float value) { m_Max = value; }
};

// A script object of an engine class converts to its engine object; a null
// or destroyed one raises System.NullReferenceException and the call does not
// run. Rigid bodies come as their component objects.
namespace PhysicsInternalCalls
{
// Returns true with hit filled when something was struck. On false just the collider field has
// been written, to null. A direction of length 1e-5 or less returns false without a query.
bool Physics_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hit, float distance,
                              int32_t layerMask);
// Follows the same rules for hit and direction as the raycast above. point1 and point2 are the
// capsule's two end points, not its outermost tips, which is why equal points leave a sphere of
// the radius.
bool Physics_Internal_CapsuleCast(Vector3& point1, Vector3& point2, float radius,
                                  Vector3& direction, RaycastHit& hit, float distance,
                                  int32_t layerMask);
// Returns the base array type, but its elements are RaycastHit structs stored by value, the type
// Physics::RaycastAll gives to scripts. With a direction too short to use the array has no
// elements.
System::Array* Physics_RaycastAll(Vector3& origin, Vector3& direction, float distance,
                                  int32_t layerMask);
// The list is registered by the name before the parenthesis, so two overloads of one managed name
// would share a name there. IgnoreCollision therefore has a single entry, the form with the flag.
void Physics_IgnoreCollision(Collider* first, Collider* second, bool ignore);

// The script object comes first in these calls, even where the key doesn't show it:
// INTERNAL_set_velocity lists just the vector, and the object it is called on arrives as self.
void Rigidbody_set_velocity(Component* self, Vector3& value);
float Rigidbody_get_mass(Component* self);
void Rigidbody_set_mass(Component* self, float value);
bool Rigidbody_get_useGravity(Component* self);
void Rigidbody_set_useGravity(Component* self, bool value);
bool Rigidbody_get_isKinematic(Component* self);
void Rigidbody_set_isKinematic(Component* self, bool value);
void Rigidbody_set_freezeRotation(Component* self, bool value);
// Takes the enum as its underlying int32_t, although the key names RigidbodyConstraints, because
// the managed signature and the native parameter type are written separately.
void Rigidbody_set_constraints(Component* self, int32_t value);
// A vector result comes back through the reference, not as a return value. The caller should set
// it beforehand, since a raise leaves it unwritten.
void Rigidbody_get_position(Component* self, Vector3& value);
// For this call and MoveRotation the key names the Rigidbody as an explicit first parameter. The
// native shape is the same as for the setters: object first, then the value.
void Rigidbody_MovePosition(Component* body, Vector3& position);
void Rigidbody_MoveRotation(Component* body, Quaternion& rotation);

void Collider_set_enabled(Collider* self, bool value);
void Collider_get_bounds(Collider* self, Bounds& value);
// The ray crosses as one struct here, while the scene casts above take origin and direction apart.
// On a hit the collider in the record is the very object passed in.
bool Collider_Internal_Raycast(Collider* collider, Ray& ray, RaycastHit& hit, float distance);
// self is declared as the base Collider, but the object must be a box, because the definition
// converts it to the engine's BoxCollider. The same holds for the sphere call below with its own
// type.
void BoxCollider_get_center(Collider* self, Vector3& value);
void BoxCollider_set_center(Collider* self, Vector3& value);
void BoxCollider_set_size(Collider* self, Vector3& value);
void SphereCollider_set_radius(Collider* self, float value);

// Joints come as their component objects; a null body detaches without raising.
Component* Joint_get_connectedBody(Component* self);
void Joint_set_connectedBody(Component* self, Component* body);
// The axis is passed on with the length it came with; unlike the cast directions it isn't
// normalized on the way.
void Joint_set_axis(Component* self, Vector3& value);
void Joint_get_connectedAnchor(Component* self, Vector3& value);
void Joint_set_connectedAnchor(Component* self, Vector3& value);
void Joint_set_enableCollision(Component* self, bool value);
// Reads the struct and writes nothing back. All five values are sent together, so a script that
// wants to change one must supply the other four as well.
void HingeJoint_set_limits(Component* self, JointLimits& value);
// Independent of the call above: neither function calls the other, so a script that wants new
// limits in force sets the values and the switch.
void HingeJoint_set_useLimits(Component* self, bool value);
}  // namespace PhysicsInternalCalls
}  // namespace TavixEngine

// Each binding key (the managed signature) with its engine function, in one list.
#define TAVIX_PHYSICS_INTERNAL_CALLS(X)                                                            \
    X("TavixEngine.Physics::INTERNAL_CALL_Internal_Raycast(TavixEngine.Vector3&,TavixEngine."      \
      "Vector3&,TavixEngine.RaycastHit&,System.Single,System.Int32)",                              \
      Physics_Internal_Raycast)                                                                    \
    X("TavixEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast(TavixEngine.Vector3&,TavixEngine."  \
      "Vector3&,System.Single,TavixEngine.Vector3&,TavixEngine.RaycastHit&,System.Single,System."  \
      "Int32)",                                                                                    \
      Physics_Internal_CapsuleCast)                                                                \
    X("TavixEngine.Physics::INTERNAL_CALL_RaycastAll(TavixEngine.Vector3&,TavixEngine.Vector3&,"   \
      "System.Single,System.Int32)",                                                               \
      Physics_RaycastAll)                                                                          \
    X("TavixEngine.Physics::IgnoreCollision(TavixEngine.Collider,TavixEngine.Collider,System."     \
      "Boolean)",                                                                                  \
      Physics_IgnoreCollision)                                                                     \
    X("TavixEngine.Rigidbody::INTERNAL_set_velocity(TavixEngine.Vector3&)",                        \
      Rigidbody_set_velocity)                                                                      \
    X("TavixEngine.Rigidbody::get_mass()", Rigidbody_get_mass)                                     \
    X("TavixEngine.Rigidbody::set_mass(System.Single)", Rigidbody_set_mass)                        \
    X("TavixEngine.Rigidbody::get_useGravity()", Rigidbody_get_useGravity)                         \
    X("TavixEngine.Rigidbody::set_useGravity(System.Boolean)", Rigidbody_set_useGravity)           \
    X("TavixEngine.Rigidbody::get_isKinematic()", Rigidbody_get_isKinematic)                       \
    X("TavixEngine.Rigidbody::set_isKinematic(System.Boolean)", Rigidbody_set_isKinematic)         \
    X("TavixEngine.Rigidbody::set_freezeRotation(System.Boolean)", Rigidbody_set_freezeRotation)   \
    X("TavixEngine.Rigidbody::set_constraints(TavixEngine.RigidbodyConstraints)",                  \
      Rigidbody_set_constraints)                                                                   \
    X("TavixEngine.Rigidbody::INTERNAL_get_position(TavixEngine.Vector3&)",                        \
      Rigidbody_get_position)                                                                      \
    X("TavixEngine.Rigidbody::INTERNAL_CALL_MovePosition(TavixEngine.Rigidbody,TavixEngine."       \
      "Vector3&)",                                                                                 \
      Rigidbody_MovePosition)                                                                      \
    X("TavixEngine.Rigidbody::INTERNAL_CALL_MoveRotation(TavixEngine.Rigidbody,TavixEngine."       \
      "Quaternion&)",                                                                              \
      Rigidbody_MoveRotation)                                                                      \
    X("TavixEngine.Collider::set_enabled(System.Boolean)", Collider_set_enabled)                   \
    X("TavixEngine.Collider::INTERNAL_get_bounds(TavixEngine.Bounds&)", Collider_get_bounds)       \
    X("TavixEngine.Collider::INTERNAL_CALL_Internal_Raycast(TavixEngine.Collider,TavixEngine.Ray&" \
      ",TavixEngine.RaycastHit&,System.Single)",                                                   \
      Collider_Internal_Raycast)                                                                   \
    X("TavixEngine.BoxCollider::INTERNAL_get_center(TavixEngine.Vector3&)",                        \
      BoxCollider_get_center)                                                                      \
    X("TavixEngine.BoxCollider::INTERNAL_set_center(TavixEngine.Vector3&)",                        \
      BoxCollider_set_center)                                                                      \
    X("TavixEngine.BoxCollider::INTERNAL_set_size(TavixEngine.Vector3&)", BoxCollider_set_size)    \
    X("TavixEngine.SphereCollider::set_radius(System.Single)", SphereCollider_set_radius)          \
    X("TavixEngine.Joint::get_connectedBody()", Joint_get_connectedBody)                           \
    X("TavixEngine.Joint::set_connectedBody(TavixEngine.Rigidbody)", Joint_set_connectedBody)      \
    X("TavixEngine.Joint::INTERNAL_set_axis(TavixEngine.Vector3&)", Joint_set_axis)                \
    X("TavixEngine.Joint::INTERNAL_get_connectedAnchor(TavixEngine.Vector3&)",                     \
      Joint_get_connectedAnchor)                                                                   \
    X("TavixEngine.Joint::INTERNAL_set_connectedAnchor(TavixEngine.Vector3&)",                     \
      Joint_set_connectedAnchor)                                                                   \
    X("TavixEngine.Joint::set_enableCollision(System.Boolean)", Joint_set_enableCollision)         \
    X("TavixEngine.HingeJoint::INTERNAL_set_limits(TavixEngine.JointLimits&)",                     \
      HingeJoint_set_limits)                                                                       \
    X("TavixEngine.HingeJoint::set_useLimits(System.Boolean)", HingeJoint_set_useLimits)

// Registers every call of the list under the name before its '(' (a second run
// registers them again).
void RegisterPhysicsInternalCalls();
