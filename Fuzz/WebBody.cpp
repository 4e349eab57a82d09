// Web answers as a download request receives them: a server on 127.0.0.1
// sends the input's bytes (after its first two) as the whole answer to a GET,
// in portions of the second byte's size, then closes; the first byte sets the
// size limit of a download. Every request ends within a bound, holds no more
// than the limit (nor reserves more), and one that ends without an error is
// finished, with a header text whose lines each name a field. Answers that redirect are
// left out: they would send the request to other hosts.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "Classes/WebRequest/WWWConnection.h"
#include "Classes/WebRequest/iPhoneWWW.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Fuzz/FuzzSeeds.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLLoading.h"
#include "Runtime/Streaming/WebStream.h"

namespace
{
// One listening socket; each connection gets the current answer once.
class RawAnswerServer
{
public:
    RawAnswerServer()
    {
        m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_Listener < 0 ||
            bind(m_Listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_Listener, 16) != 0 ||
            getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            __builtin_trap();
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }

    // Ends the serving thread.
    void Stop()
    {
        m_Stopping = true;
        shutdown(m_Listener, SHUT_RDWR);
        m_Thread.join();
        close(m_Listener);
    }

    int Port() const { return m_Port; }
    void SetAnswer(std::string answer, size_t portion)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Answer = std::move(answer);
        m_Portion = portion;
    }

private:
    void Serve()
    {
        for (;;)
        {
            const int client = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (m_Stopping)
            {
                if (client >= 0)
                    close(client);
                return;
            }
            if (client < 0)
                continue;
            Answer(client);
            close(client);
        }
    }
    // Reads the request head (a second at most), then sends the answer.
    void Answer(int client)
    {
        std::string request;
        char buffer[4096];
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (request.find("\r\n\r\n") == std::string::npos &&
               std::chrono::steady_clock::now() < end)
        {
            pollfd ready{client, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                continue;
            const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return;
            request.append(buffer, size_t(got));
        }
        std::string answer;
        size_t portion;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            answer = m_Answer;
            portion = m_Portion != 0 ? m_Portion : answer.size();
        }
        for (size_t at = 0; at < answer.size(); at += portion)
            if (send(client, answer.data() + at, std::min(portion, answer.size() - at),
                     MSG_NOSIGNAL) < 0)
                return;
        shutdown(client, SHUT_WR);
    }

    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping{false};
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::string m_Answer;
    size_t m_Portion = 0;
};

RawAnswerServer* s_Server = nullptr;

RawAnswerServer& Server()
{
    if (s_Server == nullptr)
    {
        HostURLLoadingSetNoProxy("*");
        s_Server = new RawAnswerServer();
    }
    return *s_Server;
}

// The server stops with the runtime, so that the replay ends without it.
InitCleanupRegistration s_StopServer(
    nullptr,
    [](void*)
    {
        if (s_Server != nullptr)
            s_Server->Stop();
        delete s_Server;
        s_Server = nullptr;
    },
    10);

bool Redirects(std::string_view answer)
{
    for (size_t at = 0; (at = answer.find(':', at)) != std::string_view::npos; ++at)
        if (at >= 8 && strncasecmp(answer.data() + at - 8, "location", 8) == 0)
            return true;
    return false;
}

// Every line of the header text is "Name: value", the first the status line.
bool HeaderTextHoldsFields(const EngineString& text)
{
    std::string_view rest(text.c_str(), text.size());
    bool first = true;
    while (!rest.empty())
    {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const size_t colon = line.find(": ");
        if (colon == 0 || colon == std::string_view::npos)
            return false;
        if (first && line.substr(0, colon) != "Status")
            return false;
        first = false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::string answer(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (Redirects(answer))
        return 0;
    RawAnswerServer& server = Server();
    const uint64_t limit = WWWResponseSizeLimit;
    WWWResponseSizeLimit = (uint64_t(data[0]) + 1) * 64;
    server.SetAnswer(answer, data[1]);

    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/body";
    WWW* request = WWW::Create(url.c_str(), nullptr, -1, WWWHeaders(), false, 0, 0, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request->IsDone())
    {
        if (std::chrono::steady_clock::now() > end)
            __builtin_trap();  // a request that never ends
        HostRunMainThreadTasks();
        if (HostPumpURLConnections(0.01) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        UpdateWebStreams();
    }
    auto* www = static_cast<iPhoneWWW*>(request);
    if (uint64_t(std::max(www->GetDataSize(), 0)) > WWWResponseSizeLimit)
        __builtin_trap();
    const TavixWWWConnectionDelegate* delegate = www->GetConnectionDelegate();
    if (delegate != nullptr && delegate->data() != nullptr &&
        delegate->data()->capacity() > std::max<uint64_t>(WWWResponseSizeLimit, 1024))
        __builtin_trap();
    const char* error = www->GetErrorText();
    if (error == nullptr || error[0] == '\0')
    {
        if (!www->IsFinished())
            __builtin_trap();
        if (!HeaderTextHoldsFields(www->GetResponseHeaderText()))
            __builtin_trap();
    }
    request->Release();
    HostRunMainThreadTasks();
    HostCancelAllURLConnections();
    DestroyAllWebStreams();
    WWWResponseSizeLimit = limit;
    return 0;
}

// Answers with and without lengths, chunked bodies, lengths that lie, error
// statuses, a challenge, answers cut short, over the limit and not HTTP at all.
FuzzSeeds MakeFuzzSeeds()
{
    using namespace std::literals;
    static const FuzzTextSeed seeds[] = {
        {"length", "\x10\x00HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-One: 1\r\n\r\nhello"sv},
        {"no-length", "\x10\x03HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nno end here"sv},
        {"chunked", "\x10\x01HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"sv},
        {"long-length", "\x10\x00HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nshort"sv},
        {"short-length", "\x10\x00HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nlonger"sv},
        {"not-found", "\x10\x00HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"sv},
        {"challenge", "\x10\x00HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n"
                      "Content-Length: 0\r\n\r\n"sv},
        {"over-limit", "\x00\x07HTTP/1.1 200 OK\r\n\r\n"
                       "0123456789012345678901234567890123456789012345678901234567890123456789"sv},
        {"cut-chunk", "\x10\x00HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffff\r\nabc"sv},
        {"head-only", "\x10\x00HTTP/1.1 204 No Content\r\nX-A: b\r\n"sv},
        {"not-http", "\x10\x00SSH-2.0-OpenSSH\r\n"sv},
        {"zero-bytes",
         "\x10\x00HTTP/1.1 200 OK\r\nA\0B: c\0d\r\nContent-Length: 3\r\n\r\n\0\0\0"sv},
    };
    return FuzzTextSeeds(seeds);
}
