/*
 * Keeps a table of touching collider pairs up to date from Box2D's callbacks, then turns it into
 * script messages. During the step BeginContact, PreSolve and EndContact only update records and
 * send no message themselves. ReportContacts afterwards copies the records that need a message
 * into m_Pending, moves their states on and sends from the copies, so handlers may change the
 * table meanwhile. Code that takes away colliders or bodies edits both the table and the waiting
 * copies. m_DisabledContacts is separate: it marks single contacts, not pairs.
 */
#include "Runtime/Physics2D/CollisionListener2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
bool IsActiveAndEnabled(const Collider2D& collider)
{
    const GameObject* gameObject = collider.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && collider.GetEnabled();
}

bool Holds(const ColliderPair2D& key, const Collider2D* collider)
{
    return key.first == collider || key.second == collider;
}

// The colliders of the contact's fixtures, or false when one has none.
bool CollidersOf(b2Contact& contact, Collider2D*& a, Collider2D*& b)
{
    a = Box2DAdapter::GetCollider(*contact.GetFixtureA());
    b = Box2DAdapter::GetCollider(*contact.GetFixtureB());
    return a != nullptr && b != nullptr;
}

// A side's receivers: its rigid body, and its collider unless the two share
// a game object.
bool SharesGameObject(const Rigidbody2D* rigidbody, const Collider2D* collider)
{
    return rigidbody != nullptr && rigidbody->GetGameObjectPtr() == collider->GetGameObjectPtr();
}
}  // namespace

size_t ContactPointerHash::operator()(const b2Contact* contact) const
{
    // Contacts are blocks of a pool: the low bits say little.
    const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(contact)) >> 4;
    // The upper half is folded in so that 64-bit addresses differing only there still give
    // different inputs. With zero upper halves, 0x1000 and 0x1010 become 0x100 and 0x101.
    return DenseHashInt32()(int32_t(uint32_t(bits ^ (bits >> 32))));
}

CollisionListener2D::CollisionListener2D()
    : m_Pairs(32, kMemPhysics2D), m_Pending(kMemPhysics2D), m_DisabledContacts(0, kMemPhysics2D)
{
    // The table needs two keys that no real pair equals, one for free slots and one for erased
    // ones, set before the first insertion.
    m_Pairs.SetEmptyKey(ColliderPair2D{nullptr, nullptr});
    Collider2D* const allBits = reinterpret_cast<Collider2D*>(~uintptr_t(0));
    m_Pairs.SetDeletedKey(ColliderPair2D{allBits, allBits});
    m_DisabledContacts.SetEmptyKey(nullptr);
    m_DisabledContacts.SetDeletedKey(reinterpret_cast<b2Contact*>(~uintptr_t(0)));
}

void CollisionListener2D::DisableContactUntilEnd(b2Contact& contact)
{
    contact.SetEnabled(false);
    m_DisabledContacts.Insert(&contact);
}

bool CollisionListener2D::IsContactDisabledUntilEnd(b2Contact* contact) const
{
    return !m_DisabledContacts.empty() &&
           m_DisabledContacts.Find(contact) != m_DisabledContacts.end();
}

void CollisionListener2D::ForgetDisabledContacts()
{
    while (!m_DisabledContacts.empty())
    {
        b2Contact* const contact = *m_DisabledContacts.begin();
        m_DisabledContacts.Erase(contact);
    }
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    // An effector may disable the contact.
    Effector2D::BeginContact(*contact);
    Collider2D *a, *b;
    if (!CollidersOf(*contact, a, b))
        return;
    // Read after the effector has run, so the record starts with its decision. One sensor fixture
    // is enough to make the pair a trigger.
    BeginPair(*a, *b, contact->IsEnabled(),
              contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor());
}

void CollisionListener2D::BeginPair(Collider2D& a, Collider2D& b, bool enabled, bool trigger)
{
    const ColliderPair2D key = OrderedColliderPair(&a, &b);
    auto found = m_Pairs.Find(key);
    bool revived = false;
    if (found != m_Pairs.end())
    {
        ContactPair2D& pair = found->second;
        pair.enabled = enabled;
        // Another fixture pair of colliders already in contact only raises the count; sides,
        // bodies and the trigger flag stay as the first contact set them.
        if (pair.state == kPairEnter || pair.state == kPairStay)
        {
            ++pair.touchingCount;
            return;
        }
        revived = pair.state == kPairRecreating;
    }
    else
    {
        found = m_Pairs.Insert({key, ContactPair2D{}}).first;
    }
    ContactPair2D& pair = found->second;
    // A rebuilt pair goes on as Stay and keeps its reported flag, so scripts see no second Enter
    // and a later end still gives an Exit. Other records start afresh as Enter.
    if (!revived)
        pair.reported = false;
    pair.enabled = enabled;
    pair.touchingCount = 1;
    pair.rigidbodyA = a.GetAttachedRigidbody();
    pair.rigidbodyB = b.GetAttachedRigidbody();
    pair.colliderA = &a;
    pair.colliderB = &b;
    pair.swapped = false;
    pair.state = revived ? kPairStay : kPairEnter;
    pair.trigger = trigger;
    pair.pointCount = 0;
    pair.relativeVelocity.SetZero();
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    // A contact an effector disabled stays so, whether or not its pair has a record.
    const bool disabled = IsContactDisabledUntilEnd(contact);
    if (disabled)
        contact->SetEnabled(false);
    Collider2D *a, *b;
    if (!CollidersOf(*contact, a, b))
        return;
    const auto found = m_Pairs.Find(OrderedColliderPair(a, b));
    if (found == m_Pairs.end())
        return;
    if (!disabled)
        Effector2D::PreSolve(*contact);
    ContactPair2D& pair = found->second;
    pair.enabled = contact->IsEnabled();
    if (pair.state != kPairEnter && pair.state != kPairStay && pair.state != kPairRecreating)
        return;
    pair.pointCount = contact->GetManifold()->pointCount;
    contact->GetWorldManifold(&pair.manifold);
    const b2Vec2 p = pair.manifold.points[0];
    pair.relativeVelocity = contact->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(p) -
                            contact->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(p);
    // Another fixture pair of the two colliders may name them the other way
    // round: the record keeps its own A to B direction.
    if (a != pair.colliderA)
    {
        // If the record has A on the left and B on the right, a contact naming them the other way
        // gives the normal (-1, 0); negated, it is (1, 0) again, from the record's A to its B.
        pair.manifold.normal = -pair.manifold.normal;
        pair.relativeVelocity = -pair.relativeVelocity;
    }
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    Effector2D::EndContact(*contact);
    // The mark must go with the contact: Box2D may reuse the block for a new contact at the same
    // address, which PreSolve would then disable.
    if (!m_DisabledContacts.empty())
        m_DisabledContacts.Erase(contact);
    contact->SetEnabled(true);
    Collider2D *a, *b;
    if (!CollidersOf(*contact, a, b))
        return;
    EndPair(*a, *b);
}

void CollisionListener2D::EndPair(Collider2D& a, Collider2D& b)
{
    const ColliderPair2D key = OrderedColliderPair(&a, &b);
    const auto found = m_Pairs.Find(key);
    if (found == m_Pairs.end())
        return;
    ContactPair2D& pair = found->second;
    // With three touching fixture pairs the count goes 3, 2, 1, 0, and only the last end closes
    // the pair.
    if (--pair.touchingCount > 0)
        return;
    // A side that is switched off ends the pair without an Exit message.
    if (!IsActiveAndEnabled(a) || !IsActiveAndEnabled(b))
    {
        pair.state = kPairDropped;
        return;
    }
    // A rebuilding pair waits here for BeginPair to revive it; if that does not happen before the
    // next report, it is reported as an Exit.
    if (pair.state == kPairDropped || pair.state == kPairRecreating)
        return;
    if (pair.reported)
        pair.state = kPairExit;
    else
        m_Pairs.Erase(key);  // began and ended between two reports
}

void CollisionListener2D::ReportContacts()
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
    {
        ContactPair2D& pair = it->second;
        // Copied, since the key in the slot goes with the erase. The loop carries on from the same
        // iterator, so Erase must leave the other slots in place.
        const ColliderPair2D key = it->first;
        switch (pair.state)
        {
            case kPairDropped:
                m_Pairs.Erase(key);
                break;
            case kPairEnter:
                pair.reported = true;
                // Queued before the state moves on, so the copy still says Enter.
                m_Pending.push_back(pair);
                pair.state = kPairStay;
                break;
            case kPairStay:
            {
                pair.reported = true;
                // Stay pauses only while both bodies exist and sleep; a collider without a body
                // keeps the messages coming.
                const bool sleeping = pair.rigidbodyA != nullptr && pair.rigidbodyB != nullptr &&
                                      pair.rigidbodyA->IsSleeping() &&
                                      pair.rigidbodyB->IsSleeping();
                if (!sleeping)
                    m_Pending.push_back(pair);
                break;
            }
            case kPairRecreating:
                // Set before copying, as a copy still marked as recreating would be sent as a
                // Stay.
                pair.state = kPairExit;
                [[fallthrough]];
            case kPairExit:
                m_Pending.push_back(pair);
                m_Pairs.Erase(key);
                break;
            default:
                break;
        }
    }

    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const bool changeStops = settings != nullptr && settings->GetChangeStopsCallbacks();
    // Handlers may clear the state of pending copies but never add or remove one.
    for (size_t i = 0; i < m_Pending.size(); ++i)
    {
        ContactPair2D& copy = m_Pending[i];
        // Taken once, so that a handler that clears the copy cannot change the message for the
        // receivers after it.
        const int state = copy.state;
        const MessageIdentifier* message;
        if (copy.trigger)
            message = state == kPairEnter  ? &kOnTriggerEnter2D
                      : state == kPairExit ? &kOnTriggerExit2D
                                           : &kOnTriggerStay2D;
        else
            message = state == kPairEnter  ? &kOnCollisionEnter2D
                      : state == kPairExit ? &kOnCollisionExit2D
                                           : &kOnCollisionStay2D;
        Component* const receivers[4] = {
            copy.rigidbodyA,
            SharesGameObject(copy.rigidbodyA, copy.colliderA) ? nullptr : copy.colliderA,
            copy.rigidbodyB,
            SharesGameObject(copy.rigidbodyB, copy.colliderB) ? nullptr : copy.colliderB};
        for (int r = 0; r < 4; ++r)
        {
            if (r > 0 && changeStops && copy.state == kPairDropped)
                break;
            // Slots 0 and 1 are side A, 2 and 3 side B. The flag is set before the null test
            // because a side without a body still has to turn the record for its collider.
            if (r == 0 || r == 2)
                copy.swapped = r == 0;  // side A receives first
            if (receivers[r] == nullptr)
                continue;
            MessageData data;
            // A trigger passes the other side's collider; a collision passes a pointer into the
            // queue, which holds only while the queue does not grow.
            if (copy.trigger)
                data.SetData<Object*>(r < 2 ? copy.colliderB : copy.colliderA, ClassID(Collider2D));
            else
                data.SetData<ContactPair2D*>(&copy, kMessageParameterCollision2D);
            receivers[r]->SendMessage(*message, data);
        }
    }
    m_Pending.clear_dealloc();
}

void CollisionListener2D::MarkColliderContacts(Collider2D& collider, bool recreating)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
        if (Holds(it->first, &collider) && it->second.state != kPairDropped)
            it->second.state = recreating ? kPairRecreating : kPairDropped;
    ClearPending(&collider, nullptr);
}

// Erasing hashes the key through the colliders' instance IDs, so this has to run while both
// colliders of each pair still exist, and no record may outlive them.
void CollisionListener2D::RemoveColliderContacts(Collider2D& collider)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
        if (Holds(it->first, &collider))
        {
            const ColliderPair2D key = it->first;
            m_Pairs.Erase(key);
        }
    ClearPending(&collider, nullptr);
}

void CollisionListener2D::RemoveRigidbodyContacts(Rigidbody2D& rigidbody)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
        if (it->second.rigidbodyA == &rigidbody || it->second.rigidbodyB == &rigidbody)
        {
            const ColliderPair2D key = it->first;
            m_Pairs.Erase(key);
        }
    ClearPending(nullptr, &rigidbody);
}

void CollisionListener2D::ClearPending(const Collider2D* collider, const Rigidbody2D* rigidbody)
{
    for (ContactPair2D& copy : m_Pending)
        if ((collider != nullptr && (copy.colliderA == collider || copy.colliderB == collider)) ||
            (rigidbody != nullptr &&
             (copy.rigidbodyA == rigidbody || copy.rigidbodyB == rigidbody)))
            copy.state = kPairDropped;
}

const ContactPair2D* CollisionListener2D::FindPair(Collider2D* a, Collider2D* b) const
{
    // The result points into the table, so a later insertion may leave it dangling.
    const auto found = m_Pairs.Find(OrderedColliderPair(a, b));
    return found != m_Pairs.end() ? &found->second : nullptr;
}
