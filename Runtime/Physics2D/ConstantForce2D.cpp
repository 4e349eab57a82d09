/*
 * Applies a constant push to a rigid body from the fixed behaviour pass. The base class only ties
 * its list node to the manager when the behaviour is added or removed; the manager then calls
 * FixedUpdate, where the derived class hands its three stored values to the body. Those values
 * come from Transfer or Reset, and CheckConsistency replaces non-finite ones by zero.
 */
#include "Runtime/Physics2D/ConstantForce2D.h"

#include <cmath>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Physics2D/Angles2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(PhysicsUpdateBehaviour2D);
TAVIX_IMPLEMENT_TRANSFER(PhysicsUpdateBehaviour2D);
TAVIX_IMPLEMENT_CLASS(ConstantForce2D);
TAVIX_IMPLEMENT_TRANSFER(ConstantForce2D);

namespace
{
void ZeroNonFiniteForce(Vector2f& v)
{
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        v = Vector2f(0.0f, 0.0f);
}
}  // namespace

PhysicsUpdateBehaviour2D::PhysicsUpdateBehaviour2D(MemLabelIdentifier label,
                                                   ObjectCreationMode mode)
    : Behaviour(label, mode), m_FixedUpdateNode(this)
{
}

PhysicsUpdateBehaviour2D::~PhysicsUpdateBehaviour2D() = default;

template <class TransferFunction>
void PhysicsUpdateBehaviour2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void PhysicsUpdateBehaviour2D::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void PhysicsUpdateBehaviour2D::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}

ConstantForce2D::ConstantForce2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : PhysicsUpdateBehaviour2D(label, mode), m_Force(0.0f, 0.0f), m_RelativeForce(0.0f, 0.0f),
      m_Torque(0.0f)
{
}

ConstantForce2D::~ConstantForce2D() = default;

template <class TransferFunction>
void ConstantForce2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The strings name the stored fields, so renaming one cuts existing data off from its member.
    transfer.Transfer(m_Force, "m_Force", kFieldVectorOrColor);
    transfer.Transfer(m_RelativeForce, "m_RelativeForce", kFieldVectorOrColor);
    transfer.Transfer(m_Torque, "m_Torque");
}

void ConstantForce2D::Reset()
{
    Super::Reset();
    m_Force = Vector2f(0.0f, 0.0f);
    m_RelativeForce = Vector2f(0.0f, 0.0f);
    m_Torque = 0.0f;
}

void ConstantForce2D::CheckConsistency()
{
    Super::CheckConsistency();
    ZeroNonFiniteForce(m_Force);
    ZeroNonFiniteForce(m_RelativeForce);
    if (!std::isfinite(m_Torque))
        m_Torque = 0.0f;
}

void ConstantForce2D::FixedUpdate()
{
    // Not cached, so a body added or removed takes effect at the next fixed step; without one
    // nothing is applied.
    auto* body =
        static_cast<Rigidbody2D*>(GetGameObject().QueryComponentExactClass(ClassID(Rigidbody2D)));
    if (body == nullptr)
        return;
    body->AddForce(m_Force, Rigidbody2D::kForce);
    // Turned with the body: at a rotation of 90 degrees, (1, 0) pushes along the world's (0, 1).
    body->AddRelativeForce(m_RelativeForce, Rigidbody2D::kForce);
    // The stored value is in degrees, so 90 is passed on as about 1.571.
    body->AddTorque(m_Torque * kDegreesToRadians2D, Rigidbody2D::kForce);
}
