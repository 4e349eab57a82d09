#pragma once
// The part of every background load or unload that scripts and coroutines see:
// a reference count shared by the creator (a managed wrapper or a native
// caller) and the preload manager's queue, the one coroutine that may wait for
// the operation, and the operation's state. The last Release deletes the
// operation on whatever thread it happens.
//
// Header-only, so that script hosting (coroutines) and the managed interface
// can hold and query operations without linking the loading code.

#include <atomic>
#include <cstdint>

#include "Runtime/ObjectTypes/PPtr.h"

class AsyncOperation
{
public:
    using CoroutineCallback = void (*)(Object* behaviour, void* userData);
    using CoroutineCleanup = void (*)(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
            delete this;
    }
    int GetRefCount() const { return m_RefCount.load(); }

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetSceneActivationAllowed() { return true; }
    virtual void SetSceneActivationAllowed(bool) {}

    // Null callback and cleanup detach the waiting coroutine.
    void SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData,
                              CoroutineCleanup cleanup)
    {
        m_CoroutineCallback = callback;
        m_CoroutineBehaviour = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
        m_CoroutineUserData = userData;
        m_CoroutineCleanup = cleanup;
    }
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }

    // Resumes the waiting coroutine when its behaviour still exists; the
    // cleanup runs either way.
    void InvokeCoroutine()
    {
        if (m_CoroutineCallback == nullptr)
            return;
        CoroutineCallback callback = m_CoroutineCallback;
        m_CoroutineCallback = nullptr;
        if (Object* behaviour = PPtr<Object>(m_CoroutineBehaviour).Deref())
            callback(behaviour, m_CoroutineUserData);
        if (m_CoroutineCleanup != nullptr)
            m_CoroutineCleanup(m_CoroutineUserData);
    }

    // Lets the waiting coroutine go without resuming it.
    void CleanupCoroutine()
    {
        if (m_CoroutineCallback == nullptr)
            return;
        m_CoroutineCallback = nullptr;
        if (m_CoroutineCleanup != nullptr)
            m_CoroutineCleanup(m_CoroutineUserData);
    }

protected:
    virtual ~AsyncOperation() = default;

private:
    std::atomic<int32_t> m_RefCount{1};
    CoroutineCallback m_CoroutineCallback = nullptr;
    CoroutineCleanup m_CoroutineCleanup = nullptr;
    void* m_CoroutineUserData = nullptr;
    int32_t m_CoroutineBehaviour = 0;
};
