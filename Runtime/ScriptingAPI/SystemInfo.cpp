/*
 * Answers the device identifier scripts ask for, by way of a function pointer the front end puts
 * into a shared table.
 */
#include "Runtime/ScriptingAPI/SystemInfo.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
System::String* SystemInfo::get_deviceUniqueIdentifier()
{
    return InternalCall(SystemInfo_get_deviceUniqueIdentifier)();
}

SystemInfoFrontEndCalls& GetSystemInfoFrontEndCalls()
{
    // Value-initialised, so the pointer is null until the front end sets it through the returned
    // reference.
    static SystemInfoFrontEndCalls calls{};
    return calls;
}

namespace SystemInfoInternalCalls
{
System::String* get_deviceUniqueIdentifier()
{
    auto query = GetSystemInfoFrontEndCalls().deviceUniqueIdentifier;
    // A missing function and a null answer end alike, in an empty string.
    const char* identifier = query != nullptr ? query() : nullptr;
    return System::String::New(identifier != nullptr ? identifier : "");
}
}  // namespace SystemInfoInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::SystemInfo, "TavixEngine", "TavixEngine", "SystemInfo")
{
    b.Method("get_deviceUniqueIdentifier", &TavixEngine::SystemInfo::get_deviceUniqueIdentifier);
}
