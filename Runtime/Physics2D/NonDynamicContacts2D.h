#pragma once
// Box2D 2.4.1 drops every pair of bodies of which neither is dynamic before it
// asks the contact filter, so a trigger on a static or kinematic body would
// never meet a kinematic or static body. After each world step this pass finds
// those overlaps itself: the fixtures of kinematic bodies against the trigger
// fixtures of static and kinematic bodies, kinematic triggers against static
// fixtures, and static triggers against the other static fixtures. A pair whose shapes overlap
// (Box2D's overlap test) and that the contact filter allows begins in the contact listener as a
// trigger pair; it ends once it no longer qualifies, or when one of its fixtures goes.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"

class b2Fixture;
class b2World;
class Collider2D;
class CollisionListener2D;
class ContactFilter2D;

class NonDynamicContacts2D
{
public:
    NonDynamicContacts2D();

    // After a world step, outside it.
    void Update(b2World& world, ContactFilter2D& filter, CollisionListener2D& listener);
    // The collider's fixtures are about to be destroyed: its pairs end now, as
    // the contacts of destroyed fixtures end.
    void EndColliderContacts(const Collider2D& collider, CollisionListener2D& listener);
    // The world is going: every pair is forgotten without an end.
    void Clear();

    size_t GetCount() const { return m_Pairs.size(); }

    // One overlapping fixture pair. Fixture A is on a kinematic body (the
    // lower collider instance ID first when both are), or is the static
    // trigger (the lower ID first of two); the keys order the pairs the same
    // way in every run.
    struct Pair
    {
        b2Fixture* fixtureA;
        b2Fixture* fixtureB;
        int32_t colliderA;  // instance IDs
        int32_t colliderB;
        int32_t indexA;  // of the fixture among its collider's
        int32_t indexB;
    };

private:
    void FindPairs(b2World& world, ContactFilter2D& filter);

    dynamic_array<Pair> m_Pairs;  // sorted
    dynamic_array<Pair> m_Found;  // this step's, sorted
};
