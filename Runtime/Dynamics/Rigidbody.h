#pragma once
// Rigidbody: the simulated body of a game object. It owns one kit dynamic
// actor, whose user data is the body; colliders of its game object and of
// children without a body of their own attach their shapes to it. The body
// keeps its settings (mass, drag, gravity, kinematic state, constraints,
// interpolation, collision detection) on the actor, and the physics manager's
// step writes the actor's pose back to the transform. Main thread only.

#include <cstdint>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Kits/Physics3DKit/Physics3D.h"
#include "Runtime/ObjectModel/Component.h"

class Collider;
struct AnimatorMoveBuiltinData;
namespace physics3d
{
class VehicleNoDrive;
struct WheelQueryResult;
}  // namespace physics3d

// The previous simulated pose of an interpolated body.
struct RigidbodyInterpolationInfo
{
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 1};
    class Rigidbody* body = nullptr;
    int skip = 1;
};

// Engine force modes.
enum ForceMode
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeAcceleration = 5,
};

class Rigidbody : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(Rigidbody, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    Rigidbody(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Transform changes reach it.
    uint32_t GetSupportedMessages() override { return 8; }
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int operation) override;

    // An actor whose in-scene state is `active`.
    void Create(bool active);
    void ReleaseActor(bool rehomeColliders);
    physics3d::RigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }

    void SetMass(float mass);
    float GetMass() const;
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetUseGravity(bool use);
    bool GetUseGravity() const;
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetConstraints(int constraints);
    int GetConstraints() const { return m_Constraints; }
    void SetFreezeRotation(bool freeze);
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetInterpolation(int mode);
    int GetInterpolation() const { return m_Interpolate; }
    void SetCenterOfMass(const Vector3f& center);
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;
    bool GetImplicitMassDistribution() const { return m_ImplicitMassDistribution; }

    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void WakeUp();
    bool IsSleeping() const;

    // The kit vehicle of the body's wheel colliders (null without a wheel),
    // its wheels' query records (owned) and its index in the vehicle registry
    // (-1: none).
    physics3d::VehicleNoDrive* GetVehicle() const { return m_Vehicle; }
    void SetVehicle(physics3d::VehicleNoDrive* vehicle) { m_Vehicle = vehicle; }
    physics3d::WheelQueryResult* GetWheelQueryResults() const { return m_WheelQueryResults; }
    void SetWheelQueryResults(physics3d::WheelQueryResult* results)
    {
        m_WheelQueryResults = results;
    }
    int GetVehicleIndex() const { return m_VehicleIndex; }
    void SetVehicleIndex(int index) { m_VehicleIndex = index; }
    // The vehicle's shapes are stamped with its index again before the next step.
    void MarkVehicleDirty();

    void SetPoseFromTransform();
    void ApplyConstraints();
    void UpdateMassDistribution();
    uint32_t GetPoseFromTransformFlags() const { return m_PoseFromTransformFlags; }
    RigidbodyInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo; }
    // The "OnTransformChanged" handler.
    void TransformChanged(int mask);
    // The "OnAnimatorMoveBuiltin" handler: the animator's root motion moves the
    // body (kinematic: teleported; dynamic: through its velocity).
    void AnimatorMove(AnimatorMoveBuiltinData& move);

protected:
    ~Rigidbody() override;

private:
    void UpdateInterpolationRegistration();
    void CollectColliders(dynamic_array<Collider*>& colliders) const;
    bool CheckRotation(const Quaternionf& rotation) const;
    void SetKinematicTargetPart(const Vector3f* position, const Quaternionf* rotation);

    physics3d::RigidDynamic* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InScene = false;
    bool m_ImplicitMassDistribution = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    int m_AppliedCollisionDetection = 0;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    uint8_t m_Interpolate = 0;
    uint32_t m_PoseFromTransformFlags = 0;
    RigidbodyInterpolationInfo* m_InterpolationInfo = nullptr;
    physics3d::Transform m_KinematicTarget;
    bool m_HasKinematicTarget = false;
    physics3d::VehicleNoDrive* m_Vehicle = nullptr;
    physics3d::WheelQueryResult* m_WheelQueryResults = nullptr;
    int m_VehicleIndex = -1;
};
