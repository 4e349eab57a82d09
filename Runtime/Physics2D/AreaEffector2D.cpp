/*
 * Turns the effector's stored fields into forces on the bodies it touches. Values arrive through
 * Transfer or Reset, CheckConsistency brings them into range, and FixedUpdateEffector reads them
 * to build one force vector, which it hands to the contacts in turn. The vector is rebuilt on
 * every call, so a changed field or a turned transform counts from the next step.
 */
#include "Runtime/Physics2D/AreaEffector2D.h"

#include <box2d/b2_body.h>

#include <cmath>
#include <type_traits>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Physics2D/Angles2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(AreaEffector2D);
TAVIX_IMPLEMENT_TRANSFER(AreaEffector2D);

void AreaEffector2D::InitializeClass()
{
    RegisterRenamedField("AreaEffector2D", "m_ForceDirection", "m_ForceAngle");
}

// These defaults match the ones in Reset; change both together.
AreaEffector2D::AreaEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode), m_ForceAngle(0.0f), m_ForceMagnitude(10.0f), m_ForceVariation(0.0f),
      m_Drag(0.0f), m_AngularDrag(0.0f), m_ForceTarget(kTargetRigidbody), m_UseGlobalAngle(false)
{
}

AreaEffector2D::~AreaEffector2D() = default;

template <class TransferFunction>
void AreaEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_UseGlobalAngle, "m_UseGlobalAngle");
    // The flag is a single byte, so the stream is aligned again before the floats; the one-byte
    // target at the end gets the same treatment.
    transfer.Align();
    transfer.Transfer(m_ForceAngle, "m_ForceAngle");
    transfer.Transfer(m_ForceMagnitude, "m_ForceMagnitude");
    transfer.Transfer(m_ForceVariation, "m_ForceVariation");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_ForceTarget, "m_ForceTarget");
    transfer.Align();
    // Version 1 stored world angles.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        if (transfer.IsStoredVersionAtMost(1))
            m_UseGlobalAngle = true;
}

void AreaEffector2D::Reset()
{
    Super::Reset();
    m_ForceAngle = 0.0f;
    m_ForceMagnitude = 10.0f;
    m_ForceVariation = 0.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.0f;
    m_ForceTarget = kTargetRigidbody;
    m_UseGlobalAngle = false;
}

void AreaEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Clamped, not wrapped: 400 becomes 359.9999, not 40, while -90 keeps its sign.
    m_ForceAngle = ClampEffectorValue(m_ForceAngle, -359.9999f, 359.9999f);
    m_ForceMagnitude = ClampEffectorValue(m_ForceMagnitude, -1e6f, 1e6f);
    m_ForceVariation = ClampEffectorValue(m_ForceVariation, -1e6f, 1e6f);
    m_Drag = ClampEffectorValue(m_Drag, 0.0f, 1e6f);
    m_AngularDrag = ClampEffectorValue(m_AngularDrag, 0.0f, 1e6f);
    // The field is unsigned, so one comparison catches every unknown value: a stored 7 falls back
    // to kTargetRigidbody.
    if (m_ForceTarget > kTargetCollider)
        m_ForceTarget = kTargetRigidbody;
}

void AreaEffector2D::FixedUpdateEffector(float deltaTime)
{
    // Drawn once before the loop, so all contacts of this step share the same magnitude.
    const float magnitude = m_ForceMagnitude + m_ForceVariation * m_Random.Draw();
    // With an angle of 90, a magnitude of 10 and a transform turned 90 degrees about z, the sum is
    // 180 degrees and the force (-10, 0); with m_UseGlobalAngle it is (0, 10).
    float angle = m_ForceAngle * kDegreesToRadians2D;
    if (!m_UseGlobalAngle)
        angle += AngleAboutZ(GetGameObject().GetTransform()->GetRotation());
    const b2Vec2 force(magnitude * std::cos(angle), magnitude * std::sin(angle));
    for (const Effector2DContact& contact : GetContacts())
    {
        if (contact.otherBody == nullptr)
            continue;
        b2Body& body = *contact.otherBody;
        if (m_ForceTarget == kTargetCollider)
            ApplyForce(body, force, FixtureCentre(*contact.otherFixture, contact.otherChildIndex));
        else
            ApplyForceAtCentre(body, force);
        Damp(body, m_Drag, m_AngularDrag, deltaTime);
    }
}
