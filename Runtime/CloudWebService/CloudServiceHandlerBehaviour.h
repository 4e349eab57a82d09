#pragma once
// CloudServiceHandlerBehaviour: one started cloud web service client. It owns
// the two job threads, the event producer that keeps events in data blocks
// on disk, the dispatcher that uploads them, and the downloads whose answers
// land in a cache folder, revalidated by entity tag and reported to a script
// method on the main thread. Start, AddEvent and QueueDownload are the
// engine's entry points; the manager steps a started handler every frame.

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/CallTable/CallTable.h"
#include "Runtime/CloudWebService/CloudJobScheduler.h"
#include "Runtime/CloudWebService/DataDispatcher.h"
#include "Runtime/CloudWebService/DataProducer.h"
#include "Runtime/CloudWebService/WebRequestJob.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

struct CloudServiceStartSettings
{
    std::string serviceName;  // names the handler in messages
    std::string uploadURL;    // where blocks are posted
    std::string dataFolder;   // where block folders are kept
    std::string cacheFolder;  // where downloads are written
    std::string header;       // every new block's header; "" none
    uint32_t maxEventsPerRequest = 1;
    int flushDelay = 5;  // seconds without a new event before a block closes
    std::vector<uint32_t> retryDelays;
    // Sent with every upload and download.
    TavixEngine::CloudWebService::WebHeaderMap commonHeaders;
    // Null: HTTP through libcurl.
    std::unique_ptr<TavixEngine::CloudWebService::IWebRequestBackend> backend;
    // Replacements for tests; null keeps the system's.
    void (*sleep)(double seconds) = nullptr;
    int (*reachability)() = nullptr;
    double (*clock)() = nullptr;
};

// What the handler asks of script hosting (TavixScripting), installed at
// start-up: keeping a callback object alive while its download runs, and the
// report.
struct CloudDownloadScriptCalls
{
    uint32_t (*pin)(ScriptingObjectPtr object);
    void (*release)(uint32_t handle);
    // Calls method of the object behind handle with the cache name, the
    // entity tag, the saved flag and the status; an exception is logged with
    // the context object.
    void (*report)(uint32_t handle, const char* method, const char* cacheName,
                   const char* entityTag, bool saved, int status, int contextInstanceID);
};
// Without them downloads are reported to no script.
extern constinit CallTable<CloudDownloadScriptCalls> g_CloudDownloadScriptCalls;

// A download: the web request and what it is reported with.
struct CloudDownloadRequest : TavixEngine::CloudWebService::WebRequestJobData
{
    std::string cacheName;
    std::string entityTag;
    bool saved = false;
    uint32_t callbackObject = 0;  // pinned while the request lives; 0 none
    std::string methodName;
    std::atomic<int> done{0};
};

class CloudServiceHandlerBehaviour : public Behaviour,
                                     public TavixEngine::CloudWebService::IWebRequestJobListener
{
    TAVIX_DECLARE_OBJECT_CLASS(CloudServiceHandlerBehaviour, Behaviour)
public:
    explicit CloudServiceHandlerBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void Reset() override {}
    // The manager steps the handler; it joins no update list of its own.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    // A download ended (web-request job thread).
    void OnWebRequestDone(TavixEngine::CloudWebService::WebRequestJobData& request) override;

    // Makes the folders, starts the threads and enters the manager. False
    // (with an error) when already started, without a manager or when a
    // folder cannot be made.
    bool Start(CloudServiceStartSettings settings);
    // Adds an event to the current block (see DataProducer::AddEvent).
    bool AddEvent(std::string_view text, uint32_t tag);
    // Fetches url into the cache folder as cacheName; the callback object's
    // method (cache name, entity tag, saved, status) hears of the end.
    bool QueueDownload(const std::string& url,
                       const TavixEngine::CloudWebService::WebHeaderMap& headers,
                       const std::string& cacheName, ScriptingObjectPtr callbackObject,
                       const std::string& methodName);

    // The manager's step: true when the handler is to leave the update list.
    bool UpdateHandler();
    bool Shutdown();
    void DispatchFinishedDownloads();
    bool SaveToCache(const std::string& cacheName, const uint8_t* bytes, size_t length);

    bool IsStarted() const { return m_Started.load() != 0; }
    int GetRegistrationKey() const { return m_RegistrationKey; }
    void SetRegistrationKey(int key) { m_RegistrationKey = key; }
    size_t GetDownloadCount() const { return m_Downloads.size(); }
    TavixEngine::CloudWebService::DataProducer& GetProducer() { return m_Producer; }
    TavixEngine::CloudWebService::DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    // Clears the started flag alone, as a stop from another path would.
    void ClearStartedFlag() { m_Started.store(0); }

protected:
    ~CloudServiceHandlerBehaviour() override;

private:
    int m_RegistrationKey = 0;
    // The five texts; the fourth is the cache folder.
    std::string m_ServiceName;
    std::string m_UploadURL;
    std::string m_DataFolder;
    std::string m_CacheFolder;
    std::string m_Header;
    TavixEngine::CloudWebService::CloudUploadSettings m_UploadSettings;
    TavixEngine::CloudWebService::CloudJobScheduler m_Scheduler;
    TavixEngine::CloudWebService::DataProducer m_Producer;
    TavixEngine::CloudWebService::DataDispatcher m_Dispatcher;
    // The run record: its running state is cleared at shutdown.
    TavixEngine::CloudWebService::WebRequestJobContext m_Context;
    TavixEngine::CloudWebService::WebHeaderMap m_CommonHeaders;
    std::vector<uint32_t> m_RetryDelays;
    // The two owned service objects: the web backend and the read buffer.
    std::unique_ptr<TavixEngine::CloudWebService::IWebRequestBackend> m_Backend;
    std::vector<char> m_ReadBuffer;
    std::atomic<int> m_Started{0};
    std::list<CloudDownloadRequest*> m_Downloads;
};
