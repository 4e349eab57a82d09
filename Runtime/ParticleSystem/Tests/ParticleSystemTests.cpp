// The particle system component: its stored form, play, clear and the list,
// and the frame update on the job queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Modules/AppearanceModules.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/MotionModules.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Tests/ParticleTestSupport.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/TypeTreeIterator.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassSetup.h"

// The fast-forward's inner steps.
struct ParticleSystemTestAccess
{
    // Passes the call on unchanged. Besides filling length, the window computation moves the
    // state's timeInCycle to where the simulation has to begin, which the prewarm test reads
    // afterwards.
    static bool Window(ParticleSystem& system, float T, float& length)
    {
        return system.ComputePrewarmWindow(T, length);
    }
    // Hands out the system's own array, not a copy, so a test can put in records by hand before
    // Regenerate and then see which of them were dropped.
    static dynamic_array<EmissionRecord>& Records(ParticleSystem& system)
    {
        return system.m_EmissionRecords;
    }
    static void Regenerate(ParticleSystem& system) { system.RegenerateFromRecords(); }
};

namespace
{
// The test framework runs SetUp once before the first test and TearDown once after the last, so
// the classes are registered before a fixture creates its first object by class name.
class ParticleClassEnvironment : public ::testing::Environment
{
    void SetUp() override { InitializeClassesForTests(); }
    void TearDown() override { CleanupClassesForTests(); }
};

// The variable exists so that the registration runs during static initialization, before the tests
// start; nothing reads it afterwards. The framework takes ownership of the environment, so it must
// not be deleted here.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new ParticleClassEnvironment);

// Base of the fixtures below. It owns a job queue with two workers and the game objects a test
// creates, and its helpers change a running system between frames.
class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateJobQueue(2); }
    // The objects go first, while the job queue that their updates ran on still exists.
    void TearDown() override
    {
        DestroyAll();
        DestroyJobQueue();
    }

    // A system on a new game object (playing on awake, as loaded ones do).
    ParticleSystem& NewSystem(bool active = true)
    {
        const char* components[] = {"ParticleSystem"};
        GameObject& gameObject =
            CreateGameObjectWithHideFlags("Particles", active, 0, components, 1);
        // Remembered so that DestroyAll can destroy it. A test that destroys one of these objects
        // itself must also take its pointer out of the list, or it would be destroyed a second
        // time.
        m_GameObjects.push_back(&gameObject);
        // The lookup is by exact class, which is what makes the static_cast below valid.
        Component* system = gameObject.QueryComponentExactClass(ClassID(ParticleSystem));
        return *static_cast<ParticleSystem*>(system);
    }
    void DestroyAll()
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject);
        m_GameObjects.clear();
    }
    // Steps the whole list of playing systems, not one system. The begin and end calls belong
    // together: particles are read after the end call has returned. Tests that want a single
    // system stepped call Update on it instead.
    static void Frame(float dt)
    {
        ParticleSystem::BeginUpdateAll(dt);
        ParticleSystem::EndUpdateAll();
    }
    // Emits nothing by itself; restarts the cycle.
    static void Quiet(ParticleSystem& system)
    {
        // Writing the scalar is not enough by itself: BuildPolynomials has to follow so that what
        // the curve derives from the scalar matches it again.
        system.GetEmissionModule().GetRate().scalar = 0.0f;
        system.GetEmissionModule().GetRate().BuildPolynomials();
        // The system has been playing since it was created, so this second Play puts the cycle
        // back to time 0. A burst set at time 0 afterwards is still due in the next update.
        system.Play();
    }
    // Unlike Quiet, this leaves the cycle where it is. A test that needs the new rate to count
    // from time 0 sets it before the first frame or calls Play itself.
    static void SetRate(ParticleSystem& system, float rate)
    {
        system.GetEmissionModule().GetRate().scalar = rate;
        system.GetEmissionModule().GetRate().BuildPolynomials();
    }
    static void SetScalar(MinMaxCurve& curve, float value)
    {
        curve.scalar = value;
        curve.BuildPolynomials();
    }

    // Kept in order of creation; the test of resolved references relies on that order when it
    // erases one entry by its index.
    std::vector<GameObject*> m_GameObjects;
};

// Writes values outside their ranges and checks what a second system holds after reading them: a
// length of 0 becomes 0.1, a speed of -1 becomes 0, a lifetime of 0 becomes 0.05 and a bounce of 7
// becomes 2. The checks are on the reader, so the test holds whether the limits are applied on
// writing or on reading.
TEST_F(ParticleSystemTest, StoredValuesAreKeptInRange)
{
    ParticleSystem& written = NewSystem();
    EXPECT_EQ(written.GetSettings().lengthInSec, 5.0f);
    EXPECT_TRUE(written.GetSettings().looping && written.GetSettings().playOnAwake &&
                written.GetSettings().moveWithTransform && !written.GetSettings().prewarm);
    written.GetSettings().lengthInSec = 0.0f;
    written.GetSettings().speed = -1.0f;
    // No BuildPolynomials here, since this system is written out and not simulated after the
    // change.
    written.GetInitialModule().GetLifeTimeCurve().scalar = 0.0f;
    written.GetCollisionModule().bounce = 7.0f;
    std::vector<uint8_t> bytes = WriteObjectToBytes(written);

    ParticleSystem& read = NewSystem();
    // The returned count must equal the size of the data: a reader that stopped early, or skipped
    // a field, would show up here before the single values do.
    EXPECT_EQ(ReadObjectFromBytes(bytes, read), bytes.size());
    EXPECT_EQ(read.GetSettings().lengthInSec, 0.1f);
    EXPECT_EQ(read.GetSettings().speed, 0.0f);
    EXPECT_EQ(read.GetInitialModule().GetLifeTimeCurve().scalar, 0.05f);
    EXPECT_EQ(read.GetCollisionModule().bounce, 2.0f);
    EXPECT_TRUE(read.GetState().runtimeModified);
}

// Pins the stored layout: the names, their order and selected type names. Adding, renaming or
// moving a stored field changes the tree and has to be matched in the lists here.
TEST_F(ParticleSystemTest, StoredFormNamesSettingsThenModulesByClass)
{
    TypeTree tree;
    GenerateObjectTypeTree(NewSystem(), tree, 0);
    TypeTreeIterator root(&tree, 0);
    std::vector<std::string> names;
    // Visits the direct children of the root, so fields nested inside a module do not appear in
    // names; the path lookups further down cover those.
    for (TypeTreeIterator child = root.FirstChild(); child; child = child.NextSibling())
    {
        names.push_back(child.GetName());
        // Each module is stored under its class name and begins with its "enabled" flag. The next
        // test depends on that position when it patches a single byte.
        if (std::string(child.GetName()).ends_with("Module"))
        {
            EXPECT_STREQ(child.GetTypeName(), child.GetName());
            EXPECT_STREQ(child.FirstChild().GetName(), "enabled");
        }
    }
    const std::vector<std::string> expected = {"m_GameObject",
                                               "lengthInSec",
                                               "startDelay",
                                               "speed",
                                               "randomSeed",
                                               "looping",
                                               "prewarm",
                                               "playOnAwake",
                                               "moveWithTransform",
                                               "InitialModule",
                                               "ShapeModule",
                                               "EmissionModule",
                                               "SizeModule",
                                               "RotationModule",
                                               "ColorModule",
                                               "UVModule",
                                               "VelocityModule",
                                               "ForceModule",
                                               "ExternalForcesModule",
                                               "ClampVelocityModule",
                                               "SizeBySpeedModule",
                                               "RotationBySpeedModule",
                                               "ColorBySpeedModule",
                                               "CollisionModule",
                                               "SubModule"};
    // Compares the whole sequence, so two fields that trade places fail the test even though both
    // names are still present.
    EXPECT_EQ(names, expected);

    struct Field
    {
        const char* path;
        const char* type;
    };
    for (Field f :
         {Field{"randomSeed", "unsigned int"},
          Field{"InitialModule.startLifetime.minMaxState", "SInt16"},
          Field{"InitialModule.startColor.maxGradient", "GradientNEW"},
          Field{"InitialModule.startColor.maxColor", "ColorRGBA"},
          Field{"InitialModule.startColor.maxColor.rgba", "unsigned int"},
          Field{"EmissionModule.m_BurstCount", "UInt8"}, Field{"EmissionModule.cnt3", "UInt16"},
          Field{"CollisionModule.collidesWith.m_Bits", "unsigned int"},
          Field{"SubModule.subEmitterDeath1", "PPtr<ParticleSystem>"}})
    {
        TypeTreeIterator node = FindTypeTreeNodeByPath(root, f.path);
        // An assertion rather than an expectation, because the next line reads through the
        // iterator and a path that was not found gives none to read.
        ASSERT_TRUE(node) << f.path;
        EXPECT_STREQ(node.GetTypeName(), f.type) << f.path;
    }
    // The burst counts come before the burst times.
    TypeTreeIterator emission = FindTypeTreeNodeByPath(root, "EmissionModule");
    // A node's index grows with its position in the tree, so a smaller index means the field is
    // stored earlier.
    EXPECT_LT(FindTypeTreeNodeByPath(emission, "cnt3").GetIndex(),
              FindTypeTreeNodeByPath(emission, "time0").GetIndex());
}

// Finds the flag's byte by comparison instead of a fixed offset. The two byte arrays differ in
// moveWithTransform alone, so the first difference is that setting, and the byte after it is the
// first one of the initial module.
TEST_F(ParticleSystemTest, TheInitialModuleStaysEnabledWhateverIsStored)
{
    ParticleSystem& written = NewSystem();
    std::vector<uint8_t> local = WriteObjectToBytes(written);
    written.GetSettings().moveWithTransform = false;
    std::vector<uint8_t> world = WriteObjectToBytes(written);
    // The initial module's "enabled" byte follows the last setting.
    size_t at = 0;
    while (at < local.size() && local[at] == world[at])
        ++at;
    // Fails if the two arrays turned out equal, or if the difference were in the last byte, before
    // world is indexed past it.
    ASSERT_LT(at + 1, local.size());
    // Checks that the byte found holds a set flag before it is cleared; another value would mean
    // that the layout is not the assumed one.
    ASSERT_EQ(world[at + 1], 1);
    world[at + 1] = 0;
    ParticleSystem& read = NewSystem();
    ReadObjectFromBytes(world, read);
    EXPECT_TRUE(read.GetInitialModule().GetEnabled());
    Quiet(read);
    read.GetEmissionModule().SetBurst(0, 0.0f, 4);
    read.GetEmissionModule().SetBurstCount(1);
    // With the rate at 0, the four particles can come from the burst alone. They show that the
    // initial module still works, not just that its flag reads as enabled.
    read.Update(0.02f);
    EXPECT_EQ(read.GetParticleCount(), 4u);
}

// On an inactive object Play has no effect: the system does not play, is not alive and has index
// -1, the value for a system outside the list. On an active one, waking has already started and
// listed it.
TEST_F(ParticleSystemTest, PlayNeedsAnActiveGameObject)
{
    ParticleSystem& inactive = NewSystem(false);
    inactive.Play();
    EXPECT_FALSE(inactive.IsPlaying());
    EXPECT_FALSE(inactive.IsAlive());
    EXPECT_EQ(inactive.GetListIndex(), -1);

    ParticleSystem& played = NewSystem();
    EXPECT_TRUE(played.IsPlaying());  // on awake
    EXPECT_GE(played.GetListIndex(), 0);
}

// Runs 20 frames of 0.05 s, one second in all, of which the delay takes about half, so there are
// particles and a cycle time to compare. The second Play then has to reset the cycle without
// touching the store.
TEST_F(ParticleSystemTest, PlayWhilePlayingRestartsTheCycleAndKeepsParticles)
{
    ParticleSystem& system = NewSystem();
    SetRate(system, 100.0f);
    // The delay is loaded into delayLeft by Play, so it has to be set before the call below to
    // hold back this cycle.
    system.GetSettings().startDelay = 0.5f;
    system.Play();
    for (int i = 0; i < 20; ++i)
        Frame(0.05f);
    // A reference to the live state: the checks after the second Play read the new values through
    // it, while count is a copy taken before.
    const ParticleSystemRuntimeState& state = system.GetState();
    ASSERT_GT(system.GetParticleCount(), 0u);
    ASSERT_GT(state.timeInCycle, 0.0f);
    const size_t count = system.GetParticleCount();
    system.Play();
    EXPECT_EQ(state.timeInCycle, 0.0f);
    EXPECT_EQ(state.loopCount, 0);
    EXPECT_EQ(state.delayLeft, 0.5f);
    EXPECT_EQ(state.emission.remainder, 0.0f);
    EXPECT_EQ(system.GetParticleCount(), count);
}

// Clear empties the store in both halves. What differs is whether the system still emits: if so it
// stays playing and listed, otherwise nothing is left for it to do, and it stops and leaves the
// list.
TEST_F(ParticleSystemTest, ClearStopsOnlyASystemThatStoppedEmitting)
{
    ParticleSystem& system = NewSystem();
    SetRate(system, 50.0f);
    Frame(0.1f);
    ASSERT_GT(system.GetParticleCount(), 0u);
    system.Clear();
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_GE(system.GetListIndex(), 0);

    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 0.2f;
    // Restarts at time 0 with the new length. The two frames then reach 0.1 s and 0.25 s, past the
    // end at 0.2 s, which sets stopEmitting while particles are still there.
    system.Play();
    Frame(0.1f);
    Frame(0.15f);
    ASSERT_TRUE(system.GetState().stopEmitting);
    system.Clear();
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(system.GetListIndex(), -1);
    EXPECT_FALSE(system.IsAlive());
}

// A removal fills the gap with the last entry instead of shifting the rest, so the moved system's
// stored index must be updated with it. Code that holds a list index across a removal may find
// another system there.
TEST_F(ParticleSystemTest, RemovalFromTheListMovesTheLastSystem)
{
    // Counts are compared with this starting value, so the test does not depend on an empty list.
    const size_t before = ParticleSystem::GetListedCount();
    // The elements of a braced list are evaluated from left to right, so systems[3] is the one
    // added last and therefore the one that moves.
    ParticleSystem* systems[4] = {&NewSystem(), &NewSystem(), &NewSystem(), &NewSystem()};
    ASSERT_EQ(ParticleSystem::GetListedCount(), before + 4);
    const int middle = systems[1]->GetListIndex();
    systems[1]->Deactivate(kNormalDeactivate);
    EXPECT_EQ(systems[1]->GetListIndex(), -1);
    EXPECT_EQ(systems[3]->GetListIndex(), middle);
    EXPECT_EQ(ParticleSystem::GetListed(size_t(middle)), systems[3]);
    EXPECT_EQ(ParticleSystem::GetListedCount(), before + 3);
}

// Switching off the game object is enough: the next frame takes its system off the list, while the
// other stays on it.
TEST_F(ParticleSystemTest, InactiveSystemsLeaveTheListAtFrameStart)
{
    ParticleSystem& a = NewSystem();
    ParticleSystem& b = NewSystem();
    a.GetGameObject().SetActive(false);
    Frame(0.02f);
    EXPECT_EQ(a.GetListIndex(), -1);
    EXPECT_GE(b.GetListIndex(), 0);
}

// The 130 systems are split evenly, 65 with collision and 65 without, since the two kinds go into
// separate job lists. At a rate of 50, a frame of 0.1 s gives 5 particles each, so a system that
// was skipped or updated twice shows in its count.
TEST_F(ParticleSystemTest, MoreSystemsThanTheJobListsOnTheStackHold)
{
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 130; ++i)
    {
        ParticleSystem& system = NewSystem();
        SetRate(system, 50.0f);
        system.GetCollisionModule().SetEnabled(i % 2 == 0);
        systems.push_back(&system);
    }
    Frame(0.1f);
    for (ParticleSystem* system : systems)
        EXPECT_EQ(system->GetParticleCount(), 5u);
}

// A frame is cut into equal steps. The cases fit the smallest whole number of steps no longer than
// 0.03 s: 0.1 / 0.03 is 3.3, so 4 steps of 0.025, and 0.5 / 0.03 is 16.7, so 17 steps of about
// 0.0294. Frames of 0.01 and 0.03 stay whole.
TEST_F(ParticleSystemTest, StepSizes)
{
    struct Case
    {
        float dt, step;
    };
    for (Case c :
         {Case{0.01f, 0.01f}, Case{0.03f, 0.03f}, Case{0.1f, 0.025f}, Case{0.5f, 0.5f / 17.0f}})
        EXPECT_EQ(ParticleSystem::ComputeStepSize(false, c.dt), c.step) << c.dt;
}

// Time that is not simulated must not be saved up either. After a tiny frame and a frame at speed
// 0, a normal frame of 0.1 s at rate 100 gives exactly its own 10 particles.
TEST_F(ParticleSystemTest, TinyFramesAndSpeedZeroDoNotAdvance)
{
    ParticleSystem& system = NewSystem();
    SetRate(system, 100.0f);
    Frame(0.00009f);
    EXPECT_EQ(system.GetState().timeInCycle, 0.0f);
    // The tiny frame is dropped, not gathered for later: many such frames in a row would not add
    // up to a step.
    EXPECT_EQ(system.GetState().accumulatedDt, 0.0f);
    system.GetSettings().speed = 0.0f;
    Frame(0.1f);
    EXPECT_EQ(system.GetState().timeInCycle, 0.0f);
    EXPECT_EQ(system.GetParticleCount(), 0u);
    system.GetSettings().speed = 1.0f;
    Frame(0.1f);
    EXPECT_NEAR(system.GetState().timeInCycle, 0.1f, 1e-6f);
    EXPECT_EQ(system.GetParticleCount(), 10u);
}

// Four frames of 0.5 s use up the delay of 2 s. The frame that consumes the last of it does not
// advance the cycle as well; the fifth is the first to do so, by its full 0.5 s.
TEST_F(ParticleSystemTest, StartDelayHoldsTheFirstFrames)
{
    ParticleSystem& system = NewSystem();
    SetRate(system, 10.0f);
    system.GetSettings().startDelay = 2.0f;
    system.Play();
    for (int frame = 1; frame <= 4; ++frame)
    {
        system.Update(0.5f);
        EXPECT_EQ(system.GetState().timeInCycle, 0.0f) << frame;
    }
    system.Update(0.5f);
    EXPECT_NEAR(system.GetState().timeInCycle, 0.5f, 1e-6f);
}

// Emission and playing end at different times. Emission stops at the cycle's end after about 20
// frames of 0.05 s, and the system goes on playing until the last particles, which live 0.35 s,
// are gone.
TEST_F(ParticleSystemTest, ANonLoopingSystemStopsAfterItsLastParticle)
{
    ParticleSystem& system = NewSystem();
    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 1.0f;
    SetRate(system, 10.0f);
    SetScalar(system.GetInitialModule().GetLifeTimeCurve(), 0.35f);
    system.Play();
    const ParticleSystemRuntimeState& state = system.GetState();
    int frame = 0;
    // The limit on frames keeps a system that does not stop from hanging the test; the checks
    // below fail instead.
    while (!state.stopEmitting && frame < 100)
    {
        Frame(0.05f);
        ++frame;
    }
    // Exactly the length, not a little past it: the time of a finished cycle is held at its end.
    EXPECT_EQ(state.timeInCycle, 1.0f);
    // The tolerance is a little more than one frame, because adding up 0.05 in floating point can
    // reach 1 s a frame early or late.
    EXPECT_NEAR(frame * 0.05f, 1.0f, 0.051f);
    ASSERT_TRUE(system.IsPlaying());
    size_t count = system.GetParticleCount();
    while (count > 0 && frame < 200)
    {
        EXPECT_TRUE(system.IsPlaying());
        Frame(0.05f);
        ++frame;
        count = system.GetParticleCount();
    }
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_EQ(system.GetListIndex(), -1);
}

// One update of 0.025 s is a single step. Rate 400 gives 10 particles in it and the burst adds 3
// behind them, so slots 0 to 9 hold the rate particles and 10 to 12 the burst.
TEST_F(ParticleSystemTest, RateParticlesSpreadOverTheStepBurstsStartAtItsBeginning)
{
    ParticleSystem& system = NewSystem();
    // In world space the emitter's motion shows up in the positions. Shape and start speed are
    // switched off too, so that motion is the only source of an offset.
    system.GetSettings().moveWithTransform = false;
    system.GetShapeModule().SetEnabled(false);
    SetRate(system, 400.0f);
    SetScalar(system.GetInitialModule().GetSpeedCurve(), 0.0f);
    system.GetEmissionModule().SetBurst(0, 0.0f, 3);
    system.GetEmissionModule().SetBurstCount(1);
    system.Play();
    // Set by hand after Play, since the transform itself does not move in this test.
    system.GetState().emitterVelocity = Vector3f(10.0f, 0.0f, 0.0f);
    system.Update(0.025f);
    const ParticleSystemParticles& p = system.GetParticles();
    ASSERT_EQ(p.GetParticleCount(), 13u);
    // Particle k is placed where the emitter was k tenths of the step ago: k = 0 at the emitter, k
    // = 9 at -0.9 × 10 × 0.025 = -0.225. The burst particles get no such offset.
    for (size_t k = 0; k < 10; ++k)
        EXPECT_NEAR(p.position[k].x, -0.1f * float(k) * 10.0f * 0.025f, 1e-5f) << k;
    for (size_t k = 10; k < 13; ++k)
        EXPECT_EQ(p.position[k].x, 0.0f);
    // A particle placed back in time has also aged by that time, here 0.9 × 0.025 = 0.0225 s.
    EXPECT_NEAR(p.lifetime[9], p.startLifetime[9] - 0.9f * 0.025f, 1e-5f);
}

// Particles 3, 8 and 9 die in this step. When the last particle fills a freed slot, slot 3
// receives 9, then 8, then 7. The first two are dead as well, so the loop may not move on until
// the slot holds a living one.
TEST_F(ParticleSystemTest, AKilledParticlesSlotIsExaminedAgain)
{
    ParticleSystem& system = NewSystem();
    ParticleSystemParticles& p = system.GetParticles();
    // Sets the size directly instead of emitting, so the loop below has to fill in the arrays by
    // hand.
    p.SetUsedSize(10);
    for (size_t i = 0; i < 10; ++i)
    {
        p.position[i] = p.velocity[i] = p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        p.rotation[i] = p.size[i] = 0.0f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        p.randomSeed[i] = uint32_t(i);
        p.lifetime[i] = p.startLifetime[i] = (i == 3 || i == 9 || i == 8) ? 0.01f : 1.0f;
    }
    p.velocity[7] = Vector3f(1.0f, 0.0f, 0.0f);
    system.SimulateParticles(0, 0.02f);
    ASSERT_EQ(p.GetParticleCount(), 7u);
    // Each survivor has aged by exactly one step. A particle that was moved into a slot and
    // skipped would still have 1.0, and one that was stepped twice would have 0.96.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(p.lifetime[i], 0.98f) << i;
    float moved = 0.0f;  // the moving particle survived and moved once
    for (size_t i = 0; i < 7; ++i)
        moved += p.position[i].x;
    EXPECT_NEAR(moved, 0.02f, 1e-7f);
}

// Eight staged particles exceed the limit of 5. The limit holds back new emission, which would be
// 100 particles at this rate, but does not cut down what is already there.
TEST_F(ParticleSystemTest, AFullStoreEmitsNothingAndLosesNothing)
{
    ParticleSystem& system = NewSystem();
    system.GetInitialModule().SetMaxNumParticles(5);
    SetRate(system, 1000.0f);
    // The staging store is separate from the main one. Its particles join the system during the
    // next frame, so GetParticleCount shows them after Frame.
    ParticleSystemParticles& staged = system.GetStagingParticles();
    staged.SetUsedSize(8);
    for (size_t i = 0; i < 8; ++i)
    {
        staged.position[i] = staged.velocity[i] = staged.animatedVelocity[i] =
            Vector3f(0.0f, 0.0f, 0.0f);
        staged.rotation[i] = staged.size[i] = 0.0f;
        staged.color[i] = ColorRGBA32(255, 255, 255, 255);
        staged.randomSeed[i] = uint32_t(i);
        // Ten seconds outlast the frame, so a lower count could not be explained by particles
        // dying.
        staged.lifetime[i] = staged.startLifetime[i] = 10.0f;
    }
    Frame(0.1f);
    EXPECT_EQ(system.GetParticleCount(), 8u);
}

// The particles are stored in the emitter's space, which is turned 90 degrees about z. The world's
// downward direction is the emitter's -x there, so the pull has to appear in x and leave y at 0.
TEST_F(ParticleSystemTest, GravityPullsLocalParticlesAlongTheTurnedAxis)
{
    ScopedGravityPhysics physics(Vector3f(0.0f, -9.81f, 0.0f));
    ParticleSystem& system = NewSystem();
    system.GetGameObject().GetTransform()->SetRotation(
        EulerToQuaternion(Vector3f(0.0f, 0.0f, 1.5707964f)));
    system.GetShapeModule().SetEnabled(false);
    SetScalar(system.GetInitialModule().GetSpeedCurve(), 0.0f);
    system.GetInitialModule().SetGravityModifier(1.0f);
    SetRate(system, 0.0f);
    system.GetEmissionModule().SetBurst(0, 0.0f, 1);
    system.GetEmissionModule().SetBurstCount(1);
    system.Play();
    // The particle is born in this frame and does not feel gravity yet. The second frame applies
    // one step, hence 9.81 × 0.02 and not twice that.
    Frame(0.02f);
    Frame(0.02f);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    const Vector3f v = system.GetParticles().velocity[0];
    EXPECT_NEAR(v.x, -9.81f * 0.02f, 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
}

// One particle at rest at the emitter, born in the first frame.
ParticleSystem& OneResting(ParticleSystem& system)
{
    // With the shape off the particle starts at the emitter itself, and the speed of 0 below keeps
    // it there.
    system.GetShapeModule().SetEnabled(false);
    // Written out in full because this is a free function and the fixture's SetScalar is a
    // protected member.
    system.GetInitialModule().GetSpeedCurve().scalar = 0.0f;
    system.GetInitialModule().GetSpeedCurve().BuildPolynomials();
    system.GetEmissionModule().GetRate().scalar = 0.0f;
    system.GetEmissionModule().GetRate().BuildPolynomials();
    system.GetEmissionModule().SetBurst(0, 0.0f, 1);
    system.GetEmissionModule().SetBurstCount(1);
    // Starts the cycle at time 0 again, which makes the burst at 0 due in the next frame. Callers
    // can still change the particle's lifetime or speed before that frame.
    system.Play();
    return system;
}

// Fifty frames of 0.02 s are one second, so velocity 2 moves the particle by 2 and the rotation
// rate turns it by 3.14. Neither effect may be left in the particle's own velocity, or it would go
// on after the modules are disabled.
TEST_F(ParticleSystemTest, VelocityAndRotationOverLifetimeStopTheMomentTheyAreDisabled)
{
    ParticleSystem& system = OneResting(NewSystem());
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.SetEnabled(true);
    SetScalar(velocity.x, 2.0f);
    SetScalar(velocity.y, 0.0f);
    SetScalar(velocity.z, 0.0f);
    RotationModule& rotation = system.GetRotationModule();
    rotation.SetEnabled(true);
    SetScalar(rotation.curve, 3.14f);
    Frame(0.02f);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    // Taken after the birth frame, so the difference measured later covers the 50 frames alone and
    // not the start rotation.
    const float startRotation = system.GetParticles().rotation[0];
    for (int i = 0; i < 50; ++i)
        Frame(0.02f);
    const ParticleSystemParticles& p = system.GetParticles();
    EXPECT_NEAR(p.position[0].x, 2.0f, 1e-3f);
    EXPECT_NEAR(p.rotation[0] - startRotation, 3.14f, 1e-3f);

    velocity.SetEnabled(false);
    rotation.SetEnabled(false);
    // Copies, because p refers to the live arrays and the next frame would change what is read
    // through it.
    const Vector3f position = p.position[0];
    const float turned = p.rotation[0];
    Frame(0.02f);
    EXPECT_EQ(p.position[0].x, position.x);
    EXPECT_EQ(p.rotation[0], turned);
}

// The push goes into the particle's velocity and stays there: once the zone is disabled the
// velocity keeps its value but does not grow. This differs from velocity over lifetime, which ends
// with its module.
TEST_F(ParticleSystemTest, WindZonesOfTheScenePushThroughTheExternalForces)
{
    ScopedManager<TimeManager> time(kTimeManagerSlot);
    const char* windComponents[] = {"Transform", "WindZone"};
    GameObject& windObject = CreateGameObjectWithHideFlags("Wind", true, 0, windComponents, 2);
    m_GameObjects.push_back(&windObject);
    WindZone& zone =
        *static_cast<WindZone*>(windObject.QueryComponentExactClass(ClassID(WindZone)));
    // Without the pulse the strength stays constant, which gives a fixed value to compare with.
    zone.SetWindPulseMagnitude(0.0f);
    windObject.GetTransform()->SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));

    ParticleSystem& system = NewSystem();
    system.GetSettings().moveWithTransform = false;
    OneResting(system);
    system.GetExternalForcesModule().SetEnabled(true);
    system.GetExternalForcesModule().multiplier = 2.0f;
    Frame(0.02f);
    // The first frame creates the particle and this one pushes it, so one step counts: 2 × 3 ×
    // 0.02 = 0.12.
    Frame(0.02f);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    // Strength 1 × multiplier 2 × dt along the zone's z axis, scale 3 included.
    EXPECT_NEAR(system.GetParticles().velocity[0].z, 2.0f * 3.0f * 0.02f, 1e-5f);

    zone.SetEnabled(false);
    Frame(0.02f);
    EXPECT_NEAR(system.GetParticles().velocity[0].z, 2.0f * 3.0f * 0.02f, 1e-5f);
}

// Sub-emitters: a parent and a sub-system that emits nothing unless asked.
class SubEmitterTest : public ParticleSystemTest
{
protected:
    // One particle at the origin in world space, living lifetime seconds.
    ParticleSystem& Parent(float lifetime)
    {
        ParticleSystem& parent = NewSystem();
        parent.GetSettings().moveWithTransform = false;
        OneResting(parent);
        // Set after OneResting has called Play but before a frame has run, so the one particle is
        // still born with this lifetime.
        SetScalar(parent.GetInitialModule().GetLifeTimeCurve(), lifetime);
        // The module is enabled with no reference set; each test assigns the sub-system to the
        // birth or death field it needs.
        parent.GetSubModule().SetEnabled(true);
        return parent;
    }
    // World space, speed 1 along the emitter's z, long-lived particles.
    ParticleSystem& Sub(float rate, int burst)
    {
        // Play is not called here. The system starts on awake like any other and is treated as a
        // sub-emitter once an enabled module refers to it.
        ParticleSystem& sub = NewSystem();
        sub.GetSettings().moveWithTransform = false;
        sub.GetShapeModule().SetEnabled(false);
        // Lives far longer than the tests run, so the particle count equals the number emitted so
        // far.
        SetScalar(sub.GetInitialModule().GetLifeTimeCurve(), 100.0f);
        SetRate(sub, rate);
        sub.GetEmissionModule().SetBurst(0, 0.0f, uint16_t(burst));
        sub.GetEmissionModule().SetBurstCount(burst > 0 ? 1 : 0);
        return sub;
    }

    // Made with the fixture and destroyed after TearDown, so the time manager outlives the objects
    // and the job queue. Its fixed step is the one used to bring late sub-emissions up to date.
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
};

// The parent's particle moves 2 × 0.02 = 0.04 per frame along z until its 0.1 s are over. The
// burst must appear at its last position and take over its direction, with the sub-system's own
// speed of 1.
TEST_F(SubEmitterTest, ADeathBurstStartsWhereAndAlongWhereItsParentDied)
{
    ParticleSystem& parent = Parent(0.1f);
    SetScalar(parent.GetInitialModule().GetSpeedCurve(), 2.0f);
    ParticleSystem& sub = Sub(0.0f, 5);
    parent.GetSubModule().subEmitterDeath = &sub;
    Vector3f last;
    for (int frame = 0; frame < 10 && sub.GetParticleCount() == 0; ++frame)
    {
        // Read before each frame, so when the loop ends last holds the position before the step in
        // which the particle died. The burst matches it, which means the dying particle is not
        // moved once more.
        if (parent.GetParticleCount() == 1)
            last = parent.GetParticles().position[0];
        Frame(0.02f);
    }
    EXPECT_EQ(parent.GetParticleCount(), 0u);
    ASSERT_EQ(sub.GetParticleCount(), 5u);
    EXPECT_GT(last.z, 0.1f);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(Magnitude(sub.GetParticles().position[i] - last), 0.0f, 1e-5f);
        EXPECT_NEAR(sub.GetParticles().velocity[i].z, 1.0f, 1e-5f);
    }
    // A sub-emitter has stopped emitting by itself yet counts as playing, so its particles go on
    // being simulated.
    EXPECT_TRUE(sub.GetState().isSubEmitter && sub.GetState().stopEmitting && sub.IsPlaying());
}

// The parent's particle lives 10 s, so no death happens in these 0.1 s. The sub-system's own rate
// would have given 10 particles by then and its burst 5 more, but none may appear.
TEST_F(SubEmitterTest, ASceneSystemUsedAsSubEmitterNeitherEmitsByItselfNorRestartsOnPlay)
{
    ParticleSystem& parent = Parent(10.0f);
    ParticleSystem& sub = Sub(100.0f, 5);
    parent.GetSubModule().subEmitterDeath = &sub;
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.02f);
    EXPECT_EQ(sub.GetParticleCount(), 0u);
    const float time = sub.GetState().timeInCycle;
    // On a sub-emitter Play does not begin a new cycle: stopEmitting stays set and the cycle time
    // does not move.
    sub.Play();
    EXPECT_TRUE(sub.GetState().stopEmitting);
    EXPECT_EQ(sub.GetState().timeInCycle, time);
}

// The sub-system's delay and length are measured from the birth of the parent's particle. Without
// looping it feeds from 0.5 s to 1.5 s, 10 particles at rate 10. With looping it feeds from 0.5 s
// until the parent dies at 3 s, 25 particles.
TEST_F(SubEmitterTest, BirthEmittersFeedInTheirWindowOrUntilTheParentDies)
{
    struct Case
    {
        bool looping;
        size_t afterHalf, afterOne, afterTwo, afterThreeAndAHalf;
    };
    // Rate 10 from 0.5 s after the parent's birth: for 1 s, or while it lives (3 s).
    const Case cases[] = {{false, 0, 5, 10, 10}, {true, 0, 5, 15, 25}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.looping);
        ParticleSystem& parent = Parent(3.0f);
        ParticleSystem& sub = Sub(10.0f, 0);
        sub.GetSettings().looping = c.looping;
        sub.GetSettings().lengthInSec = 1.0f;
        sub.GetSettings().startDelay = 0.5f;
        parent.GetSubModule().subEmitterBirth = &sub;
        Frame(0.025f);  // the parent is born
        std::vector<size_t> counts;
        for (int frame = 1; frame <= 140; ++frame)
        {
            Frame(0.025f);
            // In steps of 0.025 s these frames are 0.5, 1, 2 and 3.5 s after the birth frame,
            // matching the four counts of a case. For the looping one at 2 s that is (2 - 0.5) ×
            // 10 = 15.
            if (frame == 20 || frame == 40 || frame == 80 || frame == 140)
                counts.push_back(sub.GetParticleCount());
        }
        ASSERT_EQ(counts.size(), 4u);
        // Exact, since nothing may be emitted during the delay. The later counts allow one
        // particle more or less for rounding at the window's edges.
        EXPECT_EQ(counts[0], c.afterHalf);
        EXPECT_NEAR(double(counts[1]), double(c.afterOne), 1.0);
        EXPECT_NEAR(double(counts[2]), double(c.afterTwo), 1.0);
        EXPECT_NEAR(double(counts[3]), double(c.afterThreeAndAHalf), 1.0);
        // Removes this pair before the next case, so that its systems are not stepped along with
        // the new ones.
        DestroyAll();
    }
}

// A death seen while the frame is being simulated is queued, emitted at the frame's end and then
// moved forward by the time it missed, in whole fixed steps. The part left over is not simulated.
TEST_F(SubEmitterTest, QueuedRequestsAreEmittedAtTheFramesEndAndCaughtUpByFixedSteps)
{
    ParticleSystem& parent = Parent(0.01f);
    ParticleSystem& sub = Sub(0.0f, 1);
    parent.GetSubModule().subEmitterDeath = &sub;
    // The particle lives 0.01 s yet survives this frame of 0.02 s, because a burst particle is not
    // aged in the step that creates it.
    Frame(0.02f);  // born
    ASSERT_EQ(parent.GetParticleCount(), 1u);
    // Four steps of 0.025 s: death in the first, three more make the request
    // 0.075 s old, three whole fixed steps of 0.02 s.
    Frame(0.1f);
    ASSERT_EQ(sub.GetParticleCount(), 1u);
    // 0.075 / 0.02 is 3.75, so three steps are made at speed 1, which gives 0.06.
    EXPECT_NEAR(sub.GetParticles().position[0].z, 3 * 0.02f, 1e-5f);
    EXPECT_EQ(parent.GetQueuedSubEmissionCount(), 0u);
}

// Empty references are passed over and the found systems are packed from index 0, so a position in
// the result does not tell which field it came from. The same system is counted once for each
// field that names it.
TEST_F(SubEmitterTest, OnlyResolvedReferencesCountTheUnnumberedFirst)
{
    ParticleSystem& parent = Parent(1.0f);
    ParticleSystem& a = Sub(0.0f, 0);
    ParticleSystem& b = Sub(0.0f, 0);
    SubModule& module = parent.GetSubModule();
    // The unnumbered birth field stays empty, which shows that a gap before a numbered one does
    // not end the search.
    module.subEmitterBirth1 = &a;
    ParticleSystem* systems[6];
    EXPECT_EQ(module.GetSubEmitters(kSubEmitterBirth, systems), 1);
    EXPECT_EQ(systems[0], &a);
    module.subEmitterDeath = &b;
    module.subEmitterDeath1 = &a;
    // Births come before deaths, giving a, b, a. The unnumbered death field precedes death 1, so b
    // is at index 1.
    EXPECT_EQ(module.GetAllSubEmitters(systems), 3);
    EXPECT_EQ(systems[1], &b);
    // A kind that does not exist gives a count of 0.
    EXPECT_EQ(module.CountSubEmitters(7), 0);
    DestroyObjectImmediate(&b.GetGameObject());
    // The list holds the parent, a and b in that order, so index 2 is the object just destroyed.
    // Left in, its pointer would be used again by DestroyAll.
    m_GameObjects.erase(m_GameObjects.begin() + 2);
    // The field still names b, but that reference no longer resolves, so of the two death fields
    // only the one naming a counts.
    EXPECT_EQ(module.CountSubEmitters(kSubEmitterDeath), 1);
}

// Runs the same request through two fresh pairs, one with the way back from b to a open and one
// with it closed, and expects equal counts. Particles that got back into a would raise the counts
// of the first run.
TEST_F(SubEmitterTest, SystemsFeedingEachOtherDirectlyEndTheirChain)
{
    // Particles that die as they are born; a feeds b by its deaths, and b
    // feeds a back only in the first pair.
    auto run = [&](bool feedBack)
    {
        ParticleSystem& a = Sub(1e6f, 0);
        ParticleSystem& b = Sub(1e6f, 0);
        for (ParticleSystem* system : {&a, &b})
        {
            SetScalar(system->GetInitialModule().GetLifeTimeCurve(), 0.0f);
            // Both references are set in either run; the module's enabled flag on b is the only
            // thing that differs between them.
            system->GetSubModule().SetEnabled(system == &a || feedBack);
        }
        a.GetSubModule().subEmitterDeath = &b;
        b.GetSubModule().subEmitterDeath = &a;
        a.PrepareForUpdate(0.02f);  // not collecting: deaths emit at once
        b.PrepareForUpdate(0.02f);
        SubEmitterEmission request{};
        request.total = request.rateCount = 10;
        request.accumulator.interval = 0.1f;
        request.step = 1e-4f;
        // The second argument selects the store: with true the particles go to the staging store,
        // which is why the counts below are taken there, and with false they go straight into the
        // main one.
        a.EmitFromParticle(request, true);
        return std::pair{a.GetStagingParticles().GetParticleCount(),
                         b.GetStagingParticles().GetParticleCount()};
    };
    const auto fed = run(true);
    const auto alone = run(false);
    // Proves that a's deaths did reach b. If nothing were passed on at all, the comparison below
    // would hold without testing anything.
    EXPECT_GT(alone.second, 0u);
    // b's deaths back into a are dropped: a is already emitting up the chain.
    EXPECT_EQ(fed, alone);
}

// Of 5 requested particles 3 fit under the limit and the rest are dropped. Lowering the limit to 1
// afterwards blocks further emission but leaves the 3 in place.
TEST_F(SubEmitterTest, AFullSubStoreTakesNothingAndIsNeverShrunk)
{
    ParticleSystem& sub = Sub(0.0f, 0);
    sub.GetInitialModule().SetMaxNumParticles(3);
    SubEmitterEmission request{};
    request.total = 5;
    request.step = 0.02f;
    sub.EmitFromParticle(request, false);
    EXPECT_EQ(sub.GetParticleCount(), 3u);
    sub.GetInitialModule().SetMaxNumParticles(1);
    sub.EmitFromParticle(request, false);
    EXPECT_EQ(sub.GetParticleCount(), 3u);
}

// Fast-forward: a looping system of rate 10, 3-second lives and no shape.
class FastForwardTest : public ParticleSystemTest
{
protected:
    // The settings change after the system has started on awake, so prewarm takes effect at the
    // next Play. The fixed seed makes two systems from this helper emit the same particles.
    ParticleSystem& Looping(bool prewarm)
    {
        ParticleSystem& system = NewSystem();
        system.GetSettings().prewarm = prewarm;
        system.GetSettings().randomSeed = 3;
        system.GetShapeModule().SetEnabled(false);
        SetScalar(system.GetInitialModule().GetLifeTimeCurve(), 3.0f);
        SetRate(system, 10.0f);
        return system;
    }
    // A particle's age is its start lifetime minus what is left of it. An empty system gives 0.
    static float OldestAge(const ParticleSystem& system)
    {
        const ParticleSystemParticles& p = system.GetParticles();
        float oldest = 0.0f;
        for (size_t i = 0; i < p.GetParticleCount(); ++i)
            oldest = std::max(oldest, p.startLifetime[i] - p.lifetime[i]);
        return oldest;
    }

    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
};

// Particles born more than one lifetime before the end would be dead by then, so their time need
// not be simulated. With a cycle of 5 s and lives of 3 s, the window is 3 s long and starts at 5 -
// 3 = 2 s.
TEST_F(FastForwardTest, PrewarmSimulatesOnlyTheLastLifetimeOfACycle)
{
    ASSERT_FLOAT_EQ(m_Time->GetFixedDeltaTime(), 0.02f);
    ParticleSystem& system = Looping(true);
    float length = 0.0f;
    ASSERT_TRUE(ParticleSystemTestAccess::Window(system, 0.0f, length));
    EXPECT_FLOAT_EQ(length, 3.0f);
    EXPECT_FLOAT_EQ(system.GetState().timeInCycle, 2.0f);

    system.Play();
    EXPECT_TRUE(system.IsPlaying());
    // Rate 10 over the 3 s window gives 30; one may be missing or extra at the edges.
    EXPECT_NEAR(double(system.GetParticleCount()), 30.0, 1.0);
    EXPECT_LE(OldestAge(system), 3.0f + 1e-3f);
    // Playing goes on from the simulated time, the cycle's end.
    const float t = system.GetState().timeInCycle;
    // The end of the cycle may read as just under 5 or, once wrapped, as just over 0. Taking the
    // smaller distance accepts both.
    EXPECT_LT(std::min(t, 5.0f - t), 0.05f);
}

// Near 1e9 neighbouring floats are 64 apart, so adding a step of 0.02 would leave the time
// unchanged and the simulation could not reach its end. The prewarm has to notice this and leave
// the system empty and waiting for a restart.
TEST_F(FastForwardTest, ADurationTooLargeForTheStepFailsAndStaysCleared)
{
    ParticleSystem& system = Looping(true);
    system.GetSettings().lengthInSec = 1e9f;
    // Announced before Play, because the message is logged during that call.
    TestLog::ExpectError("Precision issue while prewarming particle system - 'Duration' or "
                         "'Start Lifetime' is likely a too large value.");
    system.Play();
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_TRUE(system.GetState().needRestart && system.GetState().stopEmitting);
}

// Jumping ahead by 100 s costs no more than one lifetime and one step of simulation, since older
// particles would be dead in the result. The system is left paused: not playing but alive.
TEST_F(FastForwardTest, CatchingUpSimulatesAtMostTheLongestLifetimeAndAStep)
{
    ParticleSystem& system = Looping(false);
    float length = 0.0f;
    ASSERT_TRUE(ParticleSystemTestAccess::Window(system, 100.0f, length));
    EXPECT_LE(length, 3.0f + 0.02f + 1e-4f);
    system.Simulate(true, 100.0f);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.IsAlive());  // paused
    EXPECT_GT(system.GetParticleCount(), 20u);
    EXPECT_LE(OldestAge(system), 3.0f + 1e-3f);

    // A non-looping system whose particles would all be dead is cleared instead.
    ParticleSystem& once = Looping(false);
    once.GetSettings().looping = false;
    // This system emits for 5 s and its last particles die at 8 s, so at 100 s nothing can be left
    // to simulate.
    once.Simulate(true, 100.0f);
    EXPECT_EQ(once.GetParticleCount(), 0u);
    EXPECT_TRUE(once.GetState().needRestart);
}

// The bounds must cover the whole life of a particle and not where it is now: after 0.1 s none has
// moved further than 0.2 along x, yet the box reaches 6.
TEST_F(FastForwardTest, CullableBoundsReachAsFarAsVelocityAndForceCarry)
{
    ParticleSystem& system = Looping(false);
    // With size 0 the box is not widened by the particles' extent, so the values below come from
    // motion alone.
    SetScalar(system.GetInitialModule().GetSizeCurve(), 0.0f);
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.SetEnabled(true);
    SetScalar(velocity.x, 2.0f);
    SetScalar(velocity.y, 0.0f);
    SetScalar(velocity.z, 0.0f);
    ForceModule& force = system.GetForceModule();
    force.SetEnabled(true);
    SetScalar(force.x, 0.0f);
    SetScalar(force.y, -1.0f);
    SetScalar(force.z, 0.0f);
    system.Play();
    Frame(0.1f);
    ASSERT_TRUE(system.IsCullable());
    ASSERT_GT(system.GetParticleCount(), 0u);
    // Over a 3-second life: 2 × 3 along x, −½ × 3² along y.
    EXPECT_NEAR(system.GetState().boundsMax.x, 6.0f, 1e-3f);
    EXPECT_NEAR(system.GetState().boundsMin.y, -4.5f, 1e-3f);
}

// Rebuilds particles from hand-made records whose second value is their age. With lives of 3 s,
// the record aged 5 s yields nothing and is removed from the list; the one aged 1 s yields its 2
// particles with 3 - 1 = 2 s left.
TEST_F(FastForwardTest, ARecordWhoseParticlesAllDiedIsDropped)
{
    ParticleSystem& system = Looping(false);
    dynamic_array<EmissionRecord>& records = ParticleSystemTestAccess::Records(system);
    records.push_back(EmissionRecord{1.0f, 5.0f, 0.0f, 0.0f, 4, 0});  // older than 3 s
    records.push_back(EmissionRecord{1.0f, 1.0f, 0.0f, 0.0f, 2, 0});
    ParticleSystemTestAccess::Regenerate(system);
    EXPECT_EQ(system.GetParticleCount(), 2u);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].count, 2);
    EXPECT_NEAR(system.GetParticles().lifetime[0], 2.0f, 1e-5f);

    // A lifetime of 0 still gives a start lifetime the age can be divided by.
    SetScalar(system.GetInitialModule().GetLifeTimeCurve(), 0.0f);
    // The surviving record from the first half is still in the list and has to go, or it would be
    // evaluated again with the new lifetime.
    records.clear();
    records.push_back(EmissionRecord{1.0f, 0.0f, 0.0f, 0.0f, 1, 0});
    ParticleSystemTestAccess::Regenerate(system);
    // One particle and not three: regenerating replaces the store's contents instead of adding to
    // them.
    ASSERT_EQ(system.GetParticleCount(), 1u);
    EXPECT_EQ(system.GetParticles().startLifetime[0], 1e-5f);
    // The lower limit applies to the start lifetime alone; the time left stays at the 0 that the
    // curve gives.
    EXPECT_EQ(system.GetParticles().lifetime[0], 0.0f);
}

// Builds the same system twice, with the same seed, and brings it to 2 s once by evaluating
// positions directly and once by stepping. Both ways must give the same particles at nearly the
// same places.
TEST_F(FastForwardTest, ClosedFormAgreesWithStepwiseSimulation)
{
    ScopedGravityPhysics physics(Vector3f(0.0f, -9.81f, 0.0f));
    std::vector<std::vector<Vector3f>> results;
    for (bool procedural : {true, false})
    {
        ParticleSystem& system = Looping(false);
        SetScalar(system.GetInitialModule().GetSpeedCurve(), 2.0f);
        system.GetInitialModule().SetGravityModifier(0.5f);
        VelocityModule& velocity = system.GetVelocityModule();
        velocity.SetEnabled(true);
        SetScalar(velocity.x, 1.0f);
        SetScalar(velocity.y, 0.0f);
        SetScalar(velocity.z, 0.0f);
        // Overrides the state by hand after the modules are set up, so the second pass has to step
        // a system that could also be computed directly.
        system.GetState().supportsProcedural = procedural;
        system.Simulate(true, 2.0f);
        std::vector<Vector3f> positions(system.GetParticles().position.begin(),
                                        system.GetParticles().position.end());
        // The two ways may store particles in a different order. At speed 2 along z, z grows with
        // age, so sorting by it pairs up the same particles.
        std::sort(positions.begin(), positions.end(),
                  [](const Vector3f& a, const Vector3f& b) { return a.z < b.z; });
        results.push_back(positions);
    }
    // The loop below indexes both results with the size of the first, so they must be equally
    // long.
    ASSERT_EQ(results[0].size(), results[1].size());
    ASSERT_GT(results[0].size(), 10u);
    // Along z and x within a millimetre. The steps add gravity to the velocity
    // before moving, which drops a particle of age a by ½·g·s·a more than the
    // closed form does: with g = 4.905 and s = 0.02, 0.05 × a (a = z / 2).
    for (size_t i = 0; i < results[0].size(); ++i)
    {
        const float age = results[0][i].z / 2.0f;
        EXPECT_NEAR(results[0][i].x, results[1][i].x, 1e-3f) << i;
        EXPECT_NEAR(results[0][i].y, results[1][i].y, 0.05f * age + 1e-3f) << i;
        EXPECT_NEAR(results[0][i].z, results[1][i].z, 1e-3f) << i;
    }
}

// The particle arrays of one system after 120 frames of 1/60 s.
struct Snapshot
{
    std::vector<Vector3f> position, velocity;
    std::vector<float> lifetime, size;
    std::vector<uint32_t> seed;

    // Compares bits and not values, which is stricter than comparing floats: 0 and -0 count as
    // different here.
    bool operator==(const Snapshot& o) const
    {
        auto same = [](const auto& a, const auto& b) {
            // The sizes are compared first, so memcmp stays within both arrays. The a[0] inside
            // sizeof is not evaluated, which makes it valid for an empty vector too.
            return a.size() == b.size() &&
                   std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
        };
        return same(position, o.position) && same(velocity, o.velocity) &&
               same(lifetime, o.lifetime) && same(size, o.size) && same(seed, o.seed);
    }
};

class ParticleDeterminism : public ParticleSystemTest
{
protected:
    // Replaces the base version so that no queue exists yet when Run creates one with its own
    // worker count. The inherited TearDown still runs at the end.
    void SetUp() override {}

    // Simulates a number of identical systems for two seconds and returns copies of the first
    // one's arrays. The queue is created and destroyed inside, so one test can call this
    // repeatedly with different worker counts.
    Snapshot Run(int workers, int systems)
    {
        CreateJobQueue(workers);
        std::vector<ParticleSystem*> all;
        for (int i = 0; i < systems; ++i)
        {
            ParticleSystem& system = NewSystem();
            system.GetSettings().randomSeed = 5;
            // The modules took their seeds when the system was created, so a seed changed
            // afterwards has to be handed to them again before Play.
            system.GetInitialModule().ResetSeed(system.GetSettings());
            system.GetShapeModule().ResetSeed(system.GetSettings());
            SetRate(system, 10.0f);
            system.GetEmissionModule().SetBurst(0, 0.5f, 7);
            system.GetEmissionModule().SetBurst(1, 1.25f, 4);
            system.GetEmissionModule().SetBurstCount(2);
            SetScalar(system.GetInitialModule().GetLifeTimeCurve(), 1.5f);
            // The first system has index 0 and so has collision enabled in any run, which keeps
            // the snapshots comparable however many systems run beside it.
            system.GetCollisionModule().SetEnabled(i % 3 == 0);  // both job lists
            system.Play();
            all.push_back(&system);
        }
        for (int frame = 0; frame < 120; ++frame)
            Frame(1.0f / 60.0f);
        const ParticleSystemParticles& p = all.front()->GetParticles();
        Snapshot s;
        const size_t n = p.GetParticleCount();
        s.position.assign(p.position.begin(), p.position.begin() + n);
        s.velocity.assign(p.velocity.begin(), p.velocity.begin() + n);
        s.lifetime.assign(p.lifetime.begin(), p.lifetime.begin() + n);
        s.size.assign(p.size.begin(), p.size.begin() + n);
        s.seed.assign(p.randomSeed.begin(), p.randomSeed.begin() + n);
        for (ParticleSystem* other : all)
        {
            // The others are checked by count alone, since those without collision go through the
            // other job list.
            EXPECT_EQ(other->GetParticleCount(), n);
        }
        // After this p refers to a destroyed system; the snapshot holds copies and stays valid.
        DestroyAll();
        DestroyJobQueue();
        return s;
    }
};

// The reference runs one system without workers. Running 24 systems with 0, 1 and 4 workers must
// not change a bit of the first one, so neither the neighbours nor the order in which jobs finish
// may influence its random numbers or its arithmetic.
TEST_F(ParticleDeterminism, FixedSeedReplaysBitForBitOnAnyWorkerCount)
{
    const Snapshot reference = Run(0, 1);
    // Makes sure there are particles to compare, since two empty snapshots would be equal as well.
    EXPECT_GT(reference.position.size(), 10u);
    for (int workers : {0, 1, 4})
        EXPECT_TRUE(Run(workers, 24) == reference) << workers << " workers";
}
}  // namespace

namespace
{
// Covers what module start and cleanup install and remove, and the update triggered by the end of
// a scene load.
TEST_F(ParticleSystemTest, TheModuleStartInstallsTheHooksAndTheInterface)
{
    InitializeEngineModules();
    ASSERT_NE(GetIParticleSystem(), nullptr);
    EXPECT_NE(GetFrameStep(FrameStep::ParticlesBeginUpdate), nullptr);
    EXPECT_NE(GetFrameStep(FrameStep::ParticlesEndUpdate), nullptr);

    // After a scene's objects woke, systems playing on awake update at once.
    ScopedManager<TimeManager> time(kTimeManagerSlot);
    ScopedVirtualClock clock;
    // The first update gives the time manager its starting point; after the clock has moved by
    // 0.02 s, the second one produces a frame time that is not zero.
    time->Update();
    clock.Advance(0.02);
    time->Update();
    ParticleSystem& system = NewSystem();
    system.GetEmissionModule().SetBurst(0, 0.0f, 2);
    system.GetEmissionModule().SetBurstCount(1);
    // No Frame is called here: the two burst particles appear because the callback itself updates
    // the systems that started on awake.
    GetGlobalCallbacks().sceneLoadCleanup.Invoke();
    EXPECT_EQ(system.GetParticleCount(), 2u);

    CleanupEngineModules();
    // After cleanup neither the interface nor the begin step may remain, or the frame loop would
    // go on calling into a module that has been shut down.
    EXPECT_EQ(GetIParticleSystem(), nullptr);
    EXPECT_EQ(GetFrameStep(FrameStep::ParticlesBeginUpdate), nullptr);
}
}  // namespace
