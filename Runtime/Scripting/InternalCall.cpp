/*
 * Passes registrations and lookups of internal calls on to the script runtime, cutting binding
 * keys down to bare names when registering.
 */
#include "Runtime/Scripting/InternalCall.h"

#include <cstring>

#include "Foundation/Utilities/EngineString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

void RegisterInternalCall(const char* name, const void* function)
{
    ScriptRuntimeAddInternalCall(name, function);
}

void RegisterInternalCallByKey(const char* key, const void* function)
{
    const char* parenthesis = std::strchr(key, '(');
    if (parenthesis == nullptr)
    {
        RegisterInternalCall(key, function);
        return;
    }
    // The runtime needs a terminated name, and the key runs on past it, hence the copy. Overloads
    // differing only in parameters share one name, so the last registered wins.
    const EngineString name(key, static_cast<size_t>(parenthesis - key));
    RegisterInternalCall(name.c_str(), function);
}

const void* ResolveInternalCall(const char* key)
{
    return ScriptRuntimeResolveInternalCall(key);
}

void RaiseMissingInternalCall(const char* key)
{
    RaiseManagedException("System", "MissingMethodException", "Internal call %s is not registered",
                          key);
}
