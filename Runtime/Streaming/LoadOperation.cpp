/*
 * Splits a load between two threads that meet in m_IntegrationQueue. Perform reads the objects
 * listed in m_InstanceIDs and queues their IDs, some already during the read through OnObjectRead.
 * IntegrateTimeSliced pops them on the main thread and has the persistent manager integrate each
 * one. IntegrateMainThread frees the queue's memory, so it has to come after both.
 */
#include "Runtime/Streaming/LoadOperation.h"

#include "Foundation/Utilities/HighResolutionTime.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/ProceduralLoadCalls.h"
#include "Runtime/Streaming/ResourceManager.h"

bool IsEarlyIntegrationClass(int classID)
{
    return IsDerivedFromClassID(classID, ClassID(AnimationClip)) ||
           IsDerivedFromClassID(classID, ClassID(Texture)) ||
           IsDerivedFromClassID(classID, ClassID(Mesh));
}

// The queue is built without a byte limit, and the pushes in this class ignore Push's result; a
// limit would lose IDs silently.
LoadOperation::LoadOperation()
    : m_InstanceIDs(kMemSerialization), m_IntegrationQueue(kMemSerialization)
{
}

void LoadOperation::OnObjectRead(Object* object, void* integrationQueue)
{
    if (object != nullptr && IsEarlyIntegrationClass(object->GetClassID()))
        static_cast<IntegrationQueue*>(integrationQueue)->Push(object->GetInstanceID());
}

void LoadOperation::SetupLoadProgress(LoadProgress& progress, float totalItems)
{
    // The record points into this operation, which must therefore outlive its use.
    progress.progressOut = GetProgressStorage();
    progress.weight = kMaxProgress;
    progress.totalItems = totalItems;
    progress.itemsDone = 0.0f;
    progress.objectLoaded = &LoadOperation::OnObjectRead;
    progress.userData = &m_IntegrationQueue;
}

void LoadOperation::ExtractThreadedObjects()
{
    // An ID that OnObjectRead queued earlier can be queued again here; integration tolerates the
    // repeat.
    GetPersistentManager().CopyActivationQueueIDs(
        [](int instanceID, void* queue)
        { static_cast<IntegrationQueue*>(queue)->Push(instanceID); },
        &m_IntegrationQueue);
}

void LoadOperation::Perform()
{
    BeginProceduralLoadBatch();
    LoadProgress progress;
    SetupLoadProgress(progress, float(m_InstanceIDs.size()));
    PersistentManager& manager = GetPersistentManager();
    // The lock spans both the read and the extraction, so no other holder can come between them.
    manager.Lock();
    manager.LoadObjectsThreaded(m_InstanceIDs.data(), int(m_InstanceIDs.size()), progress);
    ExtractThreadedObjects();
    manager.Unlock();
    m_InstanceIDs.clear();
    SetProgress(1.0f);
}

bool LoadOperation::IntegrateTimeSliced(int budgetMilliseconds)
{
    // Done once every object is integrated and the procedural materials read
    // with them are computed.
    if (m_IntegrationQueue.IsEmpty())
        return IsProceduralLoadBatchIdle();
    PersistentManager& manager = GetPersistentManager();
    // Busy: the loading thread is storing objects; try again next step.
    if (!manager.TryLockActivationQueue())
        return false;
    const uint64_t start = HostGetTicks();
    for (;;)
    {
        // Tested between objects only: one object is always integrated.
        const uint64_t elapsed = TicksToNanoseconds(HostGetTicks() - start) / 1000000u;
        int32_t instanceID;
        // The budget is tested before TryPop because an ID popped and then not integrated would be
        // lost. Whole milliseconds count: with a budget of 2, another object still starts at 1.9
        // ms.
        if (elapsed >= uint64_t(budgetMilliseconds) || !m_IntegrationQueue.TryPop(instanceID))
        {
            manager.UnlockActivationQueue();
            return false;
        }
        // Releases the lock; an ID integrated before is skipped.
        manager.GetFromActivationQueue(instanceID);
        // On failure the lock is not held, so there is nothing to unlock; the remaining IDs wait
        // for the next call.
        if (!manager.TryLockActivationQueue())
            return false;
    }
}

void LoadOperation::IntegrateMainThread()
{
    m_IntegrationQueue.FreeAllChunks();
}

LoadResourceOperation* CreateLoadResourceOperation(const char* path)
{
    auto* operation = new LoadResourceOperation;
    const ResourceManager* resources = GetResourceManagerPtr();
    ResourceManager::Range range;
    if (resources != nullptr)
        range = *path != '\0' ? resources->GetPathRange(path) : resources->GetAll();
    if (resources == nullptr || range.first == range.second)
    {
        operation->SetProgress(1.0f);
        operation->SetStatus(PreloadManagerOperation::kPerformed);
        operation->SetStatus(PreloadManagerOperation::kDone);
        return operation;
    }
    for (auto entry = range.first; entry != range.second; ++entry)
        resources->CollectDependencies(entry->second.GetInstanceID(), operation->GetInstanceIDs());
    // Queued only once the ID list is complete, because Perform reads and clears that list on the
    // loading thread.
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
