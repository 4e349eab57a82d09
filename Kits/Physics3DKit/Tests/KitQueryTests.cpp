// The kit's queries: overlaps and geometry ray casts made on another thread
// while the scene's thread moves, adds and removes actors and steps (the
// thread sanitizer configuration checks that they never meet), and the
// read lock that holds changes off; rays that start inside a shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "Kits/Physics3DKit/Tests/KitTestSupport.h"

using namespace physics3d;
using kittest::At;
using kittest::KitWorld;

namespace
{
TEST(PhysicsKitQueries, AReaderThreadMeetsNoChangeHalfDone)
{
    KitWorld world(2);
    std::vector<RigidStatic*> still;
    for (int i = 0; i < 64; ++i)
        still.push_back(world.AddStaticBox(Vec3{float(i % 8) * 2, 0, float(i / 8) * 2},
                                           Vec3{0.5f, 0.5f, 0.5f}, *world.material));
    RigidDynamic* falling = world.AddDynamic(At(3, 4, 3), Geometry::Sphere(0.5f), *world.material);
    std::atomic<bool> stop{false};
    std::atomic<int> hits{0};
    std::atomic<int> passesWithHits{0};
    std::thread reader(
        [&]
        {
            const Geometry box = Geometry::Box(Vec3{10, 5, 10});
            while (!stop.load(std::memory_order_acquire))
            {
                world.scene->lockRead();
                Shape* found[256];
                const uint32_t count = world.scene->overlap(box, At(7, 0, 7), found, 256);
                int passHits = 0;
                for (uint32_t i = 0; i < count; ++i)
                {
                    const Transform pose = found[i]->getWorldPose();
                    QueryHit hit;
                    if (GeometryQuery::raycast(Vec3{pose.p.x, 10, pose.p.z}, Vec3{0, -1, 0},
                                               found[i]->getGeometry(), pose, 20, kHitDefault, hit))
                        ++passHits;
                }
                world.scene->unlockRead();
                hits.fetch_add(passHits, std::memory_order_relaxed);
                if (passHits > 0)
                    passesWithHits.fetch_add(1, std::memory_order_release);
            }
        });
    // The writer keeps changing the scene until the reader has read it at least once, however
    // late the reader thread is scheduled; the bound only stops a reader that never gets a hit.
    const auto readerDone = [&] { return passesWithHits.load(std::memory_order_acquire) > 0; };
    for (int frame = 0; frame < 200 || (!readerDone() && frame < 200000); ++frame)
    {
        still[size_t(frame) % still.size()]->setGlobalPose(
            At(float(frame % 8) * 2, float(frame % 3) * 0.1f, 1));
        RigidStatic* extra = world.physics->createRigidStatic(At(20, 0, 20));
        extra->attachShape(
            *world.physics->createShape(Geometry::Box(Vec3{1, 1, 1}), *world.material));
        world.scene->addActor(*extra);
        world.Step(0.02f);
        extra->release();
    }
    stop.store(true, std::memory_order_release);
    reader.join();
    EXPECT_GT(passesWithHits.load(), 0);
    EXPECT_GT(hits.load(), 0);
    EXPECT_LT(falling->getGlobalPose().p.y, 4.0f);
}

// A geometry made ready once for many rays hits what the plain ray cast hits,
// for every kind the batch meets (the sphere and capsule as well as the box)
// and for rays too long to test as they are.
TEST(PhysicsKitQueries, APreparedTargetHitsWhatThePlainCastHits)
{
    // Turned a quarter about z: the capsule's local x axis is the world's y.
    const float half = std::sqrt(0.5f);
    const Transform pose{Quat{0, 0, half, half}, Vec3{2, 1, -3}};
    const Geometry sphere = Geometry::Sphere(1.0f);
    const Geometry capsule = Geometry::Capsule(0.5f, 2.0f);
    const Geometry box = Geometry::Box(Vec3{0.5f, 1.5f, 0.25f});  // world x half 1.5, y 0.5
    const float endless = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        const Geometry* geometry;
        Vec3 origin, direction;
        float maxDistance;
        bool hits;
        float distance;
        Vec3 normal;
    };
    const Case cases[] = {
        {"sphere ahead", &sphere, {2, 1, -13}, {0, 0, 1}, 20, true, 9, {0, 0, -1}},
        {"sphere short", &sphere, {2, 1, -13}, {0, 0, 1}, 8.9f, false, 0, {}},
        {"sphere grazed past", &sphere, {3.01f, 1, -13}, {0, 0, 1}, 20, false, 0, {}},
        {"sphere, long ray",
         &sphere,
         {2, 1, -1.0e6f},
         {0, 0, 1},
         1.0e30f,
         true,
         999996,
         {0, 0, -1}},
        {"sphere, endless ray",
         &sphere,
         {-1.0e6f, 1, -3},
         {1, 0, 0},
         endless,
         true,
         1000001,
         {-1, 0, 0}},
        {"capsule side", &capsule, {-8, 2.5f, -3}, {1, 0, 0}, 20, true, 9.5f, {-1, 0, 0}},
        {"capsule cap", &capsule, {2, 3.3f, -13}, {0, 0, 1}, 20, true, 9.6f, {0, 0.6f, -0.8f}},
        {"capsule past its end", &capsule, {2, 3.6f, -13}, {0, 0, 1}, 20, false, 0, {}},
        {"capsule end on", &capsule, {2, 13, -3}, {0, -1, 0}, 20, true, 9.5f, {0, 1, 0}},
        {"capsule, long ray",
         &capsule,
         {2, -1.0e6f, -3},
         {0, 1, 0},
         1.0e30f,
         true,
         999998.5f,
         {0, -1, 0}},
        {"box, long ray", &box, {-1.0e6f, 1, -3}, {1, 0, 0}, 1.0e30f, true, 1000000.5f, {-1, 0, 0}},
        {"box, endless ray past it", &box, {-1.0e6f, 1.6f, -3}, {1, 0, 0}, endless, false, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RayTarget target;
        GeometryQuery::prepare(*c.geometry, pose, target);
        QueryHit plain, prepared;
        const bool plainHit = GeometryQuery::raycast(c.origin, c.direction, *c.geometry, pose,
                                                     c.maxDistance, kHitDefault, plain);
        const bool preparedHit = GeometryQuery::raycast(c.origin, c.direction, target,
                                                        c.maxDistance, kHitDefault, prepared);
        ASSERT_EQ(preparedHit, c.hits);
        ASSERT_EQ(plainHit, c.hits);
        if (!c.hits)
            continue;
        EXPECT_EQ(prepared.distance, plain.distance);
        EXPECT_EQ(prepared.position.x, plain.position.x);
        EXPECT_EQ(prepared.position.y, plain.position.y);
        EXPECT_EQ(prepared.position.z, plain.position.z);
        // Curved kinds go through the convex cast, good to about a thousandth.
        const float tolerance = c.maxDistance > 100 ? 0.5f : 2e-3f;
        EXPECT_NEAR(prepared.distance, c.distance, tolerance);
        EXPECT_NEAR(prepared.normal.x, c.normal.x, 1e-2f);
        EXPECT_NEAR(prepared.normal.y, c.normal.y, 1e-2f);
        EXPECT_NEAR(prepared.normal.z, c.normal.z, 1e-2f);
    }
}

// A static actor's shapes keep their world poses between changes: each move
// of the actor, and each change of a shape's pose or geometry or of the
// actor's shapes, is where the next scene ray cast finds them.
TEST(PhysicsKitQueries, SceneRaysFollowAStaticActorsChanges)
{
    KitWorld world(0);
    RigidStatic* actor = world.physics->createRigidStatic(At(0, 0, 0));
    Shape* first = world.physics->createShape(Geometry::Box(Vec3{1, 1, 1}), *world.material);
    Shape* second = world.physics->createShape(Geometry::Box(Vec3{1, 1, 1}), *world.material);
    actor->attachShape(*first);
    world.scene->addActor(*actor);
    world.actors.push_back(actor);
    const float half = std::sqrt(0.5f);
    struct Case
    {
        const char* name;
        std::function<void()> change;
        float x;    // the downward ray from (x, 20, 0)
        float top;  // where it hits, or NaN for a miss
    };
    const float miss = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"as made", [] {}, 0, 1},
        {"actor moved up", [&] { actor->setGlobalPose(At(0, 2, 0)); }, 0, 3},
        {"shape moved up", [&] { first->setLocalPose(At(0, 1, 0)); }, 0, 4},
        {"shape grown",
         [&] {
             first->setGeometry(Geometry::Box(Vec3{1, 3, 1}));
         },
         0, 6},
        // A quarter turn about z lays the shape's y along the world's -x.
        {"actor turned",
         [&] {
             actor->setGlobalPose(Transform{Quat{0, 0, half, half}, Vec3{0, 2, 0}});
         },
         -3.5f, 3},
        {"second shape attached",
         [&]
         {
             second->setLocalPose(At(0, -5, 0));
             actor->attachShape(*second);
         },
         5, 3},
        {"first shape detached", [&] { actor->detachShape(*first); }, -3.5f, miss},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change();
        HitBuffer hits;
        world.scene->raycast(Vec3{c.x, 20, 0}, Vec3{0, -1, 0}, 40, hits);
        ASSERT_EQ(hits.hasBlock, !std::isnan(c.top));
        if (hits.hasBlock)
        {
            EXPECT_NEAR(hits.block.position.y, c.top, 1e-4f);
        }
    }
    first->release();
}
}  // namespace
namespace
{
// Cooked bytes kept in memory and read back.
struct CookedBytes final : OutputStream, InputStream
{
    std::vector<uint8_t> data;
    size_t at = 0;
    uint32_t write(const void* source, uint32_t count) override
    {
        const auto* bytes = static_cast<const uint8_t*>(source);
        data.insert(data.end(), bytes, bytes + count);
        return count;
    }
    uint32_t read(void* destination, uint32_t count) override
    {
        count = uint32_t(std::min<size_t>(count, data.size() - at));
        std::memcpy(destination, data.data() + at, count);
        at += count;
        return count;
    }
};

// A ray that starts inside a solid geometry hits it where it starts, facing
// back along the ray, whatever its kind; one that starts just outside hits
// the surface ahead or misses.
TEST(PhysicsKitQueries, ARayFromInsideHitsEverySolidKindAtItsStart)
{
    KitWorld world(0);
    Cooking* cooking = CreateCooking(kVersion, *world.foundation, CookingParams());
    const Vec3 corners[8] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
    ConvexMeshDesc desc;
    desc.points = {8, sizeof(Vec3), corners};
    desc.flags = kConvexComputeConvex;
    CookedBytes cooked;
    ASSERT_TRUE(cooking->cookConvexMesh(desc, cooked));
    ConvexMesh* cube = world.physics->createConvexMesh(cooked);
    ASSERT_NE(cube, nullptr);

    // A quarter turn about z (the capsule's local x axis is the world's y);
    // an eighth turn for the hull, so that its bounds hold points outside it.
    const float quarter = std::sqrt(0.5f);
    const Transform turned{Quat{0, 0, quarter, quarter}, Vec3{2, 1, -3}};
    const Transform eighth{Quat{0, 0, std::sin(0.3926991f), std::cos(0.3926991f)}, Vec3{2, 1, -3}};
    const Geometry sphere = Geometry::Sphere(1.0f);
    const Geometry capsule = Geometry::Capsule(0.5f, 2.0f);
    const Geometry box = Geometry::Box(Vec3{0.5f, 1.5f, 0.25f});
    const Geometry hull = Geometry::Convex(cube, Vec3{1, 1, 1});
    const Vec3 ahead{0, 0, 1};
    struct Case
    {
        const char* name;
        const Geometry* geometry;
        const Transform* pose;
        Vec3 origin;
        float maxDistance;
        bool hits;
        float distance;
    };
    const Case cases[] = {
        {"sphere, off its centre", &sphere, &turned, {2.5f, 1.5f, -3}, 5, true, 0},
        {"sphere, long ray", &sphere, &turned, {2.5f, 1.5f, -3}, 1.0e30f, true, 0},
        {"sphere, just outside", &sphere, &turned, {2, 1, -4.05f}, 5, true, 0.05f},
        {"capsule, in its side", &capsule, &turned, {2.4f, 0, -3}, 5, true, 0},
        {"capsule, in its cap", &capsule, &turned, {2, 3.3f, -3}, 5, true, 0},
        {"capsule, past its cap", &capsule, &turned, {2, 3.6f, -3}, 5, false, 0},
        {"box, inside", &box, &turned, {3.2f, 1.2f, -3}, 5, true, 0},
        {"hull, near a corner", &hull, &eighth, {2, 2.3f, -3}, 5, true, 0},
        {"hull, in its bounds but outside it", &hull, &eighth, {3.2f, 2.2f, -3}, 5, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QueryHit hit;
        ASSERT_EQ(GeometryQuery::raycast(c.origin, ahead, *c.geometry, *c.pose, c.maxDistance,
                                         kHitDefault, hit),
                  c.hits);
        if (!c.hits)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        if (c.distance != 0)
            continue;
        EXPECT_EQ(hit.distance, 0.0f);
        EXPECT_EQ(hit.position.x, c.origin.x);
        EXPECT_EQ(hit.position.y, c.origin.y);
        EXPECT_EQ(hit.position.z, c.origin.z);
        EXPECT_NEAR(hit.normal.x, 0, 1e-6f);
        EXPECT_NEAR(hit.normal.y, 0, 1e-6f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-6f);
    }

    // The scene's ray cast meets the shape it starts in the same way, before
    // the box ahead.
    RigidStatic* inside = world.physics->createRigidStatic(turned);
    inside->attachShape(*world.physics->createShape(capsule, *world.material));
    world.scene->addActor(*inside);
    world.AddStaticBox(Vec3{2, 1, 2}, Vec3{1, 1, 1}, *world.material);
    HitBuffer nearest;
    ASSERT_TRUE(world.scene->raycast(Vec3{2.4f, 0, -3}, ahead, 20, nearest));
    ASSERT_TRUE(nearest.hasBlock);
    EXPECT_EQ(nearest.block.distance, 0.0f);
    EXPECT_EQ(nearest.block.actor, inside);
    inside->release();
    cube->release();
    cooking->release();
}
}  // namespace
