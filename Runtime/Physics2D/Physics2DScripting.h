#pragma once
// The internal calls that scripts reach 2D physics through: the queries, the
// ignored pairs, rigid bodies, colliders and joints, registered by name when
// the 2D physics module starts. Each converts its arguments and results and
// calls the engine's operation. TavixEngine.RaycastHit2D is the queries' hit
// record with the collider's script object in its last field.

#include <cstddef>
#include <cstdint>

#include "Runtime/ObjectModel/IPhysics2D.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Collider2D;
class Rigidbody2D;

#define RAYCAST_HIT2_D_MEMBERS(X)                                                                  \
    X(Field, Vector2, castCentre,                                                                  \
      kScriptingFieldPrivate) /* where the cast shape touches (for a ray, the point) */            \
    X(Field, Vector2, point, kScriptingFieldPrivate)                                               \
    X(Field, Vector2, normal, kScriptingFieldPrivate)                                              \
    X(Field, float, distance, kScriptingFieldPrivate)                                              \
    X(Field, float, fraction, kScriptingFieldPrivate)                                              \
    X(Field, Component*, collider, kScriptingFieldPrivate)                                         \
    X(Methods, get_point, get_normal, get_fraction, get_collider, get_rigidbody, get_transform)

// Laid out as the engine's RaycastHit2D.
struct RaycastHit2D
{
    TAVIX_MANAGED_STRUCT(RaycastHit2D)

    TAVIX_MANAGED_MEMBERS(RAYCAST_HIT2_D_MEMBERS)

    Vector2 get_point() const { return point; }
    Vector2 get_normal() const { return normal; }
    float get_fraction() const { return fraction; }
    Collider2D* get_collider() const;
    // Null for a null or destroyed collider, else the collider's body.
    Rigidbody2D* get_rigidbody() const;
    // The live body's transform, else the live collider's, else null.
    Transform* get_transform() const;
};
static_assert(sizeof(RaycastHit2D) == sizeof(::RaycastHit2D));
static_assert(offsetof(RaycastHit2D, distance) == offsetof(::RaycastHit2D, distance));
static_assert(offsetof(RaycastHit2D, collider) == offsetof(::RaycastHit2D, collider));

#define JOINT_ANGLE_LIMITS2_D_MEMBERS(X)                                                           \
    X(Field, float, m_LowerAngle, kScriptingFieldPrivate)                                          \
    X(Field, float, m_UpperAngle, kScriptingFieldPrivate)                                          \
    X(Methods, set_min, set_max)

// Laid out as the engine's JointAngleLimits2D (degrees).
struct JointAngleLimits2D
{
    TAVIX_MANAGED_STRUCT(JointAngleLimits2D)

    TAVIX_MANAGED_MEMBERS(JOINT_ANGLE_LIMITS2_D_MEMBERS)

    void set_min(float value) { m_LowerAngle = value; }
    void set_max(float value) { m_UpperAngle = value; }
};

// Instance calls raise System.NullReferenceException (empty message) for a
// null or destroyed object and then do nothing else. Components come as
// their component objects; a null or destroyed argument reads as none.
namespace Physics2DInternalCalls
{
void Physics2D_IgnoreCollision(Component* first, Component* second, bool ignore);
// The nearest hit, written into the record with its collider's script object;
// without a hit the record is left as it was.
void Physics2D_Internal_Raycast(Vector2& origin, Vector2& direction, float distance,
                                int32_t layerMask, float minDepth, float maxDepth,
                                RaycastHit2D& hit);
System::Array* Physics2D_RaycastAll(Vector2& origin, Vector2& direction, float distance,
                                    int32_t layerMask, float minDepth, float maxDepth);
void Physics2D_Internal_CircleCast(Vector2& origin, float radius, Vector2& direction,
                                   float distance, int32_t layerMask, float minDepth,
                                   float maxDepth, RaycastHit2D& hit);

void Rigidbody2D_get_position(Component* self, Vector2& value);
float Rigidbody2D_get_mass(Component* self);
void Rigidbody2D_set_mass(Component* self, float value);
void Rigidbody2D_set_gravityScale(Component* self, float value);
void Rigidbody2D_set_isKinematic(Component* self, bool value);
// Mode 0 a force, 1 an impulse.
void Rigidbody2D_AddForce(Component* body, Vector2& force, int32_t mode);

void Collider2D_set_isTrigger(Component* self, bool value);
void Collider2D_set_offset(Component* self, Vector2& value);
Component* Collider2D_get_attachedRigidbody(Component* self);
void CircleCollider2D_set_radius(Component* self, float value);
void BoxCollider2D_set_size(Component* self, Vector2& value);
// The first path's points (none without paths).
System::ArrayOf<Vector2>* PolygonCollider2D_get_points(Component* self);
// The paths become the one path of the points (a null array: an empty path).
void PolygonCollider2D_set_points(Component* self, System::ArrayOf<Vector2>* points);
// A negative index raises System.ArgumentException; an index past the paths
// is logged and the shape rebuilt from the unchanged paths.
void PolygonCollider2D_SetPath(Component* self, int32_t index, System::ArrayOf<Vector2>* points);

Component* Joint2D_get_connectedBody(Component* self);
// The body's instance ID is kept whether or not the body still exists.
void Joint2D_set_connectedBody(Component* self, Component* body);
void AnchoredJoint2D_set_connectedAnchor(Component* self, Vector2& value);
void HingeJoint2D_set_useLimits(Component* self, bool value);
void HingeJoint2D_set_limits(Component* self, JointAngleLimits2D& value);
}  // namespace Physics2DInternalCalls
}  // namespace TavixEngine

// Each binding key with its engine function, in one list.
#define TAVIX_PHYSICS2D_INTERNAL_CALLS(X)                                                          \
    X("TavixEngine.Physics2D::IgnoreCollision(TavixEngine.Collider2D,TavixEngine.Collider2D,"      \
      "System.Boolean)",                                                                           \
      Physics2D_IgnoreCollision)                                                                   \
    X("TavixEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(TavixEngine.Vector2&,"                \
      "TavixEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single,"               \
      "TavixEngine.RaycastHit2D&)",                                                                \
      Physics2D_Internal_Raycast)                                                                  \
    X("TavixEngine.Physics2D::INTERNAL_CALL_RaycastAll(TavixEngine.Vector2&,TavixEngine.Vector2&," \
      "System.Single,System.Int32,System.Single,System.Single)",                                   \
      Physics2D_RaycastAll)                                                                        \
    X("TavixEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast(TavixEngine.Vector2&,"             \
      "System.Single,TavixEngine.Vector2&,System.Single,System.Int32,System.Single,"               \
      "System.Single,TavixEngine.RaycastHit2D&)",                                                  \
      Physics2D_Internal_CircleCast)                                                               \
    X("TavixEngine.Rigidbody2D::INTERNAL_get_position(TavixEngine.Vector2&)",                      \
      Rigidbody2D_get_position)                                                                    \
    X("TavixEngine.Rigidbody2D::get_mass()", Rigidbody2D_get_mass)                                 \
    X("TavixEngine.Rigidbody2D::set_mass(System.Single)", Rigidbody2D_set_mass)                    \
    X("TavixEngine.Rigidbody2D::set_gravityScale(System.Single)", Rigidbody2D_set_gravityScale)    \
    X("TavixEngine.Rigidbody2D::set_isKinematic(System.Boolean)", Rigidbody2D_set_isKinematic)     \
    X("TavixEngine.Rigidbody2D::INTERNAL_CALL_AddForce(TavixEngine.Rigidbody2D,"                   \
      "TavixEngine.Vector2&,TavixEngine.ForceMode2D)",                                             \
      Rigidbody2D_AddForce)                                                                        \
    X("TavixEngine.Collider2D::set_isTrigger(System.Boolean)", Collider2D_set_isTrigger)           \
    X("TavixEngine.Collider2D::INTERNAL_set_offset(TavixEngine.Vector2&)", Collider2D_set_offset)  \
    X("TavixEngine.Collider2D::get_attachedRigidbody()", Collider2D_get_attachedRigidbody)         \
    X("TavixEngine.CircleCollider2D::set_radius(System.Single)", CircleCollider2D_set_radius)      \
    X("TavixEngine.BoxCollider2D::INTERNAL_set_size(TavixEngine.Vector2&)",                        \
      BoxCollider2D_set_size)                                                                      \
    X("TavixEngine.PolygonCollider2D::get_points()", PolygonCollider2D_get_points)                 \
    X("TavixEngine.PolygonCollider2D::set_points(TavixEngine.Vector2[])",                          \
      PolygonCollider2D_set_points)                                                                \
    X("TavixEngine.PolygonCollider2D::SetPath(System.Int32,TavixEngine.Vector2[])",                \
      PolygonCollider2D_SetPath)                                                                   \
    X("TavixEngine.Joint2D::get_connectedBody()", Joint2D_get_connectedBody)                       \
    X("TavixEngine.Joint2D::set_connectedBody(TavixEngine.Rigidbody2D)",                           \
      Joint2D_set_connectedBody)                                                                   \
    X("TavixEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor(TavixEngine.Vector2&)",           \
      AnchoredJoint2D_set_connectedAnchor)                                                         \
    X("TavixEngine.HingeJoint2D::set_useLimits(System.Boolean)", HingeJoint2D_set_useLimits)       \
    X("TavixEngine.HingeJoint2D::INTERNAL_set_limits(TavixEngine.JointAngleLimits2D&)",            \
      HingeJoint2D_set_limits)

// Registers every call of the list under the name before its '('.
void RegisterPhysics2DInternalCalls();
