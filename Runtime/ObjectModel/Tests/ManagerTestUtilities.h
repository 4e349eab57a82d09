#pragma once
// Managers for tests: made from code and put in their context slot for the
// test's scope, and a virtual clock for the time manager.

#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"

// A manager made from code in its slot; destroying it empties the slot.
template <class T>
class ScopedManager
{
public:
    explicit ScopedManager(int slot)
        : m_Manager(static_cast<T*>(
              CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault)))
    {
        m_Manager->Reset();
        m_Manager->OnAfterLoad(kDefaultAwakeFromLoad);
        SetManagerInContext(slot, m_Manager);
    }
    ~ScopedManager() { DestroySingleObject(m_Manager); }
    ScopedManager(const ScopedManager&) = delete;
    ScopedManager& operator=(const ScopedManager&) = delete;

    T* operator->() const { return m_Manager; }
    T& operator*() const { return *m_Manager; }
    T* get() const { return m_Manager; }

private:
    T* m_Manager;
};

// The time manager's real clock, moved by hand while in scope.
class ScopedVirtualClock
{
public:
    explicit ScopedVirtualClock(double start = 100.0)
    {
        s_Now = start;
        TimeManager::SetRealClock(&Now);
    }
    ~ScopedVirtualClock() { TimeManager::SetRealClock(nullptr); }

    void Advance(double seconds) { s_Now += seconds; }
    double now() const { return s_Now; }

private:
    static double Now() { return s_Now; }
    static inline double s_Now = 0;
};
