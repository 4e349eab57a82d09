// The cloud save manager over the cloud kit's store file: the login reaching
// the cloud, new clients after a logout, loads, batch loads, saves, deletes
// and a store that always fails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Online/Cloud/Tests/CloudScene.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/Testing/LogCapture.h"

namespace OnlineTests
{
using namespace Game::Data;

namespace
{
using Lines = std::vector<std::string>;
using namespace CloudTexts;
using CloudSaveTest = CloudScene;

TEST_F(CloudSaveTest, OnlyASuccessfulLoginReachesTheCloudAndALogoutStartsOverUnauthenticated)
{
    m_Cloud->LoadUserRecord(Text("10"), nullptr, nullptr);
    Login(false);
    m_Cloud->LoadUserRecord(Text("10"), nullptr, nullptr);
    Initialised();
    Login(true);
    m_Cloud->LoadUserRecord(Text("10"), nullptr, nullptr);
    // Requests() returns the lines recorded since its last call, which is why the next check
    // expects one line and not four. The third line is there although no frame has run since its
    // load, so the credentials are settled when a request starts.
    EXPECT_EQ(Requests(), (Lines{"load Users 10 unauthenticated", "load Users 10 unauthenticated",
                                 "load Users 10 t0k3n"}));

    auto* credentials = m_Cloud->credentials;
    auto* client = m_Cloud->client;
    auto* context = m_Cloud->context;
    // A logout reported as false must leave the login in force: the same objects, and the next
    // load still carries the token.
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
    // Lets the kit answer the load that is still pending before the scene ends.
    Frame();
}

TEST_F(CloudSaveTest, LoadsAnswerInALaterFrameWithNullOrADefaultRecordForAnUnknownId)
{
    m_Cloud->LoadUserRecord(Text("10"), m_Recorder->User(), m_Recorder->Failed());
    m_Cloud->LoadUserRecord(Text("99"), m_Recorder->User(), m_Recorder->Failed());
    m_Cloud->LoadLeaderboardRecord(Text("20"), m_Recorder->Board(), m_Recorder->Failed());
    m_Cloud->LoadLeaderboardRecord(Text("99"), m_Recorder->Board(), m_Recorder->Failed());
    // Nothing may arrive within the calls themselves, not even for an id that is unknown.
    EXPECT_EQ(m_Recorder->Take(), Lines{});
    Frame();
    // The answers come in the order of the calls. Id 99 shows the difference between the tables:
    // null for a user, but a default record for the leaderboard, printed with an empty id, empty
    // levels and picture -1.
    EXPECT_EQ(m_Recorder->Take(),
              (Lines{"user 10 {\"coins\": 7}", "user null", "board 20 [L20] 4", "board  [] -1"}));
}

TEST_F(CloudSaveTest, ABatchLoadHandsOneListToTheEventThenToTheDelegate)
{
    m_Cloud->add_LeaderboardRecordsLoaded(
        LeaderboardListHandler::Bind<&CloudRecorder::OnEvent>(m_Recorder));
    auto* ids = New<Tavix::Cloud::KeyList>();
    // The order is deliberately unsorted, with the unknown id in the middle: the result 21, 20
    // shows that the requested order is kept and that 99 leaves no gap or null entry.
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
    // The expectation is set before the frame because the error is logged while the frame delivers
    // the answer.
    TestLog::ExpectError("Service unavailable");
    Frame();
    // A single line means that a failed batch reaches neither the event nor the list delegate.
    EXPECT_EQ(m_Recorder->Take(), (Lines{"failed Service unavailable"}));
}

TEST_F(CloudSaveTest, SavesWriteBothTablesAndFailuresReachTheDelegateOnce)
{
    auto* record = New<CloudUserRecord>();
    record->Id = Text("10");
    auto* result = New<LevelResultRecord>();
    result->Level = 3;
    record->Progress->AddLevelResult(result);
    // An index outside the avatar range 0 to 5, to show that the summary stores it unchanged: it
    // comes back below as picture 6.
    record->Progress->ChoiceIndex = 6;
    record->ProgressJson = record->Progress->ToJson(false);

    // Refused within the call: the delegate has run before any frame, with a null result, and no
    // request was recorded.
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
    // With an empty text the next comparison would also pass for a summary saved without its
    // levels.
    ASSERT_NE(levels, "");
    EXPECT_EQ(m_Recorder->Take(), (Lines{"board 10 [" + levels + "] 6"}));
    EXPECT_NE(StoreText().find("\"Leaderboard\""), std::string::npos);

    CloudKit::SetStore(New<FailingStore>());
    m_Cloud->SaveUserRecord(record, m_Recorder->Failed());
    TestLog::ExpectError("Service unavailable");
    Frame();
    // The second frame would show a retry or a repeated report; the one failure line rules out
    // both.
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"failed Service unavailable"}));
}

TEST_F(CloudSaveTest, ADeleteLogsWhetherTheItemIsGone)
{
    auto* record = New<CloudUserRecord>();
    record->Id = Text("10");
    m_Cloud->DeleteUserRecord(record, m_Recorder->Failed());
    // The first frame answers the delete and the second answers the load that checks it; with only
    // one, the outcome would not be logged yet.
    Frame();
    Frame();
    const Lines log = LogLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), kItemDeleted), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), kItemStillThere), 0);
    EXPECT_EQ(Requests(),
              (Lines{"delete Users 10 unauthenticated", "load Users 10 unauthenticated"}));
    // The store file is searched too, so the delete must have reached the disk and not just the
    // kit's memory.
    EXPECT_EQ(StoreText().find("Ann Lee"), std::string::npos);
}

TEST_F(CloudSaveTest, OperationsBeforeTheClientsFailInALaterFrame)
{
    // The instance fetched after the reset has no clients yet, which is the state under test.
    ResetCloud();
    CloudSaveManager* cloud = CloudSaveManager::get_Instance();
    cloud->LoadUserRecord(Text("10"), m_Recorder->User(), m_Recorder->Failed());
    cloud->SaveLeaderboardRecord(New<CloudUserRecord>(), m_Recorder->Failed());
    // The load was started first but has not reported yet; this line is from the save, whose
    // freshly made record is refused before the clients matter. The load's failure follows after
    // the frame.
    EXPECT_EQ(m_Recorder->Take(), (Lines{"failed null"}));
    TestLog::ExpectError(kNoClients);
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{std::string("failed ") + kNoClients}));
}

TEST_F(CloudSaveTest, AStoreFileThatIsNoStoreIsRefusedAndKept)
{
    // Well-formed JSON of the wrong shape: "Users" is an array, so the file gets past a JSON
    // parser and has to be refused for its structure.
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
    // Neither the refused open nor the failed load may overwrite the file, so its content can
    // still be recovered.
    EXPECT_EQ(StoreText(), damaged);
}
TEST_F(CloudSaveTest, WithoutAStoreOpenedTheFirstRequestOpensTheOneInTheLibraryFolder)
{
    CloudKit::Close();
    // Points the library folder at the test's own folder, so the store that is opened on demand is
    // created there. This has to come before the save, which is the request that opens it.
    HostSetFolder(kHostLibraryFolder, m_Folder.Path().c_str());
    auto* record = New<CloudUserRecord>();
    record->Id = Text("30");
    m_Cloud->SaveUserRecord(record, m_Recorder->Failed());
    Frame();
    // Undone after the frame has answered the save; left in place, it would send later users of
    // the library folder to this test's folder.
    HostSetFolder(kHostLibraryFolder, nullptr);
    EXPECT_EQ(m_Recorder->Take(), Lines{});
    std::ifstream file(m_Folder / "CloudStore.json");
    std::ostringstream text;
    text << file.rdbuf();
    // The store file also records the requests, so finding this line proves both where the store
    // was created and that the save went through it.
    EXPECT_NE(text.str().find("save Users 30 unauthenticated"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace OnlineTests
