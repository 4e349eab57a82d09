#include "Foundation/Threads/Thread.h"

#include <sched.h>
#include <time.h>

#include <cstring>

#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Utilities/Logging.h"

Thread::Thread() = default;

void Thread::Run(EntryFunction entry, void* userData, uint32_t stackSize, int processor)
{
    m_QuitRequested.store(false);
    m_UserData = userData;
    m_Entry = entry;
    m_Processor = processor;
    m_Running.store(true);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    // A thread that cannot be created never runs; joining it returns at once.
    m_HasThread = pthread_create(&m_Thread, &attributes, &Thread::ThreadEntry, this) == 0;
    pthread_attr_destroy(&attributes);
    if (!m_HasThread)
    {
        m_Running.store(false);
        return;
    }

    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Thread, &policy, &parameters) == 0)
        m_NormalPlatformPriority = parameters.sched_priority;
    if (m_Priority != kNormalPriority)
        ApplyPriority();
}

void* Thread::ThreadEntry(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    GetMemoryManager().ThreadInitialize(0);
    if (thread->m_Name != nullptr)
    {
        char shortName[kMaxPlatformNameLength + 1];
        std::strncpy(shortName, thread->m_Name, kMaxPlatformNameLength);
        shortName[kMaxPlatformNameLength] = '\0';
        pthread_setname_np(pthread_self(), shortName);
    }
    void* result = thread->m_Entry(thread->m_UserData);
    thread->m_Running.store(false);
    GetMemoryManager().ThreadCleanup();
    return result;
}

void Thread::SignalQuit()
{
    m_QuitRequested.store(true);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (m_Running.load() && signalQuit)
        SignalQuit();
    if (m_HasThread)
    {
        const char* name = m_Name != nullptr ? m_Name : "";
        if (pthread_equal(m_Thread, pthread_self()))
            ErrorString(FormatString("***Thread '%s' tried to join itself!***", name).c_str());
        int error = pthread_join(m_Thread, nullptr);
        if (error != 0)
            ErrorString(FormatString("Error joining threads: %d", error).c_str());
        m_HasThread = false;
        m_Thread = pthread_t{};
    }
    m_Running.store(false);
}

void Thread::SetPriority(int priority)
{
    if (priority == m_Priority)
        return;
    m_Priority = priority;
    if (m_Running.load() && m_HasThread)
        ApplyPriority();
}

int Thread::PlatformPriority(int priority, int normal, int minimum, int maximum)
{
    switch (priority)
    {
        case kHighPriority:
            return maximum;
        case kNormalPriority:
            return normal;
        case kBelowNormalPriority:
            return minimum + (normal - minimum) / 2;
        default:
            return minimum;
    }
}

void Thread::ApplyPriority()
{
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(m_Thread, &policy, &parameters) != 0)
        return;
    parameters.sched_priority =
        PlatformPriority(m_Priority, m_NormalPlatformPriority, sched_get_priority_min(policy),
                         sched_get_priority_max(policy));
    pthread_setschedparam(m_Thread, policy, &parameters);
}

Thread::SleepTime Thread::SleepTimeFor(double seconds)
{
    float asFloat = static_cast<float>(seconds);
    if (asFloat < 0.0f)
        asFloat += -0.99999994f;
    int64_t whole = static_cast<int64_t>(asFloat);
    int64_t microseconds = static_cast<int64_t>((seconds - static_cast<double>(whole)) * 1e6);
    return SleepTime{whole, microseconds * 1000};
}

void Thread::Sleep(double seconds)
{
    SleepTime time = SleepTimeFor(seconds);
    timespec request{static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)};
    nanosleep(&request, nullptr);
}
