/*
 * Turns the stored motor and limit settings, kept in degrees, into a Box2D revolute joint.
 * CreateJoint fills a definition and hands it to the base class, which sets the two bodies and
 * calls back CompleteDefinition for the reference angle. DestroyJoint saves that angle before the
 * joint goes, so the next creation can reuse it. The limit setters also change a joint that
 * already exists, without re-creating it.
 */
#include "Runtime/Physics2D/HingeJoint2D.h"

#include <box2d/b2_revolute_joint.h>

#include <algorithm>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(HingeJoint2D);
TAVIX_IMPLEMENT_TRANSFER(HingeJoint2D);

namespace
{
void ClampAngleLimits(JointAngleLimits2D& limits)
{
    // Each angle is clamped by itself, not against the other, so a lower angle above the upper one
    // passes. Infinity ends at 1000000; NaN takes the field's default, 0 or 359.
    limits.m_LowerAngle = ClampJointValue(limits.m_LowerAngle, -kJointLimit, kJointLimit, 0.0f);
    limits.m_UpperAngle = ClampJointValue(limits.m_UpperAngle, -kJointLimit, kJointLimit, 359.0f);
}

// The limits in radians, the lower one first.
void LimitsInRadians(const JointAngleLimits2D& limits, float& lower, float& upper)
{
    // Box2D expects lower <= upper, but the stored pair may be in either order: 90 and -90 degrees
    // come out as about -1.571 and 1.571 radians.
    const float a = limits.m_LowerAngle * kDegreesToRadians2D;
    const float b = limits.m_UpperAngle * kDegreesToRadians2D;
    lower = std::min(a, b);
    upper = std::max(a, b);
}
}  // namespace

template <class TransferFunction>
void JointAngleLimits2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_LowerAngle, "m_LowerAngle");
    transfer.Transfer(m_UpperAngle, "m_UpperAngle");
}

HingeJoint2D::HingeJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_UseMotor(false), m_UseLimits(false)
{
}

HingeJoint2D::~HingeJoint2D() = default;

template <class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

void HingeJoint2D::Reset()
{
    Super::Reset();
    m_Motor = JointMotor2D();
    m_AngleLimits = JointAngleLimits2D();
    m_UseMotor = false;
    m_UseLimits = false;
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Motor.Clamp();
    ClampAngleLimits(m_AngleLimits);
}

void HingeJoint2D::CreateJoint()
{
    b2RevoluteJointDef definition;
    if (!BeginDefinition(definition))
        return;
    definition.enableLimit = m_UseLimits;
    LimitsInRadians(m_AngleLimits, definition.lowerAngle, definition.upperAngle);
    definition.enableMotor = m_UseMotor;
    // Box2D takes radians per second, so 180 becomes about 3.14. The torque goes over unscaled.
    definition.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians2D;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    CreateBox2DJoint(definition);
}

void HingeJoint2D::CompleteDefinition(b2JointDef& definition)
{
    // The cast holds because CreateJoint passes a b2RevoluteJointDef. Both bodies are already set
    // here, as Get may read their angles.
    static_cast<b2RevoluteJointDef&>(definition).referenceAngle =
        m_ReferenceAngle.Get(*definition.bodyA, *definition.bodyB);
}

void HingeJoint2D::DestroyJoint(bool forget)
{
    // Must come before the base call, which destroys the Box2D joint and clears the pointer this
    // reads from.
    m_ReferenceAngle.Keep<b2RevoluteJoint>(forget, GetBox2DJoint());
    Super::DestroyJoint(forget);
}

void HingeJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (b2Joint* joint = GetBox2DJoint())
        static_cast<b2RevoluteJoint*>(joint)->EnableLimit(use);
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits = limits;
    ClampAngleLimits(m_AngleLimits);
    m_UseLimits = true;
    if (b2Joint* joint = GetBox2DJoint())
    {
        auto* revolute = static_cast<b2RevoluteJoint*>(joint);
        float lower, upper;
        LimitsInRadians(m_AngleLimits, lower, upper);
        revolute->EnableLimit(true);
        revolute->SetLimits(lower, upper);
    }
}
