/*
 * Builds and tears down a small physics world for the kit's tests and steps it to completion.
 * KitWorld passes its counting allocator and error recorder to the foundation, and its dispatcher
 * to the scene. During a step the kit submits tasks to the dispatcher's queue, where worker
 * threads and the stepping thread both take them, so a world with no workers still advances.
 * Actors added through the helpers belong to the world, and its destructor releases everything in
 * order before checking that no allocation is left.
 */
#include "Kits/Physics3DKit/Tests/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace kittest
{
using namespace physics3d;

void* CountingAllocator::allocate(size_t size, const char*, const char*, int)
{
    // aligned_alloc is given a size that is a multiple of the alignment, so 20 bytes become 35 /
    // 16 * 16 = 32.
    void* block = std::aligned_alloc(16, (size + 15) / 16 * 16);
    if ((reinterpret_cast<uintptr_t>(block) & 15) != 0)
        ++misaligned;
    ++live;
    ++total;
    return block;
}

void CountingAllocator::deallocate(void* ptr)
{
    --live;
    std::free(ptr);
}

void RecordingErrors::reportError(int code, const char* message, const char*, int)
{
    reports.emplace_back(code, message);
}

ThreadDispatcher::ThreadDispatcher(int workers)
{
    for (int i = 0; i < workers; ++i)
        m_Threads.emplace_back(
            [this]
            {
                // Pop(true) returns null only once the dispatcher is stopping and the queue is
                // empty, so tasks already queued are still run. The lock is not held while a task
                // runs, so a task may submit others.
                while (BaseTask* task = Pop(true))
                {
                    task->run();
                    task->release();
                }
            });
}

ThreadDispatcher::~ThreadDispatcher()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Set under the lock so that a worker that has just found nothing to do can't miss the
        // change and sleep on, which would hang the join.
        m_Stop = true;
    }
    m_Ready.notify_all();
    for (std::thread& thread : m_Threads)
        thread.join();
}

void ThreadDispatcher::submitTask(BaseTask& task)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Queue.push_back(&task);
    }
    m_Ready.notify_one();
}

BaseTask* ThreadDispatcher::Pop(bool wait)
{
    std::unique_lock<std::mutex> lock(m_Lock);
    if (wait)
        m_Ready.wait(lock, [this] { return m_Stop || !m_Queue.empty(); });
    if (m_Queue.empty())
        return nullptr;
    BaseTask* task = m_Queue.front();
    m_Queue.pop_front();
    return task;
}

// Lets the calling thread do a worker's job; returns false at once when the queue is empty.
bool ThreadDispatcher::RunOne()
{
    BaseTask* task = Pop(false);
    if (task == nullptr)
        return false;
    task->run();
    task->release();
    return true;
}

namespace
{
uint16_t KeepEveryPair(uint32_t, FilterData, uint32_t, FilterData, uint16_t& pairFlags, const void*,
                       uint32_t)
{
    pairFlags = kPairSolveContact | kPairDetectDiscreteContact;
    return 0;
}
}  // namespace

KitWorld::KitWorld(int workers) : dispatcher(workers)
{
    foundation = CreateFoundation(kVersion, allocator, errors);
    physics = CreatePhysics(kVersion, *foundation, TolerancesScale());
    SceneDesc desc;
    desc.gravity = Vec3{0, -9.81f, 0};
    desc.cpuDispatcher = &dispatcher;
    desc.filterShader = &KeepEveryPair;
    scene = physics->createScene(desc);
    material = physics->createMaterial(0.6f, 0.6f, 0.0f);
}

KitWorld::~KitWorld()
{
    // A test that releases an actor itself must keep it out of this list, or it would be released
    // twice.
    for (Actor* actor : actors)
        actor->release();
    scene->release();
    while (physics->getNbMaterials() > 0)
    {
        Material* last = nullptr;
        physics->getMaterials(&last, 1, physics->getNbMaterials() - 1);
        last->release();
    }
    physics->release();
    foundation->release();
    // Checked after the foundation is gone, since until then the kit may still hold blocks.
    EXPECT_EQ(allocator.live, 0) << "kit blocks left";
    EXPECT_EQ(allocator.misaligned, 0);
}

void KitWorld::Step(float dt)
{
    DoneTask done;
    done.setContinuation(*scene->getTaskManager(), nullptr);
    scene->simulate(dt, &done);
    done.removeReference();
    // Runs tasks while waiting, because with no workers nobody else would. The wait must also
    // finish before returning, as the task lives on this stack frame.
    while (!done.done.load(std::memory_order_acquire))
        if (!dispatcher.RunOne())
            std::this_thread::yield();
    scene->fetchResults(true);
}

RigidStatic* KitWorld::AddStaticBox(const Vec3& position, const Vec3& halfExtents,
                                    Material& boxMaterial)
{
    RigidStatic* actor = physics->createRigidStatic(Transform{Quat(), position});
    actor->attachShape(*physics->createShape(Geometry::Box(halfExtents), boxMaterial));
    scene->addActor(*actor);
    actors.push_back(actor);
    return actor;
}

RigidDynamic* KitWorld::AddDynamic(const Transform& pose, const Geometry& geometry,
                                   Material& bodyMaterial)
{
    RigidDynamic* actor = physics->createRigidDynamic(pose);
    actor->attachShape(*physics->createShape(geometry, bodyMaterial));
    scene->addActor(*actor);
    actors.push_back(actor);
    return actor;
}
}  // namespace kittest
