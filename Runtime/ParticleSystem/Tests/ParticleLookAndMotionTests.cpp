// The modules that move, tint, size, spin and animate particles, run on small
// stores of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/ParticleSystem/Modules/AppearanceModules.h"
#include "Runtime/ParticleSystem/Modules/MotionModules.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Runs the per-particle modules by hand and checks the arrays they write. A case fills a Store,
// sets the module's curves or gradient through the small helpers, calls Update or UpdateProcedural
// directly, and compares the result with numbers worked out beforehand. Motion modules also take
// the settings and state, because moveWithTransform and the matrices decide which space their axes
// are in. Colour, size and sheet modules write to a buffer the caller passes in, apart from the
// store. Random expectations are found by repeating the module's draws in the same order.
const Vector3f kZero(0.0f, 0.0f, 0.0f);

// n particles at rest at the origin, all at the given normalised age of a
// 1-second life, with seeds 1, 2, ….
struct Store
{
    ParticleSystemParticles p;

    explicit Store(size_t n, float age = 0.0f)
    {
        p.SetUsedSize(n);
        for (size_t i = 0; i < n; ++i)
        {
            p.position[i] = p.velocity[i] = p.animatedVelocity[i] = kZero;
            p.rotation[i] = 0.0f;
            p.size[i] = 1.0f;
            p.color[i] = ColorRGBA32(255, 255, 255, 255);
            p.randomSeed[i] = uint32_t(i + 1);
            p.startLifetime[i] = 1.0f;
            // The remaining life counts down from startLifetime, so the normalised age is 1 -
            // lifetime / startLifetime: age 0.25 leaves 0.75.
            p.lifetime[i] = 1.0f - age;
        }
    }
};

void SetScalar(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMinMaxScalar;
    curve.scalar = value;
    curve.BuildPolynomials();
}

void SetTwoScalars(MinMaxCurve& curve, float lo, float hi)
{
    // This state reads the first key of each curve, so one key at time 0 is enough, and the scalar
    // of 1 makes the result run from lo to hi as given.
    Keyframe min(0.0f, lo), max(0.0f, hi);
    curve.minCurve.Assign(&min, &min + 1);
    curve.maxCurve.Assign(&max, &max + 1);
    curve.minMaxState = kMinMaxTwoScalars;
    curve.scalar = 1.0f;
    curve.BuildPolynomials();
}

// A straight line from a at time 0 to b at time 1.
void SetLine(MinMaxCurve& curve, float a, float b)
{
    Keyframe keys[2] = {Keyframe(0.0f, a), Keyframe(1.0f, b)};
    // With the slope b - a at both ends the cubic becomes a straight line: from 1 to 3 it gives
    // 1.5 at 0.25, where flat slopes would give 1.3125.
    keys[0].outSlope = keys[1].inSlope = b - a;
    keys[0].inSlope = keys[1].outSlope = b - a;
    curve.maxCurve.Assign(keys, keys + 2);
    curve.minMaxState = kMinMaxCurve;
    curve.scalar = 1.0f;
    curve.BuildPolynomials();
}

// Two keys, from one colour at time 0 to another at time 1.
void SetTwoKeyGradient(Gradient& gradient, ColorRGBA32 start, ColorRGBA32 end)
{
    gradient.keys[0] = start;
    gradient.keys[1] = end;
    // Colour and alpha have separate key times and counts, so both sets are filled. Times are
    // integers that run from 0 to kTimeEnd.
    gradient.colorTimes[0] = gradient.alphaTimes[0] = 0;
    gradient.colorTimes[1] = gradient.alphaTimes[1] = Gradient::kTimeEnd;
    gradient.m_NumColorKeys = gradient.m_NumAlphaKeys = 2;
}

template <class Module>
void ZeroAxes(Module& module)
{
    SetScalar(module.x, 0.0f);
    SetScalar(module.y, 0.0f);
    SetScalar(module.z, 0.0f);
}

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// World simulation with an emitter turned 180 degrees about x.
void TurnEmitter(ParticleSystemSettings& settings, ParticleSystemRuntimeState& state)
{
    settings.moveWithTransform = false;
    Matrix4x4f turn;
    turn.SetTR(Vector3f(0.0f, 0.0f, 0.0f), EulerToQuaternion(Vector3f(3.1415927f, 0.0f, 0.0f)));
    state.localToWorld = turn;
    state.worldToLocal = turn;
    // The transpose is the inverse because the matrix is a pure rotation; with a translation this
    // would not hold. The half turn maps (x, y, z) to (x, -y, -z).
    state.worldToLocal.Transpose();
}

TEST(VelocityModule, AddsADriftThatIsRebuiltEveryStep)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    VelocityModule velocity;
    ZeroAxes(velocity);
    SetScalar(velocity.x, 2.0f);
    Store s(3);
    s.p.velocity[1] = Vector3f(0.0f, 1.0f, 0.0f);
    velocity.Update(settings, state, s.p, 0, 3);
    ExpectNear(s.p.animatedVelocity[1], Vector3f(2.0f, 0.0f, 0.0f));
    ExpectNear(s.p.velocity[1], Vector3f(0.0f, 1.0f, 0.0f));
    // Outside [first, end) nothing changes.
    Store partial(3);
    velocity.Update(settings, state, partial.p, 1, 2);
    ExpectNear(partial.p.animatedVelocity[0], kZero);
    ExpectNear(partial.p.animatedVelocity[2], kZero);
}

TEST(VelocityModule, TwoScalarsOnEveryAxisGivesEachParticleItsOwnDrift)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    VelocityModule velocity;
    SetTwoScalars(velocity.x, 0.0f, 10.0f);
    SetTwoScalars(velocity.y, 0.0f, 10.0f);
    SetTwoScalars(velocity.z, 0.0f, 10.0f);
    Store s(2, 0.5f);
    velocity.Update(settings, state, s.p, 0, 2);
    for (size_t i = 0; i < 2; ++i)
    {
        // Repeats the module's draws: one generator per particle, seeded with its own seed plus
        // the velocity offset, read for x, y and z in that order. Another order or an extra draw
        // in the module would fail here.
        ParticleRand rand(s.p.randomSeed[i] + kParticleRandomVelocity);
        Vector3f expected;
        for (int a = 0; a < 3; ++a)
            expected[a] = 10.0f * rand.GetFloat();
        ExpectNear(s.p.animatedVelocity[i], expected, 1e-4f);
    }
    EXPECT_NE(s.p.animatedVelocity[0].x, s.p.animatedVelocity[1].x);
}

TEST(VelocityModule, OneTwoScalarsAxisAmongCachedOthersTakesTheUpperConstant)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    VelocityModule velocity;
    SetTwoScalars(velocity.x, 1.0f, 4.0f);
    SetLine(velocity.y, 0.0f, 2.0f);
    SetScalar(velocity.z, 3.0f);
    // Unlike three two-scalar axes, this mix of optimised axes is evaluated without a random
    // factor, so x gives its upper 4 and not a value between 1 and 4. On the line, y is 2 × 0.5 =
    // 1.
    ASSERT_TRUE(velocity.x.isOptimized && velocity.y.isOptimized && velocity.z.isOptimized);
    Store s(4, 0.5f);
    velocity.Update(settings, state, s.p, 0, 4);
    for (size_t i = 0; i < 4; ++i)
        ExpectNear(s.p.animatedVelocity[i], Vector3f(4.0f, 1.0f, 3.0f), 1e-4f);
}

TEST(ForceModule, AcceleratesByDtAndTurnsWithTheEmitterInWorldSimulation)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    ForceModule force;
    ZeroAxes(force);
    SetScalar(force.y, -1.0f);
    Store s(1);
    // 50 steps of 0.02 s make 1 second, so an acceleration of -1 gives a velocity of -1; the wider
    // tolerance covers the rounding of the repeated sums.
    for (int i = 0; i < 50; ++i)
        force.Update(settings, state, s.p, 0, 1, 0.02f);
    ExpectNear(s.p.velocity[0], Vector3f(0.0f, -1.0f, 0.0f), 1e-4f);

    // The force is in the emitter's axes by default, so the half turn makes -1 along y into +1 in
    // the world.
    TurnEmitter(settings, state);
    Store turned(1);
    force.Update(settings, state, turned.p, 0, 1, 1.0f);
    ExpectNear(turned.p.velocity[0], Vector3f(0.0f, 1.0f, 0.0f), 1e-5f);
    // In world space the force keeps its direction.
    force.inWorldSpace = true;
    Store world(1);
    force.Update(settings, state, world.p, 0, 1, 1.0f);
    ExpectNear(world.p.velocity[0], Vector3f(0.0f, -1.0f, 0.0f), 1e-5f);
}

TEST(ForceModule, RandomizePerFrameDrawsThreeValuesPerParticleFromItsOwnGenerator)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    ForceModule force;
    force.randomizePerFrame = true;
    for (MinMaxCurve* axis : {&force.x, &force.y, &force.z})
        SetTwoScalars(*axis, 0.0f, 1.0f);
    Store s(2);
    force.Update(settings, state, s.p, 0, 2, 1.0f);
    // The module's generator starts from seed 0 and not from the particles' seeds. Draws go
    // particle by particle in the order x, y, z, so two particles use six and the next step begins
    // with the seventh.
    ParticleRand rand;  // the seed-0 state
    for (size_t i = 0; i < 2; ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(s.p.velocity[i][a], rand.GetFloat(), 1e-6f);
    // The next step goes on with the next draws.
    Store next(1);
    force.Update(settings, state, next.p, 0, 1, 1.0f);
    EXPECT_NEAR(next.p.velocity[0].x, rand.GetFloat(), 1e-6f);
}

TEST(MotionClosedForms, VelocityAndForceIntegrateOverTheAge)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    VelocityModule velocity;
    ZeroAxes(velocity);
    SetScalar(velocity.x, 2.0f);
    ForceModule force;
    ZeroAxes(force);
    SetLine(force.y, -1.0f, -1.0f);
    force.randomizePerFrame = true;  // the closed form still uses the particle's values
    for (bool cached : {true, false})
    {
        SCOPED_TRACE(cached);
        if (!cached)
        {
            // Four keys: the caches no longer hold, the integrable forms do.
            Keyframe keys[4] = {Keyframe(0.0f, -1.0f), Keyframe(0.3f, -1.0f), Keyframe(0.6f, -1.0f),
                                Keyframe(1.0f, -1.0f)};
            force.y.maxCurve.Assign(keys, keys + 4);
            force.y.BuildPolynomials();
            ASSERT_FALSE(force.y.isOptimized);
        }
        Store s(1, 0.5f);
        // Both lifetimes are replaced together: 1 - 2 / 4 keeps the age at 0.5 while the life
        // becomes 4 seconds, which brings out the factors T and T² below.
        s.p.startLifetime[0] = 4.0f;
        s.p.lifetime[0] = 2.0f;
        velocity.UpdateProcedural(settings, state, s.p);
        // 4 s × ½ × 2 travelled, and the current drift.
        ExpectNear(s.p.position[0], Vector3f(4.0f, 0.0f, 0.0f), 1e-4f);
        ExpectNear(s.p.animatedVelocity[0], Vector3f(2.0f, 0.0f, 0.0f));
        // Cleared so that the force's displacement can be read by itself. The velocity needs no
        // reset, since the drift went into animatedVelocity.
        s.p.position[0] = kZero;
        force.UpdateProcedural(settings, state, s.p);
        // v = T × ∫ = 4 × −½; x = T² × ∬ = 16 × −⅛.
        ExpectNear(s.p.velocity[0], Vector3f(0.0f, -2.0f, 0.0f), 1e-4f);
        ExpectNear(s.p.position[0], Vector3f(0.0f, -2.0f, 0.0f), 1e-4f);
    }
}

TEST(ClampVelocityModule, MagnitudeDampensTheExcess)
{
    struct Case
    {
        float dampen;
        float first, second;  // speeds after one and two steps from 9
    };
    // The limit is 5, and the excess shrinks by the dampen fraction at each step. From 9 with 0.5,
    // the excess of 4 becomes 2 (speed 7), then 1 (speed 6). With 0 nothing changes, and with 1
    // the excess goes at once.
    const Case cases[] = {{0.5f, 7.0f, 6.0f}, {0.0f, 9.0f, 9.0f}, {1.0f, 5.0f, 5.0f}};
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dampen);
        ClampVelocityModule clamp;
        SetScalar(clamp.magnitude, 5.0f);
        clamp.dampen = c.dampen;
        Store s(1);
        s.p.velocity[0] = Vector3f(0.0f, 3.0f, 0.0f);
        s.p.animatedVelocity[0] = Vector3f(0.0f, 6.0f, 0.0f);
        // The limit applies to the sum of both parts, but the correction goes into velocity alone.
        // At dampen 1 the sum must be 5 beside an animated 6, so velocity ends at -1 along y.
        clamp.Update(settings, state, s.p, 0, 1);
        EXPECT_NEAR(Magnitude(s.p.velocity[0] + s.p.animatedVelocity[0]), c.first, 1e-5f);
        // The animated part is left alone.
        ExpectNear(s.p.animatedVelocity[0], Vector3f(0.0f, 6.0f, 0.0f));
        clamp.Update(settings, state, s.p, 0, 1);
        EXPECT_NEAR(Magnitude(s.p.velocity[0] + s.p.animatedVelocity[0]), c.second, 1e-5f);
    }
}

TEST(ClampVelocityModule, SeparateAxesKeepSignsAndUseTheModulesAxes)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    ClampVelocityModule clamp;
    clamp.separateAxis = true;
    SetScalar(clamp.x, 1.0f);
    SetScalar(clamp.y, 100.0f);
    SetScalar(clamp.z, 2.0f);
    Store s(1);
    s.p.velocity[0] = Vector3f(-3.0f, 50.0f, 4.0f);
    clamp.Update(settings, state, s.p, 0, 1);
    ExpectNear(s.p.velocity[0], Vector3f(-1.0f, 50.0f, 2.0f));

    // A local-space limit in a world simulation turned about x: the module's y
    // is the world's −y, its z the world's −z.
    TurnEmitter(settings, state);
    SetScalar(clamp.y, 1.0f);
    SetScalar(clamp.z, 100.0f);
    Store turned(1);
    turned.p.velocity[0] = Vector3f(0.0f, 5.0f, 5.0f);
    // In the module's axes (0, 5, 5) is (0, -5, -5); y is cut to -1, z is under its limit, and
    // turning back gives (0, 1, 5).
    clamp.Update(settings, state, turned.p, 0, 1);
    ExpectNear(turned.p.velocity[0], Vector3f(0.0f, 1.0f, 5.0f), 1e-5f);
}

ExternalForcesModule::Zone MakeZone(int mode, const Vector3f& position, const Vector3f& direction,
                                    float radius, float strength)
{
    ExternalForcesModule::Zone zone;
    zone.position = position;
    zone.direction = direction;
    zone.mode = mode;
    zone.radius = radius;
    zone.strength = strength;
    return zone;
}

// Runs the module over one zone record.
struct WindHarness : ExternalForcesModule
{
    void SetZone(const Zone& zone)
    {
        dynamic_array<Zone>& zones = const_cast<dynamic_array<Zone>&>(GetZones());
        zones.clear();
        zones.push_back(zone);
    }
};

TEST(ExternalForcesModule, DirectionalZonesPushAlongTheirAxisScaleIncluded)
{
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRuntimeState state;
    WindHarness wind;
    wind.multiplier = 2.0f;
    for (float scale : {1.0f, 3.0f})
    {
        SCOPED_TRACE(scale);
        // The direction is not normalised, so its length scales the push: multiplier 2 × step 0.1
        // × length 3 = 0.6.
        wind.SetZone(MakeZone(0, kZero, Vector3f(0.0f, 0.0f, scale), 0.0f, 1.0f));
        Store s(2);
        wind.Update(settings, state, s.p, 0, 2, 0.1f);
        ExpectNear(s.p.velocity[1], Vector3f(0.0f, 0.0f, 2.0f * 0.1f * scale));
    }
}

TEST(ExternalForcesModule, SphericalZonesPullInsideTheirRadiusAndOnlyNearTheBounds)
{
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRuntimeState state;
    // A sphere has to reach these bounds as well as the particle. The one at x = 2 with radius 4
    // overlaps the box, while the later one at 10 with radius 8.5 ends at 1.5, short of the box's
    // edge at 1.
    state.boundsMin = Vector3f(-1.0f, -1.0f, -1.0f);
    state.boundsMax = Vector3f(1.0f, 1.0f, 1.0f);
    WindHarness wind;
    wind.SetZone(MakeZone(1, Vector3f(2.0f, 0.0f, 0.0f), kZero, 4.0f, 1.0f));
    Store s(3);
    s.p.position[1] = Vector3f(2.0f, 0.0f, 0.0f);   // at the centre
    s.p.position[2] = Vector3f(-3.0f, 0.0f, 0.0f);  // beyond the radius
    wind.Update(settings, state, s.p, 0, 3, 1.0f);
    // k = 2/4: pull 1 − 1/4 towards the centre.
    ExpectNear(s.p.velocity[0], Vector3f(0.75f, 0.0f, 0.0f));
    ExpectNear(s.p.velocity[1], kZero);
    ExpectNear(s.p.velocity[2], kZero);

    // A sphere that misses the bounds does nothing, even to particles it reaches.
    wind.SetZone(MakeZone(1, Vector3f(10.0f, 0.0f, 0.0f), kZero, 8.5f, 1.0f));
    Store far(1);
    far.p.position[0] = Vector3f(9.0f, 0.0f, 0.0f);
    wind.Update(settings, state, far.p, 0, 1, 1.0f);
    ExpectNear(far.p.velocity[0], kZero);

    // Radius 0 pushes nothing, also at its centre.
    wind.SetZone(MakeZone(1, kZero, kZero, 0.0f, 1.0f));
    Store zero(1);
    wind.Update(settings, state, zero.p, 0, 1, 1.0f);
    // Distance and radius are both 0 here, so a plain distance / radius would be NaN and would
    // spread into the velocity.
    EXPECT_TRUE(std::isfinite(zero.p.velocity[0].x));
    ExpectNear(zero.p.velocity[0], kZero);
}

TEST(ColorModule, MultipliesTheRenderCopyAtTheParticlesAge)
{
    ColorModule color;
    color.gradient.minMaxState = kMinMaxGradientGradient;
    SetTwoKeyGradient(color.gradient.maxGradient, ColorRGBA32(255, 255, 255, 255),
                      ColorRGBA32(255, 255, 255, 0));
    Store s(1, 0.5f);
    // The module multiplies into a copy made for rendering. Writing to the store instead would
    // fade the colour further at each step.
    std::vector<ColorRGBA32> render(s.p.color.begin(), s.p.color.end());
    color.Update(s.p, render.data(), 0, 1);
    EXPECT_NEAR(render[0].a, 128, 1);
    EXPECT_EQ(render[0].r, 255);
    EXPECT_EQ(s.p.color[0].a, 255);
}

TEST(ColorModule, ChannelsOf255KeepAndOf0Clear)
{
    ColorModule color;
    color.gradient.minMaxState = kMinMaxGradientColor;
    color.gradient.maxColor = ColorRGBA32(255, 0, 255, 0);
    Store s(1);
    ColorRGBA32 render[1] = {ColorRGBA32(17, 200, 99, 201)};
    color.Update(s.p, render, 0, 1);
    EXPECT_EQ(render[0], ColorRGBA32(17, 0, 99, 0));
}

TEST(ColorBySpeedModule, MapsTheSpeedRangeOntoTheGradient)
{
    ColorBySpeedModule color;
    color.gradient.minMaxState = kMinMaxGradientGradient;
    SetTwoKeyGradient(color.gradient.maxGradient, ColorRGBA32(255, 255, 255, 255),
                      ColorRGBA32(0, 0, 0, 255));
    color.range = Vector2f(2.0f, 4.0f);
    Store s(3);
    s.p.velocity[1] = Vector3f(0.0f, 3.0f, 0.0f);
    s.p.velocity[2] = Vector3f(0.0f, 0.0f, 40.0f);
    std::vector<ColorRGBA32> render(3, ColorRGBA32(255, 255, 255, 255));
    // Speeds map by (speed - 2) / (4 - 2), clamped to 0 and 1: speed 0 gives the start, 3 gives
    // 0.5 and so about 128, and 40 gives the end.
    color.Update(s.p, render.data(), 0, 3);
    EXPECT_EQ(render[0].r, 255);
    EXPECT_NEAR(render[1].r, 128, 1);
    EXPECT_EQ(render[2].r, 0);
}

TEST(SizeModules, ScaleTheRenderCopyAndNeverGoBelowZero)
{
    SizeBySpeedModule bySpeed;
    SetLine(bySpeed.curve, 1.0f, 3.0f);
    bySpeed.range = Vector2f(0.0f, 10.0f);
    Store s(2);
    s.p.velocity[0] = Vector3f(20.0f, 0.0f, 0.0f);
    float sizes[2] = {2.0f, 2.0f};
    bySpeed.Update(s.p, sizes, 0, 2);
    EXPECT_NEAR(sizes[0], 6.0f, 1e-4f);  // the curve's end
    EXPECT_NEAR(sizes[1], 2.0f, 1e-4f);  // at rest: its start
    EXPECT_EQ(s.p.size[0], 1.0f);

    SizeModule size;
    SetLine(size.curve, -1.0f, 1.0f);
    Store young(1, 0.25f);
    float render[1] = {5.0f};
    // At age 0.25 the line is at -0.5, so the plain product would be 5 × -0.5 = -2.5; the result
    // is held at 0.
    size.Update(young.p, render, 0, 1);
    EXPECT_EQ(render[0], 0.0f);
}

TEST(RotationModules, AddToTheAngularSpeedOnlyWhereItExists)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntimeState state;
    RotationModule rotation;
    SetScalar(rotation.curve, 3.14f);
    RotationBySpeedModule bySpeed;
    SetScalar(bySpeed.curve, 1.0f);
    Store without(1);
    // The optional array is not enabled in this store, and the module has to leave it that way
    // instead of creating it.
    rotation.Update(settings, state, without.p, 0, 1);
    EXPECT_FALSE(without.p.usesRotationalSpeed);
    Store s(1);
    s.p.EnableRotationalSpeed();
    rotation.Update(settings, state, s.p, 0, 1);
    bySpeed.Update(settings, state, s.p, 0, 1);
    EXPECT_NEAR(s.p.rotationalSpeed[0], 4.14f, 1e-6f);
}

TEST(RotationModule, ClosedFormIsTheIntegralOverTheAge)
{
    RotationModule rotation;
    SetLine(rotation.curve, 0.0f, 2.0f);
    Store s(1, 0.5f);
    s.p.startLifetime[0] = 4.0f;
    s.p.lifetime[0] = 2.0f;
    s.p.rotation[0] = 1.0f;
    // The integral runs over the normalised age, so it is multiplied by the 4-second life, then
    // added to the rotation the particle already had: 1 + 1 = 2.
    rotation.UpdateProcedural(s.p);
    // 4 × ∫₀^½ 2a da = 4 × ¼.
    EXPECT_NEAR(s.p.rotation[0], 2.0f, 1e-4f);
}

TEST(BySpeedModules, RangeChecksMoveTheirOwnEnd)
{
    ColorBySpeedModule color;
    SizeBySpeedModule size;
    RotationBySpeedModule rotation;
    // Equal ends would leave a range of width 0 to divide by, so the check opens a gap of 0.001:
    // colour and size lower the start, rotation raises the end.
    color.range = size.range = rotation.range = Vector2f(5.0f, 5.0f);
    color.CheckConsistency();
    size.CheckConsistency();
    rotation.CheckConsistency();
    EXPECT_FLOAT_EQ(color.range.x, 4.999f);
    EXPECT_FLOAT_EQ(size.range.x, 4.999f);
    EXPECT_EQ(color.range.y, 5.0f);
    EXPECT_EQ(rotation.range.x, 5.0f);
    EXPECT_FLOAT_EQ(rotation.range.y, 5.001f);
}

TEST(UVModule, SingleRowAndWholeSheetValues)
{
    UVModule uv;
    uv.tilesX = 4;
    uv.tilesY = 2;
    uv.animationType = 1;
    uv.rowIndex = 1;
    uv.randomRow = false;
    SetLine(uv.frameOverTime, 0.0f, 1.0f);
    Store s(1, 0.5f);
    float frame[1];
    // Row 1 of 2 starts at 0.5 of the sheet, and being halfway along the row adds 0.5 × 0.5 =
    // 0.25.
    uv.Update(s.p, frame, 0, 1);
    EXPECT_NEAR(frame[0], 0.75f, 1e-5f);

    uv.animationType = 0;
    uv.cycles = 2.0f;
    Store late(1, 0.75f);
    // Two cycles at age 0.75 give 1.5, and the whole part is dropped.
    uv.Update(late.p, frame, 0, 1);
    EXPECT_NEAR(frame[0], 0.5f, 1e-5f);

    SetScalar(uv.frameOverTime, 0.999f);
    uv.cycles = 1.0f;
    uv.Update(late.p, frame, 0, 1);
    EXPECT_NEAR(frame[0], 0.999f, 1e-6f);
}

TEST(UVModule, RandomRowsAreKeptForLife)
{
    UVModule uv;
    uv.tilesX = 1;
    uv.tilesY = 8;
    uv.animationType = 1;
    // The frame curve is 0 and there is one column, so the value is the start of the row alone, a
    // multiple of 1/8.
    SetScalar(uv.frameOverTime, 0.0f);
    std::vector<float> rows;
    // The row comes from the particle's seed and not from its age, so both passes must give
    // identical values; a new draw per step would make particles jump between rows.
    for (float age : {0.1f, 0.9f})
    {
        Store s(16, age);
        std::vector<float> frames(16);
        uv.Update(s.p, frames.data(), 0, 16);
        if (rows.empty())
            rows = frames;
        else
            EXPECT_EQ(frames, rows);
    }
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const float expected =
            0.125f * std::floor(8.0f * ParticleRandomFloat(uint32_t(i + 1), kParticleRandomUVRow));
        EXPECT_EQ(rows[i], expected);
    }
    EXPECT_NE(std::count(rows.begin(), rows.end(), rows[0]), ptrdiff_t(rows.size()));
}

TEST(UVModule, ChecksTruncateCyclesAndClampTheRow)
{
    struct Case
    {
        float cycles;
        int rowIndex;
        float expectedCycles;
        int expectedRow;
    };
    // Cycles lose their fraction and stay at 1 or more. Rows are held within 0 to tilesY - 1, here
    // 0 to 1, so 5 becomes 1 and -3 becomes 0.
    const Case cases[] = {{2.7f, 5, 2.0f, 1}, {0.0f, -3, 1.0f, 0}, {1.9f, 1, 1.0f, 1}};
    for (const Case& c : cases)
    {
        UVModule uv;
        uv.tilesY = 2;
        uv.cycles = c.cycles;
        uv.rowIndex = c.rowIndex;
        uv.CheckConsistency();
        EXPECT_EQ(uv.cycles, c.expectedCycles);
        EXPECT_EQ(uv.rowIndex, c.expectedRow);
    }
}
}  // namespace
