#pragma once
// The engine's shared pool of worker threads. Any thread schedules a job, a
// group of different jobs or a for-each job and gets a JobFence back; waiting on
// the fence returns once the whole group has run. A waiting thread does not
// sleep: it runs the awaited group's jobs itself and otherwise spins. Groups may
// depend on another group's fence. Everything is lock-free: job records and
// groups come from pools and are recycled, never freed, while the queue lives.
//
// Job functions run on whichever thread claims them (a worker, or a thread that
// waits for the group or for a group depending on it).

#include <cstddef>
#include <cstdint>

struct AtomicQueueNode;
struct JobGroup;

using JobFunc = void (*)(void* userData);
using JobForEachFunc = void (*)(void* userData, unsigned index);
using JobCombineFunc = void (*)(void* userData);

// A scheduled group: complete once the group's sequence has moved past the
// tag's "not started" (tag - 2) and "running" (tag - 1) values. The serial names
// the queue that made it, so a fence outliving its queue is never followed.
struct JobFence
{
    JobGroup* group = nullptr;
    uint32_t tag = 0;
    uint32_t queueSerial = 0;

    bool IsEmpty() const { return group == nullptr; }
};

enum JobScheduleFlags
{
    kJobFlagsNone = 0,
    // Put the jobs on the ready stack at once instead of queueing the group as
    // pending for a worker to release.
    kJobReleaseImmediately = 1 << 0,
    // Not even the root group is a dependency (behaves the same).
    kJobNoDependency = 1 << 1,
};

// One job of ScheduleDifferentJobsConcurrent.
struct JobDescription
{
    JobFunc function;
    void* userData;
};

// A piece of a range split over jobs by SplitIntoJobRanges.
struct JobRange
{
    size_t start;
    size_t count;
    size_t numRanges;
};

enum
{
    kMaxJobRanges = 16,
    kMaxJobWorkers = 128
};

// The process-wide queue: workers = processor count - 1, at most 128, named
// "TavixWorker". The second form fixes the worker count (tests, benchmarks).
void CreateJobQueue();
void CreateJobQueue(int workerCount);
// Joins the workers without running the work still queued, then frees every
// record. Fences still pointing into the queue count as complete afterwards.
void DestroyJobQueue();
// 0 without a queue.
int GetJobQueueThreadCount();
bool IsJobQueueCreated();
void SetWorkerThreadPriority(int priority);
// Runs one ready job, or releases and starts one pending group, on the calling
// thread; false when there was nothing to do.
bool ExecuteOneJob();

// Every schedule operation first waits for a group the fence still holds.
void ScheduleJob(JobFence& fence, JobFunc function, void* userData, int flags = kJobFlagsNone);
void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData,
                        const JobFence& dependsOn, int flags = kJobFlagsNone);
// count 0 does nothing.
void ScheduleDifferentJobsConcurrent(JobFence& fence, const JobDescription* jobs, int count,
                                     const JobFence& dependsOn, int flags = kJobFlagsNone);
void ScheduleDifferentJobsConcurrent(JobFence& fence, const JobDescription* jobs, int count,
                                     int flags = kJobFlagsNone);
// function(userData, i) for i in [0, count); then combine(userData), if given,
// on the thread that finished the last job. count 0 yields an empty fence.
void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, int count,
                        JobCombineFunc combine, int flags = kJobFlagsNone);
void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, int count,
                               const JobFence& dependsOn, JobCombineFunc combine,
                               int flags = kJobFlagsNone);
// Waits (helping) until the group has run, then clears the fence.
void SyncJobFence(JobFence& fence);

// Splits count items into at most 16 ranges for as many jobs: one without
// workers, else min(2 * workers + 2, ceil(count / minimumPerJob), 16). Returns
// the number of ranges written (0 for no items; a minimum below 1 counts as 1).
int SplitIntoJobRanges(JobRange* ranges, size_t count, int minimumPerJob);

// Fences of several groups that one fence can stand for.
struct JobFenceList;
// Waits for a group still held by fence, then makes a list for capacity fences
// (temporary job memory).
JobFenceList* CreateJobFenceList(JobFence& fence, int capacity);
// Schedules a for-each group after dependsOn and appends its fence to the list.
// A full list does not grow: the group is then waited for at once.
void ScheduleJobForEachIntoList(JobFenceList* list, JobForEachFunc function, void* userData,
                                int count, const JobFence& dependsOn, JobCombineFunc combine,
                                int flags = kJobFlagsNone);
// Schedules one job that waits for every fence of the list in order and then
// frees the list; fence receives it.
void ScheduleJobFenceListWait(JobFence& fence, JobFenceList* list, int flags = kJobFlagsNone);

// Collects single-job groups and publishes them together with one enqueue.
class JobBatchDispatcher
{
public:
    // maximumJobs: publish every that many jobs; -1 never before Kick, -2 the
    // worker count (at least 1). Flag kJobNoDependency drops the default
    // dependency on the root group.
    explicit JobBatchDispatcher(int flags = kJobFlagsNone, int maximumJobs = -1);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // An empty dependsOn means the batch's default dependency.
    void ScheduleJob(JobFence& fence, JobFunc function, void* userData,
                     const JobFence& dependsOn = JobFence());
    // Publishes what was collected and wakes min(jobs, workers) workers.
    void Kick();

private:
    AtomicQueueNode* m_First = nullptr;
    AtomicQueueNode* m_Last = nullptr;
    int m_Count = 0;
    int m_Maximum;
    int m_Flags;
};
