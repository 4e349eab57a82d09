#pragma once
// CharacterJoint: a ball-and-socket joint for ragdoll limbs, as a kit
// six-axis joint with the three linear axes locked: the twist about the
// joint axis between a low and a high limit, the swing bounded about the
// swing axis and about the third axis, optional soft limits and projection.

#include "Runtime/Dynamics/Joint.h"

class CharacterJoint : public Joint
{
    TAVIX_DECLARE_OBJECT_CLASS(CharacterJoint, Joint)
    TAVIX_DECLARE_TRANSFER()
public:
    CharacterJoint(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void Create() override;
    // The normal is the swing axis.
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;

    void SetSwingAxis(const Vector3f& axis);
    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    // Each stores and clamps the value, then updates the kit joint.
    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);
    void SetTwistLimitSpring(const SoftJointLimitSpring& spring);
    void SetSwingLimitSpring(const SoftJointLimitSpring& spring);
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    const SoftJointLimitSpring& GetTwistLimitSpring() const { return m_TwistLimitSpring; }
    const SoftJointLimitSpring& GetSwingLimitSpring() const { return m_SwingLimitSpring; }
    // Stored only: they reach the kit at the next Create.
    void SetEnableProjection(bool enable) { m_EnableProjection = enable; }
    void SetProjectionDistance(float distance) { m_ProjectionDistance = distance; }
    void SetProjectionAngle(float degrees) { m_ProjectionAngle = degrees; }

protected:
    ~CharacterJoint() override = default;

private:
    void ClampTwistLimits();
    void ApplyTwistLimit(const SoftJointLimit& limit, bool low);
    void ApplySwingLimit(const SoftJointLimit& limit, bool first);
    physics3d::D6Joint* Kit() const { return static_cast<physics3d::D6Joint*>(m_PhysicsJoint); }

    Vector3f m_SwingAxis{0, 1, 0};
    SoftJointLimitSpring m_TwistLimitSpring;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimitSpring m_SwingLimitSpring;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
    bool m_EnableProjection = false;
    float m_ProjectionDistance = 0.0f;
    float m_ProjectionAngle = 0.0f;
};
