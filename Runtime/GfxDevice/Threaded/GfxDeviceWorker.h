#pragma once
// GfxDeviceWorker: the reader half of the threaded device. It owns the real
// device, reads the commands the client wrote (ThreadedCommands.h) and
// performs each on it, normally on the thread "TavixGfxDeviceWorker". Commands
// that return something write into memory named in their payload and signal
// the reply semaphore the client waits on. The same object plays display
// lists: pushed by a call command in the stream, or at once on the caller's
// thread (CallDisplayListImmediate).

#include <atomic>
#include <cstdint>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Threads/Semaphore.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class CommandStreamBuffer;
class GfxDevice;
class GfxThreadableDevice;
class Thread;
class ThreadedDisplayList;
struct GfxAsyncVertexJob;

class GfxDeviceWorker
{
public:
    enum : uint32_t
    {
        kPresentSemaphore = 0,  // a present with the signal flag is done
        kStartedSemaphore = 1,  // signalled once at construction
        kFenceSemaphore = 2,    // a command fence was passed
        kUnusedSemaphore = 3,
        kReplySemaphore = 4,  // a synchronous command is answered
        kSemaphoreCount = 5,
    };
    enum
    {
        kMaxCountedEntries = 16,  // entries of a counted list in one command
    };

    GfxDeviceWorker(int maxDepth, CommandStreamBuffer* mainStream);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Makes the real device (null when none can be made) and, when asked, the
    // thread that replays the main stream on it.
    GfxDevice* Startup(GfxDeviceRenderer renderer, bool startThread, bool creationFlag);

    virtual void ReportUnhandledCommand(uint32_t lastCommand, uint32_t command,
                                        CommandStreamBuffer& stream);
    virtual int GetThreadProcessor() const { return -1; }
    virtual int GetThreadPriority() const { return 2; }
    // Replays commands until the quit command, and answers it last.
    virtual void RunLoop();

    // Reads and performs exactly one command.
    void RunCommand(CommandStreamBuffer& stream);
    // Plays the list to its end on the calling thread.
    void CallDisplayListImmediate(ThreadedDisplayList* list);

    void WaitForSignal() { WaitForSemaphore(kReplySemaphore); }
    void WaitForSemaphore(uint32_t index) { m_Semaphores[index].WaitForSignal(); }
    // Returns once the fence-th command fence has been performed.
    void WaitOnCommandFence(int32_t fence);
    void GetFrameStats(GfxDeviceStats& destination);

    // size bytes of blob data: the client's own memory (by reference), the
    // temporary buffer (large blobs on the main stream) or the stream itself.
    const void* ReadBufferData(CommandStreamBuffer& stream, uint32_t size, bool byReference);

    GfxThreadableDevice* GetRealDevice() const { return m_RealDevice; }
    // The real device's cache key seed as of the last frame the worker began (the
    // client's thread never asks the device itself while the worker runs).
    uint64_t GetCacheKeySeed() const { return m_CacheKeySeed.load(std::memory_order_acquire); }
    Thread* GetThread() const { return m_Thread; }
    CommandStreamBuffer* GetCurrentStream() const { return m_CurrentStream; }
    int GetDepth() const { return m_Depth; }
    int32_t GetCommandFenceCount() const { return m_CommandFence.load(); }
    int32_t GetLastPresentedFrame() const;
    bool OwnsDevice() const { return m_OwnsDevice; }
    bool IsQuitting() const { return m_Quit; }
    // The ID of the command replayed last, by any worker.
    static uint32_t GetLastCommand();

private:
    static void* ThreadEntry(void* worker);
    void PushDisplayList(ThreadedDisplayList* list);
    void PopDisplayList();
    // Reports a list nested deeper than the stack and drops the call's reference.
    void SkipNestedList(ThreadedDisplayList* list);

    // The command handlers, one per ID (GfxDeviceWorkerCommands.cpp).
    struct Command;
    // Performs the command through its handler; false when the ID has none.
    bool Dispatch(uint32_t id, CommandStreamBuffer& stream);
    void CompleteAsyncJobs();
    // Reads a list count; a count above the arrays is reported, and false
    // tells the handler to consume the entries and skip the call.
    bool CheckedCount(uint32_t id, int32_t count);
    void Reply() { m_Semaphores[kReplySemaphore].Signal(); }
    void EmptyTemporaryBuffer();

    dynamic_array<uint8_t> m_TemporaryBuffer;
    Semaphore m_Semaphores[kSemaphoreCount];
    Mutex m_StatsMutex;
    GfxDeviceStats m_Stats;
    GfxThreadableDevice* m_RealDevice = nullptr;
    Thread* m_Thread = nullptr;
    CommandStreamBuffer* m_CurrentStream;
    CommandStreamBuffer* m_MainStream;
    CommandStreamBuffer** m_PlaybackStreams = nullptr;
    ThreadedDisplayList** m_PlaybackLists = nullptr;
    int m_Depth = 0;
    int m_MaxDepth;
    std::atomic<int32_t> m_CommandFence{0};
    std::atomic<uint64_t> m_CacheKeySeed{0};
    std::atomic<int32_t> m_LastPresentedFrame{0};
    bool m_OwnsDevice = true;
    bool m_Quit = false;
    // Copies of started vertex jobs: the jobs run after the stream space of
    // their command is reused. Freed once every job was completed.
    dynamic_array<GfxAsyncVertexJob*> m_AsyncJobCopies;
};
