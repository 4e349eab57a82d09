/*
 * Performs file requests on one background thread. QueueRequest appends a pointer and signals;
 * ReadLoop takes the whole queue as a batch, Perform carries out each request, and Complete
 * publishes the status and wakes a waiter. The mutex guards the queue and the handover between
 * status and waiting. The file cache has no lock: only the thread uses it, and the destructor
 * after joining that thread. The global pointer is plain, so creation must precede other threads'
 * use of it and destruction must follow it.
 */
#include "Foundation/Files/AsyncReadManager.h"

#include <utility>

#include "Foundation/Utilities/Logging.h"

namespace
{
AsyncReadManager* s_Manager = nullptr;
}

AsyncReadManager* GetAsyncReadManager()
{
    return s_Manager;
}

void CreateAsyncReadManager()
{
    if (s_Manager == nullptr)
        s_Manager = new AsyncReadManager();
}

void DestroyAsyncReadManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}

AsyncReadManager::AsyncReadManager() : m_Queue(kMemDynamicArray)
{
    m_Queue.reserve(16);
    m_Thread.SetName("AsyncReadManager");
    // Started last, because the loop uses the queue at once.
    m_Thread.Run(&ReadLoop, this);
}

AsyncReadManager::~AsyncReadManager()
{
    // The quit flag is set before the signal. The other way round, the thread could wake, find no
    // quit and block again, and the join would never return.
    m_Thread.SignalQuit();
    m_WakeUp.Signal();
    m_Thread.WaitForExit(true);
    for (int slot = 0; slot < kCachedFileCount; ++slot)
        CloseCachedSlot(slot);
    // Nobody will perform what is still queued: fail it rather than leave its
    // waiters blocked for ever.
    Mutex::AutoLock lock(m_Mutex);
    // Complete locks the same mutex again, so this needs a Mutex that its owner may lock twice.
    for (AsyncReadRequest* request : m_Queue)
        Complete(*request, AsyncReadRequest::kStatusFailed);
    m_Queue.clear_dealloc();
}

void AsyncReadManager::QueueRequest(AsyncReadRequest& request)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        // Set before the thread can see the request; set after the push and outside the lock, it
        // could overwrite a final status.
        request.status = AsyncReadRequest::kStatusQueued;
        m_Queue.push_back(&request);
    }
    m_WakeUp.Signal();
}

void AsyncReadManager::WaitForCompletion(AsyncReadRequest& request)
{
    if (request.status != AsyncReadRequest::kStatusQueued)
        return;
    m_Mutex.Lock();
    // Checked again under the mutex, where Complete also works: either the final status is seen
    // here, or Complete sees the waiting flag and signals. The flag and its single signal serve
    // one waiter per request.
    if (request.status != AsyncReadRequest::kStatusQueued)
    {
        m_Mutex.Unlock();
        return;
    }
    request.waiting = true;
    m_Mutex.Unlock();
    // The completer clears the flag, so that nothing here touches the manager
    // after the wait: it may be going away.
    request.completion.WaitForSignal();
}

// The request lives on this stack, so the wait is what keeps it valid. Reads queued earlier are
// performed before the close; one queued later may open the file again.
void AsyncReadManager::CloseCachedFile(const char* path)
{
    AsyncReadRequest request;
    request.path = path;
    request.kind = AsyncReadRequest::kKindCloseFile;
    QueueRequest(request);
    WaitForCompletion(request);
}

void AsyncReadManager::Complete(AsyncReadRequest& request, int32_t status)
{
    Mutex::AutoLock lock(m_Mutex);
    // Once the status is final, a caller that did not wait may destroy the
    // request: the status is the last thing touched, except the signal for a
    // waiter, who cannot leave before it.
    bool wake = request.waiting;
    request.waiting = false;
    request.status = status;
    if (wake)
        request.completion.Signal();
}

void* AsyncReadManager::ReadLoop(void* self)
{
    AsyncReadManager& manager = *static_cast<AsyncReadManager*>(self);
    dynamic_array<AsyncReadRequest*> batch(kMemFile);
    batch.reserve(16);
    while (!manager.m_Thread.IsQuitSignaled())
    {
        manager.m_WakeUp.WaitForSignal();
        {
            Mutex::AutoLock lock(manager.m_Mutex);
            // Only the swap is locked, so callers can queue while files are being read. One swap
            // may take several requests, each with its own signal, so later rounds can find an
            // empty batch.
            batch.swap(manager.m_Queue);
        }
        for (AsyncReadRequest* request : batch)
            manager.Perform(*request);
        // Needed before the next swap, which would otherwise put finished requests back into the
        // queue.
        batch.clear();
    }
    return nullptr;
}

void AsyncReadManager::Perform(AsyncReadRequest& request)
{
    int32_t status = AsyncReadRequest::kStatusDone;
    switch (request.kind)
    {
        case AsyncReadRequest::kKindCloseAllFiles:
            for (int slot = 0; slot < kCachedFileCount; ++slot)
                CloseCachedSlot(slot);
            break;
        case AsyncReadRequest::kKindCloseFile:
        {
            int slot = FindCachedSlot(request.path);
            if (slot >= 0)
                CloseCachedSlot(slot);
            break;
        }
        case AsyncReadRequest::kKindRead:
        {
            // A short read is a failure: asking for 4096 bytes where 1000 remain gives
            // kStatusFailed, though the buffer may have been partly written.
            File* file = OpenCachedFile(request.path);
            if (file == nullptr ||
                file->Read(request.offset, request.buffer, request.size) != request.size)
                status = AsyncReadRequest::kStatusFailed;
            break;
        }
        default:
            status = AsyncReadRequest::kStatusFailed;
            break;
    }
    Complete(request, status);
}

File* AsyncReadManager::OpenCachedFile(const EngineString& path)
{
    // Incremented before use, so the first stamp is 1 and 0 stays the mark of a free slot.
    uint32_t stamp = ++m_UseCounter;
    int cached = FindCachedSlot(path);
    if (cached >= 0)
    {
        m_Stamps[cached] = stamp;
        return &m_Files[cached];
    }
    // The least recently used slot; free slots (stamp 0) first, the lowest on ties.
    int victim = 0;
    // Stamps 7, 3, 9, 5, 4 pick slot 1; with 0 in slot 3, that free slot wins.
    for (int slot = 1; slot < kCachedFileCount; ++slot)
    {
        if (m_Stamps[slot] < m_Stamps[victim])
            victim = slot;
    }
    if (m_Files[victim].IsOpen())
        m_Files[victim].Close();
    if (!m_Files[victim].Open(path.c_str(), kReadPermission))
    {
        ErrorString(FormatString("Could not open file %s for read", path.c_str()).c_str());
        // A failed open leaves the slot free, so it is among the first to be reused.
        m_Stamps[victim] = 0;
        m_Paths[victim].clear();
        return nullptr;
    }
    m_Stamps[victim] = stamp;
    m_Paths[victim] = path;
    return &m_Files[victim];
}

int AsyncReadManager::FindCachedSlot(const EngineString& path) const
{
    for (int slot = 0; slot < kCachedFileCount; ++slot)
    {
        // The open check keeps a closed slot, whose path is cleared, from matching an empty path.
        if (m_Files[slot].IsOpen() && m_Paths[slot] == path)
            return slot;
    }
    return -1;
}

void AsyncReadManager::CloseCachedSlot(int slot)
{
    if (m_Files[slot].IsOpen())
        m_Files[slot].Close();
    m_Paths[slot].clear();
    m_Stamps[slot] = 0;
}
