/*
 * Keeps the settings of a six-axis joint and turns them into a D6 joint of the physics kit. Reset
 * gives the fields their defaults, Transfer moves them through serialization, and CheckConsistency
 * brings the limits into range. None of these three calls the kit joint directly; Create is the
 * step that writes motions, limits, drives, targets and projection to it. Within Create order
 * matters, because motions are set first and a limit of zero width later overrides them with a
 * lock. SetSecondaryAxis is the lighter path, which changes one field and reapplies the joint
 * frames.
 */
#include "Runtime/Dynamics/ConfigurableJoint.h"

#include <algorithm>
#include <type_traits>

#include "Foundation/Math/Rotations.h"
#include "Runtime/Dynamics/KitVectors.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(ConfigurableJoint);
TAVIX_IMPLEMENT_TRANSFER(ConfigurableJoint);

namespace
{
// Bit 1 of the mode lets the spring through and bit 2 the damper; a term whose bit is clear
// becomes 0. With spring 100, damper 5 and mode 1, the kit gets stiffness 100 and damping 0; mode
// 3 passes both. The force limit is passed whatever the mode.
physics3d::D6JointDrive KitDrive(const JointDrive& drive)
{
    physics3d::D6JointDrive kit;
    kit.stiffness = (drive.mode & 1) != 0 ? drive.positionSpring : 0.0f;
    kit.damping = (drive.mode & 2) != 0 ? drive.positionDamper : 0.0f;
    kit.forceLimit = drive.maximumForce;
    kit.flags = 0;
    return kit;
}
}  // namespace

ConfigurableJoint::ConfigurableJoint(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

// Fields go through in a fixed order under their serialized names, so renaming or moving one
// changes the stored layout. Both branches below fill the same eight limit and spring fields, and
// everything after them is shared.
template <class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    TransferLeadingFields(transfer, true, true);
    transfer.SetVersion(2);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    transfer.Transfer(m_XMotion, "m_XMotion");
    transfer.Transfer(m_YMotion, "m_YMotion");
    transfer.Transfer(m_ZMotion, "m_ZMotion");
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
    bool converted = false;
    // The conversion is compiled for the type tree reader alone. Other transfer types drop this
    // block at compile time, so they need no IsStoredVersionAtMost and go straight to the current
    // layout.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            // The limits carried their own springs.
            SoftJointLimitTavix4 linear, lowX, highX, y, z;
            // The old data is read into locals because the same field names then held a limit
            // together with its spring and damper, which the present limit fields have no room
            // for.
            transfer.Transfer(linear, "m_LinearLimit");
            transfer.Transfer(lowX, "m_LowAngularXLimit");
            transfer.Transfer(highX, "m_HighAngularXLimit");
            transfer.Transfer(y, "m_AngularYLimit");
            transfer.Transfer(z, "m_AngularZLimit");
            m_LinearLimitSpring = SoftJointLimitSpring{linear.spring, linear.damper};
            // Two old limits now share one spring field, so LargerSpring reduces each pair to a
            // single value: low and high X here, Y and Z on the next line.
            m_AngularXLimitSpring = LargerSpring(lowX, highX);
            m_AngularYZLimitSpring = LargerSpring(y, z);
            m_LinearLimit = linear.Limit();
            m_LowAngularXLimit = lowX.Limit();
            m_HighAngularXLimit = highX.Limit();
            m_AngularYLimit = y.Limit();
            m_AngularZLimit = z.Limit();
            // Keeps the current layout from being read on top of the converted values.
            converted = true;
        }
    }
    if (!converted)
    {
        transfer.Transfer(m_LinearLimitSpring, "m_LinearLimitSpring");
        transfer.Transfer(m_LinearLimit, "m_LinearLimit");
        transfer.Transfer(m_AngularXLimitSpring, "m_AngularXLimitSpring");
        transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
        transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
        transfer.Transfer(m_AngularYZLimitSpring, "m_AngularYZLimitSpring");
        transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
        transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    }
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    transfer.Align();
    TransferTrailingFields(transfer);
}

void ConfigurableJoint::Reset()
{
    Super::Reset();
    // Motions are stored as plain integers and handed to setMotion unchanged, so these numbers
    // must stay in step with the kit's motion values.
    m_XMotion = m_YMotion = m_ZMotion = 2;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = 2;
    m_LinearLimitSpring = m_AngularXLimitSpring = m_AngularYZLimitSpring = SoftJointLimitSpring{};
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = SoftJointLimit{};
    m_AngularYLimit = m_AngularZLimit = SoftJointLimit{};
    for (JointDrive* drive :
         {&m_XDrive, &m_YDrive, &m_ZDrive, &m_AngularYZDrive, &m_AngularXDrive, &m_SlerpDrive})
        *drive = JointDrive{};
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f(0, 0, 0);
    m_TargetRotation = Quaternionf(0, 0, 0, 1);
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

// Brings the limits into the ranges Create relies on, writing the result back to the fields. The X
// pair is clamped first and then sorted: low 30 and high -200 become 30 and -180, then low -180
// and high 30. The swap moves the limit values alone; bounciness and contact distance stay with
// their own field, which matters because Create takes both from the low limit.
void ConfigurableJoint::ClampLimits()
{
    if (m_LinearLimit.limit < 0.0f)
        m_LinearLimit.limit = 0.0f;
    m_LowAngularXLimit.limit = std::clamp(m_LowAngularXLimit.limit, -180.0f, 180.0f);
    m_HighAngularXLimit.limit = std::clamp(m_HighAngularXLimit.limit, -180.0f, 180.0f);
    if (m_HighAngularXLimit.limit < m_LowAngularXLimit.limit)
        std::swap(m_LowAngularXLimit.limit, m_HighAngularXLimit.limit);
    m_AngularYLimit.limit = std::clamp(m_AngularYLimit.limit, 0.0f, 180.0f);
    m_AngularZLimit.limit = std::clamp(m_AngularZLimit.limit, 0.0f, 180.0f);
}

void ConfigurableJoint::CheckConsistency()
{
    Super::CheckConsistency();
    ClampLimits();
}

void ConfigurableJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis,
                                             Vector3f& normal) const
{
    FrameWithNormal(m_SecondaryAxis, m_ConfiguredInWorldSpace, anchor, axis, normal);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    // The axis is stored as given, and asking for the frame rotations alone avoids running Create
    // again.
    ApplyLocalFrames(kJointFrameRotations);
}

void ConfigurableJoint::Create()
{
    // The cast below depends on this check: past it, m_PhysicsJoint is taken to be a D6 joint. On
    // failure nothing is written and the fields keep their values.
    if (!EnsureKitJoint(physics3d::kConcreteD6Joint))
        return;
    auto& d6 = *static_cast<physics3d::D6Joint*>(m_PhysicsJoint);
    // Angular Y drives swing 1, angular Z swing 2 and angular X the twist. The limits and drives
    // further down follow the same mapping.
    const std::pair<uint32_t, int> motions[] = {{physics3d::kD6X, m_XMotion},
                                                {physics3d::kD6Y, m_YMotion},
                                                {physics3d::kD6Z, m_ZMotion},
                                                {physics3d::kD6Swing1, m_AngularYMotion},
                                                {physics3d::kD6Swing2, m_AngularZMotion},
                                                {physics3d::kD6Twist, m_AngularXMotion}};
    // This must come before the limit code, since running it later would undo the locks set there.
    for (const auto& [axis, motion] : motions)
        d6.setMotion(axis, motion);
    // Repeated here because a field may have changed since CheckConsistency last ran; the
    // comparisons with zero and between low and high below use the clamped values.
    ClampLimits();

    // The linear limit: 0 locks the limited axes.
    if (m_LinearLimit.limit == 0.0f)
    {
        // An axis with another motion keeps it, as one linear limit serves all three axes.
        for (const auto& [axis, motion] : {motions[0], motions[1], motions[2]})
            if (motion == physics3d::kD6Limited)
                d6.setMotion(axis, physics3d::kD6Locked);
    }
    else
    {
        physics3d::JointLinearLimit linear;
        linear.restitution = m_LinearLimit.bounciness;
        linear.bounceThreshold = 0.0f;
        linear.stiffness = m_LinearLimitSpring.spring;
        linear.damping = m_LinearLimitSpring.damper;
        // A bouncy limit gets a tiny contact distance. Otherwise 0.2 is the floor: a stored 0.5
        // stays 0.5, while 0.05 or an unset 0 ends up as 0.2.
        linear.contactDistance = m_LinearLimit.bounciness > 0.0f
                                     ? 1e-5f
                                     : std::max(0.2f, m_LinearLimit.contactDistance > 0.0f
                                                          ? m_LinearLimit.contactDistance
                                                          : 0.01f);
        linear.value = m_LinearLimit.limit;
        d6.setLinearLimit(linear);
    }

    // The swing cone from the Y and Z limits (the Z limit's bounce and contact distance unused).
    const float y = JointRadians(std::clamp(m_AngularYLimit.limit, 3.0f, 177.0f));
    const float z = JointRadians(std::clamp(m_AngularZLimit.limit, 3.0f, 177.0f));
    const float swingContact = m_AngularYLimit.contactDistance > 0.0f
                                   ? JointRadians(m_AngularYLimit.contactDistance)
                                   : std::min(0.49f * std::min(y, z), 0.1f);
    physics3d::JointLimitCone cone;
    cone.restitution = m_AngularYLimit.bounciness;
    cone.bounceThreshold = 0.5f;
    cone.stiffness = m_AngularYZLimitSpring.spring;
    cone.damping = m_AngularYZLimitSpring.damper;
    cone.contactDistance = m_AngularYLimit.bounciness > 0.0f ? 1e-5f : std::max(swingContact, 0.2f);
    cone.yAngle = y;
    cone.zAngle = z;
    d6.setSwingLimit(cone);
    // Each swing axis is tested by itself, so Y can be locked while Z still swings within the
    // cone.
    if (m_AngularYLimit.limit == 0.0f && m_AngularYMotion == physics3d::kD6Limited)
        d6.setMotion(physics3d::kD6Swing1, physics3d::kD6Locked);
    if (m_AngularZLimit.limit == 0.0f && m_AngularZMotion == physics3d::kD6Limited)
        d6.setMotion(physics3d::kD6Swing2, physics3d::kD6Locked);

    // The twist pair (the high limit's bounce and contact distance unused).
    const float lower = m_LowAngularXLimit.limit > -177.0f ? JointRadians(m_LowAngularXLimit.limit)
                                                           : -kJointLargestTwist;
    const float upper = m_HighAngularXLimit.limit < 177.0f ? JointRadians(m_HighAngularXLimit.limit)
                                                           : kJointLargestTwist;
    const float range = upper - lower;
    const float twistContact =
        m_LowAngularXLimit.contactDistance > 0.0f
            ? std::min(std::max(JointRadians(m_LowAngularXLimit.contactDistance), 0.0f), range)
            : std::min(0.49f * range, 0.1f);
    physics3d::JointAngularLimitPair twist;
    twist.restitution = m_LowAngularXLimit.bounciness;
    twist.bounceThreshold = 0.5f;
    twist.stiffness = m_AngularXLimitSpring.spring;
    twist.damping = m_AngularXLimitSpring.damper;
    twist.contactDistance =
        m_LowAngularXLimit.bounciness > 0.0f ? 1e-5f : std::max(twistContact, 0.2f);
    twist.upper = upper;
    twist.lower = lower;
    d6.setTwistLimit(twist);
    // Equal limits leave no room to turn, so a limited twist is locked. The test compares the
    // stored degrees, not the converted bounds: 0 and 0 lock, 0 and 1 do not.
    if (m_LowAngularXLimit.limit == m_HighAngularXLimit.limit &&
        m_AngularXMotion == physics3d::kD6Limited)
        d6.setMotion(physics3d::kD6Twist, physics3d::kD6Locked);

    d6.setDrive(physics3d::kD6DriveX, KitDrive(m_XDrive));
    d6.setDrive(physics3d::kD6DriveY, KitDrive(m_YDrive));
    d6.setDrive(physics3d::kD6DriveZ, KitDrive(m_ZDrive));
    // Rotation is driven either by the single slerp drive or by the twist and swing pair; one call
    // writes just one of these choices.
    if (m_RotationDriveMode != 0)
        d6.setDrive(physics3d::kD6DriveSlerp, KitDrive(m_SlerpDrive));
    else
    {
        d6.setDrive(physics3d::kD6DriveTwist, KitDrive(m_AngularXDrive));
        d6.setDrive(physics3d::kD6DriveSwing, KitDrive(m_AngularYZDrive));
    }
    // Target position and rotation go to the kit together as one pose, so changing either means
    // sending both.
    d6.setDrivePosition(
        physics3d::Transform{KitRotation(m_TargetRotation), KitVector(m_TargetPosition)});
    d6.setDriveVelocity(KitVector(m_TargetVelocity), KitVector(m_TargetAngularVelocity));

    d6.setProjectionLinearTolerance(m_ProjectionDistance);
    d6.setProjectionAngularTolerance(JointRadians(m_ProjectionAngle));
    // The tolerances are written in every mode, but projection is switched on for mode 1 alone;
    // any other value turns it off.
    d6.setConstraintFlag(physics3d::kConstraintProjection, m_ProjectionMode == 1);
    FinishCreate(m_SwapBodies ? 1 : 0);
}
