// Legacy particle emitters: the generators, the update list, emission counts
// and reserves, one-shot bursts, spawn positions and velocities, and the
// emitters' stored forms.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ParticleSystem/Legacy/Tests/LegacyParticleTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

using namespace LegacyParticles;

namespace
{
// The generator written out again from its definition: three multiply-add
// seeding steps, then xorshift with shifts 11, 19 and 8.
struct ReferenceXorshift
{
    // Oldest word first: s[0] feeds the next step and s[3] is the word returned last.
    uint32_t s[4];
    explicit ReferenceXorshift(uint32_t seed)
    {
        // The seed itself is the first word and the others follow from it. Seed 0 gives 0, 1,
        // 1812433254 and so on, so even that seed avoids the all-zero state, from which xorshift
        // yields nothing but zeros.
        s[0] = seed;
        for (int i = 1; i < 4; ++i)
            s[i] = uint32_t(uint64_t(s[i - 1]) * 1812433253u + 1u);
    }
    uint32_t Next()
    {
        // Only the oldest and the newest word enter the result. The shift down the array must come
        // after t is taken from s[0], and s[3] must be copied into s[2] before it is overwritten.
        uint32_t t = s[0] ^ (s[0] << 11);
        s[0] = s[1];
        s[1] = s[2];
        s[2] = s[3];
        s[3] = (s[3] ^ (s[3] >> 19)) ^ (t ^ (t >> 8));
        return s[3];
    }
    // The remainder keeps the low 23 bits, and the factor lies one float step above 2^-23. The
    // product for 0x7FFFFF therefore rounds to exactly 1, so the range is 0 to 1 with both ends
    // included.
    float NextFloat() { return float(Next() % 0x00800000u) * std::bit_cast<float>(0x34000001u); }
};

TEST(LegacyParticleRandom, GeneratorsFollowXorshiftFromTheirSeeds)
{
    // The order matters: the loop expects seed 2 + i for entry i, so the animator has 2, the
    // ellipsoid 3, the mesh 4 and the emitter generator 5.
    const Generator kinds[] = {kAnimatorGenerator, kEllipsoidGenerator, kMeshGenerator,
                               kEmitterGenerator};
    for (int i = 0; i < 4; ++i)
    {
        // The generators are shared state, so each is put back to its seed before its words are
        // compared.
        ReseedGenerator(kinds[i]);
        ParticleRandom& generator = GetGenerator(kinds[i]);
        // Copied before the first draw, so Get and GetFloat are each checked over the same ten
        // words without advancing each other. The two reference generators are separate for the
        // same reason.
        ParticleRandom copy = generator;
        ReferenceXorshift words(uint32_t(2 + i)), floats(uint32_t(2 + i));
        for (int n = 0; n < 10; ++n)
        {
            EXPECT_EQ(generator.Get(), words.Next()) << "seed " << 2 + i << " draw " << n;
            EXPECT_EQ(copy.GetFloat(), floats.NextFloat()) << "seed " << 2 + i << " draw " << n;
        }
    }
    // The largest mantissa gives exactly 1.
    ParticleRandom top(0);
    // With x at zero the t term vanishes, and the next word depends on w alone.
    top.State().x = top.State().y = top.State().z = 0;
    top.State().w = 0x007FFFF0u;  // w ^ (w >> 19) = 0x007FFFFF
    EXPECT_EQ(top.GetFloat(), 1.0f);
}

TEST_F(LegacyParticleTest, ASingleSceneLoadReseedsTheGenerators)
{
    const Generator kinds[] = {kAnimatorGenerator, kEllipsoidGenerator, kMeshGenerator,
                               kEmitterGenerator};
    // Moves each generator off its seed, so that a callback that reseeds nothing cannot pass.
    for (Generator g : kinds)
        GetGenerator(g).Get();
    // Invokes the callback directly; no scene has to be loaded to reach the reseeding.
    GetGlobalCallbacks().didLoadScene.Invoke();
    for (Generator g : kinds)
    {
        // The enumerator's value doubles as the seed offset, so reordering Generator changes which
        // seed belongs to which kind.
        ParticleRandom fresh(uint32_t(2 + g));
        EXPECT_EQ(GetGenerator(g).Get(), fresh.Get()) << g;
    }
}

TEST_F(LegacyParticleTest, FiftyPerSecondReserves151AndCarriesTheFractions)
{
    // The defaults are 50 particles per second and 3 seconds of life, as the stored form at the
    // end of these tests shows. The reserve is their product and one more: 50 * 3 + 1 = 151.
    EllipsoidParticleEmitter& emitter = NewEmitter();
    Frame();
    EXPECT_EQ(emitter.GetParticles().capacity(), 151u);
    EXPECT_EQ(emitter.GetParticles().size(), 0u);
    // One frame of 1/60 s is worth 0.833 of a particle. Nothing is emitted and the fraction is
    // kept; the next frame brings it to 1.667, which emits one and leaves 0.667.
    EXPECT_NEAR(emitter.GetEmissionCarry(), 50.0f / 60.0f, 1e-5f);
    Frame();
    EXPECT_EQ(emitter.GetParticles().size(), 1u);
    EXPECT_NEAR(emitter.GetEmissionCarry(), 100.0f / 60.0f - 1.0f, 1e-5f);
    EXPECT_EQ(emitter.GetParticles().capacity(), 151u);
}

TEST_F(LegacyParticleTest, WithoutAnAnimatorTheReserveFillsAndEmissionStops)
{
    // Nothing ages or removes particles here. Thirty frames of 0.25 s ask for 375 particles, but
    // emission stops at the 151 reserved instead of growing the array.
    EllipsoidParticleEmitter& emitter = NewEmitter(false);
    for (int frame = 0; frame < 30; ++frame)
        Frame(0.25);
    EXPECT_EQ(emitter.GetParticles().size(), 151u);
    EXPECT_EQ(emitter.GetParticles().capacity(), 151u);
    // A spawned particle gets its start energy plus the frame's delta and 0.001. With no animator
    // that value stays, and the sum is written in this order because the comparison is exact.
    for (const Particle& p : emitter.GetParticles())
        EXPECT_EQ(p.energy, p.startEnergy + 0.25f + 0.001f);
}

TEST_F(LegacyParticleTest, AHugeRateReservesOneMoreThanTheArrayEverHolds)
{
    EllipsoidParticleEmitter& emitter = NewEmitter(false);
    // Rate times life plus one would be 20001, which the particle limit cuts down. At 5000
    // particles a frame, six frames ask for 30000, enough to run into the limit.
    emitter.minEmission = emitter.maxEmission = 20000.0f;
    emitter.maxEnergy = emitter.minEnergy = 1.0f;
    for (int frame = 0; frame < 6; ++frame)
    {
        Frame(0.25);
        EXPECT_LE(emitter.GetParticles().size(), kMaxLegacyParticles);
    }
    // Unlike the small reserve above, which fills completely, the capped one keeps its last slot
    // empty: the size stops at the limit itself.
    EXPECT_EQ(emitter.GetParticles().capacity(), kMaxLegacyParticles + 1);
    EXPECT_EQ(emitter.GetParticles().size(), kMaxLegacyParticles);
}

TEST_F(LegacyParticleTest, AOneShotBurstLandsOnlyInAnEmptyArray)
{
    EllipsoidParticleEmitter& emitter = NewEmitter();
    emitter.m_OneShot = true;
    emitter.minEmission = emitter.maxEmission = 5.0f;
    // Spawn energy is 0.05 + 1/60 + 0.001, about 0.0677. Ageing by 1/60 begins in the spawn frame,
    // so about 0.001 is left after the fourth frame and the fifth goes below zero.
    emitter.minEnergy = emitter.maxEnergy = 0.05f;
    std::vector<size_t> sizes;
    for (int frame = 0; frame < 7; ++frame)
    {
        Frame();
        sizes.push_back(emitter.GetParticles().size());
    }
    // Four frames of life, the frame they die in, and a new burst right after.
    EXPECT_EQ(sizes, (std::vector<size_t>{5, 5, 5, 5, 0, 5, 5}));
    // A one-shot emitter reserves just its burst; rate, life and the extra slot play no part.
    EXPECT_EQ(emitter.GetParticles().capacity(), 5u);
}

TEST_F(LegacyParticleTest, NegativeSettingsEmitNothingOrParticlesWithoutLife)
{
    EllipsoidParticleEmitter& none = NewEmitter(false);
    none.minEmission = none.maxEmission = -5.0f;
    EllipsoidParticleEmitter& lifeless = NewEmitter(false);
    lifeless.m_OneShot = true;
    lifeless.minEmission = lifeless.maxEmission = 3.0f;
    // Negative life is raised to 0 for startEnergy, but the delta and the 0.001 are still added to
    // energy. The particles thus exist in the array, and with no animator to age them they stay
    // through the second frame.
    lifeless.minEnergy = lifeless.maxEnergy = -2.0f;
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(none.GetParticles().size(), 0u);
    ASSERT_EQ(lifeless.GetParticles().size(), 3u);
    for (const Particle& p : lifeless.GetParticles())
    {
        EXPECT_EQ(p.startEnergy, 0.0f);
        EXPECT_EQ(p.energy, 0.25f + 0.001f);
    }
}

TEST_F(LegacyParticleTest, ADeltaBelowATenThousandthChangesNothing)
{
    EllipsoidParticleEmitter& emitter = NewEmitter();
    // Two frames leave one live particle and a carry of 0.667, so there is something that a
    // wrongly processed frame would change.
    Frame();
    Frame();
    const ParticleArray before = emitter.GetParticles();
    const float carry = emitter.GetEmissionCarry();
    const ParticleRandom emitterState = GetGenerator(kEmitterGenerator);
    Frame(0.00005);
    // Makes sure the clock really handed out a delta under the threshold; otherwise the checks
    // below would test an ordinary frame.
    ASSERT_LT(m_Time->GetDeltaTime(), 0.0001f);
    ASSERT_EQ(emitter.GetParticles().size(), before.size());
    EXPECT_EQ(
        std::memcmp(emitter.GetParticles().data(), before.data(), before.size() * sizeof(Particle)),
        0);
    EXPECT_EQ(emitter.GetEmissionCarry(), carry);
    // A draw writes its new word into w, so comparing w is enough to show that no draw was made.
    EXPECT_EQ(GetGenerator(kEmitterGenerator).State().w, emitterState.State().w);
}

// Two emitters draw from the same generators: the one updated first takes the
// first draws, so swapping their order changes both.
TEST_F(LegacyParticleTest, SwappingTwoEmittersInTheListChangesBothEffects)
{
    auto run = [this](bool swapped)
    {
        EllipsoidParticleEmitter& a = NewEmitter();
        EllipsoidParticleEmitter& b = NewEmitter();
        // The maximum stays at 50, so both rates are ranges, and the two emitters differ in what
        // they make of the draws.
        a.minEmission = 10.0f;
        b.minEmission = 40.0f;
        if (swapped)
        {
            // Leaving and re-entering the list puts a behind b, so b becomes the first to update.
            a.SetInUpdateList(false);
            a.SetInUpdateList(true);
        }
        EXPECT_EQ(ParticleEmitter::GetFirstInUpdateList(), swapped ? &b : &a);
        for (int frame = 0; frame < 20; ++frame)
            Frame();
        // The arrays are copied before TearDown, after which a and b must not be used.
        std::vector<ParticleArray> result{a.GetParticles(), b.GetParticles()};
        // The fixture is restarted by hand between the runs. Emitters left over from the first run
        // would still head the list and break the check on its first entry.
        TearDown();
        SetUp();
        return result;
    };
    const std::vector<ParticleArray> inOrder = run(false);
    const std::vector<ParticleArray> swapped = run(true);
    for (int e = 0; e < 2; ++e)
    {
        // Two empty arrays would compare as equal and say nothing about the order of draws.
        ASSERT_FALSE(inOrder[e].empty());
        const bool same = inOrder[e].size() == swapped[e].size() &&
                          std::memcmp(inOrder[e].data(), swapped[e].data(),
                                      inOrder[e].size() * sizeof(Particle)) == 0;
        EXPECT_FALSE(same) << "emitter " << e;
    }
}

TEST_F(LegacyParticleTest, TheListHoldsActiveEmittersAndSkipsDisabledOnes)
{
    EllipsoidParticleEmitter& inactive = NewEmitter(true, false);
    EllipsoidParticleEmitter& disabled = NewEmitter();
    // The list follows the activity of the game object, not m_Enabled: a disabled emitter stays
    // listed and is passed over on update.
    disabled.m_Enabled = false;
    EXPECT_FALSE(inactive.IsInUpdateList());
    EXPECT_TRUE(disabled.IsInUpdateList());
    // A single frame would emit nothing even from a working emitter, since 50 per second gives the
    // first particle in the second frame.
    Frame();
    Frame();
    EXPECT_TRUE(inactive.GetParticles().empty());
    EXPECT_TRUE(disabled.GetParticles().empty());
    inactive.GetGameObject().Activate();
    EXPECT_TRUE(inactive.IsInUpdateList());
    disabled.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(disabled.IsInUpdateList());
}

TEST_F(LegacyParticleTest, ReactivatingAOneShotEmitterRestartsItsBurst)
{
    EllipsoidParticleEmitter& emitter = NewEmitter();
    emitter.m_OneShot = true;
    emitter.minEmission = emitter.maxEmission = 4.0f;
    // A life of 10 seconds keeps the burst from expiring, so a new one can only come from the
    // reactivation.
    emitter.minEnergy = emitter.maxEnergy = 10.0f;
    Frame();
    Frame();
    ASSERT_EQ(emitter.GetParticles().size(), 4u);
    // After two frames the energy is about 9.984, while a burst one frame old has about 10.001.
    // The later comparison therefore tells new particles from kept ones.
    const float aged = emitter.GetParticles()[0].energy;
    EXPECT_TRUE(emitter.GetSharedInfo().hasEmitted);
    emitter.GetGameObject().Deactivate(kNormalDeactivate);
    // Deactivation clears the flag, and the old particles are gone by the time activation returns,
    // before any frame has run.
    EXPECT_FALSE(emitter.GetSharedInfo().hasEmitted);
    emitter.GetGameObject().Activate();
    EXPECT_TRUE(emitter.GetParticles().empty());
    Frame();
    ASSERT_EQ(emitter.GetParticles().size(), 4u);
    EXPECT_GT(emitter.GetParticles()[0].energy, aged);
}

// Spawn in local space: the world velocity is turned into the emitter's axes,
// so that drawn in those axes a new particle flies along the world direction.
TEST_F(LegacyParticleTest, LocalParticlesStartAlongTheWorldVelocityWhateverTheTurn)
{
    const Vector3f turns[] = {Vector3f(0, 0, 0), Vector3f(0, 1.5708f, 0),
                              Vector3f(0.3f, -2.0f, 1.0f)};
    for (const Vector3f& euler : turns)
    {
        EllipsoidParticleEmitter& emitter = NewEmitter(false);
        emitter.useWorldSpace = false;
        emitter.m_OneShot = true;
        emitter.minEmission = emitter.maxEmission = 1.0f;
        emitter.worldVelocity = Vector3f(0.0f, 0.0f, 2.0f);
        emitter.localVelocity = Vector3f(0.0f, 0.5f, 0.0f);
        Transform& transform = *emitter.GetGameObject().GetTransform();
        // Five units is far more than the distance allowed below, so an emitter position that
        // leaked into the particle would show.
        transform.SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
        transform.SetLocalRotation(EulerToQuaternion(euler));
        Frame();
        ASSERT_EQ(emitter.GetParticles().size(), 1u);
        // localVelocity is added in the emitter's axes without being turned, so it is taken off
        // first; the rest, turned back to the world, must be worldVelocity again.
        const Vector3f world = transform.TransformDirection(emitter.GetParticles()[0].velocity -
                                                            emitter.localVelocity);
        EXPECT_NEAR(world.x, 0.0f, 1e-5f);
        EXPECT_NEAR(world.y, 0.0f, 1e-5f);
        EXPECT_NEAR(world.z, 2.0f, 1e-5f);
        // The emitter's own position is never part of a local particle's.
        EXPECT_LE(Magnitude(emitter.GetParticles()[0].position), 1.0f + 1e-5f);
    }
}

// The tangent directions come from the unturned offset: with the ellipsoid
// flat on the x axis the offset is (ox, 0, 0), so the first swirl points along
// -z and the other two along x; at the centre there is no tangent velocity.
TEST_F(LegacyParticleTest, TangentVelocityFollowsTheOffsetAndVanishesAtTheCentre)
{
    struct Case
    {
        Vector3f ellipsoid;
        bool atCentre;
    };
    for (const Case& c : {Case{Vector3f(1, 0, 0), false}, Case{Vector3f(0, 0, 0), true}})
    {
        EllipsoidParticleEmitter& emitter = NewEmitter(false);
        emitter.m_OneShot = true;
        emitter.minEmission = emitter.maxEmission = 8.0f;
        emitter.m_Ellipsoid = c.ellipsoid;
        // A minimum range of 1 puts each particle on the surface, so its offset on the x axis is
        // never shortened.
        emitter.m_MinEmitterRange = 1.0f;
        // Three different speeds keep the swirls apart in the sums: 2 + 4 = 6 along x and 1 along
        // -z.
        emitter.tangentVelocity = Vector3f(1.0f, 2.0f, 4.0f);
        emitter.GetGameObject().GetTransform()->SetLocalRotation(
            EulerToQuaternion(Vector3f(0.0f, 0.5f, 0.0f)));
        Matrix3x3f turn;
        QuaternionToMatrix3x3(emitter.GetGameObject().GetTransform()->GetRotation(), turn);
        Frame();
        ASSERT_EQ(emitter.GetParticles().size(), 8u);
        for (const Particle& p : emitter.GetParticles())
        {
            if (c.atCentre)
            {
                // The offset has no length here, so it has no direction either. Exact equality
                // also catches a division by that length, because NaN equals nothing.
                EXPECT_EQ(p.velocity, Vector3f(0.0f, 0.0f, 0.0f));
                continue;
            }
            // The transpose of a rotation is its inverse, which brings velocity and position back
            // into the unturned axes.
            Matrix3x3f back = turn;
            back.Transpose();
            const Vector3f local = back.MultiplyVector3(p.velocity);
            const Vector3f offset = back.MultiplyVector3(p.position);
            // Particles land on either side of the centre, and all tangent directions flip with
            // the side.
            const float side = offset.x > 0.0f ? 1.0f : -1.0f;
            EXPECT_NEAR(offset.y, 0.0f, 1e-5f);
            EXPECT_NEAR(local.x, side * (2.0f + 4.0f), 1e-4f);
            EXPECT_NEAR(local.y, 0.0f, 1e-5f);
            EXPECT_NEAR(local.z, -side * 1.0f, 1e-4f);
        }
    }
}

// One ellipsoid particle worked out draw by draw from a fresh generator.
TEST_F(LegacyParticleTest, AnEllipsoidSpawnTakesItsDrawsInOrder)
{
    EllipsoidParticleEmitter& emitter = NewEmitter(false);
    emitter.m_OneShot = true;
    emitter.minEmission = emitter.maxEmission = 1.0f;
    emitter.minEnergy = 1.0f;
    emitter.maxEnergy = 2.0f;
    emitter.minSize = 0.5f;
    emitter.maxSize = 1.5f;
    emitter.m_Ellipsoid = Vector3f(1.0f, 2.0f, 3.0f);
    emitter.m_MinEmitterRange = 0.25f;
    emitter.rndVelocity = Vector3f(0.5f, 0.25f, 1.0f);
    emitter.worldVelocity = Vector3f(0.0f, 1.0f, 0.0f);
    emitter.rndRotation = true;
    emitter.angularVelocity = 90.0f;
    emitter.rndAngularVelocity = 30.0f;
    Frame();
    ASSERT_EQ(emitter.GetParticles().size(), 1u);
    const Particle& p = emitter.GetParticles()[0];
    const float dt = m_Time->GetDeltaTime();

    // Seed 3 is the ellipsoid generator's. The test does not reseed it, so it relies on the
    // fixture starting from that seed.
    ParticleRandom draws(3);
    float d[16];
    for (float& value : d)
        value = draws.GetFloat();
    // The draw weights the minimum, not the maximum: 0.25 gives 0.25 * 1 + 0.75 * 2 = 1.75. The
    // size below is mixed in the same way.
    const float energy = 1.0f * d[0] + 2.0f * (1.0f - d[0]);
    EXPECT_EQ(p.startEnergy, energy);
    EXPECT_EQ(p.energy, energy + dt + 0.001f);
    // At rest on the first emission: the path draws add nothing but the
    // velocity's share of the frame.
    const float flown = dt * (1.0f - d[1]);
    // d[2] is skipped because it has no visible effect at rest, yet it is still consumed. u is an
    // even height on the unit sphere and s the circle's radius at that height.
    const float u = 1.0f - 2.0f * d[3];
    const float phi = kTwoPi * (1.0f - d[4]);
    // The cube root spreads particles evenly through the volume. The minimum range is applied
    // before the root, so 0.25 keeps them outside about 0.63 of the radius, not outside 0.25.
    const float k = std::pow(0.25f * d[5] + (1.0f - d[5]), 0.33333334f);
    const float s = std::sqrt(1.0f - u * u);
    EXPECT_FLOAT_EQ(p.position.x, s * std::cos(phi) * 1.0f * k);
    EXPECT_FLOAT_EQ(p.position.y, 1.0f * flown + s * std::sin(phi) * 2.0f * k);
    EXPECT_FLOAT_EQ(p.position.z, u * 3.0f * k);
    const float vu = 1.0f - 2.0f * d[6];
    const float vphi = kTwoPi * (1.0f - d[7]);
    // The random velocity fills a whole ellipsoid with no inner limit, and takes its draw
    // directly, where the position uses one minus the draw.
    const float vk = std::pow(d[8], 0.33333334f);
    const float vs = std::sqrt(1.0f - vu * vu);
    EXPECT_FLOAT_EQ(p.velocity.x, vs * std::cos(vphi) * 0.5f * vk);
    EXPECT_FLOAT_EQ(p.velocity.y, 1.0f + vs * std::sin(vphi) * 0.25f * vk);
    EXPECT_FLOAT_EQ(p.velocity.z, vu * 1.0f * vk);
    EXPECT_EQ(p.rotation, kTwoPi * (1.0f - d[9]));
    // The spread goes both ways: 90 plus or minus 30 gives 60 to 120 degrees per second, stored in
    // radians.
    EXPECT_FLOAT_EQ(p.angularVelocity,
                    (90.0f + 30.0f * (1.0f - d[10]) - 30.0f * d[10]) * 3.14159265f / 180.0f);
    EXPECT_EQ(p.color, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(p.size, 0.5f * d[11] + 1.5f * (1.0f - d[11]));
    // Exactly twelve draws.
    ParticleRandom after(3);
    // Get and GetFloat each use up one word, so twelve plain draws reach the same state. An added
    // or dropped draw in the spawn code shows here even if the values above still match.
    for (int i = 0; i < 12; ++i)
        after.Get();
    EXPECT_EQ(GetGenerator(kEllipsoidGenerator).State().w, after.State().w);
    // With a single particle both corners of the box are its position.
    EXPECT_EQ(emitter.GetSharedInfo().boundsMin, p.position);
    EXPECT_EQ(emitter.GetSharedInfo().boundsMax, p.position);
}

// A moving world-space emitter hands on its velocity and spreads particles
// along the path it travelled during the frame.
TEST_F(LegacyParticleTest, AMovingEmitterPassesOnItsVelocity)
{
    EllipsoidParticleEmitter& emitter = NewEmitter(false);
    // Without an extent, any spread in position must come from the path and the particles' own
    // flight.
    emitter.m_Ellipsoid = Vector3f(0.0f, 0.0f, 0.0f);
    emitter.minEmission = emitter.maxEmission = 600.0f;
    emitter.emitterVelocityScale = 0.5f;
    Transform& transform = *emitter.GetGameObject().GetTransform();
    Frame(0.1);  // the first emission inherits nothing
    ASSERT_FALSE(emitter.GetParticles().empty());
    for (const Particle& p : emitter.GetParticles())
        EXPECT_EQ(p.velocity, Vector3f(0.0f, 0.0f, 0.0f));
    // Marks where the second frame's particles begin; the earlier ones were emitted at rest and
    // would fail the velocity check.
    const size_t first = emitter.GetParticles().size();
    transform.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    Frame(0.1);
    ASSERT_GT(emitter.GetParticles().size(), first);
    for (size_t i = first; i < emitter.GetParticles().size(); ++i)
    {
        const Particle& p = emitter.GetParticles()[i];
        // One unit in 0.1 s is 10 units per second, and half of it is inherited: 5.
        EXPECT_NEAR(p.velocity.x, 1.0f / 0.1f * 0.5f, 1e-3f);
        EXPECT_GE(p.position.x, 0.0f);
        // The path adds at most 1, and flying at 5 for up to 0.1 s adds at most 0.5.
        EXPECT_LE(p.position.x, 1.0f + 0.5f + 1e-4f);
    }
}

TEST_F(LegacyParticleTest, EmitterStoredForms)
{
    auto* emitter = NewObjectOfClass<EllipsoidParticleEmitter>();
    // Fields are moved off their defaults so that a swapped or missing one changes the bytes.
    emitter->m_Emit = false;
    emitter->minSize = 0.25f;
    emitter->worldVelocity = Vector3f(1.0f, 2.0f, 3.0f);
    emitter->tangentVelocity = Vector3f(0.0f, 0.0f, 7.0f);
    emitter->angularVelocity = 45.0f;
    emitter->m_OneShot = true;
    emitter->m_Ellipsoid = Vector3f(2.0f, 1.0f, 0.5f);
    emitter->m_MinEmitterRange = 0.75f;
    CheckObjectStoredForm(*emitter,
                          [](ByteBuilder& b)
                          {
                              // Two one-byte flags, then padding to the alignment before the
                              // floats. Leaving out Align would shift everything after it.
                              b.Reference(0, 0).U8(1).U8(0).Align();
                              b.F32(0.25f).F32(0.1f).F32(3).F32(3).F32(50).F32(50);
                              // Three vectors in a row: the world velocity set above, then the
                              // local and the random velocity at zero.
                              b.F32(1).F32(2).F32(3).F32(0).F32(0).F32(0).F32(0).F32(0).F32(0);
                              // The inherited share at its default of 0.05, the tangent velocity,
                              // then the angular velocity and its random part.
                              b.F32(0.05f).F32(0).F32(0).F32(7).F32(45).F32(0);
                              b.U8(0).U8(1).U8(1).Align();
                              b.F32(2).F32(1).F32(0.5f).F32(0.75f);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*emitter, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 2);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "Simulate in Worldspace?", &flags), "bool");
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(NodeAt(tree, "m_Enabled", &flags), "bool");
    // The enabled flag is stored like the others but marked hidden, whereas the world-space flag
    // carries no mark.
    EXPECT_EQ(flags, uint32_t(kFieldHidden));
    EXPECT_EQ(NodeAt(tree, "rndVelocity", &flags), "Vector3f");
    EXPECT_EQ(flags, uint32_t(kFieldScript | kFieldVectorOrColor));
    EXPECT_EQ(NodeAt(tree, "emitterVelocityScale", &flags), "float");
    EXPECT_EQ(flags, 0u);
    DestroySingleObject(emitter);
}

// Only a type tree of version 1 holds the old scale, 40 times the new one.
TEST_F(LegacyParticleTest, AVersionOneTypeTreeDividesTheInheritedShareByForty)
{
    auto* written = NewObjectOfClass<EllipsoidParticleEmitter>();
    written->emitterVelocityScale = 2.0f;
    // All three cases read these same bytes; they differ just in how the reader learns the
    // version.
    const StreamBytes bytes = WriteObjectStream(*written);
    TypeTree tree;
    GenerateObjectTypeTree(*written, tree, kNoTransferOptions);
    struct Case
    {
        const char* reader;
        int version;  // of the stored tree; 0: streamed
        float expected;
    };
    for (const Case& c :
         {Case{"version 1", 1, 0.05f}, Case{"version 2", 2, 2.0f}, Case{"streamed", 0, 2.0f}})
    {
        auto* read = NewObjectOfClass<EllipsoidParticleEmitter>();
        if (c.version == 0)
        {
            // The returned count must match the whole stream, which shows that no field was
            // skipped or read twice.
            EXPECT_EQ(ReadObjectStream<BinaryReadTransfer>(bytes, *read), bytes.size());
        }
        else
        {
            TypeTree stored = tree;
            // Only the version number of the copied tree is changed, so the conversion hangs on
            // that alone: 2 / 40 = 0.05 for version 1, and 2 unchanged for version 2.
            stored.GetNode(0).version = c.version;
            EXPECT_EQ(ReadObjectByTypeTree(stored, bytes, *read), bytes.size());
        }
        EXPECT_EQ(read->emitterVelocityScale, c.expected) << c.reader;
        DestroySingleObject(read);
    }
    DestroySingleObject(written);
}
}  // namespace
