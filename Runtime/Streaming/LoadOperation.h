#pragma once
// The base of every load on the preload manager's queue. The loading thread
// reads objects through the persistent manager and hands their instance IDs
// to the main thread through a lock-free queue; the main thread integrates
// them one by one within the step's budget, so a large load never stalls a
// frame for long. Textures, meshes and animation clips are handed over as soon
// as each is read.

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Streaming/IntegrationQueue.h"
#include "Runtime/Streaming/PreloadManager.h"

class Object;
struct LoadProgress;

// Classes handed to the main thread as soon as they are read.
bool IsEarlyIntegrationClass(int classID);

class LoadOperation : public PreloadManagerOperation
{
public:
    static constexpr float kMaxProgress = 0.9f;

    // Reads m_InstanceIDs; progress rises to 0.9, then 1.0 at the end.
    void Perform() override;
    // Integrates queued objects until the budget is spent; true only at a call
    // that finds the queue empty at its start.
    bool IntegrateTimeSliced(int budgetMilliseconds) override;
    void IntegrateMainThread() override;

    // The progress callback of loads: queues early classes.
    static void OnObjectRead(Object* object, void* integrationQueue);

    dynamic_array<int>& GetInstanceIDs() { return m_InstanceIDs; }
    IntegrationQueue& GetIntegrationQueue() { return m_IntegrationQueue; }

protected:
    LoadOperation();
    // A progress record that writes into this operation and queues early classes.
    void SetupLoadProgress(LoadProgress& progress, float totalItems);
    // Queues every object the persistent manager holds as read on a thread.
    void ExtractThreadedObjects();

    dynamic_array<int> m_InstanceIDs;
    IntegrationQueue m_IntegrationQueue;
};

// A load by resource path: a LoadOperation of its own kind.
class LoadResourceOperation : public LoadOperation
{
};

// A load by resource path (every resource for an empty path) with the
// dependencies of each asset, queued; done at once, without touching the
// loading thread, when no entry matches. The result holds the creator's
// reference.
LoadResourceOperation* CreateLoadResourceOperation(const char* path);
