// The contact filter: which fixture pairs may touch (moving or trigger sides,
// the layer matrix, ignored pairs), and the ignored pairs
// themselves: either order, one entry, parting and touching again at the next
// step, forgotten on deactivation.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
class ContactFilter2DTest : public Physics2DScene
{
protected:
    enum Kind
    {
        kStatic,
        kKinematic,
        kDynamic
    };
    // A unit box at the position: on the ground body, or on a rigid body of its own.
    BoxCollider2D& NewBox(Kind kind, const Vector3f& position = Vector3f(0, 0, 0),
                          bool trigger = false)
    {
        GameObject& gameObject = NewGameObject(position);
        if (kind != kStatic)
        {
            Rigidbody2D& body = AddBody(gameObject);
            body.SetIsKinematic(kind == kKinematic);
            body.SetGravityScale(0.0f);
        }
        auto& box =
            *static_cast<BoxCollider2D*>(AddComponent(gameObject, ClassID(BoxCollider2D), nullptr));
        box.SetIsTrigger(trigger);
        return box;
    }
    static bool ShouldCollide(const Collider2D& a, const Collider2D& b)
    {
        return GetPhysics2DWorld()->filter.ShouldCollide(a.GetFixtures()[0], b.GetFixtures()[0]);
    }
    // Whether Box2D holds a touching contact between the two colliders.
    static bool Touching(const Collider2D& a, const Collider2D& b)
    {
        for (b2ContactEdge* edge = a.GetBody()->GetContactList(); edge != nullptr;
             edge = edge->next)
        {
            const b2Contact& contact = *edge->contact;
            const b2Fixture* fa = contact.GetFixtureA();
            const b2Fixture* fb = contact.GetFixtureB();
            if (contact.IsTouching() && ((fa == a.GetFixtures()[0] && fb == b.GetFixtures()[0]) ||
                                         (fa == b.GetFixtures()[0] && fb == a.GetFixtures()[0])))
                return true;
        }
        return false;
    }
    static void Step() { GetPhysics2DManager()->FixedStep(); }
};

TEST_F(ContactFilter2DTest, OneSideMustMoveOrBeATrigger)
{
    struct Case
    {
        const char* name;
        Kind a, b;
        bool triggerA;
        bool collides;
    };
    const Case cases[] = {
        {"static and kinematic", kStatic, kKinematic, false, false},
        {"two kinematic", kKinematic, kKinematic, false, false},
        {"a static trigger and a kinematic body", kStatic, kKinematic, true, true},
        {"dynamic and static", kDynamic, kStatic, false, true},
        {"dynamic and kinematic", kDynamic, kKinematic, false, true},
    };
    for (const Case& c : cases)
    {
        BoxCollider2D& a = NewBox(c.a, Vector3f(0, 0, 0), c.triggerA);
        BoxCollider2D& b = NewBox(c.b, Vector3f(0.5f, 0, 0));
        EXPECT_EQ(ShouldCollide(a, b), c.collides) << c.name;
        EXPECT_EQ(ShouldCollide(b, a), c.collides) << c.name;
    }
}

TEST_F(ContactFilter2DTest, TheLayerMatrixKeepsLayersApart)
{
    BoxCollider2D& a = NewBox(kDynamic);
    BoxCollider2D& b = NewBox(kStatic, Vector3f(0.5f, 0, 0));
    EXPECT_TRUE(ShouldCollide(a, b));

    // Layers 8 and 8 with bit 8 of row 8 cleared.
    a.GetGameObject().SetLayer(8);
    b.GetGameObject().SetLayer(8);
    dynamic_array<uint32_t>& matrix = Physics2DSettingsTestAccess::Matrix(GetPhysics2DSettings());
    const uint32_t saved = matrix[8];
    matrix[8] &= ~(1u << 8);
    EXPECT_FALSE(ShouldCollide(a, b));
    matrix[8] = saved;
    EXPECT_TRUE(ShouldCollide(a, b));
}

TEST_F(ContactFilter2DTest, IgnoredPairsPartAndTouchAgainAtTheNextStep)
{
    Physics2DManager& manager = *GetPhysics2DManager();
    BoxCollider2D& a = NewBox(kDynamic);
    BoxCollider2D& b = NewBox(kStatic, Vector3f(0.5f, 0, 0));
    BoxCollider2D& c = NewBox(kStatic, Vector3f(-3, 0, 0));
    Step();
    EXPECT_TRUE(Touching(a, b));

    manager.IgnoreCollision(&a, &b, true);
    manager.IgnoreCollision(&b, &a, true);
    manager.IgnoreCollision(&a, &c, true);
    EXPECT_EQ(manager.GetIgnoredPairCount(), 2u);
    EXPECT_TRUE(manager.GetIgnoreCollision(&b, &a));
    EXPECT_FALSE(ShouldCollide(a, b));
    Step();
    EXPECT_FALSE(Touching(a, b));

    manager.IgnoreCollision(&b, &a, false);
    EXPECT_FALSE(manager.GetIgnoreCollision(&a, &b));
    EXPECT_EQ(manager.GetIgnoredPairCount(), 1u);
    // Box2D pairs the refiltered proxies again at the end of the next step and
    // finds the pair touching in the one after; nothing moved.
    Step();
    Step();
    EXPECT_TRUE(Touching(a, b));

    // Null and identical colliders: nothing stored, nothing ignored.
    manager.IgnoreCollision(&a, nullptr, true);
    manager.IgnoreCollision(&a, &a, true);
    EXPECT_EQ(manager.GetIgnoredPairCount(), 1u);
    EXPECT_FALSE(manager.GetIgnoreCollision(&a, &a));
    EXPECT_FALSE(manager.GetIgnoreCollision(nullptr, &c));

    // Deactivation forgets the pairs; activation does not bring them back.
    a.GetGameObject().Deactivate(0);
    EXPECT_EQ(manager.GetIgnoredPairCount(), 0u);
    a.GetGameObject().Activate();
    EXPECT_FALSE(manager.GetIgnoreCollision(&a, &c));
}
}  // namespace
