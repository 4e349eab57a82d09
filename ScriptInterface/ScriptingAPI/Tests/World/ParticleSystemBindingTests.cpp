// TavixEngine.ParticleSystem as scripts reach it: the five internal calls and
// the forms that include the systems below.

#include <gtest/gtest.h>

#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"

namespace
{
using Managed = TavixEngine::ParticleSystem;

// The class name of the managed exception that f throws, "" when none.
template <typename F>
std::string ThrownClass(F&& f)
{
    // Just the scripting exception is caught here. A C++ exception of another type passes through,
    // and gtest reports it as a failure of the test.
    try
    {
        f();
    }
    catch (const ScriptingThrownException& e)
    {
        return ScriptingClassGetName(ScriptingObjectGetClass(e.GetException()));
    }
    // Reached when f returns normally, so an expected class name is then compared with "" and the
    // check fails instead of passing silently.
    return "";
}

// Each test drives the managed object and looks at the engine system behind it, or the other way
// round. Systems start silent and stopped, so a test decides by itself what emits and when.
class ParticleSystemBinding : public ScriptComponentTest
{
protected:
    // A game object under parent (or at the root) with a particle system that
    // emits nothing by itself, stopped; its engine system.
    ::ParticleSystem& NewSystem(const char* name, GameObject* parent = nullptr)
    {
        GameObject& gameObject = NewGameObject(name);
        if (parent != nullptr)
            gameObject.GetTransform()->SetParent(parent->GetTransform());
        EngineString error;
        auto* system = static_cast<::ParticleSystem*>(
            AddComponentWithoutChecks(gameObject, ClassID(ParticleSystem), &error));
        EXPECT_TRUE(error.empty()) << error;
        // The curve is changed in place through the reference. BuildPolynomials follows the new
        // scalar here and wherever else the fixture or a test changes a curve that a later Update
        // will use.
        MinMaxCurve& rate = system->GetEmissionModule().GetRate();
        rate.scalar = 0.0f;
        rate.BuildPolynomials();
        system->Deactivate(kNormalDeactivate);
        return *system;
    }
    // Asking twice for the same system has to give the same managed object: the tests compare
    // these pointers with the elements of a returned array.
    static Managed* ManagedOf(::ParticleSystem& system)
    {
        return static_cast<Managed*>(GetOrCreateScriptingObject(&system));
    }
    // One burst of count particles that live long.
    static void Burst(::ParticleSystem& system, int count)
    {
        // Slot 0 fires at time 0, in the first update after play. The count is narrowed to 16
        // bits, so it must stay within 0 to 65535.
        system.GetEmissionModule().SetBurst(0, 0.0f, uint16_t(count));
        system.GetEmissionModule().SetBurstCount(1);
        // A lifetime of 100 against steps of 0.02 means that no particle dies of age, so a changed
        // count comes from emission or clearing.
        system.GetInitialModule().GetLifeTimeCurve().scalar = 100.0f;
        system.GetInitialModule().GetLifeTimeCurve().BuildPolynomials();
    }
};

TEST_F(ParticleSystemBinding, DisablingEmissionKeepsLiveParticles)
{
    ::ParticleSystem& system = NewSystem("Sparks");
    Burst(system, 5);
    // A rate of 100 per second over a step of 0.02 gives about two particles on top of the burst
    // of five.
    system.GetEmissionModule().GetRate().scalar = 100.0f;
    system.GetEmissionModule().GetRate().BuildPolynomials();
    Managed* managed = ManagedOf(system);
    managed->Play();
    system.Update(0.02f);
    const size_t alive = system.GetParticleCount();
    // More than five proves that the rate emits too. Without that, the unchanged count at the end
    // would say nothing about emission being off.
    ASSERT_GT(alive, 5u);
    managed->set_enableEmission(false);
    EXPECT_TRUE(system.GetState().runtimeModified);
    EXPECT_FALSE(system.IsCullable());
    system.Update(0.02f);
    EXPECT_EQ(system.GetParticleCount(), alive);
}

TEST_F(ParticleSystemBinding, StartLifetimeIsTheScalarWhateverTheMode)
{
    ::ParticleSystem& system = NewSystem("Smoke");
    MinMaxCurve& lifetime = system.GetInitialModule().GetLifeTimeCurve();
    // The three candidates differ on purpose: the scalar is 2.5, the curves hold 1 and 3, and
    // their mean would be 2. The answer therefore shows which one was read.
    lifetime.scalar = 2.5f;
    lifetime.minMaxState = kMinMaxTwoScalars;
    Keyframe low(0.0f, 1.0f), high(0.0f, 3.0f);
    // Assign takes a begin and end pointer, so a single key is passed as a range of one.
    lifetime.minCurve.Assign(&low, &low + 1);
    lifetime.maxCurve.Assign(&high, &high + 1);
    EXPECT_EQ(ManagedOf(system)->get_startLifetime(), 2.5f);
}

TEST_F(ParticleSystemBinding, AClearedStoppedSystemIsNotAlive)
{
    ::ParticleSystem& system = NewSystem("Dust");
    Burst(system, 3);
    Managed* managed = ManagedOf(system);
    managed->Internal_Play();
    system.Update(0.02f);
    system.Deactivate(kNormalDeactivate);  // stopped again
    // Takes the particles away directly on the engine side, without the managed Clear, which is
    // tested further down.
    system.GetParticles().SetUsedSize(0);
    EXPECT_FALSE(managed->Internal_IsAlive());
    managed->Internal_Play();
    system.Update(0.02f);
    EXPECT_TRUE(managed->Internal_IsAlive());
    // Particles are still there at this point. Clear has to remove them before the system stops
    // counting as alive.
    system.GetState().stopEmitting = true;
    managed->Internal_Clear();
    EXPECT_FALSE(managed->Internal_IsAlive());
}

TEST_F(ParticleSystemBinding, NullOrDestroyedSystemsRaiseNullReference)
{
    EXPECT_EQ(ThrownClass([] { InternalCall(ParticleSystem_Internal_Play)(nullptr); }),
              "NullReferenceException");
    ::ParticleSystem& system = NewSystem("Gone");
    Managed* managed = ManagedOf(system);
    // The engine object goes, but the managed one stays reachable through the pointer, as it would
    // for a script that kept a reference.
    DestroyObjectImmediate(&system);
    EXPECT_EQ(ThrownClass([&] { managed->Internal_IsAlive(); }), "NullReferenceException");
    EXPECT_EQ(ThrownClass([&] { managed->Play(); }), "NullReferenceException");
    // This form answers null for a destroyed system, where the calls above raise.
    EXPECT_EQ(Managed::GetParticleSystems(managed), nullptr);
}

TEST_F(ParticleSystemBinding, AChildWithoutASystemEndsItsBranch)
{
    ::ParticleSystem& root = NewSystem("Root");
    GameObject& plain = NewGameObject("Plain");
    plain.GetTransform()->SetParent(root.GetGameObject().GetTransform());
    ::ParticleSystem& hidden = NewSystem("Hidden", &plain);
    ::ParticleSystem& child = NewSystem("Child", &root.GetGameObject());
    ::ParticleSystem& grandchild = NewSystem("Grandchild", &child.GetGameObject());

    // A parent comes before its child in the array. Plain has no system, so the walk stops there
    // and Hidden below it is left out: three entries, not four.
    auto* systems = Managed::GetParticleSystems(ManagedOf(root));
    ASSERT_NE(systems, nullptr);
    ASSERT_EQ(systems->get_Length(), 3);
    EXPECT_EQ((*systems)[0], ManagedOf(root));
    EXPECT_EQ((*systems)[1], ManagedOf(child));
    EXPECT_EQ((*systems)[2], ManagedOf(grandchild));

    ManagedOf(root)->Play();
    EXPECT_TRUE(grandchild.IsPlaying());
    EXPECT_FALSE(hidden.IsPlaying());
    hidden.GetState().needRestart = false;  // alive, but never asked
    EXPECT_TRUE(ManagedOf(root)->IsAlive());
    // Stops the three systems that the walk reaches; Hidden is left alive on purpose.
    root.GetState().stopEmitting = child.GetState().stopEmitting = true;
    grandchild.GetState().stopEmitting = true;
    ManagedOf(root)->Clear();
    EXPECT_FALSE(grandchild.IsPlaying());
    EXPECT_FALSE(ManagedOf(root)->IsAlive());
    // Asked for itself alone, Hidden is alive, so the false answer just above comes from the walk
    // not reaching it.
    EXPECT_TRUE(ManagedOf(hidden)->IsAlive(false));
}

TEST_F(ParticleSystemBinding, IsAliveAnswersAtTheFirstAliveSystem)
{
    ::ParticleSystem& root = NewSystem("Root");
    ::ParticleSystem& first = NewSystem("First", &root.GetGameObject());
    NewSystem("Second", &root.GetGameObject());
    EXPECT_FALSE(ManagedOf(root)->IsAlive());
    // Clearing needRestart is enough to make a stopped system without particles count as alive, so
    // no update is needed.
    first.GetState().needRestart = false;
    EXPECT_TRUE(ManagedOf(root)->IsAlive());
    // With false the children are not asked, and the root itself is still not alive.
    EXPECT_FALSE(ManagedOf(root)->IsAlive(false));
}
}  // namespace
