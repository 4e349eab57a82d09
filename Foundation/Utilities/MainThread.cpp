/*
 * Stores one thread handle and then raises a flag with release order, so a query that sees the
 * flag set also reads the finished handle.
 */
#include "Foundation/Utilities/MainThread.h"

#include <atomic>
#include <pthread.h>

namespace
{
std::atomic<bool> s_MainThreadSet{false};
pthread_t s_MainThread;
}  // namespace

void SetCurrentThreadAsMainThread()
{
    s_MainThread = pthread_self();
    s_MainThreadSet.store(true, std::memory_order_release);
}

bool CurrentThreadIsMainThread()
{
    return s_MainThreadSet.load(std::memory_order_acquire) &&
           pthread_equal(pthread_self(), s_MainThread) != 0;
}
