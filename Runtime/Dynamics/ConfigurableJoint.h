#pragma once
// ConfigurableJoint: all six degrees of freedom of a kit six-axis joint. Each
// linear and angular axis is locked (0), limited (1) or free (2); one linear
// limit, a twist limit pair about the primary axis and two swing limits;
// position and velocity drives on every axis, or one spherical-interpolation
// drive for the rotation, towards a target pose and target velocities;
// optional projection; axes given in world space; and the two bodies
// swapped in the kit joint.

#include "Runtime/Dynamics/Joint.h"

class ConfigurableJoint : public Joint
{
    TAVIX_DECLARE_OBJECT_CLASS(ConfigurableJoint, Joint)
    TAVIX_DECLARE_TRANSFER()
public:
    ConfigurableJoint(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void Create() override;
    // The normal is the secondary axis; in world space as given when configured so.
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const override;

    void SetSecondaryAxis(const Vector3f& axis);

    // The settings, stored only: they reach the kit at the next Create.
    int m_XMotion = 2, m_YMotion = 2, m_ZMotion = 2;
    int m_AngularXMotion = 2, m_AngularYMotion = 2, m_AngularZMotion = 2;
    SoftJointLimitSpring m_LinearLimitSpring;
    SoftJointLimit m_LinearLimit;
    SoftJointLimitSpring m_AngularXLimitSpring;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimitSpring m_AngularYZLimitSpring;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    JointDrive m_AngularYZDrive, m_AngularXDrive, m_SlerpDrive;
    int m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 180.0f;
    int m_RotationDriveMode = 0;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;
    Vector3f m_TargetPosition{0, 0, 0};
    Quaternionf m_TargetRotation{0, 0, 0, 1};
    Vector3f m_TargetVelocity{0, 0, 0};
    Vector3f m_TargetAngularVelocity{0, 0, 0};
    Vector3f m_SecondaryAxis{0, 1, 0};

protected:
    ~ConfigurableJoint() override = default;
    int OwnActorIndex() const override { return m_SwapBodies ? 1 : 0; }

private:
    void ClampLimits();
};
