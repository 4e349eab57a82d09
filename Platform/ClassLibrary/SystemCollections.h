#pragma once
// The enumerator and disposable interfaces.

#include "Platform/ClassLibrary/SystemObject.h"

namespace System
{
class IDisposable
{
    TAVIX_MANAGED_INTERFACE(IDisposable)

    virtual void Dispose() = 0;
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
}  // namespace Collections
}  // namespace System
