// The game center as scripts use it through SocialApi, over the local game
// service on its worker thread: sign-in, the result queue's one record per
// frame, achievements and progress reports, scores, players and photos, the
// screens, and the same calls without a service. A frame here is the script's
// work and the frame's delivery hook; the service answers between frames.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/EntryPoints/GameCenter.h"
#include "Classes/FrontEnd/PlayerRunLoop.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Foundation/Utilities/JSONReader.h"
#include "Kits/GameCenterService/HostGameCenter.h"
#include "Platform/Host/HostInputScript.h"
#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PngEncoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "Runtime/Testing/TestScriptManager.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/GameCenterPlatform.h"
#include "ScriptInterface/ScriptingAPI/Tests/SocialPlatformsTestSupport.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace
{
using namespace TavixEngine::SocialPlatforms;
using namespace TavixEngine::SocialPlatforms::GameCenter;
using TavixEngine::ToUTF8;

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new EngineScriptsEnvironment);

// What the scripts' callbacks received, with the frame they ran in. Direct
// answers may come on the service's thread.
std::vector<std::string> s_Answers;
std::mutex s_AnswersLock;
std::atomic<int> s_Frame{0};

void Answer(const std::string& text)
{
    std::lock_guard<std::mutex> lock(s_AnswersLock);
    s_Answers.push_back(std::to_string(s_Frame) + ": " + text);
}

size_t AnswerCount()
{
    std::lock_guard<std::mutex> lock(s_AnswersLock);
    return s_Answers.size();
}
void OnBool(bool value)
{
    Answer(value ? "true" : "false");
}
void OnAchievements(System::ArrayOf<SocialAchievement*>* list)
{
    std::string text = "achievements";
    for (SocialAchievement* achievement : *list)
        text += " " + ToUTF8(achievement->get_id()) + "=" +
                std::to_string(int(achievement->get_percentCompleted()));
    Answer(text);
}
void OnDescriptions(System::ArrayOf<SocialAchievementDescription*>* list)
{
    std::string text = "descriptions";
    for (SocialAchievementDescription* description : *list)
    {
        TavixEngine::Texture2D* image = description->get_image();
        text += " " + ToUTF8(description->get_id()) + ":" +
                (image != nullptr ? std::to_string(image->get_width()) : std::string("none"));
    }
    Answer(text);
}
void OnScores(System::ArrayOf<SocialScore*>* list)
{
    std::string text = "scores";
    for (SocialScore* score : *list)
        text += " " + std::to_string(score->get_value());
    Answer(text);
}
void OnProfiles(System::ArrayOf<SocialUserProfile*>* list)
{
    std::string text = "profiles";
    for (SocialUserProfile* profile : *list)
    {
        TavixEngine::Texture2D* image = profile->get_image();
        text += " " + ToUTF8(profile->get_userName()) + ":" +
                (image != nullptr ? std::to_string(image->get_width()) + "x" +
                                        std::to_string(image->get_height())
                                  : std::string("none"));
    }
    Answer(text);
}

System::String* Str(const char* text)
{
    return System::String::New(text);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string PNGFile(int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width * height * 4), 0x80);
    ImageReference image(width, height, width * 4, kTexFormatRGBA32, pixels.data());
    dynamic_array<uint8_t> png(kMemTempAlloc);
    EXPECT_TRUE(EncodeImageToPNG(image, png));
    return std::string(png.begin(), png.end());
}

const char* const kState = R"({
  "localPlayer": {"alias": "Ada", "playerID": "G:1", "photo": "ada.png", "friends": ["G:2"]},
  "players": [{"alias": "Bo", "playerID": "G:2", "photo": "bo.png"},
              {"alias": "Cy", "playerID": "G:3"}],
  "achievementDescriptions": [{"identifier": "half", "title": "Half", "image": "half.png"},
                              {"identifier": "full", "title": "Full"}],
  "achievements": [{"identifier": "half", "percentComplete": 50},
                   {"identifier": "full", "percentComplete": 100}],
  "leaderboards": [{"category": "main", "title": "High Scores", "scores": [
      {"playerID": "G:1", "value": 4294967301, "date": 0},
      {"playerID": "G:2", "value": 7, "date": 0}]}]
})";

class GameCenterScenario : public ::testing::Test
{
protected:
    GameCenterScenario()
    {
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        std::ofstream(folder / "state.json") << kState;
        std::ofstream(folder / "ada.png", std::ios::binary) << PNGFile(6, 4);
        std::ofstream(folder / "bo.png", std::ios::binary) << PNGFile(3, 3);
        std::ofstream(folder / "half.png", std::ios::binary) << PNGFile(2, 2);
        s_Answers.clear();
        s_Frame = 0;
        ResetSocialPlatformForTests();
        ResetGameCenterForTests();
        GetGameCenterResultQueue().results.clear();
        SetGameCenterSystemVersion("8.0");
        InstallGameCenter();
    }
    ~GameCenterScenario() override
    {
        DisposeLeaderboardLoadsForTests();
        ResetGameCenterForTests();
        HostSetGameCenter(nullptr);
        SetGameCenterSystemVersion(nullptr);
        TavixEngine::g_GameCenterFrontEndCalls.EntriesForTests() = {};
        ReplaceFrameStepForTests(FrameStep::GameCenterCallbackDeliver, nullptr);
        ResetSocialPlatformForTests();
        m_Textures.Destroy();
        SetGfxDevice(m_Previous);
    }

    HostGameCenter& UseService()
    {
        std::string error;
        std::unique_ptr<HostGameCenter> service =
            HostGameCenter::Open(folder / "state.json", error);
        EXPECT_NE(service, nullptr) << error;
        HostSetGameCenter(std::move(service));
        return *HostGetGameCenter();
    }

    // One frame: the script, the frame's delivery; the service answers
    // before the next frame.
    void Frame(const std::function<void()>& script = nullptr)
    {
        ++s_Frame;
        HostGameCenter* service = HostGetGameCenter();
        if (service != nullptr)
            service->SetHeld(true);
        if (script)
            script();
        GetFrameStep(FrameStep::GameCenterCallbackDeliver)();
        if (service != nullptr)
        {
            service->SetHeld(false);
            service->WaitUntilIdle();
        }
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    void SignIn()
    {
        Frame([] { SocialApi::get_localUser()->Authenticate(BoolCallback::Bind<&OnBool>()); });
        Frame();
        ASSERT_TRUE(SocialApi::get_localUser()->get_authenticated());
        s_Answers.clear();
    }

    std::vector<std::string> QueuedNames()
    {
        std::vector<std::string> names;
        for (const GameCenterResult& result : GetGameCenterResultQueue().results)
            names.push_back(std::string(result.methodName) + " " + std::to_string(result.argument));
        return names;
    }

    ConsoleCapture console;
    TestTempDirectory folder;
    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    TexturesSinceForTests m_Textures;
};

TEST_F(GameCenterScenario, WithoutTheServiceNothingSignsInAndLoadsAnswerAtOnce)
{
    SocialLocalUser* user = SocialApi::get_localUser();
    user->Authenticate(BoolCallback::Bind<&OnBool>());
    EXPECT_EQ(s_Answers, std::vector<std::string>{"0: false"});
    EXPECT_EQ(ToUTF8(user->get_userName()), "");
    EXPECT_FALSE(user->get_authenticated());

    static_cast<GameCenterPlatform*>(SocialApi::get_Active())
        ->LoadFriends(user, BoolCallback::Bind<&OnBool>());
    EXPECT_EQ(s_Answers.back(), "0: false");

    SocialApi::LoadAchievements(AchievementsCallback::Bind<&OnAchievements>());
    EXPECT_EQ(s_Answers.back(), "0: achievements");
    int logged = 0;
    for (const TestLog::Report& report : TestLog::Reports())
        logged += report.message == "Not authenticated. Sign in to the game service first.";
    EXPECT_EQ(logged, 1);
    EXPECT_TRUE(GetGameCenterResultQueue().results.empty());
    for (int klass = 0; klass < kGameKitClassCount; ++klass)
        EXPECT_FALSE(GameKitClassPresent(GameKitClass(klass)))
            << GameKitClassName(GameKitClass(klass));
}

TEST_F(GameCenterScenario, SignInAnswersAtTheEndOfTheNextFrame)
{
    HostGameCenter& service = UseService();
    std::vector<bool> onWorker;
    Frame(
        [&]
        {
            SocialApi::get_localUser()->Authenticate(BoolCallback::Bind<&OnBool>());
            EXPECT_TRUE(s_Answers.empty());
        });
    EXPECT_TRUE(service.Authenticated());
    EXPECT_TRUE(s_Answers.empty());  // the answer was queued after this frame's delivery
    Frame([] { EXPECT_TRUE(s_Answers.empty()); });
    EXPECT_EQ(s_Answers, std::vector<std::string>{"2: true"});

    SocialLocalUser* user = SocialApi::get_localUser();
    EXPECT_EQ(ToUTF8(user->get_userName()), "Ada");
    EXPECT_EQ(ToUTF8(user->get_id()), "G:1");
    ASSERT_NE(user->get_image(), nullptr);
    EXPECT_EQ(user->get_image()->get_width(), 6);
    EXPECT_EQ(user->get_image()->get_height(), 4);
    EXPECT_EQ(GameCenterPlatform::Internal_UserImage(), user->get_image());

    // Signed in already: the answer comes in the same call.
    user->Authenticate(BoolCallback::Bind<&OnBool>());
    EXPECT_EQ(s_Answers.back(), "2: true");
}

TEST_F(GameCenterScenario, TwoResultsOfOneFrameReachTheScriptsInTwoFramesInOrder)
{
    UseService();
    SignIn();
    Frame(
        []
        {
            GameCenterPlatform::s_ProgressCallback = BoolCallback::Bind<&OnBool>();
            GameCenterPlatform::s_LeaderboardCallback = BoolCallback::Bind<&OnBool>();
            QueueGameCenterCallback("ProgressCallbackWrapper", 1);
            QueueGameCenterCallback("LeaderboardCallbackWrapper", 0);
            QueueGameCenterCallback(nullptr, 1);
            QueueGameCenterCallback("TriggerUsersCallbackWrapper");
        });
    Frames(3);
    EXPECT_EQ(s_Answers, (std::vector<std::string>{"3: true", "4: false"}));
    EXPECT_TRUE(GetGameCenterResultQueue().results.empty());  // the null name went silently
}

TEST_F(GameCenterScenario, ProgressThatIsNotAboveTheCachedOneIsNotReported)
{
    UseService();
    SignIn();
    Frame([] { SocialApi::LoadAchievements(AchievementsCallback::Bind<&OnAchievements>()); });
    EXPECT_EQ(s_Answers, std::vector<std::string>{"3: achievements half=50 full=100"});
    const std::string before = ReadFile(folder / "state.json");
    for (const char* id : {"half", "full"})
    {
        SCOPED_TRACE(id);
        s_Answers.clear();
        // Tried at once and again after the achievements load: twice not above.
        Frame([id] { SocialApi::ReportProgress(Str(id), 50.0, BoolCallback::Bind<&OnBool>()); });
        Frames(2);
        ASSERT_EQ(s_Answers.size(), 2u);
        EXPECT_EQ(s_Answers[0].substr(s_Answers[0].find(':')), ": false");
        EXPECT_EQ(s_Answers[1].substr(s_Answers[1].find(':')), ": false");
    }
    EXPECT_EQ(ReadFile(folder / "state.json"), before);
}

TEST_F(GameCenterScenario, TheFirstReportOfAnUnknownAchievementCreatesCachesAndReportsIt)
{
    UseService();
    SignIn();
    // No cache yet: the report waits for the achievements, then creates it.
    Frame([] { SocialApi::ReportProgress(Str("new"), 30.0, BoolCallback::Bind<&OnBool>()); });
    Frame();
    EXPECT_EQ(s_Answers, std::vector<std::string>{"4: true"});
    EXPECT_NE(console.Text().find("Looking for new, cache count is 2\n"), std::string::npos)
        << console.Text();
    JSONValue root;
    ASSERT_TRUE(ParseJSON(ReadFile(folder / "state.json"), root));
    const JSONValue::Elements& stored = root.Find("achievements")->GetElements();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].Find("identifier")->AsString(), "new");
    EXPECT_EQ(stored[2].Find("percentComplete")->AsNumber(), 30.0);

    // The cache is there now: tried at once (reported), and again after the
    // load (not above any more).
    s_Answers.clear();
    Frame([] { SocialApi::ReportProgress(Str("new"), 60.0, BoolCallback::Bind<&OnBool>()); });
    EXPECT_EQ(QueuedNames(),
              (std::vector<std::string>{"ProgressCallbackWrapper 1", "ProgressCallbackWrapper 0"}));
    Frames(2);
    EXPECT_EQ(s_Answers, (std::vector<std::string>{"6: true", "7: false"}));
}

TEST_F(GameCenterScenario, DescriptionsArriveWithTheirImages)
{
    UseService();
    SignIn();
    Frame(
        []
        { SocialApi::LoadAchievementDescriptions(DescriptionsCallback::Bind<&OnDescriptions>()); });
    Frame();
    EXPECT_EQ(s_Answers, std::vector<std::string>{"4: descriptions half:2 full:none"});
}

TEST_F(GameCenterScenario, ScoresKeepAll64BitsAndErrorsAnswerByMode)
{
    HostGameCenter& service = UseService();
    SignIn();
    SocialLeaderboard* board = nullptr;
    Frame(
        [&]
        {
            board = SocialApi::CreateLeaderboard();
            board->set_id(Str("main"));
            board->LoadScores(BoolCallback::Bind<&OnBool>());
        });
    Frame();
    EXPECT_EQ(s_Answers, std::vector<std::string>{"4: true"});
    ASSERT_EQ(board->get_scores()->get_Length(), 2);
    EXPECT_EQ((*board->get_scores())[0]->get_value(), 4294967301LL);
    EXPECT_EQ(board->get_localUserScore()->get_value(), 4294967301LL);
    EXPECT_EQ(board->get_maxRange(), 2u);
    EXPECT_EQ(ToUTF8(board->get_title()), "High Scores");

    // The platform's load asks for rank 1 only.
    s_Answers.clear();
    Frame(
        []
        {
            static_cast<GameCenterPlatform*>(SocialApi::get_Active())
                ->LoadScores(Str("main"), ScoresCallback::Bind<&OnScores>());
        });
    EXPECT_EQ(s_Answers, std::vector<std::string>{"5: scores 4294967301"});

    service.SetFailure(HostGameCenterOperation::kLoadScores, "offline");
    s_Answers.clear();
    Frame(
        []
        {
            static_cast<GameCenterPlatform*>(SocialApi::get_Active())
                ->LoadScores(Str("main"), ScoresCallback::Bind<&OnScores>());
        });
    EXPECT_EQ(s_Answers, std::vector<std::string>{"6: scores"});  // direct, empty
    SocialLeaderboard* failing = nullptr;
    Frame(
        [&]
        {
            failing = SocialApi::CreateLeaderboard();
            failing->set_id(Str("main"));
            failing->LoadScores(BoolCallback::Bind<&OnBool>());
        });
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"LeaderboardCallbackWrapper 0"});
    Frame();
    EXPECT_EQ(s_Answers.back(), "8: false");
    EXPECT_EQ(failing->get_scores()->get_Length(), 0);
    EXPECT_EQ(ToUTF8(failing->get_title()), "Uninitialized");
    EXPECT_NE(console.Text().find("Failed to load scores offline\n"), std::string::npos);
}

TEST_F(GameCenterScenario, PlayersComeWithPhotosOrPlaceholdersOnOlderSystems)
{
    UseService();
    SignIn();
    auto ids = [](std::vector<const char*> texts)
    {
        auto* array = System::ArrayOf<System::String*>::New(int32_t(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            (*array)[int32_t(i)] = Str(texts[i]);
        return array;
    };
    auto* platform = static_cast<GameCenterPlatform*>(SocialApi::get_Active());
    // An empty list queues only the trigger.
    platform->LoadUsers(ids({}), ProfilesCallback::Bind<&OnProfiles>());
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"TriggerUsersCallbackWrapper -1000"});
    Frame();
    EXPECT_EQ(s_Answers, std::vector<std::string>{"3: profiles"});

    // Photos, or placeholders where a player has none.
    s_Answers.clear();
    Frame([&] { platform->LoadUsers(ids({"G:2", "G:3"}), ProfilesCallback::Bind<&OnProfiles>()); });
    Frame();
    EXPECT_EQ(s_Answers, std::vector<std::string>{"5: profiles Bo:3x3 Cy:76x76"});
    EXPECT_TRUE((*GameCenterPlatform::s_Users)[0]->get_isFriend());
    EXPECT_FALSE((*GameCenterPlatform::s_Users)[1]->get_isFriend());

    // Before 5.0 every record brings a placeholder and the trigger follows the
    // last record at once.
    SetGameCenterSystemVersion("4.3");
    s_Answers.clear();
    Frame([&] { platform->LoadUsers(ids({"G:2", "G:3"}), ProfilesCallback::Bind<&OnProfiles>()); });
    EXPECT_EQ(QueuedNames(), std::vector<std::string>{"TriggerUsersCallbackWrapper -1000"});
    Frame();
    EXPECT_EQ(s_Answers, std::vector<std::string>{"7: profiles Bo:76x76 Cy:76x76"});
}

TEST_F(GameCenterScenario, FriendsReachTheLocalUser)
{
    UseService();
    SignIn();
    Frame(
        []
        {
            static_cast<GameCenterPlatform*>(SocialApi::get_Active())
                ->LoadFriends(SocialApi::get_localUser(), BoolCallback::Bind<&OnBool>());
        });
    Frame();
    EXPECT_EQ(s_Answers, std::vector<std::string>{"4: true"});
    System::ArrayOf<SocialUserProfile*>* friends = SocialApi::get_localUser()->get_friends();
    ASSERT_EQ(friends->get_Length(), 1);
    EXPECT_EQ(ToUTF8((*friends)[0]->get_userName()), "Bo");
    EXPECT_EQ((*friends)[0]->get_image()->get_width(), 3);
}

// Textures are objects and made on the main thread only: what the service
// brings waits for the next frame's delivery, which gives it to the scripts
// before the answer that follows it.
TEST_F(GameCenterScenario, ImagesBecomeTexturesOnlyWhenTheFrameDelivers)
{
    UseService();
    auto textures = []
    { return Object::FindAllDerivedObjectIDs(ClassID(Texture2D), nullptr, false); };
    auto users = []
    {
        auto* ids = System::ArrayOf<System::String*>::New(2);
        (*ids)[0] = Str("G:2");
        (*ids)[1] = Str("G:3");
        static_cast<GameCenterPlatform*>(SocialApi::get_Active())
            ->LoadUsers(ids, ProfilesCallback::Bind<&OnProfiles>());
    };
    struct Case
    {
        const char* name;
        const char* systemVersion;
        std::function<void()> script;
        int made;
        std::string answer;
    };
    const Case cases[] = {
        {"sign-in photo", "8.0",
         [] { SocialApi::get_localUser()->Authenticate(BoolCallback::Bind<&OnBool>()); }, 1,
         "true"},
        {"description image", "8.0",
         []
         { SocialApi::LoadAchievementDescriptions(DescriptionsCallback::Bind<&OnDescriptions>()); },
         1, "descriptions half:2 full:none"},
        {"photo and missing photo", "8.0", users, 2, "profiles Bo:3x3 Cy:76x76"},
        {"placeholders", "4.3", users, 2, "profiles Bo:76x76 Cy:76x76"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        SetGameCenterSystemVersion(test.systemVersion);
        s_Answers.clear();
        int before = 0;
        Frame(
            [&]
            {
                test.script();
                before = textures();
            });
        EXPECT_EQ(textures(), before);  // the service has answered
        Frame();
        EXPECT_EQ(textures(), before + test.made);
        EXPECT_EQ(s_Answers,
                  std::vector<std::string>{std::to_string(int(s_Frame)) + ": " + test.answer});
    }
}

// The service answers on its thread while the frames deliver: direct answers
// and queued ones meet only through the queue's lock.
TEST_F(GameCenterScenario, AnswersOnTheServiceThreadWhileFramesDeliver)
{
    HostGameCenter& service = UseService();
    auto frame = [&]
    {
        ++s_Frame;
        GetFrameStep(FrameStep::GameCenterCallbackDeliver)();
    };
    auto queueEmpty = []
    {
        GameCenterResultQueue& queue = GetGameCenterResultQueue();
        Mutex::AutoLock lock(queue.mutex);
        return queue.results.empty();
    };
    // Frames until the answers came or nothing is left to come.
    auto runUntil = [&](size_t answers)
    {
        while (AnswerCount() < answers && !(service.IsIdle() && queueEmpty()))
            frame();
        return AnswerCount();
    };
    SocialApi::get_localUser()->Authenticate(BoolCallback::Bind<&OnBool>());
    ASSERT_EQ(runUntil(1), 1u);
    // With the achievements cached, every report is tried twice.
    SocialApi::LoadAchievements(AchievementsCallback::Bind<&OnAchievements>());
    ASSERT_EQ(runUntil(2), 2u);
    auto* platform = static_cast<GameCenterPlatform*>(SocialApi::get_Active());
    auto* ids = System::ArrayOf<System::String*>::New(2);
    (*ids)[0] = Str("G:2");
    (*ids)[1] = Str("G:3");
    for (int round = 0; round < 3; ++round)
    {
        SocialApi::LoadAchievements(AchievementsCallback::Bind<&OnAchievements>());
        SocialApi::ReportProgress(Str("half"), 60.0 + round, BoolCallback::Bind<&OnBool>());
        platform->LoadUsers(ids, ProfilesCallback::Bind<&OnProfiles>());
        SocialApi::LoadAchievementDescriptions(DescriptionsCallback::Bind<&OnDescriptions>());
        platform->LoadScores(Str("main"), ScoresCallback::Bind<&OnScores>());
        frame();
    }
    // Each round: achievements, two progress answers, users, descriptions, scores.
    EXPECT_EQ(runUntil(2 + 3 * 6), 2u + 3u * 6u);
    EXPECT_TRUE(queueEmpty());
}

// The screens over the application's root view controller, closed by an
// input script; the number shown after each frame.
std::vector<size_t> s_ScreensShown;

const FrontEndEngine kGameCenterEngine = {
    [](const char*) { return true; },
    [] { return true; },
    [] {},
    [] {},
    [] { return false; },
    [](int) {},
    [](int) {},
    [] {},
    [] {},
    [] {},
    []
    {
        ++s_Frame;
        if (s_Frame == 3)
        {
            SocialApi::ShowAchievementsUI();
            GameCenterPlatform::ShowLeaderboardUI(Str("main"), 1);
        }
        GetFrameStep(FrameStep::GameCenterCallbackDeliver)();
        s_ScreensShown.push_back(HostGetGameCenter()->Screens().size());
        return true;
    },
    [] { return 2; },
    false,
};

TEST_F(GameCenterScenario, ScreensShowOnTheRootControllerUntilDismissed)
{
    HostGameCenter& service = UseService();
    HostClearMainThreadTasks();
    HostSetClock(HostClockKind::kVirtual);
    HostResetScreens();
    HostResetInterface();
    {
        TavixAppController app(kGameCenterEngine);
        app.DidFinishLaunching("/bundle");
        app.DidBecomeActive();
        std::vector<HostScriptEvent> events;
        std::string error;
        ASSERT_TRUE(HostParseInputScript("4 gc-dismiss\n", events, error)) << error;
        for (const HostScriptEvent& event : events)
            ASSERT_TRUE(CheckInputScriptEvent(event, error)) << error;
        s_ScreensShown.clear();
        EXPECT_EQ(RunApplicationLoop(app, events, 6), RunLoopEnd::kFramesDone);
        // Shown at frame 3, the top one (the leaderboard) closed by the player.
        ASSERT_GE(s_ScreensShown.size(), 4u);
        EXPECT_EQ(s_ScreensShown[2], 2u);
        EXPECT_EQ(s_ScreensShown.back(), 1u);
        ASSERT_EQ(service.Screens().size(), 1u);
        EXPECT_EQ(service.Screens()[0].kind, HostGameCenterScreen::kAchievements);
        EXPECT_EQ(service.Screens()[0].presenter, GetRootViewController());
        EXPECT_NE(GetRootViewController(), nullptr);
        EXPECT_EQ(GetSharedLeaderboardWrapper(), nullptr);
        EXPECT_NE(GetSharedAchievementWrapper(), nullptr);
        // The achievements screen closes the same way.
        EXPECT_TRUE(service.PressDone());
        EXPECT_TRUE(service.Screens().empty());
        EXPECT_EQ(GetSharedAchievementWrapper(), nullptr);
    }
    HostResetInterface();
    HostResetScreens();
    HostClearMainThreadTasks();
    HostSetClock(HostClockKind::kReal);
}
}  // namespace
