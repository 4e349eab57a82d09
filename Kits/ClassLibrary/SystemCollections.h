#pragma once
// The enumerator and disposable interfaces, and the interfaces of the
// collections of objects (list and dictionary).

#include "Kits/ClassLibrary/SystemObject.h"

namespace System
{
#define I_DISPOSABLE_MEMBERS(X)                                                                    \
    X(Method, Dispose, kScriptingMethodPublic | kScriptingMethodAbstract)

class IDisposable
{
    TAVIX_MANAGED_INTERFACE(IDisposable)

    virtual void Dispose() = 0;

    TAVIX_MANAGED_MEMBERS(I_DISPOSABLE_MEMBERS)
};

namespace Collections
{
#define I_ENUMERATOR_MEMBERS(X)                                                                    \
    X(Method, MoveNext, kScriptingMethodPublic | kScriptingMethodAbstract)                         \
    X(Method, get_Current, kScriptingMethodPublic | kScriptingMethodAbstract)                      \
    X(Method, Reset, kScriptingMethodPublic | kScriptingMethodAbstract)

class IEnumerator
{
    TAVIX_MANAGED_INTERFACE(IEnumerator)

    virtual bool MoveNext() = 0;
    virtual Object* get_Current() = 0;
    virtual void Reset() = 0;

    TAVIX_MANAGED_MEMBERS(I_ENUMERATOR_MEMBERS)
};

// A list of objects by index.
#define COLLECTIONS_I_LIST_MEMBERS(X)                                                              \
    X(Method, get_Count, kScriptingMethodPublic | kScriptingMethodAbstract)                        \
    X(Method, get_Item, kScriptingMethodPublic | kScriptingMethodAbstract)                         \
    X(Method, set_Item, kScriptingMethodPublic | kScriptingMethodAbstract)                         \
    X(Method, Add, kScriptingMethodPublic | kScriptingMethodAbstract)

class IList
{
    TAVIX_MANAGED_INTERFACE(IList)

    virtual int32_t get_Count() = 0;
    virtual Object* get_Item(int32_t index) = 0;
    virtual void set_Item(int32_t index, Object* value) = 0;
    // Answers the index of the new item.
    virtual int32_t Add(Object* value) = 0;

    TAVIX_MANAGED_MEMBERS(COLLECTIONS_I_LIST_MEMBERS)
};

// Objects by key.
#define I_DICTIONARY_MEMBERS(X)                                                                    \
    X(Method, get_Count, kScriptingMethodPublic | kScriptingMethodAbstract)                        \
    X(Method, get_Item, kScriptingMethodPublic | kScriptingMethodAbstract)                         \
    X(Method, set_Item, kScriptingMethodPublic | kScriptingMethodAbstract)                         \
    X(Method, Contains, kScriptingMethodPublic | kScriptingMethodAbstract)

class IDictionary
{
    TAVIX_MANAGED_INTERFACE(IDictionary)

    virtual int32_t get_Count() = 0;
    virtual Object* get_Item(Object* key) = 0;
    virtual void set_Item(Object* key, Object* value) = 0;
    virtual bool Contains(Object* key) = 0;

    TAVIX_MANAGED_MEMBERS(I_DICTIONARY_MEMBERS)
};
}  // namespace Collections
}  // namespace System
