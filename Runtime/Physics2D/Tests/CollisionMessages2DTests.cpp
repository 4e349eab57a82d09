// The 2D collision and trigger messages: one record per pair of colliders
// (however many fixture pairs touch), Enter, Stay and Exit to both sides'
// rigid bodies and colliders with the normal each side sees, no Exit for a
// disabled collider, Stay for a rebuilt one, no Stay while both bodies sleep,
// the handler that stops the other sends of its pair, and the trigger pairs of
// two non-dynamic bodies, which Box2D itself never makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
using Log = std::vector<std::string>;

class CollisionMessages2DTest : public Physics2DScene
{
protected:
    // A named game object with a listener, at the position.
    GameObject& NewListened(const char* name, const Vector3f& position,
                            GameObject* parent = nullptr)
    {
        GameObject& gameObject = NewGameObject(position, parent);
        gameObject.SetName(name);
        auto& listener = *static_cast<TestPhysics2DListener*>(
            AddComponent(gameObject, kTestPhysics2DListenerClassID, nullptr));
        listener.log = &m_Log;
        return gameObject;
    }
    template <class T>
    static T& Add(GameObject& gameObject)
    {
        return *static_cast<T*>(AddComponent(gameObject, T::kClassID, nullptr));
    }
    // The ground: a static box 10 wide whose top is at y = 0.
    BoxCollider2D& NewGround(bool trigger = false)
    {
        GameObject& ground = NewListened("Ground", Vector3f(0, -0.5f, 0));
        BoxCollider2D& box = Add<BoxCollider2D>(ground);
        box.SetSize(Vector2f(10, 1));
        box.SetIsTrigger(trigger);
        return box;
    }
    static void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            GetPhysics2DManager()->FixedStep();
    }
    // The log since the last call, and cleared.
    Log Take()
    {
        Log taken;
        taken.swap(m_Log);
        return taken;
    }
    // The same, in line order (which side hears first is the contact's).
    Log TakeSorted()
    {
        Log taken = Take();
        std::sort(taken.begin(), taken.end());
        return taken;
    }
    static size_t Count(const Log& log, const std::string& line)
    {
        return size_t(std::count(log.begin(), log.end(), line));
    }
    static CollisionListener2D& Listener() { return GetPhysics2DWorld()->listener; }

    Log m_Log;
};

TEST_F(CollisionMessages2DTest, ABoxLandsStaysAndLeaves)
{
    NewGround();
    GameObject& box = NewListened("Box", Vector3f(0, 0.52f, 0));
    Rigidbody2D& body = AddBody(box);
    Add<BoxCollider2D>(box);
    Log all;
    for (int i = 0; i < 30 && std::find(all.begin(), all.end(),
                                        "Box OnCollisionEnter2D Ground up") == all.end();
         ++i)
    {
        Step();
        const Log step = Take();
        all.insert(all.end(), step.begin(), step.end());
    }
    // One message to each game object: the body and its collider share one.
    EXPECT_EQ(Count(all, "Box OnCollisionEnter2D Ground up"), 1u);
    EXPECT_EQ(Count(all, "Ground OnCollisionEnter2D Box down"), 1u);
    Step();
    EXPECT_EQ(TakeSorted(),
              (Log{"Box OnCollisionStay2D Ground up", "Ground OnCollisionStay2D Box down"}));

    // Lifted off by script: Exit at the next step, then nothing.
    box.GetTransform()->SetPosition(Vector3f(0, 3, 0));
    body.SetGravityScale(0.0f);
    Step();
    EXPECT_EQ(TakeSorted(),
              (Log{"Box OnCollisionExit2D Ground up", "Ground OnCollisionExit2D Box down"}));
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Listener().GetPairCount(), 0u);
}

TEST_F(CollisionMessages2DTest, SeveralFixturePairsMakeOnePair)
{
    BoxCollider2D& ground = NewGround();
    // Two separate squares of one polygon collider, both on the ground.
    GameObject& shape = NewListened("Shape", Vector3f(0, 0.5f, 0));
    AddBody(shape).SetGravityScale(0.0f);
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(shape);
    Polygon2D& paths = polygon.GetPaths();
    const Vector2f left[] = {Vector2f(-2, -0.5f), Vector2f(-1, -0.5f), Vector2f(-1, 0.5f),
                             Vector2f(-2, 0.5f)};
    const Vector2f right[] = {Vector2f(1, -0.5f), Vector2f(2, -0.5f), Vector2f(2, 0.5f),
                              Vector2f(1, 0.5f)};
    paths.SetPoints(left, 4);
    paths.SetPathCount(2);
    paths.GetPath(1).assign(right, right + 4);
    polygon.RefreshShape();
    ASSERT_EQ(polygon.GetFixtures().size(), 2u);
    Step(2);
    const Log log = Take();
    EXPECT_EQ(Count(log, "Shape OnCollisionEnter2D Ground up"), 1u);
    EXPECT_EQ(Count(log, "Ground OnCollisionEnter2D Shape down"), 1u);
    const ContactPair2D* pair = Listener().FindPair(&polygon, &ground);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->touchingCount, 2);
}

TEST_F(CollisionMessages2DTest, TriggersCarryNoPointsAndChildCollidersTellBothObjects)
{
    BoxCollider2D& zone = NewGround(true);
    GameObject& parent = NewListened("Parent", Vector3f(0, 0.3f, 0));
    AddBody(parent).SetGravityScale(0.0f);
    GameObject& child = NewListened("Child", Vector3f(0, 0.3f, 0), &parent);
    BoxCollider2D& box = Add<BoxCollider2D>(child);
    Step(2);
    const Log log = Take();
    // The body's game object and the collider's each hear it once.
    EXPECT_EQ(Count(log, "Parent OnTriggerEnter2D Ground"), 1u);
    EXPECT_EQ(Count(log, "Child OnTriggerEnter2D Ground"), 1u);
    EXPECT_EQ(Count(log, "Ground OnTriggerEnter2D Child"), 1u);
    const ContactPair2D* pair = Listener().FindPair(&zone, &box);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->pointCount, 0);
    EXPECT_TRUE(pair->trigger);
}

TEST_F(CollisionMessages2DTest, DisabledCollidersLeaveQuietlyAndRebuiltOnesStay)
{
    BoxCollider2D& ground = NewGround();
    GameObject& box = NewListened("Box", Vector3f(0, 0.45f, 0));
    AddBody(box).SetGravityScale(0.0f);
    BoxCollider2D& collider = Add<BoxCollider2D>(box);
    Step(2);
    EXPECT_EQ(Count(Take(), "Box OnCollisionEnter2D Ground up"), 1u);

    // Rebuilt while touching: Stay, not Enter.
    collider.SetSize(Vector2f(1.1f, 1));
    Step();
    EXPECT_EQ(TakeSorted(),
              (Log{"Box OnCollisionStay2D Ground up", "Ground OnCollisionStay2D Box down"}));

    // Disabled while touching: no Exit, and the pair is gone.
    collider.SetEnabled(false);
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Listener().FindPair(&ground, &collider), nullptr);

    // Enabled again: Enter again.
    collider.SetEnabled(true);
    Step(2);
    EXPECT_EQ(Count(Take(), "Box OnCollisionEnter2D Ground up"), 1u);
    // Its game object deactivated: no Exit either.
    box.Deactivate(0);
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(CollisionMessages2DTest, SleepingPairsStayQuietButAStaticSideStays)
{
    NewGround();
    GameObject& lower = NewListened("Lower", Vector3f(0, 0.5f, 0));
    AddBody(lower);
    Add<BoxCollider2D>(lower);
    GameObject& upper = NewListened("Upper", Vector3f(0, 1.5f, 0));
    Rigidbody2D& upperBody = AddBody(upper);
    Add<BoxCollider2D>(upper);
    for (int i = 0; i < 200 && !upperBody.IsSleeping(); ++i)
        Step();
    ASSERT_TRUE(upperBody.IsSleeping());
    Take();
    Step();
    const Log log = Take();
    EXPECT_EQ(Count(log, "Upper OnCollisionStay2D Lower up"), 0u);
    EXPECT_EQ(Count(log, "Lower OnCollisionStay2D Ground up"), 1u);
}

TEST_F(CollisionMessages2DTest, AChangeStopsTheOtherSendsOfThePairWhenTheSettingsSaySo)
{
    for (bool stops : {true, false})
    {
        SCOPED_TRACE(stops ? "stops" : "goes on");
        Physics2DSettingsTestAccess::ChangeStopsCallbacks(GetPhysics2DSettings()) = stops;
        BoxCollider2D& ground = NewGround();
        GameObject& box = NewListened("Box", Vector3f(0, 0.45f, 0));
        AddBody(box).SetGravityScale(0.0f);
        Add<BoxCollider2D>(box);
        Step(2);
        Take();
        // The first receiver of the Stay disables the ground's collider.
        for (TestPhysics2DListener* listener :
             {static_cast<TestPhysics2DListener*>(
                  box.QueryComponentExactClass(kTestPhysics2DListenerClassID)),
              static_cast<TestPhysics2DListener*>(
                  ground.GetGameObject().QueryComponentExactClass(kTestPhysics2DListenerClassID))})
            listener->onMessage = [&ground](TestPhysics2DListener&, const std::string&)
            { ground.SetEnabled(false); };
        Step();
        EXPECT_EQ(Take().size(), stops ? 1u : 2u);
        DestroyObjectImmediate(&ground.GetGameObject());
        DestroyObjectImmediate(&box);
        m_Roots.resize(m_Roots.size() - 2);
    }
    Physics2DSettingsTestAccess::ChangeStopsCallbacks(GetPhysics2DSettings()) = false;
}
// A kinematic body moved by script into and out of the other collider; only a
// trigger on either side makes the pair, and the filter still decides.
TEST_F(CollisionMessages2DTest, NonDynamicBodiesMeetThroughTriggers)
{
    enum Kind
    {
        kStatic,
        kKinematic
    };
    struct Case
    {
        const char* name;
        bool moverTrigger;
        Kind still;
        bool stillTrigger;
        bool meet;
    };
    const Case cases[] = {
        {"a kinematic body through a static trigger", false, kStatic, true, true},
        {"a kinematic trigger over a static collider", true, kStatic, false, true},
        {"a kinematic body through a kinematic trigger", false, kKinematic, true, true},
        {"two kinematic triggers", true, kKinematic, true, true},
        {"two solid kinematic bodies", false, kKinematic, false, false},
        {"a solid kinematic body over a static collider", false, kStatic, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& still = NewListened("Still", Vector3f(0, 0, 0));
        if (c.still == kKinematic)
            AddBody(still).SetIsKinematic(true);
        Add<BoxCollider2D>(still).SetIsTrigger(c.stillTrigger);
        GameObject& mover = NewListened("Mover", Vector3f(-3, 0, 0));
        AddBody(mover).SetIsKinematic(true);
        Add<BoxCollider2D>(mover).SetIsTrigger(c.moverTrigger);
        Step();
        EXPECT_TRUE(Take().empty());

        mover.GetTransform()->SetPosition(Vector3f(0.5f, 0, 0));
        Step();
        EXPECT_EQ(TakeSorted(),
                  c.meet ? (Log{"Mover OnTriggerEnter2D Still", "Still OnTriggerEnter2D Mover"})
                         : Log{});
        Step();
        EXPECT_EQ(TakeSorted(),
                  c.meet ? (Log{"Mover OnTriggerStay2D Still", "Still OnTriggerStay2D Mover"})
                         : Log{});
        mover.GetTransform()->SetPosition(Vector3f(3, 0, 0));
        Step();
        EXPECT_EQ(TakeSorted(),
                  c.meet ? (Log{"Mover OnTriggerExit2D Still", "Still OnTriggerExit2D Mover"})
                         : Log{});
        Step();
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(Listener().GetPairCount(), 0u);
        EXPECT_EQ(GetPhysics2DWorld()->nonDynamicContacts.GetCount(), 0u);
        DestroyObjectImmediate(&mover);
        DestroyObjectImmediate(&still);
        m_Roots.resize(m_Roots.size() - 2);
    }
}

// Ignoring, rebuilding, disabling and destroying while a non-dynamic pair
// overlaps: the same messages as for Box2D's own contacts, and no pair left
// holding a fixture that went.
TEST_F(CollisionMessages2DTest, NonDynamicPairsFollowTheirCollidersChanges)
{
    GameObject& zone = NewListened("Zone", Vector3f(0, 0, 0));
    BoxCollider2D& trigger = Add<BoxCollider2D>(zone);
    trigger.SetIsTrigger(true);
    GameObject& mover = NewListened("Mover", Vector3f(0.5f, 0, 0));
    AddBody(mover).SetIsKinematic(true);
    BoxCollider2D& box = Add<BoxCollider2D>(mover);
    Step();
    EXPECT_EQ(Count(Take(), "Zone OnTriggerEnter2D Mover"), 1u);

    Physics2DManager& manager = *GetPhysics2DManager();
    manager.IgnoreCollision(&box, &trigger, true);
    Step();
    EXPECT_EQ(TakeSorted(), (Log{"Mover OnTriggerExit2D Zone", "Zone OnTriggerExit2D Mover"}));
    manager.IgnoreCollision(&trigger, &box, false);
    Step();
    EXPECT_EQ(TakeSorted(), (Log{"Mover OnTriggerEnter2D Zone", "Zone OnTriggerEnter2D Mover"}));

    // Rebuilt while overlapping: Stay, not Enter.
    box.SetSize(Vector2f(1.2f, 1));
    Step();
    EXPECT_EQ(TakeSorted(), (Log{"Mover OnTriggerStay2D Zone", "Zone OnTriggerStay2D Mover"}));

    // Disabled while overlapping: no Exit; enabled again: Enter.
    trigger.SetEnabled(false);
    EXPECT_EQ(GetPhysics2DWorld()->nonDynamicContacts.GetCount(), 0u);
    Step();
    EXPECT_TRUE(Take().empty());
    trigger.SetEnabled(true);
    Step();
    EXPECT_EQ(Count(Take(), "Mover OnTriggerEnter2D Zone"), 1u);

    // Destroyed while overlapping: the zone hears nothing and nothing is kept.
    DestroyObjectImmediate(&mover);
    m_Roots.pop_back();
    Step(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Listener().GetPairCount(), 0u);
    EXPECT_EQ(GetPhysics2DWorld()->nonDynamicContacts.GetCount(), 0u);
}
// Colliders without a rigid body: a trigger meets the static colliders it
// overlaps, two solid ones never meet, and the layer matrix still decides.
TEST_F(CollisionMessages2DTest, StaticTriggersMeetStaticColliders)
{
    struct Case
    {
        const char* name;
        bool zoneTrigger, boxTrigger;
        bool ignoredLayers;
        bool meet;
    };
    const Case cases[] = {
        {"a static trigger over a static box", true, false, false, true},
        {"a static box under a static trigger", false, true, false, true},
        {"two static triggers", true, true, false, true},
        {"two static boxes", false, false, false, false},
        {"a static trigger over a box on a layer it ignores", true, false, true, false},
    };
    dynamic_array<uint32_t>& matrix = Physics2DSettingsTestAccess::Matrix(GetPhysics2DSettings());
    const uint32_t saved = matrix[8];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& zone = NewListened("Zone", Vector3f(0, 0, 0));
        Add<BoxCollider2D>(zone).SetIsTrigger(c.zoneTrigger);
        GameObject& box = NewListened("Box", Vector3f(0.5f, 0, 0));
        BoxCollider2D& boxCollider = Add<BoxCollider2D>(box);
        boxCollider.SetIsTrigger(c.boxTrigger);
        if (c.ignoredLayers)
        {
            zone.SetLayer(8);
            box.SetLayer(8);
            matrix[8] &= ~(1u << 8);
        }
        const Log none;
        Step();
        EXPECT_EQ(TakeSorted(),
                  c.meet ? (Log{"Box OnTriggerEnter2D Zone", "Zone OnTriggerEnter2D Box"}) : none);
        Step();
        EXPECT_EQ(TakeSorted(),
                  c.meet ? (Log{"Box OnTriggerStay2D Zone", "Zone OnTriggerStay2D Box"}) : none);
        box.GetTransform()->SetPosition(Vector3f(3, 0, 0));
        Step();
        EXPECT_EQ(TakeSorted(),
                  c.meet ? (Log{"Box OnTriggerExit2D Zone", "Zone OnTriggerExit2D Box"}) : none);
        box.GetTransform()->SetPosition(Vector3f(0.5f, 0, 0));
        Step();
        EXPECT_EQ(TakeSorted(),
                  c.meet ? (Log{"Box OnTriggerEnter2D Zone", "Zone OnTriggerEnter2D Box"}) : none);
        // Disabled while overlapping: the pair goes without an Exit, as any pair does.
        boxCollider.SetEnabled(false);
        Step();
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(Listener().GetPairCount(), 0u);
        EXPECT_EQ(GetPhysics2DWorld()->nonDynamicContacts.GetCount(), 0u);
        matrix[8] = saved;
        DestroyObjectImmediate(&box);
        DestroyObjectImmediate(&zone);
        m_Roots.resize(m_Roots.size() - 2);
    }
}

// Two static triggers over one static box and each other: every pair enters once
// in the first step and stays in the next, each time the scene is made. (The
// listener reports in the order of its instance-ID hash, the same in every
// process; a second scene in one process has other IDs, so only the messages
// of each step are compared here.)
TEST_F(CollisionMessages2DTest, StaticTriggerPairsEnterAndStayOnceEachEveryRun)
{
    const Log entered = {"Box OnTriggerEnter2D Left",  "Box OnTriggerEnter2D Right",
                         "Left OnTriggerEnter2D Box",  "Left OnTriggerEnter2D Right",
                         "Right OnTriggerEnter2D Box", "Right OnTriggerEnter2D Left"};
    const Log stayed = {"Box OnTriggerStay2D Left",  "Box OnTriggerStay2D Right",
                        "Left OnTriggerStay2D Box",  "Left OnTriggerStay2D Right",
                        "Right OnTriggerStay2D Box", "Right OnTriggerStay2D Left"};
    for (int run = 0; run < 2; ++run)
    {
        GameObject& box = NewListened("Box", Vector3f(0, 0, 0));
        Add<BoxCollider2D>(box);
        GameObject& left = NewListened("Left", Vector3f(-0.4f, 0, 0));
        Add<BoxCollider2D>(left).SetIsTrigger(true);
        GameObject& right = NewListened("Right", Vector3f(0.4f, 0, 0));
        Add<BoxCollider2D>(right).SetIsTrigger(true);
        Step();
        EXPECT_EQ(TakeSorted(), entered) << "run " << run;
        Step();
        EXPECT_EQ(TakeSorted(), stayed) << "run " << run;
        DestroyObjectImmediate(&right);
        DestroyObjectImmediate(&left);
        DestroyObjectImmediate(&box);
        m_Roots.resize(m_Roots.size() - 3);
        Take();
    }
}
}  // namespace
