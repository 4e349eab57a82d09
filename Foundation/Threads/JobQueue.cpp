#include "Foundation/Threads/JobQueue.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/AtomicQueue.h"
#include "Foundation/Threads/Semaphore.h"
#include "Foundation/Threads/Thread.h"
#include "Platform/Host/HostProcessor.h"

// A job: a function with its user data, one link of its group's chain.
struct JobInfo
{
    std::atomic<JobInfo*> next;
    void* function;
    void* userData;
    // Bit 31 marks a for-each job; its index is in the low 31 bits.
    uint32_t index;
    JobGroup* group;
};
static_assert(sizeof(JobInfo) == 40);

// The group's place in a dependency: the group and the fence tag to wait for.
struct JobDependency
{
    JobGroup* group;
    uint32_t tag;
};

// A group of jobs. state = {chain of jobs not yet claimed, sequence}: the
// sequence is even while the group is idle or finished, odd while it runs.
// Groups are allocated 16-byte aligned, so the state at offset 0 is too.
struct JobGroup
{
    AtomicPair state;
    // Jobs not finished yet; bit 31 while the group sits in the pending queue.
    std::atomic<uint32_t> remaining;
    JobInfo* lastJob;
    JobCombineFunc combine;
    void* combineData;
    AtomicQueueNode* node;
    JobDependency dependency;
};
static_assert(sizeof(JobGroup) == 72 && offsetof(JobGroup, state) == 0);
static_assert(sizeof(AtomicQueueNode) == 32);

namespace
{
constexpr uint32_t kPendingBit = 0x80000000u;
constexpr uint32_t kForEachBit = 0x80000000u;
constexpr MemLabelIdentifier kJobLabel = kMemThread;

inline void ProcessorYield()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

inline JobGroup* NodeGroup(AtomicQueueNode* node)
{
    return static_cast<JobGroup*>(node->data[0].load(std::memory_order_relaxed));
}

// Free group nodes (each with its group) and free job records, shared by the
// queue; created and destroyed with it.
struct JobPools
{
    AtomicStack<AtomicQueueNode> nodes;
    AtomicStack<JobInfo> jobs;
};

// A count of pending wake-ups over a semaphore, at most one per worker.
class WakeCounter
{
public:
    explicit WakeCounter(int maximum) : m_Maximum(maximum) {}

    void Signal(int times)
    {
        for (int i = 0; i < times; ++i)
        {
            int count = m_Count.load(std::memory_order_relaxed);
            do
            {
                if (count >= m_Maximum)
                    return;
            } while (!m_Count.compare_exchange_weak(count, count + 1, std::memory_order_seq_cst));
            if (count < 0)
                m_Semaphore.Signal();
        }
    }

    void Wait()
    {
        if (m_Count.fetch_sub(1, std::memory_order_seq_cst) <= 0)
            m_Semaphore.WaitForSignal();
    }

private:
    std::atomic<int> m_Count{0};
    int m_Maximum;
    Semaphore m_Semaphore;
};

std::atomic<uint32_t> s_LastQueueSerial{0};
}  // namespace

class JobQueue
{
public:
    JobQueue(int workerCount, uint32_t serial);
    ~JobQueue();

    uint32_t GetSerial() const { return m_Serial; }
    int GetWorkerCount() const { return static_cast<int>(m_WorkerCount); }
    void SetWorkerPriority(int priority);

    // A group with count job records in its chain (jobs not filled in yet),
    // depending on dependsOn (empty: the root group, or none with
    // kJobNoDependency).
    JobGroup* CreateGroup(int count, const JobFence& dependsOn, int flags);
    // Publishes a group made by CreateGroup and points the fence at it.
    void ScheduleGroup(JobFence& fence, JobGroup* group, int jobCount, int flags);
    // Marks a group made by CreateGroup pending without publishing it (batches).
    void PreparePendingGroup(JobFence& fence, JobGroup* group);
    void EnqueuePending(AtomicQueueNode* first, AtomicQueueNode* last, int jobCount);

    void WaitForJobGroup(JobGroup* group, uint32_t tag);
    bool ExecuteOneJob();

private:
    static void* WorkerLoop(void* queue);

    AtomicQueueNode* TakeNode();
    JobInfo* TakeJob();
    // Returns whether this job finished its group.
    bool RunJob(JobInfo* job, bool releasedFromPending);
    void FinishGroup(JobGroup* group, uint32_t remaining);
    // Claims a group's chain (sequence s to s + 1); the chain, or null.
    JobInfo* ClaimChain(JobGroup* group, AtomicPair state);
    void PushRest(JobGroup* group, JobInfo* first);
    // Dequeues a pending group: runs its first job here when runFirst, else puts
    // its whole chain on the ready stack. False when none was pending.
    bool ReleasePendingGroup(bool runFirst);
    void ClearPendingBit(JobGroup* group, AtomicQueueNode* node);
    // Pops the first ready job of the group while it is at sequence; jobs of
    // other groups met on the way are pushed back.
    JobInfo* PopJobOfGroup(JobGroup* group, uint64_t sequence);
    void FreeEverything();

    AtomicStack<JobInfo> m_Ready;
    AtomicQueue m_Pending;
    JobGroup* m_Root;
    uint32_t m_WorkerCount;
    Thread* m_Workers;
    WakeCounter m_Wake;
    std::atomic<int> m_Quit{0};
    uint32_t m_Serial;
};

namespace
{
JobPools* s_Pools = nullptr;
JobQueue* s_Queue = nullptr;

AtomicQueueNode* AllocateNode()
{
    void* memory = AllocateWithLabel(sizeof(AtomicQueueNode), 16, kJobLabel, 0, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) AtomicQueueNode{} : nullptr;
}

AtomicQueueNode* AllocateNodeWithGroup()
{
    AtomicQueueNode* node = AllocateNode();
    void* memory = AllocateWithLabel(sizeof(JobGroup), 16, kJobLabel, 0, __FILE__, __LINE__);
    if (node == nullptr || memory == nullptr)
    {
        FreeWithLabel(node, kJobLabel);
        FreeWithLabel(memory, kJobLabel);
        return nullptr;
    }
    auto* group = new (memory) JobGroup{};
    group->state = AtomicPair{nullptr, 0};
    group->node = node;
    node->data[0].store(group, std::memory_order_relaxed);
    return node;
}

inline bool IsCurrent(const JobFence& fence)
{
    return fence.group != nullptr && s_Queue != nullptr &&
           fence.queueSerial == s_Queue->GetSerial();
}
}  // namespace

JobQueue::JobQueue(int workerCount, uint32_t serial)
    : m_Pending(AllocateNode()), m_WorkerCount(static_cast<uint32_t>(workerCount)),
      m_Workers(nullptr), m_Wake(workerCount), m_Serial(serial)
{
    m_Root = NodeGroup(TakeNode());
    m_Root->dependency = JobDependency{nullptr, 0};

    if (m_WorkerCount != 0)
    {
        m_Workers = static_cast<Thread*>(AllocateWithLabel(
            sizeof(Thread) * m_WorkerCount, alignof(Thread), kJobLabel, 0, __FILE__, __LINE__));
        for (uint32_t i = 0; i < m_WorkerCount; ++i)
        {
            new (m_Workers + i) Thread();
            m_Workers[i].SetName("TavixWorker");
            m_Workers[i].Run(&JobQueue::WorkerLoop, this);
        }
    }
}

JobQueue::~JobQueue()
{
    m_Quit.store(1, std::memory_order_seq_cst);
    m_Wake.Signal(static_cast<int>(m_WorkerCount));
    for (uint32_t i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].WaitForExit(true);
    for (uint32_t i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].~Thread();
    FreeWithLabel(m_Workers, kJobLabel);
    FreeEverything();
}

void* JobQueue::WorkerLoop(void* userData)
{
    auto* queue = static_cast<JobQueue*>(userData);
    while (queue->m_Quit.load(std::memory_order_acquire) == 0)
    {
        if (JobInfo* job = queue->m_Ready.Pop())
        {
            queue->RunJob(job, false);
            continue;
        }
        if (queue->ReleasePendingGroup(true))
            continue;
        queue->m_Wake.Wait();
    }
    return nullptr;
}

void JobQueue::SetWorkerPriority(int priority)
{
    for (uint32_t i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].SetPriority(priority);
}

AtomicQueueNode* JobQueue::TakeNode()
{
    if (AtomicQueueNode* node = s_Pools->nodes.Pop())
        return node;
    return AllocateNodeWithGroup();
}

JobInfo* JobQueue::TakeJob()
{
    if (JobInfo* job = s_Pools->jobs.Pop())
        return job;
    void* memory = AllocateWithLabel(sizeof(JobInfo), 16, kJobLabel, 0, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) JobInfo{} : nullptr;
}

JobGroup* JobQueue::CreateGroup(int count, const JobFence& dependsOn, int flags)
{
    AtomicQueueNode* node = TakeNode();
    if (node == nullptr)
        return nullptr;
    JobGroup* group = NodeGroup(node);
    group->node = node;

    JobInfo* first = nullptr;
    JobInfo* last = nullptr;
    for (int i = 0; i < count; ++i)
    {
        JobInfo* job = TakeJob();
        if (job == nullptr)
        {
            // Out of memory (reported by the memory manager): give back what we took.
            if (first != nullptr)
                s_Pools->jobs.PushChain(first, last);
            s_Pools->nodes.Push(node);
            return nullptr;
        }
        job->group = group;
        AppendToChain(first, last, job);
    }
    group->lastJob = last;
    group->combine = nullptr;
    group->combineData = nullptr;
    if (IsCurrent(dependsOn))
        group->dependency = JobDependency{dependsOn.group, dependsOn.tag};
    else
        group->dependency = JobDependency{(flags & kJobNoDependency) ? nullptr : m_Root, 0};
    group->remaining.store(static_cast<uint32_t>(count), std::memory_order_relaxed);
    // Keep the sequence; the chain waits in the state until claimed.
    AtomicPair state = AtomicPairOps::Load(&group->state);
    while (!AtomicPairOps::CompareExchange(&group->state, state, AtomicPair{first, state.counter}))
    {
    }
    return group;
}

void JobQueue::ScheduleGroup(JobFence& fence, JobGroup* group, int jobCount, int flags)
{
    AtomicPair state = AtomicPairOps::Load(&group->state);
    fence = JobFence{group, static_cast<uint32_t>(state.counter + 2), m_Serial};
    if (flags & kJobReleaseImmediately)
    {
        auto* first = static_cast<JobInfo*>(state.ptr);
        while (!AtomicPairOps::CompareExchange(&group->state, state,
                                               AtomicPair{nullptr, state.counter + 1}))
        {
        }
        m_Ready.PushChain(first, group->lastJob);
    }
    else
    {
        group->remaining.fetch_or(kPendingBit, std::memory_order_relaxed);
        m_Pending.Enqueue(group->node);
    }
    m_Wake.Signal(std::min(jobCount, static_cast<int>(m_WorkerCount)));
}

void JobQueue::PreparePendingGroup(JobFence& fence, JobGroup* group)
{
    AtomicPair state = AtomicPairOps::Load(&group->state);
    fence = JobFence{group, static_cast<uint32_t>(state.counter + 2), m_Serial};
    group->remaining.fetch_or(kPendingBit, std::memory_order_relaxed);
}

void JobQueue::EnqueuePending(AtomicQueueNode* first, AtomicQueueNode* last, int jobCount)
{
    m_Pending.EnqueueChain(first, last);
    m_Wake.Signal(std::min(jobCount, static_cast<int>(m_WorkerCount)));
}

JobInfo* JobQueue::ClaimChain(JobGroup* group, AtomicPair state)
{
    if (state.ptr == nullptr || (state.counter & 1) != 0)
        return nullptr;
    if (!AtomicPairOps::CompareExchange(&group->state, state,
                                        AtomicPair{nullptr, state.counter + 1}))
        return nullptr;
    return static_cast<JobInfo*>(state.ptr);
}

void JobQueue::PushRest(JobGroup* group, JobInfo* first)
{
    if (first != group->lastJob)
        m_Ready.PushChain(first->next.load(std::memory_order_relaxed), group->lastJob);
}

bool JobQueue::RunJob(JobInfo* job, bool releasedFromPending)
{
    JobGroup* group = job->group;
    const JobDependency dependency = group->dependency;
    if (dependency.group != nullptr && dependency.group != m_Root)
        WaitForJobGroup(dependency.group, dependency.tag);

    if (job->index & kForEachBit)
        reinterpret_cast<JobForEachFunc>(job->function)(job->userData, job->index & ~kForEachBit);
    else
        reinterpret_cast<JobFunc>(job->function)(job->userData);

    // Completing the first job of a group released from the pending queue also
    // clears the pending bit: one add of -(2^31 + 1).
    const uint32_t decrement = releasedFromPending ? kPendingBit + 1 : 1;
    const uint32_t remaining =
        group->remaining.fetch_sub(decrement, std::memory_order_acq_rel) - decrement;
    s_Pools->jobs.Push(job);
    if ((remaining & ~kPendingBit) != 0)
        return false;
    FinishGroup(group, remaining);
    return true;
}

void JobQueue::FinishGroup(JobGroup* group, uint32_t remaining)
{
    if (group->combine != nullptr)
        group->combine(group->combineData);
    // While the group still sits in the pending queue, whoever takes it out
    // returns its node (and sets it); the group must not be touched past the
    // state change.
    AtomicQueueNode* node = (remaining & kPendingBit) == 0 ? group->node : nullptr;
    AtomicPair state = AtomicPairOps::Load(&group->state);
    while (!AtomicPairOps::CompareExchange(&group->state, state,
                                           AtomicPair{nullptr, state.counter + 1}))
    {
    }
    if (node != nullptr)
        s_Pools->nodes.Push(node);
}

void JobQueue::ClearPendingBit(JobGroup* group, AtomicQueueNode* node)
{
    const uint32_t remaining =
        group->remaining.fetch_sub(kPendingBit, std::memory_order_acq_rel) - kPendingBit;
    if (remaining != 0)
        return;
    // The group has finished its jobs; wait until its finisher has let go of it.
    while ((AtomicPairOps::Load(&group->state).counter & 1) != 0)
        ProcessorYield();
    s_Pools->nodes.Push(node);
}

bool JobQueue::ReleasePendingGroup(bool runFirst)
{
    AtomicQueueNode* node = m_Pending.Dequeue();
    if (node == nullptr)
        return false;
    // The dequeued node (the queue's old dummy) now carries the group.
    JobGroup* group = NodeGroup(node);
    group->node = node;
    JobInfo* first = ClaimChain(group, AtomicPairOps::Load(&group->state));
    if (first == nullptr)
    {
        // A waiting thread claimed the chain already.
        ClearPendingBit(group, node);
        return true;
    }
    if (runFirst)
    {
        PushRest(group, first);
        RunJob(first, true);
        return true;
    }
    m_Ready.PushChain(first, group->lastJob);
    ClearPendingBit(group, node);
    return true;
}

JobInfo* JobQueue::PopJobOfGroup(JobGroup* group, uint64_t sequence)
{
    JobInfo* found = nullptr;
    JobInfo* othersFirst = nullptr;
    JobInfo* othersLast = nullptr;
    int others = 0;
    while (AtomicPairOps::Load(&group->state).counter == sequence)
    {
        JobInfo* job = m_Ready.Pop();
        if (job == nullptr)
            break;
        if (job->group == group)
        {
            found = job;
            break;
        }
        AppendToChain(othersFirst, othersLast, job);
        ++others;
    }
    if (othersFirst != nullptr)
    {
        m_Ready.PushChain(othersFirst, othersLast);
        m_Wake.Signal(std::min(others, static_cast<int>(m_WorkerCount)));
    }
    return found;
}

void JobQueue::WaitForJobGroup(JobGroup* group, uint32_t tag)
{
    if (group == nullptr)
        return;
    AtomicPair state = AtomicPairOps::Load(&group->state);
    if (static_cast<uint32_t>(state.counter) == tag - 2)
    {
        // Not started: claim the chain and start it here.
        if (JobInfo* first = ClaimChain(group, state))
        {
            PushRest(group, first);
            RunJob(first, false);
        }
        state = AtomicPairOps::Load(&group->state);
    }
    while (static_cast<uint32_t>(state.counter) == tag - 1)
    {
        if (JobInfo* job = PopJobOfGroup(group, state.counter))
        {
            if (RunJob(job, false))
                break;
        }
        else
        {
            ProcessorYield();
        }
        state = AtomicPairOps::Load(&group->state);
    }
    // Without workers nobody else takes groups out of the pending queue.
    if (m_WorkerCount == 0)
        ReleasePendingGroup(false);
}

bool JobQueue::ExecuteOneJob()
{
    if (JobInfo* job = m_Ready.Pop())
    {
        RunJob(job, false);
        return true;
    }
    return ReleasePendingGroup(true);
}

// With the workers joined, every record is in a pool, on the ready stack, or in
// the pending queue (with the chains of groups nobody claimed). Collect them all
// back into the pools, then free the pools.
void JobQueue::FreeEverything()
{
    JobInfo* job = m_Ready.PopAll();
    while (job != nullptr)
    {
        JobInfo* next = job->next.load(std::memory_order_relaxed);
        JobGroup* group = job->group;
        // A group off the pending queue owns its node alone; mark it pending once
        // handled so that its other jobs skip it.
        if ((group->remaining.load(std::memory_order_relaxed) & kPendingBit) == 0)
        {
            group->remaining.store(kPendingBit, std::memory_order_relaxed);
            s_Pools->nodes.Push(group->node);
        }
        s_Pools->jobs.Push(job);
        job = next;
    }
    while (AtomicQueueNode* node = m_Pending.Dequeue())
    {
        JobGroup* group = NodeGroup(node);
        group->node = node;
        auto* chain = static_cast<JobInfo*>(AtomicPairOps::Load(&group->state).ptr);
        if (chain != nullptr)
            s_Pools->jobs.PushChain(chain, group->lastJob);
        s_Pools->nodes.Push(node);
    }
    s_Pools->nodes.Push(m_Root->node);
    FreeWithLabel(m_Pending.GetDummy(), kJobLabel);
}

bool IsJobQueueCreated()
{
    return s_Queue != nullptr;
}

int GetJobQueueThreadCount()
{
    return s_Queue != nullptr ? s_Queue->GetWorkerCount() : 0;
}

void CreateJobQueue()
{
    CreateJobQueue(std::clamp(GetProcessorCount() - 1, 0, static_cast<int>(kMaxJobWorkers)));
}

void CreateJobQueue(int workerCount)
{
    if (s_Queue != nullptr)
        return;
    s_Pools = TAVIX_NEW(JobPools, kJobLabel)();
    workerCount = std::clamp(workerCount, 0, static_cast<int>(kMaxJobWorkers));
    s_Queue = TAVIX_NEW(JobQueue, kJobLabel)(workerCount, ++s_LastQueueSerial);
}

void DestroyJobQueue()
{
    if (s_Queue == nullptr)
        return;
    TAVIX_DELETE(s_Queue, kJobLabel);
    s_Queue = nullptr;
    while (AtomicQueueNode* node = s_Pools->nodes.Pop())
    {
        FreeWithLabel(NodeGroup(node), kJobLabel);
        FreeWithLabel(node, kJobLabel);
    }
    while (JobInfo* job = s_Pools->jobs.Pop())
        FreeWithLabel(job, kJobLabel);
    TAVIX_DELETE(s_Pools, kJobLabel);
    s_Pools = nullptr;
}

void SetWorkerThreadPriority(int priority)
{
    if (s_Queue != nullptr)
        s_Queue->SetWorkerPriority(priority);
}

bool ExecuteOneJob()
{
    return s_Queue != nullptr && s_Queue->ExecuteOneJob();
}

void SyncJobFence(JobFence& fence)
{
    if (IsCurrent(fence))
        s_Queue->WaitForJobGroup(fence.group, fence.tag);
    fence = JobFence();
}

namespace
{
void FillJob(JobInfo* job, void* function, void* userData, uint32_t index)
{
    job->function = function;
    job->userData = userData;
    job->index = index;
}

// The common path of the schedule operations: wait for a group the fence still
// holds, make a group of count jobs, let describe(job, i) fill each in, publish.
template <typename Describe>
void ScheduleGroupOf(JobFence& fence, int count, const JobFence& dependsOn, int flags,
                     JobCombineFunc combine, void* combineData, Describe describe)
{
    SyncJobFence(fence);
    if (count <= 0)
        return;
    JobGroup* group = s_Queue->CreateGroup(count, dependsOn, flags);
    if (group == nullptr)
        return;
    group->combine = combine;
    group->combineData = combineData;
    JobInfo* job = static_cast<JobInfo*>(AtomicPairOps::Load(&group->state).ptr);
    for (int i = 0; i < count; ++i, job = job->next.load(std::memory_order_relaxed))
        describe(job, i);
    s_Queue->ScheduleGroup(fence, group, count, flags);
}

void ScheduleSingle(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn,
                    int flags)
{
    ScheduleGroupOf(fence, 1, dependsOn, flags, nullptr, nullptr,
                    [&](JobInfo* job, int)
                    { FillJob(job, reinterpret_cast<void*>(function), userData, 0); });
}
}  // namespace

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags)
{
    ScheduleSingle(fence, function, userData, JobFence(), flags);
}

void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData,
                        const JobFence& dependsOn, int flags)
{
    ScheduleSingle(fence, function, userData, dependsOn, flags);
}

void ScheduleDifferentJobsConcurrent(JobFence& fence, const JobDescription* jobs, int count,
                                     const JobFence& dependsOn, int flags)
{
    ScheduleGroupOf(
        fence, count, dependsOn, flags, nullptr, nullptr,
        [&](JobInfo* job, int i)
        { FillJob(job, reinterpret_cast<void*>(jobs[i].function), jobs[i].userData, 0); });
}

void ScheduleDifferentJobsConcurrent(JobFence& fence, const JobDescription* jobs, int count,
                                     int flags)
{
    ScheduleDifferentJobsConcurrent(fence, jobs, count, JobFence(), flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count,
                               const JobFence& dependsOn, JobCombineFunc combine, int flags)
{
    ScheduleGroupOf(
        fence, count, dependsOn, flags, combine, userData,
        [&](JobInfo* job, int i)
        { FillJob(job, reinterpret_cast<void*>(function), userData, kForEachBit | uint32_t(i)); });
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count,
                        JobCombineFunc combine, int flags)
{
    ScheduleJobForEachDepends(fence, function, userData, count, JobFence(), combine, flags);
}

int SplitIntoJobRanges(JobRange* ranges, size_t count, int minimumPerJob)
{
    if (count == 0)
        return 0;
    const size_t minimum = minimumPerJob < 1 ? 1 : static_cast<size_t>(minimumPerJob);
    const size_t workers = static_cast<size_t>(GetJobQueueThreadCount());
    size_t jobs = 1;
    if (workers != 0)
        jobs = std::min(
            {2 * workers + 2, (count + minimum - 1) / minimum, static_cast<size_t>(kMaxJobRanges)});
    const size_t rangeSize = (count + jobs - 1) / jobs;
    const size_t numRanges = (count + rangeSize - 1) / rangeSize;
    for (size_t i = 0; i < numRanges; ++i)
    {
        ranges[i].start = i * rangeSize;
        ranges[i].count = i + 1 < numRanges ? rangeSize : count - i * rangeSize;
        ranges[i].numRanges = numRanges;
    }
    return static_cast<int>(numRanges);
}

// Fence lists.

struct JobFenceList
{
    int count;
    int capacity;
    JobFence* Fences() { return reinterpret_cast<JobFence*>(this + 1); }
};
static_assert(sizeof(JobFenceList) % alignof(JobFence) == 0);

JobFenceList* CreateJobFenceList(JobFence& fence, int capacity)
{
    SyncJobFence(fence);
    capacity = std::max(capacity, 0);
    void* memory = AllocateWithLabel(sizeof(JobFenceList) + sizeof(JobFence) * size_t(capacity), 16,
                                     kMemTempJobAlloc, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    auto* list = new (memory) JobFenceList{0, capacity};
    for (int i = 0; i < capacity; ++i)
        new (list->Fences() + i) JobFence();
    return list;
}

void ScheduleJobForEachIntoList(JobFenceList* list, JobForEachFunc function, void* userData,
                                int count, const JobFence& dependsOn, JobCombineFunc combine,
                                int flags)
{
    JobFence fence;
    ScheduleJobForEachDepends(fence, function, userData, count, dependsOn, combine, flags);
    if (fence.IsEmpty())
        return;
    if (list == nullptr || list->count == list->capacity)
    {
        SyncJobFence(fence);
        return;
    }
    list->Fences()[list->count++] = fence;
}

namespace
{
void WaitForFenceList(void* userData)
{
    auto* list = static_cast<JobFenceList*>(userData);
    for (int i = 0; i < list->count; ++i)
        SyncJobFence(list->Fences()[i]);
    FreeWithLabel(list, kMemTempJobAlloc);
}
}  // namespace

void ScheduleJobFenceListWait(JobFence& fence, JobFenceList* list, int flags)
{
    if (list == nullptr)
    {
        SyncJobFence(fence);
        return;
    }
    ScheduleJob(fence, &WaitForFenceList, list, flags);
}

// Batches.

JobBatchDispatcher::JobBatchDispatcher(int flags, int maximumJobs)
    : m_Maximum(maximumJobs), m_Flags(flags)
{
    if (m_Maximum == -2)
        m_Maximum = std::max(GetJobQueueThreadCount(), 1);
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    Kick();
}

void JobBatchDispatcher::ScheduleJob(JobFence& fence, JobFunc function, void* userData,
                                     const JobFence& dependsOn)
{
    SyncJobFence(fence);
    JobGroup* group = s_Queue->CreateGroup(1, dependsOn, m_Flags);
    if (group == nullptr)
        return;
    FillJob(group->lastJob, reinterpret_cast<void*>(function), userData, 0);
    s_Queue->PreparePendingGroup(fence, group);
    AppendToChain(m_First, m_Last, group->node);
    if (++m_Count == m_Maximum)
        Kick();
}

void JobBatchDispatcher::Kick()
{
    if (m_First == nullptr)
        return;
    s_Queue->EnqueuePending(m_First, m_Last, m_Count);
    m_First = nullptr;
    m_Last = nullptr;
    m_Count = 0;
}
