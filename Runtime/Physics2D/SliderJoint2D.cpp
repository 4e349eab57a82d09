/*
 * Clamps the stored angle, motor and limits and turns them into a Box2D prismatic joint.
 * CreateJoint fills a definition from the fields and hands it to the base class;
 * CompleteDefinition adds the reference angle, which needs both bodies. DestroyJoint saves that
 * angle from the live joint for the next creation.
 */
#include "Runtime/Physics2D/SliderJoint2D.h"

#include <box2d/b2_prismatic_joint.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(SliderJoint2D);
TAVIX_IMPLEMENT_TRANSFER(SliderJoint2D);

template <class TransferFunction>
void JointTranslationLimits2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
    transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
}

SliderJoint2D::SliderJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_Angle(0.0f), m_UseMotor(false), m_UseLimits(false)
{
}

SliderJoint2D::~SliderJoint2D() = default;

// The order of the calls is the stored layout, so it must stay even where it differs from the
// order of the members.
template <class TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 measured the angle from the y axis; versions up to 2 kept
        // the motor speed in radians per second.
        if (transfer.IsStoredVersionAtMost(1))
            m_Angle -= 90.0f;
        // Version 1 data passes both tests and gets both conversions; a stored speed of 2 becomes
        // about 114.59.
        if (transfer.IsStoredVersionAtMost(2))
            m_Motor.m_MotorSpeed *= 57.29578f;
    }
}

void SliderJoint2D::Reset()
{
    Super::Reset();
    m_Angle = 0.0f;
    m_Motor = JointMotor2D();
    m_TranslationLimits = JointTranslationLimits2D();
    m_UseMotor = false;
    m_UseLimits = false;
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Angle = ClampJointValue(m_Angle, -kJointLimit, kJointLimit, 0.0f);
    m_Motor.Clamp();
    JointTranslationLimits2D& limits = m_TranslationLimits;
    limits.m_LowerTranslation =
        ClampJointValue(limits.m_LowerTranslation, -kJointLimit, kJointLimit, 0.0f);
    limits.m_UpperTranslation =
        ClampJointValue(limits.m_UpperTranslation, -kJointLimit, kJointLimit, 0.0f);
    // Lower 3 and upper 1 become 3 and 3, which leaves no play while limits are on.
    if (limits.m_UpperTranslation < limits.m_LowerTranslation)
        limits.m_UpperTranslation = limits.m_LowerTranslation;
}

void SliderJoint2D::CreateJoint()
{
    b2PrismaticJointDef definition;
    if (!BeginDefinition(definition))
        return;
    const float angle = m_Angle * kDegreesToRadians2D;
    // A unit vector: 0 degrees gives (1, 0), 90 degrees about (0, 1).
    definition.localAxisA.Set(std::cos(angle), std::sin(angle));
    definition.enableLimit = m_UseLimits;
    // Box2D expects lower not above upper. Fields that skipped CheckConsistency are swapped here:
    // 3 and 1 give the range 1 to 3.
    definition.lowerTranslation =
        std::min(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    definition.upperTranslation =
        std::max(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    definition.enableMotor = m_UseMotor;
    definition.maxMotorForce = m_Motor.m_MaximumMotorForce;
    definition.motorSpeed = m_Motor.m_MotorSpeed;
    CreateBox2DJoint(definition);
}

// The cast holds because CreateJoint builds a prismatic definition; both bodies must be set by
// now.
void SliderJoint2D::CompleteDefinition(b2JointDef& definition)
{
    static_cast<b2PrismaticJointDef&>(definition).referenceAngle =
        m_ReferenceAngle.Get(*definition.bodyA, *definition.bodyB);
}

void SliderJoint2D::DestroyJoint(bool forget)
{
    // Must precede the base call, since the angle is read from the joint that call destroys.
    m_ReferenceAngle.Keep<b2PrismaticJoint>(forget, GetBox2DJoint());
    Super::DestroyJoint(forget);
}
