#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Threads/Semaphore.h"

TEST(Mutex, OwnerReentersAndMustUnlockAsOften)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();  // recursive: no deadlock
    EXPECT_TRUE(mutex.TryLock());

    auto otherThreadTakes = [&mutex]
    {
        bool taken = false;
        std::thread(
            [&]
            {
                taken = mutex.TryLock();
                if (taken)
                    mutex.Unlock();
            })
            .join();
        return taken;
    };
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_FALSE(otherThreadTakes());  // still held once
    mutex.Unlock();
    EXPECT_TRUE(otherThreadTakes());
}

TEST(Mutex, AutoLockExcludesOtherThreads)
{
    Mutex mutex;
    int counter = 0;  // plain int: only the lock keeps the increments whole
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    Mutex::AutoLock lock(mutex);
                    Mutex::AutoLock again(mutex);
                    ++counter;
                }
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(Semaphore, SignalsAreCountedAndResetDropsThem)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();  // pending signals let waits pass
    semaphore.WaitForSignal();

    semaphore.Signal();
    semaphore.Signal();
    semaphore.Reset();
    std::atomic<bool> passed{false};
    std::thread waiter(
        [&]
        {
            semaphore.WaitForSignal();
            passed = true;
        });
    // The dropped signals must not let the waiter through; only the next one does.
    for (int i = 0; i < 100; ++i)
        std::this_thread::yield();
    EXPECT_FALSE(passed.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(passed.load());
}

TEST(Semaphore, EachSignalReleasesOneWaiter)
{
    Semaphore work, done;
    std::atomic<int> served{0};
    std::vector<std::thread> waiters;
    for (int t = 0; t < 4; ++t)
        waiters.emplace_back(
            [&]
            {
                for (int i = 0; i < 250; ++i)
                {
                    work.WaitForSignal();
                    ++served;
                    done.Signal();
                }
            });
    for (int i = 0; i < 1000; ++i)
        work.Signal();
    for (int i = 0; i < 1000; ++i)
        done.WaitForSignal();
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(served.load(), 1000);
}
