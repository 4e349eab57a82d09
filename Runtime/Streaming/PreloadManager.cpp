/*
 * Carries each operation through two lists shared by two threads. AddToQueue appends to the
 * pending list; the loading thread moves one at a time to the started list and performs it; the
 * main thread integrates the front of the started list and finishes it. m_QueueMutex guards both
 * lists, while the atomic status tells the main thread when the loading thread's part is over.
 * m_WorkSemaphore wakes the loading thread, and m_IntegratedSemaphore holds it back after an
 * operation that may not overlap integration.
 */
#include "Runtime/Streaming/PreloadManager.h"

#include <atomic>
#include <iterator>
#include <limits>

#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Streaming/ProceduralLoadCalls.h"

namespace
{
PreloadManager* s_PreloadManager = nullptr;
std::atomic<bool> s_StepsWaitForLoadingThread{false};
}  // namespace

void PreloadManager::SetStepsWaitForLoadingThread(bool wait)
{
    s_StepsWaitForLoadingThread.store(wait);
}

int PreloadManager::GetIntegrationBudget(int threadPriority)
{
    // Whole milliseconds of integration by the loading thread's priority.
    static constexpr int kBudgetByPriority[] = {
        2,   // Thread::kLowPriority
        4,   // Thread::kBelowNormalPriority: normal running
        10,  // Thread::kNormalPriority
        4,   // between normal and high
        50,  // Thread::kHighPriority: while waiting for every operation
    };
    // Ties the table's length to the priority range, so that kHighPriority indexes the last entry:
    // priority 4 gives 50, while -1 or 5 falls outside and gives 4.
    static_assert(std::size(kBudgetByPriority) == Thread::kHighPriority + 1);
    constexpr int kBudgetOutsideTable = 4;
    if (threadPriority < 0 || threadPriority >= int(std::size(kBudgetByPriority)))
        return kBudgetOutsideTable;
    return kBudgetByPriority[threadPriority];
}

PreloadManager::PreloadManager()
    : m_PendingOperations(kMemSerialization), m_StartedOperations(kMemSerialization)
{
    m_Thread.SetName("TavixPreload");
    m_Thread.SetPriority(Thread::kBelowNormalPriority);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::SetThreadPriority(int priority)
{
    m_Thread.SetPriority(priority);
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    // This reference belongs to the queue and follows the operation through both lists; a step or
    // Stop releases it. The semaphore gets one signal per operation, because the loading thread
    // takes at most one operation per wake.
    operation->AddRef();
    m_PendingOperations.push_back(operation);
    m_WorkSemaphore.Signal();
}

bool PreloadManager::IsLoading()
{
    Mutex::AutoLock lock(m_QueueMutex);
    // An operation being performed still counts, since it changes lists under one lock. One whose
    // main-thread part is running does not, because the step has already taken it out.
    return !m_PendingOperations.empty() || !m_StartedOperations.empty();
}

void PreloadManager::UpdatePreloading()
{
    bool mustFinish = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_PendingOperations)
            mustFinish = mustFinish || operation->MustFinishImmediately();
        for (PreloadManagerOperation* operation : m_StartedOperations)
            mustFinish = mustFinish || operation->MustFinishImmediately();
    }
    if (mustFinish)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }
    if (s_StepsWaitForLoadingThread.load())
    {
        // Starting comes first: a thread that is not running counts as idle, so the wait would
        // return at once and the step would find nothing performed.
        StartThreadForPendingOperations();
        WaitUntilLoadingThreadIsIdle();
    }
    UpdatePreloadingSingleStep(0);
}

void PreloadManager::StartThreadForPendingOperations()
{
    if (m_Thread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_PendingOperations.empty())
            return;
    }
    // Joins a thread that ended after a stop before running a new one.
    m_Thread.WaitForExit(false);
    m_ScriptDomain = ScriptRuntimeIsInitialized() ? ScriptingDomainGet() : nullptr;
    m_Thread.Run(&PreloadManager::LoadingThreadEntry, this, kThreadStackSize, 1);
}

bool PreloadManager::LoadingThreadIsIdle()
{
    if (!m_Thread.IsRunning())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    bool waitsForIntegration = false;
    for (PreloadManagerOperation* operation : m_StartedOperations)
    {
        if (operation->GetStatus() == PreloadManagerOperation::kQueued)
            return false;
        // A performed operation that may not overlap blocks the thread until it is integrated.
        // With one such operation started and two pending, the thread counts as idle; waiting for
        // the two would never end.
        waitsForIntegration = waitsForIntegration || !operation->MayOverlapIntegration();
    }
    return m_PendingOperations.empty() || waitsForIntegration;
}

void PreloadManager::WaitUntilLoadingThreadIsIdle()
{
    std::unique_lock<std::mutex> lock(m_PerformedMutex);
    m_Performed.wait(lock, [this] { return LoadingThreadIsIdle(); });
}

void PreloadManager::SignalOperationPerformed()
{
    // Taking the lock orders the status change before a waiter's next check.
    {
        std::lock_guard<std::mutex> lock(m_PerformedMutex);
    }
    m_Performed.notify_all();
}

void PreloadManager::UpdatePreloadingSingleStep(int flags)
{
    const bool stopping = (flags & kStepStopping) != 0;
    const bool waitingForAll = (flags & kStepWaitingForAll) != 0;

    // A stopping step must not start again a thread that has already ended with operations still
    // pending.
    if (!stopping)
        StartThreadForPendingOperations();
    // The materials of the batch being loaded compute while loads wait.
    UpdateProceduralLoadBatch(stopping);

    PreloadManagerOperation* operation;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_StartedOperations.empty())
            return;
        // The pointer stays the front after the lock is released: the loading thread only appends
        // to this list, and only this function removes from it.
        operation = m_StartedOperations.front();
    }

    // Read before integrating: an operation performed during this step
    // finishes in the next one at the earliest.
    const int status = operation->GetStatus();
    // A budget of real time would make the frames a load takes depend on the
    // machine's speed and load.
    const int budget = s_StepsWaitForLoadingThread.load()
                           ? std::numeric_limits<int>::max()
                           : GetIntegrationBudget(m_Thread.GetPriority());
    if (!operation->IntegrateTimeSliced(budget))
        return;
    // An operation whose scene activation is not allowed stays at the front and holds up those
    // behind it, unless everything is being waited for or stopped.
    const bool heldBack = !operation->GetSceneActivationAllowed() && !stopping && !waitingForAll;
    if (status != PreloadManagerOperation::kPerformed || heldBack)
        return;

    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_StartedOperations.erase(m_StartedOperations.begin());
    }
    operation->IntegrateMainThread();
    if (!operation->MayOverlapIntegration())
        m_IntegratedSemaphore.Signal();
    // Done is set before the coroutine resumes, so the resumed code sees IsDone true. Release
    // comes last because it may drop the last reference.
    operation->SetStatus(PreloadManagerOperation::kDone);
    operation->InvokeCoroutine();
    operation->Release();
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    const int priority = m_Thread.GetPriority();
    // The raised priority also raises a timed step's budget, for example from 4 to 50
    // milliseconds, since the step looks it up by the thread's current priority.
    m_Thread.SetPriority(Thread::kHighPriority);
    while (IsLoading())
    {
        UpdatePreloadingSingleStep(kStepWaitingForAll);
        Thread::Sleep(0.010);
        Thread::Sleep(0.001);
    }
    m_Thread.SetPriority(priority);
}

void PreloadManager::Stop()
{
    // The thread tests for quit only after waking, so the quit must be visible before the signal;
    // otherwise it could wake, see no quit and sleep again.
    m_Thread.SignalQuit();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_WorkSemaphore.Signal();
    for (;;)
    {
        bool started;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            started = !m_StartedOperations.empty();
        }
        if (!m_Thread.IsRunning() && !started)
            break;
        // Steps must go on while the thread runs, because it may be blocked on
        // m_IntegratedSemaphore, which only a step signals.
        UpdatePreloadingSingleStep(kStepStopping);
        Thread::Sleep(0.010);
    }
    m_Thread.WaitForExit(true);
    m_WorkSemaphore.Reset();

    Mutex::AutoLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_PendingOperations)
    {
        operation->CleanupCoroutine();
        operation->Release();
    }
    m_PendingOperations.clear();
    m_ScriptDomain = nullptr;
}

void* PreloadManager::LoadingThreadEntry(void* userData)
{
    auto* manager = static_cast<PreloadManager*>(userData);
    GetMemoryManager().SetTempAllocatorSize(kThreadTempAllocatorSize);
    ScriptingThreadPtr scriptThread = nullptr;
    if (manager->m_ScriptDomain != nullptr)
        scriptThread =
            ScriptingThreadAttach(static_cast<ScriptingDomainPtr>(manager->m_ScriptDomain));
    manager->m_ScriptDomain = nullptr;
    for (;;)
    {
        manager->m_WorkSemaphore.WaitForSignal();
        if (manager->m_Thread.IsQuitSignaled())
            break;
        manager->ProcessSingleOperation();
        GetMemoryManager().ThreadFrameMaintenance();
    }
    if (scriptThread != nullptr)
        ScriptingThreadDetach(scriptThread);
    return nullptr;
}

void PreloadManager::ProcessSingleOperation()
{
    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_PendingOperations.empty())
            return;
        size_t chosen = 0;
        // The strict comparison keeps the earliest among equals: priorities 0, 5, 5 choose index
        // 1.
        for (size_t i = 1; i < m_PendingOperations.size(); ++i)
            if (m_PendingOperations[i]->GetPriority() > m_PendingOperations[chosen]->GetPriority())
                chosen = i;
        operation = m_PendingOperations[chosen];
        m_PendingOperations.erase(m_PendingOperations.begin() + chosen);
        m_StartedOperations.push_back(operation);
    }
    operation->Perform();
    // Asked before the status changes: once it is kPerformed, the main thread may finish and
    // release the operation, so it must not be touched after that.
    const bool mayOverlap = operation->MayOverlapIntegration();
    operation->SetStatus(PreloadManagerOperation::kPerformed);
    SignalOperationPerformed();
    if (!mayOverlap)
        m_IntegratedSemaphore.WaitForSignal();
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = TAVIX_NEW(PreloadManager, kMemSerialization)();
    return *s_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return s_PreloadManager;
}

void StopPreloadManager()
{
    if (s_PreloadManager != nullptr)
        s_PreloadManager->Stop();
}

void ReleasePreloadManager()
{
    if (s_PreloadManager == nullptr)
        return;
    // The destructor runs Stop while the pointer is still set, so operations finished there can
    // still reach the manager.
    TAVIX_DELETE(s_PreloadManager, kMemSerialization);
    s_PreloadManager = nullptr;
}

namespace
{
// The player loop's preload step.
InitCleanupRegistration s_PreloadingStep(
    [](void*)
    {
        InstallFrameStep(FrameStep::PreloadingUpdate, "TavixStreaming",
                         [] { GetPreloadManager().UpdatePreloading(); });
    },
    [](void*) { RemoveFrameStep(FrameStep::PreloadingUpdate, "TavixStreaming"); });
}  // namespace
