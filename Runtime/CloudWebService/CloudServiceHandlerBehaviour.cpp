/*
 * Runs one cloud service from start to stop. Start copies the settings, hands the producer and the
 * dispatcher pointers into this object, starts the job threads and enters the manager's update
 * list. A download is created on the main thread, finished on the web-request job thread and
 * handed back through its atomic done flag, which the per-frame step collects to report to script.
 * Shutdown reverses this: it clears the running flags and joins the threads before it frees
 * anything they could still be using.
 */
#include "Runtime/CloudWebService/CloudServiceHandlerBehaviour.h"

#include "Foundation/Files/FileUtilities.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/CloudWebService/HostWebRequestBackend.h"
#include "Runtime/ObjectModel/ClassRegistration.h"

TAVIX_IMPLEMENT_CLASS(CloudServiceHandlerBehaviour);

using namespace TavixEngine::CloudWebService;

namespace
{
// Stored blocks are read in pieces of this size.
constexpr size_t kReadBufferSize = 64 * 1024;

// Tries the name as given, then the same name in ASCII upper case, so "ETag" is followed by
// "ETAG". The result points into the map and lasts as long as that entry does; null means neither
// spelling was found.
const std::string* FindHeader(const WebHeaderMap& headers, const std::string& name)
{
    auto found = headers.find(name);
    if (found == headers.end())
    {
        std::string upper = name;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        found = headers.find(upper);
    }
    return found != headers.end() ? &found->second : nullptr;
}

// Gives up the script object's pin before the request goes, as the handle is stored nowhere else.
// The request must already be out of the job thread's reach.
void FreeDownload(CloudDownloadRequest* request)
{
    if (request->callbackObject != 0 && g_CloudDownloadScriptCalls->release != nullptr)
        g_CloudDownloadScriptCalls->release(request->callbackObject);
    TAVIX_DELETE(request, kMemNetwork);
}
}  // namespace

constinit CallTable<CloudDownloadScriptCalls> g_CloudDownloadScriptCalls{
    "CloudDownloadScriptCalls"};

CloudServiceHandlerBehaviour::CloudServiceHandlerBehaviour(MemLabelIdentifier label,
                                                           ObjectCreationMode mode)
    : Super(label, mode)
{
}

CloudServiceHandlerBehaviour::~CloudServiceHandlerBehaviour()
{
    // Does nothing after CleanupBeforeDestroy, since a stopped handler returns at once. Otherwise
    // it joins the threads while the members they point to still exist.
    Shutdown();
}

void CloudServiceHandlerBehaviour::CleanupBeforeDestroy()
{
    Shutdown();
    // Shutdown takes the handler off the update list but leaves it in the manager's map, so the
    // map entry goes here. A handler that was never started has key 0, which matches no entry
    // because keys begin at 1.
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->RemoveHandler(this);
    Super::CleanupBeforeDestroy();
}

bool CloudServiceHandlerBehaviour::Start(CloudServiceStartSettings settings)
{
    // The checks come before the first member is changed, so a refused start leaves the handler's
    // settings as they were. A folder made before the other one failed stays on disk.
    CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr();
    TAVIX_FAIL_IF_OBJECT(
        IsStarted() || manager == nullptr,
        IsStarted() ? ("The cloud service '" + m_ServiceName + "' is already started").c_str()
                    : "A cloud service cannot start without the cloud web "
                      "services manager",
        GetInstanceID(), false);
    for (const std::string* folder : {&settings.dataFolder, &settings.cacheFolder})
        TAVIX_FAIL_IF_OBJECT(folder->empty() || !CreateDirectoryRecursive(folder->c_str()),
                             ("The cloud service '" + settings.serviceName +
                              "' cannot make its folder '" + *folder + "'")
                                 .c_str(),
                             GetInstanceID(), false);
    m_ServiceName = settings.serviceName;
    m_UploadURL = settings.uploadURL;
    m_DataFolder = settings.dataFolder;
    m_CacheFolder = settings.cacheFolder;
    m_Header = settings.header;
    // At least one event a request: a piece of none would finish the block
    // and delete its events unsent.
    m_UploadSettings.maxEventsPerRequest = std::max<uint32_t>(settings.maxEventsPerRequest, 1);
    m_RetryDelays = settings.retryDelays;
    m_CommonHeaders = settings.commonHeaders;
    m_Backend = settings.backend != nullptr ? std::move(settings.backend)
                                            : std::make_unique<HostWebRequestBackend>();
    // The dispatcher is given this buffer's address and size below, so it must have its full size
    // by then and must not be resized while the service runs.
    m_ReadBuffer.assign(kReadBufferSize, '\0');

    m_Context.scheduler = &m_Scheduler;
    m_Context.backend = m_Backend.get();
    m_Context.lastReachability = 0;
    // A null replacement leaves the function that the context already holds.
    if (settings.sleep != nullptr)
        m_Context.sleep = settings.sleep;
    if (settings.reachability != nullptr)
        m_Context.reachability = settings.reachability;
    if (settings.clock != nullptr)
        m_Producer.SetClock(settings.clock);
    m_Producer.Setup(m_DataFolder, &m_Scheduler, &m_Dispatcher, settings.flushDelay, m_Header);
    m_Dispatcher.Setup(&m_UploadSettings, m_DataFolder, &m_Scheduler, m_ReadBuffer.data(),
                       m_ReadBuffer.size(), &m_Context, m_UploadURL, m_CommonHeaders,
                       m_RetryDelays.empty() ? nullptr : &m_RetryDelays);

    // The queues accept no job before Initialize, and the producer and dispatcher are set up by
    // now, so a job finds complete state. The started flag follows the other running flags because
    // it is what opens AddEvent and QueueDownload to callers.
    m_Scheduler.Initialize();
    m_Context.running.store(1);
    m_Producer.state.store(1);
    m_Dispatcher.state.store(1);
    m_Started.store(1);
    manager->AddHandler(this);
    return true;
}

bool CloudServiceHandlerBehaviour::AddEvent(std::string_view text, uint32_t tag)
{
    return IsStarted() && m_Producer.AddEvent(text, tag);
}

bool CloudServiceHandlerBehaviour::QueueDownload(const std::string& url,
                                                 const WebHeaderMap& headers,
                                                 const std::string& cacheName,
                                                 ScriptingObjectPtr callbackObject,
                                                 const std::string& methodName)
{
    if (!IsStarted())
        return false;
    CloudDownloadRequest* request = TAVIX_NEW(CloudDownloadRequest, kMemNetwork)();
    request->listener = this;
    request->url = url;
    // The caller's headers are written over the common ones: a common "Accept: a" and a caller's
    // "Accept: b" send b.
    request->requestHeaders = m_CommonHeaders;
    for (const auto& [name, value] : headers)
        request->requestHeaders[name] = value;
    request->cacheName = cacheName;
    request->callbackObject =
        callbackObject != nullptr && g_CloudDownloadScriptCalls->pin != nullptr
            ? g_CloudDownloadScriptCalls->pin(callbackObject)
            : 0;
    request->methodName = methodName;
    // The request is listed before it starts, so a running request can be found by the frame step
    // and by Shutdown. If the start fails it is still the last entry, and pop_back removes exactly
    // this one.
    m_Downloads.push_back(request);
    if (!StartWebRequest(&m_Context, *request))
    {
        m_Downloads.pop_back();
        FreeDownload(request);
        return false;
    }
    return true;
}

bool CloudServiceHandlerBehaviour::UpdateHandler()
{
    // True makes the manager drop the entry. This covers a handler whose flag was cleared without
    // Shutdown, which would have removed it from the list itself.
    if (!IsStarted())
        return true;
    DispatchFinishedDownloads();
    m_Producer.FlushCheck();
    return false;
}

void CloudServiceHandlerBehaviour::OnWebRequestDone(WebRequestJobData& data)
{
    CloudDownloadRequest& request = static_cast<CloudDownloadRequest&>(data);
    if (request.failed)
        request.saved = false;
    else
    {
        const std::string* tag = FindHeader(request.responseHeaders, "ETag");
        if (tag != nullptr)
            request.entityTag = *tag;
        // If the server answers with the tag that was sent, the cached copy is current and is not
        // rewritten. Sending If-None-Match "v1" and receiving ETag "v1" gives saved = false, while
        // receiving "v2" stores the body. The status code plays no part in this choice.
        const std::string* sent =
            tag != nullptr ? FindHeader(request.requestHeaders, "If-None-Match") : nullptr;
        if (sent != nullptr && *sent == *tag)
            request.saved = false;
        else
            request.saved = SaveToCache(
                request.cacheName, reinterpret_cast<const uint8_t*>(request.responseBody.data()),
                request.responseBody.size());
    }
    // A failed exchange reloads expected, so the loop ends with 1 stored whatever was there
    // before. This must stay the last access to the request: once the main thread sees 1 it may
    // report and free it. The release ordering makes saved and entityTag visible to that thread.
    int expected = request.done.load();
    while (!request.done.compare_exchange_weak(expected, 1, std::memory_order_acq_rel))
    {
    }
}

void CloudServiceHandlerBehaviour::DispatchFinishedDownloads()
{
    for (auto it = m_Downloads.begin(); it != m_Downloads.end();)
    {
        CloudDownloadRequest* request = *it;
        // Taking the flag with acquire ordering pairs with the store in OnWebRequestDone, so the
        // result fields can be read without a lock.
        if (request->done.exchange(0, std::memory_order_acq_rel) == 0)
        {
            ++it;
            continue;
        }
        // The request leaves the list before its callback runs. Were it still listed, a callback
        // that called Shutdown would free it there and FreeDownload below would free it again. A
        // callback that queues another download appends to the list, which leaves the iterator
        // valid.
        it = m_Downloads.erase(it);
        if (request->callbackObject != 0 && !request->methodName.empty() &&
            g_CloudDownloadScriptCalls->report != nullptr)
            g_CloudDownloadScriptCalls->report(
                request->callbackObject, request->methodName.c_str(), request->cacheName.c_str(),
                request->entityTag.c_str(), request->saved, request->statusCode, GetInstanceID());
        FreeDownload(request);
        // A callback that shut the handler down has freed the rest.
        if (!IsStarted())
            return;
    }
}

bool CloudServiceHandlerBehaviour::SaveToCache(const std::string& cacheName, const uint8_t* bytes,
                                               size_t length)
{
    // Runs on the job thread, so a download that ends after Shutdown has cleared the flag writes
    // no file.
    if (!IsStarted())
        return false;
    // A failed write leaves the old file as it was.
    return WriteCloudFile(AppendPathName(m_CacheFolder, cacheName).c_str(), bytes, length);
}

bool CloudServiceHandlerBehaviour::Shutdown()
{
    if (!IsStarted())
        return false;
    m_Started.store(0);
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->RemoveFromUpdateList(this);
    m_Context.running.store(0);
    m_Producer.state.store(0);
    m_Dispatcher.state.store(0);
    // Joining comes before the backend, the read buffer and the downloads are freed, because a
    // running job may be using them. Once it returns, no job thread is left to touch them.
    m_Scheduler.Shutdown();
    m_Context.backend = nullptr;
    if (m_Backend != nullptr)
        m_Backend->Finish();
    m_Backend.reset();
    m_ReadBuffer.clear();
    m_ReadBuffer.shrink_to_fit();
    // Downloads still listed, finished or not, are freed without a report to script.
    for (CloudDownloadRequest* request : m_Downloads)
        FreeDownload(request);
    m_Downloads.clear();
    return true;
}
