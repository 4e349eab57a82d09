/*
 * Drives uploads as a cycle: SendBlock takes a block, PrepareRequest starts one request from its
 * first events, and an accepted request schedules ContinueAfterUpload, which removes those events
 * and then prepares the next request or finishes the block and looks on disk for another. One
 * block is in upload at a time: m_Uploading points to it, m_EventsInFlight counts what its request
 * carries, and m_Idle decides whether a ready block is taken. Setup must come first, and nothing
 * is sent while state is 0.
 */
#include "Runtime/CloudWebService/DataDispatcher.h"

#include <algorithm>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/FileUtilities.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Foundation/Utilities/SpookyHash.h"
#include "Runtime/CloudWebService/CloudJobScheduler.h"

namespace TavixEngine::CloudWebService
{
namespace
{
void AppendHex(std::string& text, uint64_t value)
{
    static const char kDigits[] = "0123456789abcdef";
    for (int byte = 0; byte < 8; ++byte)
    {
        // The lowest byte comes first, whatever the byte order of the machine: 0x0123456789abcdef
        // becomes "efcdab8967452301".
        unsigned bits = unsigned(value >> (8 * byte)) & 0xFF;
        text += kDigits[bits >> 4];
        text += kDigits[bits & 15];
    }
}

void ContinueAfterUploadJob(void* dispatcher)
{
    static_cast<DataDispatcher*>(dispatcher)->ContinueAfterUpload();
}
}  // namespace

std::string DataBlockBodyId(const std::string& body)
{
    uint64_t first = 0;
    uint64_t second = 0;
    // The two variables are seeds on the way in and the hash on the way out, so they must start at
    // fixed values for equal bodies to get equal ids.
    SpookyHash::Hash128(body.data(), body.size(), &first, &second);
    std::string id;
    id.reserve(32);
    AppendHex(id, first);
    AppendHex(id, second);
    return id;
}

DataDispatcher::DataDispatcher()
{
    m_Request.listener = this;
}

void DataDispatcher::Setup(const CloudUploadSettings* settings, const std::string& folder,
                           ICloudJobScheduler* scheduler, char* readBuffer, size_t readBufferSize,
                           WebRequestJobContext* context, const std::string& url,
                           const WebHeaderMap& headers, const std::vector<uint32_t>* retryDelays)
{
    m_Settings = settings;
    m_Folder = folder;
    m_Stored.folder = folder;
    m_Scheduler = scheduler;
    m_ReadBuffer = readBuffer;
    m_ReadBufferSize = readBufferSize;
    m_Context = context;
    m_Request.url = url;
    m_Request.requestHeaders = headers;
    m_Request.retryDelays = retryDelays;
}

std::string DataDispatcher::GetWritingName()
{
    std::lock_guard<std::mutex> lock(m_WritingNameMutex);
    return m_WritingName;
}

void DataDispatcher::OnDataBlockStarted(DataBlock& block)
{
    std::lock_guard<std::mutex> lock(m_WritingNameMutex);
    m_WritingName = block.name;
}

void DataDispatcher::OnDataBlockReady(DataBlock& block)
{
    {
        // The name is set while an event is added and read by the search on the job thread, hence
        // the lock. Once it is empty, it matches no folder.
        std::lock_guard<std::mutex> lock(m_WritingNameMutex);
        m_WritingName.clear();
    }
    // A block that arrives during another upload is not queued here. Its saved folder stays on
    // disk, where PickNextStoredBlock can find it later.
    if (m_Idle.load())
        SendBlock(block);
}

void DataDispatcher::OnWebRequestDone(WebRequestJobData& request)
{
    // After a failed request nothing is scheduled, so no event is removed from the block and its
    // folder is not deleted.
    if (IsRunning() && !request.failed)
        m_Scheduler->ScheduleJob(kFileSystemJobQueue, &ContinueAfterUploadJob, this);
}

bool DataDispatcher::SendBlock(DataBlock& block)
{
    if (!IsRunning())
        return false;
    m_Idle.store(false);
    // Tells the producer's save job not to release the block while the request still needs it.
    block.heldByDispatcher = true;
    m_Uploading = &block;
    if (PrepareRequest(block) == 0)
    {
        FinishBlock(block);
        return false;
    }
    return true;
}

size_t DataDispatcher::PrepareRequest(DataBlock& block)
{
    size_t count = std::min<size_t>(m_Settings->maxEventsPerRequest, block.events.Size());
    m_EventsInFlight = count;
    if (count == 0)
        return 0;
    block.BuildBody(count, m_Settings->headerKey, m_Settings->eventsKey, m_Body);
    // The request points into m_Body instead of owning a copy, so m_Body must stay unchanged until
    // the request is done.
    m_Request.body = m_Body.data();
    m_Request.bodyLength = m_Body.size();
    m_Request.requestHeaders["data_block_id"] = DataBlockBodyId(m_Body);
    StartWebRequest(m_Context, m_Request);
    return count;
}

void DataDispatcher::FinishBlock(DataBlock& block)
{
    // A block never saved has no folder: the storage folder itself is kept.
    if (!block.name.empty())
        DeleteIfExists(block.GetFolderPath().c_str(), true);
    LetGo(block);
}

void DataDispatcher::LetGo(DataBlock& block)
{
    if (block.owner != nullptr)
        block.owner->ReleaseBlock(block);
    else
        block.Reset();
    // Idle is set last, because from then on OnDataBlockReady may take a new block and set
    // m_Uploading again.
    m_Uploading = nullptr;
    m_Idle.store(true);
}

void DataDispatcher::ContinueAfterUpload()
{
    if (DataBlock* block = m_Uploading)
    {
        // Removal comes before the running check, so that events already accepted are not saved
        // again when stopping.
        block->RemoveFirst(m_EventsInFlight);
        if (!IsRunning())
        {
            StopWithBlock(*block);
            return;
        }
        if (PrepareRequest(*block) > 0)
            return;
        FinishBlock(*block);
    }
    PickNextStoredBlock();
}

void DataDispatcher::StopWithBlock(DataBlock& block)
{
    if (!block.dirty)
        return;
    if (block.events.Size() == 0)
    {
        FinishBlock(block);
        return;
    }
    // Saves only the events that remain, which a later run can then send.
    block.Save();
    LetGo(block);
}

void DataDispatcher::PickNextStoredBlock()
{
    // A block without events is finished inside SendBlock, which clears m_Uploading again, so the
    // loop goes on to the next folder.
    while (m_Uploading == nullptr)
    {
        DataBlock* block = IsRunning() ? FindNextStoredBlock() : nullptr;
        if (block == nullptr)
        {
            m_Idle.store(true);
            return;
        }
        SendBlock(*block);
    }
}

DataBlock* DataDispatcher::FindNextStoredBlock()
{
    for (;;)
    {
        if (!IsRunning())
            return nullptr;
        PathSet entries;
        GetFolderContentsAtPath(m_Folder.c_str(), entries);
        auto folder =
            std::find_if(entries.begin(), entries.end(),
                         [](const EngineString& path) { return IsDirectoryCreated(path.c_str()); });
        if (folder == entries.end())
            return nullptr;
        std::string blockName(GetLastPathNameComponent(*folder));
        // The first folder found belongs to the block now receiving events; the search ends here
        // without trying another.
        if (blockName == GetWritingName())
            return nullptr;
        m_Stored.Reset();
        if (m_Stored.Load(blockName, m_ReadBuffer, m_ReadBufferSize))
            return &m_Stored;
        // A block that cannot be read is dropped; one that cannot even be
        // deleted ends the search rather than being found again and again.
        if (!DeleteIfExists(folder->c_str(), true))
            return nullptr;
    }
}
}  // namespace TavixEngine::CloudWebService
