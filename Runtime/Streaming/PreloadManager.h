#pragma once
// The preload manager: one queue for every background load or unload. The main
// thread queues operations; one loading thread, "TavixPreload", performs them
// one after the other, highest priority first (ties in queue order); the main
// thread then integrates the first started operation a few milliseconds per
// frame (UpdatePreloading, a player-loop step) and finishes it: its main-thread
// part, status done, the waiting coroutine resumed, the queue's reference
// dropped. At most one operation finishes per step.
//
// Its queue lock comes first in the one lock order of loading, written where
// the persistent manager declares its locks (Runtime/Serialize/PersistentManager.h).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Threads/Semaphore.h"
#include "Foundation/Threads/Thread.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GameCode/AsyncOperation.h"

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum Status
    {
        kQueued = 0,     // queued or being performed
        kPerformed = 1,  // the loading thread is done with it
        kDone = 2,
    };

    bool IsDone() override { return GetStatus() == kDone; }
    float GetProgress() override { return m_Progress.load(std::memory_order_relaxed); }
    int GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override
    {
        m_Priority.store(priority, std::memory_order_relaxed);
    }

    // Loading thread.
    virtual void Perform() = 0;
    // Main thread, with a budget in whole milliseconds; true when finished.
    virtual bool IntegrateTimeSliced(int) { return true; }
    // Main thread, once, after the integration and the loading thread's part.
    virtual void IntegrateMainThread() {}
    virtual bool MustFinishImmediately() { return false; }
    // False: the loading thread takes nothing else until this operation's
    // main-thread part has run.
    virtual bool MayOverlapIntegration() { return true; }

    int GetStatus() const { return m_Status.load(std::memory_order_seq_cst); }
    void SetStatus(int status) { m_Status.store(status, std::memory_order_seq_cst); }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }
    // Where load progress records write.
    std::atomic<float>* GetProgressStorage() { return &m_Progress; }

protected:
    PreloadManagerOperation() = default;

private:
    std::atomic<int32_t> m_Status{kQueued};
    std::atomic<int32_t> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
};

class PreloadManager
{
public:
    enum StepFlags
    {
        kStepStopping = 1 << 0,
        kStepWaitingForAll = 1 << 1,
    };
    enum
    {
        kThreadStackSize = 0x20000,
        kThreadTempAllocatorSize = 0x40000,
    };

    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference; the thread starts at the next step, not here.
    void AddToQueue(PreloadManagerOperation* operation);
    // The player-loop step: a full wait when any queued operation must finish
    // immediately, else one integration step.
    void UpdatePreloading();
    void UpdatePreloadingSingleStep(int flags);
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoading();
    // With frames on a virtual clock, each step first waits until the loading
    // thread has performed what it took or can take, so that a run takes the
    // same frames every time however fast the thread reads; and a step
    // integrates all it finds, with no budget of real time.
    static void SetStepsWaitForLoadingThread(bool wait);
    // Finishes the started operations, ends the thread and drops the pending
    // ones (their coroutines get only their cleanup).
    void Stop();

    int GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(int priority);
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

    // Whole milliseconds of integration per step at a thread priority.
    static int GetIntegrationBudget(int threadPriority);

private:
    static void* LoadingThreadEntry(void* manager);
    void ProcessSingleOperation();
    void StartThreadForPendingOperations();
    // Nothing being performed, and nothing left to take unless the thread
    // waits for an integration.
    bool LoadingThreadIsIdle();
    // Main thread: until LoadingThreadIsIdle, woken by the loading thread each
    // time it has performed an operation.
    void WaitUntilLoadingThreadIsIdle();
    void SignalOperationPerformed();

    Thread m_Thread;
    Semaphore m_WorkSemaphore;
    Semaphore m_IntegratedSemaphore;
    Mutex m_QueueMutex;
    dynamic_array<PreloadManagerOperation*> m_PendingOperations;
    dynamic_array<PreloadManagerOperation*> m_StartedOperations;
    // Taken before m_QueueMutex, never inside it.
    std::mutex m_PerformedMutex;
    std::condition_variable m_Performed;
    void* m_ScriptDomain = nullptr;
};

// Created on first use (from the main thread).
PreloadManager& GetPreloadManager();
// Null before the first use and after ReleasePreloadManager.
PreloadManager* GetPreloadManagerPtr();
// The quit sequence: stops the manager when it exists.
void StopPreloadManager();
// Shutdown: deletes the manager.
void ReleasePreloadManager();
