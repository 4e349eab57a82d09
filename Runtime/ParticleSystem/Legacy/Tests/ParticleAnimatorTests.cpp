// The particle animator: colour keys over a particle's life, damping, forces
// and rotation axes, growth, freezing, autodestruction, and its stored form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/ParticleSystem/Legacy/Tests/LegacyParticleTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

using namespace LegacyParticles;

namespace
{
// Checks how the animator ages, colours, moves, grows and removes particles, and when it destroys
// its object. Some tests pass their own array and shared info to SimulateParticles for a single
// step of known length. Others run Frame, so that the emitter, the animator and the shared info
// work together, and follow it with DelayedCalls where destruction may be pending. Autodestruction
// moves from off to armed to seen, and several tests pin down which events may change that state.
// The last tests cover the serialized form.
class ParticleAnimatorTest : public LegacyParticleTest
{
protected:
    // An animator on an object of its own with one particle of the given
    // energies at rest, run through one animator step.
    ParticleAnimator& NewAnimator()
    {
        EllipsoidParticleEmitter& emitter = NewEmitter();
        // With emission off, particles come just from the test, even if it runs whole frames.
        emitter.m_Emit = false;
        return *AnimatorOf(emitter);
    }
    // Position, velocities and rotation start at zero, so whatever a step leaves in them is the
    // step's own doing.
    static Particle Resting(float energy, float startEnergy)
    {
        Particle p{};
        p.energy = energy;
        p.startEnergy = startEnergy;
        p.size = 1.0f;
        return p;
    }
};

TEST_F(ParticleAnimatorTest, ANewParticleShowsAlmostTheFirstKey)
{
    struct Case
    {
        ColorRGBA32 key0, key1;
        ColorRGBA32 expected;
    };
    // The blend goes from key 1 toward key 0 with a weight of at most 255/256. For the default
    // alphas that is 180 + (10 - 180) × 255/256 = 10.67, rounded down to 10.
    const Case cases[] = {
        // The default keys: white, alpha 10 at birth and 180 after it.
        {ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 255, 255, 180),
         ColorRGBA32(255, 255, 255, 10)},
        // 255/256 of the way from key 1 to key 0.
        {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(0, 0, 0, 0), ColorRGBA32(254, 254, 254, 254)},
        // The blend rounds down: 255 - 255 × 255/256 gives 0.
        {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        EllipsoidParticleEmitter& emitter = NewEmitter();
        emitter.m_OneShot = true;
        emitter.minEmission = emitter.maxEmission = 2.0f;
        ParticleAnimator& animator = *AnimatorOf(emitter);
        animator.colorAnimation[0] = c.key0;
        animator.colorAnimation[1] = c.key1;
        Frame();
        ASSERT_EQ(emitter.GetParticles().size(), 2u);
        for (const Particle& p : emitter.GetParticles())
        {
            // The emitter adds the frame's time plus 0.001 and the animator takes the frame's time
            // away again, which leaves 0.001 above the start energy.
            EXPECT_NEAR(p.energy, p.startEnergy + 0.001f, 1e-6f);
            EXPECT_EQ(p.color, c.expected);
        }
    }
}

TEST_F(ParticleAnimatorTest, ColoursBlendBetweenKeysOverTheLife)
{
    ParticleAnimator& animator = NewAnimator();
    animator.colorAnimation[0] = ColorRGBA32(0, 0, 0, 0);
    animator.colorAnimation[1] = ColorRGBA32(40, 40, 40, 40);
    animator.colorAnimation[2] = ColorRGBA32(200, 100, 0, 255);
    animator.colorAnimation[3] = ColorRGBA32(0, 100, 200, 255);
    animator.colorAnimation[4] = ColorRGBA32(255, 255, 255, 255);
    struct Case
    {
        float energyAfter;  // of a start energy of 4, after a step of 0.5
        ColorRGBA32 expected;
    };
    // Five keys make four segments, and with a start energy of 4 one unit of energy is one
    // segment. An energy of 1.5 lies halfway between key 3 and key 2. At 0.25 the red channel is
    // 255 + (0 - 255) × 0.25 = 191.25, rounded down to 191.
    const Case cases[] = {
        {2.0f, ColorRGBA32(200, 100, 0, 255)},     // half of the life: key 2 exactly
        {1.5f, ColorRGBA32(100, 100, 100, 255)},   // 128/256 from key 3 to key 2
        {0.25f, ColorRGBA32(191, 216, 241, 255)},  // 64/256... from key 4 to key 3
    };
    for (const Case& c : cases)
    {
        ParticleArray particles(kMemParticles);
        // The step takes its 0.5 away before it picks the colour, so that amount is added up
        // front.
        particles.push_back(Resting(c.energyAfter + 0.5f, 4.0f));
        ParticleSharedInfo info;
        animator.SimulateParticles(particles, info, 0.5f);
        ASSERT_EQ(particles.size(), 1u);
        EXPECT_EQ(particles[0].color, c.expected) << c.energyAfter;
    }
}

TEST_F(ParticleAnimatorTest, ParticlesWithoutStartEnergyShowTheNewestColourUntilTheyDie)
{
    EllipsoidParticleEmitter& emitter = NewEmitter();
    emitter.m_OneShot = true;
    emitter.minEmission = emitter.maxEmission = 1.0f;
    // A start energy of zero leaves no life to divide by; the colour must then be that of the
    // first key.
    emitter.minEnergy = emitter.maxEnergy = 0.0f;
    emitter.m_Emit = true;
    Frame();
    ASSERT_EQ(emitter.GetParticles().size(), 1u);
    EXPECT_EQ(emitter.GetParticles()[0].startEnergy, 0.0f);
    EXPECT_EQ(emitter.GetParticles()[0].color, ColorRGBA32(255, 255, 255, 10));
    // Emission is stopped so that no new particle hides the death. The old one has 0.001 of energy
    // left, far less than the next frame of 1/60.
    emitter.m_Emit = false;
    Frame();
    EXPECT_TRUE(emitter.GetParticles().empty());
}

// Dead particles are replaced by the last one and their slot runs again.
TEST_F(ParticleAnimatorTest, DeathMovesTheLastParticleIntoTheSlot)
{
    ParticleAnimator& animator = NewAnimator();
    ParticleArray particles(kMemParticles);
    const float energies[] = {0.1f, 5.0f, 0.2f, 0.05f, 7.0f};
    for (float e : energies)
        particles.push_back(Resting(e, 10.0f));
    ParticleSharedInfo info;
    // Slot 0 dies and takes the 7, which lives. The 5 lives in slot 1. Slot 2 dies and takes the
    // 0.05, which dies as well when the slot runs again. Without that second run a moved particle
    // would miss its step.
    animator.SimulateParticles(particles, info, 0.25f);
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[0].energy, 7.0f - 0.25f);
    EXPECT_EQ(particles[1].energy, 5.0f - 0.25f);
    // Three force draws per living particle.
    ParticleRandom expected(2);
    // Two survivors at three draws make six, although the test sets no random force. The three
    // dead particles must draw nothing, or later particles would get other values.
    for (int i = 0; i < 6; ++i)
        expected.Get();
    EXPECT_EQ(GetGenerator(kAnimatorGenerator).State().w, expected.State().w);
}

TEST_F(ParticleAnimatorTest, DampingForcesAndTheRotationAxisMoveVelocities)
{
    struct Case
    {
        float damping;
        Vector3f force, rndForce, worldAxis;
        Vector3f expected;  // velocity after a step of 0.5 from (1, 0, 0)
    };
    // Damping is the share of velocity kept per second, raised to the step: 0.25 over half a
    // second keeps √0.25 = 0.5. A force adds force × step, so -2 gives -1.
    const Case cases[] = {
        {1.0f, {}, {}, {}, Vector3f(1, 0, 0)},
        {0.0f, {}, {}, {}, Vector3f(0, 0, 0)},
        {0.25f, {}, {}, {}, Vector3f(0.5f, 0, 0)},
        {1.0f, Vector3f(0, -2, 0), {}, {}, Vector3f(1, -1, 0)},
        // a = (0, 1, 0) × 0.5: v + a × v = (1, 0, -0.5)
        {1.0f, {}, {}, Vector3f(0, 1, 0), Vector3f(1, 0, -0.5f)},
    };
    for (const Case& c : cases)
    {
        ParticleAnimator& animator = NewAnimator();
        animator.damping = c.damping;
        animator.force = c.force;
        animator.rndForce = c.rndForce;
        animator.worldRotationAxis = c.worldAxis;
        ParticleArray particles(kMemParticles);
        particles.push_back(Resting(10.0f, 10.0f));
        particles[0].velocity = Vector3f(1, 0, 0);
        particles[0].angularVelocity = 2.0f;
        ParticleSharedInfo info;
        animator.SimulateParticles(particles, info, 0.5f);
        EXPECT_EQ(particles[0].velocity, c.expected) << c.damping;
        // The position moves by the velocity after damping and forces, not by the one before the
        // step.
        EXPECT_EQ(particles[0].position, c.expected * 0.5f);
        // An angular velocity of 2 over half a second turns the particle by 1.
        EXPECT_EQ(particles[0].rotation, 1.0f);
        // The step recomputes the bounds from the surviving particles, so a single one collapses
        // them to its position.
        EXPECT_EQ(info.boundsMin, particles[0].position);
        EXPECT_EQ(info.boundsMax, particles[0].position);
    }
}

TEST_F(ParticleAnimatorTest, TheRandomForceStaysWithinItsRange)
{
    ParticleAnimator& animator = NewAnimator();
    animator.rndForce = Vector3f(2.0f, 4.0f, 8.0f);
    ParticleArray particles(kMemParticles);
    for (int i = 0; i < 50; ++i)
        particles.push_back(Resting(10.0f, 10.0f));
    ParticleSharedInfo info;
    animator.SimulateParticles(particles, info, 0.5f);
    // A generator with the animator's seed replays the same draws. This works only while the order
    // stays x, y, z within a particle and particle after particle.
    ParticleRandom draws(2);
    for (const Particle& p : particles)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            const float r = draws.GetFloat();
            // The force is scaled by the step, giving ranges of 1, 2 and 4.
            const float range = animator.rndForce[axis] * 0.5f;
            // A draw of 0 gives +range, 0.5 gives zero, and values near 1 approach -range. The
            // comparison is exact, so the order of the float operations counts.
            EXPECT_EQ(p.velocity[axis], range * (1.0f - r) - range * r);
        }
    }
}

TEST_F(ParticleAnimatorTest, GrowthSetsTheSizeAndThePaddingOfTheBounds)
{
    struct Case
    {
        float sizeGrow;
        float sizeAfter;           // of size 1, after a step of 0.25
        float maxSizeAfterGrowth;  // of maxSize 2 and maxEnergy 3
    };
    // The size is multiplied by (1 + sizeGrow) to the power of the step: 16 to the power 0.25 is
    // 2. The padding takes the longest life of 3, so 2 × 16³ = 2 × 4096. With negative growth the
    // largest size is the one at birth, so it stays 2.
    const Case cases[] = {
        {-1.0f, 0.0f, 2.0f},
        {0.0f, 1.0f, 2.0f},
        {15.0f, 2.0f, 2.0f * 4096.0f},
    };
    for (const Case& c : cases)
    {
        EllipsoidParticleEmitter& emitter = NewEmitter();
        emitter.m_Emit = false;
        emitter.maxSize = 2.0f;
        emitter.maxEnergy = 3.0f;
        ParticleAnimator& animator = *AnimatorOf(emitter);
        animator.sizeGrow = c.sizeGrow;
        emitter.GetParticles().push_back(Resting(10.0f, 10.0f));
        // Runs a whole frame rather than a bare step, because the padding comes from the emitter's
        // maxSize and maxEnergy.
        Frame(0.25);
        EXPECT_EQ(emitter.GetParticles()[0].size, c.sizeAfter) << c.sizeGrow;
        EXPECT_EQ(emitter.GetSharedInfo().maxSizeAfterGrowth, c.maxSizeAfterGrowth) << c.sizeGrow;
    }
}

TEST_F(ParticleAnimatorTest, StopSimulationFreezesParticlesBoundsAndDestruction)
{
    EllipsoidParticleEmitter& emitter = NewEmitter();
    emitter.m_OneShot = true;
    emitter.minEmission = emitter.maxEmission = 3.0f;
    emitter.minEnergy = emitter.maxEnergy = 0.05f;  // dead in four frames unless frozen
    ParticleAnimator& animator = *AnimatorOf(emitter);
    animator.SetAutodestruct(true);
    animator.force = Vector3f(0, 5, 0);
    Frame();
    Frame();
    ASSERT_EQ(emitter.GetParticles().size(), 3u);
    animator.stopSimulation = true;
    emitter.m_Emit = false;
    // Copies, so that the ten frames below cannot change what they are compared with.
    const ParticleArray before = emitter.GetParticles();
    const ParticleSharedInfo info = emitter.GetSharedInfo();
    const int id = emitter.GetGameObject().GetInstanceID();
    // Ten frames are about 0.17 seconds, well past the energy of 0.05, so unfrozen particles would
    // be dead.
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame();
        // Run in each frame so that a destruction asked for by mistake would really take place.
        DelayedCalls();
    }
    // Must hold before the emitter is read again, as the reference would dangle once the object
    // was destroyed.
    ASSERT_TRUE(Exists(id));
    ASSERT_EQ(emitter.GetParticles().size(), before.size());
    // Compares whole particles, so energy, colour and velocity must be untouched along with the
    // position.
    EXPECT_EQ(
        std::memcmp(emitter.GetParticles().data(), before.data(), before.size() * sizeof(Particle)),
        0);
    EXPECT_EQ(emitter.GetSharedInfo().boundsMin, info.boundsMin);
    EXPECT_EQ(emitter.GetSharedInfo().boundsMax, info.boundsMax);
}

// An empty emitter alone is no reason to destroy. The state has to leave armed first, which takes
// a living particle, and none appears in these five frames.
TEST_F(ParticleAnimatorTest, AutodestructWaitsForAnEffectThatNeverEmitted)
{
    EllipsoidParticleEmitter& emitter = NewEmitter();
    emitter.m_Emit = false;
    AnimatorOf(emitter)->SetAutodestruct(true);
    const int id = emitter.GetGameObject().GetInstanceID();
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame();
        DelayedCalls();
    }
    EXPECT_TRUE(Exists(id));
    EXPECT_EQ(AnimatorOf(emitter)->GetAutodestructState(), ParticleAnimator::kAutodestructArmed);
}

TEST_F(ParticleAnimatorTest, AnAutodestructingBurstDestroysItsObjectOnceOver)
{
    EllipsoidParticleEmitter& emitter = NewEmitter();
    emitter.m_OneShot = true;
    emitter.minEmission = emitter.maxEmission = 3.0f;
    emitter.minEnergy = emitter.maxEnergy = 0.05f;
    AnimatorOf(emitter)->SetAutodestruct(true);
    const int id = emitter.GetGameObject().GetInstanceID();
    std::vector<size_t> sizes;
    // The loop stops as soon as the object is gone, since the emitter reference is invalid from
    // then on.
    for (int frame = 0; frame < 8 && Exists(id); ++frame)
    {
        Frame();
        // Recorded before the delayed calls, which may destroy the emitter.
        sizes.push_back(emitter.GetParticles().size());
        DelayedCalls();
    }
    // The burst lives four frames; the frame after it died starts no new one
    // and asks for the destruction, which the next delayed-call pass does.
    EXPECT_EQ(sizes, (std::vector<size_t>{3, 3, 3, 3, 0, 0}));
    EXPECT_FALSE(Exists(id));
    // Destroying the object must also unlink the emitter, or the next update would walk into freed
    // memory.
    EXPECT_EQ(ParticleEmitter::GetFirstInUpdateList(), nullptr);
}

// The animator is run by way of an emitter. Without one its state stays armed however many frames
// pass, and the object survives.
TEST_F(ParticleAnimatorTest, AnAnimatorWithoutAnEmitterNeverRuns)
{
    const char* components[] = {"Transform", "ParticleAnimator"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Alone", true, 0, components, 2);
    m_IDs.push_back(gameObject.GetInstanceID());
    auto& animator = *static_cast<ParticleAnimator*>(
        gameObject.QueryComponentExactClass(ClassID(ParticleAnimator)));
    animator.SetAutodestruct(true);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        DelayedCalls();
    }
    EXPECT_TRUE(Exists(gameObject.GetInstanceID()));
    EXPECT_EQ(animator.GetAutodestructState(), ParticleAnimator::kAutodestructArmed);
}

TEST_F(ParticleAnimatorTest, StoredFormAndDampingKeptInRange)
{
    auto* animator = NewObjectOfClass<ParticleAnimator>();
    animator->doesAnimateColor = false;
    animator->colorAnimation[2] = ColorRGBA32(1, 2, 3, 4);
    animator->localRotationAxis = Vector3f(0, 1, 0);
    animator->sizeGrow = 0.5f;
    animator->force = Vector3f(0, -9, 0);
    animator->damping = 0.75f;
    animator->SetAutodestruct(true);
    CheckObjectStoredForm(*animator,
                          [](ByteBuilder& b)
                          {
                              // Colour keys are stored as 32-bit values with red in the lowest
                              // byte and alpha in the highest: (1, 2, 3, 4) becomes 0x04030201,
                              // and 0x0A and 0xB4 are the default alphas 10 and 180. After the
                              // keys come the world and local axes, growth, random force, force,
                              // damping, and the two flags for stopping and autodestruction.
                              b.Reference(0, 0).U8(0).Align();
                              b.U32(0x0AFFFFFF).U32(0xB4FFFFFF).U32(0x04030201);
                              b.U32(0xB4FFFFFF).U32(0x0AFFFFFF);
                              b.F32(0).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0.5f);
                              b.F32(0).F32(0).F32(0).F32(0).F32(-9).F32(0).F32(0.75f);
                              b.U8(0).U8(1);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*animator, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "colorAnimation[3]", &flags), "ColorRGBA");
    EXPECT_EQ(flags, uint32_t(kFieldScript));
    EXPECT_EQ(tree.GetNode(0).version, 1);
    // The version belongs to the tree node, which is found here by its field name. The colour key
    // carries version 2 although the animator around it is at version 1.
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        if (std::string(tree.GetFieldName(i)) == "colorAnimation[3]")
        {
            EXPECT_EQ(tree.GetNode(i).version, 2);
        }
    EXPECT_EQ(NodeAt(tree, "colorAnimation[3].rgba", &flags), "unsigned int");
    EXPECT_EQ(flags, uint32_t(kFieldScript | kFieldHidden));
    EXPECT_EQ(NodeAt(tree, "stopSimulation", &flags), "bool");
    EXPECT_EQ(flags, uint32_t(kFieldHidden));
    DestroySingleObject(animator);

    struct Case
    {
        float stored;
        float read;
    };
    // One value above the range, one below it, and one inside that must pass unchanged.
    for (const Case& c : {Case{2.0f, 1.0f}, Case{-0.5f, 0.0f}, Case{0.3f, 0.3f}})
    {
        auto* written = NewObjectOfClass<ParticleAnimator>();
        auto* read = NewObjectOfClass<ParticleAnimator>();
        written->damping = c.stored;
        // Serializing is not free of side effects: writing a damping of 2 leaves 1 in the written
        // object itself.
        const StreamBytes bytes = WriteObjectStream(*written);
        EXPECT_EQ(ReadObjectStream<BinaryReadTransfer>(bytes, *read), bytes.size());
        EXPECT_EQ(read->damping, c.read) << c.stored;
        EXPECT_EQ(written->damping, c.read) << "the write clamps too";
        DestroySingleObject(read);
        DestroySingleObject(written);
    }
}

// The stream says whether autodestruction is on, but not whether particles were seen. Reading "on"
// over a seen state must keep it, as falling back to armed would make the effect wait for
// particles again.
TEST_F(ParticleAnimatorTest, ReadingAutodestructKeepsTheSeenState)
{
    ParticleAnimator& animator = NewAnimator();
    animator.SetAutodestruct(true);
    EllipsoidParticleEmitter& emitter = *static_cast<EllipsoidParticleEmitter*>(
        animator.GetGameObject().QueryComponentExactClass(ClassID(EllipsoidParticleEmitter)));
    emitter.GetParticles().push_back(Resting(10.0f, 10.0f));
    // One frame with a living particle turns armed into seen.
    Frame();
    ASSERT_EQ(animator.GetAutodestructState(), ParticleAnimator::kAutodestructSeen);
    const StreamBytes on = WriteObjectStream(animator);
    ReadObjectStream<BinaryReadTransfer>(on, animator);
    EXPECT_EQ(animator.GetAutodestructState(), ParticleAnimator::kAutodestructSeen);
    animator.SetAutodestruct(false);
    const StreamBytes off = WriteObjectStream(animator);
    // From off, the same bytes lead to armed, although they were written while the state was seen.
    ReadObjectStream<BinaryReadTransfer>(on, animator);
    EXPECT_EQ(animator.GetAutodestructState(), ParticleAnimator::kAutodestructArmed);
    ReadObjectStream<BinaryReadTransfer>(off, animator);
    EXPECT_EQ(animator.GetAutodestructState(), ParticleAnimator::kAutodestructOff);
}
}  // namespace
