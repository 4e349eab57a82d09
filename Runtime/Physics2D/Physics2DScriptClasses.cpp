/*
 * Implements the script-side 2D physics classes by forwarding to internal calls, directly or
 * through a fuller overload. The short Raycast and CircleCast add an unbounded depth range, and
 * the full forms zero a hit record and let the internal call fill it. A hit stores a collider,
 * from which its getters walk to the body and then to a transform. Objects that come back under a
 * base type are downcast here. The registrations at the end tie each class to its managed name and
 * member list.
 */
#include "Runtime/Physics2D/Physics2DScriptClasses.h"

#include <limits>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/InternalCall.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace TavixEngine
{
// One entry type per 2D internal call, named as its engine function.
namespace Physics2DCalls
{
// The function's signature is taken from its declaration by decltype, so an entry follows a
// changed parameter list by itself. The engine name must stay qualified: inside the struct, the
// bare name would mean the struct.
#define TAVIX_PHYSICS2D_CALL_ENTRY(key, function)                                                  \
    struct function                                                                                \
    {                                                                                              \
        using Function = decltype(&Physics2DInternalCalls::function);                              \
        static constexpr const char* kKey = key;                                                   \
    };
// RegisterPhysics2DInternalCalls expands this same list, so a key used here is also the key the
// function's address is registered under. A new call needs a row in the list, not an edit in both
// places.
TAVIX_PHYSICS2D_INTERNAL_CALLS(TAVIX_PHYSICS2D_CALL_ENTRY)
#undef TAVIX_PHYSICS2D_CALL_ENTRY
}  // namespace Physics2DCalls

#define Call2D(function) TAVIX_INTERNAL_CALL(Physics2DCalls::function)

namespace
{
// Used with both signs as the default depth range, so no finite depth falls outside it.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
}

Collider2D* RaycastHit2D::get_collider() const
{
    // The downcast is unchecked at run time. It holds because the queries fill this field from an
    // engine collider; a null stays null.
    return static_cast<Collider2D*>(collider);
}

Rigidbody2D* RaycastHit2D::get_rigidbody() const
{
    // A missed query leaves the zeroed record, whose collider is null. The test must come first
    // because the next call passes the collider on as the object to work on.
    if (!Object::op_Implicit(collider))
        return nullptr;
    return get_collider()->get_attachedRigidbody();
}

// The body's transform wins over the collider's. If a collider on a child object belongs to a body
// on its parent, the result is the parent's transform, not the child's.
Transform* RaycastHit2D::get_transform() const
{
    Rigidbody2D* body = get_rigidbody();
    if (Object::op_Implicit(body))
        return body->get_transform();
    // Reached when the collider has no body, so its own transform is the best answer left.
    if (Object::op_Implicit(collider))
        return collider->get_transform();
    return nullptr;
}

void Physics2D::IgnoreCollision(Collider2D* collider1, Collider2D* collider2, bool ignore)
{
    Call2D(Physics2D_IgnoreCollision)(collider1, collider2, ignore);
}

// Turns ignoring on. Only the three-argument form can turn it off again, by passing false.
void Physics2D::IgnoreCollision(Collider2D* collider1, Collider2D* collider2)
{
    IgnoreCollision(collider1, collider2, true);
}

// Writes hit only when something was struck, so the caller has to initialise the record first.
void Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance,
                                 int32_t layerMask, float minDepth, float maxDepth,
                                 RaycastHit2D& hit)
{
    Call2D(Physics2D_Internal_Raycast)(origin, direction, distance, layerMask, minDepth, maxDepth,
                                       hit);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                int32_t layerMask, float minDepth, float maxDepth)
{
    // The empty braces matter: on a miss the internal call leaves hit untouched, and this zeroed
    // record is what the caller gets.
    RaycastHit2D hit{};
    Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                int32_t layerMask)
{
    return Raycast(origin, direction, distance, layerMask, -kInfinity, kInfinity);
}

System::ArrayOf<RaycastHit2D>* Physics2D::RaycastAll(Vector2 origin, Vector2 direction,
                                                     float distance, int32_t layerMask)
{
    // The internal call is typed to return a plain System::Array, but it builds an array of
    // RaycastHit2D, which makes the cast valid. Without hits the array has length 0 and is not
    // null.
    return static_cast<System::ArrayOf<RaycastHit2D>*>(Call2D(Physics2D_RaycastAll)(
        origin, direction, distance, layerMask, -kInfinity, kInfinity));
}

void Physics2D::Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                    int32_t layerMask, float minDepth, float maxDepth,
                                    RaycastHit2D& hit)
{
    Call2D(Physics2D_Internal_CircleCast)(origin, radius, direction, distance, layerMask, minDepth,
                                          maxDepth, hit);
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                   int32_t layerMask, float minDepth, float maxDepth)
{
    // Zeroed for the same reason as in Raycast: a miss writes nothing.
    RaycastHit2D hit{};
    Internal_CircleCast(origin, radius, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                   int32_t layerMask)
{
    return CircleCast(origin, radius, direction, distance, layerMask, -kInfinity, kInfinity);
}

Vector2 Rigidbody2D::get_position()
{
    // The position comes back through a reference parameter, not as a return value.
    Vector2 value{};
    Call2D(Rigidbody2D_get_position)(this, value);
    return value;
}

float Rigidbody2D::get_mass()
{
    return Call2D(Rigidbody2D_get_mass)(this);
}

void Rigidbody2D::set_mass(float value)
{
    Call2D(Rigidbody2D_set_mass)(this, value);
}

void Rigidbody2D::set_gravityScale(float value)
{
    Call2D(Rigidbody2D_set_gravityScale)(this, value);
}

void Rigidbody2D::set_isKinematic(bool value)
{
    Call2D(Rigidbody2D_set_isKinematic)(this, value);
}

void Rigidbody2D::AddForce(Vector2 force)
{
    // The scoped enum does not convert to an integer by itself, hence the cast; the engine
    // receives mode 0.
    Call2D(Rigidbody2D_AddForce)(this, force, int32_t(ForceMode2D::Force));
}

void Collider2D::set_isTrigger(bool value)
{
    Call2D(Collider2D_set_isTrigger)(this, value);
}

void Collider2D::set_offset(Vector2 value)
{
    Call2D(Collider2D_set_offset)(this, value);
}

Rigidbody2D* Collider2D::get_attachedRigidbody()
{
    // The internal call returns a Component, which is known to be a body because it comes from the
    // collider's attached body.
    return static_cast<Rigidbody2D*>(Call2D(Collider2D_get_attachedRigidbody)(this));
}

void CircleCollider2D::set_radius(float value)
{
    Call2D(CircleCollider2D_set_radius)(this, value);
}

void BoxCollider2D::set_size(Vector2 value)
{
    Call2D(BoxCollider2D_set_size)(this, value);
}

System::ArrayOf<Vector2>* PolygonCollider2D::get_points()
{
    return Call2D(PolygonCollider2D_get_points)(this);
}

void PolygonCollider2D::set_points(System::ArrayOf<Vector2>* value)
{
    Call2D(PolygonCollider2D_set_points)(this, value);
}

void PolygonCollider2D::SetPath(int32_t index, System::ArrayOf<Vector2>* points)
{
    Call2D(PolygonCollider2D_SetPath)(this, index, points);
}

Rigidbody2D* Joint2D::get_connectedBody()
{
    return static_cast<Rigidbody2D*>(Call2D(Joint2D_get_connectedBody)(this));
}

void Joint2D::set_connectedBody(Rigidbody2D* value)
{
    Call2D(Joint2D_set_connectedBody)(this, value);
}

void AnchoredJoint2D::set_connectedAnchor(Vector2 value)
{
    Call2D(AnchoredJoint2D_set_connectedAnchor)(this, value);
}

void HingeJoint2D::set_useLimits(bool value)
{
    Call2D(HingeJoint2D_set_useLimits)(this, value);
}

void HingeJoint2D::set_limits(JointAngleLimits2D value)
{
    // The internal call takes the limits by reference, here to this method's own copy, so the
    // caller's value is out of reach.
    Call2D(HingeJoint2D_set_limits)(this, value);
}
#undef Call2D
}  // namespace TavixEngine

namespace TavixEngine
{
// The enum is named without a qualifier, so this line has to stand inside the namespace. The class
// registrations below use full names at global scope.
TAVIX_MANAGED_ENUM_METADATA(ForceMode2D, "TavixEngine", "TavixEngine", "ForceMode2D");
}  // namespace TavixEngine

// The member list is the one the class body passes to TAVIX_MANAGED_MEMBERS, so declaration and
// registration stay in step. The value types RaycastHit2D and JointAngleLimits2D are registered
// beside the internal calls instead.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Physics2D, "TavixEngine", "TavixEngine", "Physics2D",
                                 PHYSICS2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Rigidbody2D, "TavixEngine", "TavixEngine",
                                 "Rigidbody2D", RIGIDBODY2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Collider2D, "TavixEngine", "TavixEngine",
                                 "Collider2D", COLLIDER2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::CircleCollider2D, "TavixEngine", "TavixEngine",
                                 "CircleCollider2D", CIRCLE_COLLIDER2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::BoxCollider2D, "TavixEngine", "TavixEngine",
                                 "BoxCollider2D", BOX_COLLIDER2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::PolygonCollider2D, "TavixEngine", "TavixEngine",
                                 "PolygonCollider2D", POLYGON_COLLIDER2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Joint2D, "TavixEngine", "TavixEngine", "Joint2D",
                                 JOINT2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AnchoredJoint2D, "TavixEngine", "TavixEngine",
                                 "AnchoredJoint2D", ANCHORED_JOINT2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::HingeJoint2D, "TavixEngine", "TavixEngine",
                                 "HingeJoint2D", HINGE_JOINT2_D_MEMBERS);
