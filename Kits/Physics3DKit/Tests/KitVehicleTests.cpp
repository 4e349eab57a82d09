// The kit's vehicles: sprung masses that balance the body, the batch query's
// pre-filter, and a box on four wheels that comes to rest on its springs.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "Kits/Physics3DKit/Tests/KitTestSupport.h"
#include "Kits/Physics3DKit/Vehicles.h"

using namespace physics3d;
using kittest::At;
using kittest::KitWorld;

namespace
{
// Each case checks the result against the one set of masses that keeps both the sum and the
// moments, worked out by hand for a 1000 total.
TEST(KitVehicles, SprungMassesBalanceTheBodyOnItsWheels)
{
    const struct
    {
        const char* name;
        std::vector<Vec3> wheels;
        Vec3 centre;
        // For "front heavy" the axle sums F and R obey F + R = 1000 and 2F - 2R = 1000 * 1, so F =
        // 750 and R = 250, halved between left and right. Where the points coincide the moments
        // don't settle the split, and the smallest set is the even one.
        std::vector<float> masses;
    } cases[] = {
        {"one", {{0, 0, 0}}, {0, 0, 0}, {1000}},
        {"a square",
         {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}},
         {0, 0, 0},
         {250, 250, 250, 250}},
        // The centre of mass a quarter of the way to the front axle.
        {"front heavy",
         {{-1, 0, -2}, {1, 0, -2}, {-1, 0, 2}, {1, 0, 2}},
         {0, 0, 1},
         {125, 125, 375, 375}},
        {"a line", {{0, 0, -1}, {0, 0, 1}}, {0, 0, 0.5f}, {250, 750}},
        {"on one spot", {{0, 0, 0}, {0, 0, 0}}, {0, 0, 0}, {500, 500}},
    };
    for (const auto& c : cases)
    {
        // No expected mass is negative, so an entry the call leaves unwritten fails the
        // comparison.
        std::vector<float> masses(c.wheels.size(), -1.0f);
        // Axis 1 is y: the heights of the points play no part, only x and z have to balance.
        VehicleComputeSprungMasses(uint32_t(c.wheels.size()), c.wheels.data(), c.centre, 1000.0f, 1,
                                   masses.data());
        for (size_t i = 0; i < masses.size(); ++i)
            EXPECT_NEAR(masses[i], c.masses[i], 1e-2f) << c.name << " " << i;
    }
    // Outside the wheels the balance needs a negative share.
    const Vec3 pair[] = {{0, 0, -1}, {0, 0, 1}};
    float masses[2];
    // The masses sum to 1000 and their moments to 2 * 1000, which gives -500 at z = -1 and 1500 at
    // z = 1.
    VehicleComputeSprungMasses(2, pair, Vec3{0, 0, 2}, 1000.0f, 1, masses);
    EXPECT_LT(masses[0], 0.0f);
    EXPECT_NEAR(masses[0] + masses[1], 1000.0f, 1e-2f);
}

// Rejects shapes whose query word 2 carries the ray's own stamp.
int SkipOwnStamp(FilterData ray, FilterData shape, const void*, uint32_t, uint16_t&)
{
    // Only the high 16 bits are the stamp. A ray with stamp 0 skips nothing; a ray with 1 skips
    // shapes with 1 and is blocked by shapes with 0 or 2.
    return (ray.word2 >> 16) != 0 && (ray.word2 >> 16) == (shape.word2 >> 16) ? kQueryNoHit
                                                                              : kQueryBlock;
}

// An even split balances only while the wheels lie symmetrically about the centre of mass, as they
// do below. The getter gives a const reference, so each entry is copied, changed and set again.
void EvenShares(VehicleNoDrive& vehicle, float mass)
{
    VehicleWheelsSimData& sim = vehicle.getWheelsSimData();
    for (uint32_t i = 0; i < sim.getNbWheels(); ++i)
    {
        VehicleSuspensionData suspension = sim.getSuspensionData(i);
        suspension.mSprungMass = mass / float(sim.getNbWheels());
        sim.setSuspensionData(i, suspension);
    }
}

void NoTireForces(const void*, float, float, float, float, float, float& torque, float& fl,
                  float& ft, float& moment)
{
    // All four outputs are references the caller reads back, so each one has to be written.
    torque = fl = ft = moment = 0.0f;
}

TEST(KitVehicles, ABoxOnFourWheelsComesToRestOnItsSprings)
{
    KitWorld world(0);
    world.AddStaticBox(Vec3{0, -0.5f, 0}, Vec3{20, 0.5f, 20}, *world.material);
    // The chassis reaches below the wheels' attachment points: only the stamp
    // keeps the rays from hitting it.
    RigidDynamic* body =
        world.AddDynamic(At(0, 1.5f, 0), Geometry::Box(Vec3{1, 0.5f, 2}), *world.material);
    // Has to agree with the total given to EvenShares, or the springs would carry a different
    // weight from the body's.
    body->setMass(1000.0f);
    Shape* chassis = nullptr;
    body->getShapes(&chassis, 1);
    FilterData stamp;
    stamp.word2 = 1u << 16;
    chassis->setQueryFilterData(stamp);

    VehicleWheelsSimData* sim = VehicleWheelsSimData::allocate(4);
    const float xs[] = {-0.9f, 0.9f, -0.9f, 0.9f}, zs[] = {-1.5f, -1.5f, 1.5f, 1.5f};
    for (uint32_t i = 0; i < 4; ++i)
    {
        VehicleSuspensionData suspension;
        suspension.mSpringStrength = 35000.0f;
        suspension.mSpringDamperRate = 4500.0f;
        // With no droop, the wheel can only move up from its rest position, by at most 0.3.
        suspension.mMaxCompression = 0.3f;
        suspension.mMaxDroop = 0.0f;
        sim->setSuspensionData(i, suspension);
        VehicleWheelData wheel;
        wheel.mRadius = 0.4f;
        // A solid disc, half of m * r * r: 0.16 is the radius 0.4 squared, so the default mass of
        // 20 gives 1.6.
        wheel.mMOI = 0.5f * wheel.mMass * 0.16f;
        sim->setWheelData(i, wheel);
        // Fully extended at rest: 0.3 below the attachment at y = -0.3.
        sim->setWheelCentreOffset(i, Vec3{xs[i], -0.6f, zs[i]});
        // Forces act at the height where the tire meets the floor at rest: 0.6 + 0.4 below the
        // actor's origin.
        sim->setSuspForceAppPointOffset(i, Vec3{xs[i], -1.0f, zs[i]});
        sim->setTireForceAppPointOffset(i, Vec3{xs[i], -1.0f, zs[i]});
        sim->setSceneQueryFilterData(i, stamp);
    }
    VehicleNoDrive* vehicle = VehicleNoDrive::allocate(4);
    // The vehicle keeps its own copy, so sim can be freed at once and later changes go through
    // getWheelsSimData().
    vehicle->setup(world.physics, body, *sim);
    sim->free();
    EvenShares(*vehicle, 1000.0f);
    vehicle->getWheelsDynData().setTireForceShaderFunction(&NoTireForces);

    std::vector<RaycastQueryResult> rays(8);
    BatchQueryDesc desc;
    desc.preFilterShader = &SkipOwnStamp;
    // The batch query writes through this pointer, so rays must neither be resized nor destroyed
    // while the batch is in use.
    desc.userRaycastResultBuffer = rays.data();
    desc.raycastResultBufferSize = uint32_t(rays.size());
    BatchQuery* batch = CreateBatchQuery(*world.scene, desc);
    auto* pairs = VehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 1);
    std::vector<WheelQueryResult> states(4);
    VehicleWheelQueryResult record{states.data(), 4};
    for (int step = 0; step < 100; ++step)
    {
        // The order matters: the rays measure the ground from the current pose, the update turns
        // those hits into forces on the body, and the step then moves it. The 100 steps cover 2 s,
        // while the drop of 0.5 takes about 0.32 s, which leaves the rest for the springs to
        // settle.
        VehicleSuspensionRaycasts(*batch, 1, &vehicle, uint32_t(rays.size()), rays.data());
        VehicleUpdates(0.02f, world.scene->getGravity(), *pairs, 1, &vehicle, &record);
        world.Step(0.02f);
    }
    // Each wheel centre a radius above the floor: the body 0.6 + 0.4 up.
    EXPECT_NEAR(body->getGlobalPose().p.y, 1.0f, 0.02f);
    for (const WheelQueryResult& state : states)
    {
        EXPECT_FALSE(state.isInAir);
        EXPECT_NEAR(state.tireContactPoint.y, 0.0f, 1e-3f);
        // At rest each spring carries a quarter of the weight, 250 * 9.81 = 2452.5, here within 5
        // percent or about 123.
        EXPECT_NEAR(state.suspSpringForce, 250.0f * 9.81f, 0.05f * 250.0f * 9.81f);
    }
    pairs->release();
    // Released by hand before world, whose scene the batch was made from, is destroyed at the end
    // of the scope.
    batch->release();
    vehicle->free();
}
}  // namespace
