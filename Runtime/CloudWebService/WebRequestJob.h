#pragma once
// Web request jobs: one HTTP request run on the web-request job thread through
// a web backend, after a wait for the network and with retries after the
// delays the request carries. Uploads and downloads share the record.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace TavixEngine::CloudWebService
{
class ICloudJobScheduler;
struct WebRequestJobData;

using WebHeaderMap = std::map<std::string, std::string>;

class IWebRequestJobListener
{
public:
    // On the web-request job thread, once the request ended either way.
    virtual void OnWebRequestDone(WebRequestJobData& request) = 0;
    virtual ~IWebRequestJobListener() = default;
};

// What performs one HTTP request at a time.
class IWebRequestBackend
{
public:
    // Ends the request under way and frees what it holds.
    virtual void Finish() = 0;
    // A body makes the request a POST. False when the request cannot start.
    virtual bool Start(const std::string& url, const WebHeaderMap& headers, const void* body,
                       size_t length) = 0;
    // Waits up to seconds for the request to progress; true once it ended.
    virtual bool IsDone(double seconds) = 0;
    virtual const uint8_t* GetResponseBody(size_t& length) = 0;
    // The answer's fields and status; false when the transfer itself failed.
    virtual bool GetResponseHeaders(WebHeaderMap& headers, int& status) = 0;
    virtual ~IWebRequestBackend() = default;
};

struct WebRequestJobContext
{
    std::atomic<int> running{0};  // 1 while requests may run
    ICloudJobScheduler* scheduler = nullptr;
    // 0 none, 1 a cellular network, 2 another network; 0 until it was asked.
    int lastReachability = 0;
    IWebRequestBackend* backend = nullptr;
    // The waits and the reachability question, replaced by tests.
    void (*sleep)(double seconds) = nullptr;
    int (*reachability)() = nullptr;

    WebRequestJobContext();
    bool IsRunning() const { return running.load() == 1; }
};

struct WebRequestJobData
{
    IWebRequestJobListener* listener = nullptr;
    std::string url;
    const void* body = nullptr;
    size_t bodyLength = 0;
    WebHeaderMap requestHeaders;
    WebRequestJobContext* context = nullptr;
    // Seconds to wait before each retry; none: no retry and no network wait.
    const std::vector<uint32_t>* retryDelays = nullptr;
    uint64_t retryIndex = 0;
    bool failed = false;
    int statusCode = 0;
    WebHeaderMap responseHeaders;
    std::string responseBody;
};

// Steps of the waits; the running state is looked at after each.
constexpr double kWebRequestWaitStep = 0.25;

// Whether an answer counts as success: a 2xx status; 200 even when the
// backend reports the transfer as failed.
bool IsWebRequestSuccess(bool backendSucceeded, int status);

// Clears the answer of the request and schedules RunWebRequest for it on the
// web-request queue; false (and nothing runs) without a context.
bool StartWebRequest(WebRequestJobContext* context, WebRequestJobData& request);
// The job body (web-request job thread).
void RunWebRequest(WebRequestJobData& request);
}  // namespace TavixEngine::CloudWebService
