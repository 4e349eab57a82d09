#pragma once
// The enumerator and disposable interfaces, and the interfaces of the
// collections of objects (list and dictionary).

#include "Platform/ClassLibrary/SystemObject.h"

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
class IEnumerator
{
    TAVIX_MANAGED_INTERFACE(IEnumerator)

    virtual bool MoveNext() = 0;
    virtual Object* get_Current() = 0;
    virtual void Reset() = 0;
};

// A list of objects by index.
class IList
{
    TAVIX_MANAGED_INTERFACE(IList)

    virtual int32_t get_Count() = 0;
    virtual Object* get_Item(int32_t index) = 0;
    virtual void set_Item(int32_t index, Object* value) = 0;
    // Answers the index of the new item.
    virtual int32_t Add(Object* value) = 0;
};

// Objects by key.
class IDictionary
{
    TAVIX_MANAGED_INTERFACE(IDictionary)

    virtual int32_t get_Count() = 0;
    virtual Object* get_Item(Object* key) = 0;
    virtual void set_Item(Object* key, Object* value) = 0;
    virtual bool Contains(Object* key) = 0;
};
}  // namespace Collections
}  // namespace System
