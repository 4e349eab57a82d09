#pragma once
// System.Environment: what managed code asks of the running process.

#include "Platform/ClassLibrary/SystemObject.h"

namespace System
{
class String;

class Environment : public Object
{
    TAVIX_MANAGED_CLASS(Environment, Object)

    // The calling thread's managed frames, innermost first, one per line.
    static String* get_StackTrace();
};
}  // namespace System
