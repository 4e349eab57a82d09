#include "Runtime/Testing/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Platform/Host/HostURLLoading.h"

namespace
{
constexpr size_t kMaxHeadBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 256 * 1024 * 1024;
// Roughly the longest a thread sits in one wait before it looks at the stop flag again.
constexpr int kPollMilliseconds = 20;

std::string Base64(const std::string& text)
{
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < text.size(); i += 3)
    {
        // Three bytes become four digits, and missing bytes become padding: "ab" gives the bits
        // 0x616200, the digits 24, 22 and 8, and so "YWI=".
        uint32_t bits = uint32_t(uint8_t(text[i])) << 16;
        if (i + 1 < text.size())
            bits |= uint32_t(uint8_t(text[i + 1])) << 8;
        if (i + 2 < text.size())
            bits |= uint8_t(text[i + 2]);
        out += kDigits[(bits >> 18) & 63];
        out += kDigits[(bits >> 12) & 63];
        out += i + 1 < text.size() ? kDigits[(bits >> 6) & 63] : '=';
        out += i + 2 < text.size() ? kDigits[bits & 63] : '=';
    }
    return out;
}

// Whether the peer has closed its end (data still unread counts as open).
bool PeerClosed(int socket)
{
    pollfd poller{socket, POLLIN, 0};
    // A timeout of 0 makes this a check and not a wait; nothing pending means the peer is still
    // there.
    if (poll(&poller, 1, 0) <= 0)
        return false;
    if (poller.revents & (POLLHUP | POLLERR))
        return true;
    char byte;
    // Peeking leaves the byte for a later read. A result of 0 is an orderly close, while an error
    // is not taken for one.
    return recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

std::string Hex(size_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%zx", value);
    return text;
}
}  // namespace

const std::string* LoopbackRequest::Find(const std::string& name) const
{
    // HTTP field names ignore case. The first match wins, and the pointer is valid only as long as
    // the request's fields are.
    for (const HostHttpField& field : fields)
        if (strcasecmp(field.name.c_str(), name.c_str()) == 0)
            return &field.value;
    return nullptr;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    HostURLLoadingSetNoProxy("*");
    m_Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back for Url.
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    if (m_Listener < 0 || bind(m_Listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(m_Listener, 64) != 0 ||
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        std::perror("loopback server");
        std::abort();
    }
    m_Port = ntohs(address.sin_port);
    // Started last, because the loop uses the listening socket at once.
    m_Acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    Stop();
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

void LoopbackHttpServer::Route(const std::string& path, const LoopbackRoute& route)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Replaces an earlier route for the same path. A request works on its own copy, so an answer
    // already under way does not change.
    m_Routes[path] = route;
}

void LoopbackHttpServer::OpenGate()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Gates are counted: two openings with nobody waiting let two later portions through, on
    // whichever connections take them first.
    ++m_Gates;
    m_Changed.notify_all();
}

std::vector<LoopbackRequest> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

bool LoopbackHttpServer::WaitForRequests(size_t count, double seconds) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The condition is tested before waiting, so requests that came earlier count too; false means
    // the time ran out.
    return m_Changed.wait_for(lock, std::chrono::duration<double>(seconds),
                              [&] { return m_Requests.size() >= count; });
}

bool LoopbackHttpServer::WaitForClosedByClient(int count, double seconds) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, std::chrono::duration<double>(seconds),
                              [&] { return m_ClosedByClient >= count; });
}

bool LoopbackHttpServer::Stopping() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Stopping;
}

int LoopbackHttpServer::ClosedByClientCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ClosedByClient;
}

void LoopbackHttpServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Lets the destructor run after an explicit Stop without joining the threads twice.
        if (m_Stopping)
            return;
        m_Stopping = true;
        m_Changed.notify_all();
    }
    // Joined with the mutex free, since the acceptor and the connection threads need it to see the
    // stop flag and finish.
    m_Acceptor.join();
    // No new connection threads once the acceptor has ended.
    for (std::thread& connection : m_Connections)
        connection.join();
    m_Connections.clear();
    // Closed only after the acceptor, which polls this socket, has ended.
    close(m_Listener);
}

void LoopbackHttpServer::AcceptLoop()
{
    for (;;)
    {
        if (Stopping())
            return;
        pollfd poller{m_Listener, POLLIN, 0};
        if (poll(&poller, 1, kPollMilliseconds) <= 0)
            continue;
        int client = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Finished threads stay in the list until Stop joins them. The socket is closed here on
        // whatever path Serve returns, so Serve itself never closes it.
        m_Connections.emplace_back(
            [this, client]
            {
                Serve(client);
                close(client);
            });
    }
}

void LoopbackHttpServer::Serve(int socket)
{
    // The head, then the body its Content-Length gives.
    std::string bytes;
    size_t headEnd = std::string::npos;
    size_t bodyLength = 0;
    LoopbackRequest request;
    for (;;)
    {
        // Tested before reading, because the body may arrive in the same read as the head. Without
        // a Content-Length the body length stays 0 and the request is complete with its head.
        if (headEnd != std::string::npos && bytes.size() >= headEnd + bodyLength)
            break;
        if (Stopping())
            return;
        pollfd poller{socket, POLLIN, 0};
        if (poll(&poller, 1, kPollMilliseconds) <= 0)
            continue;
        char buffer[16384];
        ssize_t got = recv(socket, buffer, sizeof(buffer), 0);
        // A return from within this loop drops the connection with no answer and no recorded
        // request.
        if (got <= 0)
            return;
        bytes.append(buffer, size_t(got));
        if (headEnd != std::string::npos)
            continue;
        // Searches everything received so far, so a blank line split between two reads is still
        // found.
        size_t end = bytes.find("\r\n\r\n");
        if (end == std::string::npos)
        {
            if (bytes.size() > kMaxHeadBytes)
                return;
            continue;
        }
        // For "GET /a HTTP/1.1" and no fields, end is 15 and headEnd 19; the spaces at 3 and 6
        // give the method "GET" and the target "/a".
        headEnd = end + 4;
        size_t lineEnd = bytes.find("\r\n");
        std::string line = bytes.substr(0, lineEnd);
        size_t first = line.find(' ');
        size_t second = line.find(' ', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            return;
        request.method = line.substr(0, first);
        request.target = line.substr(first + 1, second - first - 1);
        for (size_t at = lineEnd + 2; at < end;)
        {
            // The last field is found too: its line break is the first half of the blank line that
            // ends the head.
            size_t next = bytes.find("\r\n", at);
            std::string field = bytes.substr(at, next - at);
            size_t colon = field.find(':');
            if (colon != std::string::npos)
            {
                // Skips the spaces after the colon; a value of nothing but spaces becomes empty.
                size_t value = field.find_first_not_of(' ', colon + 1);
                request.fields.push_back({field.substr(0, colon),
                                          value == std::string::npos ? "" : field.substr(value)});
            }
            at = next + 2;
        }
        if (const std::string* length = request.Find("Content-Length"))
            bodyLength = std::strtoull(length->c_str(), nullptr, 10);
        if (bodyLength > kMaxBodyBytes)
            return;
    }
    request.body = bytes.substr(headEnd, bodyLength);
    // The query plays no part in the lookup but stays in the recorded target: "/a?x=1" uses the
    // route of "/a".
    std::string path = request.target.substr(0, request.target.find('?'));
    LoopbackRoute route;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = m_Routes.find(path);
        if (found != m_Routes.end())
            route = found->second;
        else
        {
            route.status = 404;
            route.body = "no such path";
        }
        // Recorded before answering, so a test can wait for the request while its answer is still
        // held at a gate, and also sees requests whose route closes without an answer.
        m_Requests.push_back(request);
        m_Changed.notify_all();
    }
    if (route.closeBeforeAnswer)
        return;
    // A redirect goes before the credentials check. Its route starts from the defaults, so gating,
    // chunking and the like do not carry over to it.
    if (!route.redirectTo.empty())
    {
        LoopbackRoute redirect;
        redirect.status = 302;
        redirect.fields = {{"Location", route.redirectTo}};
        redirect.body = "moved";
        route = redirect;
    }
    else if (!route.user.empty() || !route.password.empty())
    {
        // A user or a password alone is enough to demand credentials.
        const std::string* authorization = request.Find("Authorization");
        if (authorization == nullptr ||
            *authorization != "Basic " + Base64(route.user + ":" + route.password))
        {
            LoopbackRoute challenge;
            challenge.status = 401;
            challenge.fields = {{"WWW-Authenticate", "Basic realm=\"loopback\""}};
            challenge.body = "denied";
            route = challenge;
        }
    }
    if (!Answer(socket, route))
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Stop also makes Answer fail, and that must not count as the client hanging up. An answer
        // cut short on purpose returns true and is not counted either.
        if (!m_Stopping)
            ++m_ClosedByClient;
        m_Changed.notify_all();
    }
}

bool LoopbackHttpServer::Send(int socket, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        if (Stopping())
            return false;
        pollfd poller{socket, POLLOUT, 0};
        if (poll(&poller, 1, kPollMilliseconds) <= 0)
            continue;
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // process; MSG_DONTWAIT keeps a full buffer from blocking past Stop. A partial send just
        // moves the start forward.
        ssize_t done =
            send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (done <= 0)
            return false;
        sent += size_t(done);
    }
    return true;
}

bool LoopbackHttpServer::WaitForGate(int socket)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        if (m_Stopping)
            return false;
        if (m_Gates > 0)
        {
            --m_Gates;
            return true;
        }
        // The lock is dropped while the socket is checked. The wait below is timed because a peer
        // that closes does not signal m_Changed.
        lock.unlock();
        if (PeerClosed(socket))
            return false;
        lock.lock();
        m_Changed.wait_for(lock, std::chrono::milliseconds(kPollMilliseconds));
    }
}

bool LoopbackHttpServer::Answer(int socket, const LoopbackRoute& route)
{
    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " +
                       HostHttpReasonPhrase(route.status) + "\r\n";
    for (const HostHttpField& field : route.fields)
        head += field.name + ": " + field.value + "\r\n";
    // Chunked framing takes precedence over a length. With neither, the closing connection marks
    // the end of the body. A lyingLength of 0 or more is announced in place of the true size.
    if (route.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (route.contentLength)
        head += "Content-Length: " +
                std::to_string(route.lyingLength >= 0 ? uint64_t(route.lyingLength)
                                                      : uint64_t(route.body.size())) +
                "\r\n";
    head += "\r\n";
    if (!Send(socket, head))
        return false;
    // An endless route leaves this loop only when a send fails, through Stop or the client going
    // away.
    while (route.endless)
        if (!Send(socket, route.body))
            return false;
    const size_t portion = route.portion > 0 ? route.portion : route.body.size();
    // A body of 10 bytes with portion 4 and closeAfter 7 goes out as pieces of 4 and 3. For an
    // empty body the portion is 0 too, but end is 0 and the loop never runs.
    const size_t end = std::min(route.body.size(), route.closeAfter);
    for (size_t at = 0; at < end; at += portion)
    {
        // The first portion needs no gate, so three portions take two openings.
        if (at > 0 && route.gated && !WaitForGate(socket))
            return false;
        size_t length = std::min(portion, end - at);
        std::string piece = route.body.substr(at, length);
        // Chunk sizes are hexadecimal: 4096 bytes are announced as "1000".
        if (route.chunked)
            piece = Hex(length) + "\r\n" + piece + "\r\n";
        if (!Send(socket, piece))
            return false;
    }
    // The closing chunk follows only a complete body; leaving it out after an early cut lets the
    // client see that the answer is truncated.
    return !route.chunked || end < route.body.size() || Send(socket, "0\r\n\r\n");
}
