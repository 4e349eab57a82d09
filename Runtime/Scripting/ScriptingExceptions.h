#pragma once
// Raising managed exceptions from engine code into the scripts. None of these
// returns: the exception unwinds through the C++ frames up to the script frame
// that catches it, or to the invocation that called the scripts. Raise only
// while holding no lock and owning nothing that still needs freeing.

#include "Runtime/ObjectTypes/ScriptingTypes.h"

// An exception of a core library class, the message printf-formatted into a
// buffer of 5120 bytes.
[[noreturn]] void RaiseManagedException(const char* nameSpace, const char* name, const char* format,
                                        ...) __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// TavixEngine.TavixException of the engine's managed assembly.
[[noreturn]] void RaiseTavixException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// System.NullReferenceException with an empty message (the object is not used).
[[noreturn]] void RaiseNullReferenceForObject(ScriptingObjectPtr object);

// The object, or System.NullReferenceException "(null)" when it is null.
template <typename T>
T* RaiseIfNull(T* object)
{
    if (object == nullptr)
        RaiseNullReferenceException("(null)");
    return object;
}
