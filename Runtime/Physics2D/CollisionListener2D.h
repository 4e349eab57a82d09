#pragma once
// The 2D world's contact listener. Box2D reports one contact per touching
// fixture pair; the listener keeps one record per pair of colliders (the
// touching count aggregates their fixture pairs) and, after every fixed step,
// turns the records into the collision and trigger messages: Enter, Stay and
// Exit, to both sides' rigid bodies and colliders.

#include <box2d/b2_collision.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>

#include "Foundation/Utilities/DenseHashMap.h"
#include "Foundation/Utilities/DenseHashSet.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Physics2D/ContactFilter2D.h"

class Collider2D;
class Rigidbody2D;

enum ContactPairState2D : int32_t
{
    kPairDropped = 0,     // void; erased at the next report without a message
    kPairEnter = 1,       // began since the last report
    kPairExit = 2,        // the last contact ended after an Enter was reported
    kPairStay = 3,        // goes on
    kPairRecreating = 4,  // a collider of the pair is rebuilding its fixtures
};

// One pair of colliders in contact: the table's record, a pending report and
// the data of the collision messages.
struct ContactPair2D
{
    Rigidbody2D* rigidbodyA;
    Rigidbody2D* rigidbodyB;
    Collider2D* colliderA;  // of fixture A of the contact that (re)started the pair
    Collider2D* colliderB;
    int32_t pointCount;        // of the world manifold; 0 for triggers
    int32_t touchingCount;     // touching Box2D contacts between the two colliders
    b2WorldManifold manifold;  // of the last pre-solved contact; the normal points from A to B
    b2Vec2 relativeVelocity;   // B's minus A's, at the first manifold point
    int32_t state;
    bool swapped;  // set while a collision message goes to side A
    bool trigger;
    bool reported;  // an Enter was queued
    bool enabled;   // the contact's enabled flag as last seen
};

struct ContactPointerHash
{
    size_t operator()(const b2Contact* contact) const;
};

class CollisionListener2D : public b2ContactListener
{
public:
    CollisionListener2D();
    CollisionListener2D(const CollisionListener2D&) = delete;
    CollisionListener2D& operator=(const CollisionListener2D&) = delete;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    // A touching pair of fixtures of the two colliders began or ended: the
    // contacts' own steps after the effectors, also for the pairs that Box2D
    // makes no contact for (NonDynamicContacts2D).
    void BeginPair(Collider2D& a, Collider2D& b, bool enabled, bool trigger);
    void EndPair(Collider2D& a, Collider2D& b);

    // Sends the messages of the records, after the step and the write-back.
    void ReportContacts();
    // The collider's fixtures are about to go: its pairs are kept for a
    // rebuild (recreating) or dropped, and its pending reports are cleared.
    void MarkColliderContacts(Collider2D& collider, bool recreating);
    // The collider or the rigid body is going away: its pairs are forgotten.
    void RemoveColliderContacts(Collider2D& collider);
    void RemoveRigidbodyContacts(Rigidbody2D& rigidbody);

    // An effector's mark: the contact stays disabled until it ends (Box2D
    // enables every contact again before each pre-solve).
    void DisableContactUntilEnd(b2Contact& contact);
    bool IsContactDisabledUntilEnd(b2Contact* contact) const;
    // The world goes with its contacts.
    void ForgetDisabledContacts();

    // For tests: the record of the pair, or null.
    const ContactPair2D* FindPair(Collider2D* a, Collider2D* b) const;
    size_t GetPairCount() const { return size_t(m_Pairs.size()); }

private:
    void ClearPending(const Collider2D* collider, const Rigidbody2D* rigidbody);

    DenseHashMap<ColliderPair2D, ContactPair2D, ColliderPairHash> m_Pairs;
    dynamic_array<ContactPair2D> m_Pending;
    DenseHashSet<b2Contact*, ContactPointerHash> m_DisabledContacts;
};
