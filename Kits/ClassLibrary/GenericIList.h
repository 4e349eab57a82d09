/*
 * Declares an abstract interface: it holds no data and no method bodies, just pure virtuals for
 * reading, changing, searching and walking a list of T. One member list, written as a macro that
 * takes another macro X, feeds both the registration and the members macro in the class, so the
 * two work from the same names. A class that implements the interface must override every one of
 * the virtuals before it can be instantiated.
 */
#pragma once
// System.Collections.Generic.IList<T>: the list interface of the class library,
// with the collection members it inherits.

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System::Collections::Generic
{
// T is not a parameter of this macro, so it can be expanded only where a type T is in scope. Each
// Method entry names a virtual declared in the class below, in the same order; one that is renamed
// there has to change here too.
#define GENERIC_I_LIST_MEMBERS(X)                                                                  \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Method, get_Item, kScriptingMethodPublic | kScriptingMethodAbstract)                         \
    X(Method, set_Item, kScriptingMethodPublic | kScriptingMethodAbstract)                         \
    X(Method, IndexOf, kScriptingMethodPublic | kScriptingMethodAbstract)                          \
    X(Method, Insert, kScriptingMethodPublic | kScriptingMethodAbstract)                           \
    X(Method, RemoveAt, kScriptingMethodPublic | kScriptingMethodAbstract)                         \
    X(Method, get_Count, kScriptingMethodPublic | kScriptingMethodAbstract)                        \
    X(Method, get_IsReadOnly, kScriptingMethodPublic | kScriptingMethodAbstract)                   \
    X(Method, Add, kScriptingMethodPublic | kScriptingMethodAbstract)                              \
    X(Method, Clear, kScriptingMethodPublic | kScriptingMethodAbstract)                            \
    X(Method, Contains, kScriptingMethodPublic | kScriptingMethodAbstract)                         \
    X(Method, CopyTo, kScriptingMethodPublic | kScriptingMethodAbstract)                           \
    X(Method, Remove, kScriptingMethodPublic | kScriptingMethodAbstract)                           \
    X(Method, GetEnumerator, kScriptingMethodPublic | kScriptingMethodAbstract)

template <typename T>
class IList
{
public:
    TAVIX_MANAGED_GENERIC_INTERFACE_REGISTRATION(IList, "mscorlib", "System.Collections.Generic",
                                                 "IList`1", GENERIC_I_LIST_MEMBERS)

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
    // The enumerator type does not depend on T, so it tells a caller nothing about the item type.
    virtual IEnumerator* GetEnumerator() = 0;

    TAVIX_MANAGED_MEMBERS(GENERIC_I_LIST_MEMBERS)
};
}  // namespace System::Collections::Generic
