/*
 * Gives scripts typed methods for 3D physics and, beside each class, the list of those methods
 * that TAVIX_MANAGED_MEMBERS receives. Vectors, rays and joint limits are passed by value here,
 * while the functions in PhysicsInternalCalls take them by reference and answer through a return
 * value, a hit record or a vector they fill. The queries are static; the component classes declare
 * no fields here and act on the engine object behind the script object. A method appears twice, in
 * its class and in that class's list, so adding, renaming or retyping one means changing both.
 */
#pragma once
// The managed 3D physics classes scripts use: Physics' queries with their
// default distance and layers, the rigid body, the joints and the box and
// sphere colliders, each a thin caller of the 3D internal calls
// (PhysicsScripting.h). Rays are split into origin and direction as they are.

#include "Kits/ClassLibrary/SystemArray.h"
#include "Runtime/Dynamics/PhysicsScripting.h"

namespace TavixEngine
{
// The frozen position and rotation axes, passed to the engine as they are.
enum class RigidbodyConstraints : int32_t
{
    // The single-axis values are separate bits from 2 to 64, so they can be joined in one integer:
    // 4 for the Y position and 16 for the X rotation make 20. No name here uses the bit worth 1.
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    // Masks for three axes at once: 2 + 4 + 8 = 14 and 16 + 32 + 64 = 112, and the two joined give
    // 126. A changed axis bit has to be carried into these by hand.
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
TAVIX_MANAGED_ENUM(RigidbodyConstraints)

class Rigidbody;

// Overloaded names need MethodAs with a cast, because &Physics::Raycast alone doesn't say which
// overload is meant; the two Internal_ methods have one form and use plain Method. The commas of a
// cast lie inside the parentheses of its function type, so the preprocessor still sees a single
// argument. A cast that matches no declaration below fails to compile.
#define PHYSICS_MEMBERS(X)                                                                         \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Method, Internal_Raycast, kScriptingMethodPrivate)                                           \
    X(MethodAs, "Raycast",                                                                         \
      static_cast<bool (*)(TavixEngine::Vector3, TavixEngine::Vector3, TavixEngine::RaycastHit&,   \
                           float, int32_t)>(&Physics::Raycast))                                    \
    X(MethodAs, "Raycast",                                                                         \
      static_cast<bool (*)(TavixEngine::Ray, TavixEngine::RaycastHit&)>(&Physics::Raycast))        \
    X(MethodAs, "Raycast",                                                                         \
      static_cast<bool (*)(TavixEngine::Ray, TavixEngine::RaycastHit&, float, int32_t)>(           \
          &Physics::Raycast))                                                                      \
    X(Method, Internal_CapsuleCast, kScriptingMethodPrivate)                                       \
    X(MethodAs, "SphereCast",                                                                      \
      static_cast<bool (*)(TavixEngine::Vector3, float, TavixEngine::Vector3,                      \
                           TavixEngine::RaycastHit&, float, int32_t)>(&Physics::SphereCast))       \
    X(MethodAs, "SphereCast",                                                                      \
      static_cast<bool (*)(TavixEngine::Ray, float, TavixEngine::RaycastHit&, float, int32_t)>(    \
          &Physics::SphereCast))                                                                   \
    X(MethodAs, "RaycastAll",                                                                      \
      static_cast<System::ArrayOf<TavixEngine::RaycastHit>* (*)(TavixEngine::Vector3,              \
                                                                TavixEngine::Vector3, float,       \
                                                                int32_t)>(&Physics::RaycastAll))   \
    X(MethodAs, "RaycastAll",                                                                      \
      static_cast<System::ArrayOf<TavixEngine::RaycastHit>* (*)(TavixEngine::Ray, float,           \
                                                                int32_t)>(&Physics::RaycastAll))   \
    X(MethodAs, "IgnoreCollision",                                                                 \
      static_cast<void (*)(TavixEngine::Collider*, TavixEngine::Collider*, bool)>(                 \
          &Physics::IgnoreCollision))                                                              \
    X(MethodAs, "IgnoreCollision",                                                                 \
      static_cast<void (*)(TavixEngine::Collider*, TavixEngine::Collider*)>(                       \
          &Physics::IgnoreCollision))

// The default mask -5 has every bit set but the one worth 4: for layer 2, -5 & (1 << 2) is 0 and
// the layer is left out, while for layer 3, -5 & (1 << 3) is 8 and the layer takes part.
class Physics : public System::Object
{
    TAVIX_MANAGED_CLASS(Physics, System::Object)

public:
    // Every layer but layer 2.
    static constexpr int32_t kDefaultRaycastLayers = -5;

    // The direction needn't have unit length, because the engine side divides it by its length.
    // With direction (0, 0, 4) and maxDistance 10 the ray reaches 10 units, not 40.
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                                 float maxDistance, int32_t layerMask);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                        int32_t layerMask);
    // Without a limit, on every layer but layer 2.
    static bool Raycast(Ray ray, RaycastHit& hit);
    // layerMask is a set of bits, not a layer number: 1 << 3 = 8 picks layer 3, while passing 3
    // would pick layers 0 and 1.
    static bool Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask);
    // With point1 equal to point2 the capsule has no length and is a sphere of the given radius,
    // which is the case SphereCast builds on.
    static bool Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius,
                                     Vector3 direction, RaycastHit& hit, float maxDistance,
                                     int32_t layerMask);
    // A capsule cast whose two end points are the origin.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance, int32_t layerMask);
    static bool SphereCast(Ray ray, float radius, RaycastHit& hit, float maxDistance,
                           int32_t layerMask);
    // A direction too short to use gives an array of length zero, not null, so a caller can loop
    // over the result without a special case for it.
    static System::ArrayOf<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction,
                                                   float maxDistance, int32_t layerMask);
    static System::ArrayOf<RaycastHit>* RaycastAll(Ray ray, float maxDistance, int32_t layerMask);
    // Both colliders must be live script objects, as a null or destroyed one raises. The flag is
    // passed on as given, so true and false go through the same engine call.
    static void IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore);
    static void IgnoreCollision(Collider* collider1, Collider* collider2);

    TAVIX_MANAGED_MEMBERS(PHYSICS_MEMBERS)
};

#define RIGIDBODY_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Methods, set_velocity, get_mass, set_mass, get_useGravity, set_useGravity, get_isKinematic,  \
      set_isKinematic, set_freezeRotation, set_constraints, get_position, MovePosition,            \
      MoveRotation)

// Nothing about the body is cached on the script side: each getter asks the engine again, so two
// reads can differ if the engine changed the body in between.
class Rigidbody : public Component
{
    TAVIX_MANAGED_CLASS(Rigidbody, Component)

public:
    void set_velocity(Vector3 value);
    float get_mass();
    void set_mass(float value);
    bool get_useGravity();
    void set_useGravity(bool value);
    bool get_isKinematic();
    void set_isKinematic(bool value);
    void set_freezeRotation(bool value);
    // The enum is declared over int32_t, the type Rigidbody_set_constraints takes, so the bits
    // cross without conversion. There is no getter here to read them back.
    void set_constraints(RigidbodyConstraints value);
    // Zero when the engine writes nothing.
    Vector3 get_position();
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    TAVIX_MANAGED_MEMBERS(RIGIDBODY_MEMBERS)
};

#define JOINT_MEMBERS(X)                                                                           \
    X(Methods, get_connectedBody, set_connectedBody, set_axis, get_connectedAnchor,                \
      set_connectedAnchor, set_enableCollision)

// Left unsealed, unlike the other component classes here, because HingeJoint derives from it and
// inherits its body, axis, anchor and collision methods.
class Joint : public Component
{
    TAVIX_MANAGED_CLASS(Joint, Component)

public:
    Rigidbody* get_connectedBody();
    // Null is a legal argument and reaches the engine as instance ID 0.
    void set_connectedBody(Rigidbody* value);
    void set_axis(Vector3 value);
    // Zero when the engine writes nothing.
    Vector3 get_connectedAnchor();
    void set_connectedAnchor(Vector3 value);
    void set_enableCollision(bool value);

    TAVIX_MANAGED_MEMBERS(JOINT_MEMBERS)
};

#define HINGE_JOINT_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Methods, set_limits, set_useLimits)

class HingeJoint : public Joint
{
    TAVIX_MANAGED_CLASS(HingeJoint, Joint)

public:
    // Sends a copy of the limits, so changing a JointLimits afterwards doesn't reach the hinge
    // until this is called again. Whether limits are in use is set by a separate call,
    // set_useLimits.
    void set_limits(JointLimits value);
    void set_useLimits(bool value);

    TAVIX_MANAGED_MEMBERS(HINGE_JOINT_MEMBERS)
};

#define BOX_COLLIDER_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Methods, get_center, set_center, set_size)

class BoxCollider : public Collider
{
    TAVIX_MANAGED_CLASS(BoxCollider, Collider)

public:
    // Zero when the engine writes nothing.
    Vector3 get_center();
    void set_center(Vector3 value);
    void set_size(Vector3 value);

    TAVIX_MANAGED_MEMBERS(BOX_COLLIDER_MEMBERS)
};

#define SPHERE_COLLIDER_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Method, set_radius)

class SphereCollider : public Collider
{
    TAVIX_MANAGED_CLASS(SphereCollider, Collider)

public:
    // The radius is forwarded without a range check on the way, so what a zero or negative value
    // does is decided by the engine's collider.
    void set_radius(float value);

    TAVIX_MANAGED_MEMBERS(SPHERE_COLLIDER_MEMBERS)
};
}  // namespace TavixEngine
