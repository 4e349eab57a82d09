/*
 * Runs download requests against a loopback server and checks what they report: header text, data,
 * errors, progress and what becomes of the connection. The fixture selects a provider that records
 * each request before passing it to the default one, so a test can compare what was asked for with
 * what the server received. A typical test sets up a LoopbackRoute, holds a RequestRef and turns
 * the main run loop until a condition holds; a gated route sends its first portion at once and
 * each later one after an OpenGate. Class names and the size limit are globals, so a test that
 * changes them has to put them back.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "Classes/WebRequest/Tests/WWWTestSupport.h"
#include "Platform/Host/HostAssertion.h"

namespace
{
// Requests as the provider was asked for them.
struct ProvidedRequest
{
    std::string method;
    std::string url;
    std::vector<HostHttpField> headers;
};
// Filled by RecordingProvider and also by RecordAssertion, which reuses the fields for its own
// values. SetUp empties it, so a test can count entries from zero.
std::vector<ProvidedRequest> s_Provided;

std::unique_ptr<HostURLRequest> RecordingProvider(const char* method, const std::string& url,
                                                  const std::vector<HostHttpField>& headers)
{
    s_Provided.push_back({method, url, headers});
    return TavixWWWRequestDefaultProvider::allocRequestForHTTPMethod(method, url, headers);
}

// Compares names with their case and returns the first match, or null. The pointer leads into the
// given vector and is good only as long as that is unchanged.
const std::string* FindField(const std::vector<HostHttpField>& fields, const std::string& name)
{
    for (const HostHttpField& field : fields)
        if (field.name == name)
            return &field.value;
    return nullptr;
}

class WebRequests : public WebRequestTest
{
protected:
    void SetUp() override
    {
        // The provider is chosen by name, so the name is registered before it is selected.
        RegisterWWWRequestProvider("RecordingProvider", &RecordingProvider);
        WWWRequestProviderClassName = "RecordingProvider";
        s_Provided.clear();
    }
    void TearDown() override
    {
        // The name is global and would otherwise stay selected for tests outside this fixture.
        WWWRequestProviderClassName = "TavixWWWRequestDefaultProvider";
        WebRequestTest::TearDown();
    }
};

TEST_F(WebRequests, AnsweredGetGivesTheStatusLineAndOneLinePerField)
{
    LoopbackRoute route;
    route.fields = {{"X-One", "1"}};
    route.body = "hello";
    server.Route("/two", route);
    RequestRef request(server.Url("/two"));
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    // The fields come in the order the server sent them, after a line made from the status line.
    // Content-Length is 5 for "hello".
    EXPECT_EQ(Text(request->GetResponseHeaderText()),
              "Status: HTTP/1.1 200 OK\nX-One: 1\nContent-Length: 5\n");
    EXPECT_EQ(request.Data(), "hello");
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request->GetDownloadProgress(), 1.0f);
    EXPECT_EQ(request->GetTimeRemaining(), 0.0);
    EXPECT_EQ(request->GetKind(), WWW::kPlainDownload);
    EXPECT_EQ(request->GetWebStream(), nullptr);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
}

// A reader on another thread (the sound kit's stream of a growing download)
// locks the received bytes: a portion that arrives meanwhile waits, so the
// bytes neither move nor grow under the reader.
TEST_F(WebRequests, APortionWaitsWhileTheReceivedBytesAreLocked)
{
    LoopbackRoute route;
    route.body = "hello";
    server.Route("/locked", route);
    RequestRef request(server.Url("/locked"));
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    TavixWWWConnectionDelegate* delegate = request->GetConnectionDelegate();
    ASSERT_NE(delegate, nullptr);

    request->LockReceivedData();
    const uint8_t* before = request->GetReceivedData();
    // 1 MiB against the 5 bytes held: taking it in would have to grow the buffer, and so show in
    // the size or the pointer checked below.
    const std::vector<uint8_t> portion(1 << 20, 'x');
    std::atomic<bool> delivered{false};
    std::thread arrival(
        [&]
        {
            // The delegate is called directly, as the URL loading would do, because the transfer
            // itself is already over.
            delegate->DidReceiveData(nullptr, portion.data(), portion.size());
            delivered = true;
        });
    // The wait is bounded because a portion that is held back as it should be never sets
    // delivered.
    for (int i = 0; i < 10000 && !delivered; ++i)
        std::this_thread::yield();
    EXPECT_FALSE(delivered.load());
    EXPECT_EQ(request->GetReceivedSize(), 5);
    EXPECT_EQ(request->GetReceivedData(), before);
    // Unlock comes before join: the other thread is waiting for this lock, and joining first would
    // never return.
    request->UnlockReceivedData();
    arrival.join();
    EXPECT_EQ(request->GetReceivedSize(), 5 + (1 << 20));
}

TEST_F(WebRequests, FieldThatComesTwiceIsOneLineWithBothValues)
{
    LoopbackRoute route;
    // The two cookie names differ in case only. They become one line, with the spelling and place
    // of the first and the values in order of arrival.
    route.fields = {{"Set-Cookie", "a=1"}, {"X-Other", "x"}, {"set-cookie", "b=2"}};
    // Without this a Content-Length line would follow the fields in the expected text.
    route.contentLength = false;
    server.Route("/twice", route);
    RequestRef request(server.Url("/twice"));
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(Text(request->GetResponseHeaderText()),
              "Status: HTTP/1.1 200 OK\nSet-Cookie: a=1, b=2\nX-Other: x\n");
}

TEST_F(WebRequests, PostSendsItsBodyWithItsOwnLengthAndAnEmptyBodyMakesAGet)
{
    server.Route("/post", LoopbackRoute());
    const std::string body = "7 bytes";
    // The caller's Content-Length of 999 must give way to the real size, 7, while the Content-Type
    // is passed on.
    RequestRef post(server.Url("/post"),
                    {{"Content-Length", "999"}, {"Content-Type", "text/plain"}}, &body);
    // An empty string still gives Create a length of 0, not the -1 that stands for no body, so
    // this is a case apart from a plain GET.
    const std::string empty;
    RequestRef get(server.Url("/post"), {}, &empty);
    ASSERT_TRUE(TurnUntil([&] { return post->IsDone() && get->IsDone(); }));
    // Both requests run at once and may arrive in either order, so they are looked up by method.
    // Two of the same method would leave one entry and fail the size check.
    std::map<std::string, LoopbackRequest> byMethod;
    for (const LoopbackRequest& request : server.Requests())
        byMethod[request.method] = request;
    ASSERT_EQ(byMethod.size(), 2u);
    EXPECT_EQ(*byMethod["POST"].Find("Content-Length"), "7");
    EXPECT_EQ(*byMethod["POST"].Find("Content-Type"), "text/plain");
    EXPECT_EQ(byMethod["POST"].body, "7 bytes");
    EXPECT_EQ(byMethod["GET"].Find("Content-Length"), nullptr);
    EXPECT_EQ(byMethod["GET"].body, "");
    EXPECT_EQ(post->GetUploadProgress(), 1.0f);
}

TEST_F(WebRequests, VersionHeaderOnlyOnUrlsStartingWithHttp)
{
    struct Case
    {
        std::string url;
        WWWHeaders headers;
        const char* expected;  // null: absent
    };
    // The test is on the first four characters, with their case: "https" passes and so does a bare
    // "http", while "HTTP" and the shorter "htt" do not. A version given by the caller is
    // replaced.
    const Case cases[] = {
        {server.Url("/v"), {}, "5.1.3f1"},
        {server.Url("/v"), {{"X-Tavix-Version", "0.1"}}, "5.1.3f1"},
        {"https://127.0.0.1:1/v", {}, "5.1.3f1"},
        {"HTTP://127.0.0.1:1/v", {}, nullptr},
        {"ftp://127.0.0.1:1/v", {}, nullptr},
        {"htt", {}, nullptr},
        {"http", {}, "5.1.3f1"},
    };
    server.Route("/v", LoopbackRoute());
    for (const Case& c : cases)
    {
        s_Provided.clear();
        RequestRef request(c.url, c.headers);
        // No turn has run yet, so the provider is called while the request is being created. That
        // is why the addresses here need not answer.
        ASSERT_EQ(s_Provided.size(), 1u) << c.url;
        const std::string* value = FindField(s_Provided[0].headers, "X-Tavix-Version");
        if (c.expected == nullptr)
            EXPECT_EQ(value, nullptr) << c.url;
        else
            EXPECT_EQ(value != nullptr ? *value : "<absent>", c.expected) << c.url;
    }
    // The server sees it on the wire too.
    RequestRef request(server.Url("/v"), {{"X-Tavix-Version", "0.1"}});
    // The requests of the loop were released before a turn could start them, so the last one the
    // server saw is this one.
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ(*server.Requests().back().Find("X-Tavix-Version"), "5.1.3f1");
}

TEST_F(WebRequests, HttpErrorStatusFinishesAtTheResponseAndTheBodyIsStillStored)
{
    LoopbackRoute route;
    route.status = 404;
    route.body = std::string(2048, 'n');
    route.portion = 1024;
    route.gated = true;
    server.Route("/missing", route);
    RequestRef request(server.Url("/missing"));
    // Only the first 1024 of 2048 bytes can have come, since the gate holds the rest. The request
    // is finished with its error all the same.
    ASSERT_TRUE(TurnUntil([&] { return request->GetDataSize() >= 1024; }));
    EXPECT_TRUE(request->IsFinished());
    EXPECT_EQ(request.Error(), "404: Not Found");
    server.OpenGate();
    // Waits for the size, as the request already counts as finished and IsFinished would say
    // nothing about the second portion.
    ASSERT_TRUE(TurnUntil([&] { return request->GetDataSize() == 2048; }));
    EXPECT_EQ(request.Data(), route.body);
    EXPECT_EQ(request.Error(), "404: Not Found");
}

TEST_F(WebRequests, StatusesOutsideTwoHundredsAreErrors)
{
    struct Case
    {
        int status;
        const char* error;
    };
    // Both ends of the accepted range, 200 and 299, and the nearest value above it. The error is
    // the code, a colon and the reason phrase; 599 has no phrase, so its text ends after the
    // space.
    const Case cases[] = {{200, ""},
                          {204, ""},
                          {299, ""},
                          {300, "300: Multiple Choices"},
                          {500, "500: Internal Server Error"},
                          {599, "599: "}};
    for (const Case& c : cases)
    {
        LoopbackRoute route;
        route.status = c.status;
        server.Route("/status", route);
        RequestRef request(server.Url("/status"));
        ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); })) << c.status;
        EXPECT_EQ(request.Error(), c.error) << c.status;
    }
}

TEST_F(WebRequests, RedirectGivesOnlyTheLastResponse)
{
    LoopbackRoute moved;
    moved.redirectTo = "/target";
    server.Route("/moved", moved);
    LoopbackRoute target;
    target.fields = {{"X-Target", "yes"}};
    target.body = "here";
    server.Route("/target", target);
    RequestRef request(server.Url("/moved"));
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(Text(request->GetResponseHeaderText()),
              "Status: HTTP/1.1 200 OK\nX-Target: yes\nContent-Length: 4\n");
    EXPECT_EQ(request.Data(), "here");
    EXPECT_EQ(request.Error(), "");
    // The length is that of "here", so nothing of the first response is left in the request.
    EXPECT_EQ(request->GetExpectedSize(), 4u);
}

TEST_F(WebRequests, RedirectToAnotherSchemeIsNotFollowed)
{
    LoopbackRoute moved;
    // The target is a local file, whose content would show up as data if the redirect were
    // followed. The request ends with an error and no data.
    moved.redirectTo = "file:///etc/hostname";
    server.Route("/moved", moved);
    RequestRef request(server.Url("/moved"));
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    EXPECT_NE(request.Error(), "");
    EXPECT_EQ(request.Data(), "");
}

TEST_F(WebRequests, WithoutALengthProgressStaysZeroUntilFinished)
{
    // Without chunks the end of the body is the closing of the connection, with chunks it is the
    // last chunk. In neither case is the length known beforehand.
    for (bool chunked : {false, true})
    {
        LoopbackRoute route;
        route.contentLength = false;
        route.chunked = chunked;
        route.body = std::string(300, 'c');
        route.portion = 100;
        route.gated = true;
        server.Route("/open", route);
        RequestRef request(server.Url("/open"));
        ASSERT_TRUE(TurnUntil([&] { return request->GetDataSize() >= 100; }));
        const std::vector<uint8_t>* data = request->GetConnectionDelegate()->data();
        // With no length to go by, the buffer starts at 1024 bytes although only 100 have arrived.
        EXPECT_EQ(data->capacity(), 1024u);
        EXPECT_EQ(request->GetExpectedSize(), 0u);
        EXPECT_EQ(request->GetDownloadProgress(), 0.0f);
        // 300 bytes in portions of 100: the first came by itself, and the two others need a gate
        // each.
        server.OpenGate();
        server.OpenGate();
        ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
        EXPECT_EQ(request.Data(), route.body);
        EXPECT_EQ(request->GetDownloadProgress(), 1.0f);
    }
}

TEST_F(WebRequests, KnownLengthIsTheBufferCapacityAndGivesProgress)
{
    LoopbackRoute route;
    route.body = std::string(4000, 'k');
    route.portion = 1000;
    route.gated = true;
    server.Route("/known", route);
    RequestRef request(server.Url("/known"));
    ASSERT_TRUE(TurnUntil([&] { return request->GetDataSize() >= 1000; }));
    // The whole announced length is reserved at the first portion. The check after the last one
    // shows that the buffer never had to grow past it.
    EXPECT_EQ(request->GetConnectionDelegate()->data()->capacity(), 4000u);
    // 1000 of 4000 bytes is exactly 0.25, which a float holds without rounding, so an exact
    // comparison works.
    EXPECT_EQ(request->GetDownloadProgress(), 0.25f);
    EXPECT_GT(request->GetTimeRemaining(), 0.0);
    for (int gate = 0; gate < 3; ++gate)
        server.OpenGate();
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->GetConnectionDelegate()->data()->capacity(), 4000u);
}

// Finds a port nobody listens on: binding to port 0 lets the system pick a free one, getsockname
// tells which, and closing the socket leaves it without a listener. The result is in host byte
// order.
int RefusedPort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bind(s, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

TEST_F(WebRequests, BrokenTransfersFailWithATextAndFinish)
{
    // Four ways to break: no answer at all, 500 of 1000 bytes, a full body of 100 where 200 were
    // announced, and a refused connection.
    LoopbackRoute closes;
    closes.closeBeforeAnswer = true;
    server.Route("/closes", closes);
    LoopbackRoute truncated;
    truncated.body = std::string(1000, 't');
    truncated.closeAfter = 500;
    server.Route("/truncated", truncated);
    LoopbackRoute lying;
    lying.body = std::string(100, 'l');
    lying.lyingLength = 200;
    server.Route("/lying", lying);
    const std::string urls[] = {server.Url("/closes"), server.Url("/truncated"),
                                server.Url("/lying"),
                                "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/refused"};
    for (const std::string& url : urls)
    {
        RequestRef request(url);
        ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); })) << url;
        EXPECT_TRUE(request->IsFinished()) << url;
        EXPECT_NE(request.Error(), "") << url;
        // Progress is 1 even where half the body or nothing came: it tells that the request is
        // over, not that it succeeded.
        EXPECT_EQ(request->GetDownloadProgress(), 1.0f) << url;
    }
}

// A server that answers without end: the request stops at the limit with an
// error, holding no more than the limit (its buffer's capacity too, whatever
// sizes the portions arrive in), and closes its connection.
TEST_F(WebRequests, AnAnswerWithoutEndFailsAtTheSizeLimit)
{
    // Kept to be put back at the end, since the limit is global and 1 MiB would also apply to
    // later tests.
    const uint64_t limit = WWWResponseSizeLimit;
    WWWResponseSizeLimit = 1 << 20;
    LoopbackRoute endless;
    // No power of two, so that a buffer doubling from its first portion
    // passes the limit unless its growth stops there.
    endless.body = std::string(40000, 'e');
    endless.contentLength = false;
    endless.endless = true;
    server.Route("/endless", endless);
    LoopbackRoute announced = endless;
    announced.contentLength = true;
    // Announces 2 to the power of 40 bytes, so the limit must hold against the announced length
    // too and not reserve it. The shift is done in 64 bits because an int is too narrow.
    announced.lyingLength = int64_t(1) << 40;
    server.Route("/announced", announced);
    for (const char* path : {"/endless", "/announced"})
    {
        SCOPED_TRACE(path);
        RequestRef request(server.Url(path));
        ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
        EXPECT_EQ(request.Error(),
                  "The response is larger than the limit of 1048576 bytes for a download");
        EXPECT_LE(request->GetDataSize(), 1 << 20);
        // The delegate or its buffer may be gone after the failure; that counts as a capacity of
        // 0.
        EXPECT_LE(request->GetConnectionDelegate() != nullptr &&
                          request->GetConnectionDelegate()->data() != nullptr
                      ? request->GetConnectionDelegate()->data()->capacity()
                      : 0u,
                  size_t(1) << 20);
    }
    EXPECT_TRUE(server.WaitForClosedByClient(2));
    WWWResponseSizeLimit = limit;
}

TEST_F(WebRequests, FileUrlHasNoHeaderTextAndNoStatusError)
{
    const std::string path = ::testing::TempDir() + "www-file.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("local bytes", file);
    std::fclose(file);
    RequestRef request("file://" + path);
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request.Data(), "local bytes");
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(Text(request->GetResponseHeaderText()), "");
    // A file has no HTTP answer and so no header text, but the delegate reports 200, which keeps
    // it out of the status errors.
    EXPECT_EQ(request->GetConnectionDelegate()->status(), 200);
    std::remove(path.c_str());
}

TEST_F(WebRequests, CancelStopsAfterTheNextPortionAndClosesTheConnection)
{
    LoopbackRoute route;
    route.body = std::string(1000, 'a') + std::string(1000, 'b') + std::string(1000, 'c');
    route.portion = 1000;
    route.gated = true;
    server.Route("/slow", route);
    RequestRef request(server.Url("/slow"));
    ASSERT_TRUE(TurnUntil([&] { return request->GetDataSize() >= 1000; }));
    // Nothing more has been let through at this point, so the cancel has no portion to act on
    // until the gate opens.
    request->Cancel();
    server.OpenGate();
    // The portion that arrives after the cancel is still stored, giving 2000 bytes; only then is
    // the connection closed.
    ASSERT_TRUE(TurnUntil([&] { return request->GetDataSize() >= 2000; }));
    EXPECT_TRUE(server.WaitForClosedByClient(1));
    // The third portion is released and given twenty turns to arrive, so the check of the data
    // would notice a transfer that went on.
    server.OpenGate();
    for (int turn = 0; turn < 20; ++turn)
        Turn();
    EXPECT_EQ(request.Data(), route.body.substr(0, 2000));
    // A cancelled request is neither finished nor failed, so code that waits for IsFinished alone
    // would not see it end.
    EXPECT_FALSE(request->IsFinished());
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(HostURLConnectionCount(), 0);
}

TEST_F(WebRequests, CancelAfterFinishingDoesNothing)
{
    server.Route("/done", LoopbackRoute());
    RequestRef request(server.Url("/done"));
    ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); }));
    request->Cancel();
    // A cancel that comes too late must not leave the delegate marked for aborting.
    EXPECT_FALSE(request->GetConnectionDelegate()->getShouldAbort());
}

TEST_F(WebRequests, RequestReleasedBeforeItsStartReachesNoServer)
{
    server.Route("/never", LoopbackRoute());
    {
        // The request goes out of scope before any turn. Its start is a task of the main run loop,
        // so the turns below are what would run it.
        RequestRef request(server.Url("/never"));
    }
    for (int turn = 0; turn < 20; ++turn)
        Turn();
    EXPECT_EQ(HostURLConnectionCount(), 0);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebRequests, RequestReleasedWhileRunningClosesItsConnection)
{
    LoopbackRoute route;
    route.body = std::string(2000, 'r');
    route.portion = 1000;
    route.gated = true;
    server.Route("/running", route);
    {
        RequestRef request(server.Url("/running"));
        ASSERT_TRUE(TurnUntil([&] { return request->GetDataSize() >= 1000; }));
    }
    // No turn lies between the release and this check: dropping the reference has to end the
    // connection by itself.
    EXPECT_EQ(HostURLConnectionCount(), 0);
    EXPECT_TRUE(server.WaitForClosedByClient(1));
}

TEST_F(WebRequests, CredentialsInTheUrlAnswerTheFirstChallengeOnly)
{
    struct Case
    {
        std::string credentials;
        bool succeeds;
        size_t requests;
    };
    // With a name and password the first request is refused and a second one answers the
    // challenge, hence 2. Wrong ones also stop at 2, as the second challenge gets no answer.
    // Without credentials, or with a name but no password, it stays at 1.
    const Case cases[] = {
        {"user:secret@", true, 2},
        {"user:wrong@", false, 2},
        {"", false, 1},
        {"user@", false, 1},
    };
    LoopbackRoute route;
    route.user = "user";
    route.password = "secret";
    route.body = "inside";
    server.Route("/private", route);
    for (const Case& c : cases)
    {
        // The server's list grows over all cases, so each one counts from where the last ended.
        const size_t before = server.Requests().size();
        const std::string url = "http://" + c.credentials +
                                "127.0.0.1:" + std::to_string(server.Port()) + "/private?page=2";
        RequestRef request(url);
        ASSERT_TRUE(TurnUntil([&] { return request->IsDone(); })) << url;
        EXPECT_EQ(request.Error().empty(), c.succeeds) << url << ": " << request.Error();
        EXPECT_EQ(request.Data(), c.succeeds ? "inside" : "") << url;
        EXPECT_EQ(server.Requests().size() - before, c.requests) << url;
        // The credentials are taken out of the URL that the request reports, while the query
        // stays.
        EXPECT_EQ(Text(request->GetUrlText()),
                  "http://127.0.0.1:" + std::to_string(server.Port()) + "/private?page=2");
        EXPECT_EQ(server.Requests().back().target, "/private?page=2");
    }
}

void RecordAssertion(const char* message, const char* file, int)
{
    // Message and file take the places of method and URL, so the checks below read them from
    // there.
    s_Provided.push_back({message, file, {}});
}

TEST_F(WebRequests, UnknownDelegateOrProviderClassGoesToTheAssertionHandler)
{
    HostSetAssertionHandler(&RecordAssertion);
    WWWDelegateClassName = "NoSuchDelegate";
    // With an unknown delegate class there is no delegate to return, so the result is null once
    // the handler comes back.
    EXPECT_EQ(WWWConnectionStartGet(nullptr, {}, "http://127.0.0.1:1/"), nullptr);
    // The delegate name is put back first, so that the second call gets past the delegate and
    // fails on the provider alone.
    WWWDelegateClassName = "TavixWWWConnectionDelegate";
    WWWRequestProviderClassName = "NoSuchProvider";
    TavixWWWConnectionDelegate* delegate =
        WWWConnectionStartGet(nullptr, {}, "http://127.0.0.1:1/");
    WWWConnectionDestroy(delegate);
    HostSetAssertionHandler(nullptr);
    // One entry per call, in the order of the calls: RecordingProvider added none, as neither call
    // got as far as a provider.
    ASSERT_EQ(s_Provided.size(), 2u);
    EXPECT_EQ(s_Provided[0].method, "You MUST subclass TavixWWWConnectionDelegate");
    EXPECT_EQ(s_Provided[0].url, "Classes/WebRequest/WWWConnection");
    EXPECT_EQ(s_Provided[1].method, "You MUST implement TavixWWWRequestProvider protocol");
}
}  // namespace
