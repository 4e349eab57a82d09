/*
 * Loads and checks the settings of a wheel joint and turns them into a Box2D joint definition.
 * Transfer fills the suspension and motor, CheckConsistency brings them into range, and
 * CreateJoint converts degrees to the radians and unit axis that Box2D expects. The spring is
 * worked out separately in CompleteDefinition, because it depends on the two bodies as well as on
 * the fields.
 */
#include "Runtime/Physics2D/WheelJoint2D.h"

#include <box2d/b2_wheel_joint.h>

#include <cmath>
#include <type_traits>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(WheelJoint2D);
TAVIX_IMPLEMENT_TRANSFER(WheelJoint2D);

namespace
{
constexpr float kWheelPi = 3.1415927f;
}

template <class TransferFunction>
void JointSuspension2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            // The old axis becomes an angle in degrees: (0, 1) gives atan2 = pi / 2, hence 90. If
            // the field is absent the angle keeps its value, and an axis that is not finite gives
            // 90.
            Vector2f axis(0.0f, 1.0f);
            transfer.Transfer(axis, "m_LocalAxis", kFieldVectorOrColor);
            if (transfer.DidReadLastField())
                m_Angle = std::isfinite(axis.x) && std::isfinite(axis.y)
                              ? std::atan2(axis.y, axis.x) * 0.5f / kWheelPi * 360.0f
                              : 90.0f;
            return;
        }
    }
    transfer.Transfer(m_Angle, "m_Angle");
}

WheelJoint2D::WheelJoint2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_UseMotor(false)
{
}

WheelJoint2D::~WheelJoint2D() = default;

template <class TransferFunction>
void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    // The bool takes a single byte, so the stream is aligned again before the motor's fields.
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D();
    m_Motor = JointMotor2D();
    m_UseMotor = false;
}

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Suspension.m_DampingRatio = ClampJointValue(m_Suspension.m_DampingRatio, 0.0f, 1.0f, 0.7f);
    m_Suspension.m_Frequency = ClampJointValue(m_Suspension.m_Frequency, 0.0f, kJointLimit, 2.0f);
    m_Suspension.m_Angle = ClampJointValue(m_Suspension.m_Angle, -kJointLimit, kJointLimit, 90.0f);
    m_Motor.Clamp();
}

void WheelJoint2D::CreateJoint()
{
    // No wheel on the world (BeginDefinition checks a connected body's game object).
    if (GetConnectedBody() == nullptr)
        return;
    b2WheelJointDef definition;
    if (!BeginDefinition(definition))
        return;
    // An angle of 90 becomes pi / 2 and the axis about (0, 1), straight up in body A's frame.
    const float angle = m_Suspension.m_Angle / 360.0f * 2.0f * kWheelPi;
    definition.localAxisA.Set(std::cos(angle), std::sin(angle));
    definition.enableMotor = m_UseMotor;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians2D;
    CreateBox2DJoint(definition);
}

void WheelJoint2D::CompleteDefinition(b2JointDef& definition)
{
    // The cast holds because CreateJoint passes a b2WheelJointDef. Both bodies must already be set
    // in it, since their masses enter the stiffness. A frequency of 0 gives zero stiffness and
    // damping, so no spring.
    auto& wheel = static_cast<b2WheelJointDef&>(definition);
    b2LinearStiffness(wheel.stiffness, wheel.damping, m_Suspension.m_Frequency,
                      m_Suspension.m_DampingRatio, wheel.bodyA, wheel.bodyB);
}
