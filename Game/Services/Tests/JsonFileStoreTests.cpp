// The remote settings against a loopback server of the test's own: which of
// the stored and the downloaded document is applied and kept, the failures
// (no answer, an error, 5 s without an answer, a malformed document), the
// update notice, and the stored file replaced only by the text applied.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/Utilities/MainThread.h"
#include "Game/Services/JsonFileStore.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLLoading.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/LoopbackHttpServer.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"

namespace DataTests
{
using namespace Game::Board;
// The one list is expanded twice, inside the class and in the registration at the end of the file.
// The fields count and failedWhenHeard have no other declaration, so a member is added or renamed
// here.
#define LOADED_PROBE_MEMBERS(X)                                                                    \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, bool, failedWhenHeard, kScriptingFieldPublic)                                         \
    X(Method, Heard)

// Counts the store's loaded events.
class LoadedProbe : public System::Object
{
    TAVIX_MANAGED_CLASS(LoadedProbe, System::Object)

    void Heard(JsonFileStore* store)
    {
        ++count;
        // Read while the event is being raised, so a test can tell that the store had already set
        // its result when its listeners were called, and not just some time later.
        failedWhenHeard = store->LoadFailed;
    }

    TAVIX_MANAGED_MEMBERS(LOADED_PROBE_MEMBERS)
};

namespace
{
namespace fs = std::filesystem;

// A settings document: its version (none for nullptr) and the ads' sample percent.
std::string Document(const char* version, int32_t percent, const std::string& extra = "")
{
    // Document("3", 40) gives
    // {"version":"3","config":{"ads":{"enabled":true,"samplePercent":40}}}. The extra text lands
    // inside config right after the ads object, so it has to begin with a comma.
    std::string text = "{";
    if (version != nullptr)
        text += "\"version\":\"" + std::string(version) + "\",";
    return text +
           "\"config\":{\"ads\":{\"enabled\":true,\"samplePercent\":" + std::to_string(percent) +
           "}" + extra + "}}";
}

class JsonFileStoreTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        // The screen manager goes up before the base scene and is released after the scene's
        // teardown, so the scene has it for its whole life.
        CreateScreenManager();
        GetScreenManager().SetScreenSize(640, 960);
        ServicesScene::SetUp();
        ResetScreens();
        SetCurrentThreadAsMainThread();
        // Tests run in parallel processes: a folder of the test's own.
        m_Folder = fs::path(TestTmpFolder()) /
                   (std::string("JsonFileStore.") +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left the folder behind. It is only removed here, not
        // made again, so a test starts without a stored file and the first download kept also has
        // to bring its folder into being.
        fs::remove_all(m_Folder);
        store = JsonFileStore::get_Instance();
        JsonFileStore::Directory = Str((m_Folder.string() + "/").c_str());
        // Loaded is static and outlives a test. It is emptied before the probe is added so that a
        // count of 1 stands for one event heard by this probe alone.
        JsonFileStore::Loaded = nullptr;
        probe = New<LoadedProbe>();
        JsonFileStore::add_Loaded(FileStoreHandler::Bind<&LoadedProbe::Heard>(probe));
        store->Reset();
        SwapController::LogEnabled = true;
    }
    void TearDown() override
    {
        SwapController::LogEnabled = false;
        JsonFileStore::Loaded = nullptr;
        // Waiting tasks and open connections are dealt with while the scene and the server still
        // exist, so neither can reach objects that the lines below take down.
        HostRunMainThreadTasks();
        HostCancelAllURLConnections();
        m_Server.Stop();
        ResetScreens();
        ServicesScene::TearDown();
        ReleaseScreenManager();
        fs::remove_all(m_Folder);
    }
    static std::string TestTmpFolder()
    {
        // The folder named by TAVIX_TEST_TMP goes first; the system's temporary folder stands in
        // when the variable is not set.
        const char* folder = std::getenv("TAVIX_TEST_TMP");
        return folder != nullptr ? folder : fs::temp_directory_path().string();
    }
    fs::path StoredPath() const { return m_Folder / "settings.json"; }
    void Store(const std::string& text)
    {
        // An output stream does not create missing folders. Binary mode keeps the text byte for
        // byte for the comparisons with Stored(), and the unnamed stream closes at the end of its
        // statement, so the file is complete before a load starts.
        fs::create_directories(m_Folder);
        std::ofstream(StoredPath(), std::ios::binary) << text;
    }
    std::optional<std::string> Stored() const
    {
        std::ifstream in(StoredPath(), std::ios::binary);
        // No file gives nullopt and an empty file gives an empty string, so a test can tell "never
        // written" from "written empty".
        if (!in)
            return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Serve(const std::string& body)
    {
        LoopbackRoute route;
        route.body = body;
        m_Server.Route("/settings", route);
    }
    // Starts the load and runs frames of 10 ms game time, each after a turn
    // of the URL loading, until the store announces it (at most 5 s).
    void Run()
    {
        store->StartCoroutine(store->Load(Str(m_Server.Url("/settings").c_str())));
        // 600 frames of 10 ms make 6 s of game time, a second more than the store waits for an
        // answer, so a timeout is still caught. An update notice ends the loop too, because no
        // loaded event follows it. The probe's count must be 0 on entry: with a count left from an
        // earlier run the loop ends before its first frame.
        for (int i = 0; i < 600 && probe->count == 0 && !store->NoticeShown; ++i)
            Turn(0.01);
    }
    void Turn(double seconds)
    {
        HostRunMainThreadTasks();
        // The pump gets the same 10 ms whatever game time the frame is given, so a test can let
        // seconds of game time pass in few turns.
        HostPumpURLConnections(0.01);
        Frame(seconds);
    }
    int32_t Percent() const
    {
        // -1 means that no ads settings are applied; the documents of these tests use only
        // positive percents, so the two cannot be confused.
        return store->get_AdsConfig() != nullptr ? store->get_AdsConfig()->SamplePercent : -1;
    }
    // The update notice screen's prefab.
    void NoticeScreen()
    {
        GameObject& object = NewGameObject("Screen76", false);
        auto* screen = AddScripted<ScreenBase>(object);
        // The index has to be the kind whose path the prefab is registered under, since the notice
        // test recognises the opened screen by it.
        screen->ScreenIndex = ScreenKind(kUpdateNoticeScreen);
        Managed(object)->AddComponent<TavixEngine::Animator>();
        AddResource(kScreenPaths[kUpdateNoticeScreen], Managed(object));
    }

    LoopbackHttpServer m_Server;
    fs::path m_Folder;
    JsonFileStore* store = nullptr;
    LoadedProbe* probe = nullptr;
};

TEST_F(JsonFileStoreTest, TheNewerOfTheStoredAndTheDownloadedDocumentIsAppliedAndKept)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> stored;
        std::string downloaded;
        const char* log;
        int32_t percent;
        bool rewritten;
    };
    // Equal versions keep the stored copy. The pair 10 and 9 shows that versions are compared as
    // numbers: in text order "9" comes after "10", and the download would win with 40 instead of
    // 30. A download without a version loses to a stored one that has it, and a stored copy
    // without a version loses to the download.
    const Case cases[] = {
        {"first run", std::nullopt, Document("3", 40), "JsonFileStore: no stored settings version",
         40, true},
        {"3 against 3", Document("3", 30), Document("3", 40),
         "JsonFileStore: the stored settings are up to date", 30, false},
        {"3 against 4", Document("3", 30), Document("4", 40),
         "JsonFileStore: the downloaded settings are newer", 40, true},
        {"10 against 9", Document("10", 30), Document("9", 40),
         "JsonFileStore: the stored settings are up to date", 30, false},
        {"no version downloaded", Document("3", 30), Document(nullptr, 40),
         "JsonFileStore: the stored settings stand in", 30, false},
        {"no version stored", Document(nullptr, 30), Document("2", 40),
         "JsonFileStore: no stored settings version", 40, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_Folder);
        if (c.stored)
            Store(*c.stored);
        Serve(c.downloaded);
        store->Reset();
        probe->count = 0;
        Run();
        EXPECT_EQ(probe->count, 1);
        EXPECT_FALSE(store->LoadFailed);
        EXPECT_EQ(Percent(), c.percent);
        // A rewritten file must hold the downloaded text exactly as served, not a version written
        // anew from the parsed values; otherwise the file is as the case left it, byte for byte.
        EXPECT_EQ(Stored(), c.rewritten ? std::optional(c.downloaded) : c.stored);
        bool logged = false;
        for (const TestLog::Report& report : TestLog::Reports())
            logged = logged || report.message == c.log;
        EXPECT_TRUE(logged);
        EXPECT_EQ(store->get_UpdateNotice(), nullptr);
        EXPECT_EQ(store->get_AchievementConfig(), nullptr);
    }
}

TEST_F(JsonFileStoreTest, WithoutAnAnswerOrAStoredCopyTheLoadFailsAndIsStillAnnounced)
{
    LoopbackRoute closed;
    closed.closeBeforeAnswer = true;
    m_Server.Route("/settings", closed);
    // A record is set beforehand so that the null expected after the load shows that earlier
    // settings were dropped, not merely that none were ever there.
    store->set_AdsConfig(New<AdsConfig>());
    store->Reset();
    TestLog::ExpectError(
        "JsonFileStore: the settings could not be loaded: Empty reply from server");
    Run();
    EXPECT_EQ(probe->count, 1);
    EXPECT_TRUE(probe->failedWhenHeard);
    EXPECT_TRUE(store->LoadFailed);
    EXPECT_EQ(store->get_AdsConfig(), nullptr);
    EXPECT_EQ(store->get_UpdateNotice(), nullptr);
    EXPECT_EQ(store->get_AchievementConfig(), nullptr);
    EXPECT_EQ(Stored(), std::nullopt);

    // The same failure with a stored copy applies the copy, even one without
    // a version.
    Store(Document(nullptr, 30));
    probe->count = 0;
    Run();
    EXPECT_EQ(probe->count, 1);
    EXPECT_FALSE(store->LoadFailed);
    EXPECT_EQ(Percent(), 30);
}

TEST_F(JsonFileStoreTest, AServerThatNeverAnswersGivesTheStoredCopyAfterFiveSecondsOfGameTime)
{
    Store(Document("3", 30));
    LoopbackRoute silent;
    // The answer held back is newer than the stored copy and carries 40, so the 30 expected below
    // can only come from the file.
    silent.body = Document("4", 40);
    silent.portion = 1;
    silent.gated = true;
    m_Server.Route("/settings", silent);
    store->StartCoroutine(store->Load(Str(m_Server.Url("/settings").c_str())));
    // Run's short frames are not used here. 18 frames of 0.25 s reach 4.5 s, when nothing may be
    // announced yet, and up to 4 more reach 5.5 s, so the limit of 5 s is held between the two
    // loops. A quarter is exact in binary, so the sum does not drift.
    for (int i = 0; i < 18; ++i)  // 4.5 s
        Turn(0.25);
    EXPECT_EQ(probe->count, 0);
    for (int i = 0; i < 4 && probe->count == 0; ++i)
        Turn(0.25);
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(Percent(), 30);
    EXPECT_EQ(Stored(), Document("3", 30));
}

TEST_F(JsonFileStoreTest, AMalformedDownloadCountsAsFailedAndNeverReachesTheFile)
{
    // Each text breaks one rule: it must be JSON, with an object at its root, a version in quotes,
    // an object for config and for each known section, and members of the right type. 4000000000
    // is a whole number but lies above 2147483647, the largest a signed 32-bit integer holds. An
    // explicit null is refused too, while a member left out keeps its default.
    const char* malformed[] = {
        "not json",
        "[1, 2]",
        "{\"version\":4,\"config\":{}}",
        "{\"version\":\"4\",\"config\":[]}",
        "{\"version\":\"4\",\"config\":{\"ads\":{\"samplePercent\":\"40\"}}}",
        "{\"version\":\"4\",\"config\":{\"ads\":{\"samplePercent\":4000000000}}}",
        "{\"version\":\"4\",\"config\":{\"ads\":{\"enabled\":1}}}",
        "{\"version\":\"4\",\"config\":{\"updateNotice\":\"2.0\"}}",
        "{\"version\":\"4\",\"config\":{\"ads\":null}}",
        "{\"version\":\"4\",\"config\":{\"ads\":{\"enabled\":null}}}",
    };
    for (const char* text : malformed)
    {
        SCOPED_TRACE(text);
        // The stored copy is laid down again for each text, so a file spoilt by one of them could
        // not pass on to the next.
        Store(Document("3", 30));
        Serve(text);
        probe->count = 0;
        TestLog::ExpectError(std::string("JsonFileStore: a malformed settings document: ") + text);
        Run();
        EXPECT_EQ(probe->count, 1);
        EXPECT_EQ(Percent(), 30);
        EXPECT_EQ(Stored(), Document("3", 30));
    }
    // A text longer than a document may hold.
    const std::string longText = Document("5", 40,
                                          ",\"updateNotice\":{\"message\":\"" +
                                              std::string(kMaxDocumentText + 1, 'm') + "\"}");
    Serve(longText);
    TestLog::ExpectError("JsonFileStore: a malformed settings document: " + longText);
    probe->count = 0;
    Run();
    EXPECT_EQ(Stored(), Document("3", 30));
    // The file is written once, with the answer that was applied: the server
    // is asked once per load.
    const size_t before = m_Server.Requests().size();
    Serve(Document("6", 60));
    probe->count = 0;
    Run();
    EXPECT_EQ(m_Server.Requests().size(), before + 1);
    EXPECT_EQ(Stored(), Document("6", 60));
    EXPECT_EQ(Percent(), 60);
}

TEST_F(JsonFileStoreTest, ALaterVersionOpensTheUpdateNoticeInsteadOfAnnouncingTheLoad)
{
    NoticeScreen();
    UIRoot::get_Instance()->Initialise();
    const std::string notice =
        ",\"updateNotice\":{\"latestVersion\":\"1.5\",\"repeat\":false,\"title\":\"New\"},"
        "\"achievements\":{\"enabled\":true}";
    Serve(Document("2", 50, notice));
    Run();
    EXPECT_TRUE(store->NoticeShown);
    EXPECT_EQ(probe->count, 0);
    ASSERT_NE(store->get_UpdateNotice(), nullptr);
    EXPECT_EQ(Utf8(store->get_UpdateNotice()->get_FirstText()), "New");
    // The document gives the notice no further member, so the last place in the text stays empty.
    EXPECT_EQ(Utf8(store->get_UpdateNotice()->ToString()), "[1.5, False, New, ]");
    EXPECT_TRUE(store->get_AchievementConfig()->get_Switch());
    EXPECT_EQ(UIRoot::get_Instance()->get_CurrentScreen()->ScreenIndex,
              ScreenKind(kUpdateNoticeScreen));
    // Once a run, unless the notice repeats.
    EXPECT_FALSE(store->ShowUpdateNoticeIfNeeded());
    store->get_UpdateNotice()->Repeat = true;
    EXPECT_TRUE(store->ShowUpdateNoticeIfNeeded());

    // The built-in version itself is up to date, and a section without the
    // notice keeps none.
    struct Case
    {
        const char* latest;
        bool upToDate;
    };
    // The order is that of the characters: "1.0.1" begins with "1.0" and is longer, so it is
    // later, while "09.0" is earlier because "0" sorts before "1", although 9 is more than 1.
    for (const Case& c :
         {Case{"1.0", true}, Case{"0.9", true}, Case{"1.0.1", false}, Case{"09.0", true}})
    {
        auto* record = New<UpdateNotice>();
        record->LatestVersion = Str(c.latest);
        EXPECT_EQ(record->IsUpToDate(), c.upToDate) << c.latest;  // text order, not numbers
    }
    // Apply is called directly, with no download and no comparison of versions. The empty
    // achievements section still makes a record, but its switch is off again: the true of the
    // document before does not carry over.
    store->Apply(Str(Document("3", 20, ",\"achievements\":{}").c_str()));
    EXPECT_EQ(store->get_UpdateNotice(), nullptr);
    EXPECT_FALSE(store->get_AchievementConfig()->get_Switch());
    EXPECT_EQ(Percent(), 20);
}

TEST_F(JsonFileStoreTest, TheLoadRoutineCannotBeResetAndEndsWhenDisposed)
{
    Serve(Document("3", 30));
    auto* routine = static_cast<JsonFileStore::LoadRoutine*>(
        store->Load(Str(m_Server.Url("/settings").c_str())));
    // The routine is stepped by hand instead of being started as a coroutine, so the test decides
    // when it is disposed: after the request has begun and before any result is announced.
    EXPECT_TRUE(routine->MoveNext());  // the request runs
    BoardTests::ExpectManagedException([&] { routine->Reset(); },
                                       System::NotSupportedException::GetScriptingClassStatic());
    routine->Dispose();
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(routine->get_Current(), nullptr);
    EXPECT_EQ(probe->count, 0);
}

TEST_F(JsonFileStoreTest, RecordsKeepTheirDefaultsForMissingMembers)
{
    auto* ads = New<AdsConfig>();
    ads->Parse(Str("{\"enabled\":true,\"promptFromLevel\":12}"));
    // Only the first and third values come from the text; False and 100 are defaults.
    EXPECT_EQ(Utf8(ads->ToString()), "[True, False, 12, 100]");
    // Text that is no object leaves the record as it was, so the 12 parsed before is still there.
    ads->Parse(Str("no object"));
    EXPECT_EQ(ads->PromptFromLevel, 12);
    // A document without the section changes nothing.
    store->set_AdsConfig(ads);
    TestLog::ExpectError("JsonFileStore: the document has no section config");
    store->Apply(Str("{\"version\":\"3\"}"));
    // The pointers are compared: the very same record stays in place, not a new one with equal
    // values.
    EXPECT_EQ(store->get_AdsConfig(), ads);
}

TEST_F(JsonFileStoreTest, ApplyLogsTheDocumentAsCompactJsonAndTheSectionsMembersInOrder)
{
    // The spaces, the nested values and the escapes are there for the writer: the log must drop
    // the spaces outside strings, keep the order of members and escape the quote, the backslash
    // and the control character again.
    store->Apply(Str(R"({ "version" : "7", "config" : {
        "ads" : { "enabled" : false, "samplePercent" : 25, "note" : "a\"b\\c\u0001" },
        "extra" : [1, -2, 2.5, null, true, {"k": []}],
        "achievements" : { "enabled" : true } } })"));
    std::vector<std::string> lines;
    for (const TestLog::Report& report : TestLog::Reports())
        if (report.message.rfind("JsonFileStore: ", 0) == 0)
            lines.push_back(report.message);
    // The order matters: the whole document, then the members of config as they stand in it, then
    // the records read. The unknown section extra is listed but yields no record and no error, and
    // the unknown note does not show in the ads line, where 8 is the default level.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "JsonFileStore: applying "
                         R"({"version":"7","config":{"ads":{"enabled":false,"samplePercent":25,)"
                         R"("note":"a\"b\\c\u0001"},"extra":[1,-2,2.5,null,true,{"k":[]}],)"
                         R"("achievements":{"enabled":true}}})",
                         "JsonFileStore: section member ads",
                         "JsonFileStore: section member extra",
                         "JsonFileStore: section member achievements",
                         "JsonFileStore: ads [False, False, 8, 25]",
                         "JsonFileStore: achievements [switch True]",
                     }));
    EXPECT_EQ(store->get_UpdateNotice(), nullptr);
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::LoadedProbe, "Game.Data.Tests", "DataTests",
                                 "LoadedProbe", LOADED_PROBE_MEMBERS);
