// The kit's character controllers: steps up to the step offset climbed and
// higher ones stopping the capsule, slopes within the limit climbed and
// steeper ones not, the touches reported with their passes' flags, and other
// controllers met or passed as the controller filter says.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Kits/Physics3DKit/Characters.h"
#include "Kits/Physics3DKit/Tests/KitTestSupport.h"

using namespace physics3d;
using kittest::KitWorld;

namespace
{
// Turns degrees into the radians std::cos and std::sin take, so 45 becomes about 0.785.
constexpr float kCharDegree = 3.1415927f / 180.0f;

// Keeps a copy of each shape and controller hit in the order it was reported. Nothing clears the
// lists between walks, so front() is the first hit of a test and back() the latest.
class HitLog final : public UserControllerHitReport
{
public:
    void onShapeHit(const ControllerShapeHit& hit) override { shapes.push_back(hit); }
    void onControllerHit(const ControllersHit& hit) override { controllers.push_back(hit); }
    void onObstacleHit(const ControllerObstacleHit&) override {}
    std::vector<ControllerShapeHit> shapes;
    std::vector<ControllersHit> controllers;
};

// Gives the same answer for whatever pair it is asked about: true makes the two controllers
// collide, false lets them pass through each other.
class AnswerFilter final : public ControllerFilterCallback
{
public:
    explicit AnswerFilter(bool collide) : m_Collide(collide) {}
    bool filter(const Controller&, const Controller&) override { return m_Collide; }

private:
    bool m_Collide;
};

// A floor whose top is y = 0 and a capsule (radius 0.3, 2 m tall) standing
// on it at x = 0, with a step offset of 0.4 and a 45-degree slope limit.
class ControllerWorld
{
public:
    ControllerWorld() : m_World(0)
    {
        // Centred at -0.5 with a half height of 0.5, the box has its top at y = 0. It reaches 20 m
        // each way, far beyond the longest walk of 3 m.
        m_World.AddStaticBox(Vec3{0.0f, -0.5f, 0.0f}, Vec3{20.0f, 0.5f, 20.0f}, *m_World.material);
        m_Manager = CreateControllerManager(*m_World.scene);
    }
    // The body of a destructor runs before the members are destroyed, so the manager is released
    // while the scene it was made from and the hit log still exist.
    ~ControllerWorld() { m_Manager->release(); }

    CapsuleControllerDesc Desc(float x, float z)
    {
        CapsuleControllerDesc desc;
        // The position is the capsule's centre, 1 m above its foot, so the foot starts 0.2 above
        // the floor. Each test therefore walks a few frames on the spot to settle at y = 1.08
        // before it measures anything.
        desc.position = ExtendedVec3{x, 1.2, z};
        // The limit is given as the cosine of the angle, about 0.707 here. A 30-degree slope has
        // an upward normal part of 0.866 and passes, a 60-degree one has 0.5 and does not.
        desc.slopeLimit = std::cos(45.0f * kCharDegree);
        desc.contactOffset = 0.08f;
        desc.stepOffset = 0.4f;
        desc.material = m_World.material;
        desc.radius = 0.3f;
        // The height is that of the straight part between the two round ends: 1.4 + 2 × 0.3 gives
        // the 2 m in all.
        desc.height = 1.4f;
        // Controllers made from this description share one log, which is a member of this world,
        // so they must not be moved after the world is gone.
        desc.reportCallback = &m_Hits;
        return desc;
    }

    // Moves `frames` times by (dx, -0.2, 0); the flags of every move or'ed.
    uint8_t Walk(Controller& controller, int frames, float dx,
                 const ControllerFilters& filters = {})
    {
        uint8_t flags = 0;
        // The steady 0.2 downwards keeps the capsule pressed to the ground while it walks. Or'ing
        // the flags keeps a side hit from one frame even when later frames have none.
        for (int i = 0; i < frames; ++i)
            flags |= controller.move(Vec3{dx, -0.2f, 0.0f}, 0.001f, 0.02f, filters);
        return flags;
    }

    // A static box turned about z by `degrees`.
    void AddTurnedBox(const Vec3& centre, const Vec3& halfExtents, float degrees)
    {
        // A quaternion holds the sine and cosine of half the angle, so 30 degrees is stored as the
        // sine and cosine of 15.
        const float half = 0.5f * degrees * kCharDegree;
        RigidStatic* actor = m_World.physics->createRigidStatic(
            Transform{Quat{0.0f, 0.0f, std::sin(half), std::cos(half)}, centre});
        actor->attachShape(
            *m_World.physics->createShape(Geometry::Box(halfExtents), *m_World.material));
        m_World.scene->addActor(*actor);
        m_World.actors.push_back(actor);
    }

    KitWorld m_World;
    ControllerManager* m_Manager = nullptr;
    HitLog m_Hits;
};

TEST(KitCharacters, StandsOnTheFloorAndReportsItBelow)
{
    ControllerWorld world;
    Controller* controller = world.m_Manager->createController(world.Desc(0.0f, 0.0f));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(world.m_Manager->getNbControllers(), 1u);
    EXPECT_EQ(controller->getActor()->getNbShapes(), 1u);
    // The five moves ask for 1 m downwards but only 0.12 is free. The test is for equality, so a
    // stray side or top flag fails it as well.
    EXPECT_EQ(world.Walk(*controller, 5, 0.0f), kCollisionDown);
    // The capsule's foot rests a skin above the floor.
    EXPECT_NEAR(controller->getPosition().y, 1.0 + 0.08, 0.01);
    // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
    ASSERT_FALSE(world.m_Hits.shapes.empty());
    const ControllerShapeHit& ground = world.m_Hits.shapes.back();
    EXPECT_EQ(ground.controller, controller);
    EXPECT_NEAR(ground.worldNormal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(ground.dir.y, -1.0f, 1e-6f);
    EXPECT_NEAR(ground.worldPos.y, 0.0, 0.01);
}

TEST(KitCharacters, ClimbsStepsUpToTheStepOffset)
{
    // The two heights lie on either side of the 0.4 step offset.
    const struct
    {
        float height;
        bool climbs;
    } cases[] = {{0.3f, true}, {0.5f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        ControllerWorld world;
        // The box spans x = 1 to 5, with its base on the floor and its top at c.height.
        world.m_World.AddStaticBox(Vec3{3.0f, 0.5f * c.height, 0.0f},
                                   Vec3{2.0f, 0.5f * c.height, 2.0f}, *world.m_World.material);
        Controller* controller = world.m_Manager->createController(world.Desc(0.0f, 0.0f));
        world.Walk(*controller, 3, 0.0f);
        const uint8_t flags = world.Walk(*controller, 60, 0.05f);
        const ExtendedVec3& at = controller->getPosition();
        if (c.climbs)
        {
            // 60 moves of 0.05 make 3 m, so the climb must not have cost any forward travel.
            EXPECT_NEAR(at.x, 3.0, 0.01);
            EXPECT_NEAR(at.y, 1.08 + c.height, 0.01);
        }
        else
        {
            EXPECT_NE(flags & kCollisionSides, 0);
            // The front face is at x = 1 and the radius is 0.3, so the centre must stay short of
            // 0.7. With the 0.08 skin it should stop near 0.62, just above the lower bound of 0.6.
            EXPECT_LT(at.x, 1.0 - 0.3);
            EXPECT_GT(at.x, 1.0 - 0.3 - 0.1);
            EXPECT_NEAR(at.y, 1.08, 0.01);
        }
    }
}

TEST(KitCharacters, ClimbsSlopesWithinTheLimit)
{
    const struct
    {
        float degrees;
        bool climbs;
    } cases[] = {{30.0f, true}, {60.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        ControllerWorld world;
        // A ramp rising towards +x from the floor at x = 1.
        const float a = c.degrees * kCharDegree;
        const Vec3 half{3.0f, 0.5f, 2.0f};
        // The middle of the ramp's top face, found by going half its length, 3 m, up the slope
        // from its lower edge at (1, 0). For 30 degrees this is about (3.60, 1.50).
        const float topX = 1.0f + 3.0f * std::cos(a), topY = 3.0f * std::sin(a);
        // The box's centre lies half its thickness, 0.5, under that point along the face's normal
        // (-sin a, cos a). For 30 degrees this gives about (3.85, 1.07).
        world.AddTurnedBox(Vec3{topX + 0.5f * std::sin(a), topY - 0.5f * std::cos(a), 0.0f}, half,
                           c.degrees);
        Controller* controller = world.m_Manager->createController(world.Desc(0.0f, 0.0f));
        world.Walk(*controller, 3, 0.0f);
        // Asks for 2 m forward, about 1 m of it beyond the foot of the ramp. At 30 degrees the
        // surface is about 0.58 high there, well over the 0.3 asked for below.
        world.Walk(*controller, 40, 0.05f);
        // 1.08 is the resting height on the floor, so this is the height gained.
        const double risen = controller->getPosition().y - 1.08;
        if (c.climbs)
            EXPECT_GT(risen, 0.3);
        else
            EXPECT_LT(risen, 0.05);
    }
}

TEST(KitCharacters, MeetsOtherControllersAsTheFilterSays)
{
    for (bool collide : {true, false})
    {
        SCOPED_TRACE(collide);
        ControllerWorld world;
        Controller* mover = world.m_Manager->createController(world.Desc(0.0f, 0.0f));
        Controller* standing = world.m_Manager->createController(world.Desc(2.0f, 0.0f));
        AnswerFilter filter(collide);
        ControllerFilters filters;
        filters.cctFilterCallback = &filter;
        world.Walk(*mover, 3, 0.0f, filters);
        // 3 m in all, enough to carry the mover past the controller standing at x = 2 if nothing
        // stops it.
        world.Walk(*mover, 30, 0.1f, filters);
        if (collide)
        {
            // Two radii make 0.6, so the capsules would touch with the mover's centre at 1.4.
            EXPECT_LT(mover->getPosition().x, 2.0 - 0.6);
            ASSERT_FALSE(world.m_Hits.controllers.empty());
            EXPECT_EQ(world.m_Hits.controllers.front().other, standing);
            // The normal points from the standing controller back to the mover, against the walk.
            EXPECT_LT(world.m_Hits.controllers.front().worldNormal.x, -0.9f);
        }
        else
        {
            // The tight tolerance shows that the ignored controller did not slow or push the mover
            // at all.
            EXPECT_NEAR(mover->getPosition().x, 3.0, 1e-6);
            EXPECT_TRUE(world.m_Hits.controllers.empty());
        }
    }
}

TEST(ControllerDesc, IsValidTakesWhatTheKitAccepts)
{
    CapsuleControllerDesc valid;
    valid.material = reinterpret_cast<Material*>(&valid);  // only tested for null
    valid.radius = 0.3f;
    valid.height = 1.4f;
    // Exactly the full height, 1.4 + 2 × 0.3, which is the largest step still accepted; the first
    // case below goes just past it.
    valid.stepOffset = 2.0f;
    EXPECT_TRUE(valid.isValid());
    // Each case spoils one field of an otherwise valid description, so a refusal can be put down
    // to that field.
    const struct
    {
        const char* name;
        void (*spoil)(CapsuleControllerDesc&);
    } cases[] = {
        {"step offset above the height", [](CapsuleControllerDesc& d) { d.stepOffset = 2.01f; }},
        {"no material", [](CapsuleControllerDesc& d) { d.material = nullptr; }},
        {"zero contact offset", [](CapsuleControllerDesc& d) { d.contactOffset = 0.0f; }},
        {"negative slope", [](CapsuleControllerDesc& d) { d.slopeLimit = -0.1f; }},
        {"volume growth below 1", [](CapsuleControllerDesc& d) { d.volumeGrowth = 0.9f; }},
        {"zero radius", [](CapsuleControllerDesc& d) { d.radius = 0.0f; }},
        {"shape type 2", [](CapsuleControllerDesc& d) { d.type = 2; }},
    };
    for (const auto& c : cases)
    {
        // A fresh copy for each case, so that one spoiled field does not carry over and hide the
        // next.
        CapsuleControllerDesc desc = valid;
        c.spoil(desc);
        EXPECT_FALSE(desc.isValid()) << c.name;
    }
}
}  // namespace
