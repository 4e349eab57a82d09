// The GI worker threads: one record per worker, a worker that quits runs no
// pending work, Start replaces the threads it started before, Stop is safe
// when nothing runs, and a record's steps repeat until its work is done.

#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "Foundation/Threads/Thread.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"

namespace
{
// Work of a fixed number of steps, each noting the thread that took it.
struct CountedWork : Enlighten::IWorkContext, Enlighten::ITask
{
    explicit CountedWork(int total = 1) : total(total) {}
    int32_t Step(void*) override
    {
        const int taken = steps.fetch_add(1) + 1;
        thread = pthread_self();
        return taken < total ? 1 : 0;
    }
    bool IsDone() const override { return doneAfter > 0 && steps.load() >= doneAfter; }

    int total;
    int doneAfter = 0;
    std::atomic<int> steps{0};
    pthread_t thread{};
};

int CountProcessThreads()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

// A joined thread can stay listed for a moment after pthread_join returns, so
// counts are read after the exits settle, for at most five seconds.
int ThreadCountOnceAt(int expected)
{
    int count = CountProcessThreads();
    for (int tries = 0; tries < 500 && count != expected; ++tries)
    {
        usleep(10000);
        count = CountProcessThreads();
    }
    return count;
}

int ThreadCountOnceStill()
{
    int count = CountProcessThreads();
    for (int tries = 0, still = 0; tries < 500 && still < 5; ++tries)
    {
        usleep(10000);
        const int next = CountProcessThreads();
        still = next == count ? still + 1 : 0;
        count = next;
    }
    return count;
}

struct Group
{
    HLRTThreadGroup* group;
    explicit Group(int count) : group(HLRTThreadGroup::Create(count)) {}
    ~Group() { group->Release(); }
    HLRTThreadGroup* operator->() { return group; }
};
}  // namespace

TEST(HLRTThreadGroup, EachWorkerRunsItsOwnRecordOnce)
{
    for (int workers : {1, 3, 8})
    {
        Group group(workers);
        EXPECT_EQ(group->GetThreadCount(), workers);
        group->Start();
        // One record more than workers: the last must stay untouched.
        std::vector<CountedWork> work(size_t(workers) + 1);
        std::vector<Enlighten::WorkRecord> records;
        for (CountedWork& w : work)
            records.push_back({&w, &w, nullptr});
        group->Execute(records.data());
        std::set<pthread_t> threads;
        for (int i = 0; i < workers; ++i)
        {
            EXPECT_EQ(work[size_t(i)].steps.load(), 1) << workers << " workers, record " << i;
            threads.insert(work[size_t(i)].thread);
        }
        EXPECT_EQ(work.back().steps.load(), 0) << workers << " workers";
        EXPECT_EQ(threads.size(), size_t(workers));
        EXPECT_EQ(threads.count(pthread_self()), 0u);

        // Asleep between calls, ready for the next.
        for (CountedWork& w : work)
            w.steps = 0;
        group->Execute(records.data());
        EXPECT_EQ(work[0].steps.load(), 1);
    }
}

TEST(HLRTThreadGroup, StopWithNothingRunningReturnsAndStartReplacesTheThreads)
{
    Group idle(4);
    idle->Stop();  // never started
    EXPECT_EQ(idle->GetRunningThreadCount(), 0u);

    // A thread started and joined first: a runtime that starts a helper thread
    // of its own with the process's first thread (the thread sanitizer does)
    // has it counted in `before`.
    std::thread([] {}).join();
    const int before = ThreadCountOnceStill();
    Group group(3);
    group->Start();
    group->Start();
    EXPECT_EQ(ThreadCountOnceAt(before + 3), before + 3) << "the first three were ended";
    EXPECT_EQ(group->GetRunningThreadCount(), 3u);
    std::vector<CountedWork> work(3);
    std::vector<Enlighten::WorkRecord> records;
    for (CountedWork& w : work)
        records.push_back({&w, &w, nullptr});
    group->Execute(records.data());
    for (CountedWork& w : work)
        EXPECT_EQ(w.steps.load(), 1);
    group->Stop();
    group->Stop();
    EXPECT_EQ(ThreadCountOnceAt(before), before);
}

TEST(HLRTThreadGroup, AWorkerWokenToQuitRunsNoPendingRecord)
{
    CountedWork work;
    Enlighten::WorkRecord record{&work, &work, nullptr};
    Thread thread;
    GIWorkerContext context;
    context.thread = &thread;
    thread.Run(&GIWorkerMain, &context);
    context.record = &record;
    thread.SignalQuit();
    context.workAvailable.Signal();
    thread.WaitForExit();
    EXPECT_EQ(work.steps.load(), 0);
}

TEST(HLRTThreadGroup, ARecordStepsUntilItsWorkIsDone)
{
    struct Case
    {
        const char* what;
        int total;      // the step answers 1 until this many steps
        int doneAfter;  // the task is done after this many (0: never)
        int steps;
    };
    const Case cases[] = {
        {"until the step answers 0", 5, 0, 5},
        {"until the task is done", 5, 2, 2},
        {"one step that answers 0", 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        CountedWork work(c.total);
        work.doneAfter = c.doneAfter;
        RunGIWorkRecord({&work, &work, nullptr});
        EXPECT_EQ(work.steps.load(), c.steps) << c.what;
    }
    CountedWork work(3);
    RunGIWorkRecord({&work, nullptr, nullptr});
    EXPECT_EQ(work.steps.load(), 3) << "without a task";
}
