#pragma once
// The managed 3D physics classes scripts use: Physics' queries with their
// default distance and layers, the rigid body, the joints and the box and
// sphere colliders, each a thin caller of the 3D internal calls
// (PhysicsScripting.h). Rays are split into origin and direction as they are.

#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/Dynamics/PhysicsScripting.h"

namespace TavixEngine
{
// The frozen position and rotation axes, passed to the engine as they are.
enum class RigidbodyConstraints : int32_t
{
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
TAVIX_MANAGED_ENUM(RigidbodyConstraints)

class Rigidbody;

class Physics : public System::Object
{
    TAVIX_MANAGED_CLASS(Physics, System::Object)

public:
    // Every layer but layer 2.
    static constexpr int32_t kDefaultRaycastLayers = -5;

    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                                 float maxDistance, int32_t layerMask);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                        int32_t layerMask);
    // Without a limit, on every layer but layer 2.
    static bool Raycast(Ray ray, RaycastHit& hit);
    static bool Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask);
    static bool Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius,
                                     Vector3 direction, RaycastHit& hit, float maxDistance,
                                     int32_t layerMask);
    // A capsule cast whose two end points are the origin.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance, int32_t layerMask);
    static bool SphereCast(Ray ray, float radius, RaycastHit& hit, float maxDistance,
                           int32_t layerMask);
    static System::ArrayOf<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction,
                                                   float maxDistance, int32_t layerMask);
    static System::ArrayOf<RaycastHit>* RaycastAll(Ray ray, float maxDistance, int32_t layerMask);
    static void IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore);
    static void IgnoreCollision(Collider* collider1, Collider* collider2);
};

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
    void set_constraints(RigidbodyConstraints value);
    // Zero when the engine writes nothing.
    Vector3 get_position();
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
};

class Joint : public Component
{
    TAVIX_MANAGED_CLASS(Joint, Component)

public:
    Rigidbody* get_connectedBody();
    void set_connectedBody(Rigidbody* value);
    void set_axis(Vector3 value);
    // Zero when the engine writes nothing.
    Vector3 get_connectedAnchor();
    void set_connectedAnchor(Vector3 value);
    void set_enableCollision(bool value);
};

class HingeJoint : public Joint
{
    TAVIX_MANAGED_CLASS(HingeJoint, Joint)

public:
    void set_limits(JointLimits value);
    void set_useLimits(bool value);
};

class BoxCollider : public Collider
{
    TAVIX_MANAGED_CLASS(BoxCollider, Collider)

public:
    // Zero when the engine writes nothing.
    Vector3 get_center();
    void set_center(Vector3 value);
    void set_size(Vector3 value);
};

class SphereCollider : public Collider
{
    TAVIX_MANAGED_CLASS(SphereCollider, Collider)

public:
    void set_radius(float value);
};
}  // namespace TavixEngine
