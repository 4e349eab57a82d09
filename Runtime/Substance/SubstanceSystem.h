#pragma once
// The SubstanceSystem: the one service that turns procedural materials into
// pixels. It owns the kit's context and a worker thread,
// "TavixSubstanceThread", that links waiting materials, applies queued input
// changes and runs the kit; finished outputs wait for the main thread, whose
// Update uploads them into the textures. Each list has its own mutex; nested
// locks are taken only in these orders: pending -> queued; animated -> link ->
// link queue; link queue -> input; pending -> input; queued -> current ->
// finished. The worker never holds a
// list mutex while it takes the input mutex.

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Threads/Semaphore.h"
#include "Foundation/Threads/Thread.h"
#include "Kits/SubstanceKit/SubstanceKit.h"
#include "Runtime/Substance/ProceduralMaterial.h"

class ProceduralTexture;
class SubstanceArchive;

struct SubstanceJob
{
    ProceduralMaterial* material = nullptr;
    std::map<std::string, SubstanceValue> inputs;  // applied in name order
    std::map<ProceduralTexture*, SubstanceOutputRecord> outputs;
};

class SubstanceSystem
{
public:
    // Budget levels: 64, 128, 256 MiB, none; any other level 1 byte.
    static uint64_t BudgetOfLevel(int level);

    // From ProceduralMaterial's post-initialisation and cleanup hooks.
    static void Create();
    static void Destroy();

    // Main thread, once a frame (false) and while loads wait (true when the
    // loading stops: every queued job is dropped).
    void Update(bool discardQueued);
    // No material of the current load batch is waiting, queued, computed or
    // finished.
    bool IsIdleForCurrentBatch();
    void WaitUntilIdle();
    // With frames on a virtual clock, each update waits until the worker has
    // linked and computed everything queued before it applies finished
    // outputs, so that a frame shows the outputs of its own time however fast
    // the worker runs.
    static void SetUpdatesWaitForWorker(bool wait);

    void QueueInputChange(ProceduralMaterial* material, const std::string& name,
                          const SubstanceValue& value);
    void QueueRebuild(ProceduralMaterial* material);
    void QueueLink(ProceduralMaterial* material);
    void AddAnimatedMaterial(ProceduralMaterial* material);
    // Once per material (flag 0x4000): out of every list, waiting while the
    // current job shares its kit handle.
    void RemoveMaterial(ProceduralMaterial* material);
    void RemoveMaterialOfTexture(ProceduralTexture* texture);
    void RemovePackage(SubstanceArchive* package);

    void SetMemoryBudget(ProceduralMaterial* material, bool useGeneratingLevel, bool raiseLevel);
    void SetBudgetForCurrentJob();
    void RecordTextureInputUse(SubstanceHandle* handle, ProceduralMaterial* material);
    void ReleaseTextureInputsOfHandle(SubstanceHandle* handle);
    // Outputs read from the cache replace the current job's (worker).
    void AddCachedOutputsToCurrentJob(std::map<ProceduralTexture*, SubstanceOutputRecord>& outputs);

    int GetCurrentBatch() const { return m_CurrentBatch.load(); }
    // Load operations start a batch.
    void BeginBatch() { m_CurrentBatch.fetch_add(1); }
    SubstanceContext* GetContext() const { return m_Context; }
    // Linked UID -> texture of the job being computed (worker only).
    std::map<uint32_t, ProceduralTexture*>& GetOutputMap() { return m_OutputMap; }
    SubstanceJob* GetCurrentJob() const { return m_CurrentJob; }

    // The input mutex of SetInputValue and ApplyInput, and the material the
    // linker's callback writes into.
    static Mutex& GetInputMutex();
    static ProceduralMaterial*& MaterialBeingLinked();

    // Counts for tests and the loading code.
    size_t GetFinishedJobCount();
    size_t GetQueuedJobCount();
    size_t GetPendingJobCount();
    // Whether the worker is computing a job of the material.
    bool IsComputing(const ProceduralMaterial* material);
    // Tests hand finished jobs in directly.
    void AddFinishedJobForTests(SubstanceJob* job);

    SubstanceSystem();
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

private:
    static void* ThreadMain(void* system);
    void ProcessNextJob();
    void LinkPendingMaterials();
    // The lists a scan of the work looks at.
    enum WorkList : unsigned
    {
        kLinkQueueList = 1u << 0,  // materials waiting to be linked
        kPendingList = 1u << 1,    // input changes no rebuild has queued yet
        kQueuedList = 1u << 2,
        kCurrentJob = 1u << 3,  // the job the worker computes
        kFinishedList = 1u << 4,
        kAllWorkLists = (1u << 5) - 1,
    };
    // Whose materials a scan of the work counts.
    enum class WorkOf
    {
        kCurrentBatch,  // the current load batch's
        kEveryBatch,
    };
    // Whether a material of `of` is in one of the lists, each scanned under
    // its own lock.
    bool HasWork(unsigned lists, WorkOf of);
    // What each step of a wait does before it sleeps.
    enum class WaitStep
    {
        // On the main thread, runs an update (which wakes the worker and
        // applies finished jobs); elsewhere only sleeps.
        kRunUpdate,
        kWakeWorker,  // a wait within an update
    };
    // Sleeps step by step until HasWork is false.
    void WaitWhileWork(unsigned lists, WorkOf of, WaitStep step);
    // Main thread: starts the worker on first use.
    void WakeWorker();
    // The jobs of the lists that belong to one material (or to every
    // material of one package) leave them.
    template <class Match>
    void RemoveMatching(Match match, ProceduralMaterial* waitFor, SubstanceArchive* package);

    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* pointer);
    static void OnOutputComputed(SubstanceHandle* handle, uint32_t outputIndex, size_t userData);
    static void OnTextureInputRequest(SubstanceHandle* handle, size_t userData, uint32_t index,
                                      size_t inputUserData, SubstanceTextureInputDesc* request);
    static void OnNeedMoreMemory(SubstanceHandle* handle, size_t neededBytes);
    static size_t OnPassThrough(size_t value);

    SubstanceContext* m_Context = nullptr;
    std::map<uint32_t, ProceduralTexture*> m_OutputMap;
    std::atomic<int> m_CurrentBatch{0};
    std::list<SubstanceJob*> m_PendingJobs;
    std::list<SubstanceJob*> m_QueuedJobs;
    std::list<SubstanceJob*> m_FinishedJobs;
    std::vector<ProceduralMaterial*> m_LinkQueue;
    Thread m_Thread;
    bool m_ThreadStarted = false;  // main thread only
    SubstanceJob* m_CurrentJob = nullptr;
    ProceduralMaterial* m_BudgetMaterial = nullptr;
    std::vector<ProceduralMaterial*> m_AnimatedMaterials;
    // Update's copy of m_AnimatedMaterials, empty between updates.
    std::vector<ProceduralMaterial*> m_AnimatedCopy;
    std::atomic<bool> m_Waiting{false};
    Semaphore m_Wake;
    std::atomic<int> m_WakePending{0};
    // Instance IDs of the materials that pushed image inputs under a handle.
    std::map<SubstanceHandle*, std::set<int>> m_TextureInputUsers;

    Mutex m_QueuedMutex;
    Mutex m_FinishedMutex;
    Mutex m_CurrentJobMutex;
    Mutex m_LinkQueueMutex;
    Mutex m_PendingMutex;
    Mutex m_BudgetMutex;
    Mutex m_AnimatedMutex;
    Mutex m_LinkMutex;  // held by the worker for a whole linking pass
};

SubstanceSystem& GetSubstanceSystem();
SubstanceSystem* GetSubstanceSystemPointer();

// Links the materials as one batch (they share one kit handle) or marks
// them broken.
void PackSubstances(const std::vector<ProceduralMaterial*>& materials);
// One shuffled output for each texture, which takes its new linked UID; 0 or
// the linker's code.
uint32_t ShuffleOutputs(SubstanceLinkerHandle* linker,
                        const std::vector<ProceduralTexture*>& textures,
                        std::vector<SubstanceInput>& inputs);
