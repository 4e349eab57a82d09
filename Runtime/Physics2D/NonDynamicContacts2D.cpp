/*
 * Finds touching fixture pairs without a dynamic body and reports the changes since the last step.
 * FindPairs queries the broad phase around each candidate fixture, and PairQuery filters the hits
 * so that each pair is recorded from one side. Update compares the sorted new list with the sorted
 * old one, sends begins and then ends, and swaps the lists. Pairs hold raw fixture pointers, so
 * EndColliderContacts has to run before a collider's fixtures are destroyed.
 */
#include "Runtime/Physics2D/NonDynamicContacts2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <tuple>

#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DWorld.h"

namespace
{
using Pair = NonDynamicContacts2D::Pair;

// The tuple holds references into the pair and is valid only while that pair lives. The fixture
// pointers are left out, since addresses would order the pairs differently from run to run.
auto KeyOf(const Pair& pair)
{
    return std::tie(pair.colliderA, pair.colliderB, pair.indexA, pair.indexB);
}

bool Before(const Pair& a, const Pair& b)
{
    return KeyOf(a) < KeyOf(b);
}

// A linear search: the third fixture gives 2, and one that is not in the list gives the list's
// size.
int32_t IndexAmongFixtures(const Collider2D& collider, const b2Fixture* fixture)
{
    const dynamic_array<b2Fixture*>& fixtures = collider.GetFixtures();
    return int32_t(std::find(fixtures.begin(), fixtures.end(), fixture) - fixtures.begin());
}

// The broad phase reports only that bounding boxes are near, so the real shapes are tested here,
// child by child until the first hit. An open chain of 5 vertices has 4 children, so against a
// circle this takes up to 4 tests.
bool ShapesOverlap(const b2Fixture& a, const b2Fixture& b)
{
    const b2Shape& shapeA = *a.GetShape();
    const b2Shape& shapeB = *b.GetShape();
    const b2Transform& transformA = a.GetBody()->GetTransform();
    const b2Transform& transformB = b.GetBody()->GetTransform();
    for (int32 childA = 0; childA < shapeA.GetChildCount(); ++childA)
        for (int32 childB = 0; childB < shapeB.GetChildCount(); ++childB)
            if (b2TestOverlap(&shapeA, childA, &shapeB, childB, transformA, transformB))
                return true;
    return false;
}

// The broad phase's fixtures near one kinematic fixture, or one static trigger
// fixture, that make a pair with it.
class PairQuery : public b2QueryCallback
{
public:
    // The fixture must have a collider, as the pointer is dereferenced at once. FindPairs checks
    // this before building the query.
    PairQuery(b2Fixture& fixture, ContactFilter2D& filter, dynamic_array<Pair>& found)
        : m_Fixture(fixture), m_Collider(*Box2DAdapter::GetCollider(fixture)), m_Filter(filter),
          m_Found(found)
    {
    }

    // Returning true continues the query; false would end it and lose the remaining fixtures. That
    // is why rejected fixtures return true as well.
    bool ReportFixture(b2Fixture* other) override
    {
        b2Body* body = other->GetBody();
        Collider2D* collider = Box2DAdapter::GetCollider(*other);
        // Box2D itself pairs anything with a dynamic body. Fixtures of one body
        // never meet, but the colliders without a rigid body share the ground body.
        if (collider == nullptr || collider == &m_Collider || body->GetType() == b2_dynamicBody ||
            (body == m_Fixture.GetBody() && body != GetGroundBody()) ||
            (!m_Fixture.IsSensor() && !other->IsSensor()))
            return true;
        const int32_t otherID = collider->GetInstanceID();
        // A kinematic fixture finds its pairs with static ones; of two kinematic
        // fixtures or two static triggers the one whose collider comes first does.
        const b2BodyType type = m_Fixture.GetBody()->GetType();
        // The kinematic fixture's own query finds this pair. Recording it here too would add it a
        // second time with A and B swapped.
        if (type == b2_staticBody && body->GetType() == b2_kinematicBody)
            return true;
        // With triggers 10 and 20 on static bodies, the query from 20 skips 10 and the query from
        // 10 records the pair. A static fixture that is no trigger gets no query of its own, so
        // trigger 10 records it even if its collider's ID is 5.
        if (body->GetType() == type && (type == b2_kinematicBody || other->IsSensor()) &&
            otherID < m_Collider.GetInstanceID())
            return true;
        // The filter is asked only about pairs whose shapes really overlap.
        if (!ShapesOverlap(m_Fixture, *other) || !m_Filter.ShouldCollide(&m_Fixture, other))
            return true;
        m_Found.push_back(Pair{&m_Fixture, other, m_Collider.GetInstanceID(), otherID,
                               IndexAmongFixtures(m_Collider, &m_Fixture),
                               IndexAmongFixtures(*collider, other)});
        return true;
    }

private:
    b2Fixture& m_Fixture;
    Collider2D& m_Collider;
    ContactFilter2D& m_Filter;
    dynamic_array<Pair>& m_Found;
};

Collider2D& ColliderA(const Pair& pair)
{
    // Not null for a recorded pair, since both fixtures had a collider when it was found. The
    // fixture itself must still exist.
    return *Box2DAdapter::GetCollider(*pair.fixtureA);
}

Collider2D& ColliderB(const Pair& pair)
{
    return *Box2DAdapter::GetCollider(*pair.fixtureB);
}

// A pair of two static bodies has nothing an effector could move.
bool ReachesEffectors(const Pair& pair)
{
    return pair.fixtureA->GetBody()->GetType() != b2_staticBody ||
           pair.fixtureB->GetBody()->GetType() != b2_staticBody;
}

// Effectors hear of a pair first, as of a contact.
void BeginNonDynamicPair(const Pair& pair, CollisionListener2D& listener)
{
    if (ReachesEffectors(pair))
        Effector2D::BeginOverlap(*pair.fixtureA, *pair.fixtureB);
    listener.BeginPair(ColliderA(pair), ColliderB(pair), true, true);
}

void EndNonDynamicPair(const Pair& pair, CollisionListener2D& listener)
{
    // Uses the same test as the begin, so pairs of two static bodies stay hidden from effectors at
    // both ends.
    if (ReachesEffectors(pair))
        Effector2D::EndOverlap(*pair.fixtureA, *pair.fixtureB);
    listener.EndPair(ColliderA(pair), ColliderB(pair));
}
}  // namespace

NonDynamicContacts2D::NonDynamicContacts2D() : m_Pairs(kMemPhysics2D), m_Found(kMemPhysics2D)
{
}

void NonDynamicContacts2D::FindPairs(b2World& world, ContactFilter2D& filter)
{
    // After the swap in Update this list still holds the pairs of an earlier step.
    m_Found.clear();
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // A disabled body has no broad-phase proxies, so GetAABB below would have no box to
        // return.
        if (body->GetType() == b2_dynamicBody || !body->IsEnabled())
            continue;
        const bool kinematic = body->GetType() == b2_kinematicBody;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext())
        {
            // Solid fixtures of static bodies start no query. They are still found by the queries
            // of kinematic fixtures and static triggers.
            if (Box2DAdapter::GetCollider(*fixture) == nullptr ||
                (!kinematic && !fixture->IsSensor()))
                continue;
            PairQuery query(*fixture, filter, m_Found);
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
                world.QueryAABB(&query, fixture->GetAABB(child));
        }
    }
    // A fixture of several children meets the same fixture more than once.
    std::sort(m_Found.begin(), m_Found.end(), Before);
    // unique removes only neighbouring duplicates, so it depends on the sort just before. The same
    // order serves the binary searches in Update.
    m_Found.erase(std::unique(m_Found.begin(), m_Found.end(),
                              [](const Pair& a, const Pair& b) { return KeyOf(a) == KeyOf(b); }),
                  m_Found.end());
}

void NonDynamicContacts2D::Update(b2World& world, ContactFilter2D& filter,
                                  CollisionListener2D& listener)
{
    FindPairs(world, filter);
    // Begins before ends, so that a pair of colliders that only changed
    // fixture pairs goes on touching.
    const auto found = [](const dynamic_array<Pair>& pairs, const Pair& pair)
    { return std::binary_search(pairs.begin(), pairs.end(), pair, Before); };
    // With P and Q in the old list and Q and R in the new one, R begins, P ends and Q causes no
    // call.
    for (const Pair& pair : m_Found)
        if (!found(m_Pairs, pair))
            BeginNonDynamicPair(pair, listener);
    for (const Pair& pair : m_Pairs)
        if (!found(m_Found, pair))
            EndNonDynamicPair(pair, listener);
    // The new list becomes the reference for the next step, already sorted. Pairs that went on
    // touching also get their current fixture pointers this way.
    m_Pairs.swap(m_Found);
}

void NonDynamicContacts2D::EndColliderContacts(const Collider2D& collider,
                                               CollisionListener2D& listener)
{
    const int32_t id = collider.GetInstanceID();
    // Kept pairs move down over the ended ones. kept never passes i, so no unread pair is
    // overwritten, and the order stays sorted for the next Update. If the second of four pairs
    // ends, the third and fourth move to places 1 and 2 and kept is 3.
    size_t kept = 0;
    for (size_t i = 0; i < m_Pairs.size(); ++i)
    {
        const Pair pair = m_Pairs[i];
        if (pair.colliderA == id || pair.colliderB == id)
            EndNonDynamicPair(pair, listener);
        else
            m_Pairs[kept++] = pair;
    }
    // kept is at most the old size, so this only shrinks the list and exposes no uninitialized
    // pair.
    m_Pairs.resize_uninitialized(kept);
}

void NonDynamicContacts2D::Clear()
{
    // Both lists may hold pointers to fixtures of the world that is going, so both are emptied.
    m_Pairs.clear_dealloc();
    m_Found.clear_dealloc();
}
