/*
 * Runs the cloud handler against a loopback HTTP server and a temporary folder, with real frames
 * driving it through the player loop's hook. The upload tests add events, run frames until the
 * server or the disk shows the expected state, and compare request bodies and block folders. The
 * download tests queue fetches and read what a script listener recorded. Since jobs run alongside
 * the test, results are awaited through FramesUntil rather than checked at once.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "Foundation/Utilities/SpookyHash.h"
#include "Kits/ClassLibrary/SystemObject.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/CloudWebService/CloudServiceHandlerBehaviour.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/CloudWebService/Tests/CloudTestSupport.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/LoopbackHttpServer.h"
#include "Runtime/Testing/TestTempDirectory.h"

// The script that hears of finished downloads.
namespace CloudTests
{
// One list serves both the class body and its registration, so a member added here reaches both.
// The methods must be listed because the handler is given their names as text.
#define DOWNLOAD_LISTENER_MEMBERS(X)                                                               \
    X(Field, int32_t, calls, kScriptingFieldPublic)                                                \
    X(Field, System::String*, cacheName, kScriptingFieldPublic)                                    \
    X(Field, System::String*, entityTag, kScriptingFieldPublic)                                    \
    X(Field, bool, saved, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, status, kScriptingFieldPublic)                                               \
    X(Field, bool, onMainThread, kScriptingFieldPublic)                                            \
    X(Methods, OnDownload, StopHandler)

// Keeps the arguments of the latest report and a count of all reports, which lets a test tell a
// new report from an old one.
class DownloadListener : public System::Object
{
    TAVIX_MANAGED_CLASS(DownloadListener, System::Object)

    void OnDownload(System::String* cacheName, System::String* entityTag, bool saved,
                    int32_t status);
    // Shuts the handler of s_Stopped down from inside the report.
    void StopHandler(System::String* cacheName, System::String* entityTag, bool saved,
                     int32_t status);

    TAVIX_MANAGED_MEMBERS(DOWNLOAD_LISTENER_MEMBERS)
};
}  // namespace CloudTests

namespace
{
// Set during static initialisation, which runs on the thread that later runs the tests and their
// frames.
pthread_t s_MainThread = pthread_self();
CloudServiceHandlerBehaviour* s_Stopped = nullptr;
}  // namespace

void CloudTests::DownloadListener::StopHandler(System::String*, System::String*, bool, int32_t)
{
    // Counted before the shutdown, so the test sees that the report arrived whatever the shutdown
    // does.
    ++calls;
    s_Stopped->Shutdown();
}

void CloudTests::DownloadListener::OnDownload(System::String* cacheName_,
                                              System::String* entityTag_, bool saved_,
                                              int32_t status_)
{
    ++calls;
    cacheName = cacheName_;
    entityTag = entityTag_;
    saved = saved_;
    status = status_;
    onMainThread = pthread_equal(pthread_self(), s_MainThread) != 0;
}

TAVIX_MANAGED_CLASS_REGISTRATION(CloudTests::DownloadListener, "CloudTests", "CloudTests",
                                 "DownloadListener", DOWNLOAD_LISTENER_MEMBERS);

namespace
{
using namespace TavixEngine::CloudWebService;
using CloudTests::ReadFile;
using CloudTests::WriteFile;
namespace fs = std::filesystem;

// With this answer uploads go ahead; the shutdown test answers 0 instead and expects that no
// request is sent.
int Reachable()
{
    return 2;
}

// The data_block_id a body must carry: its hash with seeds 0, each half's
// bytes from the lowest.
std::string ExpectedBlockId(const std::string& body)
{
    uint64_t halves[2] = {0, 0};
    SpookyHash::Hash128(body.data(), body.size(), &halves[0], &halves[1]);
    std::string id;
    for (uint64_t half : halves)
        for (int byte = 0; byte < 8; ++byte)
        {
            char digits[3];
            // Two digits with a leading zero, so a byte of 10 gives "0a" and the id keeps its 32
            // characters. The buffer's third place holds the closing zero.
            std::snprintf(digits, sizeof(digits), "%02x", unsigned(half >> (8 * byte)) & 0xFF);
            id += digits;
        }
    return id;
}

// Lists the subfolders only, so stray files do not count as blocks. The folder itself must exist,
// or the iterator throws.
std::vector<std::string> BlockFolders(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test its own manager, server and folder. The destructor's body destroys the handlers
// before these members go, since a handler may still be using them.
class CloudServiceHandlerTest : public ::testing::Test
{
protected:
    CloudServiceHandlerTest() : manager(kCloudWebServicesManagerSlot)
    {
        server.Route("/upload", LoopbackRoute{});
    }
    ~CloudServiceHandlerTest() override
    {
        for (CloudServiceHandlerBehaviour* handler : handlers)
            DestroySingleObject(handler);
    }

    CloudServiceStartSettings Settings(const std::string& path = "/upload")
    {
        CloudServiceStartSettings settings;
        settings.serviceName = "test";
        settings.uploadURL = server.Url(path);
        settings.dataFolder = temp / "blocks";
        settings.cacheFolder = temp / "cache";
        settings.maxEventsPerRequest = 4;
        // With no delay, the first flush check after an event closes the block, so events added
        // without a frame between them share one block.
        settings.flushDelay = 0;
        settings.reachability = &Reachable;
        return settings;
    }
    CloudServiceHandlerBehaviour* StartHandler(CloudServiceStartSettings settings)
    {
        auto* handler = static_cast<CloudServiceHandlerBehaviour*>(CreateObjectFromClassID(
            ClassID(CloudServiceHandlerBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded before the start is tried, so the handler is destroyed even if the start fails.
        handlers.push_back(handler);
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(handler->Start(std::move(settings)));
        return handler;
    }
    // Runs frames through the player loop's hook until done says so (10 s at most).
    bool FramesUntil(const std::function<bool()>& done)
    {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             std::chrono::steady_clock::now() < end;)
        {
            // A frame runs before the condition is tested, so at least one frame passes even if
            // the condition already holds.
            GetFrameStep(FrameStep::CloudServicesUpdate)();
            if (done())
                return true;
            // Gives the job threads and the server time to work between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    std::vector<std::string> Bodies()
    {
        std::vector<std::string> bodies;
        for (const LoopbackRequest& request : server.Requests())
            bodies.push_back(request.body);
        return bodies;
    }

    ScopedManager<CloudWebServicesManager> manager;
    LoopbackHttpServer server;
    TestTempDirectory temp;
    std::vector<CloudServiceHandlerBehaviour*> handlers;
};

TEST_F(CloudServiceHandlerTest, TenEventsGoAsRequestsOfFourFourAndTwoThenTheFolderIsDeleted)
{
    CloudServiceStartSettings settings = Settings();
    settings.commonHeaders["X-Game"] = "tavix";
    CloudServiceHandlerBehaviour* handler = StartHandler(std::move(settings));
    // No frame runs during the loop, so all ten events land in one block. The second one gets a
    // tag, which must not show in the body.
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(handler->AddEvent(std::to_string(i), i == 2 ? 1 : 0));
    ASSERT_TRUE(FramesUntil([&] { return server.Requests().size() == 3; }));
    // The third request reaches the server before the client has its answer, and the folder is
    // deleted only after that, so this needs a wait of its own.
    ASSERT_TRUE(FramesUntil([&] { return BlockFolders(temp / "blocks").empty(); }));

    // With at most 4 events a request, the block shrinks from 10 to 6 to 2, and the last request
    // takes min(4, 2) = 2.
    const std::vector<std::string> expected = {"{\"events\":[1,2,3,4]}", "{\"events\":[5,6,7,8]}",
                                               "{\"events\":[9,10]}"};
    EXPECT_EQ(Bodies(), expected);
    std::vector<LoopbackRequest> requests = server.Requests();
    for (size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].target, "/upload");
        const std::string* id = requests[i].Find("data_block_id");
        ASSERT_NE(id, nullptr);
        // Each request has its own id, computed from its own body and not from the whole block.
        EXPECT_EQ(*id, ExpectedBlockId(expected[i]));
        ASSERT_NE(requests[i].Find("X-Game"), nullptr);
        EXPECT_EQ(*requests[i].Find("X-Game"), "tavix");
    }
    // The folder goes before the dispatcher looks for older blocks and rests.
    EXPECT_TRUE(FramesUntil([&] { return handler->GetDispatcher().IsIdle(); }));
}

TEST_F(CloudServiceHandlerTest, TheSamePieceAlwaysCarriesTheSameBlockId)
{
    EXPECT_EQ(DataBlockBodyId("{\"events\":[1]}"), DataBlockBodyId("{\"events\":[1]}"));
    EXPECT_EQ(DataBlockBodyId("{\"events\":[1]}"), ExpectedBlockId("{\"events\":[1]}"));
    EXPECT_NE(DataBlockBodyId("{\"events\":[1]}"), DataBlockBodyId("{\"events\":[2]}"));
    // An empty body still gives a full id of 32 digits.
    EXPECT_EQ(DataBlockBodyId("").size(), 32u);
}

TEST_F(CloudServiceHandlerTest, BlocksOfAnEarlierRunAreSentByTheNextOne)
{
    // The first run's service cannot be reached: its blocks stay on disk.
    LoopbackHttpServer gone;
    // The address is taken while the server still runs; after the stop nothing answers there.
    std::string goneURL = gone.Url("/upload");
    gone.Stop();
    CloudServiceStartSettings first = Settings();
    first.uploadURL = goneURL;
    first.retryDelays = {1};
    CloudServiceHandlerBehaviour* earlier = StartHandler(std::move(first));
    ASSERT_TRUE(earlier->AddEvent("\"a\"", 0));
    ASSERT_TRUE(earlier->AddEvent("\"b\"", 0));
    // Waits until the block is on disk, so that the shutdown cannot come before the save.
    ASSERT_TRUE(FramesUntil([&] { return BlockFolders(temp / "blocks").size() == 1; }));
    ASSERT_TRUE(earlier->Shutdown());
    ASSERT_EQ(BlockFolders(temp / "blocks").size(), 1u);

    CloudServiceHandlerBehaviour* next = StartHandler(Settings());
    // The new event sets the second run going: its block is sent straight from memory, and
    // finishing it leads to the search that finds the earlier block. This is why "c" arrives
    // before "a" and "b".
    ASSERT_TRUE(next->AddEvent("\"c\"", 0));
    ASSERT_TRUE(FramesUntil([&] { return server.Requests().size() == 2; }));
    ASSERT_TRUE(FramesUntil([&] { return BlockFolders(temp / "blocks").empty(); }));
    EXPECT_EQ(Bodies(),
              (std::vector<std::string>{"{\"events\":[\"c\"]}", "{\"events\":[\"a\",\"b\"]}"}));
}

// A status of 500 counts as a failed request, so the step that removes sent events does not run.
TEST_F(CloudServiceHandlerTest, ARefusedUploadKeepsEveryEventAndTheBlock)
{
    LoopbackRoute refused;
    refused.status = 500;
    refused.body = "server error";
    server.Route("/upload", refused);
    CloudServiceHandlerBehaviour* handler = StartHandler(Settings());
    for (const char* text : {"1", "2", "3"})
        ASSERT_TRUE(handler->AddEvent(text, 0));
    ASSERT_TRUE(FramesUntil([&] { return server.Requests().size() == 1; }));
    ASSERT_TRUE(handler->Shutdown());
    std::vector<std::string> folders = BlockFolders(temp / "blocks");
    ASSERT_EQ(folders.size(), 1u);
    // The stored file still has all three events, one on each line, although the server received
    // them.
    EXPECT_EQ(ReadFile(temp / ("blocks/" + folders[0] + "/e")), "1\n2\n3\n");
}

TEST_F(CloudServiceHandlerTest, ADamagedStoredBlockIsDeletedAndTheNextOneSent)
{
    fs::create_directories(temp / "blocks/1.00000000");
    // An empty event file makes the block unloadable. Its folder must be deleted, or the search
    // would meet it again before reaching the second block.
    WriteFile(temp / "blocks/1.00000000/e", "");
    WriteFile(temp / "blocks/1.00000000/s", "");
    fs::create_directories(temp / "blocks/2.00000000");
    // The "(3)" before the second event is its stored tag, which is left out of the body. The text
    // of the "s" file comes back as the body's header.
    WriteFile(temp / "blocks/2.00000000/e", "\"kept\"\n(3)\"tagged\"\n");
    WriteFile(temp / "blocks/2.00000000/s", "{\"run\":1}");
    // A plain file beside the block folders: the search looks for directories only and must leave
    // it in place.
    WriteFile(temp / "blocks/0.file", "not a block");

    CloudServiceHandlerBehaviour* handler = StartHandler(Settings());
    ASSERT_TRUE(handler->AddEvent("\"new\"", 0));
    ASSERT_TRUE(FramesUntil([&] { return server.Requests().size() == 2; }));
    ASSERT_TRUE(FramesUntil([&] { return BlockFolders(temp / "blocks").empty(); }));
    EXPECT_EQ(Bodies(), (std::vector<std::string>{
                            "{\"events\":[\"new\"]}",
                            "{\"header\":{\"run\":1},\"events\":[\"kept\",\"tagged\"]}"}));
    EXPECT_TRUE(fs::exists(temp / "blocks/0.file"));
}

// Uses a dispatcher without a handler around it, so the search can be called directly and no job
// interferes.
TEST_F(CloudServiceHandlerTest, TheBlockBeingWrittenIsNeverPickedFromDisk)
{
    CloudTests::RecordingScheduler scheduler;
    CloudUploadSettings upload;
    std::vector<char> buffer(16);
    DataDispatcher dispatcher;
    fs::create_directories(temp / "blocks");
    // The context may be null here because the test starts no request.
    dispatcher.Setup(&upload, temp / "blocks", &scheduler, buffer.data(), buffer.size(), nullptr,
                     "", {}, nullptr);
    // A stopped dispatcher finds nothing, which would let the first check below pass for the wrong
    // reason.
    dispatcher.state = 1;

    DataBlock writing;
    writing.folder = temp / "blocks";
    writing.events.Append(DataEvent::Create("1", 0));
    ASSERT_TRUE(writing.Save());
    dispatcher.OnDataBlockStarted(writing);
    // The only folder belongs to the block being written, so nothing is found, and the folder must
    // not be deleted either.
    EXPECT_EQ(dispatcher.FindNextStoredBlock(), nullptr);
    EXPECT_EQ(BlockFolders(temp / "blocks").size(), 1u);

    DataBlock other;
    // Once another name is being written, the first block's folder is free to be picked. This
    // shows that the name alone held it back.
    other.name = "other";
    dispatcher.OnDataBlockStarted(other);
    DataBlock* found = dispatcher.FindNextStoredBlock();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, writing.name);
    EXPECT_EQ(found->events.Size(), 1u);
}

TEST_F(CloudServiceHandlerTest, AShutdownDuringTheNetworkWaitEndsAtTheNextQuarter)
{
    // Static because the two callbacks below capture nothing. The values are set again at the
    // start, as statics outlive one run of the test.
    static std::atomic<int> s_Checks{0};
    static std::atomic<int> s_SleepsAfterStop{0};
    static std::atomic<bool> s_Stopping{false};
    s_Checks = 0;
    s_SleepsAfterStop = 0;
    s_Stopping = false;
    CloudServiceStartSettings settings = Settings();
    // Delays this long would outlast the test if the shutdown had to sit through them.
    settings.retryDelays = {1000, 1000};
    settings.reachability = []
    {
        ++s_Checks;
        return 0;
    };
    settings.sleep = [](double seconds)
    {
        // Counts the sleeps that begin after the stop was requested.
        if (s_Stopping)
            ++s_SleepsAfterStop;
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    };
    CloudServiceHandlerBehaviour* handler = StartHandler(std::move(settings));
    ASSERT_TRUE(handler->AddEvent("1", 0));
    // The first check answers 0, so from here the upload is waiting to try again.
    ASSERT_TRUE(FramesUntil([&] { return s_Checks.load() == 1; }));
    s_Stopping = true;
    ASSERT_TRUE(handler->Shutdown());
    // One sleep is allowed, since it may begin between setting the flag and the shutdown taking
    // effect.
    EXPECT_LE(s_SleepsAfterStop.load(), 1);
    // The wait ended without another look at the network, so stopping did not count as a retry.
    EXPECT_EQ(s_Checks.load(), 1);
    EXPECT_TRUE(server.Requests().empty());
    // A second shutdown has nothing left to stop and says so.
    EXPECT_FALSE(handler->Shutdown());
}

TEST_F(CloudServiceHandlerTest, AStartIsRefusedTwiceOrWithoutItsFolders)
{
    CloudServiceHandlerBehaviour* handler = StartHandler(Settings());
    TestLog::ExpectError("The cloud service 'test' is already started");
    EXPECT_FALSE(handler->Start(Settings()));

    // A file with the folder's name prevents the folder from being created.
    WriteFile(temp / "in-the-way", "a file");
    CloudServiceStartSettings blocked = Settings();
    blocked.dataFolder = temp / "in-the-way";
    auto* other = static_cast<CloudServiceHandlerBehaviour*>(CreateObjectFromClassID(
        ClassID(CloudServiceHandlerBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    // Added by hand because StartHandler expects the start to succeed; the fixture still has to
    // destroy it.
    handlers.push_back(other);
    TestLog::ExpectError("The cloud service 'test' cannot make its folder '" +
                         (temp / "in-the-way") + "'");
    EXPECT_FALSE(other->Start(std::move(blocked)));
    EXPECT_FALSE(other->IsStarted());
    EXPECT_FALSE(other->AddEvent("1", 0));
    // Only the first handler is updated: neither the repeated start nor the failed one added an
    // entry.
    EXPECT_EQ(manager->GetUpdateListSize(), 1u);
}

TEST_F(CloudServiceHandlerTest, AHandlerWhoseStartedFlagWasClearedLeavesTheUpdateList)
{
    CloudServiceHandlerBehaviour* kept = StartHandler(Settings());
    CloudServiceHandlerBehaviour* cleared = StartHandler(Settings());
    EXPECT_EQ(manager->GetUpdateListSize(), 2u);
    EXPECT_EQ(manager->GetHandlers().size(), 2u);
    EXPECT_NE(kept->GetRegistrationKey(), cleared->GetRegistrationKey());
    // Clearing the flag changes no list by itself; the next frame's update drops the handler.
    cleared->ClearStartedFlag();
    GetFrameStep(FrameStep::CloudServicesUpdate)();
    EXPECT_EQ(manager->GetUpdateListSize(), 1u);
    // Still registered until destroyed.
    EXPECT_EQ(manager->GetHandlers().size(), 2u);
    DestroySingleObject(cleared);
    // The handler just destroyed is the last in the list and must leave it, or the fixture's
    // destructor would destroy it again.
    handlers.pop_back();
    EXPECT_EQ(manager->GetHandlers().size(), 1u);
    EXPECT_EQ(manager->GetHandlers().begin()->second, kept);
}

// Adds a started handler and a script listener, so each download test begins with a queue ready
// for use.
class CloudDownloadTest : public CloudServiceHandlerTest
{
protected:
    void SetUp() override
    {
        handler = StartHandler(Settings());
        listener = New<CloudTests::DownloadListener>();
    }
    // Fetches path into cacheName and runs frames until the script heard of it.
    void Download(const std::string& path, const std::string& cacheName,
                  const WebHeaderMap& headers = {})
    {
        // The count is compared with its value before the call, so one test can download several
        // times. A failed ASSERT leaves this helper, not the test that called it.
        int before = listener->calls;
        ASSERT_TRUE(
            handler->QueueDownload(server.Url(path), headers, cacheName, listener, "OnDownload"));
        ASSERT_TRUE(FramesUntil([&] { return listener->calls == before + 1; }));
        EXPECT_TRUE(listener->onMainThread);
        // By the time the script has heard of it, the download is no longer in the handler's list.
        EXPECT_EQ(handler->GetDownloadCount(), 0u);
    }
    std::string Tag() const { return std::string(ScriptingStringToStdString(listener->entityTag)); }

    CloudServiceHandlerBehaviour* handler = nullptr;
    CloudTests::DownloadListener* listener = nullptr;
};

TEST_F(CloudDownloadTest, AnAnswerIsCachedAndReportedWithItsEntityTag)
{
    LoopbackRoute route;
    // The quotes belong to the tag's value and must reach the script unchanged.
    route.fields = {{"ETag", "\"v1\""}};
    route.body = "level data";
    server.Route("/level", route);
    Download("/level", "level.bin");
    EXPECT_EQ(ScriptingStringToStdString(listener->cacheName), "level.bin");
    EXPECT_EQ(Tag(), "\"v1\"");
    EXPECT_TRUE(listener->saved);
    EXPECT_EQ(listener->status, 200);
    EXPECT_EQ(ReadFile(temp / "cache/level.bin"), "level data");
    // No partly written file may remain beside the finished one.
    EXPECT_FALSE(fs::exists(temp / "cache/level.bin.new"));
}

TEST_F(CloudDownloadTest, AnUnchangedEntityTagIsNotWrittenWhateverTheCaseOfItsName)
{
    struct Case
    {
        const char* fieldName;
        const char* sentName;
    };
    // The first case is the plain one, the second changes the case of the answer's field name, and
    // the third that of the request's. All three must be recognised as the same tag.
    for (const Case& c : {Case{"ETag", "If-None-Match"}, Case{"ETAG", "If-None-Match"},
                          Case{"ETag", "IF-NONE-MATCH"}})
    {
        SCOPED_TRACE(std::string(c.fieldName) + " " + c.sentName);
        LoopbackRoute route;
        route.fields = {{c.fieldName, "abc"}};
        route.body = "new";
        server.Route("/res", route);
        // The old content differs from the answer's body, so a wrong write would show. It is put
        // back for each case.
        WriteFile(temp / "cache/res", "old");
        Download("/res", "res", {{c.sentName, "abc"}});
        EXPECT_EQ(Tag(), "abc");
        EXPECT_FALSE(listener->saved);
        // The server answers 200 with a body even though the tag matches, so the client's own
        // comparison prevents the write.
        EXPECT_EQ(listener->status, 200);
        EXPECT_EQ(ReadFile(temp / "cache/res"), "old");
    }
    // Another tag than the one sent is written.
    Download("/res", "res", {{"If-None-Match", "abd"}});
    EXPECT_TRUE(listener->saved);
    EXPECT_EQ(ReadFile(temp / "cache/res"), "new");
}

TEST_F(CloudDownloadTest, AFailedAnswerLeavesTheCachedFileAsItWas)
{
    WriteFile(temp / "cache/page", "good");
    for (int status : {404, 500})
    {
        LoopbackRoute route;
        route.status = status;
        route.body = "error page";
        server.Route("/page", route);
        Download("/page", "page");
        // The script is still told, with the status, but the error page must not replace the good
        // file.
        EXPECT_FALSE(listener->saved);
        EXPECT_EQ(listener->status, status);
        EXPECT_EQ(ReadFile(temp / "cache/page"), "good");
    }
    // A cache name that names a folder is never written.
    fs::create_directories(temp / "cache/folder");
    // The route now answers normally, so the folder in the way is the only reason left for not
    // saving.
    server.Route("/page", LoopbackRoute{});
    Download("/page", "folder");
    EXPECT_FALSE(listener->saved);
}

// Covers both ways to have no callback: an empty method name and a null listener. The Download
// helper cannot be used, because it waits for a report.
TEST_F(CloudDownloadTest, ADownloadWithoutACallbackMethodIsFreedSilently)
{
    server.Route("/quiet", LoopbackRoute{});
    ASSERT_TRUE(handler->QueueDownload(server.Url("/quiet"), {}, "quiet", listener, ""));
    ASSERT_TRUE(handler->QueueDownload(server.Url("/quiet"), {}, "quiet2", nullptr, "OnDownload"));
    ASSERT_TRUE(FramesUntil([&] { return handler->GetDownloadCount() == 0; }));
    EXPECT_EQ(listener->calls, 0);
    // The file is cached even though nobody is told.
    EXPECT_TRUE(fs::exists(temp / "cache/quiet2"));
    EXPECT_TRUE(TestLog::Reports().empty());
}

TEST_F(CloudDownloadTest, ACallbackThatShutsTheHandlerDownEndsTheReports)
{
    server.Route("/a", LoopbackRoute{});
    // Must be set before the first frame can deliver a report, since StopHandler uses it without a
    // check.
    s_Stopped = handler;
    for (const char* name : {"a1", "a2", "a3"})
        ASSERT_TRUE(handler->QueueDownload(server.Url("/a"), {}, name, listener, "StopHandler"));
    // Lets all three requests reach the server first, so the shutdown happens with several
    // downloads under way or finished.
    ASSERT_TRUE(server.WaitForRequests(3));
    ASSERT_TRUE(FramesUntil([&] { return listener->calls > 0; }));
    EXPECT_FALSE(handler->IsStarted());
    // The downloads not yet reported are dropped as well, and the update list is empty although
    // the shutdown came from inside an update.
    EXPECT_EQ(handler->GetDownloadCount(), 0u);
    EXPECT_EQ(manager->GetUpdateListSize(), 0u);
}
}  // namespace
