/*
 * Makes a collider act as a platform by adjusting each contact as it begins. The contact normal is
 * turned into the platform's frame and compared with the surface arc: a contact outside the arc is
 * disabled when one-way is on, and otherwise side contacts can lose friction or bounce. The
 * decision is made in OnContactBegin from the serialized switches.
 */
#include "Runtime/Physics2D/PlatformEffector2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

#include "Foundation/Math/Rotations.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Physics2D/Angles2D.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(PlatformEffector2D);
TAVIX_IMPLEMENT_TRANSFER(PlatformEffector2D);

void PlatformEffector2D::InitializeClass()
{
    RegisterRenamedField("PlatformEffector2D", "m_OneWay", "m_UseOneWay");
    RegisterRenamedField("PlatformEffector2D", "m_SideFriction", "m_UseSideFriction");
    RegisterRenamedField("PlatformEffector2D", "m_SideBounce", "m_UseSideBounce");
}

PlatformEffector2D::PlatformEffector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Effector2D(label, mode), m_UseOneWay(true), m_UseSideFriction(false), m_UseSideBounce(false),
      m_SurfaceArc(180.0f)
{
}

PlatformEffector2D::~PlatformEffector2D() = default;

template <class TransferFunction>
void PlatformEffector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseOneWay, "m_UseOneWay");
    // Pads after the single bool so that the float that follows starts aligned.
    transfer.Align();
    transfer.Transfer(m_SurfaceArc, "m_SurfaceArc");
    transfer.Transfer(m_UseSideFriction, "m_UseSideFriction");
    transfer.Transfer(m_UseSideBounce, "m_UseSideBounce");
    transfer.Align();
}

void PlatformEffector2D::Reset()
{
    Super::Reset();
    m_UseOneWay = true;
    m_UseSideFriction = false;
    m_UseSideBounce = false;
    m_SurfaceArc = 180.0f;
}

void PlatformEffector2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_SurfaceArc = ClampEffectorValue(m_SurfaceArc, 0.0f, 360.0f);
}

void PlatformEffector2D::OnContactBegin(const Effector2DContact& contact)
{
    // With one-way off and both side effects kept, no outcome below could change the contact.
    if (!m_UseOneWay && m_UseSideFriction && m_UseSideBounce)
        return;
    b2Vec2 normal;
    if (!SurfaceNormal(contact, normal))
        return;

    // A moving platform uses the sine and cosine of its body's rotation; a static or missing body
    // falls back to the Transform. With a quarter turn (sine 1, cosine 0), the normal (-1, 0)
    // gives an elevation of 1, the platform's own up.
    float sine, cosine;
    if (contact.selfBody != nullptr && contact.selfBody->GetType() != b2_staticBody)
    {
        const b2Rot& rotation = contact.selfBody->GetTransform().q;
        sine = rotation.s;
        cosine = rotation.c;
    }
    else
    {
        const float angle = QuaternionToEuler(GetGameObject().GetTransform()->GetRotation()).z;
        sine = std::sin(angle);
        cosine = std::cos(angle);
    }
    // The normal's y in the platform's frame: 1 straight above it, -1 below.
    const float elevation = cosine * normal.y - sine * normal.x;
    // Half the arc is measured to each side of up: an arc of 180 gives a limit of about 0, 90
    // gives 0.71 and 360 gives -1.
    const float arcLimit = std::cos(m_SurfaceArc * 0.5f * kDegreesToRadians2D);

    b2Contact& box2DContact = *contact.contact;
    // With an arc of 90, an elevation of 0.5 lies below 0.71, so the contact is disabled until it
    // ends.
    if (m_UseOneWay && elevation < arcLimit)
    {
        if (Physics2DWorld* world = GetPhysics2DWorld())
            world->listener.DisableContactUntilEnd(box2DContact);
        return;
    }
    if (m_UseSideFriction && m_UseSideBounce)
        return;

    // The side limit never rises above horizontal: an arc of 90 gives 0, while 270 keeps -0.71.
    const float sideLimit = std::clamp(arcLimit, -1.0f, 0.0f);
    const b2Fixture& a = *box2DContact.GetFixtureA();
    const b2Fixture& b = *box2DContact.GetFixtureB();
    // Above the side limit by more than a small margin is surface. The mixed fixture values are
    // written again because a Box2D contact keeps a friction or restitution set on it earlier.
    if (elevation - sideLimit > 0.005f)
    {
        box2DContact.SetFriction(b2MixFriction(a.GetFriction(), b.GetFriction()));
        box2DContact.SetRestitution(b2MixRestitution(a.GetRestitution(), b.GetRestitution()));
        return;
    }
    if (!m_UseSideFriction)
        box2DContact.SetFriction(0.0f);
    if (!m_UseSideBounce)
        box2DContact.SetRestitution(0.0f);
}
