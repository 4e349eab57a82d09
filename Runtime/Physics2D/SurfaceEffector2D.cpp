/*
 * Drives touching dynamic bodies along a surface by giving each contact an impulse every fixed
 * step. OnContactBegin first strips friction and bounce from new contacts where the flags ask for
 * it. FixedUpdateEffector then closes part of the gap between a body's speed along the surface and
 * the target.
 */
#include "Runtime/Physics2D/SurfaceEffector2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(SurfaceEffector2D);
TAVIX_IMPLEMENT_TRANSFER(SurfaceEffector2D);

SurfaceEffector2D::SurfaceEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode), m_Speed(1.0f), m_SpeedVariation(0.0f), m_ForceScale(0.1f),
      m_UseContactForce(false), m_UseFriction(true), m_UseBounce(true)
{
}

SurfaceEffector2D::~SurfaceEffector2D() = default;

template <class TransferFunction>
void SurfaceEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_SpeedVariation, "m_SpeedVariation");
    transfer.Transfer(m_ForceScale, "m_ForceScale");
    transfer.Transfer(m_UseContactForce, "m_UseContactForce");
    transfer.Transfer(m_UseFriction, "m_UseFriction");
    transfer.Transfer(m_UseBounce, "m_UseBounce");
    transfer.Align();
}

// Repeats the constructor's defaults, so change both together.
void SurfaceEffector2D::Reset()
{
    Super::Reset();
    m_Speed = 1.0f;
    m_SpeedVariation = 0.0f;
    m_ForceScale = 0.1f;
    m_UseContactForce = false;
    m_UseFriction = true;
    m_UseBounce = true;
}

void SurfaceEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Speed = ClampEffectorValue(m_Speed, -1e6f, 1e6f);
    m_SpeedVariation = ClampEffectorValue(m_SpeedVariation, -1e6f, 1e6f);
    // At 1 one impulse closes the whole gap; more would overshoot.
    m_ForceScale = ClampEffectorValue(m_ForceScale, 0.0f, 1.0f);
}

void SurfaceEffector2D::OnContactBegin(const Effector2DContact& contact)
{
    if (contact.contact == nullptr)
        return;
    // Box2D keeps a friction set on a contact until it is set or reset, so once at the start is
    // enough.
    if (!m_UseFriction)
        contact.contact->SetFriction(0.0f);
    if (!m_UseBounce)
        contact.contact->SetRestitution(0.0f);
}

void SurfaceEffector2D::FixedUpdateEffector(float)
{
    for (const Effector2DContact& contact : GetContacts())
    {
        b2Vec2 normal, point;
        const bool surface = SurfaceNormal(contact, normal, &point);
        // Drawn before the skip below, so skipped contacts also advance the random sequence.
        const float speed = m_Speed + m_SpeedVariation * m_Random.Draw();
        b2Body* body = contact.otherBody;
        if (!surface || body == nullptr || body->GetType() != b2_dynamicBody)
            continue;
        // An impulse through the centre of mass adds no spin; one at the contact point can.
        if (!m_UseContactForce)
            point = body->GetWorldCenter();
        // Needed first: the impulse below is applied without waking, and Box2D ignores it on a
        // sleeping body.
        body->SetAwake(true);
        // A fraction of the way from the body's speed along the surface to
        // the target speed, whichever way the surface faces.
        const b2Vec2 tangent(normal.y, -normal.x);
        // Read anew per contact: from rest with target 1 and scale 0.1, two central impulses give
        // 0.1, then 0.19.
        const float along = b2Dot(body->GetLinearVelocity(), tangent);
        const b2Vec2 impulse = (m_ForceScale * body->GetMass() * (speed - along)) * tangent;
        body->ApplyLinearImpulse(impulse, point, false);
    }
}
