#pragma once
// Download requests against a loopback server: a request held for the test's
// scope, and turns of the main run loop (start tasks, the URL loading, the web
// streams) until something holds.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Classes/WebRequest/WWWConnection.h"
#include "Classes/WebRequest/iPhoneWWW.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLLoading.h"
#include "Runtime/Streaming/Tests/ArchiveTestSupport.h"
#include "Runtime/Streaming/WebStream.h"
#include "Runtime/Testing/LoopbackHttpServer.h"

// Owns the creator's reference.
struct RequestRef
{
    explicit RequestRef(WWW* request) : request(request) {}
    RequestRef(const std::string& url, const WWWHeaders& headers = {},
               const std::string* body = nullptr)
        : request(WWW::Create(url.c_str(),
                              body != nullptr ? reinterpret_cast<const uint8_t*>(body->data())
                                              : nullptr,
                              body != nullptr ? int(body->size()) : -1, headers, false, 0, 0, 0))
    {
    }
    ~RequestRef() { Reset(); }
    RequestRef(const RequestRef&) = delete;
    RequestRef& operator=(const RequestRef&) = delete;
    void Reset()
    {
        if (request != nullptr)
            request->Release();
        request = nullptr;
    }
    iPhoneWWW* operator->() const { return static_cast<iPhoneWWW*>(request); }
    std::string Data() const
    {
        const uint8_t* data = request->GetData();
        return data != nullptr ? std::string(reinterpret_cast<const char*>(data),
                                             size_t(request->GetDataSize()))
                               : std::string();
    }
    std::string Error() const
    {
        const char* text = request->GetErrorText();
        return text != nullptr ? text : "";
    }
    WWW* request;
};

// One turn of the main run loop; waits up to wait seconds for the transfers,
// or a millisecond for the streams' threads when none runs.
inline void Turn(double wait = 0.01)
{
    HostRunMainThreadTasks();
    if (HostPumpURLConnections(wait) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    UpdateWebStreams();
}

// Turns until done holds; false after about 20 seconds.
inline bool TurnUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Turn();
    }
    return true;
}

class WebRequestTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Start tasks of requests already gone give their delegates back.
        HostRunMainThreadTasks();
        HostCancelAllURLConnections();
        server.Stop();
        DestroyAllWebStreams();
    }

    LoopbackHttpServer server;
};
