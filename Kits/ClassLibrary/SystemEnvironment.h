#pragma once
// System.Environment: what managed code asks of the running process.

#include "Kits/ClassLibrary/SystemObject.h"

namespace System
{
class String;

#define ENVIRONMENT_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(Method, get_StackTrace)

class Environment : public Object
{
    TAVIX_MANAGED_CLASS(Environment, Object)

    // The calling thread's managed frames, innermost first, one per line.
    static String* get_StackTrace();

    TAVIX_MANAGED_MEMBERS(ENVIRONMENT_MEMBERS)
};
}  // namespace System
