#pragma once
// The objects through which the physics kit reaches the engine: its memory,
// its error reports, its tasks on the job queue, and the task that tells the
// main thread a simulation has finished. One of each per process.

#include <atomic>

#include "Kits/Physics3DKit/Physics3D.h"

// Every kit block: 16-byte aligned under the label Physics.
class PhysicsKitAllocator final : public physics3d::AllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* file, int line) override;
    void deallocate(void* ptr) override;
    // The blocks given out so far (benchmarks count them per step).
    long GetAllocationCalls() const { return m_Calls.load(std::memory_order_relaxed); }

private:
    std::atomic<long> m_Calls{0};
};

// Kit reports as log entries: warnings dropped, debug information logged
// plainly, everything else an error with the kit's file and line.
class ErrorStream final : public physics3d::ErrorCallback
{
public:
    void reportError(int code, const char* message, const char* file, int line) override;
};

// Each kit task becomes one job of the engine's queue, ready at once; the
// job runs the task and then releases it.
class PhysicsJobDispatcher final : public physics3d::CpuDispatcher
{
public:
    void submitTask(physics3d::BaseTask& task) override;
    uint32_t getWorkerCount() const override;
};

// Marks a scene's simulation as finished; the main thread runs queued jobs
// while the flag is clear.
class CompletionTask final : public physics3d::LightCpuTask
{
public:
    void run() override {}
    // The flag is set last, once the running thread is done with the task: the
    // waiter may prepare it again at once.
    void release() override;
    const char* getName() const override { return "Completion Task"; }

    // Task manager of the scene, no continuation, reference count 1, flag clear.
    void Prepare(physics3d::Scene& scene);
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    physics3d::Scene* GetScene() const { return m_Scene; }

private:
    std::atomic<bool> m_Done{false};
    physics3d::Scene* m_Scene = nullptr;
};

PhysicsKitAllocator& GetPhysicsKitAllocator();
ErrorStream& GetPhysicsErrorStream();
PhysicsJobDispatcher& GetPhysicsJobDispatcher();
// The main scene's and the cloth scene's.
CompletionTask& GetSceneCompletionTask();
CompletionTask& GetClothCompletionTask();

// One simulation of the scene through its completion task: the main thread
// runs queued jobs until the task has run, then fetches the results.
void SimulateAndFetch(physics3d::Scene& scene, CompletionTask& task, float elapsed);
