// The achievements: counting the objects a table's definitions name (first
// definition only, distinct names or every object, the name's suffix dropped,
// the marker's stop), the platform switch, the score signal, and the platform
// component over the engine's game-center platform on a recording front end:
// the stored sign-in, the loads after a sign-in, the sign-out's event and the
// completion sent to the plug-in.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Data/Achievements/AchievementPlatform.h"
#include "Game/Data/Achievements/Achievements.h"
#include "Game/Data/Scene/AnimationSteps.h"
#include "Game/Data/Scene/SceneBehaviours.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Tests/SocialPlatformsTestSupport.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
#define SIGN_IN_RECORDER_MEMBERS(X) X(Method, Heard)

// Hears SignInChanged.
class SignInRecorder : public System::Object
{
    // The recorder is a managed class because SignInChanged takes a managed delegate: Heard is
    // bound to an instance with ActionOf<bool>::Bind.
    TAVIX_MANAGED_CLASS(SignInRecorder, System::Object)

    void Heard(bool value) { Lines().push_back(value ? "true" : "false"); }
    // The list is a function-local static, so it is shared by all recorders and outlives a test;
    // SetUp empties it.
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> s_Lines;
        return s_Lines;
    }

    TAVIX_MANAGED_MEMBERS(SIGN_IN_RECORDER_MEMBERS)
};

namespace
{
namespace Sdks = Tavix::ServiceSdks;

// The front end's calls in the order they were made. It stands at file level because the lambdas
// SetUp installs capture nothing and so cannot reach the fixture.
std::vector<std::string> s_Calls;
// What the front end answers when asked whether the player is authenticated; Answer changes it.
bool s_Authenticated = false;

// One row of a test's achievement table. In mode 1 the target given here has no effect, since the
// working copy takes the number of names instead.
struct Definition
{
    const char* id;
    int32_t mode;
    std::vector<const char*> names;
    int32_t target;
};

class AchievementsTest : public ServicesScene
{
protected:
    // Statics outlive a single test, so the singleton, the events and the recordings are reset
    // before anything is built.
    void SetUp() override
    {
        ServicesScene::SetUp();
        // With the instance and the event lists cleared, a manager left by an earlier test is
        // neither found again nor told of this test's objects, which would otherwise spoil the
        // counts.
        SingletonBehaviour<AchievementManager>::s_Instance = nullptr;
        SingletonBehaviour<AchievementManager>::s_Quitting = false;
        AchievementManager::SignInChanged = nullptr;
        CollectNotifier::Collected = nullptr;
        SceneAnnouncer::Announced = nullptr;
        AnimationStep::StepPlayed = nullptr;
        SwapController::Signal = nullptr;
        SignInRecorder::Lines().clear();
        s_Calls.clear();
        s_Authenticated = false;
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);  // the local user's picture is a texture
        // The whole set of front end calls is copied before its entries are replaced, so that
        // TearDown can put it back in one assignment.
        m_Saved = TavixEngine::g_GameCenterFrontEndCalls.EntriesForTests();
        ResetSocialPlatformForTests();
        TavixEngine::GameCenterFrontEndCalls& calls =
            TavixEngine::g_GameCenterFrontEndCalls.EntriesForTests();
        // Asking to sign in is only recorded here. The answer comes when the test calls Answer,
        // which lets a test look at the state between request and reply.
        calls.authenticate = [] { s_Calls.push_back("authenticate"); };
        calls.authenticated = [] { return s_Authenticated; };
        calls.userName = [] { return std::string("Ada"); };
        calls.userID = [] { return std::string("G:1"); };
        calls.underage = [] { return false; };
        calls.userImage = [] { return static_cast<TavixEngine::Texture2D*>(nullptr); };
        calls.loadAchievementDescriptions = [] { s_Calls.push_back("descriptions"); };
        calls.loadAchievements = [] { s_Calls.push_back("achievements"); };
        // Score and board are joined into one text, so a single comparison such as "score 1501
        // board" checks both.
        calls.reportScore = [](int64_t score, const std::string& board)
        { s_Calls.push_back("score " + std::to_string(score) + " " + board); };
        calls.showAchievementsUI = [] { s_Calls.push_back("show achievements"); };
        calls.showDefaultAchievementBanner = [](bool) {};
    }
    // Undone in reverse: the front end first, then the textures while the null device they were
    // made on is still current, then the former device, and the base fixture last.
    void TearDown() override
    {
        TavixEngine::g_GameCenterFrontEndCalls.EntriesForTests() = m_Saved;
        ResetSocialPlatformForTests();
        m_Textures.Destroy();
        SetGfxDevice(m_Previous);
        ServicesScene::TearDown();
    }
    // The table resource with the definitions, and the manager initialised.
    AchievementManager* Manager(std::initializer_list<Definition> definitions)
    {
        // The leaderboard id belongs to the table, not to a definition, so every test that uses
        // this helper reports scores to "board".
        auto* table = NewAsset<AchievementTable>();
        table->leaderboardId = Str("board");
        table->achievementDefinitions =
            System::ArrayOf<AchievementDefinition*>::New(int32_t(definitions.size()));
        int32_t i = 0;
        for (const Definition& d : definitions)
        {
            auto* definition = New<AchievementDefinition>();
            definition->achievementId = Str(d.id);
            // Each text is derived from the id but differs from it: "one" gives "gc.one" and "The
            // one". A check can thus tell which of the three texts was used.
            definition->gameCenterId = Str((std::string("gc.") + d.id).c_str());
            definition->displayName = Str((std::string("The ") + d.id).c_str());
            definition->countMode = d.mode;
            definition->targetCount = d.target;
            definition->objectNames = New<TextList>();
            for (const char* name : d.names)
                definition->objectNames->Add(Str(name));
            (*table->achievementDefinitions)[i++] = definition;
        }
        // The table must be a resource before Initialize runs, because that is when the manager
        // loads it and makes its working copies.
        AddResource("Achievements/AchievementTable", table);
        AchievementManager* manager = AchievementManager::get_Instance();
        manager->Initialize();
        return manager;
    }
    void Count(AchievementManager* manager, const char* name)
    {
        // A new object is made for each call, so counting "E" twice means two objects of the same
        // name, not one object seen twice.
        manager->CountObject(&*NewObject(name));
    }
    TavixEngine::GameObject* NewObject(const char* name) { return Managed(NewGameObject(name)); }
    // The ids completed in this test, in order.
    static std::vector<std::string> Completed()
    {
        std::vector<std::string> ids;
        const std::string head = "AchievementManager: complete ";
        // Completions are read from the log. The search from position 0 accepts a line only if it
        // begins with the head, and the rest is the id: "AchievementManager: complete pair" gives
        // "pair".
        for (const std::string& line : LogLines())
            if (line.rfind(head, 0) == 0)
                ids.push_back(line.substr(head.size()));
        return ids;
    }
    // Signs the player in through the platform, as the game service answers.
    static void Answer(bool success)
    {
        // The flag is set before the callback, so that code asking the front end while the
        // callback runs already gets the new answer.
        s_Authenticated = success;
        TavixEngine::SocialPlatforms::GameCenter::GameCenterPlatform::AuthenticateCallbackWrapper(
            success ? 1 : 0);
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    TavixEngine::GameCenterFrontEndCalls m_Saved;
    TexturesSinceForTests m_Textures;
};

TEST_F(AchievementsTest, ObjectsCountForTheFirstDefinitionThatNamesThemUpToItsTarget)
{
    // "first" and "second" share the name A, "pair" counts distinct names, and "three" counts
    // objects of one name. "first" gets one of its two objects, so it must not appear among the
    // completed ids.
    AchievementManager* manager = Manager({{"first", 0, {"A", "C"}, 2},
                                           {"second", 0, {"A"}, 1},
                                           {"pair", 1, {"B", "D"}, 0},
                                           {"three", 0, {"E"}, 3}});
    Count(manager, "A");
    EXPECT_EQ(manager->FindById(Str("second"))->progressCount, 0);  // only the first counts A
    EXPECT_EQ(manager->FindById(Str("pair"))->targetCount, 2);      // mode 1: one per name

    Count(manager, "B");
    Count(manager, "B(Clone)");  // the suffix is dropped: B again, not counted
    EXPECT_EQ(manager->FindById(Str("pair"))->progressCount, 1);
    // D is the second distinct name, which brings "pair" to 2 of 2 and completes it; the repeated
    // B had left it at 1.
    Count(manager, "D(Clone)");
    EXPECT_EQ(Completed(), std::vector<std::string>{"pair"});

    // Four objects meet a target of 3: the third completes the definition, and the fourth neither
    // raises the count to 4 nor completes it again.
    for (int i = 0; i < 4; ++i)
        Count(manager, "E");
    EXPECT_EQ(manager->FindById(Str("three"))->progressCount, 3);
    EXPECT_EQ(Completed(), (std::vector<std::string>{"pair", "three"}));
    // An object that no definition names must pass without an error or a completion.
    Count(manager, "nobody");
    EXPECT_EQ(Utf8(manager->GetDisplayName(Str("gc.three"))), "The three");
    EXPECT_EQ(Utf8(manager->GetDisplayName(Str("gc.none"))), "");
    // The table's own definitions keep their progress.
    EXPECT_EQ(manager->tableEntries->get_Item(3)->progressCount, 0);
}

TEST_F(AchievementsTest, TheMarkerStopsItsDefinitionForTheRestOfTheLaunch)
{
    // Targets of 5 are out of reach in this test, so the progress counts show each step without a
    // completion getting in the way.
    AchievementManager* manager =
        Manager({{kMarkerAchievementId, 0, {"M"}, 5}, {"other", 0, {"O"}, 5}});
    Count(manager, "M");
    // The marker's own step, played, stops it.
    AddNew<AnimationStep>(kMarkerObjectName)->Play();
    // After the marker, M stays at 1 while O still counts: the stop holds for the one definition,
    // not for the manager as a whole.
    Count(manager, "M");
    Count(manager, "O");
    EXPECT_EQ(manager->FindById(Str(kMarkerAchievementId))->progressCount, 1);
    EXPECT_EQ(manager->FindById(Str("other"))->progressCount, 1);
    EXPECT_FALSE(manager->markerAllowed);

    // A collected object and an announcer count through their events.
    auto* collectible = AddNew<CollectNotifier>("O");
    collectible->NotifyCollected();
    EXPECT_EQ(manager->FindById(Str("other"))->progressCount, 2);
    AddNew<SceneAnnouncer>("O(Clone)");
    // The suffix is dropped for objects that arrive through an event too, so "O(Clone)" counts as
    // O.
    Frame();  // announced at start
    EXPECT_EQ(manager->FindById(Str("other"))->progressCount, 3);
    // A played step counts its own object like the other sources; only the marker's name has the
    // stopping effect.
    auto* step = AddNew<AnimationStep>("O");
    step->Play();
    EXPECT_EQ(manager->FindById(Str("other"))->progressCount, 4);
    // The announcer and the step both counted before. With the handlers removed their events still
    // fire, but the progress stays at 4.
    manager->Unsubscribe();
    AddNew<SceneAnnouncer>("O");
    Frame();
    step->Play();
    EXPECT_EQ(manager->FindById(Str("other"))->progressCount, 4);
}

TEST_F(AchievementsTest, ACollectedObjectIsCountedReportedHiddenAndGoneTwoSecondsLater)
{
    AchievementManager* manager = Manager({{"shells", 0, {"Shell"}, 5}});
    auto* shell = AddNew<CollectibleObject>("Shell");
    TavixEngine::GameObject* body = NewChild(shell->get_transform(), "Body");
    shell->bodyRenderer = body->AddComponent<TavixEngine::SpriteRenderer>();
    shell->effectObject = NewChild(shell->get_transform(), "Sparkle");
    // The three axes differ so that the halving can be checked on each one: 2, 4, 1 must become 1,
    // 2, 0.5.
    shell->effectObject->get_transform()->set_localScale(TavixEngine::Vector3{2.0f, 4.0f, 1.0f});
    shell->effectObject->SetActive(false);
    // Both objects are kept in locals, because the shell's own fields cannot be relied on once it
    // has been destroyed.
    TavixEngine::GameObject* effect = shell->effectObject;
    TavixEngine::GameObject* object = shell->get_gameObject();

    shell->Collect();
    EXPECT_EQ(manager->FindById(Str("shells"))->progressCount, 1);
    ASSERT_EQ(Sdks::Analytics().events.size(), 1u);
    EXPECT_EQ(Sdks::Analytics().events[0].name, kObjectEventName);
    EXPECT_NE(Sdks::Analytics().events[0].attributes.find("Shell"), std::string::npos);
    EXPECT_FALSE(shell->bodyRenderer->get_enabled());
    EXPECT_TRUE(effect->get_activeSelf());
    // The effect has left the shell and become a root object, so destroying the shell alone would
    // not remove it; the end of the test checks both.
    EXPECT_EQ(effect->get_transform()->get_parent(), nullptr);
    TavixEngine::Vector3 scale = effect->get_transform()->get_localScale();
    EXPECT_EQ(scale.x, 1.0f);
    EXPECT_EQ(scale.y, 2.0f);
    EXPECT_EQ(scale.z, 0.5f);

    // Nineteen frames of 0.1 make 1.9 seconds, just short of the 2 second delay. Three more make
    // 2.2, which leaves room for rounding in the summed frame times.
    for (int frame = 0; frame < 19; ++frame)
        Frame(0.1);
    EXPECT_TRUE(Live(object));
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1);
    EXPECT_FALSE(Live(object));
    EXPECT_FALSE(Live(effect));
}

TEST_F(AchievementsTest, WithThePlatformSwitchedOffNothingReachesThePlatform)
{
    // The switch has to be stored before the manager is set up, since Initialize reads it once
    // when deciding whether to make the platform component.
    auto* config = New<AchievementConfig>();
    config->Switch = false;
    JsonFileStore::get_Instance()->set_AchievementConfig(config);
    AchievementManager* manager = Manager({{"one", 0, {"A"}, 1}});
    EXPECT_EQ(manager->platform, nullptr);
    EXPECT_EQ(manager->get_transform()->get_childCount(), 0);
    // Without a platform component SignIn must do nothing rather than fail, and counting and
    // completing go on as usual.
    manager->SignIn();
    Count(manager, "A");
    EXPECT_EQ(Completed(), std::vector<std::string>{"one"});
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_TRUE(Sdks::GameCenter().reports.empty());
}

TEST_F(AchievementsTest, WithoutATableNothingCountsAndThePlatformIsStillMade)
{
    AchievementManager* manager = AchievementManager::get_Instance();
    // The manager exists but has no definitions yet, so an object that announces itself this early
    // must be ignored.
    manager->CountObject(NewObject("A"));  // before set-up: nothing to count
    manager->Initialize();
    EXPECT_EQ(manager->definitions, nullptr);
    manager->CountObject(NewObject("A"));
    EXPECT_TRUE(Completed().empty());
    EXPECT_EQ(Utf8(manager->GetDisplayName(Str("gc.one"))), "");
    EXPECT_EQ(manager->FindById(Str("one")), nullptr);
    // The platform component does not depend on the table; what it lacks is the leaderboard id,
    // which comes from there.
    EXPECT_NE(manager->platform, nullptr);
    EXPECT_EQ(manager->platform->leaderboardId, nullptr);
}

TEST_F(AchievementsTest, TheSignalReportsTheRoundedScoreUntilUnsubscribed)
{
    // With a stored 1 the platform asks to sign in during set-up, and Answer then completes that
    // request.
    TavixEngine::PlayerPrefs::SetInt(Str(kSignInPrefKey), 1);
    AchievementManager* manager = Manager({{"one", 0, {"A"}, 1}});
    Answer(true);
    // The calls made by the sign-in are dropped, leaving the score report as the one entry to
    // compare.
    s_Calls.clear();
    SetResults({{1, 3}, {2, 2}});
    // Quarters are exact in a float, so the sum is exactly 1500.5. Rounding each score first, or
    // cutting off the fraction, would give 1500; the expected 1501 shows that the sum is rounded,
    // with the half going up.
    ProgressManager::get_Instance()->GetLevelResult(1)->BestScore = 1200.25f;
    ProgressManager::get_Instance()->GetLevelResult(2)->BestScore = 300.25f;  // 1500.5 in all
    const auto signal = []
    {
        // The event may be null once its last handler has been removed, which is the case the
        // second call has to allow for.
        if (SwapController::Signal != nullptr)
            SwapController::Signal->Invoke();
    };
    signal();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"score 1501 board"});
    manager->Unsubscribe();
    signal();
    EXPECT_EQ(s_Calls.size(), 1u);
}

TEST_F(AchievementsTest, TheStoredSignInGatesThePlatformAndEachChangeIsHeard)
{
    auto* recorder = New<SignInRecorder>();
    // The event is static, so the recorder can listen before a manager exists and misses no
    // change.
    AchievementManager::add_SignInChanged(
        System::ActionOf<bool>::Bind<&SignInRecorder::Heard>(recorder));
    AchievementManager* manager = Manager({{"one", 0, {"A"}, 1}});
    ASSERT_NE(manager->platform, nullptr);
    // -1 means that nothing has been stored yet, as opposed to 0 after a refusal or a sign-out and
    // 1 after a sign-in.
    EXPECT_EQ(manager->GetStoredSignIn(), -1);
    EXPECT_TRUE(s_Calls.empty());  // a first launch does not sign in
    manager->ShowAchievements();
    EXPECT_TRUE(s_Calls.empty());

    manager->SignIn();
    Answer(false);  // refused: stored 0, nothing heard
    EXPECT_EQ(manager->GetStoredSignIn(), 0);
    EXPECT_FALSE(manager->signedIn);
    manager->SignIn();
    Answer(true);
    EXPECT_EQ(manager->GetStoredSignIn(), 1);
    EXPECT_TRUE(manager->signedIn);
    // Each SignIn asks the front end once, but the two loads follow only the accepted answer.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"authenticate", "authenticate", "descriptions",
                                                 "achievements"}));
    manager->ShowAchievements();
    // The progress passed in is 40, yet the plug-in receives 100 percent, under the game-center id
    // rather than the achievement id.
    manager->platform->ReportProgress(manager->FindById(Str("one")), 40.0);
    ASSERT_EQ(Sdks::GameCenter().reports.size(), 1u);
    EXPECT_EQ(Sdks::GameCenter().reports[0].achievementId, "gc.one");
    EXPECT_EQ(Sdks::GameCenter().reports[0].percent, 100.0f);
    ASSERT_FALSE(Sdks::Analytics().events.empty());  // the achievement's event, with its name
    EXPECT_NE(Sdks::Analytics().events.back().attributes.find("The one"), std::string::npos);

    manager->SignOut();
    EXPECT_EQ(manager->GetStoredSignIn(), 0);
    EXPECT_FALSE(manager->signedIn);
    // Two entries for three answers and changes: the refused sign-in left signedIn at false, so it
    // raised nothing.
    EXPECT_EQ(SignInRecorder::Lines(), (std::vector<std::string>{"true", "false"}));
    // Signed out, none of the three requests may get through: the front end stays silent and the
    // plug-in keeps its single report.
    s_Calls.clear();
    manager->ShowAchievements();
    manager->ReportScore(10);
    manager->platform->ReportProgress(manager->FindById(Str("one")), 100.0);
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(Sdks::GameCenter().reports.size(), 1u);

    // The next launch of a player who signed in signs in again by itself.
    TavixEngine::PlayerPrefs::SetInt(Str(kSignInPrefKey), 1);
    // Running Initialize again stands for the next launch. No answer follows, so the request is
    // the only call recorded.
    manager->platform->Initialize();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"authenticate"});
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::SignInRecorder, "Game.Data.Tests", "DataTests",
                                 "SignInRecorder", SIGN_IN_RECORDER_MEMBERS);
