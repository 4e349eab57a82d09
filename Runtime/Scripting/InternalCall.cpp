#include "Runtime/Scripting/InternalCall.h"

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

void RegisterInternalCall(const char* name, const void* function)
{
    ScriptRuntimeAddInternalCall(name, function);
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
