// The kit's queries: overlaps and geometry ray casts made on another thread
// while the scene's thread moves, adds and removes actors and steps (the
// thread sanitizer configuration checks that they never meet), and the
// read lock that holds changes off.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Physics3D/Tests/KitTestSupport.h"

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
}  // namespace
