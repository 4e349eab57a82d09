#pragma once
// DataDispatcher: uploads data blocks, those the producer reports ready and
// then those stored on disk by earlier runs, one request of at most the
// configured number of events at a time. What a request carried is removed
// once the service accepted it; an empty block's folder is deleted.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/CloudWebService/DataBlock.h"
#include "Runtime/CloudWebService/DataProducer.h"
#include "Runtime/CloudWebService/WebRequestJob.h"

namespace TavixEngine::CloudWebService
{
class ICloudJobScheduler;

struct CloudUploadSettings
{
    uint32_t maxEventsPerRequest = 1;
    std::string headerKey = "header";
    std::string eventsKey = "events";
};

// The "data_block_id" of a body: its 128-bit hash as 32 lowercase hex digits.
std::string DataBlockBodyId(const std::string& body);

class DataDispatcher final : public IDataProducerListener, public IWebRequestJobListener
{
public:
    DataDispatcher();
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    // The settings and the read buffer must outlive the dispatcher. The
    // request is posted to url with the headers and retry delays given.
    void Setup(const CloudUploadSettings* settings, const std::string& folder,
               ICloudJobScheduler* scheduler, char* readBuffer, size_t readBufferSize,
               WebRequestJobContext* context, const std::string& url, const WebHeaderMap& headers,
               const std::vector<uint32_t>* retryDelays);

    void OnDataBlockStarted(DataBlock& block) override;
    void OnDataBlockReady(DataBlock& block) override;
    void OnWebRequestDone(WebRequestJobData& request) override;

    bool SendBlock(DataBlock& block);
    // Starts the request of the block's next events; answers how many.
    size_t PrepareRequest(DataBlock& block);
    void FinishBlock(DataBlock& block);
    // After an accepted request (file-system job thread).
    void ContinueAfterUpload();
    void PickNextStoredBlock();
    DataBlock* FindNextStoredBlock();
    void StopWithBlock(DataBlock& block);

    bool IsIdle() const { return m_Idle.load(); }
    const WebRequestJobData& GetRequest() const { return m_Request; }

    // 1 or 2 running, 0 stopped.
    std::atomic<int> state{0};

private:
    bool IsRunning() const { return state.load() != 0; }
    std::string GetWritingName();
    // Resets the block (giving it back to its producer), clears the block in
    // upload and sets idle.
    void LetGo(DataBlock& block);

    const CloudUploadSettings* m_Settings = nullptr;
    std::string m_Folder;
    ICloudJobScheduler* m_Scheduler = nullptr;
    std::string m_WritingName;
    std::mutex m_WritingNameMutex;
    std::atomic<bool> m_Idle{true};
    char* m_ReadBuffer = nullptr;
    size_t m_ReadBufferSize = 0;
    uint64_t m_EventsInFlight = 0;
    WebRequestJobContext* m_Context = nullptr;
    WebRequestJobData m_Request;
    std::string m_Body;
    DataBlock* m_Uploading = nullptr;
    DataBlock m_Stored;
};
}  // namespace TavixEngine::CloudWebService
