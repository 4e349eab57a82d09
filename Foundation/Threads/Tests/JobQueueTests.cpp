/*
 * Checks the shared job queue, and the lock-free node queue beneath it, by letting jobs leave
 * marks that the test reads after waiting on a fence. Many tests create the queue without workers:
 * nothing then runs until the test thread waits or executes a job itself, which makes each step
 * predictable. The tests with workers check only results that hold for any interleaving. Job data
 * has to stay alive until its fence was waited for or the queue was destroyed. The stress test at
 * the end repeats chains of dependent groups from two threads at once.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Threads/AtomicQueue.h"
#include "Foundation/Threads/JobQueue.h"
#include "Platform/Host/HostProcessor.h"

namespace
{
// Creates the process-wide queue with a fixed number of workers for one test.
struct ScopedJobQueue
{
    // The destructor ends the queue on every way out of the scope, also when an ASSERT returns
    // early. Data declared after this object dies before the queue does, so a test with workers
    // waits for its jobs before the scope closes.
    explicit ScopedJobQueue(int workers) { CreateJobQueue(workers); }
    ~ScopedJobQueue() { DestroyJobQueue(); }
};

void Increment(void* counter)
{
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

std::string CurrentThreadName()
{
    // Linux limits a thread name to 15 characters, so the 11 of TavixWorker come back uncut. The
    // array is zeroed, so a failed call yields an empty string.
    char name[64] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// A for-each whose combine checks that every index ran exactly once.
struct ForEachRecord
{
    // Sized once by the constructor, since atomics cannot be moved by a later growth of the
    // vector.
    std::vector<std::atomic<int>> hits;
    std::atomic<int> combines{0};
    std::atomic<bool> combineSawAll{false};
    pthread_t combineThread{};

    explicit ForEachRecord(int count) : hits(count) {}

    static void Run(void* self, unsigned index)
    {
        static_cast<ForEachRecord*>(self)->hits[index].fetch_add(1);
    }
    static void Combine(void* userData)
    {
        auto* self = static_cast<ForEachRecord*>(userData);
        bool all = true;
        // A missed index leaves 0 and a repeated one 2, so the comparison with 1 catches both.
        for (auto& hit : self->hits)
            all = all && hit.load() == 1;
        self->combineSawAll.store(all);
        self->combineThread = pthread_self();
        // Raised last: combineThread is plain memory, and whoever has seen the new count can read
        // it.
        self->combines.fetch_add(1);
    }
};

TEST(JobQueue, WorkerCountAndNames)
{
    {
        ScopedJobQueue queue(1);
        EXPECT_EQ(GetJobQueueThreadCount(), 1);
        // Nobody waits on the fence, so only the worker can run the job.
        struct Seen
        {
            std::atomic<bool> done{false};
            std::string name;
        } seen;
        JobFence fence;
        ScheduleJob(
            fence,
            [](void* p)
            {
                auto* s = static_cast<Seen*>(p);
                s->name = CurrentThreadName();
                // Stored last, because name is a plain string that the test thread reads as soon
                // as it sees done.
                s->done.store(true);
            },
            &seen);
        // Polls instead of calling SyncJobFence, which would help and could run the job on the
        // test thread under the wrong name.
        while (!seen.done.load())
            std::this_thread::yield();
        SyncJobFence(fence);
        EXPECT_EQ(seen.name, "TavixWorker");
        EXPECT_TRUE(fence.IsEmpty());
    }
    EXPECT_EQ(GetJobQueueThreadCount(), 0);
}

// One worker per processor the process may run on, besides the main thread
// (under taskset -c 0,1: one).
TEST(JobQueue, TheDefaultQueueHasAWorkerPerUsableProcessorButOne)
{
    CreateJobQueue();
    // With 8 usable processors this expects 7 workers, with 1 it expects 0, and from 129 upwards
    // it stays at 128.
    EXPECT_EQ(GetJobQueueThreadCount(),
              std::clamp(CountUsableProcessors() - 1, 0, static_cast<int>(kMaxJobWorkers)));
    DestroyJobQueue();
}

TEST(JobQueue, WithoutWorkersJobsRunOnTheWaitingThread)
{
    ScopedJobQueue queue(0);
    ForEachRecord record(10);
    JobFence fence;
    ScheduleJobForEach(fence, &ForEachRecord::Run, &record, 10, &ForEachRecord::Combine);
    ASSERT_FALSE(fence.IsEmpty());
    EXPECT_EQ(record.combines.load(), 0);
    SyncJobFence(fence);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(record.combines.load(), 1);
    EXPECT_TRUE(record.combineSawAll.load());
    // The combine runs on the thread that finished the last job, and without workers that can only
    // be the waiting one.
    EXPECT_TRUE(pthread_equal(record.combineThread, pthread_self()));

    // ExecuteOneJob releases a pending group and runs its first job.
    std::atomic<int> counter{0};
    EXPECT_FALSE(ExecuteOneJob());
    ScheduleJob(fence, &Increment, &counter);
    EXPECT_EQ(counter.load(), 0);
    EXPECT_TRUE(ExecuteOneJob());
    EXPECT_EQ(counter.load(), 1);
    // The job has already run, so this only clears the fence, and the call below finds nothing to
    // do.
    SyncJobFence(fence);
    EXPECT_FALSE(ExecuteOneJob());
}

TEST(JobQueue, EmptyGroupsGiveEmptyFences)
{
    ScopedJobQueue queue(0);
    ForEachRecord record(1);
    JobFence fence;
    // With no items there is no last job to start the combine, so it is not called either.
    ScheduleJobForEach(fence, &ForEachRecord::Run, &record, 0, &ForEachRecord::Combine);
    EXPECT_TRUE(fence.IsEmpty());
    ScheduleDifferentJobsConcurrent(fence, nullptr, 0);
    EXPECT_TRUE(fence.IsEmpty());
    SyncJobFence(fence);
    EXPECT_EQ(record.combines.load(), 0);
    EXPECT_FALSE(ExecuteOneJob());
}

TEST(JobQueue, SchedulingIntoAHeldFenceWaitsForItsGroupFirst)
{
    ScopedJobQueue queue(0);
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    JobFence fence;
    ScheduleJob(fence, &Increment, &first);
    ScheduleJob(fence, &Increment, &second);
    // Without workers only a wait runs jobs: the first ran when the fence was reused.
    EXPECT_EQ(first.load(), 1);
    EXPECT_EQ(second.load(), 0);
    SyncJobFence(fence);
    EXPECT_EQ(second.load(), 1);
}

TEST(JobQueue, FenceOfAReusedGroupCountsAsComplete)
{
    ScopedJobQueue queue(0);
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(fence, &Increment, &counter);
    // The copy keeps the group pointer and the old tag; SyncJobFence clears only the fence it is
    // given.
    JobFence stale = fence;
    SyncJobFence(fence);
    ScheduleJob(fence, &Increment, &counter);
    ASSERT_EQ(fence.group, stale.group);  // the pool handed the same group out again
    // The group's second use has a later tag than the one stale holds, so the old tag counts as
    // passed. A mistaken wait would run the second job here and raise the counter to 2.
    SyncJobFence(stale);
    EXPECT_EQ(counter.load(), 1);  // the wait did not take up the new use of the group
    SyncJobFence(fence);
    EXPECT_EQ(counter.load(), 2);
}

TEST(JobQueue, DependentGroupWaitsForItsDependency)
{
    for (int workers : {0, 1, 3})
    {
        ScopedJobQueue queue(workers);
        struct State
        {
            std::atomic<bool> release{false};
            std::atomic<bool> dependencyDone{false};
            std::atomic<int> sawDependencyDone{0};
            std::atomic<int> ran{0};
        } state;
        JobFence dependency;
        ScheduleJob(
            dependency,
            [](void* p)
            {
                auto* s = static_cast<State*>(p);
                // A gate that keeps the dependency unfinished until the test opens it.
                while (!s->release.load())
                    std::this_thread::yield();
                s->dependencyDone.store(true);
            },
            &state, kJobReleaseImmediately);
        // Ready at once and on top of the stack, so an idle worker takes these first.
        JobFence dependent;
        ScheduleJobForEachDepends(
            dependent,
            [](void* p, unsigned)
            {
                auto* s = static_cast<State*>(p);
                s->sawDependencyDone.fetch_add(s->dependencyDone.load() ? 1 : 0);
                s->ran.fetch_add(1);
            },
            &state, 4, dependency, nullptr, kJobReleaseImmediately);
        // Gives the workers time to start the dependent jobs too early, if they could; without
        // workers nothing runs here.
        for (int i = 0; i < 200; ++i)
            std::this_thread::yield();
        EXPECT_EQ(state.ran.load(), 0) << workers;
        // The gate opens before the wait: the waiting thread helps, so it could otherwise pick up
        // the dependency's job and spin in it forever.
        state.release.store(true);
        SyncJobFence(dependent);
        EXPECT_EQ(state.ran.load(), 4) << workers;
        EXPECT_EQ(state.sawDependencyDone.load(), 4) << workers;
        SyncJobFence(dependency);
    }
}

TEST(JobQueue, DifferentJobsEachGetTheirOwnData)
{
    ScopedJobQueue queue(2);
    std::atomic<int> counters[5] = {};
    JobDescription jobs[5];
    for (int i = 0; i < 5; ++i)
        jobs[i] = JobDescription{&Increment, &counters[i]};
    JobFence fence;
    ScheduleDifferentJobsConcurrent(fence, jobs, 5, kJobReleaseImmediately);
    SyncJobFence(fence);
    // Mixed-up user data would leave one counter at 0 and raise another to 2.
    for (auto& counter : counters)
        EXPECT_EQ(counter.load(), 1);
}

TEST(JobQueue, BatchPublishesAtItsMaximumAndOnKick)
{
    ScopedJobQueue queue(0);
    std::atomic<int> counter{0};
    JobFence fences[5];
    {
        JobBatchDispatcher batch(kJobFlagsNone, 2);
        batch.ScheduleJob(fences[0], &Increment, &counter);
        EXPECT_FALSE(ExecuteOneJob());  // collected, not published
        batch.ScheduleJob(fences[1], &Increment, &counter);
        EXPECT_TRUE(ExecuteOneJob());  // the second job published the batch
        EXPECT_TRUE(ExecuteOneJob());
        EXPECT_EQ(counter.load(), 2);
        // The group of fences[0] has already run, so the dependency holds nothing back. One job is
        // below the maximum of 2, which leaves the publishing to Kick.
        batch.ScheduleJob(fences[2], &Increment, &counter, fences[0]);
        batch.Kick();
        EXPECT_TRUE(ExecuteOneJob());
        EXPECT_EQ(counter.load(), 3);
    }
    {
        JobBatchDispatcher batch;  // no maximum: published by Kick or the destructor
        // A fence of a collected group can be waited for before it is published.
        batch.ScheduleJob(fences[3], &Increment, &counter);
        // The waiting thread reaches the group through its fence and runs the job itself.
        SyncJobFence(fences[3]);
        EXPECT_EQ(counter.load(), 4);
        batch.ScheduleJob(fences[4], &Increment, &counter);
        EXPECT_FALSE(ExecuteOneJob());
    }
    // The destructor has published the rest by now, but without workers publishing runs nothing.
    EXPECT_EQ(counter.load(), 4);
    // The batch also published the group of fences[3], whose job had already run, so the loop
    // drains the queue instead of counting calls. A total of 5 rather than 6 shows that the job
    // did not run again.
    while (ExecuteOneJob())
    {
    }
    EXPECT_EQ(counter.load(), 5);
    for (JobFence& fence : fences)
        SyncJobFence(fence);
}

TEST(JobQueue, FenceListStandsForAllItsGroups)
{
    for (int workers : {0, 2})
    {
        ScopedJobQueue queue(workers);
        ForEachRecord a(7), b(3), c(50);
        JobFence before;
        std::atomic<int> beforeRan{0};
        ScheduleJob(before, &Increment, &beforeRan);
        JobFence all;
        // Room for the groups of a and b only, so that the one of c overflows the list.
        JobFenceList* list = CreateJobFenceList(all, 2);
        ScheduleJobForEachIntoList(list, &ForEachRecord::Run, &a, 7, before,
                                   &ForEachRecord::Combine);
        ScheduleJobForEachIntoList(list, &ForEachRecord::Run, &b, 3, JobFence(),
                                   &ForEachRecord::Combine, kJobReleaseImmediately);
        // The list is full: this group is waited for at once.
        ScheduleJobForEachIntoList(list, &ForEachRecord::Run, &c, 50, JobFence(),
                                   &ForEachRecord::Combine);
        EXPECT_EQ(c.combines.load(), 1) << workers;
        // The scheduled job frees the list once it has waited for the groups, so the list must not
        // be used after this call.
        ScheduleJobFenceListWait(all, list);
        SyncJobFence(all);
        for (ForEachRecord* record : {&a, &b, &c})
        {
            EXPECT_EQ(record->combines.load(), 1) << workers;
            EXPECT_TRUE(record->combineSawAll.load()) << workers;
        }
        // The group of a depends on before, so waiting for all has run that job too, although its
        // own fence is still held.
        EXPECT_EQ(beforeRan.load(), 1) << workers;
        SyncJobFence(before);
    }
}

TEST(JobQueue, SplitIntoJobRanges)
{
    struct Case
    {
        int workers;
        size_t count;
        int minimum;
        std::vector<size_t> sizes;  // expected range sizes
    };
    // The number of ranges comes first, then their size, rounded up. 100 items, 3 workers and a
    // minimum of 10 give min(8, 10, 16) = 8 ranges of ceil(100 / 8) = 13, and the last one takes
    // the remaining 100 - 91 = 9. Rounding up can save a range: 5 items, 1 worker and a minimum of
    // 0 give min(4, 5, 16) = 4, but at 2 items each three ranges already cover everything.
    const Case cases[] = {
        {3, 100, 10, {13, 13, 13, 13, 13, 13, 13, 9}},
        {0, 100, 10, {100}},
        {3, 25, 10, {9, 9, 7}},
        {7, 1000, 1, {63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 55}},
        {3, 5, 10, {5}},
        {1, 5, 0, {2, 2, 1}},
        {3, 0, 10, {}},
    };
    for (const Case& c : cases)
    {
        ScopedJobQueue queue(c.workers);
        JobRange ranges[kMaxJobRanges];
        int n = SplitIntoJobRanges(ranges, c.count, c.minimum);
        // An ASSERT, because the loop below indexes c.sizes by n.
        ASSERT_EQ(static_cast<size_t>(n), c.sizes.size()) << c.count;
        size_t start = 0;
        for (int i = 0; i < n; ++i)
        {
            // Each range has to begin where the one before it ended, without a gap or an overlap.
            EXPECT_EQ(ranges[i].start, start);
            EXPECT_EQ(ranges[i].count, c.sizes[i]);
            EXPECT_EQ(ranges[i].numRanges, c.sizes.size());
            start += ranges[i].count;
        }
    }
}

TEST(JobQueue, DestroyingWithPendingWorkDropsItAndLeavesFencesComplete)
{
    std::atomic<int> counter{0};
    JobFence pending;
    JobFence running;
    CreateJobQueue(0);
    ScheduleJob(pending, &Increment, &counter);
    // Besides the pending group, the queue now holds one on the ready stack and then one that
    // depends on the pending group. Without workers none of them has run when the queue is
    // destroyed.
    ScheduleJobForEach(
        running, [](void* p, unsigned) { Increment(p); }, &counter, 8, nullptr,
        kJobReleaseImmediately);
    JobFence dependent;
    ScheduleJobDepends(dependent, &Increment, &counter, pending);
    DestroyJobQueue();
    EXPECT_EQ(counter.load(), 0);
    // The records behind these fences are gone: waiting must not touch them.
    SyncJobFence(pending);
    SyncJobFence(running);
    EXPECT_TRUE(pending.IsEmpty());
    EXPECT_TRUE(running.IsEmpty());

    // Nor may a new queue follow a fence of the old one.
    ScopedJobQueue queue(0);
    // This fence carries the serial of the destroyed queue, so it counts as complete although a
    // queue exists again.
    SyncJobFence(dependent);
    EXPECT_EQ(counter.load(), 0);
    EXPECT_FALSE(ExecuteOneJob());
}

TEST(JobQueue, DestroyingWhileWorkersRunJoinsThem)
{
    std::atomic<int> counter{0};
    CreateJobQueue(3);
    JobFence fences[64];
    // Odd groups go to the ready stack at once and even ones are queued as pending, so the
    // shutdown meets both kinds.
    for (int i = 0; i < 64; ++i)
        ScheduleJobForEach(
            fences[i], [](void* p, unsigned) { Increment(p); }, &counter, 50, nullptr,
            i % 2 ? kJobReleaseImmediately : kJobFlagsNone);
    DestroyJobQueue();
    // The workers are joined, so the count is final; how many of the 3200 calls it holds depends
    // on timing.
    const int ran = counter.load();
    EXPECT_LE(ran, 64 * 50);
    for (JobFence& fence : fences)
        SyncJobFence(fence);
    EXPECT_EQ(counter.load(), ran);
}

TEST(AtomicQueue, EveryEnqueuedPayloadIsDequeuedOnce)
{
    constexpr int kProducers = 3;
    constexpr int kPerProducer = 2000;
    std::vector<AtomicQueueNode> nodes(kProducers * kPerProducer + 1);
    // The queue takes the one surplus node as its initial node; the producers use each of the 6000
    // others once.
    AtomicQueue queue(&nodes.back());
    std::vector<std::atomic<int>> seen(kProducers * kPerProducer);
    std::atomic<int> dequeued{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
    {
        threads.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kPerProducer; ++i)
                {
                    AtomicQueueNode* node = &nodes[p * kPerProducer + i];
                    // The payload is the node's index: producer 2 with i = 5 stores 4005. Index 0
                    // becomes a null pointer, so the consumers test the node, not its payload.
                    node->data[0].store(reinterpret_cast<void*>(intptr_t(p * kPerProducer + i)));
                    queue.Enqueue(node);
                }
            });
    }
    for (int c = 0; c < 2; ++c)
    {
        threads.emplace_back(
            [&]
            {
                // The shared count ends the loop rather than an empty queue, which may only mean
                // that the producers are behind.
                while (dequeued.load() < kProducers * kPerProducer)
                {
                    if (AtomicQueueNode* node = queue.Dequeue())
                    {
                        seen[reinterpret_cast<intptr_t>(node->data[0].load())].fetch_add(1);
                        dequeued.fetch_add(1);
                    }
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    for (auto& count : seen)
        ASSERT_EQ(count.load(), 1);
    EXPECT_EQ(queue.Dequeue(), nullptr);
}

// Rounds of dependent for-each groups with combines, single jobs and groups of
// different jobs, from two scheduling threads at once; the fences are reused
// every round, and some jobs schedule and wait for work of their own.
struct StressRound
{
    static constexpr int kItems = 32;
    int round = 0;
    // Plain memory: Fill, Sum, Double and Check see each other's results only through the order in
    // which the queue runs them.
    int values[kItems] = {};
    int doubled[kItems] = {};
    long long sum = 0;
    std::atomic<int> errors{0};
    // Reaches 4 in a round: three from the group of different jobs and one from the job nested in
    // Check.
    std::atomic<int> singles{0};

    static void Fill(void* p, unsigned i)
    {
        auto* s = static_cast<StressRound*>(p);
        // The round is part of the value, so leftovers of an earlier round are noticed. Round 7,
        // item 5 gives 7005.
        s->values[i] = s->round * 1000 + int(i);
    }
    static void Sum(void* p)
    {
        auto* s = static_cast<StressRound*>(p);
        long long sum = 0;
        for (int v : s->values)
            sum += v;
        s->sum = sum;
    }
    static long long Expected(int round)
    {
        // For round 7 this is 7000 * 32 + 496 = 224496.
        return round * 1000LL * kItems + kItems * (kItems - 1) / 2;
    }
    // Runs after Fill and Sum: reads what they wrote.
    static void Double(void* p, unsigned i)
    {
        auto* s = static_cast<StressRound*>(p);
        if (s->sum != Expected(s->round))
            s->errors.fetch_add(1);
        s->doubled[i] = s->values[i] * 2;
    }
    static void Check(void* p)
    {
        auto* s = static_cast<StressRound*>(p);
        for (int i = 0; i < kItems; ++i)
            if (s->doubled[i] != (s->round * 1000 + i) * 2)
                s->errors.fetch_add(1);
        // Nested: schedule and wait from inside a job.
        JobFence inner;
        ScheduleJob(
            inner, [](void* q) { static_cast<StressRound*>(q)->singles.fetch_add(1); }, s,
            kJobReleaseImmediately);
        // Because of this wait, the completion of Check includes the nested job, and the count in
        // singles is whole when the slot is examined.
        SyncJobFence(inner);
    }
    static void Single(void* p) { static_cast<StressRound*>(p)->singles.fetch_add(1); }
};

void StressSchedule(int rounds, int seed, std::atomic<int>& errors)
{
    constexpr int kSlots = 3;
    StressRound slots[kSlots];
    JobFence fill[kSlots], twice[kSlots], check[kSlots], singles[kSlots];
    for (int r = 0; r < rounds; ++r)
    {
        const int k = r % kSlots;
        StressRound& s = slots[k];
        // Reusing a slot's fences waits for its previous round first.
        SyncJobFence(check[k]);
        SyncJobFence(singles[k]);
        // The first three rounds have no earlier results to check. After that, exchange reads a
        // counter and clears it for the slot's next use.
        if (r >= kSlots)
        {
            errors.fetch_add(s.errors.exchange(0));
            if (s.singles.exchange(0) != 4)
                errors.fetch_add(1);
        }
        // Changed only now, because the jobs read it: check depends on twice and twice on fill, so
        // the waits above have ended the whole previous chain.
        s.round = r + seed;
        // One slot per thread releases at once: slot 0 for seed 0, and slot 2 for seed 7, as 2 + 7
        // = 9.
        const int flags = (r + seed) % 3 == 0 ? kJobReleaseImmediately : kJobFlagsNone;
        ScheduleJobForEach(fill[k], &StressRound::Fill, &s, StressRound::kItems, &StressRound::Sum,
                           flags);
        // The exclusive or gives this group the opposite release mode to fill, so it can be ready
        // while its dependency is still pending.
        ScheduleJobForEachDepends(twice[k], &StressRound::Double, &s, StressRound::kItems, fill[k],
                                  nullptr, flags ^ kJobReleaseImmediately);
        ScheduleJobDepends(check[k], &StressRound::Check, &s, twice[k], flags);
        JobDescription different[3] = {
            {&StressRound::Single, &s}, {&StressRound::Single, &s}, {&StressRound::Single, &s}};
        ScheduleDifferentJobsConcurrent(singles[k], different, 3, flags);
        // Now and then the scheduling thread runs a job between its own calls, possibly one of the
        // other thread's.
        if (r % 5 == 0)
            ExecuteOneJob();
    }
    // Collects the last round of each slot, which the loop never came back to. The slots live on
    // this stack, so all fences are waited for before returning.
    for (int k = 0; k < kSlots; ++k)
    {
        SyncJobFence(check[k]);
        SyncJobFence(singles[k]);
        SyncJobFence(fill[k]);
        SyncJobFence(twice[k]);
        errors.fetch_add(slots[k].errors.load());
        if (slots[k].singles.load() != 4)
            errors.fetch_add(1);
    }
}

// The parameter is the number of workers.
class JobQueueStress : public testing::TestWithParam<int>
{
};

TEST_P(JobQueueStress, DependenciesCombinesAndFenceReuse)
{
    ScopedJobQueue queue(GetParam());
    std::atomic<int> errors{0};
    // Both threads share the queue and the error count, but each has its own slots and fences.
    std::thread other([&] { StressSchedule(200, 7, errors); });
    StressSchedule(200, 0, errors);
    other.join();
    EXPECT_EQ(errors.load(), 0);
}

// With 0 workers the two scheduling threads run all the jobs themselves.
INSTANTIATE_TEST_SUITE_P(Workers, JobQueueStress, testing::Values(0, 1, 7));
}  // namespace
