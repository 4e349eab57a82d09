/*
 * Decides which fixture pairs may touch, and gives collider pairs one order and one hash.
 * ShouldCollide refuses at the first test that fails, so a pair passes only when body types,
 * enabled colliders, layers and the scripts' ignore list all agree. The contact records use the
 * ordered pair as their key, so two colliders share one record whichever Box2D names first.
 */
#include "Runtime/Physics2D/ContactFilter2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    // Two static or kinematic bodies never touch unless one side is a trigger.
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody &&
        fixtureB->GetBody()->GetType() != b2_dynamicBody && !fixtureA->IsSensor() &&
        !fixtureB->IsSensor())
        return false;
    Collider2D* a = Box2DAdapter::GetCollider(*fixtureA);
    Collider2D* b = Box2DAdapter::GetCollider(*fixtureB);
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    // An effector's collider mask, where one is in force on either side,
    // replaces the layer matrix (and then both sides' masks apply).
    if (Effector2D::MaskDecidesContacts(*a) || Effector2D::MaskDecidesContacts(*b))
    {
        if (!Effector2D::AllowsContact(*a, *b))
            return false;
    }
    else if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
    {
        if (settings->GetIgnoreLayerCollision(int(a->GetGameObject().GetLayer()),
                                              int(b->GetGameObject().GetLayer())))
            return false;
    }
    const Physics2DManager* manager = GetPhysics2DManager();
    // Without a manager no pair counts as ignored.
    return manager == nullptr || !manager->GetIgnoreCollision(a, b);
}

ColliderPair2D OrderedColliderPair(Collider2D* a, Collider2D* b)
{
    // IDs 12 and -7 give the pair (-7, 12) in either call order; equality and hash both depend on
    // this order.
    if (b->GetInstanceID() < a->GetInstanceID())
        return ColliderPair2D{b, a};
    return ColliderPair2D{a, b};
}

uint32_t ContactPairHash(uint32_t a, uint32_t b)
{
    // Sums wrap at 32 bits. For a = 1 this step gives 0x7ED55D16 + 1 + 0x1000 = 0x7ED56D17.
    uint32_t h = (a + 0x7ED55D16u) + (a << 12);
    h = (h ^ b ^ 0xC761C23Cu) ^ (h >> 19);
    h = (h + 0x165667B1u) + (h << 5);
    h = (h + 0xD3A2646Cu) ^ (h << 9);
    return h;
}

size_t ColliderPairHash::operator()(const ColliderPair2D& pair) const
{
    // Reads both colliders, so neither may be null or destroyed.
    return ContactPairHash(uint32_t(pair.first->GetInstanceID()),
                           uint32_t(pair.second->GetInstanceID()));
}
