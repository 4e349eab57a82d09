#pragma once
// How a class enters the registry. A class declares itself with
// TAVIX_DECLARE_OBJECT_CLASS(Name, Base) (Runtime/ObjectTypes/Object.h) and its .cpp says
// TAVIX_IMPLEMENT_CLASS(Name). Everything else comes from the class's row in
// Runtime/ObjectTypes/ClassIDTable.def: name, base, abstract flag, the list that registers it and
// which of InitializeClass, PostInitializeClass and CleanupClass it supplies.
// Compilation fails when the class and its row disagree. A concrete class
// needs a constructor (MemLabelIdentifier, ObjectCreationMode): its factory
// allocates the instance with the label and constructs it with both.

#include <new>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectTypes/ClassTable.h"
#include "Runtime/ObjectTypes/Object.h"

// One class's entry of the registration list, linked in while static
// constructors run; RegisterAllClasses hands each to RegisterClass.
struct ClassRegistrationNode
{
    ClassRegistrationNode(int classID, ModuleID registeredBy, ClassRegisterInfoFunc registerInfo,
                          ClassCallback init, ClassCallback postInit, ClassCallback cleanup);

    int classID;
    ModuleID registeredBy;
    ClassRegistrationEntry functions;
    ClassRegistrationNode* next;
};

// Adds the registration entry of every class of the core list, then of the
// modules' lists (RegisterModuleClasses). Once, before InitializeAllClasses.
void RegisterAllClasses();
void RegisterModuleClasses();

namespace ClassRegistrationDetail
{
template <class T>
Object* ProduceObject(MemLabelIdentifier label, ObjectCreationMode mode)
{
    void* memory = AllocateWithLabel(sizeof(T), alignof(T), label, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(label, mode);
}

template <class T>
constexpr const ClassTableRow& RowOf()
{
    return kClassTable[FindClassTableIndex(T::kClassID)];
}

template <class T>
void RegisterClassInfoFromTable()
{
    constexpr const ClassTableRow& row = RowOf<T>();
    if (Object::FindClassInfo(row.baseClassID) == nullptr)
        T::Super::RegisterClassInfo();
    ObjectFactory factory = nullptr;
    if constexpr (!row.isAbstract)
        factory = &ProduceObject<T>;
    ::RegisterClassInfo(T::kClassID, row.baseClassID, row.name, sizeof(T), factory, row.isAbstract);
}

template <class T>
constexpr ClassCallback InitOf()
{
    if constexpr ((RowOf<T>().callbacks & kClassInit) != 0)
        return &T::InitializeClass;
    else
        return nullptr;
}

template <class T>
constexpr ClassCallback PostInitOf()
{
    if constexpr ((RowOf<T>().callbacks & kClassPostInit) != 0)
        return &T::PostInitializeClass;
    else
        return nullptr;
}

template <class T>
constexpr ClassCallback CleanupOf()
{
    if constexpr ((RowOf<T>().callbacks & kClassCleanup) != 0)
        return &T::CleanupClass;
    else
        return nullptr;
}

template <class T>
constexpr bool MatchesTable()
{
    constexpr int index = FindClassTableIndex(T::kClassID);
    static_assert(index >= 0, "the class has no row in ClassIDTable.def");
    static_assert(kClassTable[index].baseClassID == T::Super::kClassID,
                  "the class's base differs from its row in ClassIDTable.def");
    return true;
}
}  // namespace ClassRegistrationDetail

#define TAVIX_IMPLEMENT_CLASS(name)                                                                \
    static_assert(ClassRegistrationDetail::MatchesTable<name>());                                  \
    void name::RegisterClassInfo()                                                                 \
    {                                                                                              \
        ClassRegistrationDetail::RegisterClassInfoFromTable<name>();                               \
    }                                                                                              \
    static ClassRegistrationNode s_ClassRegistrationNode_##name(                                   \
        name::kClassID, ClassRegistrationDetail::RowOf<name>().registeredBy,                       \
        &name::RegisterClassInfo, ClassRegistrationDetail::InitOf<name>(),                         \
        ClassRegistrationDetail::PostInitOf<name>(), ClassRegistrationDetail::CleanupOf<name>())
