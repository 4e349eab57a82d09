/*
 * Builds a six-axis kit joint whose three linear axes are locked and whose twist and two swings
 * are limited, and keeps the serialized settings in step with it. Each limit or spring setter
 * stores a corrected value first and touches the kit only when the joint exists, so Create can
 * make the joint and then replay the stored settings through the same setters. The kit keeps one
 * record for both twist limits and one for both swings, so each update reads the record, changes
 * its own part and writes it back.
 */
#include "Runtime/Dynamics/CharacterJoint.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Foundation/Math/Rotations.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(CharacterJoint);
TAVIX_IMPLEMENT_TRANSFER(CharacterJoint);

namespace
{
// Negative (or not a number) stiffness and damping become 0.
SoftJointLimitSpring NonNegative(const SoftJointLimitSpring& spring)
{
    return SoftJointLimitSpring{spring.spring > 0.0f ? spring.spring : 0.0f,
                                spring.damper > 0.0f ? spring.damper : 0.0f};
}

// The twist's contact distance: the given one (degrees) or min(0.49 × range,
// 0.1), at least 0.2; 1e-5 for a bouncing limit.
float TwistContactDistance(float contactDegrees, float bounce, float lower, float upper)
{
    // Everything here is in radians. With limits of -20 and 70 degrees and no given distance, the
    // range is 1.571, 0.49 of it is 0.77, the cap makes that 0.1 and the floor 0.2. A given 30
    // degrees is 0.524 and stays.
    const float automatic = contactDegrees > 0.0f ? JointRadians(contactDegrees)
                                                  : std::min(0.49f * (upper - lower), 0.1f);
    return bounce > 0.0f ? 1e-5f : std::max(automatic, 0.2f);
}
}  // namespace

CharacterJoint::CharacterJoint(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

// The order of the calls is the order of the stored fields, so a field moved here no longer
// matches data already saved.
template <class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    TransferLeadingFields(transfer, true, true);
    transfer.SetVersion(2);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis");
    bool converted = false;
    // Only the type-tree reader can meet data of an older layout; other transfers go straight to
    // the current fields.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 kept a spring inside each of the four limits, where version 2 has one spring
        // for the twist and one for the swing. LargerSpring merges each pair, and Limit() takes
        // over what remains of the old record.
        if (transfer.IsStoredVersionAtMost(1))
        {
            SoftJointLimitTavix4 low, high, swing1, swing2;
            transfer.Transfer(low, "m_LowTwistLimit");
            transfer.Transfer(high, "m_HighTwistLimit");
            transfer.Transfer(swing1, "m_Swing1Limit");
            transfer.Transfer(swing2, "m_Swing2Limit");
            m_TwistLimitSpring = LargerSpring(low, high);
            m_LowTwistLimit = low.Limit();
            m_HighTwistLimit = high.Limit();
            m_SwingLimitSpring = LargerSpring(swing1, swing2);
            m_Swing1Limit = swing1.Limit();
            m_Swing2Limit = swing2.Limit();
            converted = true;
        }
    }
    if (!converted)
    {
        transfer.Transfer(m_TwistLimitSpring, "m_TwistLimitSpring");
        transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
        transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
        transfer.Transfer(m_SwingLimitSpring, "m_SwingLimitSpring");
        transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
        transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    }
    transfer.Transfer(m_EnableProjection, "m_EnableProjection");
    // The single bool above is padded so that the floats after it start aligned.
    transfer.Align();
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    TransferTrailingFields(transfer);
}

void CharacterJoint::Reset()
{
    Super::Reset();
    m_TwistLimitSpring = SoftJointLimitSpring{};
    // The default twist runs from -20 to 70 degrees, a range of 90; the zeros mean no bounce and
    // an automatic contact distance.
    m_LowTwistLimit = SoftJointLimit{-20, 0, 0};
    m_HighTwistLimit = SoftJointLimit{70, 0, 0};
    m_SwingLimitSpring = SoftJointLimitSpring{};
    m_Swing1Limit = SoftJointLimit{40, 0, 0};
    m_Swing2Limit = SoftJointLimit{40, 0, 0};
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180.0f;
}

// Keeps low <= high, both within [-180, 180]. The swap exchanges the angles alone: low 50 and high
// 10 become 10 and 50, while bounciness and contact distance stay with the limit they were set on.
void CharacterJoint::ClampTwistLimits()
{
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    if (m_HighTwistLimit.limit < m_LowTwistLimit.limit)
        std::swap(m_LowTwistLimit.limit, m_HighTwistLimit.limit);
}

// The clamping here changes the stored fields alone; they reach the kit through Create or a
// setter.
void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    ClampTwistLimits();
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

void CharacterJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) const
{
    FrameWithNormal(m_SwingAxis, false, anchor, axis, normal);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    // CalculateGlobalFrame takes its normal from this member, so the new axis is stored before the
    // frames are applied.
    m_SwingAxis = axis;
    ApplyLocalFrames(kJointFrameRotations);
}

void CharacterJoint::Create()
{
    // Everything below goes through Kit(), which casts m_PhysicsJoint to a six-axis joint without
    // a check, so a failed or refused creation has to end here.
    if (!EnsureKitJoint(physics3d::kConcreteD6Joint))
        return;
    physics3d::D6Joint& d6 = *Kit();
    for (uint32_t axis : {physics3d::kD6X, physics3d::kD6Y, physics3d::kD6Z})
        d6.setMotion(axis, physics3d::kD6Locked);
    for (uint32_t axis : {physics3d::kD6Twist, physics3d::kD6Swing1, physics3d::kD6Swing2})
        d6.setMotion(axis, physics3d::kD6Limited);
    d6.setProjectionLinearTolerance(m_ProjectionDistance);
    d6.setProjectionAngularTolerance(JointRadians(m_ProjectionAngle));
    d6.setConstraintFlag(physics3d::kConstraintProjection, m_EnableProjection);
    // The setters get copies, because each one assigns to the very member that is passed. Both
    // twist limits go before the twist spring, which recomputes the contact distance from the
    // record's angles and restitution.
    SetLowTwistLimit(SoftJointLimit(m_LowTwistLimit));
    SetHighTwistLimit(SoftJointLimit(m_HighTwistLimit));
    SetSwing1Limit(SoftJointLimit(m_Swing1Limit));
    SetSwing2Limit(SoftJointLimit(m_Swing2Limit));
    SetTwistLimitSpring(SoftJointLimitSpring(m_TwistLimitSpring));
    SetSwingLimitSpring(SoftJointLimitSpring(m_SwingLimitSpring));
    FinishCreate(0);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    ApplyTwistLimit(limit, true);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    ApplyTwistLimit(limit, false);
}

// The limits ordered, then the low one the record's lower angle or the high
// one its upper, within ±177 degrees.
void CharacterJoint::ApplyTwistLimit(const SoftJointLimit& limit, bool low)
{
    // Runs before the null check, so the stored limits are ordered even while there is no kit
    // joint.
    ClampTwistLimits();
    if (m_PhysicsJoint == nullptr)
        return;
    physics3d::JointAngularLimitPair record = Kit()->getTwistLimit();
    // The record has one restitution for both ends, so the limit applied last decides it; after
    // Create that is the high one.
    record.restitution = limit.bounciness;
    if (low)
        record.lower = m_LowTwistLimit.limit > -177.0f ? JointRadians(m_LowTwistLimit.limit)
                                                       : -kJointLargestTwist;
    else
        record.upper = m_HighTwistLimit.limit < 177.0f ? JointRadians(m_HighTwistLimit.limit)
                                                       : kJointLargestTwist;
    record.contactDistance =
        TwistContactDistance(limit.contactDistance, limit.bounciness, record.lower, record.upper);
    // An earlier call may have locked the axis, so it is made limited again before the record is
    // written. Equal ends, such as 0 and 0, then lock it: a range of no width is a fixed angle.
    // The exact comparison works because equal degrees convert to equal radians.
    Kit()->setMotion(physics3d::kD6Twist, physics3d::kD6Limited);
    Kit()->setTwistLimit(record);
    if (record.upper == record.lower)
        Kit()->setMotion(physics3d::kD6Twist, physics3d::kD6Locked);
}

// Swing 1 turns about the frame's y axis (motion 4), swing 2 about z (motion 5).
void CharacterJoint::ApplySwingLimit(const SoftJointLimit& limit, bool first)
{
    // The cone record is shared by both swings: the other swing's angle is kept, while restitution
    // and contact distance are replaced by this call's.
    physics3d::JointLimitCone record = Kit()->getSwingLimit();
    record.restitution = limit.bounciness;
    // The kit gets 3 to 177 degrees although the stored limit may be 0 to 180, so a limit of 1
    // acts as 3. A limit of exactly 0 is also written as 3 degrees, but the axis is locked below
    // and cannot swing.
    const float angle = JointRadians(std::clamp(limit.limit, 3.0f, 177.0f));
    (first ? record.yAngle : record.zAngle) = angle;
    const float automatic = limit.contactDistance > 0.0f
                                ? JointRadians(limit.contactDistance)
                                : std::min(0.49f * std::min(record.yAngle, record.zAngle), 0.1f);
    record.contactDistance = limit.bounciness > 0.0f ? 1e-5f : std::max(automatic, 0.2f);
    const uint32_t axis = first ? physics3d::kD6Swing1 : physics3d::kD6Swing2;
    Kit()->setMotion(axis, physics3d::kD6Limited);
    Kit()->setSwingLimit(record);
    if (limit.limit == 0.0f)
        Kit()->setMotion(axis, physics3d::kD6Locked);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    // The stored value is clamped before it is passed on, so a negative limit becomes exactly 0
    // and locks the axis in ApplySwingLimit.
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    if (m_PhysicsJoint != nullptr)
        ApplySwingLimit(m_Swing1Limit, true);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
    if (m_PhysicsJoint != nullptr)
        ApplySwingLimit(m_Swing2Limit, false);
}

void CharacterJoint::SetTwistLimitSpring(const SoftJointLimitSpring& spring)
{
    m_TwistLimitSpring = NonNegative(spring);
    if (m_PhysicsJoint == nullptr)
        return;
    physics3d::JointAngularLimitPair record = Kit()->getTwistLimit();
    record.stiffness = m_TwistLimitSpring.spring;
    record.damping = m_TwistLimitSpring.damper;
    // The contact distance depends on the record's angles and restitution, so it is worked out
    // again, with the low limit's setting as the given distance.
    record.contactDistance = TwistContactDistance(m_LowTwistLimit.contactDistance,
                                                  record.restitution, record.lower, record.upper);
    Kit()->setTwistLimit(record);
}

void CharacterJoint::SetSwingLimitSpring(const SoftJointLimitSpring& spring)
{
    m_SwingLimitSpring = NonNegative(spring);
    if (m_PhysicsJoint == nullptr)
        return;
    // Reading the record first keeps the angles, restitution and contact distance that
    // ApplySwingLimit wrote.
    physics3d::JointLimitCone record = Kit()->getSwingLimit();
    record.stiffness = m_SwingLimitSpring.spring;
    record.damping = m_SwingLimitSpring.damper;
    Kit()->setSwingLimit(record);
}
