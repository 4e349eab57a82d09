/*
 * Connects the kit to the engine's memory, log and job queue, and runs simulation steps to
 * completion. The kit's tasks go through the dispatcher to RunKitTask, on a worker or on the
 * calling thread. SimulateAndFetch starts a step with a CompletionTask and waits until that task's
 * release marks it done. The callback objects and two completion tasks are shared statics, so one
 * completion task can serve only one step at a time.
 */
#include "Runtime/Dynamics/PhysicsKitCallbacks.h"

#include <thread>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/Logging.h"

namespace
{
PhysicsKitAllocator s_Allocator;
ErrorStream s_ErrorStream;
PhysicsJobDispatcher s_Dispatcher;
CompletionTask s_SceneCompletion;
CompletionTask s_ClothCompletion;

void RunKitTask(void* userData)
{
    auto* task = static_cast<physics3d::BaseTask*>(userData);
    task->run();
    // Release comes last because the task may be reused or gone afterwards.
    task->release();
}
}  // namespace

void* PhysicsKitAllocator::allocate(size_t size, const char*, const char*, int)
{
    // Relaxed order is enough for a plain count that guards no other data.
    m_Calls.fetch_add(1, std::memory_order_relaxed);
    return AllocateWithLabel(size, 16, kMemPhysics, 0, __FILE__, __LINE__);
}

void PhysicsKitAllocator::deallocate(void* ptr)
{
    FreeWithLabel(ptr, kMemPhysics);
}

void ErrorStream::reportError(int code, const char* message, const char* file, int line)
{
    // Both warning kinds are dropped, information is logged without its place, and any other code
    // counts as an error.
    switch (code)
    {
        case physics3d::kDebugWarning:
        case physics3d::kPerfWarning:
            return;
        case physics3d::kDebugInfo:
            LogMessage(message, 0, "", 0, kModeLog, 0, 0, 0);
            return;
        default:
            LogMessage(message, 0, file, line, kModeError, 0, 0, 0);
            return;
    }
}

void PhysicsJobDispatcher::submitTask(physics3d::BaseTask& task)
{
    // Without a queue (tools that never made one) the task runs here.
    if (!IsJobQueueCreated())
    {
        RunKitTask(&task);
        return;
    }
    // Nobody waits on this fence; the end of the work is signalled by the task's release.
    JobFence fence;
    ScheduleJob(fence, &RunKitTask, &task, kJobReleaseImmediately);
}

uint32_t PhysicsJobDispatcher::getWorkerCount() const
{
    return uint32_t(GetJobQueueThreadCount());
}

void CompletionTask::release()
{
    LightCpuTask::release();
    // Stored last: once the waiting thread sees it, it may go on and prepare this same task again.
    m_Done.store(true, std::memory_order_release);
}

void CompletionTask::Prepare(physics3d::Scene& scene)
{
    setContinuation(*scene.getTaskManager(), nullptr);
    // Cleared before the step starts, or the true left by the previous step would end the wait at
    // once.
    m_Done.store(false, std::memory_order_relaxed);
    m_Scene = &scene;
}

PhysicsKitAllocator& GetPhysicsKitAllocator()
{
    return s_Allocator;
}

ErrorStream& GetPhysicsErrorStream()
{
    return s_ErrorStream;
}

PhysicsJobDispatcher& GetPhysicsJobDispatcher()
{
    return s_Dispatcher;
}

CompletionTask& GetSceneCompletionTask()
{
    return s_SceneCompletion;
}

CompletionTask& GetClothCompletionTask()
{
    return s_ClothCompletion;
}

void SimulateAndFetch(physics3d::Scene& scene, CompletionTask& task, float elapsed)
{
    task.Prepare(scene);
    scene.simulate(elapsed, &task, nullptr, 0, true);
    // Gives up the caller's own reference after simulate has been handed the task; kept, it would
    // hold back completion and the loop below would not end.
    task.removeReference();
    // The waiting thread runs queued jobs itself, so the step advances even when the workers are
    // busy, and yields when it finds none.
    while (!task.IsDone())
        if (!ExecuteOneJob())
            std::this_thread::yield();
    scene.fetchResults(true);
}
