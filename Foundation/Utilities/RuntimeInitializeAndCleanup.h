#pragma once
// Ordered once-per-process start-up and clean-up work. Modules register an
// (init, cleanup, order, userData) record while static constructors run; the
// runtime initialisation runs the inits sorted by order, the runtime clean-up
// runs the cleanups in reverse.

#include <cstddef>
#include <new>

#include "Foundation/Allocator/MemoryLabels.h"

using RuntimeInitCleanupFunc = void (*)(void* userData);

enum
{
    kMaxInitCleanupRegistrations = 350
};

void RegisterInitCleanupPair(RuntimeInitCleanupFunc init, RuntimeInitCleanupFunc cleanup, int order,
                             void* userData);
void RunRuntimeInitializeCallbacks();
void RunRuntimeCleanupCallbacks();

// Declare one per registration at namespace scope.
class InitCleanupRegistration
{
public:
    InitCleanupRegistration(RuntimeInitCleanupFunc init, RuntimeInitCleanupFunc cleanup,
                            int order = 0, void* userData = nullptr)
    {
        RegisterInitCleanupPair(init, cleanup, order, userData);
    }
};

// When a lazily created static object comes into being.
enum StaticCreationMode
{
    kStaticCreateAtConstruction = 0,    // while static constructors run
    kStaticCreateInInitializePass = 1,  // by RunRuntimeInitializeCallbacks
    kStaticCreateOnFirstAccess = 2,
};

// The untyped record of a lazily created static object; StaticObjectHolder<T>
// gives it a type.
class StaticObjectHolderBase
{
public:
    static void Setup(StaticObjectHolderBase* holder, StaticCreationMode mode, int order);
    static void CreateIfMissing(void* holder);
    static void Destroy(void* holder);

    const char* GetName() const { return m_Name; }
    const char* GetArea() const { return m_Area; }
    MemLabelIdentifier GetLabel() const { return m_Label; }
    bool IsCreated() const { return m_Object != nullptr; }

protected:
    using ConstructFunc = void* (*)(void* memory);
    using DestructFunc = void (*)(void* object);

    StaticObjectHolderBase(const char* name, const char* area, MemLabelIdentifier label,
                           size_t size, int alignment, ConstructFunc construct,
                           DestructFunc destruct);
    void* Create();

    void* m_Object = nullptr;
    MemLabelIdentifier m_Label;
    int m_Alignment;
    char m_Name[32];
    char m_Area[32];
    size_t m_Size;
    ConstructFunc m_Construct;
    DestructFunc m_Destruct;
};

template <typename T>
class StaticObjectHolder : public StaticObjectHolderBase
{
public:
    StaticObjectHolder(const char* name, const char* area, MemLabelIdentifier label,
                       StaticCreationMode mode, int order = 0)
        : StaticObjectHolderBase(name, area, label, sizeof(T), alignof(T) < 16 ? 16 : alignof(T),
                                 &ConstructT, &DestructT)
    {
        Setup(this, mode, order);
    }

    // The object, created first when it is missing.
    T& Get() { return *static_cast<T*>(m_Object != nullptr ? m_Object : Create()); }
    // The object, or null while it does not exist.
    T* GetIfCreated() { return static_cast<T*>(m_Object); }

private:
    static void* ConstructT(void* memory) { return new (memory) T(); }
    static void DestructT(void* object) { static_cast<T*>(object)->~T(); }
};
