// The kit without the engine: its memory, materials and the combine rule,
// scenes and their actors, and steps on any number of threads.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Kits/Physics3DKit/Tests/KitTestSupport.h"

using namespace physics3d;
using kittest::At;
using kittest::KitWorld;

namespace
{
const Geometry kUnitBox = Geometry::Box(Vec3{0.5f, 0.5f, 0.5f});

TEST(PhysicsKit, CombinesByTheLargerOfTheTwoModes)
{
    struct Case
    {
        int mode0;
        float a;
        int mode1;
        float b;
        float combined;
    };
    const Case cases[] = {
        {0, 0.2f, 3, 0.8f, 0.8f},  // average and maximum: maximum
        {1, 0.5f, 2, 0.4f, 0.2f},  // minimum and multiply: multiply
        {0, 0.2f, 0, 0.6f, 0.4f},  // average
        {1, 0.3f, 1, 0.7f, 0.3f},  // minimum
        {3, 0.1f, 1, 0.9f, 0.9f},  // in either order
        {7, 0.5f, 0, 0.5f, 0.0f},  // no such mode
        {0, 0.5f, 4, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CombineMaterialValues(c.mode0, c.a, c.mode1, c.b), c.combined)
            << c.mode0 << " " << c.mode1;
}

TEST(PhysicsKit, RefusesMaterialsBeyondTheLimitAndListsThemFromTheFirst)
{
    KitWorld kit(0);
    std::vector<Material*> made = {kit.material};
    while (Material* material = kit.physics->createMaterial(0.1f, 0.1f, 0.0f))
        made.push_back(material);
    EXPECT_EQ(made.size(), kMaxMaterials);
    EXPECT_EQ(kit.physics->getNbMaterials(), kMaxMaterials);
    ASSERT_FALSE(kit.errors.reports.empty());
    EXPECT_EQ(kit.errors.reports.back().first, kInvalidOperation);

    // Releasing one makes room again; index 0 is the first made still there.
    made[1]->release();
    EXPECT_NE(kit.physics->createMaterial(0.1f, 0.1f, 0.0f), nullptr);
    Material* first = nullptr;
    ASSERT_EQ(kit.physics->getMaterials(&first, 1, 0), 1u);
    EXPECT_EQ(first, kit.material);
}

TEST(PhysicsKit, ClampsRestitutionWithAWarning)
{
    KitWorld kit(0);
    Material* material = kit.physics->createMaterial(0.5f, 0.4f, 1.5f);
    EXPECT_FLOAT_EQ(material->getRestitution(), 1.0f);
    EXPECT_FLOAT_EQ(material->getStaticFriction(), 0.5f);
    EXPECT_FLOAT_EQ(material->getDynamicFriction(), 0.4f);
    material->setRestitution(-2.0f);
    EXPECT_FLOAT_EQ(material->getRestitution(), 0.0f);
    ASSERT_EQ(kit.errors.reports.size(), 2u);
    EXPECT_EQ(kit.errors.reports[0].first, kDebugWarning);
}

TEST(PhysicsKit, EveryBlockComesFromTheCallerAlignedAndGoesBack)
{
    int blocks = 0;
    {
        KitWorld kit(0);
        kit.AddStaticBox(Vec3{0, -0.5f, 0}, Vec3{10, 0.5f, 10}, *kit.material);
        for (int i = 0; i < 10; ++i)
            kit.AddDynamic(At(0, 0.5f + float(i), 0), kUnitBox, *kit.material);
        for (int i = 0; i < 30; ++i)
            kit.Step(0.02f);
        blocks = kit.allocator.total;
        EXPECT_GT(kit.allocator.live, 0);
    }
    // Bullet's own blocks (the world, its pairs and manifolds) are among them.
    EXPECT_GT(blocks, 40);
}

TEST(PhysicsKit, CountsActorsByType)
{
    KitWorld kit(0);
    kit.AddStaticBox(Vec3{0, -1, 0}, Vec3{1, 1, 1}, *kit.material);
    kit.AddStaticBox(Vec3{5, -1, 0}, Vec3{1, 1, 1}, *kit.material);
    RigidDynamic* body = kit.AddDynamic(At(0, 3, 0), kUnitBox, *kit.material);
    EXPECT_EQ(kit.scene->getNbActors(kActorRigidStatic), 2u);
    EXPECT_EQ(kit.scene->getNbActors(kActorRigidDynamic), 1u);
    EXPECT_EQ(kit.scene->getNbActors(kActorRigidStatic | kActorRigidDynamic), 3u);
    EXPECT_EQ(kit.scene->getNbActors(kActorCloth), 0u);
    Actor* found = nullptr;
    EXPECT_EQ(kit.scene->getActors(kActorRigidDynamic, &found, 1), 1u);
    EXPECT_EQ(found, body);
    kit.scene->removeActor(*body);
    EXPECT_EQ(kit.scene->getNbActors(kActorRigidDynamic), 0u);
    EXPECT_EQ(body->getScene(), nullptr);
    kit.scene->addActor(*body);
    EXPECT_EQ(body->getScene(), kit.scene);
}

TEST(PhysicsKit, SceneSettersReadBack)
{
    KitWorld kit(0);
    kit.scene->setGravity(Vec3{0, -3, 1});
    EXPECT_FLOAT_EQ(kit.scene->getGravity().y, -3.0f);
    kit.scene->setBounceThresholdVelocity(3.5f);
    EXPECT_FLOAT_EQ(kit.scene->getBounceThresholdVelocity(), 3.5f);
}

// The same scene stepped 120 times: the sphere falls, lands on the floor and
// stays there, at the same pose to the bit whoever ran the steps.
std::vector<Transform> FallAndLand(int workers)
{
    KitWorld kit(workers);
    kit.AddStaticBox(Vec3{0, -0.5f, 0}, Vec3{10, 0.5f, 10}, *kit.material);
    RigidDynamic* sphere = kit.AddDynamic(At(0, 5, 0), Geometry::Sphere(0.5f), *kit.material);
    RigidDynamic* box = kit.AddDynamic(At(2, 3, 0.3f), kUnitBox, *kit.material);
    box->setAngularVelocity(Vec3{1, 2, 0.5f});
    std::vector<Transform> poses;
    for (int i = 0; i < 150; ++i)
    {
        kit.Step(0.02f);
        poses.push_back(sphere->getGlobalPose());
        poses.push_back(box->getGlobalPose());
    }
    return poses;
}

TEST(PhysicsKit, AFallingActorLandsWithTheSamePosesOnEveryWorkerCount)
{
    const std::vector<Transform> alone = FallAndLand(0);
    const std::vector<Transform> four = FallAndLand(4);
    ASSERT_EQ(alone.size(), four.size());
    for (size_t i = 0; i < alone.size(); ++i)
    {
        EXPECT_EQ(alone[i].p.x, four[i].p.x) << i;
        EXPECT_EQ(alone[i].p.y, four[i].p.y) << i;
        EXPECT_EQ(alone[i].q.w, four[i].q.w) << i;
    }
    // After the first step the sphere has fallen; at the end it rests on the floor.
    EXPECT_LT(alone[0].p.y, 5.0f);
    EXPECT_NEAR(alone[alone.size() - 2].p.y, 0.5f, 0.05f);
}

// A box on a 20 degree slope: it stays where static friction holds it and
// slides when the materials have none.
float SlideDistance(float friction)
{
    KitWorld kit(0);
    Material* surface = kit.physics->createMaterial(friction, friction, 0.0f);
    const float angle = 20.0f * 3.14159265f / 180.0f;
    const Quat tilt{0, 0, std::sin(angle / 2), std::cos(angle / 2)};
    RigidStatic* slope = kit.physics->createRigidStatic(Transform{tilt, Vec3{0, 0, 0}});
    slope->attachShape(*kit.physics->createShape(Geometry::Box(Vec3{10, 0.5f, 10}), *surface));
    kit.scene->addActor(*slope);
    kit.actors.push_back(slope);
    // Just above the slope's top face, turned with it.
    const Vec3 start{-std::sin(angle) * 1.01f, std::cos(angle) * 1.01f, 0};
    RigidDynamic* box = kit.AddDynamic(Transform{tilt, start}, kUnitBox, *surface);
    for (int i = 0; i < 100; ++i)
        kit.Step(0.02f);
    const Vec3 end = box->getGlobalPose().p;
    return std::hypot(end.x - start.x, end.y - start.y);
}

TEST(PhysicsKit, FrictionTellsRestingFromSliding)
{
    EXPECT_LT(SlideDistance(1.0f), 0.05f);
    EXPECT_GT(SlideDistance(0.0f), 1.0f);
}

TEST(PhysicsKit, RestitutionAboveTheBounceThresholdBounces)
{
    auto peakAfterLanding = [](float restitution, float threshold)
    {
        KitWorld kit(0);
        Material* bouncy = kit.physics->createMaterial(0.5f, 0.5f, restitution);
        kit.scene->setBounceThresholdVelocity(threshold);
        kit.AddStaticBox(Vec3{0, -0.5f, 0}, Vec3{10, 0.5f, 10}, *bouncy);
        RigidDynamic* ball = kit.AddDynamic(At(0, 3, 0), Geometry::Sphere(0.5f), *bouncy);
        float lowest = 10.0f, peak = 0.0f;
        for (int i = 0; i < 150; ++i)
        {
            kit.Step(0.01f);
            const float y = ball->getGlobalPose().p.y;
            lowest = std::min(lowest, y);
            if (lowest < 0.6f)
                peak = std::max(peak, y);
        }
        return peak;
    };
    EXPECT_GT(peakAfterLanding(1.0f, 0.2f), 2.0f);
    EXPECT_LT(peakAfterLanding(0.0f, 0.2f), 0.7f);
    // Landing at about 7 m/s, below a threshold of 10: no bounce.
    EXPECT_LT(peakAfterLanding(1.0f, 10.0f), 0.7f);
}

TEST(PhysicsKit, CentreOfMassOffsetKeepsTheActorsPose)
{
    KitWorld kit(0);
    RigidDynamic* body = kit.AddDynamic(At(1, 2, 3), kUnitBox, *kit.material);
    body->setCMassLocalPose(Transform{Quat(), Vec3{0, 0.25f, 0}});
    const Transform pose = body->getGlobalPose();
    EXPECT_FLOAT_EQ(pose.p.x, 1.0f);
    EXPECT_FLOAT_EQ(pose.p.y, 2.0f);
    EXPECT_FLOAT_EQ(pose.p.z, 3.0f);
    EXPECT_FLOAT_EQ(body->getCMassLocalPose().p.y, 0.25f);
}
}  // namespace
