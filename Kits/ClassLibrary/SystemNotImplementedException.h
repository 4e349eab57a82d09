#pragma once
// System.NotImplementedException: an operation that a class declares but does
// not carry out. Kept apart from SystemException.h, which nearly every file includes.

#include "Kits/ClassLibrary/SystemException.h"

namespace System
{
class NotImplementedException : public SystemException
{
    TAVIX_MANAGED_CLASS(NotImplementedException, SystemException)
    TAVIX_MANAGED_MEMBERS(DERIVED_EXCEPTION_MEMBERS)
};

// Throws System.NotImplementedException with the runtime's message.
[[noreturn]] void ThrowNotImplementedException();
}  // namespace System
