// Web requests as scripts use them: the handle's calls over a scripted request
// double, header and charset parsing, coroutines that wait for a request, and
// real transfers from a loopback server.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/MainThread.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLLoading.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/PngEncoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Streaming/WWW.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/LoopbackHttpServer.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/WWW.h"

namespace
{
using ScriptingAPITests::Text;
using ScriptingAPITests::ThrownWithMessage;
using System::ArrayOf;
using System::String;
using Handle = TavixEngine::WWW;
using Bytes = ArrayOf<uint8_t>;

// A request whose state the test sets.
class ScriptedRequest : public ::WWW
{
public:
    ScriptedRequest() : ::WWW(false, Hash128(), 0) {}

    // Points into the string itself, so a pointer obtained from here is no longer valid once the
    // test assigns new data.
    const uint8_t* GetData() override { return reinterpret_cast<const uint8_t*>(data.data()); }
    // Received and complete data are the same bytes here; a partial download is played by setting
    // data while done stays false.
    const uint8_t* GetReceivedData() override { return GetData(); }
    int GetDataSize() override { return int(data.size()); }
    int GetReceivedSize() override { return GetDataSize(); }
    double GetTimeRemaining() override { return 0.0; }
    void LockReceivedData() override {}
    void UnlockReceivedData() override {}
    // Only counts. Tests use the number to tell Dispose, which cancels, from the finalizer, which
    // doesn't.
    void Cancel() override { ++cancels; }
    float GetDownloadProgress() override { return done ? 1.0f : 0.0f; }
    float GetUploadProgress() override { return 1.0f; }
    EngineString GetUrlText() override { return "http://scripted"; }
    EngineString GetResponseHeaderText() override { return headers.c_str(); }
    bool IsFinished() override { return done; }
    void FinishWebStreamNow() override {}
    int GetAccessPolicy() override { return policy; }
    int GetKind() override { return kind; }
    // Follows the same flag as IsFinished, so this double can't show a request that is done before
    // its body has arrived; the loopback test covers that case.
    bool IsTransferComplete() override { return done; }

    std::string data;
    std::string headers;
    bool done = false;
    // 1 lets scripts read the data. With 0, get_bytes raises a SecurityException and textures are
    // made without read permission.
    int policy = 1;
    int kind = kPlainDownload;
    int cancels = 0;
};

std::string Str(Bytes* bytes)
{
    // A null array gets a text of its own, so a test can tell it from an empty one. The length is
    // passed explicitly, so zero bytes inside the data are kept.
    return bytes == nullptr ? "<null>"
                            : std::string(reinterpret_cast<const char*>(bytes->Data()),
                                          size_t(bytes->get_Length()));
}

Bytes* MakeBytes(const std::string& text)
{
    auto* bytes = Bytes::New(int32_t(text.size()));
    std::copy(text.begin(), text.end(), bytes->Data());
    return bytes;
}

std::map<std::string, std::string> Entries(TavixEngine::StringDictionary* dictionary)
{
    // A std::map sorts by key, so the dictionary's own order is lost here. Tests that care about
    // order must read the entries directly.
    std::map<std::string, std::string> entries;
    for (auto entry : *dictionary)
        entries[Text(entry.key)] = Text(entry.value);
    return entries;
}

class WWWBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        // Releasing a request depends on which thread is the main one, so the thread running the
        // test has to be declared as such before any handle is made.
        SetCurrentThreadAsMainThread();
        // Textures made by the tests need a device. The previous one is kept so that TearDown can
        // put it back before m_Device goes away with the fixture.
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The order matters. Handles let go of their requests first, textures die while the null
        // device is still in place, and the test's own reference goes next. Then the main-thread
        // tasks run, so a release queued by another thread is carried out before connections and
        // server are closed. Disposing a handle that a test has already disposed does nothing.
        for (Handle* handle : m_Handles)
            handle->Dispose();
        for (::Texture2D* texture : m_Textures)
            DestroySingleObject(texture);
        if (m_Request != nullptr)
            m_Request->Release();
        HostRunMainThreadTasks();
        HostCancelAllURLConnections();
        m_Server.Stop();
        SetGfxDevice(m_Previous);
        ScriptComponentTest::TearDown();
    }

    // A handle over a scripted request; the test keeps a reference of its own.
    Handle* Scripted()
    {
        // A second call in one test drops the test's reference to the earlier request. That
        // request lives on as long as its handle holds it.
        if (m_Request != nullptr)
            m_Request->Release();
        // The new request starts with one reference, which becomes the handle's. AddRef adds the
        // test's own, so the count is 2 and m_Request stays readable after the handle is disposed.
        m_Request = TAVIX_NEW(ScriptedRequest, kMemFile)();
        m_Request->AddRef();
        // The object is allocated and its pointer set by hand instead of going through a
        // constructor with a URL, so no transfer is started.
        auto* handle =
            static_cast<Handle*>(ScriptRuntimeNewObject(Handle::GetScriptingClassStatic()));
        handle->m_Ptr = m_Request;
        m_Handles.push_back(handle);
        return handle;
    }

    template <class... Args>
    Handle* Real(Args... args)
    {
        // Goes through the managed constructor that fits the arguments, so the transfer is a real
        // one and the test has to turn the run loop until it is done.
        Handle* handle = New<Handle>(args...);
        m_Handles.push_back(handle);
        return handle;
    }

    ::Texture2D& Engine(TavixEngine::Texture2D* texture)
    {
        auto* engine = static_cast<::Texture2D*>(ScriptingObjectGetEnginePtr(texture));
        // Hands the texture to TearDown for destruction. Call this once per texture: a second call
        // would list it twice, and it would be destroyed twice.
        m_Textures.push_back(engine);
        return *engine;
    }

    static bool TurnUntil(const std::function<bool()>& done)
    {
        return ScriptingAPITests::TurnUntil(done);
    }
    static bool TurnUntilDone(Handle* handle)
    {
        // Asks through the script's own getter, so the wait ends when a script would see the
        // request as done, not necessarily when the whole body is there.
        return TurnUntil([&] { return handle->get_isDone(); });
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    // Null when no scripted request is held. A test that gives up its reference itself must also
    // reset this, or TearDown releases it again.
    ScriptedRequest* m_Request = nullptr;
    std::vector<Handle*> m_Handles;
    std::vector<::Texture2D*> m_Textures;
    LoopbackHttpServer m_Server;
};

TEST(WWWHeaders, HeaderTextBecomesUpperCasedEntries)
{
    using M = std::map<std::string, std::string>;
    // The cases fix these rules: a line ends at \r, \n or both; a first line starting with HTTP
    // becomes STATUS; the separator is a colon and one space, so "X-A:  v" keeps its second space;
    // of two names that differ in case the later value wins; a line without the separator, such as
    // "C:d", is dropped.
    struct Case
    {
        const char* text;
        M expected;
    } cases[] = {
        {"Status: HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=ISO-8859-1\r\nX-A:  v\r\n",
         M{{"STATUS", "HTTP/1.1 200 OK"},
           {"CONTENT-TYPE", "text/html; charset=ISO-8859-1"},
           {"X-A", " v"}}},
        {"HTTP/1.0 404 Not Found\nA: 1\rB: 2",
         M{{"STATUS", "HTTP/1.0 404 Not Found"}, {"A", "1"}, {"B", "2"}}},
        {"x-b: 1\r\nX-B: 2", M{{"X-B", "2"}}},
        {"A: 1\nHTTP/1.1 x: y\nNoSeparator\nC:d\nE: \n",
         M{{"A", "1"}, {"HTTP/1.1 X", "y"}, {"E", ""}}},
        {"", M{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Entries(Handle::ParseHTTPHeaderString(String::New(c.text))), c.expected)
            << c.text;
    // Null raises, whereas the empty text in the last case gives an empty dictionary.
    EXPECT_EQ(ThrownWithMessage([] { Handle::ParseHTTPHeaderString(nullptr); }).first,
              "ArgumentException");
}

TEST(WWWHeaders, CharsetIsFoundInAnyCaseAndQuoting)
{
    // Spaces and either kind of quote around the value are removed, and the search stops at the
    // next semicolon. The name keeps the case it was written in, and a type without a usable
    // charset gives an empty text.
    struct Case
    {
        const char* contentType;
        const char* charset;
    } cases[] = {
        {"text/html; charset=ISO-8859-1", "ISO-8859-1"},
        {"text/html; CharSet=\"iso-8859-1\"; format=flowed", "iso-8859-1"},
        {"text/plain;charset = ' utf-8 ' ", "utf-8"},
        {"text/plain", ""},
        {"text/plain; charset", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TavixEngine::CharsetOfContentType(String::New(c.contentType)), c.charset)
            << c.contentType;
}

TEST(WWWHeaders, UnEscapeURLKeepsPlainTextsAndDecodesEscapes)
{
    String* plain = String::New("no escapes here");
    // Compares pointers: a text with nothing to decode comes back as the same object, not a copy.
    EXPECT_EQ(Handle::UnEscapeURL(plain), plain);
    EXPECT_EQ(Handle::UnEscapeURL(nullptr), nullptr);
    // A plus sign becomes a space and %C3%A9 becomes the two bytes that encode one accented letter
    // in UTF-8.
    EXPECT_EQ(Text(Handle::UnEscapeURL(String::New("a+b%C3%A9"))), "a b\xC3\xA9");
}

TEST(WWWHeaders, FlattenedHeadersKeepTheDictionaryOrder)
{
    auto* headers = New<TavixEngine::StringDictionary>();
    // B goes in before A, so a result sorted by name would read "A1B2" and fail.
    headers->set_Item(String::New("B"), String::New("2"));
    headers->set_Item(String::New("A"), String::New("1"));
    ArrayOf<String*>* flat = Handle::FlattenedHeadersFrom(headers);
    // Two entries make four strings, name and value in turn. The check comes before the elements
    // are read.
    ASSERT_EQ(flat->get_Length(), 4);
    EXPECT_EQ(Text((*flat)[0]) + Text((*flat)[1]) + Text((*flat)[2]) + Text((*flat)[3]), "B2A1");
    EXPECT_EQ(Handle::FlattenedHeadersFrom(nullptr), nullptr);
}

TEST_F(WWWBindingTest, TextDecodesInTheResponseCharset)
{
    struct Case
    {
        const char* headers;
        const char* text;
    } cases[] = {
        {"Content-Type: text/plain; charset=\"ISO-8859-1\"; q=1", "caf\xC3\xA9"},
        {"content-type: text/plain", "caf\xEF\xBF\xBD"},
        {"", "caf\xEF\xBF\xBD"},
        {"Content-Type: text/plain; charset=klingon", "caf\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
    {
        Handle* handle = Scripted();
        m_Request->headers = c.headers;
        // The byte E9 is an accented e in ISO-8859-1 and turns into C3 A9 in UTF-8. Read as UTF-8
        // it starts a sequence that never continues, so it decodes to the replacement character,
        // EF BF BD. A missing or unknown charset therefore shows as the second result.
        m_Request->data = "caf\xE9";
        m_Request->done = true;
        EXPECT_EQ(Text(handle->get_text()), c.text) << c.headers;
        EXPECT_EQ(Text(handle->get_data()), c.text) << c.headers;
        // Both references go, so the request of one case is finished before the next is made. The
        // pointer is cleared because Scripted and TearDown would otherwise release it again.
        handle->Dispose();
        m_Request->Release();
        m_Request = nullptr;
    }
    int unsupported = 0;
    for (const TestLog::Report& report : TestLog::Reports())
        unsupported += report.message == "Unsupported encoding: 'klingon'";
    EXPECT_EQ(unsupported, 2);  // once for each of the two reads
}

TEST_F(WWWBindingTest, GettersBeforeDoneAndAfterFailure)
{
    Handle* handle = Scripted();
    // Three bytes have arrived but the request isn't done: the count reports them, while the byte
    // array stays empty and text and headers raise.
    m_Request->data = "par";
    EXPECT_FALSE(handle->get_isDone());
    EXPECT_EQ(Str(handle->get_bytes()), "");
    EXPECT_EQ(handle->get_bytesDownloaded(), 3);
    EXPECT_EQ(handle->get_error(), nullptr);
    EXPECT_EQ(ThrownWithMessage([&] { handle->get_text(); }).first, "TavixException");
    EXPECT_EQ(ThrownWithMessage([&] { handle->get_responseHeaders(); }).first, "TavixException");

    // An error changes what get_bytes answers: from here on it hands out the three bytes, although
    // done is still false.
    m_Request->SetErrorText("Couldn't connect");
    EXPECT_EQ(Str(handle->get_bytes()), "par");  // what arrived, though not done
    EXPECT_EQ(Text(handle->get_error()), "Couldn't connect");

    // The policy is checked before the data is handed out, so the same bytes that were just
    // readable now raise.
    m_Request->policy = 0;
    EXPECT_EQ(ThrownWithMessage([&] { handle->get_bytes(); }),
              (std::pair<std::string, std::string>{
                  "SecurityException", "No valid crossdomain policy available to allow access"}));
}

TEST_F(WWWBindingTest, CachedRequestsRefuseTheirDataWithAnError)
{
    Handle* handle = Scripted();
    m_Request->kind = ::WWW::kCachedDownload;
    m_Request->done = true;
    // Announced before each of the two calls, because each reports the error for itself. The
    // answer is null and not an exception.
    TestLog::ExpectError("WWWCached data can only be accessed using the assetBundle property!");
    EXPECT_EQ(handle->get_bytes(), nullptr);
    TestLog::ExpectError("WWWCached data can only be accessed using the assetBundle property!");
    EXPECT_EQ(handle->GetTexture(false), nullptr);
}

TEST_F(WWWBindingTest, DisposeTwiceIsHarmlessAndLaterCallsRaise)
{
    Handle* handle = Scripted();
    // One reference is the handle's, the other the test's; the second lets the count be read after
    // Dispose.
    EXPECT_EQ(m_Request->GetRefCount(), 2);
    handle->Dispose();
    EXPECT_EQ(m_Request->cancels, 1);
    EXPECT_EQ(m_Request->GetRefCount(), 1);
    // Neither a second Dispose nor the finalizer may release again: the count stays at 1, which is
    // the test's own reference.
    handle->Dispose();
    handle->Finalize();
    EXPECT_EQ(m_Request->GetRefCount(), 1);
    const std::pair<std::string, std::string> disposed{"NullReferenceException",
                                                       "WWW class has already been disposed."};
    // Kept as functions so that nothing runs until the loop below calls them one by one, each
    // expected to raise the same class and message.
    const std::vector<std::function<void()>> calls = {
        [&] { handle->get_isDone(); },
        [&] { handle->get_bytes(); },
        [&] { handle->get_error(); },
        [&] { handle->get_bytesDownloaded(); },
        [&] { handle->get_responseHeadersString(); },
        [&] { handle->GetTexture(false); },
        [&] { handle->get_text(); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(ThrownWithMessage(call), disposed);
}

TEST_F(WWWBindingTest, FinalizerReleasesWithoutCancelling)
{
    Handle* handle = Scripted();
    // Called directly, without waiting for the collector. The reference is dropped and the pointer
    // cleared, but the transfer isn't told to stop.
    handle->Finalize();
    EXPECT_EQ(m_Request->cancels, 0);
    EXPECT_EQ(m_Request->GetRefCount(), 1);
    EXPECT_EQ(handle->m_Ptr, nullptr);
}

TEST_F(WWWBindingTest, LastReleaseOffTheMainThreadWaitsForIt)
{
    Handle* handle = Scripted();
    m_Request->Release();  // the handle holds the last reference
    // Takes the pointer out of the fixture without touching the count, as the test has just given
    // up its reference and TearDown must not release it again. The raw pointer is valid only until
    // the queued task runs.
    ScriptedRequest* request = std::exchange(m_Request, nullptr);
    std::thread([&] { handle->Dispose(); }).join();
    EXPECT_EQ(request->GetRefCount(), 1);  // still alive until the main thread runs the task
    // Cancelling happens at once on the calling thread; only the last release is put off.
    EXPECT_EQ(request->cancels, 1);
    // Runs the queued release, which drops the last reference. The request must not be touched
    // after this line.
    HostRunMainThreadTasks();
}

TEST_F(WWWBindingTest, TextureIsThePlaceholderUntilDoneThenTheImage)
{
    Handle* handle = Scripted();
    ::Texture2D& early = Engine(handle->GetTexture(false));
    // The request isn't done, so the script gets a small 8 by 8 texture instead of null.
    EXPECT_EQ(early.GetDataWidth(), 8);
    EXPECT_EQ(early.GetDataHeight(), 8);

    // Three pixels by two rows at three bytes each is 18 bytes; the 3 * 3 passed to the encoder is
    // the length of one row.
    uint8_t pixels[3 * 2 * 3] = {};
    std::string png;
    ASSERT_TRUE(EncodePNG(
        pixels, 3, 2, 3 * 3, kTexFormatRGB24, &png,
        [](void* out, const void* bytes, size_t size)
        { static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size); }));
    m_Request->data = png;
    m_Request->done = true;
    // Each call makes a texture of its own, so both have to be registered through Engine for
    // clean-up. The argument of GetTexture asks for one whose pixels scripts can't read; the
    // property gives a readable one.
    TavixEngine::Texture2D* first = handle->get_texture();
    TavixEngine::Texture2D* second = handle->GetTexture(true);
    EXPECT_NE(first, second);
    ::Texture2D& image = Engine(first);
    EXPECT_EQ(image.GetDataWidth(), 3);
    EXPECT_EQ(image.GetDataHeight(), 2);
    EXPECT_TRUE(image.IsReadable());
    EXPECT_TRUE(image.GetReadAllowed());
    EXPECT_FALSE(Engine(second).IsReadable());

    m_Request->policy = 0;
    ::Texture2D& refused = Engine(handle->GetTexture(false));
    // Two separate flags: the pixels are still kept in readable form, but the policy forbids
    // scripts to read them.
    EXPECT_FALSE(refused.GetReadAllowed());
    EXPECT_TRUE(refused.IsReadable());
}

TEST_F(WWWBindingTest, ACoroutineWaitingForARequestResumesOnceAfterDone)
{
    MonoBehaviour& runner = NewScript("R", "Runner");
    // This frame starts the script, and TakeLog throws away what it logged, so the comparisons
    // below see only the coroutine's lines.
    Frame();
    TakeLog();
    Handle* handle = Scripted();
    runner.StartCoroutineManaged(ScriptTests::Steps::Make("web", {handle}));
    // The first step runs inside the start call, in frame 1, before any further frame. The log
    // line names the coroutine, its step and the frame.
    EXPECT_EQ(TakeLog(), (Lines{"web#0@1 none"}));
    EXPECT_EQ(m_Request->GetRefCount(), 3);  // the wait holds one
    Frame();
    Frame();
    // Frames 2 and 3 pass without a line because the request isn't done. Setting done lets step 1
    // run in frame 4, and the frame after that shows it doesn't run twice.
    EXPECT_EQ(TakeLog(), Lines{});
    m_Request->done = true;
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"web#1@4 update"}));
    Frame();
    EXPECT_EQ(TakeLog(), Lines{});
    // The wait has given its reference back, leaving the handle's and the test's.
    EXPECT_EQ(m_Request->GetRefCount(), 2);

    // A disposed handle is waited for like any other object: one frame.
    Handle* empty = Scripted();
    empty->Dispose();
    runner.StartCoroutineManaged(ScriptTests::Steps::Make("empty", {empty}));
    Frame();
    // Started in frame 5 and resumed in frame 6, though its request was never marked done: with no
    // request behind the handle there is nothing to wait for.
    EXPECT_EQ(TakeLog(), (Lines{"empty#0@5 none", "empty#1@6 update"}));
}

TEST_F(WWWBindingTest, LoopbackTransfersReachScriptsWithTheirHeadersAndCharset)
{
    LoopbackRoute page;
    page.fields = {{"Content-Type", "text/plain; charset=iso-8859-1"}, {"X-Mark", "m"}};
    // The same single byte as in the charset test, now sent by a server: the text is converted by
    // the charset of the header, while get_bytes must return the byte unchanged.
    page.body = "caf\xE9";
    m_Server.Route("/page", page);
    LoopbackRoute missing;
    missing.status = 404;
    missing.body = "gone";
    m_Server.Route("/missing", missing);

    Handle* ok = Real(String::New(m_Server.Url("/page").c_str()));
    ASSERT_TRUE(TurnUntilDone(ok));
    EXPECT_EQ(Text(ok->get_text()), "caf\xC3\xA9");
    EXPECT_EQ(Str(ok->get_bytes()), "caf\xE9");
    EXPECT_EQ(ok->get_error(), nullptr);
    // Looked up in upper case, because header names are stored that way whatever the server sent.
    std::map<std::string, std::string> headers = Entries(ok->get_responseHeaders());
    EXPECT_EQ(headers["X-MARK"], "m");
    EXPECT_EQ(headers["CONTENT-TYPE"], "text/plain; charset=iso-8859-1");

    Handle* failed = Real(String::New(m_Server.Url("/missing").c_str()));
    ASSERT_TRUE(TurnUntilDone(failed));
    // Asserted because the next line reads the string's text.
    ASSERT_NE(failed->get_error(), nullptr);
    EXPECT_EQ(Text(failed->get_error()), "404: Not Found");
    // Done at the answer's head; the body still arrives and is kept.
    ASSERT_TRUE(TurnUntil([&] { return failed->get_bytesDownloaded() == 4; }));
    // Safe to compare only after the wait above: isDone came with the status line and headers,
    // when the four bytes of the body might still have been on their way.
    EXPECT_EQ(Str(failed->get_bytes()), "gone");
}

TEST_F(WWWBindingTest, LoopbackPostsSendTheFormAndOnlyWholeHeaderPairs)
{
    m_Server.Route("/post", LoopbackRoute{});
    auto* form = New<TavixEngine::WWWForm>();
    form->AddField(String::New("name"), String::New("a b&c"));
    form->AddField(String::New("n"), -5);
    Handle* posted = Real(String::New(m_Server.Url("/post").c_str()), form);
    // Waiting here before the second post is sent fixes the order in which the server records
    // them, which the indices below depend on.
    ASSERT_TRUE(TurnUntilDone(posted));

    // Three strings make one name and value pair and one name without a value. The lone name must
    // be left out, not sent with an empty value.
    auto* headers = ArrayOf<String*>::New(3);
    (*headers)[0] = String::New("X-One");
    (*headers)[1] = String::New("1");
    (*headers)[2] = String::New("X-Unpaired");
    // The internal call is used directly because it takes the flat array as it is. Headers
    // flattened from a dictionary come in pairs, so an odd count can't be produced that way.
    Handle* raw = static_cast<Handle*>(ScriptRuntimeNewObject(Handle::GetScriptingClassStatic()));
    TavixEngine::WWWInternalCalls::InitWWW(raw, String::New(m_Server.Url("/post").c_str()),
                                           MakeBytes("raw"), headers);
    m_Handles.push_back(raw);
    ASSERT_TRUE(TurnUntilDone(raw));

    std::vector<LoopbackRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    // First against the form's own data, then against the literal text: the space becomes a plus
    // sign, the ampersand inside the value becomes %26 so that it doesn't split the field, and the
    // integer is sent as its decimal text.
    EXPECT_EQ(requests[0].body, Str(form->get_data()));
    EXPECT_EQ(requests[0].body, "name=a+b%26c&n=-5");
    ASSERT_NE(requests[0].Find("Content-Type"), nullptr);
    EXPECT_EQ(*requests[0].Find("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].body, "raw");
    // Find gives a pointer, null when the header is absent, so it is asserted before being read.
    ASSERT_NE(requests[1].Find("X-One"), nullptr);
    EXPECT_EQ(*requests[1].Find("X-One"), "1");
    EXPECT_EQ(requests[1].Find("X-Unpaired"), nullptr);
}
}  // namespace
