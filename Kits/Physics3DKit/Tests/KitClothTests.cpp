// The kit's cloth: fabric cooking, and what the solver keeps of its
// constraints over whole steps in a scene.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Kits/Physics3DKit/Cloth.h"
#include "Kits/Physics3DKit/Tests/KitTestSupport.h"

using namespace physics3d;
using kittest::At;
using kittest::KitWorld;

namespace
{
// A horizontal grid of n × n particles, spacing apart, in the x-z plane; the
// row z = 0 fixed when pinned.
struct Grid
{
    // Particle (x, z) has index z * n + x in both points and invMasses, and the triangles use the
    // same numbering.
    std::vector<Vec3> points;
    std::vector<float> invMasses;
    std::vector<uint16_t> indices;

    Grid(int n, float spacing, bool pinned)
    {
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
            {
                points.push_back(Vec3{x * spacing, 0, z * spacing});
                // An inverse mass of 0 stands for an infinite mass, which no force or constraint
                // can move.
                invMasses.push_back(pinned && z == 0 ? 0.0f : 1.0f);
            }
        for (int z = 0; z + 1 < n; ++z)
            for (int x = 0; x + 1 < n; ++x)
            {
                // The corners of one cell, split along the diagonal b-c. For n = 3 the first cell
                // has a = 0, b = 1, c = 3, d = 4 and gives the triangles 0, 3, 1 and 1, 3, 4.
                const uint16_t a = uint16_t(z * n + x), b = uint16_t(a + 1), c = uint16_t(a + n),
                               d = uint16_t(c + 1);
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
    }
    // The description points into this grid's own vectors, so the grid must stay alive and
    // unchanged while it is in use.
    ClothMeshDesc Desc() const
    {
        ClothMeshDesc desc;
        desc.points = BoundedData{uint32_t(points.size()), sizeof(Vec3), points.data()};
        desc.invMasses = BoundedData{uint32_t(invMasses.size()), sizeof(float), invMasses.data()};
        // The count is in triangles and the stride of 6 bytes is three 16-bit indices, which has
        // to agree with the 16-bit flag set next.
        desc.triangles = BoundedData{uint32_t(indices.size() / 3), 6, indices.data()};
        desc.flags = kMesh16BitIndices;
        return desc;
    }
    std::vector<ClothParticle> Particles() const
    {
        std::vector<ClothParticle> particles;
        for (size_t i = 0; i < points.size(); ++i)
            particles.push_back({points[i].x, points[i].y, points[i].z, invMasses[i]});
        return particles;
    }
};

// One cloth in a scene of its own. The kit is declared first, so it is built before the cloth and
// fabric that need its physics, and destroyed after the destructor has released them.
struct ClothWorld
{
    KitWorld kit{0};
    ClothFabric* fabric = nullptr;
    Cloth* cloth = nullptr;

    ClothWorld(const Grid& grid, const Transform& pose)
    {
        fabric = CookClothFabric(*kit.physics, grid.Desc(), Vec3{0, -1, 0});
        std::vector<ClothParticle> particles = grid.Particles();
        cloth = CreateCloth(*kit.physics, pose, *fabric, particles.data(), 0);
        kit.scene->addCloth(*cloth);
    }
    ~ClothWorld()
    {
        // The cloth goes first because it was made from the fabric.
        cloth->release();
        fabric->release();
    }
    void Run(float seconds, float dt = 1.0f / 30.0f)
    {
        // The time is a running float sum, so rounding can make the number of steps differ by one
        // from seconds / dt.
        for (float t = 0; t < seconds; t += dt)
            kit.Step(dt);
    }
    // Positions are in the cloth's frame, not the world's. The reference leads into the locked
    // particle data, so copy a value that has to be compared after further steps.
    const ClothParticle& Particle(uint32_t i) { return cloth->lockParticleData()[i]; }
};

TEST(PhysicsKitCloth, CooksEdgesBendsAndTethersAndRefusesBadMeshes)
{
    KitWorld kit(0);
    const Grid grid(3, 1.0f, true);  // 8 triangles, 16 edges, pinned first row
    // Gravity is taken along -z, in the plane of the sheet, so the edges divide into those along
    // it and those across it.
    ClothFabric* fabric = CookClothFabric(*kit.physics, grid.Desc(), Vec3{0, 0, -1});
    ASSERT_NE(fabric, nullptr);
    EXPECT_EQ(fabric->getNbParticles(), 9u);
    // Along gravity (z, within 60°): 6 edges and the 4 diagonals; across it the 6 rows.
    EXPECT_EQ(fabric->getNbConstraints(kClothPhaseVertical), 10u);
    EXPECT_EQ(fabric->getNbConstraints(kClothPhaseHorizontal), 6u);
    // Every inner edge is shared by two triangles: 16 edges, 8 on the border.
    EXPECT_EQ(fabric->getNbConstraints(kClothPhaseBending), 8u);
    // One tether for each of the 9 particles that is not among the 3 pinned ones.
    EXPECT_EQ(fabric->getNbTethers(), 6u);
    fabric->release();

    Grid bad = grid;
    // The grid has 9 particles, so 8 is the highest valid index.
    bad.indices[4] = 9;
    EXPECT_EQ(CookClothFabric(*kit.physics, bad.Desc(), Vec3{0, -1, 0}), nullptr);
    Grid empty = grid;
    empty.indices.clear();
    EXPECT_EQ(CookClothFabric(*kit.physics, empty.Desc(), Vec3{0, -1, 0}), nullptr);
    // One report for each refused mesh, and none from the good one cooked before them.
    EXPECT_EQ(kit.errors.reports.size(), 2u);
}

TEST(PhysicsKitCloth, APinnedClothHangsBelowItsFixedRowAndKeepsItsLength)
{
    // Six particles 0.2 apart make a side of 1. The sheet starts level and swings down from its
    // pinned row.
    ClothWorld world(Grid(6, 0.2f, true), At(0, 1, 0));
    EXPECT_EQ(world.kit.scene->getNbActors(kActorCloth), 1u);
    // Damping takes the swing out, so that the sheet hangs nearly still when it is measured after
    // 6 s.
    world.cloth->setDampingCoefficient(Vec3{0.1f, 0.1f, 0.1f});
    world.Run(6.0f);
    for (int x = 0; x < 6; ++x)
    {
        const ClothParticle& top = world.Particle(x);
        EXPECT_FLOAT_EQ(top.y, 0.0f);  // fixed in the frame
        // Row 5, the last one, starts at index 5 × 6 = 30.
        const ClothParticle& bottom = world.Particle(30 + x);
        // Hangs down, about a length of 1 below the top (tethers, stretch).
        EXPECT_LT(bottom.y, -0.9f) << x;
        EXPECT_GT(bottom.y, -1.08f) << x;
        EXPECT_NEAR(bottom.z, 0.0f, 0.1f) << x;
    }
    // Ends the reading that Particle began before the cloth is asked for its bounds.
    world.cloth->unlockParticleData();
    Vec3 lo, hi;
    world.cloth->getWorldBounds(1.0f, lo, hi);
    EXPECT_NEAR(hi.y, 1.0f, 1e-5f);  // the frame's height
    EXPECT_LT(lo.y, 0.1f);
}

TEST(PhysicsKitCloth, MotionConstraintsHoldEveryParticleAgainstAStrongWind)
{
    // Nothing is pinned, so the motion spheres alone hold the sheet against the wind.
    const Grid grid(5, 0.25f, false);
    ClothWorld world(grid, At(0, 0, 0));
    std::vector<ClothSphere> motion;
    // One sphere for each particle, in particle order, centred on its starting place with a radius
    // of 0.1.
    for (const Vec3& p : grid.points)
        motion.push_back({p.x, p.y, p.z, 0.1f});
    world.cloth->setMotionConstraints(motion.data());
    // About 20 times the pull of gravity, enough to press the particles against their spheres.
    world.cloth->setExternalAcceleration(Vec3{200, 50, 0});
    world.Run(1.0f);
    for (size_t i = 0; i < grid.points.size(); ++i)
    {
        const ClothParticle& p = world.Particle(uint32_t(i));
        const float d = std::sqrt((p.x - motion[i].x) * (p.x - motion[i].x) +
                                  (p.y - motion[i].y) * (p.y - motion[i].y) +
                                  (p.z - motion[i].z) * (p.z - motion[i].z));
        EXPECT_LE(d, 0.1f + 1e-4f) << i;
        EXPECT_GT(d, 0.05f) << i;  // the wind did push it
    }
}

TEST(PhysicsKitCloth, AFallingClothDrapesOverASphereAndACapsuleKeepsOut)
{
    const float r = 0.5f;
    {
        // The sheet is 1.5 wide, so this pose puts its middle right above the world's origin,
        // where the sphere's centre lies.
        ClothWorld world(Grid(11, 0.15f, false), At(-0.75f, 1.0f, -0.75f));
        // The sphere below the cloth's centre, in the cloth's frame.
        const ClothSphere sphere{0.75f, -1.0f, 0.75f, r};
        world.cloth->setCollisionSpheres(&sphere, 1);
        world.Run(2.0f);
        int below = 0;
        for (uint32_t i = 0; i < 121; ++i)
        {
            const ClothParticle& p = world.Particle(i);
            const float dx = p.x - sphere.x, dy = p.y - sphere.y, dz = p.z - sphere.z;
            // Allows a particle to sink in by 1% of the radius.
            EXPECT_GE(std::sqrt(dx * dx + dy * dy + dz * dz), r * 0.99f) << i;
            below += p.y < sphere.y ? 1 : 0;
        }
        EXPECT_GT(below, 10);  // the edges fell past the sphere's middle
    }

    // A capsule of two spheres across the cloth's path keeps it out too.
    ClothWorld capsule(Grid(11, 0.15f, false), At(-0.75f, 1.0f, -0.75f));
    // The end spheres are centred beyond the sheet's edges at x = 0 and 1.5, so the sheet comes
    // down on the tapering part between them.
    const ClothSphere ends[] = {{-0.5f, -1.0f, 0.75f, 0.2f}, {2.0f, -1.0f, 0.75f, 0.3f}};
    capsule.cloth->setCollisionSpheres(ends, 2);
    // The arguments are indices into the spheres set just before.
    capsule.cloth->addCollisionCapsule(0, 1);
    capsule.Run(2.0f);
    for (uint32_t i = 0; i < 121; ++i)
    {
        const ClothParticle& p = capsule.Particle(i);
        // How far along the capsule's axis the particle lies, from 0 at the first sphere to 1 at
        // the second. At p.x = 0.75 it is 0.5, where the radius is 0.2 + 0.1 × 0.5 = 0.25.
        const float t = std::clamp((p.x + 0.5f) / 2.5f, 0.0f, 1.0f);
        const float dy = p.y + 1.0f, dz = p.z - 0.75f, dx = p.x - (-0.5f + 2.5f * t);
        EXPECT_GE(std::sqrt(dx * dx + dy * dy + dz * dz), (0.2f + 0.1f * t) * 0.99f) << i;
    }
}

TEST(PhysicsKitCloth, SleepsWhenSlowAndHoldsStillUntilWoken)
{
    ClothWorld world(Grid(4, 0.25f, true), At(0, 0, 0));
    world.cloth->setSleepLinearVelocity(0.1f);
    world.cloth->setDampingCoefficient(Vec3{0.5f, 0.5f, 0.5f});
    world.Run(6.0f);
    EXPECT_TRUE(world.cloth->isSleeping());
    // Copied by value, because the particle's data may change in the steps that follow.
    const float y = world.Particle(15).y;
    world.cloth->setExternalAcceleration(Vec3{0, 0, 5});  // a new wind wakes it
    EXPECT_FALSE(world.cloth->isSleeping());
    world.cloth->putToSleep();
    // The wind is still set during these steps, so an unchanged height shows that a sleeping cloth
    // is not simulated.
    world.Run(0.5f);
    EXPECT_FLOAT_EQ(world.Particle(15).y, y);
    world.cloth->wakeUp();
    world.Run(0.5f);
    // The sheet had come to rest hanging near z = 0, so this shift comes from the wind acting once
    // the cloth is awake.
    EXPECT_GT(world.Particle(15).z, 0.05f);
}
}  // namespace

namespace
{
TEST(PhysicsKitCloth, AStepRunsItsFrequencysIterationsUpToTheCap)
{
    // A free sheet falls from rest by g × h² × n(n + 1) / 2 in n iterations of h.
    const struct
    {
        // A step lasts 1/30 s, so 120 Hz gives 4 iterations and 7680 Hz gives 256. At 1 Hz the
        // share is below one, yet one iteration still runs, and 4e9 Hz would need some 133 million
        // and meets the cap.
        float frequency;
        int iterations;
    } cases[] = {{120.0f, 4}, {1.0f, 1}, {7680.0f, 256}, {4.0e9f, kClothMaxIterations}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        // All four particles are free and fall alike, so no constraint is stretched and the fall
        // depends on gravity and the iterations alone.
        ClothWorld world(Grid(2, 1.0f, false), At(0, 0, 0));
        world.cloth->setSolverFrequency(c.frequency);
        world.kit.Step(1.0f / 30.0f);
        const float h = 1.0f / 30.0f / float(c.iterations);
        // Each iteration adds g × h to the speed and then moves by it, giving the sum 1 + 2 + ...
        // + n. Four iterations fall about 0.0068 and a single one 0.0109, so the depth shows how
        // many were run.
        EXPECT_NEAR(world.Particle(0).y, -9.81f * h * h * c.iterations * (c.iterations + 1) / 2,
                    1e-6f);
    }
}
}  // namespace
