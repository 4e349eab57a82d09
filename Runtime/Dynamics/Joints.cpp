/*
 * Builds the kit constraint behind three joint types from their stored fields. Transfer and the
 * setters change the fields, and Create hands them to the kit joint in m_PhysicsJoint, then calls
 * FinishCreate. The hinge alone chooses between two kit joint types; it records the choice in
 * m_UsesD6, and its helpers cast m_PhysicsJoint by that flag, so flag and joint must change
 * together. Limit changes reach a live hinge at once, while its spring and motor are applied in
 * Create.
 */
#include "Runtime/Dynamics/Joints.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(HingeJoint);
TAVIX_IMPLEMENT_TRANSFER(HingeJoint);
TAVIX_IMPLEMENT_CLASS(FixedJoint);
TAVIX_IMPLEMENT_TRANSFER(FixedJoint);
TAVIX_IMPLEMENT_CLASS(SpringJoint);
TAVIX_IMPLEMENT_TRANSFER(SpringJoint);

HingeJoint::HingeJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

template <class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout. Each flag is followed by Align so that the
    // structure after it starts on a boundary again; a new flag has to keep that pattern.
    TransferLeadingFields(transfer, true, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTrailingFields(transfer);
}

void HingeJoint::CheckConsistency()
{
    Super::CheckConsistency();
    // Clamped, not wrapped: a stored 270 becomes 180, not the equivalent -90.
    m_Spring.targetPosition = std::clamp(m_Spring.targetPosition, -180.0f, 180.0f);
}

void HingeJoint::Create()
{
    if (GetPhysicsSDK() == nullptr)
        return;
    // Settled before the helpers below run, since they choose their cast by it. With spring and
    // motor both on it is false: the joint is revolute and the spring is not applied.
    m_UsesD6 = m_UseSpring && !m_UseMotor;
    physics3d::Transform saved[2];
    if (m_PhysicsJoint != nullptr)
    {
        // Both frames have to be read while the old joint still exists; they are set on the new
        // one near the end.
        saved[0] = m_PhysicsJoint->getLocalPose(0);
        saved[1] = m_PhysicsJoint->getLocalPose(1);
        // Released directly: the frames carry over and count as applied.
        m_PhysicsJoint->release();
        m_PhysicsJoint = nullptr;
    }
    m_PhysicsJoint =
        MakeKitJoint(m_UsesD6 ? physics3d::kConcreteD6Joint : physics3d::kConcreteRevoluteJoint);
    if (m_PhysicsJoint != nullptr && m_UsesD6)
    {
        auto* d6 = static_cast<physics3d::D6Joint*>(m_PhysicsJoint);
        for (uint32_t axis : {physics3d::kD6X, physics3d::kD6Y, physics3d::kD6Z,
                              physics3d::kD6Swing1, physics3d::kD6Swing2})
            d6->setMotion(axis, physics3d::kD6Locked);
        d6->setMotion(physics3d::kD6Twist,
                      m_UseLimits ? physics3d::kD6Limited : physics3d::kD6Free);
    }
    if (m_PhysicsJoint == nullptr)
        return;
    WakeKitActors();
    // SetUseLimits goes first because ApplyLimits locks the twist when min equals max, and setting
    // the motion afterwards would undo that lock. ApplyLimits is skipped with limits off, since on
    // a six-axis joint it makes the twist limited by itself.
    SetUseLimits(m_UseLimits);
    if (m_UseLimits)
        ApplyLimits();
    if (m_UsesD6)
        ApplySpring();
    // A motor rules out the six-axis joint, so the cast to a revolute joint holds.
    if (m_UseMotor)
    {
        static_cast<physics3d::RevoluteJoint*>(m_PhysicsJoint)
            ->setRevoluteJointFlag(physics3d::kRevoluteDriveEnabled, true);
        WakeKitActors();
    }
    // Velocity, force limit and free spin are set even with the motor off; the drive flag is what
    // turns the motor on.
    if (!m_UsesD6)
        ApplyMotor();
    m_PhysicsJoint->setLocalPose(0, saved[0]);
    m_PhysicsJoint->setLocalPose(1, saved[1]);
    WakeKitActors();
    FinishCreate(0);
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    if (m_PhysicsJoint != nullptr)
        ApplyLimits();
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (m_PhysicsJoint == nullptr)
        return;
    if (m_UsesD6)
        static_cast<physics3d::D6Joint*>(m_PhysicsJoint)
            ->setMotion(physics3d::kD6Twist, use ? physics3d::kD6Limited : physics3d::kD6Free);
    else
        static_cast<physics3d::RevoluteJoint*>(m_PhysicsJoint)
            ->setRevoluteJointFlag(physics3d::kRevoluteLimitEnabled, use);
    WakeKitActors();
}

// Limits within ±177 degrees, the hinge's angle the opposite of the kit's.
void HingeJoint::ApplyLimits()
{
    const float minRadians = JointRadians(std::clamp(m_Limits.min, -177.0f, 177.0f));
    const float maxRadians = JointRadians(std::clamp(m_Limits.max, -177.0f, 177.0f));
    const float range = maxRadians - minRadians;
    float contact = std::min(std::max(JointRadians(m_Limits.contactDistance), 0.0f), range);
    if (!(m_Limits.contactDistance > 0.0f))
        contact = std::min(0.49f * range, 0.1f);
    physics3d::JointAngularLimitPair limit;
    limit.restitution = m_Limits.bounciness;
    limit.bounceThreshold = m_Limits.bounceMinVelocity;
    // A bouncing limit gets a tiny contact distance whatever the asset asks for.
    limit.contactDistance = m_Limits.bounciness > 0.0f ? 1e-5f : std::max(contact, 0.2f);
    // Negating also swaps the ends: min -30 and max 90 degrees become upper 30 and lower -90, so
    // lower stays below upper.
    limit.upper = -minRadians;
    limit.lower = -maxRadians;
    if (m_UsesD6)
    {
        auto* d6 = static_cast<physics3d::D6Joint*>(m_PhysicsJoint);
        // Limited is set again first, which clears a lock left by earlier equal limits.
        d6->setMotion(physics3d::kD6Twist, physics3d::kD6Limited);
        d6->setTwistLimit(limit);
        if (m_Limits.min == m_Limits.max)
            d6->setMotion(physics3d::kD6Twist, physics3d::kD6Locked);
    }
    else
        static_cast<physics3d::RevoluteJoint*>(m_PhysicsJoint)->setLimit(limit);
    WakeKitActors();
}

void HingeJoint::ApplySpring()
{
    auto* d6 = static_cast<physics3d::D6Joint*>(m_PhysicsJoint);
    physics3d::D6JointDrive drive;
    drive.stiffness = m_Spring.spring;
    drive.damping = m_Spring.damper;
    // The largest finite float, so the spring's torque is in effect uncapped.
    drive.forceLimit = 3.4028235e38f;
    d6->setDrive(physics3d::kD6DriveTwist, drive);
    // A rotation about x by an angle has sin and cos of half that angle as x and w: a target of 90
    // degrees gives x and w of about 0.707.
    const float half = JointRadians(m_Spring.targetPosition) / 2.0f;
    d6->setDrivePosition(physics3d::Transform{
        physics3d::Quat{std::sin(half), 0.0f, 0.0f, std::cos(half)}, physics3d::Vec3{}});
    WakeKitActors();
}

void HingeJoint::ApplyMotor()
{
    auto* revolute = static_cast<physics3d::RevoluteJoint*>(m_PhysicsJoint);
    revolute->setDriveVelocity(JointRadians(m_Motor.targetVelocity));
    revolute->setDriveForceLimit(m_Motor.force);
    revolute->setRevoluteJointFlag(physics3d::kRevoluteDriveFreeSpin, m_Motor.freeSpin != 0);
    WakeKitActors();
}

FixedJoint::FixedJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

template <class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    TransferLeadingFields(transfer, false, false);
    TransferTrailingFields(transfer);
}

void FixedJoint::Reset()
{
    Super::Reset();
    // Comes after Super::Reset so that zero is the anchor that stands.
    m_Anchor = Vector3f(0, 0, 0);
}

void FixedJoint::Create()
{
    if (EnsureKitJoint(physics3d::kConcreteFixedJoint))
        FinishCreate(0);
}

SpringJoint::SpringJoint(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

template <class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    TransferLeadingFields(transfer, true, false);
    transfer.Transfer(m_Spring, "m_Spring", kFieldScript);
    transfer.Transfer(m_Damper, "m_Damper", kFieldScript);
    transfer.Transfer(m_MinDistance, "m_MinDistance", kFieldScript);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", kFieldScript);
    TransferTrailingFields(transfer);
}

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.0f;
    m_Spring = 10.0f;
    m_Damper = 0.2f;
}

void SpringJoint::Create()
{
    // Without a kit joint there is nothing to cast or configure; the fields keep their values for
    // a later Create.
    if (!EnsureKitJoint(physics3d::kConcreteDistanceJoint))
        return;
    auto* distance = static_cast<physics3d::DistanceJoint*>(m_PhysicsJoint);
    distance->setStiffness(m_Spring);
    distance->setDamping(m_Damper);
    distance->setMinDistance(m_MinDistance);
    distance->setMaxDistance(m_MaxDistance);
    // Added to the flags already set, so others survive. They switch on both distance bounds and
    // the spring configured above.
    distance->setDistanceJointFlags(
        uint16_t(distance->getDistanceJointFlags() | physics3d::kDistanceMaxEnabled |
                 physics3d::kDistanceMinEnabled | physics3d::kDistanceSpringEnabled));
    FinishCreate(0);
}
