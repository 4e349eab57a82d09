#pragma once
// The kit in tests, without the engine: an allocator that checks and counts
// its blocks, an error callback that records, and a dispatcher of N threads
// (0: the waiting thread runs the tasks).

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Physics3DKit/Physics3D.h"

namespace kittest
{
// A pose at a point, not turned.
inline physics3d::Transform At(float x, float y, float z)
{
    return physics3d::Transform{physics3d::Quat(), physics3d::Vec3{x, y, z}};
}

class CountingAllocator final : public physics3d::AllocatorCallback
{
public:
    void* allocate(size_t size, const char*, const char*, int) override;
    void deallocate(void* ptr) override;
    int live = 0;
    int total = 0;
    int misaligned = 0;
};

class RecordingErrors final : public physics3d::ErrorCallback
{
public:
    void reportError(int code, const char* message, const char*, int) override;
    std::vector<std::pair<int, std::string>> reports;
};

class ThreadDispatcher final : public physics3d::CpuDispatcher
{
public:
    explicit ThreadDispatcher(int workers);
    ~ThreadDispatcher() override;
    void submitTask(physics3d::BaseTask& task) override;
    uint32_t getWorkerCount() const override { return uint32_t(m_Threads.size()); }
    // Runs one queued task on the calling thread; false when none was queued.
    bool RunOne();

private:
    physics3d::BaseTask* Pop(bool wait);
    std::mutex m_Lock;
    std::condition_variable m_Ready;
    std::deque<physics3d::BaseTask*> m_Queue;
    std::vector<std::thread> m_Threads;
    bool m_Stop = false;
};

// A completion task whose flag the main thread waits on. The flag is set last,
// once the dispatcher's thread is done with the task (it lives on the waiter's stack).
class DoneTask final : public physics3d::LightCpuTask
{
public:
    void run() override {}
    void release() override
    {
        LightCpuTask::release();
        done.store(true, std::memory_order_release);
    }
    const char* getName() const override { return "done"; }
    std::atomic<bool> done{false};
};

// The foundation, physics object and one scene (gravity -9.81) over the
// dispatcher; every kit block given back at the end.
class KitWorld
{
public:
    explicit KitWorld(int workers);
    ~KitWorld();
    // One step of dt, the waiting thread running queued tasks until it is over.
    void Step(float dt);
    physics3d::RigidStatic* AddStaticBox(const physics3d::Vec3& position,
                                         const physics3d::Vec3& halfExtents,
                                         physics3d::Material& material);
    physics3d::RigidDynamic* AddDynamic(const physics3d::Transform& pose,
                                        const physics3d::Geometry& geometry,
                                        physics3d::Material& material);

    CountingAllocator allocator;
    RecordingErrors errors;
    ThreadDispatcher dispatcher;
    physics3d::Foundation* foundation = nullptr;
    physics3d::Physics* physics = nullptr;
    physics3d::Scene* scene = nullptr;
    physics3d::Material* material = nullptr;
    std::vector<physics3d::Actor*> actors;
};
}  // namespace kittest
