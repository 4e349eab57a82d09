/*
 * Runs the GI kit's work records on engine threads and makes the kit's update manager. Start gives
 * each worker a thread and a context; Execute puts a record in each context and wakes its worker,
 * GIWorkerMain steps the kit through it, and Execute returns once each worker has signalled back.
 * Both sides touch the context's record, and its two semaphores decide whose turn it is. Records
 * run only between Start and Stop.
 */
#include "Runtime/GI/Enlighten/HLRTManager.h"

#include <pthread.h>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/Thread.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/GIKit/GIKitAllocator.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"

Enlighten::CpuSystem* HLRTManager::CreateSystemObject()
{
    return Enlighten::KitNew<AtlasedSystem>();
}

HLRTManager* CreateHLRTManager(const Enlighten::UpdateManagerProperties& properties)
{
    return Enlighten::KitNew<HLRTManager>(properties);
}

void RunGIWorkRecord(const Enlighten::WorkRecord& record)
{
    // The step comes before the look at the task, so even a finished task gets one step; a record
    // without a task ends only when the kit answers something other than 1.
    while (Enlighten::WorkerStep(record.context, record.argument) == 1)
        if (record.task != nullptr && record.task->IsDone())
            break;
}

void* GIWorkerMain(void* userData)
{
    auto* context = static_cast<GIWorkerContext*>(userData);
    PrintfConsole("  Thread -> id: %lx -> priority: %d \n",
                  static_cast<unsigned long>(pthread_self()),
                  static_cast<int>(Thread::kBelowNormalPriority));
    Thread& thread = *context->thread;
    while (!thread.IsQuitSignaled())
    {
        context->workAvailable.WaitForSignal();
        if (thread.IsQuitSignaled())
            break;
        if (context->record != nullptr)
            RunGIWorkRecord(*context->record);
        // Both steps must precede work-done: after that signal Execute may return and be called
        // again, and a late clear or reset would wipe the new record or its wake-up.
        context->record = nullptr;
        context->workAvailable.Reset();
        context->workDone.Signal();
    }
    return nullptr;
}

HLRTThreadGroup* HLRTThreadGroup::Create(int32_t threadCount)
{
    void* memory = TAVIX_MALLOC_ALIGNED(kMemGI, sizeof(HLRTThreadGroup), 16);
    return new (memory) HLRTThreadGroup(threadCount);
}

void HLRTThreadGroup::Release()
{
    // Create built the object in raw aligned memory, so destruction and freeing are separate
    // steps.
    this->~HLRTThreadGroup();
    TAVIX_FREE(kMemGI, this);
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    Stop();
}

void HLRTThreadGroup::Start()
{
    Stop();
    const int32_t count = GetThreadCount();
    m_Threads.resize_initialized(size_t(count), nullptr);
    m_Contexts.resize_initialized(size_t(count), nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        m_Threads[i] = TAVIX_NEW(Thread, kMemGI)();
        m_Contexts[i] = TAVIX_NEW(GIWorkerContext, kMemGI)();
    }
    PrintfConsole("Setting up %d worker threads for Enlighten.\n", count);
    for (int32_t i = 0; i < count; ++i)
    {
        GIWorkerContext& context = *m_Contexts[i];
        context.thread = m_Threads[i];
        context.record = nullptr;
        context.workAvailable.Reset();
        Thread& thread = *m_Threads[i];
        thread.SetName("EnlightenWorker");
        // Set before the start, so that the thread is made at that priority.
        thread.SetPriority(Thread::kBelowNormalPriority);
        thread.Run(&GIWorkerMain, &context, 0, -1);
    }
}

void HLRTThreadGroup::Stop()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        // The quit request is an atomic store, seen by the worker once the
        // signal wakes it.
        m_Threads[i]->SignalQuit();
        m_Contexts[i]->workAvailable.Signal();
        // Joined before the deletes below, since a worker uses its thread object and context until
        // it returns.
        m_Threads[i]->WaitForExit();
    }
    for (Thread* thread : m_Threads)
        TAVIX_DELETE(thread, kMemGI);
    for (GIWorkerContext* context : m_Contexts)
        TAVIX_DELETE(context, kMemGI);
    m_Threads.clear();
    m_Contexts.clear();
}

void HLRTThreadGroup::Execute(Enlighten::WorkRecord* records)
{
    const size_t count = m_Contexts.size();
    if (GetThreadCount() <= 0 || count == 0)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        GIWorkerContext& context = *m_Contexts[i];
        context.record = &records[i];
        // Reset before the worker is woken, or a quick worker's answer could be erased and the
        // wait below would not end.
        context.workDone.Reset();
        context.workAvailable.Signal();
    }
    for (size_t i = 0; i < count; ++i)
        m_Contexts[i]->workDone.WaitForSignal();
}
