#pragma once
// The record attached to kit sounds and channels as user data, and the counted
// weak references (sound handles, channels) that yield nothing once their
// target is gone. Main thread only, except that counts change atomically.

#include <atomic>
#include <cstdint>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/HashFunctions.h"

template <class T>
struct SoundUserDataText;

// A type tag (the CRC-32 of the type text), the owner and the text. Kit
// callbacks accept only records with the tag they expect.
struct SoundUserDataGeneric
{
    uint32_t tag;
    void* owner;
    const char* typeText;

    template <class T>
    static uint32_t Tag()
    {
        static const uint32_t tag = CRC32Done(CRC32Feed(CRC32Begin(), SoundUserDataText<T>::kText,
                                                        std::strlen(SoundUserDataText<T>::kText)));
        return tag;
    }
    template <class T>
    static SoundUserDataGeneric For(T* owner)
    {
        return {Tag<T>(), owner, SoundUserDataText<T>::kText};
    }
    // The owner when the record carries T's tag, else null.
    template <class T>
    static T* OwnerOf(const void* userData)
    {
        auto* record = static_cast<const SoundUserDataGeneric*>(userData);
        return record != nullptr && record->tag == Tag<T>() ? static_cast<T*>(record->owner)
                                                            : nullptr;
    }
};

// The shared target of weak references: one reference is the target's own.
template <class T>
struct SoundWeakTarget
{
    std::atomic<int> references{1};
    T* target;

    explicit SoundWeakTarget(T* t) : target(t) {}
    void Retain() { references.fetch_add(1, std::memory_order_relaxed); }
    // Frees the record with its last reference; answers whether it did.
    bool Release();
};

template <class T>
bool SoundWeakTarget<T>::Release()
{
    if (references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    TAVIX_DELETE(this, kMemAudio);
    return true;
}

// A counted reference to a weak target: copies count, and it yields nothing
// once the target is gone.
template <class T>
class SoundWeakReference
{
public:
    SoundWeakReference() = default;
    explicit SoundWeakReference(SoundWeakTarget<T>* shared) : m_Shared(shared)
    {
        if (m_Shared != nullptr)
            m_Shared->Retain();
    }
    SoundWeakReference(const SoundWeakReference& other) : SoundWeakReference(other.m_Shared) {}
    SoundWeakReference& operator=(const SoundWeakReference&) = delete;
    ~SoundWeakReference() { Reset(); }

    // Drops the reference; answers the target it pointed at (null when gone).
    T* Reset()
    {
        if (m_Shared == nullptr)
            return nullptr;
        T* target = m_Shared->target;
        m_Shared->Release();
        m_Shared = nullptr;
        return target;
    }
    // Refers to what `other` refers to; answers the target dropped.
    T* Assign(const SoundWeakReference& other)
    {
        if (other.m_Shared != nullptr)
            other.m_Shared->Retain();
        T* dropped = Reset();
        m_Shared = other.m_Shared;
        return dropped;
    }
    T* GetTarget() const { return m_Shared != nullptr ? m_Shared->target : nullptr; }

private:
    SoundWeakTarget<T>* m_Shared = nullptr;
};
