/*
 * Forwards the methods of the script-facing 3D physics classes to engine functions, each reached
 * through an internal call. A table macro makes one entry type per call, holding its key and
 * function type, and Call3D picks an entry by the function's name. The overloads with fewer or
 * packed arguments fill in defaults or unpack a ray, and end in the same few calls as the full
 * ones. Instance methods pass this as the first argument and keep no state of their own. The
 * registrations at the end tie the classes to their managed names and member lists.
 */
#include "Runtime/Dynamics/PhysicsScriptClasses.h"

#include <limits>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/InternalCall.h"

namespace TavixEngine
{
// One entry type per 3D internal call, named as its engine function.
namespace PhysicsCalls
{
// The function type is taken from the engine's own declaration, so a wrapper whose arguments no
// longer fit it fails to compile instead of passing them wrongly at run time.
#define TAVIX_PHYSICS_CALL_ENTRY(key, function)                                                    \
    struct function                                                                                \
    {                                                                                              \
        using Function = decltype(&PhysicsInternalCalls::function);                                \
        static constexpr const char* kKey = key;                                                   \
    };
// Expands once for each row of the call list, so a new call needs a row there before Call3D can
// name it.
TAVIX_PHYSICS_INTERNAL_CALLS(TAVIX_PHYSICS_CALL_ENTRY)
#undef TAVIX_PHYSICS_CALL_ENTRY
}  // namespace PhysicsCalls

// Takes the bare function name and adds the namespace, so a misspelt name is a compile error
// rather than a failed lookup.
#define Call3D(function) TAVIX_INTERNAL_CALL(PhysicsCalls::function)

namespace
{
// The distance passed by the ray overload that takes none, meaning no limit.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
}

// The ray overloads that fill a RaycastHit all end here. The engine writes the result through the
// reference, so hit is meaningful only when this returns true.
bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                               float maxDistance, int32_t layerMask)
{
    return Call3D(Physics_Internal_Raycast)(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask)
{
    return Internal_Raycast(origin, direction, hit, maxDistance, layerMask);
}

// Leaves the layers to kDefaultRaycastLayers; a caller who wants other layers has to use the
// longer overload.
bool Physics::Raycast(Ray ray, RaycastHit& hit)
{
    return Raycast(ray, hit, kInfinity, kDefaultRaycastLayers);
}

bool Physics::Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask)
{
    return Internal_Raycast(ray.get_origin(), ray.get_direction(), hit, maxDistance, layerMask);
}

bool Physics::Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                   RaycastHit& hit, float maxDistance, int32_t layerMask)
{
    return Call3D(Physics_Internal_CapsuleCast)(point1, point2, radius, direction, hit, maxDistance,
                                                layerMask);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int32_t layerMask)
{
    return Internal_CapsuleCast(origin, origin, radius, direction, hit, maxDistance, layerMask);
}

// The ray's origin serves as both end points, as in the overload above, and its direction as that
// of the sweep.
bool Physics::SphereCast(Ray ray, float radius, RaycastHit& hit, float maxDistance,
                         int32_t layerMask)
{
    return Internal_CapsuleCast(ray.get_origin(), ray.get_origin(), radius, ray.get_direction(),
                                hit, maxDistance, layerMask);
}

System::ArrayOf<RaycastHit>* Physics::RaycastAll(Vector3 origin, Vector3 direction,
                                                 float maxDistance, int32_t layerMask)
{
    // The cast isn't checked at run time, so the engine function must return an array whose
    // elements are RaycastHit.
    return static_cast<System::ArrayOf<RaycastHit>*>(
        Call3D(Physics_RaycastAll)(origin, direction, maxDistance, layerMask));
}

System::ArrayOf<RaycastHit>* Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask)
{
    return RaycastAll(ray.get_origin(), ray.get_direction(), maxDistance, layerMask);
}

// Passing false goes through the same call and asks for the pair to collide again.
void Physics::IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore)
{
    Call3D(Physics_IgnoreCollision)(collider1, collider2, ignore);
}

// Short form that can only switch the collision off; turning it back on takes the overload with
// the flag.
void Physics::IgnoreCollision(Collider* collider1, Collider* collider2)
{
    IgnoreCollision(collider1, collider2, true);
}

void Rigidbody::set_velocity(Vector3 value)
{
    Call3D(Rigidbody_set_velocity)(this, value);
}

float Rigidbody::get_mass()
{
    return Call3D(Rigidbody_get_mass)(this);
}

void Rigidbody::set_mass(float value)
{
    Call3D(Rigidbody_set_mass)(this, value);
}

bool Rigidbody::get_useGravity()
{
    return Call3D(Rigidbody_get_useGravity)(this);
}

void Rigidbody::set_useGravity(bool value)
{
    Call3D(Rigidbody_set_useGravity)(this, value);
}

bool Rigidbody::get_isKinematic()
{
    return Call3D(Rigidbody_get_isKinematic)(this);
}

void Rigidbody::set_isKinematic(bool value)
{
    Call3D(Rigidbody_set_isKinematic)(this, value);
}

void Rigidbody::set_freezeRotation(bool value)
{
    Call3D(Rigidbody_set_freezeRotation)(this, value);
}

void Rigidbody::set_constraints(RigidbodyConstraints value)
{
    // The engine function takes the constraints as a plain 32-bit integer, so the enum's values
    // must be the bits it expects.
    Call3D(Rigidbody_set_constraints)(this, int32_t(value));
}

Vector3 Rigidbody::get_position()
{
    // Struct results come back through a reference instead of the return value, unlike the float
    // of get_mass. The local starts zeroed, so it is defined even if the call writes nothing.
    Vector3 value{};
    Call3D(Rigidbody_get_position)(this, value);
    return value;
}

void Rigidbody::MovePosition(Vector3 position)
{
    Call3D(Rigidbody_MovePosition)(this, position);
}

void Rigidbody::MoveRotation(Quaternion rotation)
{
    Call3D(Rigidbody_MoveRotation)(this, rotation);
}

Rigidbody* Joint::get_connectedBody()
{
    // A null result stays null through the cast, so callers must be ready for a joint with no
    // connected body.
    return static_cast<Rigidbody*>(Call3D(Joint_get_connectedBody)(this));
}

void Joint::set_connectedBody(Rigidbody* value)
{
    // The pointer is handed on unchecked, null included.
    Call3D(Joint_set_connectedBody)(this, value);
}

void Joint::set_axis(Vector3 value)
{
    Call3D(Joint_set_axis)(this, value);
}

Vector3 Joint::get_connectedAnchor()
{
    Vector3 value{};
    Call3D(Joint_get_connectedAnchor)(this, value);
    return value;
}

void Joint::set_connectedAnchor(Vector3 value)
{
    Call3D(Joint_set_connectedAnchor)(this, value);
}

void Joint::set_enableCollision(bool value)
{
    Call3D(Joint_set_enableCollision)(this, value);
}

void HingeJoint::set_limits(JointLimits value)
{
    // Passes the limits as one struct and leaves the use-limits switch alone; that has its own
    // setter.
    Call3D(HingeJoint_set_limits)(this, value);
}

void HingeJoint::set_useLimits(bool value)
{
    Call3D(HingeJoint_set_useLimits)(this, value);
}

Bounds Collider::get_bounds()
{
    // Filled in by the engine through the reference, as with the vector getters.
    Bounds value{};
    Call3D(Collider_get_bounds)(this, value);
    return value;
}

// Static, so the collider to test comes as an ordinary argument; Raycast supplies this. The ray is
// handed over whole here, not split into origin and direction as in Physics, and there is no layer
// mask because a single collider is tested.
bool Collider::Internal_Raycast(Collider* collider, Ray ray, RaycastHit& hit, float maxDistance)
{
    return Call3D(Collider_Internal_Raycast)(collider, ray, hit, maxDistance);
}

bool Collider::Raycast(Ray ray, RaycastHit& hit, float maxDistance)
{
    return Internal_Raycast(this, ray, hit, maxDistance);
}

Vector3 BoxCollider::get_center()
{
    Vector3 value{};
    Call3D(BoxCollider_get_center)(this, value);
    return value;
}

void BoxCollider::set_center(Vector3 value)
{
    Call3D(BoxCollider_set_center)(this, value);
}

void BoxCollider::set_size(Vector3 value)
{
    Call3D(BoxCollider_set_size)(this, value);
}

void SphereCollider::set_radius(float value)
{
    Call3D(SphereCollider_set_radius)(this, value);
}
#undef Call3D

// Stands inside the namespace and so uses the enum's short name, while the class registrations
// below stand outside and need qualified ones.
TAVIX_MANAGED_ENUM_METADATA(RigidbodyConstraints, "TavixEngine", "TavixEngine",
                            "RigidbodyConstraints");
}  // namespace TavixEngine

// The member list is a macro kept apart from the method bodies above, so a method added to the
// class has to be added to its list as well to be registered.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Physics, "TavixEngine", "TavixEngine", "Physics",
                                 PHYSICS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Rigidbody, "TavixEngine", "TavixEngine", "Rigidbody",
                                 RIGIDBODY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Joint, "TavixEngine", "TavixEngine", "Joint",
                                 JOINT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::HingeJoint, "TavixEngine", "TavixEngine",
                                 "HingeJoint", HINGE_JOINT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::BoxCollider, "TavixEngine", "TavixEngine",
                                 "BoxCollider", BOX_COLLIDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::SphereCollider, "TavixEngine", "TavixEngine",
                                 "SphereCollider", SPHERE_COLLIDER_MEMBERS);
