#pragma once
// Reads blocks of files on a thread of its own. A caller fills in a request,
// queues it, and later waits for it; the thread performs requests strictly in
// queue order and keeps up to five files open between them, closing the least
// recently used when it needs another.

#include <atomic>
#include <cstdint>

#include "Foundation/Files/File.h"
#include "Foundation/Threads/Mutex.h"
#include "Foundation/Threads/Semaphore.h"
#include "Foundation/Threads/Thread.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"

// Owned by the caller, which keeps it alive (and leaves the buffer alone) until
// it is done or failed.
struct AsyncReadRequest
{
    enum Status
    {
        kStatusDone = 0,
        kStatusQueued = 1,  // or in progress
        kStatusFailed = 2,
        kStatusNotQueued = 3,
    };
    enum Kind
    {
        kKindRead = 0,
        kKindCloseFile = 1,  // close the cached file of path
        kKindCloseAllFiles = 2,
    };

    EngineString path;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    std::atomic<int32_t> status{kStatusNotQueued};
    int32_t kind = kKindRead;
    std::atomic<bool> waiting{false};  // changed under the manager's mutex
    Semaphore completion;
};

class AsyncReadManager
{
public:
    enum
    {
        kCachedFileCount = 5
    };

    // Starts the thread "AsyncReadManager".
    AsyncReadManager();
    // Joins the thread after it finished the batch it holds; requests still
    // queued then fail, and their waiters are woken.
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    // Returns at once; any thread.
    void QueueRequest(AsyncReadRequest& request);
    // Returns once the request is no longer queued (at once when it never was).
    void WaitForCompletion(AsyncReadRequest& request);
    // When it returns, the manager no longer holds path open.
    void CloseCachedFile(const char* path);

private:
    static void* ReadLoop(void* self);
    void Perform(AsyncReadRequest& request);
    void Complete(AsyncReadRequest& request, int32_t status);
    File* OpenCachedFile(const EngineString& path);
    int FindCachedSlot(const EngineString& path) const;
    void CloseCachedSlot(int slot);

    dynamic_array<AsyncReadRequest*> m_Queue;
    Mutex m_Mutex;
    Thread m_Thread;
    Semaphore m_WakeUp;
    // The file cache belongs to the thread alone.
    File m_Files[kCachedFileCount];
    EngineString m_Paths[kCachedFileCount];
    uint32_t m_Stamps[kCachedFileCount] = {};
    uint32_t m_UseCounter = 0;
};

// The engine's one manager, between CreateAsyncReadManager and DestroyAsyncReadManager.
AsyncReadManager* GetAsyncReadManager();
void CreateAsyncReadManager();
void DestroyAsyncReadManager();
