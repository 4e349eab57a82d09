#pragma once
// The GI kit's update manager as the engine makes it, whose systems are
// AtlasedSystems, and the thread group its workers run on: one engine thread
// per worker ("EnlightenWorker", below normal priority), each asleep on its
// work-available semaphore until Execute hands it a work record.

#include <cstdint>

#include "Foundation/Threads/Semaphore.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Kits/GIKit/GIKitUpdateManager.h"

class Thread;

class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    explicit HLRTManager(const Enlighten::UpdateManagerProperties& properties)
        : Enlighten::MultithreadCpuUpdateManager(properties)
    {
    }
    ~HLRTManager() override = default;

    Enlighten::CpuSystem* CreateSystemObject() override;
    void Reserved() override { Enlighten::MultithreadCpuUpdateManager::Reserved(); }
};

// The kit's allocator; null when the allocation fails.
HLRTManager* CreateHLRTManager(const Enlighten::UpdateManagerProperties& properties);

struct GIWorkerContext
{
    Thread* thread = nullptr;
    // Written by Execute before work-available, cleared by the worker before
    // work-done.
    Enlighten::WorkRecord* record = nullptr;
    Semaphore workAvailable;
    Semaphore workDone;
};

// A worker's loop: wait for work, run it, report it done, until asked to quit
// (checked after every wake, so a worker woken to quit runs nothing).
void* GIWorkerMain(void* context);
// Steps the kit's worker while it answers 1 and the record's task is not done.
void RunGIWorkRecord(const Enlighten::WorkRecord& record);

class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    // GI memory label; Release frees it.
    static HLRTThreadGroup* Create(int32_t threadCount);

    void Release() override;
    ~HLRTThreadGroup() override;
    // Stop, then one new thread and context per worker, started.
    void Start() override;
    // Asks every worker to quit, wakes and joins it, then frees the threads
    // and contexts; nothing when none runs.
    void Stop() override;
    int32_t GetThreadCount() const override { return m_ThreadCount; }
    // records[i] to worker i (records lie 24 bytes apart); returns when every
    // worker reported done, waiting on them in order.
    void Execute(Enlighten::WorkRecord* records) override;

    size_t GetRunningThreadCount() const { return m_Threads.size(); }

private:
    explicit HLRTThreadGroup(int32_t threadCount) : m_ThreadCount(threadCount) {}

    int32_t m_ThreadCount = 1;
    dynamic_array<Thread*> m_Threads{kMemGI};
    dynamic_array<GIWorkerContext*> m_Contexts{kMemGI};
};
