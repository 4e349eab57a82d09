/*
 * Turns contacts into forces on the other bodies. Once per fixed step FixedUpdateEffector walks
 * the contact list held by the base class, picks a source and a target point for each contact,
 * pushes along the line between them and then damps the body. The stored settings pass through
 * Transfer, Reset and CheckConsistency, which share the same defaults for the selectors. The step
 * reads the fields as they are, so their ranges rest on CheckConsistency having run.
 */
#include "Runtime/Physics2D/PointEffector2D.h"

#include <box2d/b2_body.h>

#include <algorithm>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(PointEffector2D);
TAVIX_IMPLEMENT_TRANSFER(PointEffector2D);

PointEffector2D::PointEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode), m_ForceMagnitude(-10.0f), m_ForceVariation(0.0f),
      m_DistanceScale(1.0f), m_Drag(0.0f), m_AngularDrag(0.0f), m_ForceSource(kSourceRigidbody),
      m_ForceTarget(kTargetRigidbody), m_ForceMode(kModeConstant)
{
}

PointEffector2D::~PointEffector2D() = default;

template <class TransferFunction>
void PointEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_DistanceScale, "m_DistanceScale");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceSource, "m_ForceSource");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Transfer(m_ForceMode, "m_ForceMode");
    transfer.Align();
}

void PointEffector2D::Reset()
{
    Super::Reset();
    m_ForceMagnitude = -10.0f;
    m_ForceVariation = 0.0f;
    m_DistanceScale = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.0f;
    m_ForceSource = kSourceRigidbody;
    m_ForceTarget = kTargetRigidbody;
    m_ForceMode = kModeConstant;
}

void PointEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_ForceMagnitude = ClampEffectorValue(m_ForceMagnitude, -1e6f, 1e6f);
    m_ForceVariation = ClampEffectorValue(m_ForceVariation, -1e6f, 1e6f);
    m_DistanceScale = ClampEffectorValue(m_DistanceScale, 1e-4f, 1e6f);
    m_Drag = ClampEffectorValue(m_Drag, 0.0f, 1e6f);
    m_AngularDrag = ClampEffectorValue(m_AngularDrag, 0.0f, 1e6f);
    // The selectors are unsigned bytes, so only the upper end needs a test. An unknown source or
    // target falls back to the rigidbody choice, while an unknown mode becomes the last one: a
    // stored 7 turns into inverse squared.
    if (m_ForceSource > kSourceCollider)
        m_ForceSource = kSourceRigidbody;
    if (m_ForceTarget > kTargetCollider)
        m_ForceTarget = kTargetRigidbody;
    if (m_ForceMode > kModeInverseSquared)
        m_ForceMode = kModeInverseSquared;
}

void PointEffector2D::FixedUpdateEffector(float deltaTime)
{
    // Drawn before the loop, so all contacts of a step share one magnitude, and the random
    // sequence advances by one even when nothing is touching.
    const float magnitude = m_ForceMagnitude + m_ForceVariation * m_Random.Draw();
    for (const Effector2DContact& contact : GetContacts())
    {
        if (contact.otherBody == nullptr)
            continue;
        b2Body& body = *contact.otherBody;
        b2Vec2 source;
        if (m_ForceSource == kSourceCollider)
            source = FixtureCentre(*contact.selfFixture, contact.selfChildIndex);
        else if (contact.selfBody != nullptr && contact.selfBody->GetType() != b2_staticBody)
            source = contact.selfBody->GetPosition();
        else
        {
            const Vector3f position = GetGameObject().GetTransform()->GetPosition();
            source.Set(position.x, position.y);
        }
        const b2Vec2 target = m_ForceTarget == kTargetCollider
                                  ? FixtureCentre(*contact.otherFixture, contact.otherChildIndex)
                                  : body.GetWorldCenter();

        b2Vec2 direction = target - source;
        float distance = direction.Length();
        // At the source the direction stays (nearly) zero.
        if (distance < 1.1920929e-7f)
            distance = 0.0f;
        else
            direction.Set(direction.x / distance, direction.y / distance);
        // The divisor stays at 1 or more, so a body close to the source feels the plain magnitude
        // instead of a huge one. With magnitude -10 and distance scale 1, a distance of 0.5 gives
        // -10 in either inverse mode, while a distance of 2 gives -5 for inverse linear and -2.5
        // for inverse squared.
        const float falloff = std::max(distance * m_DistanceScale, 1.0f);
        float scale = magnitude;
        if (m_ForceMode == kModeInverseLinear)
            scale = magnitude / falloff;
        else if (m_ForceMode == kModeInverseSquared)
            scale = magnitude / (falloff * falloff);
        ApplyForce(body, scale * direction, target);
        Damp(body, m_Drag, m_AngularDrag, deltaTime);
    }
}
