#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "Foundation/Threads/Semaphore.h"
#include "Foundation/Threads/Thread.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/Sanitizers.h"

namespace
{
void* IncrementAndReturn(void* userData)
{
    ++*static_cast<int*>(userData);
    return nullptr;
}

size_t CurrentStackSize()
{
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

// The stack size a plain POSIX thread gets from attributes of that size (0: none).
size_t PlatformStackSize(size_t requested)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (requested != 0)
        pthread_attr_setstacksize(&attributes, requested);
    size_t seen = 0;
    pthread_t thread;
    pthread_create(
        &thread, &attributes,
        [](void* out) -> void*
        {
            *static_cast<size_t*>(out) = CurrentStackSize();
            return nullptr;
        },
        &seen);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return seen;
}

std::string CurrentPlatformName()
{
    char name[64] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}
}  // namespace

TEST(Thread, RunsEntryWithUserDataAndJoins)
{
    int calls = 0;
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    thread.Run(&IncrementAndReturn, &calls);
    thread.WaitForExit();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(thread.IsRunning());

    // The same object can run again once joined.
    thread.Run(&IncrementAndReturn, &calls);
    thread.WaitForExit();
    EXPECT_EQ(calls, 2);
}

TEST(Thread, StackSizeZeroKeepsPlatformDefault)
{
    struct Case
    {
        uint32_t requested;
        size_t expected;
    } cases[] = {{0, PlatformStackSize(0)}, {512 * 1024, PlatformStackSize(512 * 1024)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        size_t seen = 0;
        Thread thread;
        thread.Run(
            [](void* out) -> void*
            {
                *static_cast<size_t*>(out) = CurrentStackSize();
                return nullptr;
            },
            &seen, c.requested);
        thread.WaitForExit();
        EXPECT_EQ(seen, c.expected);
    }
#if !TAVIX_THREAD_SANITIZER  // the thread sanitizer enlarges every stack
    EXPECT_EQ(PlatformStackSize(512 * 1024), 512u * 1024u);
#endif
}

TEST(Thread, QuitRequestIsSeenByPollingThread)
{
    Thread thread;
    thread.Run(
        [](void* self) -> void*
        {
            while (!static_cast<Thread*>(self)->IsQuitSignaled())
                sched_yield();
            return nullptr;
        },
        &thread);
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, PlatformSeesNameCutTo15CharactersEngineKeepsItWhole)
{
    static const char kLongName[] = "TavixWorkerWithALongName";
    std::string seen;
    Thread thread;
    thread.SetName(kLongName);
    thread.Run(
        [](void* out) -> void*
        {
            *static_cast<std::string*>(out) = CurrentPlatformName();
            return nullptr;
        },
        &seen);
    thread.WaitForExit();
    EXPECT_EQ(seen, std::string(kLongName).substr(0, 15));
    EXPECT_STREQ(thread.GetName(), kLongName);
}

TEST(Thread, UnnamedThreadGetsNoPlatformName)
{
    // A new Linux thread starts with its creator's name; an unnamed engine thread keeps it.
    std::string creator = CurrentPlatformName();
    std::string seen;
    Thread thread;
    thread.Run(
        [](void* out) -> void*
        {
            *static_cast<std::string*>(out) = CurrentPlatformName();
            return nullptr;
        },
        &seen);
    thread.WaitForExit();
    EXPECT_EQ(seen, creator);
}

TEST(Thread, WaitForExitOnThreadNeverStartedReturnsQuietly)
{
    Thread thread;
    thread.WaitForExit();
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, SelfJoinLogsBothErrorsAndDoesNotBlock)
{
#if TAVIX_THREAD_SANITIZER
    GTEST_SKIP() << "the thread sanitizer cannot follow a thread whose join was refused";
#endif
    TestLog::ExpectError("***Thread 'SelfJoiner' tried to join itself!***");
    TestLog::ExpectError("Error joining threads: " + std::to_string(EDEADLK));
    // Static: the thread outlives its handle and must find its Thread object.
    static struct Shared
    {
        Thread thread;
        Semaphore started;
        Semaphore joined;
    } shared;
    shared.thread.SetName("SelfJoiner");
    shared.thread.Run(
        [](void* data) -> void*
        {
            Shared* s = static_cast<Shared*>(data);
            s->started.WaitForSignal();  // the creator has finished Run
            s->thread.WaitForExit(false);
            // The handle is gone now, so nobody can join this thread: let it go.
            pthread_detach(pthread_self());
            s->joined.Signal();
            return nullptr;
        },
        &shared);
    shared.started.Signal();
    shared.joined.WaitForSignal();
    while (shared.thread.IsRunning())
        sched_yield();
    // Joining again finds no handle and does nothing.
    shared.thread.WaitForExit();
}

TEST(Thread, PriorityMapsOntoPolicyRange)
{
    struct Case
    {
        int priority, normal, minimum, maximum, expected;
    } cases[] = {
        {Thread::kHighPriority, 10, 1, 99, 99},
        {Thread::kNormalPriority, 10, 1, 99, 10},
        {Thread::kBelowNormalPriority, 10, 1, 99, 5},     // 1 + 9 / 2
        {Thread::kBelowNormalPriority, -3, -10, 10, -7},  // truncates toward zero
        {Thread::kLowPriority, 10, 1, 99, 1},
        {3, 10, 1, 99, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.priority);
        EXPECT_EQ(Thread::PlatformPriority(c.priority, c.normal, c.minimum, c.maximum), c.expected);
    }
}

TEST(Thread, SetPriorityOnRunningThreadAppliesAndRestores)
{
    struct Shared
    {
        Semaphore release;
    } shared;
    Thread thread;
    thread.Run(
        [](void* data) -> void*
        {
            static_cast<Shared*>(data)->release.WaitForSignal();
            return nullptr;
        },
        &shared);
    auto platformPriority = [&](int* policy)
    {
        sched_param parameters{};
        pthread_getschedparam(thread.GetThreadID(), policy, &parameters);
        return parameters.sched_priority;
    };
    int policy = 0;
    int captured = platformPriority(&policy);
    thread.SetPriority(Thread::kHighPriority);
    EXPECT_EQ(thread.GetPriority(), Thread::kHighPriority);
    EXPECT_EQ(platformPriority(&policy), sched_get_priority_max(policy));
    thread.SetPriority(Thread::kNormalPriority);
    EXPECT_EQ(platformPriority(&policy), captured);
    shared.release.Signal();
    thread.WaitForExit();
}

TEST(Thread, SleepSplitsSecondsAndWholeMicroseconds)
{
    struct Case
    {
        double seconds;
        int64_t wholeSeconds, nanoseconds;
    } cases[] = {
        {1.5, 1, 500000000}, {0.0000004, 0, 0},    {0.0000015, 0, 1000},
        {2.0, 2, 0},         {0.25, 0, 250000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        Thread::SleepTime time = Thread::SleepTimeFor(c.seconds);
        EXPECT_EQ(time.seconds, c.wholeSeconds);
        EXPECT_EQ(time.nanoseconds, c.nanoseconds);
    }
}
