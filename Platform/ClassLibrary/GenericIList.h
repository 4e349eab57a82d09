/*
 * Declares the generic list interface as a C++ template of pure virtual methods and describes it
 * to the scripting runtime. Each instantiation carries its own registration, whose describing
 * function records the type argument and then the methods under their managed names. An
 * implementing class overrides the virtuals.
 */
#pragma once
// System.Collections.Generic.IList<T>: the list interface of the class library,
// with the collection members it inherits.

#include "Platform/ClassLibrary/SystemArray.h"
#include "Platform/ClassLibrary/SystemCollections.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

// In the body of a generic interface template, as TAVIX_MANAGED_GENERIC_CLASS.
#define TAVIX_MANAGED_GENERIC_INTERFACE(Self, imageName, nameSpace, className)                     \
    TAVIX_MANAGED_CLASS_DECLARATIONS(Self, kScriptingKindInterface)                                \
    using ScriptingParent = void;                                                                  \
    static inline ScriptingClassRegistration s_ScriptingRegistration{                              \
        imageName, nameSpace, className, &ScriptingDescribeClass<Self>, true};                     \
    static void RegisterScriptingMetadata([[maybe_unused]] ScriptingClassBuilderOf<Self>& b)

namespace System::Collections::Generic
{
// The inherited collection members are declared here directly, as ScriptingParent is void for an
// interface and supplies none.
template <typename T>
class IList
{
public:
    TAVIX_MANAGED_GENERIC_INTERFACE(IList, "mscorlib", "System.Collections.Generic", "IList`1")
    {
        // The macro ends in the head of RegisterScriptingMetadata, so this block is that
        // function's body and b its parameter. Every method gets these flags, because none has a
        // body here.
        constexpr uint16_t kAbstract = kScriptingMethodPublic | kScriptingMethodAbstract;
        // Matches the `1 in the registered name, which by the runtime's convention counts the type
        // parameters.
        b.GenericArgument(ScriptingClassOfType<T>);
        b.Method("get_Item", &IList::get_Item, kAbstract);
        b.Method("set_Item", &IList::set_Item, kAbstract);
        b.Method("IndexOf", &IList::IndexOf, kAbstract);
        b.Method("Insert", &IList::Insert, kAbstract);
        b.Method("RemoveAt", &IList::RemoveAt, kAbstract);
        b.Method("get_Count", &IList::get_Count, kAbstract);
        b.Method("get_IsReadOnly", &IList::get_IsReadOnly, kAbstract);
        b.Method("Add", &IList::Add, kAbstract);
        b.Method("Clear", &IList::Clear, kAbstract);
        b.Method("Contains", &IList::Contains, kAbstract);
        b.Method("CopyTo", &IList::CopyTo, kAbstract);
        b.Method("Remove", &IList::Remove, kAbstract);
        b.Method("GetEnumerator", &IList::GetEnumerator, kAbstract);
    }

    // The methods stand in the order of their registration above. A method added or renamed here
    // needs the same change there, since the managed name is a separate string.
    virtual T get_Item(int32_t index) = 0;
    virtual void set_Item(int32_t index, T item) = 0;
    virtual int32_t IndexOf(T item) = 0;
    virtual void Insert(int32_t index, T item) = 0;
    virtual void RemoveAt(int32_t index) = 0;
    virtual int32_t get_Count() = 0;
    virtual bool get_IsReadOnly() = 0;
    virtual void Add(T item) = 0;
    virtual void Clear() = 0;
    virtual bool Contains(T item) = 0;
    virtual void CopyTo(ArrayOf<T>* array, int32_t arrayIndex) = 0;
    virtual bool Remove(T item) = 0;
    virtual IEnumerator* GetEnumerator() = 0;
};
}  // namespace System::Collections::Generic
