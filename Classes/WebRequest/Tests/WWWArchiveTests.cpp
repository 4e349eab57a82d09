/*
 * Serves archives and plain bodies from a loopback server and checks what a web request makes of
 * them. Each route sets how the body is cut into portions, whether it is held back and where it
 * breaks off, and TurnUntil drives the request until a condition holds. The first group of tests
 * covers telling an archive from other data, unpacking it and failing on a cut one. The second
 * covers coroutines that wait for a request, which also need frames to pass, because they resume
 * from the delayed calls.
 */
#include "Classes/WebRequest/Tests/WWWTestSupport.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/Tests/WebArchiveWriter.h"

namespace
{
// The order counts: the unpacking test compares the entries with these files index by index.
std::vector<WebArchiveFile> SampleFiles()
{
    return {{"CAB-feed", SampleBytes(20 * 1024, 3)}, {"Data/small", "tiny"}};
}

class WebRequestArchives : public WebRequestTest
{
};

TEST_F(WebRequestArchives, CompressedArchiveInPortionsUnpacksIntoMemory)
{
    const std::vector<WebArchiveFile> files = SampleFiles();
    LoopbackRoute route;
    route.body = MakeWebArchive(files).File();
    route.portion = 1024;
    server.Route("/bundle", route);
    RequestRef request(server.Url("/bundle"));
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    WebStream* stream = request->GetWebStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->IsFailed()) << Text(stream->GetError());
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request->GetWebStreamExpectedSize(), uint32_t(route.body.size()));
    FileStream* fileStream = stream->GetFileStream();
    ASSERT_NE(fileStream, nullptr);
    // Held to the end of the test, because the entries are read by reference.
    Mutex::AutoLock lock(fileStream->GetEntryMutex());
    const ArchiveEntries& entries = fileStream->GetEntries();
    // Stops the test on a mismatch, since the loop below indexes the entries by the number of
    // files.
    ASSERT_EQ(entries.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_TRUE(entries[i].filePath.starts_with("mem:/")) << entries[i].filePath;
        EXPECT_TRUE(Contents(entries[i].filePath) == files[i].bytes) << entries[i].name;
    }
}

TEST_F(WebRequestArchives, TruncatedArchiveEndsWithTheStreamsLengthError)
{
    LoopbackRoute route;
    route.body = MakeWebArchive(SampleFiles()).File();
    // The connection closes after half of the body, so the request and the archive stream each end
    // with an error of their own.
    route.closeAfter = route.body.size() / 2;
    route.portion = 1024;
    server.Route("/half", route);
    RequestRef request(server.Url("/half"));
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    EXPECT_NE(request.Error(), "");
    ASSERT_NE(request->GetWebStream(), nullptr);
    EXPECT_TRUE(request->GetWebStream()->IsFailed());
    EXPECT_EQ(Text(request->GetWebStream()->GetError()), "Bad file length.");
}

TEST_F(WebRequestArchives, DataThatIsNoArchiveStaysPlain)
{
    // The first body agrees with the archive's signature for five letters, "Tavix", the second for
    // none. The third has all eight letters and differs only in the ninth byte, and the last is
    // shorter than a signature.
    const std::string bodies[] = {
        "Tavi" + std::string(5000, 'x'),
        std::string(5000, 'y'),
        std::string("TavixWeb\0", 9).substr(0, 8) + "!" + std::string(100, '\0'),
        std::string("\0\0\0", 3),
    };
    for (const std::string& body : bodies)
    {
        LoopbackRoute route;
        route.body = body;
        // With seven bytes to a portion, the third body's eight letters and its differing byte are
        // split over two portions.
        route.portion = 7;
        server.Route("/plain", route);
        RequestRef request(server.Url("/plain"));
        ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
        EXPECT_TRUE(request->IsArchiveDecided()) << body.substr(0, 10);
        EXPECT_EQ(request->GetWebStream(), nullptr);
        EXPECT_EQ(request.Data(), body);
    }
}

TEST_F(WebRequestArchives, StoredArchiveStaysUndecidedUntilItsHeaderIsWhole)
{
    WebArchiveOptions options;
    options.compressed = false;
    LoopbackRoute route;
    route.body = MakeWebArchive(SampleFiles(), options).File();
    // Five bytes are fewer than the signature's nine, so the first portion cannot settle the
    // question.
    route.portion = 5;
    route.gated = true;
    server.Route("/stored", route);
    RequestRef request(server.Url("/stored"));
    ASSERT_TRUE(TurnUntil([&] { return request->GetDataSize() >= 5; }));
    EXPECT_FALSE(request->IsArchiveDecided());
    // The first portion arrives without the gate, each later one needs an opening. A body of 12
    // bytes would take two, for the portions 5 and 2.
    for (size_t sent = 5; sent < route.body.size(); sent += 5)
        server.OpenGate();
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    ASSERT_NE(request->GetWebStream(), nullptr);
    EXPECT_FALSE(request->GetWebStream()->IsFailed());
}

// A coroutine's side of a wait: how often it resumed and was cleaned up.
struct Waiter
{
    int resumed = 0;
    int cleanedUp = 0;
    // Stays -1 until the coroutine resumes, then holds the frame count of the latest resume.
    int frameResumed = -1;
};

class WebRequestWaits : public WebRequestTest
{
protected:
    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    ScopedManager<DelayedCallManager> m_Calls{kDelayedCallManagerSlot};

    // One frame: the time moves on first, so a delayed call that runs in it sees the new frame
    // count.
    void Frame()
    {
        m_Clock.Advance(0.02);
        m_Time->Update();
        m_Calls->Update(kDelayedCallUpdate);
    }
    void TearDown() override
    {
        // A test that stopped early may leave calls waiting, so they are cleared while the
        // managers still exist.
        m_Calls->ClearAll();
        WebRequestTest::TearDown();
    }
};

TEST_F(WebRequestWaits, CoroutineResumesOnceInTheFirstPassAfterDone)
{
    LoopbackRoute route;
    route.body = "done soon";
    // Nine bytes make portions of 4, 4 and 1. The first is sent at once, and the two openings
    // below release the others.
    route.portion = 4;
    route.gated = true;
    server.Route("/wait", route);
    GameObject* behaviour = static_cast<GameObject*>(
        CreateObjectFromClassID(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault));
    Waiter waiter;
    RequestRef request(server.Url("/wait"));
    request->ResumeCoroutineWhenDone(
        [](Object*, void* argument)
        {
            Waiter& w = *static_cast<Waiter*>(argument);
            ++w.resumed;
            w.frameResumed = GetTimeManager().GetFrameCount();
        },
        behaviour, &waiter, [](void* argument) { ++static_cast<Waiter*>(argument)->cleanedUp; });
    // One reference is the test's, the other belongs to the wait.
    EXPECT_EQ(request.request->GetRefCount(), 2);
    // Frames passing with the gate shut must not resume the coroutine.
    for (int frame = 0; frame < 3; ++frame)
    {
        Turn();
        Frame();
    }
    EXPECT_EQ(waiter.resumed, 0);
    server.OpenGate();
    server.OpenGate();
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    // Read after the request is done and before another frame, so the next pass has exactly this
    // count plus one.
    const int doneFrame = GetTimeManager().GetFrameCount();
    Frame();
    // A second pass shows that the wait is over and does not resume again.
    Frame();
    EXPECT_EQ(waiter.resumed, 1);
    EXPECT_EQ(waiter.frameResumed, doneFrame + 1);
    EXPECT_EQ(waiter.cleanedUp, 1);
    EXPECT_EQ(request.request->GetRefCount(), 1);
    DestroySingleObject(behaviour);
}

TEST_F(WebRequestWaits, WaitKeepsTheRequestAfterItsCreatorLetsGo)
{
    LoopbackRoute route;
    route.body = "kept";
    server.Route("/kept", route);
    GameObject* behaviour = static_cast<GameObject*>(
        CreateObjectFromClassID(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault));
    Waiter waiter;
    WWW* request = WWW::Create(server.Url("/kept").c_str(), nullptr, -1, {}, false, 0, 0, 0);
    request->ResumeCoroutineWhenDone([](Object*, void* argument)
                                     { ++static_cast<Waiter*>(argument)->resumed; },
                                     behaviour, &waiter, nullptr);
    // From here the wait holds the request alone, so the pointer must not be used again: the
    // request may go as soon as the coroutine has resumed.
    request->Release();
    ASSERT_TRUE(TurnUntil(
        [&]
        {
            // The frame runs inside the condition because turning the request alone does not run
            // delayed calls.
            Frame();
            return waiter.resumed == 1;
        }));
    DestroySingleObject(behaviour);
}
}  // namespace
