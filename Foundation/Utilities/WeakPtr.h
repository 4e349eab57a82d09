#pragma once
// Weak pointers: an object and its weak pointers share one counted block that
// holds the object's address. The object clears the address when it dies, so
// every weak pointer still holding the block then sees none.

#include <utility>

#include "Foundation/Utilities/ThreadSharedObject.h"

class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(MemLabelIdentifier label) : m_Label(label) {}

    virtual void* GetTarget() const = 0;

    MemLabelIdentifier GetMemoryLabel() const { return m_Label; }
    void Release() const { ThreadSharedObject::Release(m_Label); }

protected:
    ~WeakPtrSharedData() override = default;

private:
    MemLabelIdentifier m_Label;
};

template <typename T>
class WeakPtr
{
public:
    // The block of one target. The target makes it with TAVIX_NEW, keeps the
    // first reference, calls ClearTarget and Release when it dies.
    class SharedData : public WeakPtrSharedData
    {
    public:
        SharedData(T* target, MemLabelIdentifier label) : WeakPtrSharedData(label), m_Target(target)
        {
        }
        void* GetTarget() const override { return m_Target; }
        void ClearTarget() { m_Target = nullptr; }

    private:
        T* m_Target;
    };

    WeakPtr() = default;
    explicit WeakPtr(SharedData* data) : m_Data(data)
    {
        if (m_Data != nullptr)
            m_Data->AddRef();
    }
    WeakPtr(const WeakPtr& other) : WeakPtr(other.m_Data) {}
    WeakPtr(WeakPtr&& other) noexcept : m_Data(std::exchange(other.m_Data, nullptr)) {}
    WeakPtr& operator=(WeakPtr other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        return *this;
    }
    ~WeakPtr()
    {
        if (m_Data != nullptr)
            m_Data->Release();
    }

    // The target, or null once it died.
    T* Get() const { return m_Data != nullptr ? static_cast<T*>(m_Data->GetTarget()) : nullptr; }

private:
    SharedData* m_Data = nullptr;
};
