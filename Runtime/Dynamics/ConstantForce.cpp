/*
 * Pushes the rigid body beside the component at the fixed step. AddToManager puts the component's
 * list node into the fixed behaviour manager and RemoveFromManager takes the same node out again.
 * In between, FixedUpdate finds the body and hands it the four stored vectors, two through the
 * plain calls and two through the relative ones.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(ConstantForce);
TAVIX_IMPLEMENT_TRANSFER(ConstantForce);

ConstantForce::ConstantForce(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_FixedUpdateNode(this)
{
}

template <class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Force, "m_Force", kFieldVectorOrColor);
    transfer.Transfer(m_RelativeForce, "m_RelativeForce", kFieldVectorOrColor);
    transfer.Transfer(m_Torque, "m_Torque", kFieldVectorOrColor);
    transfer.Transfer(m_RelativeTorque, "m_RelativeTorque", kFieldVectorOrColor);
}

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0, 0, 0);
}

void ConstantForce::FixedUpdate()
{
    // The body is looked up at each step and not kept, so no pointer has to be refreshed when the
    // Rigidbody is removed or replaced. Without a body the step ends with an error.
    auto* body =
        static_cast<Rigidbody*>(GetGameObject().QueryComponentExactClass(ClassID(Rigidbody)));
    TAVIX_FAIL_IF_OBJECT(body == nullptr,
                         "ConstantForce requires a Rigidbody component, but non is present.",
                         GetInstanceID());
    body->AddForce(m_Force, kForceModeForce);
    body->AddRelativeForce(m_RelativeForce, kForceModeForce);
    body->AddTorque(m_Torque, kForceModeForce);
    body->AddRelativeTorque(m_RelativeTorque, kForceModeForce);
}

void ConstantForce::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void ConstantForce::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}
