// The cloud save manager over the cloud kit's store file: the login reaching
// the cloud, new clients after a logout, loads, batch loads, saves, deletes
// and a store that always fails.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Online/Cloud/CloudSaveManager.h"
#include "Game/Online/Social/Tests/SocialScene.h"
#include "Runtime/Testing/LogCapture.h"

namespace OnlineTests
{
using Tavix::Cloud::CloudKit;
using Tavix::Cloud::CloudResult;

// Each delegate call it hears, as one line of text.
class CloudRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudRecorder, System::Object)

    void Add(const std::string& line) { lines->Add(System::String::New(line.c_str())); }
    // "failed null" or "failed <exception message>"
    void OnFailed(CloudResult* result)
    {
        Add(result == nullptr ? "failed null" : "failed " + result->Exception->Message->ToUTF8());
    }
    // "user null" or "user <id> <progress json>"
    void OnUser(CloudUserRecord* record)
    {
        Add(record == nullptr ? "user null"
                              : "user " + record->Id->ToUTF8() + " " +
                                    (record->ProgressJson ? record->ProgressJson->ToUTF8() : "-"));
    }
    // "board <id> <levels> <picture id>"
    void OnBoard(LeaderboardRecord* record)
    {
        Add("board " + record->UserId->ToUTF8() + " [" + record->Levels->ToUTF8() + "] " +
            std::to_string(record->PictureId));
    }
    void List(const std::string& who, LeaderboardList* list)
    {
        std::string line = who;
        for (int32_t i = 0; i < list->get_Count(); ++i)
            line += " " + list->get_Item(i)->UserId->ToUTF8();
        Add(line + (list == seen ? " (same list)" : ""));
        seen = list;
    }
    void OnEvent(LeaderboardList* list) { List("event", list); }
    void OnList(LeaderboardList* list) { List("list", list); }

    CloudResultHandler* Failed()
    {
        return CloudResultHandler::Bind<&CloudRecorder::OnFailed>(this);
    }
    UserRecordHandler* User() { return UserRecordHandler::Bind<&CloudRecorder::OnUser>(this); }
    LeaderboardRecordHandler* Board()
    {
        return LeaderboardRecordHandler::Bind<&CloudRecorder::OnBoard>(this);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        for (int32_t i = 0; i < lines->get_Count(); ++i)
            taken.push_back(lines->get_Item(i)->ToUTF8());
        lines->Clear();
        return taken;
    }

    System::Collections::Generic::List<System::String*>* lines;
    LeaderboardList* seen;
};

// A store whose every operation fails.
class FailingStore : public Tavix::Cloud::CloudStore
{
    TAVIX_MANAGED_CLASS(FailingStore, Tavix::Cloud::CloudStore)

    CloudResult* Fail()
    {
        auto* result = New<CloudResult>();
        result->Exception =
            New<Tavix::Cloud::CloudException>(System::String::New("Service unavailable"));
        return result;
    }
    CloudResult* Save(System::String*, System::String*, Tavix::Cloud::CloudItem*,
                      System::String*) override
    {
        return Fail();
    }
    CloudResult* Load(System::String*, System::String*, System::String*) override { return Fail(); }
    CloudResult* Delete(System::String*, System::String*, System::String*) override
    {
        return Fail();
    }
    CloudResult* BatchGet(System::String*, Tavix::Cloud::KeyList*, System::String*) override
    {
        return Fail();
    }
};

namespace
{
using Lines = std::vector<std::string>;
using namespace CloudTexts;
using Game::Puzzle::LevelResultRecord;
using Game::Puzzle::PlayerSaveRecord;

const std::string kSocialState =
    R"({"appId": "4242", "token": "t0k3n", "loggedIn": true,)"
    R"( "player": {"id": "10", "first_name": "Ann", "name": "Ann Lee", "last_name": "Lee"}})";

class CloudSaveTest : public SocialScene
{
protected:
    void SetUp() override
    {
        SocialScene::SetUp();
        ResetCloud();
        UseState(kSocialState);
        m_StorePath = m_Folder / "cloud.json";
        std::ofstream(m_StorePath)
            << R"({"tables": {"Users": {"10": {"FBUserId": "10", "Name": "Ann Lee",)"
               R"( "ProgressJson": "{\"coins\": 7}"}}, "Leaderboard": {)"
               R"("20": {"FBUserId": "20", "Levels": "L20", "PictureId": 4},)"
               R"("21": {"FBUserId": "21", "Levels": "L21", "PictureId": -1}}}})";
        System::String* reason = nullptr;
        ASSERT_TRUE(CloudKit::Open(System::String::New(m_StorePath.c_str()), reason));
        m_Cloud = CloudSaveManager::get_Instance();
        m_Cloud->CreateClients();
        m_Recorder = New<CloudRecorder>();
        m_Recorder->lines = New<System::Collections::Generic::List<System::String*>>();
    }
    void TearDown() override
    {
        ResetCloud();
        SocialScene::TearDown();
    }
    static void ResetCloud()
    {
        using Singleton = Game::Puzzle::SingletonBehaviour<CloudSaveManager>;
        if (TavixEngine::Object::op_Implicit(Singleton::s_Instance))
            TavixEngine::Object::DestroyImmediate(Singleton::s_Instance->get_gameObject());
        Singleton::s_Instance = nullptr;
        Singleton::s_Quitting = false;
        if (TavixEngine::Object::op_Implicit(Tavix::Cloud::CloudKitDriver::Instance))
            TavixEngine::Object::DestroyImmediate(
                Tavix::Cloud::CloudKitDriver::Instance->get_gameObject());
        Tavix::Cloud::CloudKitDriver::Instance = nullptr;
        CloudKit::Close();
    }
    // The request log since the last call.
    Lines Requests()
    {
        Tavix::Cloud::KeyList* log = CloudKit::GetRequestLog();
        Lines lines;
        for (int32_t i = 0; i < log->get_Count(); ++i)
            lines.push_back(log->get_Item(i)->ToUTF8());
        log->Clear();
        return lines;
    }
    std::string StoreText()
    {
        std::ifstream file(m_StorePath);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void Login(bool success)
    {
        SocialManager* social = SocialManager::get_Instance();
        ASSERT_NE(social->LoginCompleted, nullptr);  // the cloud manager listens
        social->LoginCompleted->Invoke(success, nullptr);
    }
    System::String* Text(const char* text) { return System::String::New(text); }

    CloudSaveManager* m_Cloud = nullptr;
    CloudRecorder* m_Recorder = nullptr;
    std::string m_StorePath;
};

TEST_F(CloudSaveTest, OnlyASuccessfulLoginReachesTheCloudAndALogoutStartsOverUnauthenticated)
{
    m_Cloud->LoadUserRecord(Text("10"), nullptr, nullptr);
    Login(false);
    m_Cloud->LoadUserRecord(Text("10"), nullptr, nullptr);
    Initialised();
    Login(true);
    m_Cloud->LoadUserRecord(Text("10"), nullptr, nullptr);
    EXPECT_EQ(Requests(), (Lines{"load Users 10 unauthenticated", "load Users 10 unauthenticated",
                                 "load Users 10 t0k3n"}));

    auto* credentials = m_Cloud->credentials;
    auto* client = m_Cloud->client;
    auto* context = m_Cloud->context;
    SocialManager::get_Instance()->LoggedOut->Invoke(false);
    EXPECT_EQ(m_Cloud->credentials, credentials);
    EXPECT_EQ(m_Cloud->context, context);
    m_Cloud->LoadUserRecord(Text("10"), nullptr, nullptr);
    EXPECT_EQ(Requests(), (Lines{"load Users 10 t0k3n"}));

    SocialManager::get_Instance()->LoggedOut->Invoke(true);
    EXPECT_NE(m_Cloud->credentials, credentials);
    EXPECT_NE(m_Cloud->client, client);
    EXPECT_NE(m_Cloud->context, context);
    m_Cloud->LoadUserRecord(Text("10"), nullptr, nullptr);
    EXPECT_EQ(Requests(), (Lines{"load Users 10 unauthenticated"}));
    Frame();
}

TEST_F(CloudSaveTest, LoadsAnswerInALaterFrameWithNullOrADefaultRecordForAnUnknownId)
{
    m_Cloud->LoadUserRecord(Text("10"), m_Recorder->User(), m_Recorder->Failed());
    m_Cloud->LoadUserRecord(Text("99"), m_Recorder->User(), m_Recorder->Failed());
    m_Cloud->LoadLeaderboardRecord(Text("20"), m_Recorder->Board(), m_Recorder->Failed());
    m_Cloud->LoadLeaderboardRecord(Text("99"), m_Recorder->Board(), m_Recorder->Failed());
    EXPECT_EQ(m_Recorder->Take(), Lines{});
    Frame();
    EXPECT_EQ(m_Recorder->Take(),
              (Lines{"user 10 {\"coins\": 7}", "user null", "board 20 [L20] 4", "board  [] -1"}));
}

TEST_F(CloudSaveTest, ABatchLoadHandsOneListToTheEventThenToTheDelegate)
{
    m_Cloud->add_LeaderboardRecordsLoaded(
        LeaderboardListHandler::Bind<&CloudRecorder::OnEvent>(m_Recorder));
    auto* ids = New<Tavix::Cloud::KeyList>();
    for (const char* id : {"21", "99", "20"})
        ids->Add(Text(id));
    m_Cloud->LoadLeaderboardRecords(
        ids, LeaderboardListHandler::Bind<&CloudRecorder::OnList>(m_Recorder),
        m_Recorder->Failed());
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"event 21 20", "list 21 20 (same list)"}));

    CloudKit::SetStore(New<FailingStore>());
    m_Cloud->LoadLeaderboardRecords(
        ids, LeaderboardListHandler::Bind<&CloudRecorder::OnList>(m_Recorder),
        m_Recorder->Failed());
    TestLog::ExpectError("Service unavailable");
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"failed Service unavailable"}));
}

TEST_F(CloudSaveTest, SavesWriteBothTablesAndFailuresReachTheDelegateOnce)
{
    auto* record = New<CloudUserRecord>();
    record->Id = Text("10");
    auto* result = New<LevelResultRecord>();
    result->Level = 3;
    record->Progress->AddLevelResult(result);
    record->Progress->ChoiceIndex = 6;
    record->ProgressJson = record->Progress->ToJson(false);

    m_Cloud->SaveUserRecord(nullptr, m_Recorder->Failed());
    EXPECT_EQ(m_Recorder->Take(), (Lines{"failed null"}));
    EXPECT_EQ(Requests(), Lines{});

    m_Cloud->SaveUserRecord(record, m_Recorder->Failed());
    m_Cloud->SaveLeaderboardRecord(record, m_Recorder->Failed());
    Frame();
    EXPECT_EQ(m_Recorder->Take(), Lines{});
    EXPECT_EQ(Requests(),
              (Lines{"save Users 10 unauthenticated", "save Leaderboard 10 unauthenticated"}));
    m_Cloud->LoadLeaderboardRecord(Text("10"), m_Recorder->Board(), nullptr);
    Frame();
    const std::string levels = PlayerSaveRecord::LevelResultsToJson(record->Progress)->ToUTF8();
    ASSERT_NE(levels, "");
    EXPECT_EQ(m_Recorder->Take(), (Lines{"board 10 [" + levels + "] 6"}));
    EXPECT_NE(StoreText().find("\"Leaderboard\""), std::string::npos);

    CloudKit::SetStore(New<FailingStore>());
    m_Cloud->SaveUserRecord(record, m_Recorder->Failed());
    TestLog::ExpectError("Service unavailable");
    Frame();
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"failed Service unavailable"}));
}

TEST_F(CloudSaveTest, ADeleteLogsWhetherTheItemIsGone)
{
    auto* record = New<CloudUserRecord>();
    record->Id = Text("10");
    m_Cloud->DeleteUserRecord(record, m_Recorder->Failed());
    Frame();
    Frame();
    const Lines log = LogLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), kItemDeleted), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), kItemStillThere), 0);
    EXPECT_EQ(Requests(),
              (Lines{"delete Users 10 unauthenticated", "load Users 10 unauthenticated"}));
    EXPECT_EQ(StoreText().find("Ann Lee"), std::string::npos);
}

TEST_F(CloudSaveTest, OperationsBeforeTheClientsFailInALaterFrame)
{
    ResetCloud();
    CloudSaveManager* cloud = CloudSaveManager::get_Instance();
    cloud->LoadUserRecord(Text("10"), m_Recorder->User(), m_Recorder->Failed());
    cloud->SaveLeaderboardRecord(New<CloudUserRecord>(), m_Recorder->Failed());
    EXPECT_EQ(m_Recorder->Take(), (Lines{"failed null"}));
    TestLog::ExpectError(kNoClients);
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{std::string("failed ") + kNoClients}));
}

TEST_F(CloudSaveTest, AStoreFileThatIsNoStoreIsRefusedAndKept)
{
    const std::string damaged = R"({"tables": {"Users": [1, 2]}})";
    std::ofstream(m_StorePath) << damaged;
    System::String* reason = nullptr;
    EXPECT_FALSE(CloudKit::Open(System::String::New(m_StorePath.c_str()), reason));
    ASSERT_NE(reason, nullptr);
    m_Cloud->LoadUserRecord(Text("10"), m_Recorder->User(), m_Recorder->Failed());
    TestLog::ExpectError("The cloud store is not available: " + reason->ToUTF8());
    Frame();
    EXPECT_EQ(m_Recorder->Take(),
              (Lines{"failed The cloud store is not available: " + reason->ToUTF8()}));
    EXPECT_EQ(StoreText(), damaged);
}
}  // namespace
}  // namespace OnlineTests

TAVIX_MANAGED_CLASS_METADATA(OnlineTests::CloudRecorder, "Game.Online.Tests", "Game.Online.Tests",
                             "CloudRecorder")
{
    using R = OnlineTests::CloudRecorder;
    b.Field("lines", &R::lines);
    b.Field("seen", &R::seen);
}

TAVIX_MANAGED_CLASS_METADATA(OnlineTests::FailingStore, "Game.Online.Tests", "Game.Online.Tests",
                             "FailingStore")
{
}
