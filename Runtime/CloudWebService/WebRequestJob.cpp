/*
 * Carries out one HTTP request as a job: it waits for the network, makes attempts until one
 * succeeds or the request gives up, releases the backend and tells the listener. StartWebRequest
 * only queues the request's address, so request, context and delays must stay alive until the
 * listener is called. The network wait and the retries share retryIndex, and each resets it to 0
 * on success. Every wait goes in short steps, so that a context that stops running ends the
 * request soon.
 */
#include "Runtime/CloudWebService/WebRequestJob.h"

#include "Foundation/Threads/Thread.h"
#include "Platform/Host/HostDevice.h"
#include "Runtime/CloudWebService/CloudJobScheduler.h"

namespace TavixEngine::CloudWebService
{
namespace
{
// Past the end the delay is 0, which the waits turn into a single step. With delays of 2 and 10,
// index 2 and on give 0.
uint32_t DelayAt(const std::vector<uint32_t>& delays, uint64_t index)
{
    return index < delays.size() ? delays[index] : 0;
}

// Stops one past the last delay, so retries go on at the shortest pace without the index growing.
void Advance(const std::vector<uint32_t>& delays, uint64_t& index)
{
    if (index < delays.size())
        ++index;
}

void RunWebRequestJob(void* request)
{
    RunWebRequest(*static_cast<WebRequestJobData*>(request));
}

// Waits until the network is reachable, or at once when the request has no
// retry delays; false when the context stopped meanwhile.
bool WaitForNetwork(WebRequestJobData& request)
{
    WebRequestJobContext& context = *request.context;
    context.lastReachability = 0;
    double waited = 0.0;
    double delay = 0.0;
    // The first check needs no wait.
    bool due = true;
    while (context.IsRunning())
    {
        if (due)
        {
            context.lastReachability = context.reachability();
            // Leaving here without delays also keeps the null pointer from being dereferenced
            // below.
            if (context.lastReachability != 0 || request.retryDelays == nullptr)
            {
                request.retryIndex = 0;
                return true;
            }
            // The index moves before the delay is read: the first wait is the
            // second delay's.
            Advance(*request.retryDelays, request.retryIndex);
            delay = DelayAt(*request.retryDelays, request.retryIndex);
            waited = 0.0;
            due = false;
        }
        context.sleep(kWebRequestWaitStep);
        waited += kWebRequestWaitStep;
        // Strictly greater, so a delay of 0 still sleeps one step instead of asking in a tight
        // loop, and a delay of 10 ends at 10.25.
        due = waited > delay;
    }
    return false;
}

// Sleeps until more than seconds passed; false when the context stopped.
bool WaitBeforeRetry(WebRequestJobContext& context, double seconds)
{
    double slept = 0.0;
    // Equality sleeps once more: 2 seconds take nine steps, 2.25 in all.
    while (slept <= seconds)
    {
        context.sleep(kWebRequestWaitStep);
        slept += kWebRequestWaitStep;
        if (!context.IsRunning())
            return false;
    }
    return true;
}

// Attempts until an answer succeeds; false when the request gave up.
bool Attempt(WebRequestJobData& request)
{
    WebRequestJobContext& context = *request.context;
    IWebRequestBackend& backend = *context.backend;
    while (context.IsRunning())
    {
        // A request that cannot start is not retried, even when it carries delays.
        if (!backend.Start(request.url, request.requestHeaders, request.body, request.bodyLength))
            return false;
        // IsDone does the waiting itself, so this loop looks at the running state about once per
        // step.
        while (!backend.IsDone(kWebRequestWaitStep))
            if (!context.IsRunning())
                return false;
        int status = 0;
        bool transferred = backend.GetResponseHeaders(request.responseHeaders, status);
        // Stored before the answer is judged, so that a request that gives up still shows its last
        // status.
        request.statusCode = status;
        if (IsWebRequestSuccess(transferred, status))
        {
            request.retryIndex = 0;
            size_t length = 0;
            const uint8_t* bytes = backend.GetResponseBody(length);
            // Copied now, because RunWebRequest calls Finish next, which frees what the backend
            // holds.
            request.responseBody.assign(reinterpret_cast<const char*>(bytes), length);
            return true;
        }
        if (request.retryDelays == nullptr)
            return false;
        // Read before the index moves, unlike in the network wait, so the first retry uses the
        // first delay.
        if (!WaitBeforeRetry(context, DelayAt(*request.retryDelays, request.retryIndex)))
            return false;
        Advance(*request.retryDelays, request.retryIndex);
        // The failed answer is dropped before the next attempt, so its headers cannot mix with the
        // new ones.
        request.statusCode = 0;
        request.responseHeaders.clear();
    }
    return false;
}
}  // namespace

WebRequestJobContext::WebRequestJobContext()
    : sleep(&Thread::Sleep), reachability(&HostGetInternetReachability)
{
}

bool IsWebRequestSuccess(bool backendSucceeded, int status)
{
    return status == 200 || (backendSucceeded && status >= 200 && status < 300);
}

bool StartWebRequest(WebRequestJobContext* context, WebRequestJobData& request)
{
    if (context == nullptr)
        return false;
    request.context = context;
    request.statusCode = 0;
    request.responseHeaders.clear();
    request.responseBody.clear();
    // Without a scheduler the job does not run and the listener is not called; the caller learns
    // of it from the result alone.
    return context->scheduler != nullptr &&
           context->scheduler->ScheduleJob(kWebRequestJobQueue, &RunWebRequestJob, &request);
}

void RunWebRequest(WebRequestJobData& request)
{
    WebRequestJobContext& context = *request.context;
    bool succeeded = false;
    // A network found once is remembered in the context, so later requests that share it skip the
    // question.
    if (context.lastReachability != 0 || WaitForNetwork(request))
    {
        succeeded = context.backend != nullptr && Attempt(request);
        // Also after a failed attempt or start, and before the listener runs.
        if (context.backend != nullptr)
            context.backend->Finish();
    }
    request.failed = !succeeded;
    // Last, with the outcome in place; the request is not touched after this call.
    if (request.listener != nullptr)
        request.listener->OnWebRequestDone(request);
}
}  // namespace TavixEngine::CloudWebService
