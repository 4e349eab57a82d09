/*
 * Routes Box2D contact events to the effectors of the two colliders involved, and gives derived
 * effectors shared helpers for forces, damping and contact geometry. A beginning contact is turned
 * into one record per side that uses an effector; tracking effectors store it, and enabled ones
 * are notified. All effectors that hold records are linked in one static list, which the end of a
 * contact walks to remove them. The collider-mask functions are separate from this path and read
 * only the current state of the colliders and their effectors.
 */
#include "Runtime/Physics2D/Effector2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Serialize/StoredBitField.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Effector2D);
TAVIX_IMPLEMENT_TRANSFER(Effector2D);

namespace
{
// The effectors holding at least one record.
Physics2DList<Effector2D>& EffectorsHoldingContacts()
{
    // One list serves all effectors. Begin links an effector just before its first record and
    // Forget unlinks it with its last, so any other code that changes m_Contacts has to keep the
    // link in step.
    static Physics2DList<Effector2D> list;
    return list;
}

// The fixtures stay in Box2D's A and B order, and selfIsFixtureA maps them to self and other. When
// it is false, self takes fixture b with child index B, and other takes fixture a with child index
// A.
Effector2DContact MakeEffectorContact(b2Contact* contact, b2Fixture& a, b2Fixture& b,
                                      Collider2D& self, Collider2D& other, bool selfIsFixtureA)
{
    Effector2DContact record;
    record.selfIsFixtureA = selfIsFixtureA;
    record.contact = contact;
    record.selfCollider = &self;
    record.otherCollider = &other;
    record.selfBody = self.GetBody();
    record.otherBody = other.GetBody();
    const int32_t childA = contact != nullptr ? contact->GetChildIndexA() : 0;
    const int32_t childB = contact != nullptr ? contact->GetChildIndexB() : 0;
    record.selfFixture = selfIsFixtureA ? &a : &b;
    record.selfChildIndex = selfIsFixtureA ? childA : childB;
    record.otherFixture = selfIsFixtureA ? &b : &a;
    record.otherChildIndex = selfIsFixtureA ? childB : childA;
    return record;
}

// The effector of a collider used by one, or null.
Effector2D* UsingEffector(const Collider2D& collider)
{
    return collider.GetUsedByEffector() ? collider.GetCachedEffector() : nullptr;
}
}  // namespace

float EffectorRandom2D::Draw()
{
    // One xorshift step: the oldest word is mixed into the newest while the others move down a
    // place. On the first draw m_X is 0, so t is 0 and only m_W contributes; the result is about
    // 0.584.
    const uint32_t t = m_X ^ (m_X << 11);
    m_X = m_Y;
    m_Y = m_Z;
    m_Z = m_W;
    m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
    // The low 23 bits fit a float exactly, and dividing by 2^23 - 1 makes both 0 and 1 reachable.
    return float(m_W & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

Effector2D::Effector2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Contacts(kMemPhysics2D), m_UseColliderMask(true),
      m_ColliderMask(0xFFFFFFFFu), m_ManagerNode(this), m_HoldingNode(this)
{
}

Effector2D::~Effector2D() = default;

template <class TransferFunction>
void Effector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask", kFieldHidden);
    transfer.Align();
    // The mask travels through a local wrapper, so a loaded value reaches the field only by the
    // copy back below. When saving, that copy writes the same bits again.
    StoredBitField mask{m_ColliderMask};
    transfer.Transfer(mask, "m_ColliderMask", kFieldHidden);
    m_ColliderMask = mask.m_Bits;
}

void Effector2D::Reset()
{
    Super::Reset();
    m_UseColliderMask = true;
    m_ColliderMask = 0xFFFFFFFFu;
}

void Effector2D::CleanupBeforeDestroy()
{
    // Unlinking the node directly needs neither the manager nor the tracking test, so the
    // manager's list keeps no link to a destroyed effector.
    m_ManagerNode.Unlink();
    Super::CleanupBeforeDestroy();
}

void Effector2D::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    const int mode = awakeMode;
    // Mode 0 has no bits set and would fail the mask test, hence its own comparison.
    if (mode == 0 || (mode & (kInstantiateOrCreateFromCodeAwakeFromLoad | 16)) != 0)
        RefreshColliders();
}

void Effector2D::AddToManager()
{
    if (!RequiresContactTracking())
        return;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddEffector(*this);
}

void Effector2D::RemoveFromManager()
{
    if (!RequiresContactTracking())
        return;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveEffector(*this);
}

void Effector2D::RefreshColliders()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!GetEnabled() || gameObject == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        // The class test must come before the cast, since the loop visits components of every
        // kind.
        if (!IsDerivedFromClassID(gameObject->GetComponentClassIDAtIndex(i), ClassID(Collider2D)))
            continue;
        auto& collider = static_cast<Collider2D&>(gameObject->GetComponentAtIndex(i));
        if (collider.GetEnabled() && collider.GetUsedByEffector() &&
            !collider.GetFixtures().empty())
            collider.Refilter();
    }
}

void Effector2D::BeginContact(b2Contact& contact)
{
    Begin(&contact, *contact.GetFixtureA(), *contact.GetFixtureB());
}

void Effector2D::BeginOverlap(b2Fixture& a, b2Fixture& b)
{
    Begin(nullptr, a, b);
}

void Effector2D::Begin(b2Contact* contact, b2Fixture& fixtureA, b2Fixture& fixtureB)
{
    Collider2D* a = Box2DAdapter::GetCollider(fixtureA);
    Collider2D* b = Box2DAdapter::GetCollider(fixtureB);
    if (a == nullptr || b == nullptr)
        return;
    // Each side is handled on its own: when both colliders use effectors, each effector gets a
    // record in which self and other are swapped.
    for (const bool selfIsA : {true, false})
    {
        Collider2D& self = selfIsA ? *a : *b;
        Effector2D* effector = UsingEffector(self);
        if (effector == nullptr)
            continue;
        const Effector2DContact record =
            MakeEffectorContact(contact, fixtureA, fixtureB, self, selfIsA ? *b : *a, selfIsA);
        // Recording comes before the enabled test, so an effector enabled during a contact already
        // finds it in its array.
        if (effector->RequiresContactTracking())
        {
            // The node is linked only while the array is still empty, so further records do not
            // link it again.
            if (effector->m_Contacts.empty())
                EffectorsHoldingContacts().PushBack(effector->m_HoldingNode);
            effector->m_Contacts.push_back(record);
        }
        if (effector->GetEnabled())
            effector->OnContactBegin(record);
    }
}

void Effector2D::PreSolve(b2Contact& contact)
{
    Collider2D* a = Box2DAdapter::GetCollider(*contact.GetFixtureA());
    Collider2D* b = Box2DAdapter::GetCollider(*contact.GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    for (const bool selfIsA : {true, false})
    {
        Collider2D& self = selfIsA ? *a : *b;
        Effector2D* effector = UsingEffector(self);
        // The record is built afresh for this call and not stored; m_Contacts stays as it was.
        if (effector != nullptr && effector->GetEnabled())
            effector->OnContactPreSolve(MakeEffectorContact(&contact, *contact.GetFixtureA(),
                                                            *contact.GetFixtureB(), self,
                                                            selfIsA ? *b : *a, selfIsA));
    }
}

void Effector2D::EndContact(b2Contact& contact)
{
    // A collider's cached effector may have changed since the contact began
    // (another effector added or one removed): every holder is asked, so that
    // no record outlives its contact.
    EffectorsHoldingContacts().ForEach([&](Effector2D& effector) { effector.Forget(&contact); });
}

void Effector2D::EndOverlap(const b2Fixture& a, const b2Fixture& b)
{
    // Forget may unlink the effector being visited, so this walk relies on ForEach coping with
    // that.
    EffectorsHoldingContacts().ForEach([&](Effector2D& effector)
                                       { effector.Forget(nullptr, &a, &b); });
}

void Effector2D::Forget(const b2Contact* contact, const b2Fixture* a, const b2Fixture* b)
{
    for (size_t i = 0; i < m_Contacts.size(); ++i)
    {
        const Effector2DContact& record = m_Contacts[i];
        if (record.contact != contact)
            continue;
        // Overlap records all have a null contact, so the fixtures must tell them apart. Both
        // orders are compared because a record stores self and other rather than A and B.
        if (contact == nullptr && !(record.selfFixture == a && record.otherFixture == b) &&
            !(record.selfFixture == b && record.otherFixture == a))
            continue;
        // The erase invalidates the record reference and shifts the later entries, so the function
        // returns instead of continuing the loop.
        m_Contacts.erase(m_Contacts.begin() + i);
        if (m_Contacts.empty())
            m_HoldingNode.Unlink();
        return;
    }
}

bool Effector2D::AllowsContact(const Collider2D& a, const Collider2D& b)
{
    return a.GetEnabled() && b.GetEnabled() && ColliderAllowsContact(a, b) &&
           ColliderAllowsContact(b, a);
}

bool Effector2D::ColliderAllowsContact(const Collider2D& self, const Collider2D& other)
{
    if (!self.GetUsedByEffector())
        return true;
    const Effector2D* effector = self.GetCachedEffector();
    // A collider marked as used by an effector but without a cached one is refused, not let
    // through.
    if (effector == nullptr || effector->ExcludesCollider(other))
        return false;
    // The remainder keeps the shift below 32. Layer 5 tests bit 0x20 of the mask.
    const uint32_t layer = other.GetGameObject().GetLayer() % 32u;
    if ((effector->m_ColliderMask & (1u << layer)) == 0)
        return false;
    // The other collider also needs a body that can move. If both sides use effectors, this
    // applies in both directions, so a static body on either side refuses the pair.
    const b2Body* body = other.GetBody();
    return body != nullptr && body->GetType() != b2_staticBody;
}

bool Effector2D::MaskDecidesContacts(const Collider2D& collider)
{
    const Effector2D* effector = UsingEffector(collider);
    return effector != nullptr && effector->m_UseColliderMask;
}

void Effector2D::ApplyForce(b2Body& body, const b2Vec2& force, const b2Vec2& point)
{
    if (body.GetType() != b2_dynamicBody)
        return;
    // A force applied to a sleeping body with wake set to false is dropped, so waking must come
    // first. SetAwake also restarts the sleep timer of a body that is already awake.
    body.SetAwake(true);
    body.ApplyForce(force, point, false);
}

void Effector2D::ApplyForceAtCentre(b2Body& body, const b2Vec2& force)
{
    if (body.GetType() != b2_dynamicBody)
        return;
    body.SetAwake(true);
    body.ApplyForceToCenter(force, false);
}

// Dividing by 1 + drag * dt keeps the factor between 0 and 1 however large the drag, so damping
// never reverses a velocity. With drag 2 and a step of 0.02 the factor is 1 / 1.04, and a speed of
// 10 becomes about 9.62.
void Effector2D::Damp(b2Body& body, float drag, float angularDrag, float deltaTime)
{
    if (body.GetType() == b2_staticBody)
        return;
    // Box2D's velocity setters wake the body for any velocity but zero.
    if (drag > 0.0f)
        body.SetLinearVelocity((1.0f / (1.0f + drag * deltaTime)) * body.GetLinearVelocity());
    if (angularDrag > 0.0f && !body.IsFixedRotation())
        body.SetAngularVelocity(body.GetAngularVelocity() *
                                (1.0f / (1.0f + angularDrag * deltaTime)));
}

// This is not the centroid: a triangle with corners (0,0), (2,0) and (0,2) gives (1,1) under an
// identity transform. The box follows the body's rotation, so the centre can shift within the
// shape as it turns.
b2Vec2 Effector2D::FixtureCentre(const b2Fixture& fixture, int32_t childIndex)
{
    b2AABB box;
    fixture.GetShape()->ComputeAABB(&box, fixture.GetBody()->GetTransform(), childIndex);
    return box.GetCenter();
}

bool Effector2D::SurfaceNormal(const Effector2DContact& contact, b2Vec2& normal, b2Vec2* firstPoint)
{
    // On this early return normal and firstPoint are left untouched, so callers must check the
    // result before reading them.
    if (contact.contact == nullptr || contact.contact->GetManifold()->pointCount == 0)
        return false;
    b2WorldManifold manifold;
    contact.contact->GetWorldManifold(&manifold);
    // Box2D's world normal points from fixture A to fixture B, so it is negated when self is
    // fixture B.
    normal = contact.selfIsFixtureA ? manifold.normal : -manifold.normal;
    if (firstPoint != nullptr)
        *firstPoint = manifold.points[0];
    return true;
}
