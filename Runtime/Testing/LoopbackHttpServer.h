#pragma once
// An HTTP/1.1 server for tests on 127.0.0.1 and a free port, answering each
// path as the test scripted it and recording every request. One thread
// accepts, one serves each connection (one request, then it closes); every
// wait is bounded and ends when the server stops. Starting one makes the URL
// loading reach every host without a proxy.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Host/HostHttpResponse.h"

struct LoopbackRoute
{
    int status = 200;
    // Sent as given, in order, after the status line.
    std::vector<HostHttpField> fields;
    std::string body;
    // Adds "Content-Length" with the body's size, or with lyingLength when
    // that is not negative.
    bool contentLength = true;
    int64_t lyingLength = -1;
    // "Transfer-Encoding: chunked", one chunk per portion.
    bool chunked = false;
    // The body goes in portions of this many bytes (0: at once).
    size_t portion = 0;
    // Each portion after the first waits until the test opens the gate once.
    bool gated = false;
    // Closes the connection after this many body bytes.
    size_t closeAfter = SIZE_MAX;
    // Sends the body again and again, without end, until the client closes.
    bool endless = false;
    // Closes the connection as soon as the request was read.
    bool closeBeforeAnswer = false;
    // Answers "302 Found" with this "Location" instead.
    std::string redirectTo;
    // Basic credentials the request must carry; otherwise "401 Unauthorized"
    // with a "WWW-Authenticate" challenge.
    std::string user;
    std::string password;
};

struct LoopbackRequest
{
    std::string method;
    std::string target;  // as in the request line, with its query
    std::vector<HostHttpField> fields;
    std::string body;
    const std::string* Find(const std::string& name) const;
};

class LoopbackHttpServer
{
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return m_Port; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string Url(const std::string& path) const;
    // Paths without a route answer 404.
    void Route(const std::string& path, const LoopbackRoute& route);

    // Lets one gated portion go.
    void OpenGate();
    std::vector<LoopbackRequest> Requests() const;
    // Waits (up to seconds) until count requests were read.
    bool WaitForRequests(size_t count, double seconds = 10.0) const;
    // Answers the client closed while the server was still sending; waits (up
    // to seconds) until count such connections were seen.
    bool WaitForClosedByClient(int count, double seconds = 10.0) const;
    int ClosedByClientCount() const;

    // Ends every connection and joins the threads.
    void Stop();

private:
    bool Stopping() const;
    void AcceptLoop();
    void Serve(int socket);
    bool Answer(int socket, const LoopbackRoute& route);
    bool Send(int socket, const std::string& bytes);
    // Waits for a gate; false when the client closed or the server stops.
    bool WaitForGate(int socket);

    int m_Listener = -1;
    int m_Port = 0;
    bool m_Stopping = false;
    int m_Gates = 0;
    int m_ClosedByClient = 0;
    std::map<std::string, LoopbackRoute> m_Routes;
    std::vector<LoopbackRequest> m_Requests;
    std::vector<std::thread> m_Connections;
    std::thread m_Acceptor;
    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Changed;
};
