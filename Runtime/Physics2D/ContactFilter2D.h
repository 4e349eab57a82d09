#pragma once
// The 2D world's contact filter, and the collider pairs it and the contact
// records key by. Box2D asks the filter when the broad phase first pairs two
// fixtures and again after a refilter: one side must move or be a trigger,
// both colliders enabled, their layers (the layer matrix, or an effector's
// collider mask) allow the pair, and scripts must not have ignored it.

#include <box2d/b2_world_callbacks.h>

#include <cstddef>
#include <cstdint>

class Collider2D;

class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

// Two colliders, the one with the lower instance ID first.
struct ColliderPair2D
{
    Collider2D* first;
    Collider2D* second;

    bool operator==(const ColliderPair2D& other) const
    {
        return first == other.first && second == other.second;
    }
};
ColliderPair2D OrderedColliderPair(Collider2D* a, Collider2D* b);

// The first four steps of Jenkins' 32-bit integer hash over the two instance
// IDs, b mixed in at the second step.
uint32_t ContactPairHash(uint32_t a, uint32_t b);

// The hash of a stored pair (never of the empty or deleted key).
struct ColliderPairHash
{
    size_t operator()(const ColliderPair2D& pair) const;
};
