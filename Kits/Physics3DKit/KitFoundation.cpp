// The foundation (the caller's allocator under all of Bullet's memory, the
// error callback), the cooking object, the extensions and the tasks.

#include <cstdint>

#include "Kits/Physics3DKit/KitInternal.h"
#include "Kits/Physics3DKit/Physics3DTestSeam.h"

namespace physics3d
{
namespace
{
// Keeps the kit's one foundation and routes both the kit's own blocks and Bullet's through its
// allocator. CreateFoundation must succeed before anything is allocated, and Foundation::release
// must come last, since KitAllocate and KitFree read this pointer. Tasks are counted: dropping the
// last reference submits a task, and its release then drops the reference it holds on its
// continuation.
FoundationData* s_Foundation = nullptr;
bool s_FailFoundation = false;
bool s_FailPhysics = false;
bool s_Extensions = false;

void* BulletAllocate(size_t size)
{
    return KitAllocate(size, "Bullet");
}

void BulletFree(void* ptr)
{
    KitFree(ptr);
}
}  // namespace

AllocatorCallback* KitAllocator()
{
    return s_Foundation != nullptr ? s_Foundation->allocator : nullptr;
}

void KitReportError(int code, const char* message, const char* file, int line)
{
    if (s_Foundation != nullptr)
        s_Foundation->errorCallback->reportError(code, message, file, line);
}

void* KitAllocate(size_t size, const char* typeName)
{
    // Needs a live foundation: the pointer is not checked here. File and line are the same for
    // every caller, so only typeName tells blocks apart.
    return s_Foundation->allocator->allocate(size, typeName, __FILE__, __LINE__);
}

void KitFree(void* ptr)
{
    if (ptr != nullptr)
        s_Foundation->allocator->deallocate(ptr);
}

Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator,
                             ErrorCallback& errorCallback)
{
    if (version != kVersion)
    {
        // Goes to the caller's callback, because KitReportError stays silent until a foundation
        // exists.
        errorCallback.reportError(kInvalidParameter, "Wrong kit version", __FILE__, __LINE__);
        return nullptr;
    }
    if (s_Foundation != nullptr)
    {
        errorCallback.reportError(kInvalidOperation, "Only one foundation may exist", __FILE__,
                                  __LINE__);
        return nullptr;
    }
    if (s_FailFoundation)
        return nullptr;
    void* memory = allocator.allocate(sizeof(FoundationData), "Foundation", __FILE__, __LINE__);
    s_Foundation = new (memory) FoundationData();
    s_Foundation->allocator = &allocator;
    s_Foundation->errorCallback = &errorCallback;
    // Bullet's aligned blocks are carved from these (its default aligned
    // allocator keeps the real start in front of each block).
    btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
    return s_Foundation;
}

void Foundation::release()
{
    // Puts back Bullet's default allocator. Bullet blocks made while the foundation lived must be
    // freed before this, or they would go to the wrong deallocator.
    btAlignedAllocSetCustom(nullptr, nullptr);
    // Copied out first, since the block that holds this pointer is destroyed before it is
    // deallocated.
    AllocatorCallback* allocator = s_Foundation->allocator;
    s_Foundation->~FoundationData();
    allocator->deallocate(s_Foundation);
    s_Foundation = nullptr;
}

AllocatorCallback& Foundation::getAllocatorCallback() const
{
    return *static_cast<const FoundationData*>(this)->allocator;
}

ErrorCallback& Foundation::getErrorCallback() const
{
    return *static_cast<const FoundationData*>(this)->errorCallback;
}

Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale, bool)
{
    if (version != kVersion)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "Wrong kit version");
        return nullptr;
    }
    if (s_FailPhysics)
        return nullptr;
    PhysicsData* physics = KitNew<PhysicsData>();
    physics->foundation = static_cast<FoundationData*>(&foundation);
    physics->scale = scale;
    return physics;
}

Cooking* CreateCooking(uint32_t version, Foundation&, const CookingParams& params)
{
    if (version != kVersion)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "Wrong kit version");
        return nullptr;
    }
    CookingData* cooking = KitNew<CookingData>();
    cooking->params = params;
    return cooking;
}

void Cooking::release()
{
    KitDelete(static_cast<CookingData*>(this));
}

const CookingParams& Cooking::getParams() const
{
    return static_cast<const CookingData*>(this)->params;
}

bool InitExtensions(Physics* physics)
{
    // A null physics returns false and also clears an earlier success.
    s_Extensions = physics != nullptr;
    return s_Extensions;
}

void CloseExtensions()
{
    s_Extensions = false;
}

void LightCpuTask::setContinuation(TaskManager& manager, BaseTask* continuation)
{
    m_TaskManager = &manager;
    m_Continuation = continuation;
    // The setter's own reference, which keeps the task from being submitted until removeReference.
    // The store overwrites the count, so references taken earlier are lost.
    m_RefCount.store(1, std::memory_order_relaxed);
    if (continuation != nullptr)
        continuation->addReference();
}

void LightCpuTask::addReference()
{
    m_RefCount.fetch_add(1, std::memory_order_acq_rel);
}

void LightCpuTask::removeReference()
{
    // fetch_sub returns the old count, so 1 means this call dropped the last reference. A
    // continuation set up with 1 and named by two tasks stands at 3; it is submitted once both
    // tasks are released and its own reference is dropped.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && m_TaskManager != nullptr)
        m_TaskManager->submit(*this);
}

int32_t LightCpuTask::getReference() const
{
    return m_RefCount.load(std::memory_order_acquire);
}

void LightCpuTask::release()
{
    BaseTask* continuation = m_Continuation;
    // Cleared before the reference is dropped, because that call may run the continuation at once;
    // a second release then drops nothing.
    m_Continuation = nullptr;
    if (continuation != nullptr)
        continuation->removeReference();
}

void TaskManager::submit(BaseTask& task)
{
    if (m_Dispatcher != nullptr)
    {
        m_Dispatcher->submitTask(task);
        return;
    }
    // Without a dispatcher the task runs on the calling thread, and its release can submit the
    // continuation from inside this call, so a whole chain may finish before submit returns.
    task.run();
    task.release();
}

namespace testing
{
void FailFoundationCreation(bool fail)
{
    s_FailFoundation = fail;
}

void FailPhysicsCreation(bool fail)
{
    s_FailPhysics = fail;
}
}  // namespace testing
}  // namespace physics3d
