// The GI scene manager with test clients: the client order, the suspending GI
// mode, the phases, the lights and environment handed on only when they
// changed, the hooks it installs and the first scene's "mainData".

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GI/GISceneManager.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"

namespace
{
// Log shared by the clients of a test, one "name what" entry per call. Comparing the whole vector
// checks which callbacks ran and also their order across clients. The fixture empties it before
// each test; a test that has several steps clears it between them.
std::vector<std::string> s_Calls;

// Logs the callbacks under the client's name and gives settable answers for selection, environment
// and activity. The tests change those answers between frames to see what the manager does next.
class TestClient : public GISceneManagerClient
{
public:
    TestClient(const char* name, int32_t order, int32_t phases)
        : m_Name(name), m_Order(order), m_Phases(phases)
    {
    }
    ~TestClient() override = default;

    int32_t GetSortOrder() override { return m_Order; }
    int32_t GetUpdatePhases() override { return m_Phases; }
    void OnSceneLoaded(const EngineString& path) override
    {
        Record(std::string("scene ") + path.c_str());
    }
    int32_t ReservedAbstractA() override { return 0; }
    void ReservedAbstractB() override {}
    void PreUpdate() override { Record("pre"); }
    void OnLightsChanged(const GILightSetDiff& diff) override
    {
        Record("lights");
        // Copied so that a test can look at the entries after the callback has returned. Each call
        // replaces the previous diff, so lastDiff holds the latest one only.
        lastDiff.added.assign(diff.added.begin(), diff.added.end());
        lastDiff.removed.assign(diff.removed.begin(), diff.removed.end());
        // The tests read GetLightSet() afterwards, so the override must still let the base class
        // handle the diff.
        GISceneManagerClient::OnLightsChanged(diff);
    }
    void OnEnvironmentChanged(const Hash128& hash) override
    {
        Record("environment");
        // Passed on for the same reason: GetStoredEnvironmentHash() is checked after the call.
        GISceneManagerClient::OnEnvironmentChanged(hash);
    }
    int32_t GetLightSelection() override { return selection; }
    void Update() override
    {
        Record("update");
        // Switches the client off in the middle of a frame, after the manager has begun to serve
        // it.
        if (deactivateInUpdate)
            active = false;
    }
    void Clear() override
    {
        Record("clear");
        // Without the base call, the light set and the stored environment hash would not be empty
        // after a release, as the environment test expects.
        GISceneManagerClient::Clear();
    }
    Hash128 GetEnvironmentHash() override { return environment; }
    bool IsActive() override { return active; }

    void Record(const std::string& what) { s_Calls.push_back(m_Name + " " + what); }

    // The default lets both test lights through, the baked-only one included; 4 drops that one.
    int32_t selection = 7;
    Hash128 environment;
    bool active = true;
    bool deactivateInUpdate = false;
    GILightSetDiff lastDiff;
    std::string m_Name;
    int32_t m_Order, m_Phases;
};

// A client's phases are a bit mask. The order of the bits here says nothing about the calling
// order, which the phase test checks separately.
const int32_t kAllPhases =
    kGIPhaseLights | kGIPhaseEnvironment | kGIPhasePreUpdate | kGIPhaseUpdate;

// Gives each test a manager without clients, a light registry and two lights that the test adds to
// the registry itself when it needs them.
class GISceneManagerTest : public ::testing::Test
{
protected:
    GISceneManagerTest()
    {
        s_Calls.clear();
        // The registry may be there already. Only one made here is destroyed at the end, so that a
        // shared one outlives the test.
        if (GetLightRegistryPtr() == nullptr)
        {
            CreateLightRegistry();
            // Member initialisers have run before this body, so the false default cannot overwrite
            // the flag.
            m_MadeRegistry = true;
        }
        // A manager of the test's clients only (the GI runtime's start-up made
        // one with its own client).
        GISceneManager::Destroy();
        GISceneManager::Create();
    }
    ~GISceneManagerTest() override
    {
        // The manager goes first, then the lights leave the registry, and only then are the lights
        // and the registry destroyed.
        GISceneManager::Destroy();
        for (Light* light : {&m_LightA, &m_LightB})
            GetLightRegistryPtr()->Remove(*light);
        // Reset by hand because members are otherwise destroyed after this body, when the registry
        // may be gone. m_LightA and m_LightB refer to nothing from here on.
        m_Lights.reset();
        if (m_MadeRegistry)
            DestroyLightRegistry();
    }
    // Dereferences the current instance, so it may be called only while a manager exists, not
    // after a test has destroyed it.
    GISceneManager& Manager() { return *GISceneManager::Get(); }

    bool m_MadeRegistry = false;
    std::unique_ptr<TestLights> m_Lights = std::make_unique<TestLights>();
    // The references are initialised through m_Lights, so they must stay declared after it.
    Light& m_LightA = m_Lights->New();
    Light& m_LightB = m_Lights->New();
};

TEST_F(GISceneManagerTest, ClientsRunInSortOrderWhateverTheAddingOrder)
{
    for (bool lastFirst : {false, true})
    {
        // The orders are 3 and the largest int32_t, so a comparison that adds to or subtracts from
        // the order could overflow here.
        TestClient low("low", 3, kGIPhaseUpdate), last("last", 2147483647, kGIPhaseUpdate);
        s_Calls.clear();
        if (lastFirst)
        {
            Manager().AddClient(&last);
            // A null client must be ignored in the middle of adding real ones; the count of 0 at
            // the end confirms that it left no entry.
            Manager().AddClient(nullptr);
            Manager().AddClient(&low);
        }
        else
        {
            Manager().AddClient(&low);
            Manager().AddClient(nullptr);
            Manager().AddClient(&last);
        }
        Manager().Update();
        Manager().OnSceneLoaded(EngineString("Level1"));
        EXPECT_EQ(s_Calls, (std::vector<std::string>{"low update", "last update",
                                                     "low scene Level1", "last scene Level1"}))
            << lastFirst;
        Manager().RemoveClient(&low);
        Manager().RemoveClient(nullptr);
        Manager().RemoveClient(&last);
        // Removing a client a second time must change nothing.
        Manager().RemoveClient(&last);
        EXPECT_EQ(Manager().GetClientCount(), 0u);
    }
}

TEST_F(GISceneManagerTest, PhasesRunInTheirOrderAndSuspendedModeCallsNothingButRelease)
{
    // "none" asks for no phase, and "asleep" asks for every phase but is inactive, so an update
    // may log calls for "all" only.
    TestClient all("all", 1, kAllPhases), none("none", 2, 0), asleep("asleep", 3, kAllPhases);
    asleep.active = false;
    all.environment = Hash128(1, 2);
    GetLightRegistryPtr()->Add(m_LightA);
    for (TestClient* client : {&all, &none, &asleep})
        Manager().AddClient(client);

    Manager().Update();
    // The light, the environment hash and the phase mask are all set for "all", so each of the
    // four phases has something to report.
    EXPECT_EQ(s_Calls,
              (std::vector<std::string>{"all pre", "all lights", "all environment", "all update"}));

    ScopedManager<LightmapSettings> settings(kLightmapSettingsSlot);
    settings->giMode = LightmapSettings::kGIModeSuspended;
    s_Calls.clear();
    // Both a light and the environment change here. An empty log then shows that the mode held the
    // calls back, not that there was nothing to tell.
    all.environment = Hash128(3, 4);
    m_LightA.SetIntensity(3.0f);
    Manager().Update();
    Manager().OnSceneLoaded(EngineString("Level2"));
    EXPECT_TRUE(s_Calls.empty());
    Manager().ReleaseAllClients();
    // A release reaches clients whatever their phases or activity, even while GI is suspended.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"all clear", "none clear", "asleep clear"}));

    // Scene loads reach inactive clients too.
    settings->giMode = 1;
    s_Calls.clear();
    Manager().OnSceneLoaded(EngineString("Level3"));
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"all scene Level3", "none scene Level3",
                                                 "asleep scene Level3"}));
}

TEST_F(GISceneManagerTest, AClientTurningInactiveIsServedForTheRestOfTheFrame)
{
    TestClient first("first", 1, kGIPhaseUpdate), second("second", 2, kAllPhases);
    first.deactivateInUpdate = true;
    Manager().AddClient(&first);
    Manager().AddClient(&second);
    Manager().Update();
    // Each phase runs over the clients before the next one starts: "second pre" comes before
    // "first update" although "first" sorts earlier. No light is registered and the environment
    // hash is the default, so "second" gets neither of those calls.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"second pre", "first update", "second update"}));
    s_Calls.clear();
    Manager().Update();
    // The inactive state counts from the next frame on.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"second pre", "second update"}));
}

TEST_F(GISceneManagerTest, LightsAreHandedOnOnlyWhenTheyChange)
{
    TestClient client("c", 1, kGIPhaseLights);
    // Makes the second light one that a narrower selection can drop later in the test.
    m_LightB.SetLightmapping(kLightmappingBakedOnly);
    m_LightB.SetRange(20.0f);
    GetLightRegistryPtr()->Add(m_LightA);
    GetLightRegistryPtr()->Add(m_LightB);
    Manager().AddClient(&client);

    Manager().Update();
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_EQ(client.lastDiff.added.size(), 2u);
    EXPECT_EQ(client.GetLightSet().size(), 2u);

    s_Calls.clear();
    Manager().Update();
    // The same lights with the same content give no second callback.
    EXPECT_TRUE(s_Calls.empty());

    // Taken before the change because a light's key is a hash of its content. A new colour
    // therefore shows as one removal under the old key and one addition under the new key, both
    // with the same light ID.
    const Hash128 oldHash = ComputeGILightHash(m_LightA);
    m_LightA.SetColor(ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    Manager().Update();
    ASSERT_EQ(s_Calls.size(), 1u);
    ASSERT_EQ(client.lastDiff.removed.size(), 1u);
    ASSERT_EQ(client.lastDiff.added.size(), 1u);
    EXPECT_EQ(client.lastDiff.removed[0].key, oldHash);
    EXPECT_EQ(client.lastDiff.added[0].key, ComputeGILightHash(m_LightA));
    EXPECT_EQ(client.lastDiff.removed[0].lightID, m_LightA.GetInstanceID());
    EXPECT_EQ(client.lastDiff.added[0].lightID, m_LightA.GetInstanceID());
    ASSERT_NE(client.GetLightSet().Find(ComputeGILightHash(m_LightA)), nullptr);
    EXPECT_EQ(client.GetLightSet().Find(oldHash), nullptr);

    // A realtime-only selection drops the baked light.
    s_Calls.clear();
    // m_LightA still passes this selection, so the diff has one removal and no addition although
    // no light was edited.
    client.selection = 4;
    Manager().Update();
    ASSERT_EQ(client.lastDiff.removed.size(), 1u);
    EXPECT_EQ(client.lastDiff.removed[0].lightID, m_LightB.GetInstanceID());
    EXPECT_TRUE(client.lastDiff.added.size() == 0);
}

TEST_F(GISceneManagerTest, EnvironmentIsReportedAgainAfterClear)
{
    TestClient client("c", 1, kGIPhaseEnvironment);
    client.environment = Hash128(7, 8);
    Manager().AddClient(&client);
    Manager().Update();
    Manager().Update();
    // Two updates, one entry: the second found the hash already reported.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"c environment"}));
    EXPECT_EQ(client.GetStoredEnvironmentHash(), Hash128(7, 8));

    // The released client knows nothing; the next frame tells it again.
    g_GISceneLoadHooks->releaseAllClients();
    EXPECT_FALSE(client.GetStoredEnvironmentHash().IsValid());
    EXPECT_EQ(client.GetLightSet().size(), 0u);
    // Needed because the release logged "c clear".
    s_Calls.clear();
    Manager().Update();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"c environment"}));

    // Only the second word differs.
    s_Calls.clear();
    client.environment = Hash128(7, 9);
    Manager().Update();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"c environment"}));
}

TEST_F(GISceneManagerTest, CreateInstallsTheHooksAndDestroyTakesThemOut)
{
    TestClient client("c", 1, kGIPhaseUpdate);
    Manager().AddClient(&client);
    // The step and the hooks are called through their global tables, as outside callers reach
    // them, not through the manager.
    ASSERT_NE(GetFrameStep(FrameStep::GIUpdate), nullptr);
    GetFrameStep(FrameStep::GIUpdate)();
    g_GISceneLoadHooks->sceneLoaded("mainData");
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"c update", "c scene mainData"}));
    // The fixture calls Destroy once more after the test, when no manager is left.
    GISceneManager::Destroy();
    EXPECT_FALSE(GISceneManager::Exists());
    EXPECT_EQ(GetFrameStep(FrameStep::GIUpdate), nullptr);
    // The hook table itself stays; only its function pointers become null, so callers must check
    // them.
    EXPECT_EQ(g_GISceneLoadHooks->sceneLoaded, nullptr);
    EXPECT_EQ(g_GISceneLoadHooks->releaseAllClients, nullptr);
}
}  // namespace
