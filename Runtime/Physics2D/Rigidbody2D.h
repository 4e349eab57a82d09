#pragma once
// Rigidbody2D: puts its game object under 2D rigid-body simulation. While the
// game object is active it owns one Box2D body of the 2D world, whose
// properties follow the stored fields and whose mass is m_Mass; hidden wheel
// joints on the ground body hold the x or y position. Scripts and animation
// move the body by moving the transform; the manager writes the body's pose
// back after each step and interpolates it between steps.

#include <cstdint>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/Physics2D/Physics2DList.h"

class b2Body;
class Collider2D;
class b2Joint;
class Joint2D;
class Rigidbody2D;
struct AnimatorMoveBuiltinData;

// The poses the manager keeps per body for the write-back and interpolation.
struct InterpolationPose2D
{
    explicit InterpolationPose2D(Rigidbody2D* owner);

    Physics2DListNode<Rigidbody2D> node;  // the manager's interpolation list
    Vector3f previousPosition;            // at the start of the last fixed step
    Quaternionf previousRotation;
    Vector3f writtenPosition;  // what the manager wrote last
    Quaternionf writtenRotation;
    Vector3f currentPosition;  // what the last fixed step wrote
    Quaternionf currentRotation;
    float pendingAngularVelocity;  // radians per second, put back after the next step
    bool writing;                  // the manager is writing this body's transform
    bool historyValid;             // the previous pose is valid
    bool pendingAngular;           // root motion overrides the angular velocity for one step
};

class Rigidbody2D : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(Rigidbody2D, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    enum Constraints
    {
        kFreezePositionX = 1,
        kFreezePositionY = 2,
        kFreezeRotation = 4,
    };
    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    enum SleepingMode
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2,
    };
    enum ForceMode
    {
        kForce = 0,
        kImpulse = 1,
    };

    explicit Rigidbody2D(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    // Creates the body on an active game object; loads other than from a file
    // or code apply the fields to the body again.
    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Destroys the body and leaves the manager.
    void Deactivate(int operation) override;

    // The body, or null while there is none.
    b2Body* GetBody() const { return m_Body; }
    void CreateBody();

    float GetMass() const { return m_Mass; }
    float GetLinearDrag() const { return m_LinearDrag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    float GetGravityScale() const { return m_GravityScale; }
    bool GetIsKinematic() const { return m_IsKinematic; }
    int GetInterpolate() const { return m_Interpolate; }
    int GetSleepingMode() const { return m_SleepingMode; }
    int GetCollisionDetection() const { return m_CollisionDetection; }
    int GetConstraints() const { return m_Constraints; }

    // Clamped to [0.0001, 1000000] (NaN: 1); resets the body's mass data.
    void SetMass(float mass);
    // Clamped to [-1000000, 1000000] (NaN: 1); wakes the body unless 0.
    void SetGravityScale(float scale);
    // Kinematic or dynamic; becoming kinematic stops the body.
    void SetIsKinematic(bool kinematic);
    void SetSleepingMode(int mode);

    // Dynamic bodies only; through the centre of mass.
    void AddForce(const Vector2f& force, int mode);
    // The force rotated by the body's rotation.
    void AddRelativeForce(const Vector2f& force, int mode);
    void AddTorque(float torque, int mode);

    // The body's position, or the transform's x, y without a body.
    Vector2f GetPosition() const;
    Vector2f GetVelocity() const;
    float GetAngularVelocityDegrees() const;
    bool IsSleeping() const;
    bool IsSimulated() const;

    // The distinct colliders of the body's fixtures, in address order; appends
    // and gives their number.
    int GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const;
    // Rebuilds the enabled colliders of the game object and its active
    // descendants, so that they attach to this body.
    void RecreateColliders();

    // The 2D joints attached to the body; appends.
    void GetAttachedJoints(dynamic_array<Joint2D*>& joints) const;
    // Makes the attached 2D joints anew, keeping their reference angles.
    void RefreshJoints();

    // The body's fixed rotation from bit 4, and the freeze joints from bits 1
    // and 2 at the current centre of mass (only destroyed with destroyOnly).
    void ApplyConstraints(bool destroyOnly);
    // To the origin with angle 0 and no velocity.
    void ResetInvalidPose();

    void ClearInterpolationHistory() { m_Pose.historyValid = false; }
    void BeginInterpolationStep()
    {
        m_Pose.previousPosition = m_Pose.currentPosition;
        m_Pose.previousRotation = m_Pose.currentRotation;
        m_Pose.historyValid = true;
    }
    InterpolationPose2D& GetInterpolationPose() { return m_Pose; }
    const InterpolationPose2D& GetInterpolationPose() const { return m_Pose; }
    Physics2DListNode<Rigidbody2D>& GetDepthNode() { return m_DepthNode; }

    // Root motion: the angular velocity that turns the body to the target angle
    // in one fixed step; put back by RestoreVelocityOverrides after the step.
    void OverrideAngularVelocity(float targetAngle);
    void RestoreVelocityOverrides();

    // The handlers of "OnTransformChanged" and "OnAnimatorMoveBuiltin".
    void OnTransformChanged(int mask);
    void OnAnimatorMoveBuiltin(AnimatorMoveBuiltinData& move);

protected:
    ~Rigidbody2D() override;

private:
    friend struct Rigidbody2DTestAccess;

    void DestroyFreezeJoints();
    b2Joint* CreateFreezeJoint(float axisX, float axisY);

    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;
    int32_t m_Constraints;

    b2Body* m_Body;
    b2Joint* m_FreezeX;
    b2Joint* m_FreezeY;
    Physics2DListNode<Rigidbody2D> m_DepthNode;
    InterpolationPose2D m_Pose;
};
