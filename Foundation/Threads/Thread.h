#pragma once
// The engine's thread. Every engine thread registers with the memory manager for
// its temporary allocator on entry and unregisters on exit, carries a name that
// debuggers and crash reports show, and can be asked to quit and joined.

#include <pthread.h>

#include <atomic>
#include <cstdint>

class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);

    enum Priority
    {
        kLowPriority = 0,
        kBelowNormalPriority = 1,
        kNormalPriority = 2,
        kHighPriority = 4,
    };

    Thread();
    // A thread must be joined before its object goes away.
    ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts entry(userData) on a new thread. A stack size of 0 keeps the platform
    // default; the processor request has no effect on this platform.
    void Run(EntryFunction entry, void* userData, uint32_t stackSize = 0, int processor = -1);

    bool IsRunning() const { return m_Running.load(); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(); }
    // Asks the thread to quit; its code polls IsQuitSignaled.
    void SignalQuit();
    // Joins the thread, first asking it to quit when signalQuit is set.
    void WaitForExit(bool signalQuit = true);

    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }

    // The name is not copied: it must outlive the thread. The platform sees at
    // most its first 15 characters.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    pthread_t GetThreadID() const { return m_Thread; }

    static void Sleep(double seconds);
    static pthread_t GetCurrentThreadID() { return pthread_self(); }

    // The POSIX priority that a thread priority maps to, given the thread's
    // priority right after creation and its policy's range.
    static int PlatformPriority(int priority, int normal, int minimum, int maximum);

    struct SleepTime
    {
        int64_t seconds;
        int64_t nanoseconds;
    };
    // How Sleep splits a duration: whole seconds through 32-bit float, the rest in
    // whole microseconds.
    static SleepTime SleepTimeFor(double seconds);

    // Longest name the platform keeps, without the terminating zero.
    enum
    {
        kMaxPlatformNameLength = 15
    };

private:
    static void* ThreadEntry(void* thread);
    void ApplyPriority();

    pthread_t m_Thread{};
    bool m_HasThread = false;
    int m_NormalPlatformPriority = 0;
    int m_Processor = -1;
    void* m_UserData = nullptr;
    EntryFunction m_Entry = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    int m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};
