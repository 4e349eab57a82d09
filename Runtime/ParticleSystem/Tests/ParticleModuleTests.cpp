// The initial, emission and shape modules on their own: counts, start values,
// gravity, shapes and their stored forms.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Checks the emission, initial and shape modules by calling them directly, with settings, state
// and particle stores made by hand instead of a running system. Emission tests feed time steps
// from Cycle into ComputeEmissionCount and keep one EmissionState across the calls, since it
// carries fractions between steps. Tests of start values and shapes call ResetSeed before Start
// where the draws matter, so that results can be repeated or predicted. The last part writes a
// shape module to bytes and reads it back under a chosen version number.
const Vector3f kZero(0.0f, 0.0f, 0.0f);

// A turn by angle radians about one coordinate axis.
Quaternionf Turn(const Vector3f& axis, float angle)
{
    // Only one component of the product is nonzero for a coordinate axis, so the order in which
    // Euler angles are applied makes no difference.
    return EulerToQuaternion(axis * angle);
}

// Gives the curve one key for each end, so it ranges from lo to hi at any time. The polynomials
// are built last because they derive from the keys.
void SetTwoScalars(MinMaxCurve& curve, float lo, float hi)
{
    Keyframe min(0.0f, lo), max(0.0f, hi);
    curve.minCurve.Assign(&min, &min + 1);
    curve.maxCurve.Assign(&max, &max + 1);
    curve.minMaxState = kMinMaxTwoScalars;
    curve.BuildPolynomials();
}

// Steps of equal length through a looping cycle, as the component advances it.
struct Cycle
{
    float length = 1.0f;
    float time = 0.0f;

    // Returns the times before and after the step; an end smaller than the start tells the callee
    // that the loop wrapped. Length is subtracted once, so a step must not be longer than the
    // cycle. A step landing exactly on length stays there and the next one wraps: with length 1
    // and steps of 0.25, the fourth is (0.75, 1) and the fifth (1, 0.25).
    std::pair<float, float> Step(float step)
    {
        float t0 = time;
        time += step;
        if (time > length)
            time -= length;
        return {t0, time};
    }
};

TEST(EmissionModule, WrappedStepCountsBothEndsAndTheirBursts)
{
    EmissionModule emission;
    emission.GetRate().scalar = 10.0f;
    emission.GetRate().BuildPolynomials();
    emission.SetBurst(0, 0.02f, 5);
    emission.SetBurst(1, 0.97f, 7);
    emission.SetBurst(2, 0.5f, 100);    // outside the step
    emission.SetBurst(3, 0.01f, 1000);  // beyond the burst count
    emission.SetBurstCount(3);
    EmissionState state;
    // The step runs from 0.95 over the end at 1 to 0.05. The rate gives 10 * 0.1 = 1 particle; the
    // burst at 0.97 falls in the part before the end and the one at 0.02 in the part after it.
    EmissionModule::Count count =
        emission.ComputeEmissionCount(state, kZero, 0.95f, 0.05f, 0.1f, 1.0f);
    EXPECT_EQ(count.continuous, 1);
    EXPECT_EQ(count.total, 1 + 5 + 7);
}

TEST(EmissionModule, ABurstAtZeroFiresOncePerLoop)
{
    EmissionModule emission;
    emission.GetRate().scalar = 0.0f;
    emission.GetRate().BuildPolynomials();
    emission.SetBurst(0, 0.0f, 3);
    emission.SetBurstCount(1);
    EmissionState state;
    Cycle cycle;
    int total = 0;
    std::vector<int> firing;
    for (int step = 0; step < 12; ++step)
    {
        auto [t0, t1] = cycle.Step(0.25f);
        int n = emission.ComputeEmissionCount(state, kZero, t0, t1, 0.25f, 1.0f).total;
        if (n > 0)
            firing.push_back(step);
        total += n;
    }
    // Steps 4 and 8 are the wrapping ones, (1, 0.25). Steps 3 and 7 end exactly at 1 and must not
    // fire the burst early, or it would count twice for one loop.
    EXPECT_EQ(firing, (std::vector<int>{0, 4, 8}));
    EXPECT_EQ(total, 9);
}

TEST(EmissionModule, DistanceModeCountsTravelAndNoBursts)
{
    EmissionModule emission;
    emission.SetEmissionType(kEmissionTypeDistance);
    emission.GetRate().scalar = 2.0f;
    emission.GetRate().BuildPolynomials();
    emission.SetBurst(0, 0.0f, 50);
    emission.SetBurstCount(1);
    EmissionState state;
    // Speed 3 for 1 second covers 3 units, and 2 particles per unit make 6. The burst at 0 lies
    // inside the step, so counting it would give 56.
    EmissionModule::Count moving =
        emission.ComputeEmissionCount(state, Vector3f(0.0f, 3.0f, 0.0f), 0.0f, 1.0f, 1.0f, 5.0f);
    EXPECT_EQ(moving.total, 6);
    EXPECT_EQ(moving.continuous, 6);
    EXPECT_EQ(emission.ComputeEmissionCount(state, kZero, 0.0f, 1.0f, 1.0f, 5.0f).total, 0);
}

TEST(EmissionModule, TwoScalarsRateUsesTheMaximum)
{
    EmissionModule emission;
    SetTwoScalars(emission.GetRate(), 5.0f, 20.0f);
    EmissionState state;
    Cycle cycle{2.0f};
    int total = 0;
    for (int step = 0; step < 10; ++step)
    {
        auto [t0, t1] = cycle.Step(0.1f);
        total += emission.ComputeEmissionCount(state, kZero, t0, t1, 0.1f, 2.0f).total;
    }
    // Ten steps of 0.1 cover 1 second, which gives 20 at the maximum; the minimum would give 5.
    // The cycle of length 2 never wraps here.
    EXPECT_EQ(total, 20);
}

TEST(EmissionModule, FractionsCarryIntoLaterSteps)
{
    EmissionModule emission;
    emission.GetRate().scalar = 0.4f;
    emission.GetRate().BuildPolynomials();
    // Must outlive the loop: a fresh state for each step would drop the 0.4 every time and never
    // emit.
    EmissionState state;
    Cycle cycle{100.0f};
    std::vector<int> emitting;
    for (int step = 1; step <= 10; ++step)
    {
        auto [t0, t1] = cycle.Step(1.0f);
        if (emission.ComputeEmissionCount(state, kZero, t0, t1, 1.0f, 100.0f).total > 0)
            emitting.push_back(step);
    }
    // The sum grows by 0.4 and gives up 1 when it reaches 1: 0.4, 0.8, 1.2 emits at step 3 and
    // leaves 0.2; then 0.6 and 1.0 emits at step 5 and leaves nothing. Steps 8 and 10 repeat the
    // pattern.
    EXPECT_EQ(emitting, (std::vector<int>{3, 5, 8, 10}));
}

TEST(EmissionModule, ChecksClampRateAndUsedBurstTimes)
{
    EmissionModule emission;
    emission.GetRate().scalar = -3.0f;
    emission.SetBurst(0, -1.0f, 1);
    emission.SetBurstCount(200);  // more than there are bursts
    emission.CheckConsistency();
    EXPECT_EQ(emission.GetRate().scalar, 0.0f);
    EmissionState state;
    // The burst moved from -1 to 0 gives 1, and the other three fire with the 30 particles they
    // hold by default. That also shows the count of 200 cut to the four bursts there are.
    EXPECT_EQ(emission.ComputeEmissionCount(state, kZero, 0.0f, 0.1f, 0.1f, 1.0f).total,
              1 + 30 + 30 + 30);
}

// A store sized for count new particles.
ParticleSystemParticles NewStore(size_t count)
{
    ParticleSystemParticles particles;
    particles.SetUsedSize(count);
    return particles;
}

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

TEST(InitialModule, AFixedSeedRepeatsAfterEveryReseed)
{
    ParticleSystemSettings settings;
    settings.randomSeed = 5;
    InitialModule initial;
    // Lifetime and size get the same range on purpose, so that equal draws give equal values
    // further down.
    SetTwoScalars(initial.GetLifeTimeCurve(), 1.0f, 3.0f);
    SetTwoScalars(initial.GetSizeCurve(), 1.0f, 3.0f);
    SetTwoScalars(initial.GetRotationCurve(), -1.0f, 1.0f);
    initial.GetColor().minMaxState = kMinMaxGradientTwoColors;
    initial.GetColor().minColor = ColorRGBA32(0, 0, 0, 0);
    std::vector<ParticleSystemParticles> runs;
    for (int run = 0; run < 2; ++run)
    {
        // Puts the generator back to its start; without it the second run would go on from where
        // the first one stopped.
        initial.ResetSeed(settings);
        runs.push_back(NewStore(6));
        initial.Start(settings, runs.back(), Identity(), 0, 0.5f);
    }
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(runs[0].lifetime[i], runs[1].lifetime[i]);
        EXPECT_EQ(runs[0].rotation[i], runs[1].rotation[i]);
        EXPECT_EQ(runs[0].color[i], runs[1].color[i]);
        EXPECT_EQ(runs[0].randomSeed[i], runs[1].randomSeed[i]);
        // One draw serves all start values.
        EXPECT_EQ(runs[0].size[i], runs[0].lifetime[i]);
        EXPECT_EQ(runs[0].startLifetime[i], runs[0].lifetime[i]);
    }
    // Guards against a constant result, which would pass the comparisons above: separate particles
    // must get separate draws.
    EXPECT_NE(runs[0].lifetime[0], runs[0].lifetime[1]);
}

TEST(InitialModule, SeedZeroTakesConsecutiveSeedsFromTheCounter)
{
    ParticleSystemSettings settings;  // randomSeed 0
    InitialModule initial;
    ShapeModule shape;
    initial.ResetSeed(settings);
    shape.ResetSeed(settings);
    const uint32_t first = initial.GetRandom().x;
    // Only a lower bound, because other tests in the same process may already have taken seeds.
    // What follows is therefore measured from first.
    EXPECT_GE(first, 4920u);
    EXPECT_EQ(shape.GetRandom().x, first + 1);
    initial.ResetSeed(settings);
    shape.ResetSeed(settings);
    EXPECT_EQ(initial.GetRandom().x, first + 2);
    EXPECT_EQ(shape.GetRandom().x, first + 3);
    // The arithmetic is on unsigned 32-bit values, so the product wraps modulo 2^32.
    EXPECT_EQ(initial.GetRandom().w, (first + 2) * 1790253981u + 1900727103u);
}

// In a process of its own, where no seed was taken yet.
TEST(InitialModuleDeathTest, AProcessHandsOutFreshSeedsFrom4920)
{
    // In this style the child starts the test program anew and runs just this test, so it does not
    // inherit a counter that earlier tests have moved on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ParticleSystemSettings settings;
            InitialModule initial;
            ShapeModule shape;
            std::vector<uint32_t> seeds;
            for (int restart = 0; restart < 2; ++restart)
            {
                // The order fixes who gets which seed: initial takes 4920 and 4922, shape 4921 and
                // 4923. The child can report only through its exit code, hence the comparison
                // turned into 0 or 1.
                initial.ResetSeed(settings);
                shape.ResetSeed(settings);
                seeds.push_back(initial.GetRandom().x);
                seeds.push_back(shape.GetRandom().x);
            }
            std::exit(seeds == std::vector<uint32_t>{4920, 4921, 4922, 4923} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(InitialModule, StartValuesAndFloors)
{
    ParticleSystemSettings settings;
    InitialModule initial;
    initial.GetLifeTimeCurve().scalar = 0.0f;  // evaluates to 0 without a check
    initial.GetLifeTimeCurve().BuildPolynomials();
    initial.GetSizeCurve().scalar = -2.0f;
    initial.GetSizeCurve().BuildPolynomials();
    ParticleSystemParticles particles = NewStore(2);
    // Comes before Start, which fills the axis along with the other start values.
    particles.EnableAxisOfRotation();
    Matrix4x4f emitter;
    // A quarter turn about y carries the forward axis z onto x, so the start velocity must point
    // along x.
    emitter.SetTR(Vector3f(1.0f, 2.0f, 3.0f), Turn(Vector3f(0.0f, 1.0f, 0.0f), 1.5707964f));
    initial.Start(settings, particles, emitter, 0, 0.0f);
    // Evaluation and checking have separate floors: Start raises a lifetime of 0 to 1e-5, while
    // CheckConsistency raises the stored scalar to 0.05.
    EXPECT_EQ(particles.lifetime[0], 1e-5f);
    EXPECT_EQ(particles.size[1], 0.0f);
    EXPECT_EQ(particles.position[1], Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(particles.velocity[0].x, 1.0f, 1e-6f);  // the emitter's forward axis
    EXPECT_NEAR(particles.velocity[0].z, 0.0f, 1e-6f);
    EXPECT_EQ(particles.axisOfRotation[0], Vector3f(0.0f, 0.0f, 1.0f));

    initial.CheckConsistency();
    EXPECT_EQ(initial.GetLifeTimeCurve().scalar, 0.05f);
    EXPECT_EQ(initial.GetSizeCurve().scalar, 0.0f);
}

TEST(InitialModule, DefaultGravityWithoutPhysicsWarnsOnce)
{
    // The fallback is reached only while no physics module is registered, so the test stops here
    // if one is.
    ASSERT_EQ(GetIPhysics(), nullptr);
    TestLog::ExpectWarning(
        "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so "
        "using a default value for gravity. Disable stripping in Player Settings to fix this.");
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRuntimeState state;
    InitialModule initial;
    initial.SetGravityModifier(2.0f);
    ParticleSystemParticles particles = NewStore(3);
    for (size_t i = 0; i < 3; ++i)
        particles.velocity[i] = kZero;
    // A nonzero value here shows that the update clears the animated velocity of the particles in
    // its range.
    particles.animatedVelocity[2] = Vector3f(5.0f, 5.0f, 5.0f);
    initial.Update(settings, state, particles, 1, 3, 1.0f);
    // A step of length 0 adds no velocity, so the values below are those of the first step: -9.81
    // * 2 * 1 = -19.62. Particle 0 lies before the range from 1 up to 3.
    initial.Update(settings, state, particles, 1, 3, 0.0f);
    EXPECT_EQ(particles.velocity[0], kZero);  // outside the range
    EXPECT_EQ(particles.velocity[1], Vector3f(0.0f, -19.62f, 0.0f));
    EXPECT_EQ(particles.animatedVelocity[2], kZero);
}

TEST(InitialModule, LocalSpaceGravityTurnsWithTheEmitter)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    // The inverse of a quarter turn about z.
    state.worldToLocal.SetTR(kZero, Turn(Vector3f(0.0f, 0.0f, 1.0f), -1.5707964f));
    InitialModule initial;
    initial.SetGravityModifier(1.0f);
    ScopedGravityPhysics physics(Vector3f(0.0f, -9.81f, 0.0f));
    Vector3f g = initial.GetGravity(settings, state);
    // Turning (0, -9.81, 0) by minus a quarter about z gives (-9.81, 0, 0). In world space, below,
    // the same gravity comes back unturned.
    EXPECT_NEAR(g.x, -9.81f, 1e-5f);
    EXPECT_NEAR(g.y, 0.0f, 1e-5f);
    settings.moveWithTransform = false;
    EXPECT_EQ(initial.GetGravity(settings, state), Vector3f(0.0f, -9.81f, 0.0f));
}

TEST(ModuleSpace, ConversionOnlyWhenTheSpacesDiffer)
{
    ParticleSystemRuntimeState state;
    // The offset of 5 must not show in the results, since directions are converted and not points.
    state.localToWorld.SetTR(Vector3f(5.0f, 0.0f, 0.0f),
                             Turn(Vector3f(0.0f, 0.0f, 1.0f), 1.5707964f));
    // Has no translation, so it is not the full inverse of localToWorld; for vectors the opposite
    // turn is enough.
    state.worldToLocal.SetTR(kZero, Turn(Vector3f(0.0f, 0.0f, 1.0f), -1.5707964f));
    Matrix4x4f to, from;
    // The first flag is the module's space and the second the system's, true meaning local. When
    // they agree, both matrices are still written, as identities, so a caller may use them without
    // looking at the result.
    EXPECT_FALSE(GetModuleSpaceMatrices(true, true, state, to, from));
    EXPECT_TRUE(to.IsIdentity() && from.IsIdentity());
    // A local module's x axis in a world-space system points along world y.
    ASSERT_TRUE(GetModuleSpaceMatrices(true, false, state, to, from));
    Vector3f x = to.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(x.y, 1.0f, 1e-6f);
    Vector3f back = from.MultiplyVector3(x);
    EXPECT_NEAR(back.x, 1.0f, 1e-6f);
    // In the other direction the first matrix is worldToLocal, which takes world y to local x.
    ASSERT_TRUE(GetModuleSpaceMatrices(false, true, state, to, from));
    EXPECT_NEAR(to.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f)).x, 1.0f, 1e-6f);
}

// Shapes the first particle of a new store with the generator in a fixed state.
ParticleSystemParticles ShapeOne(ShapeModule& shape, uint32_t seed)
{
    ParticleSystemSettings settings;
    settings.randomSeed = seed;
    // Reseeds on each call, so the same seed gives the same particle whatever was shaped before.
    // The seed must not be 0, which would take the next one from the shared counter.
    shape.ResetSeed(settings);
    ParticleSystemParticles particles = NewStore(1);
    // Shapes start from the values already in the store, so position and direction are set to the
    // emitter's first.
    particles.position[0] = kZero;
    particles.velocity[0] = Vector3f(0.0f, 0.0f, 1.0f);
    ParticleSystemRuntimeState state;
    shape.Start(state, particles, Identity(), 0);
    return particles;
}

TEST(ShapeModule, BoxAndLineFollowTheirDraws)
{
    ShapeModule shape;
    shape.SetType(kShapeBox);
    shape.SetBox(2.0f, 4.0f, 6.0f);
    ParticleRand draws(123);
    // The draws are taken in separate declarators, whose order is fixed; as arguments of one call
    // they could come in any order.
    float r1 = draws.GetFloat(), r2 = draws.GetFloat(), r3 = draws.GetFloat();
    ParticleSystemParticles box = ShapeOne(shape, 123);
    // Half of each side times 1 - 2r: a draw of 0 gives the positive face, 0.5 the middle, and
    // values near 1 the negative face. With r1 = 0.25, x is 0.5. The comparison is exact, so the
    // module must use the draws in the order x, y, z.
    EXPECT_EQ(box.position[0], Vector3f(1.0f * (1.0f - 2.0f * r1), 2.0f * (1.0f - 2.0f * r2),
                                        3.0f * (1.0f - 2.0f * r3)));
    EXPECT_EQ(box.velocity[0], Vector3f(0.0f, 0.0f, 1.0f));

    shape.SetType(kShapeSingleSidedEdge);
    shape.SetRadius(2.0f);
    ParticleSystemParticles line = ShapeOne(shape, 123);
    // ShapeOne has reseeded, so r1 is again the first draw, now spread over the radius to both
    // sides along x.
    EXPECT_EQ(line.position[0], Vector3f(2.0f * (1.0f - 2.0f * r1), 0.0f, 0.0f));
    EXPECT_EQ(line.velocity[0], Vector3f(0.0f, 1.0f, 0.0f));
}

TEST(ShapeModule, SphereAndConeStayInsideTheirShapes)
{
    ShapeModule shape;
    shape.SetRadius(2.0f);
    for (int type : {kShapeSphere, kShapeSphereShell, kShapeHemiSphere, kShapeCone, kShapeConeShell,
                     kShapeConeVolume, kShapeCircle, kShapeCircleEdge})
    {
        shape.SetType(type);
        // Begins at 1 because seed 0 would not give a repeatable particle.
        for (uint32_t seed = 1; seed < 40; ++seed)
        {
            ParticleSystemParticles p = ShapeOne(shape, seed);
            SCOPED_TRACE(type);
            // The volume cone also places particles along its length, so their distance from the
            // origin may exceed the radius.
            if (type != kShapeConeVolume)
            {
                EXPECT_LE(Magnitude(p.position[0]), 2.0f + 1e-5f);
            }
            EXPECT_NEAR(Magnitude(p.velocity[0]), 1.0f, 1e-5f);
            if (type == kShapeSphereShell || type == kShapeCircleEdge)
            {
                EXPECT_NEAR(Magnitude(p.position[0]), 2.0f, 1e-5f);
            }
            if (type == kShapeHemiSphere)
            {
                EXPECT_GE(p.position[0].z, 0.0f);
            }
            if (type == kShapeCone || type == kShapeConeShell)
            {
                // Both emit from the base disc, which lies in the plane z = 0.
                EXPECT_EQ(p.position[0].z, 0.0f);
            }
        }
    }
}

TEST(ShapeModule, ZeroAngleConeLeavesAlongZ)
{
    ShapeModule shape;
    shape.SetAngle(0.0f);
    // The type is not set, so this runs on the module's default one. The comparison is exact: not
    // even a tiny sideways part is allowed.
    for (uint32_t seed = 1; seed < 10; ++seed)
        EXPECT_EQ(ShapeOne(shape, seed).velocity[0], Vector3f(0.0f, 0.0f, 1.0f));
}

TEST(ShapeModule, ChecksAndBounds)
{
    ShapeModule shape;
    shape.SetType(99);
    shape.SetAngle(120.0f);
    shape.SetRadius(0.0f);
    shape.SetArc(-5.0f);
    // Each value is pulled to the nearest end of its range: 99 to 12, 120 to 90, 0 to 0.01 and -5
    // to 0.
    shape.CheckConsistency();
    EXPECT_EQ(shape.GetType(), 12);
    EXPECT_EQ(shape.GetAngle(), 90.0f);
    EXPECT_EQ(shape.GetRadius(), 0.01f);
    EXPECT_EQ(shape.GetArc(), 0.0f);

    ShapeModule box;
    box.SetType(kShapeBox);
    box.SetBox(2.0f, 2.0f, 2.0f);
    MinMaxAABB bounds;
    // Half sides of 1 times the scale (1, 2, 1) give 1, 2 and 1. The 5 then extends only the far
    // end along z, the way the particles leave: 1 + 5 = 6.
    box.CalculateProceduralBounds(bounds, Vector3f(1.0f, 2.0f, 1.0f), 0.0f, 5.0f);
    EXPECT_EQ(bounds.m_Min, Vector3f(-1.0f, -2.0f, -1.0f));
    EXPECT_EQ(bounds.m_Max, Vector3f(1.0f, 2.0f, 6.0f));
}

// Reads a shape module written now back through a type tree claiming version.
void ReadShapeStoredAsVersion(ShapeModule& written, int version, ShapeModule& read)
{
    TypeTree tree;
    TypeTreeTransfer generator(tree, kNoTransferOptions, nullptr, 0);
    generator.Transfer(written, "Base");
    // Only the number changes. The tree and bytes keep the layout written now, so a difference
    // after reading comes from how the reader treats the version and not from missing fields.
    tree.GetNode(0).version = uint16_t(version);
    std::vector<uint8_t> bytes = WriteTransferToBytes([&](BinaryWriteTransfer& transfer)
                                                      { transfer.Transfer(written, "Base"); });
    // The cache takes an array of block pointers; here one block holds all the bytes. Both bytes
    // and block must stay alive until EndRead.
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks cache(&block, int(bytes.size()), bytes.size());
    TypeTreeReadTransfer reader(tree, 0, bytes.size(), kNoTransferOptions, kMemTempAlloc);
    reader.GetCachedReader().InitRead(cache, 0, bytes.size());
    // Cleared first, so a true afterwards can only come from the read.
    read.SetRandomDirection(false);
    reader.Transfer(read, "Base");
    reader.GetCachedReader().EndRead();
}

TEST(ShapeModule, FirstVersionConesLeaveInRandomDirections)
{
    for (int type : {kShapeCone, kShapeBox})
        for (int version : {1, 2})
        {
            ShapeModule written;
            written.SetType(type);
            ShapeModule read;
            ReadShapeStoredAsVersion(written, version, read);
            EXPECT_EQ(read.GetType(), type);
            // Two conditions are told apart: the cone with version 2 shows that the version
            // counts, and the box with version 1 that the type does. Only the cone with version 1
            // turns the flag on.
            EXPECT_EQ(read.GetRandomDirection(), type == kShapeCone && version == 1)
                << type << " version " << version;
        }
}
}  // namespace
