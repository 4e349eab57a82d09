#pragma once
// The hinge, fixed and spring joints on the Joint base.
//
// HingeJoint turns about one axis, with an optional limit, spring towards a
// target angle and motor: a kit revolute joint, or a six-axis joint whose
// only free axis is the twist when the spring is on and the motor off. It
// makes a new kit joint at every Create and keeps the old one's frames.
// FixedJoint locks the two bodies together. SpringJoint keeps the distance of
// the two anchor points between a minimum and a maximum with a spring.

#include "Runtime/Dynamics/Joint.h"

class HingeJoint : public Joint
{
    TAVIX_DECLARE_OBJECT_CLASS(HingeJoint, Joint)
    TAVIX_DECLARE_TRANSFER()
public:
    HingeJoint(MemLabelIdentifier label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Create() override;

    void SetLimits(const JointLimits& limits);
    const JointLimits& GetLimits() const { return m_Limits; }
    void SetUseLimits(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    // Stored only: they reach the kit at the next Create.
    void SetSpring(const JointSpring& spring) { m_Spring = spring; }
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetUseSpring(bool use) { m_UseSpring = use; }
    bool GetUseSpring() const { return m_UseSpring; }
    void SetMotor(const JointMotor& motor) { m_Motor = motor; }
    const JointMotor& GetMotor() const { return m_Motor; }
    void SetUseMotor(bool use) { m_UseMotor = use; }
    bool GetUseMotor() const { return m_UseMotor; }
    bool UsesD6() const { return m_UsesD6; }

protected:
    ~HingeJoint() override = default;

private:
    void ApplyLimits();
    void ApplySpring();
    void ApplyMotor();

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
    bool m_UsesD6 = false;
};

class FixedJoint : public Joint
{
    TAVIX_DECLARE_OBJECT_CLASS(FixedJoint, Joint)
    TAVIX_DECLARE_TRANSFER()
public:
    FixedJoint(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void Create() override;

protected:
    ~FixedJoint() override = default;
};

class SpringJoint : public Joint
{
    TAVIX_DECLARE_OBJECT_CLASS(SpringJoint, Joint)
    TAVIX_DECLARE_TRANSFER()
public:
    SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void Create() override;

    // Stored only: they reach the kit at the next Create.
    void SetMinDistance(float distance) { m_MinDistance = distance; }
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance) { m_MaxDistance = distance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetSpring(float spring) { m_Spring = spring; }
    float GetSpring() const { return m_Spring; }
    void SetDamper(float damper) { m_Damper = damper; }
    float GetDamper() const { return m_Damper; }

protected:
    ~SpringJoint() override = default;

private:
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_Spring = 10.0f;
    float m_Damper = 0.2f;
};
