// The online state over the social and cloud kits, scenario by scenario: new
// and returning players, the friends pipeline, failed and concurrent logins,
// the automatic login, late replies of an ended flow and a damaged save text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Online/Cloud/Tests/CloudScene.h"
#include "Game/Online/State/OnlineStateController.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Services/ProgressManager.h"
#include "Platform/Host/HostDevice.h"
#include "Runtime/Testing/LogCapture.h"

namespace OnlineTests
{
using namespace Game::Data;
using namespace Game::Services;
// The recorder's field list is used twice, in the class body and in the registration at the end of
// the file, so a field added here reaches both.
#define REGISTRY_RECORDER_MEMBERS(X)                                                               \
    X(Field, System::Collections::Generic::List<System::String*>*, lines, kScriptingFieldPublic)

// Each registry notification it hears, as one line of text.
class RegistryRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(RegistryRecorder, System::Object)

    void Add(const std::string& line) { lines->Add(System::String::New(line.c_str())); }
    // A null text becomes the word null, so a login that fails without a message reads "login
    // failed null" in the expected lines.
    static std::string Of(System::String* text) { return text ? text->ToUTF8() : "null"; }
    void OnReady(UserKind) { Add("ready"); }
    void OnLoggedIn(UserKind, CloudUserRecord* user) { Add("logged in " + Of(user->Id)); }
    void OnLoginFailed(UserKind, System::String* text) { Add("login failed " + Of(text)); }
    // Puts the ids on one line in list order: two friends give "friends 20 21" and an empty list
    // gives just "friends".
    void OnFriends(UserKind, UserList* users)
    {
        std::string line = "friends";
        for (int32_t i = 0; i < users->get_Count(); ++i)
            line += " " + Of(users->get_Item(i)->Id);
        Add(line);
    }
    void OnFriendsFailed(UserKind, System::String* text) { Add("friends failed " + Of(text)); }
    void OnUpdated(CloudUserRecord* user) { Add("updated " + Of(user->Id)); }

    // Assigns the handlers, which replaces those set before. They sit in static fields of
    // UserRegistry and would outlive the test, so ResetRegistry clears them.
    void Subscribe()
    {
        UserRegistry::SocialReady = KindHandler::Bind<&RegistryRecorder::OnReady>(this);
        UserRegistry::LoggedIn = KindUserHandler::Bind<&RegistryRecorder::OnLoggedIn>(this);
        UserRegistry::LoginFailed = KindTextHandler::Bind<&RegistryRecorder::OnLoginFailed>(this);
        UserRegistry::FriendsLoaded = KindUsersHandler::Bind<&RegistryRecorder::OnFriends>(this);
        UserRegistry::FriendsFailed =
            KindTextHandler::Bind<&RegistryRecorder::OnFriendsFailed>(this);
        UserRegistry::UserPictureReady = UserHandler::Bind<&RegistryRecorder::OnUpdated>(this);
    }

    TAVIX_MANAGED_MEMBERS(REGISTRY_RECORDER_MEMBERS)
};

namespace
{
using Lines = std::vector<std::string>;
using namespace OnlineTexts;
using Game::Services::ProgressManager;

class OnlineStateTest : public CloudScene
{
protected:
    void SetUp() override
    {
        // Preferences and the registry's statics outlive a test, so both are cleared before the
        // scene is built; a marker left at 1 could otherwise start a login.
        TavixEngine::PlayerPrefs::DeleteAll();
        ResetRegistry();
        CloudScene::SetUp();
        m_Events = New<RegistryRecorder>();
        // The list must exist before Subscribe, because each handler adds to it without a check.
        m_Events->lines = New<System::Collections::Generic::List<System::String*>>();
        m_Events->Subscribe();
        auto* host = New<TavixEngine::GameObject>(System::String::New("Online"));
        m_Online = host->AddComponent<OnlineStateController>();
        // Only the handlers are attached here; the tests start a login themselves by calling
        // HandleLoginCompleted or OnSocialInitialized.
        m_Online->AttachSocialHandlers();
    }
    void TearDown() override
    {
        // The handlers go first, so an event raised while the scene is taken down no longer
        // reaches the recorder.
        ResetRegistry();
        CloudScene::TearDown();
        TavixEngine::PlayerPrefs::DeleteAll();
    }
    // Clears the handlers and also the instance pointers and quitting flags of the two singletons,
    // so the next test does not meet the registry or progress of the last one.
    static void ResetRegistry()
    {
        UserRegistry::SocialReady = nullptr;
        UserRegistry::LoggedIn = nullptr;
        UserRegistry::LoginFailed = nullptr;
        UserRegistry::FriendsLoaded = nullptr;
        UserRegistry::FriendsFailed = nullptr;
        UserRegistry::UserPictureReady = nullptr;
        Game::Board::SingletonBehaviour<UserRegistry>::s_Instance = nullptr;
        Game::Board::SingletonBehaviour<UserRegistry>::s_Quitting = false;
        Game::Board::SingletonBehaviour<ProgressManager>::s_Instance = nullptr;
        Game::Board::SingletonBehaviour<ProgressManager>::s_Quitting = false;
    }
    // The player 10 logged in on the social kit with these friends (ids,
    // each with a picture), and a cloud store of these items.
    void Use(const std::vector<std::string>& friends, const std::string& users,
             const std::string& leaderboard, const std::string& more = "")
    {
        // The arguments are pieces of JSON: users and leaderboard are the inside of their tables,
        // and more holds extra members of the state, given without a leading comma. Pictures are
        // written before the state that names them.
        WritePicture(m_Folder / "me.png", 3);
        std::string list;
        for (size_t i = 0; i < friends.size(); ++i)
        {
            WritePicture(m_Folder / (friends[i] + ".png"), 4 + int(i));
            list += std::string(i > 0 ? ", " : "") + R"({"id": ")" + friends[i] +
                    R"(", "name": "P", "picture": ")" + friends[i] + R"(.png"})";
        }
        UseState(R"({"token": "t0k3n", "loggedIn": true, "player": {"id": "10", "name": "Ann",)"
                 R"( "first_name": "A", "last_name": "L", "picture": "me.png"}, "friends": [)" +
                 list + "]" + (more.empty() ? "" : ", " + more) + "}");
        // The stream is a temporary that closes at the end of this statement, so the whole store
        // is on disk before CloudKit::Open reads it.
        std::ofstream(m_StorePath)
            << R"({"tables": {"Users": {)" + users + R"(}, "Leaderboard": {)" + leaderboard + "}}}";
        System::String* reason = nullptr;
        ASSERT_TRUE(CloudKit::Open(System::String::New(m_StorePath.c_str()), reason));
        Initialised();
        // Events also empties the recorder, so the ready line does not show up in what the test
        // compares later.
        EXPECT_EQ(Events(), Lines{"ready"});
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Takes the lines heard since the last call and clears them. An empty result therefore means
    // that nothing happened since then, not since the start of the test.
    Lines Events()
    {
        Lines taken;
        for (int32_t i = 0; i < m_Events->lines->get_Count(); ++i)
            taken.push_back(m_Events->lines->get_Item(i)->ToUTF8());
        m_Events->lines->Clear();
        return taken;
    }
    // Gives -1 when the key is not stored, which sets that case apart from a stored 0 or 1.
    static int Marker()
    {
        return TavixEngine::PlayerPrefs::GetInt(System::String::New(kSocialConnectedKey), -1);
    }
    // A save record with a result for the level, and the JSON texts of it,
    // escaped to stand inside a JSON text.
    static PlayerSaveRecord* SaveWith(int picture, int level)
    {
        auto* save = New<PlayerSaveRecord>();
        save->Initialise();
        save->ChoiceIndex = picture;
        auto* result = New<LevelResultRecord>();
        result->Level = level;
        save->AddLevelResult(result);
        return save;
    }
    // Escapes quotes only, so {"a" becomes {\"a. A text that already holds backslashes or line
    // breaks would not come out as a valid JSON string.
    static std::string Escaped(System::String* text)
    {
        std::string json;
        for (char c : text->ToUTF8())
            json += c == '"' ? std::string("\\\"") : std::string(1, c);
        return json;
    }
    static std::string SaveText(int picture, int level)
    {
        return Escaped(SaveWith(picture, level)->ToJson(true));
    }
    // A leaderboard item carries its picture id in PictureId beside the levels, so the record made
    // here gets just -1 for it.
    static std::string Levels(int level)
    {
        return Escaped(PlayerSaveRecord::LevelResultsToJson(SaveWith(-1, level)));
    }

    void CheckNewPlayer(const std::string& users, int picture);
    void CheckUnreadableSave(const std::string& text);

    OnlineStateController* m_Online = nullptr;
    RegistryRecorder* m_Events = nullptr;
};

TEST_F(OnlineStateTest, AReturningPlayerGetsProgressThenFriendsWithTheirProgressAndPictures)
{
    // The two tables disagree on purpose: the save text holds picture 2 and level 1, the
    // leaderboard picture 5 and level 7. Finding 5 and 7 at the end shows that the leaderboard is
    // applied after the save. Friend 21 has no leaderboard item.
    Use({"20", "21"},
        R"("10": {"FBUserId": "10", "Name": "Ann", "ProgressJson": ")" + SaveText(2, 1) + "\"}",
        R"("10": {"FBUserId": "10", "Levels": ")" + Levels(7) +
            R"(", "PictureId": 5},)"
            R"("20": {"FBUserId": "20", "Levels": ")" +
            Levels(4) + R"(", "PictureId": 9})");
    // Plays the part of the social kit's completion event. The call returns with LoginBusy set and
    // the cloud and picture replies follow over the next frames.
    m_Online->HandleLoginCompleted(true, nullptr);
    EXPECT_TRUE(m_Online->LoginBusy);
    Frames(12);
    // The updated lines come from UserPictureReady, so 21 gets one although the leaderboard holds
    // nothing for it.
    EXPECT_EQ(Events(),
              (Lines{"logged in 10", "updated 10", "friends 20 21", "updated 20", "updated 21"}));
    CloudUserRecord* own = OnlineStateController::GetOwnRecord();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Progress->ChoiceIndex, 5);
    EXPECT_NE(own->Progress->FindLevelResult(7), nullptr);
    EXPECT_TRUE(own->Progress->FlagC);
    EXPECT_NE(own->Image, nullptr);
    // The login leaves the marker at 1, the value with which a later ready event logs in by
    // itself.
    EXPECT_EQ(Marker(), 1);
    UserList* friends = m_Online->Friends;
    ASSERT_EQ(friends->get_Count(), 2);
    EXPECT_EQ(friends->get_Item(0)->Progress->ChoiceIndex, 9);
    EXPECT_NE(friends->get_Item(0)->Progress->FindLevelResult(4), nullptr);
    EXPECT_NE(friends->get_Item(1)->Image, nullptr);
    EXPECT_FALSE(m_Online->LoginBusy);
}

// A new player (no item, or an item with an empty id) takes the local save
// record and its picture id, and nothing is written to the cloud.
void OnlineStateTest::CheckNewPlayer(const std::string& users, int picture)
{
    Use({}, users, "");
    PlayerSaveRecord* local = ProgressManager::get_Instance()->GetSaveRecord();
    // Set before the login, so the final value shows whether the flow kept the local picture id or
    // replaced it.
    local->ChoiceIndex = 3;
    // The player has no friends here, which the kit reports with a warning even though the login
    // succeeds.
    TestLog::ExpectWarning(SocialTexts::kNoFriends);
    m_Online->HandleLoginCompleted(true, nullptr);
    Frames(10);
    CloudUserRecord* own = OnlineStateController::GetOwnRecord();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Id->ToUTF8(), "10");
    // Compares pointers: the player's record must hold the very object that ProgressManager holds,
    // not an equal copy.
    EXPECT_EQ(own->Progress, local);
    EXPECT_EQ(local->ChoiceIndex, picture);
    EXPECT_TRUE(local->FlagC);
    // With position 0, rfind looks only at the start of the text, so 0 means that the request
    // begins with "save".
    for (const std::string& request : Requests())
        EXPECT_NE(request.rfind("save", 0), 0u) << request;
    EXPECT_EQ(Events(), (Lines{"logged in 10", "updated 10", "friends"}));
}

TEST_F(OnlineStateTest, ANewPlayerTakesTheLocalSaveRecordAndWritesNothing)
{
    // Without an item nothing replaces the local picture id, so the 3 set before the login stays.
    CheckNewPlayer("", 3);
}

// Here the cloud does find an item, but its empty id makes the player new. The expected picture id
// is read from a fresh record, so the test follows that default if it changes.
TEST_F(OnlineStateTest, AnEmptyIdCountsAsANewPlayer)
{
    // The received record's own save record gives the picture id.
    CheckNewPlayer(R"("10": {"FBUserId": ""})", New<CloudUserRecord>()->Progress->ChoiceIndex);
}

TEST_F(OnlineStateTest, ASecondCompletionWhileBusyFailsAndALateReplyOfTheEndedFlowIsDropped)
{
    // The marker is only set back to 0 when the device is not offline; the next test covers the
    // offline case with 0.
    HostSetInternetReachability(2);
    Use({}, R"("10": {"FBUserId": "10", "ProgressJson": ")" + SaveText(2, 1) + "\"}", "");
    TavixEngine::PlayerPrefs::SetInt(System::String::New(kSocialConnectedKey), 1);
    m_Online->HandleLoginCompleted(true, nullptr);
    // The first completion is still waiting for its cloud reply. This one fails at once, with a
    // null text because none was passed, and ends the running flow too.
    m_Online->HandleLoginCompleted(true, nullptr);
    EXPECT_EQ(Events(), (Lines{"login failed null"}));
    EXPECT_EQ(Marker(), 0);
    // Leaves time for the reply of the first flow to arrive. It must then raise no event, set no
    // record and leave the marker at 0.
    Frames(10);
    EXPECT_EQ(Events(), Lines{});
    EXPECT_EQ(OnlineStateController::GetOwnRecord(), nullptr);
    EXPECT_EQ(Marker(), 0);
    const Lines log = LogLines();
    // The logged line proves that the reply did come and was dropped; without it the test would
    // also pass if no reply had arrived.
    EXPECT_NE(std::find(log.begin(), log.end(), kStaleReply), log.end());
}

TEST_F(OnlineStateTest, OfflineASecondCompletionKeepsTheMarkerAndFailsTheLogin)
{
    HostSetInternetReachability(0);
    Use({}, "", "");
    TavixEngine::PlayerPrefs::SetInt(System::String::New(kSocialConnectedKey), 1);
    // Set by hand, so that a single completion is treated as the second one without a real flow
    // behind it.
    m_Online->LoginBusy = true;
    m_Online->HandleLoginCompleted(true, nullptr);
    EXPECT_EQ(Events(), (Lines{"login failed null"}));
    EXPECT_EQ(Marker(), 1);            // offline, the marker keeps its value
    EXPECT_TRUE(m_Online->LoginBusy);  // and nothing was reset
}

TEST_F(OnlineStateTest, AReplyAfterALogoutChangesNothing)
{
    Use({"20"}, R"("10": {"FBUserId": "10", "ProgressJson": ")" + SaveText(2, 1) + "\"}", "");
    m_Online->HandleLoginCompleted(true, nullptr);
    // The reset falls between the request and its reply, so even the logged in event is missing
    // later. The marker reads 0 and not -1, so the key is stored and not just absent.
    m_Online->ResetOnlineState();
    Frames(10);
    EXPECT_EQ(Events(), Lines{});
    EXPECT_EQ(OnlineStateController::GetOwnRecord(), nullptr);
    EXPECT_EQ(Marker(), 0);
    EXPECT_FALSE(ProgressManager::get_Instance()->GetSaveRecord()->FlagC);
}

TEST_F(OnlineStateTest, NoPlayingFriendsListFailsTheFriendsWithoutACloudRead)
{
    Use({}, "", "", R"("errors": {"GET me/friends": "500"})");
    // Takes away any list the manager already holds, so the failed request leaves null. An empty
    // list would count as success and raise a plain "friends" event, as for a new player.
    SocialManager::get_Instance()->players = nullptr;
    TestLog::ExpectWarning("The graph request me/friends failed: 500");
    TestLog::ExpectError(
        "The friend list could not be read: The graph request me/friends failed: 500");
    m_Online->HandleLoginCompleted(true, nullptr);
    Frames(10);
    // A failure of the friends does not undo the login: the player's own events still come first.
    EXPECT_EQ(Events(), (Lines{"logged in 10", "updated 10",
                               std::string("friends failed ") + kFriendsFailed}));
    for (const std::string& request : Requests())
        EXPECT_NE(request.rfind("batch", 0), 0u) << request;
}

TEST_F(OnlineStateTest, ALeaderboardRecordUpdatesEveryCopyWithItsId)
{
    // Friend 20 is listed twice but has one leaderboard item. Both copies must get picture 9,
    // while 21 must not, which shows that records are matched by id and not by position.
    Use({"20", "20", "21"}, "",
        R"("20": {"FBUserId": "20", "Levels": ")" + Levels(4) + R"(", "PictureId": 9})");
    m_Online->HandleLoginCompleted(true, nullptr);
    Frames(14);
    UserList* friends = m_Online->Friends;
    ASSERT_NE(friends, nullptr);
    ASSERT_EQ(friends->get_Count(), 3);
    EXPECT_EQ(friends->get_Item(0)->Progress->ChoiceIndex, 9);
    EXPECT_EQ(friends->get_Item(1)->Progress->ChoiceIndex, 9);
    EXPECT_NE(friends->get_Item(2)->Progress->ChoiceIndex, 9);
}

// A stored save text that is damaged or empty keeps the local save record,
// and the flow goes on to the progress and the friends.
void OnlineStateTest::CheckUnreadableSave(const std::string& text)
{
    // The save text cannot be used, but the leaderboard item is good. Picture 5 in the local
    // record shows that the progress step still ran and wrote into that record.
    Use({"20"}, R"("10": {"FBUserId": "10", "ProgressJson": ")" + text + "\"}",
        R"("10": {"FBUserId": "10", "Levels": "", "PictureId": 5})");
    PlayerSaveRecord* local = ProgressManager::get_Instance()->GetSaveRecord();
    // Damaged and empty texts give the same warning, so both tests can share this check.
    TestLog::ExpectWarning(kDamagedSave);
    m_Online->HandleLoginCompleted(true, nullptr);
    Frames(12);
    CloudUserRecord* own = OnlineStateController::GetOwnRecord();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Progress, local);
    EXPECT_EQ(local->ChoiceIndex, 5);
    EXPECT_EQ(Events(), (Lines{"logged in 10", "updated 10", "friends 20", "updated 20"}));
}

TEST_F(OnlineStateTest, ADamagedSaveTextKeepsTheLocalRecordAndTheFlowGoesOn)
{
    // Inside the store the escaped quote keeps the outer JSON valid; once read, the save text is
    // {"coins, an object that breaks off.
    CheckUnreadableSave(R"({\"coins)");
}

TEST_F(OnlineStateTest, AnEmptySaveTextKeepsTheLocalRecordAndTheFlowGoesOn)
{
    CheckUnreadableSave("");
}

TEST_F(OnlineStateTest, WithTheMarkerAtOneTheReadyEventLogsInWithoutATap)
{
    // The marker doubles as the expected number of logins: none for 0 and one for 1.
    for (int marker : {0, 1})
    {
        SCOPED_TRACE(marker);
        TavixEngine::PlayerPrefs::SetInt(System::String::New(kSocialConnectedKey), marker);
        SocialManager* social = SocialManager::get_Instance();
        social->add_LoginCompleted(SocialScene::m_Recorder->Login());
        m_Online->OnSocialInitialized(true);
        Frames(4);
        const Lines events = Events();  // a login that fails offline comes first
        EXPECT_EQ(events.back(), "ready");
        EXPECT_EQ(SocialScene::m_Recorder->Take().size(), size_t(marker));
        // Removed in each pass, or the second pass would hear its login twice.
        social->remove_LoginCompleted(SocialScene::m_Recorder->Login());
    }
}

TEST_F(OnlineStateTest, APlayersPictureTellsTheRegistryThroughACopy)
{
    Use({"20"}, "", "");
    // The players list is filled by this request, and its reply needs the frame that follows
    // before the first record can be read.
    SocialManager::get_Instance()->FetchPlayers(nullptr);
    Frame();
    CloudRecord* record = SocialManager::get_Instance()->get_Players()->get_Item(0);
    ASSERT_TRUE(record->IsPlayer);
    UserRegistry::UserPictureReady = UserHandler::Bind<&RegistryRecorder::OnUpdated>(m_Events);
    SocialManager::get_Instance()->RequestRecordPicture(record, nullptr);
    Frames(3);
    // The kit holds a CloudRecord while the registry's event passes a CloudUserRecord, so the two
    // are compared by id. The picture must be on the kit's own record as well.
    EXPECT_EQ(Events(), Lines{"updated 20"});
    EXPECT_NE(record->Image, nullptr);
}

TEST_F(OnlineStateTest, TheWaitEndsAfterItsTimeoutEvenWhenNeitherStepEnded)
{
    // A recorder of its own keeps the result of the wait apart from the scene's other lines.
    auto* done = New<SocialRecorder>();
    done->lines = New<System::Collections::Generic::List<System::String*>>();
    // No flow is running that could clear the flag, so only the timeout of 0.05 seconds can end
    // the wait. It then reports false and clears the flag itself.
    m_Online->LoginBusy = true;
    m_Online->StartCoroutine(m_Online->WaitForOnlineState(done->Bool(), 0.05f));
    Frames(10);
    EXPECT_EQ(done->Take(), (Lines{"bool false"}));
    EXPECT_FALSE(m_Online->LoginBusy);
}

TEST_F(OnlineStateTest, TheControllerEndingWithoutASocialManagerMakesNone)
{
    // The scene's manager gone and forgotten, as in a scene that never had one.
    TavixEngine::Object::DestroyImmediate(SocialManager::FindExisting()->get_gameObject());
    // Destroying the object leaves the singleton's static pointer behind, so it has to be
    // forgotten before the scene counts as having no manager.
    Game::Board::ForgetDestroyedSingletons();
    ASSERT_EQ(SocialManager::FindExisting(), nullptr);
    // Disabling and destroying are checked one after the other, since either could reach for the
    // manager. FindExisting only looks and does not create one, so the check cannot spoil its own
    // result.
    m_Online->get_gameObject()->SetActive(false);
    EXPECT_EQ(SocialManager::FindExisting(), nullptr);
    TavixEngine::Object::DestroyImmediate(m_Online->get_gameObject());
    EXPECT_EQ(SocialManager::FindExisting(), nullptr);
}
}  // namespace
}  // namespace OnlineTests

TAVIX_MANAGED_CLASS_REGISTRATION(OnlineTests::RegistryRecorder, "Game.Online.Tests",
                                 "Game.Online.Tests", "RegistryRecorder",
                                 REGISTRY_RECORDER_MEMBERS);
