#pragma once
// Joint: the base of the 3D joint components. A joint sits beside a Rigidbody
// and ties it to a connected body or to the world through one kit joint,
// whose user data is the component. The base keeps the anchor, axis and
// connected anchor, computes the two local frames from them and the
// transforms, binds the actors, and passes the break limits and the
// collision and preprocessing flags; the subclasses make their kind of kit
// joint and translate their own fields. Main thread only.
//
// Angles are degrees here and radians in the kit (degrees / 360 × 2 × π with
// π in single precision); an infinite break force or torque goes to the kit as
// the largest float.

#include <algorithm>
#include <cstdint>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Kits/Physics3DKit/Physics3D.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Rigidbody;

// The conversions every joint uses.
constexpr float kJointPi = 3.1415927f;
inline float JointRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * kJointPi;
}
// 177 degrees in radians: the widest twist limit the joints give the kit.
constexpr float kJointLargestTwist = 3.0892329f;
// An infinite limit as the kit takes it.
float KitBreakLimit(float limit);

// A spring towards a target angle (degrees); also the wheel's suspension.
struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;

    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A motor towards a target angular speed (degrees per second).
struct JointMotor
{
    float targetVelocity = 0.0f;
    float force = 0.0f;
    int32_t freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The hinge's angular limits (degrees); a contact distance of 0 or less is automatic.
struct JointLimits
{
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;
    float bounceMinVelocity = 0.2f;
    float contactDistance = 0.0f;

    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One limit of the character and configurable joints (an angle in degrees, or
// a distance for the linear limit).
struct SoftJointLimit
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float contactDistance = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SoftJointLimitSpring
{
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimitSpring"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The limit record of version 1 data, with its own spring.
struct SoftJointLimitTavix4
{
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    SoftJointLimit Limit() const { return SoftJointLimit{limit, bounciness, 0.0f}; }
    static const char* GetTypeString() { return "SoftJointLimit_Tavix4"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The larger spring and the larger damper of two version 1 records, for the
// one spring that now serves both limits.
inline SoftJointLimitSpring LargerSpring(const SoftJointLimitTavix4& a,
                                         const SoftJointLimitTavix4& b)
{
    return SoftJointLimitSpring{std::max(a.spring, b.spring), std::max(a.damper, b.damper)};
}

// A drive of the configurable joint: mode bit 1 uses the spring (position),
// bit 2 the damper (velocity).
struct JointDrive
{
    int32_t mode = 0;
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 3.4028235e38f;

    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The flags of Joint::ApplyLocalFrames and Joint::UpdateLocalFrames.
enum JointFrameFlags
{
    kJointFrameRotations = 1,
    kJointFramePositions = 2,
    kJointFrameBoth = 3,
};

class Joint : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(Joint, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    Joint(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void Deactivate(int operation) override;
    void CleanupBeforeDestroy() override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool autoConfigure);
    virtual void SetEnableCollision(bool enable);
    // The joint frame in world space: anchor, axis and normal.
    virtual void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const;
    // Makes or reconfigures the kit joint, ending with FinishCreate.
    virtual void Create() = 0;
    // UpdateLocalFrames when the game object is active and a kit joint exists.
    virtual void ApplyLocalFrames(int flags);

    // Refuses (with an error) the own game object's body.
    void SetConnectedBody(PPtr<Rigidbody> body);
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    void SetEnablePreprocessing(bool enable);
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    // The force and torque the kit constraint applied in the last step.
    void GetAppliedForces(Vector3f& force, Vector3f& torque) const;
    Vector3f CalculateGlobalConnectedAnchor(bool autoConfigure);
    void UpdateLocalFrames(int flags);
    void FinishCreate(int ownActorIndex);
    void Cleanup();

    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    bool GetEnablePreprocessing() const { return m_EnablePreprocessing; }
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    physics3d::Joint* GetKitJoint() const { return m_PhysicsJoint; }

protected:
    ~Joint() override;

    // The common fields as each class stores them, around its own fields.
    template <class TransferFunction>
    void TransferLeadingFields(TransferFunction& transfer, bool anchors, bool axis);
    template <class TransferFunction>
    void TransferTrailingFields(TransferFunction& transfer);

    // The own game object's body, its actor made and placed; null (with an
    // error) without a body.
    Rigidbody* PrepareOwnBody();
    // A new kit joint of the concrete type between the own actor and the
    // connected one (or the world), identity frames; null without a body.
    physics3d::Joint* MakeKitJoint(uint16_t concreteType);
    // MakeKitJoint when there is no kit joint yet; false when there is none after.
    bool EnsureKitJoint(uint16_t concreteType);
    // The axis the frames use: (1, 0, 0) for a zero one.
    Vector3f FrameAxis() const;
    // The world frame from the axis and a normal in local space (world space
    // when worldSpace), ortho-normalised.
    void FrameWithNormal(const Vector3f& localNormal, bool worldSpace, Vector3f& anchor,
                         Vector3f& axis, Vector3f& normal) const;
    // The connected body's actor when it resolves and is active, else null (the world).
    physics3d::RigidActor* ConnectedActor();
    // The game object exists and is active in the hierarchy.
    bool IsActiveJoint() const;
    // The kit's wake for each dynamic, non-kinematic actor of the kit joint.
    void WakeKitActors();
    // Which actor slot the own body takes in the frames (1 for swapped bodies).
    virtual int OwnActorIndex() const { return 0; }

    bool m_AutoConfigureConnectedAnchor = true;
    physics3d::Joint* m_PhysicsJoint = nullptr;
    Vector3f m_Anchor{0, 0, 0};
    Vector3f m_ConnectedAnchor{0, 0, 0};
    Vector3f m_Axis{1, 0, 0};
    bool m_FramesApplied = false;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision = false;
    bool m_EnablePreprocessing = true;
    PPtr<Rigidbody> m_ConnectedBody;
};

// The rotation whose columns are x, y and x × y, normalised.
Quaternionf JointFrameRotation(const Vector3f& x, const Vector3f& y);
