#pragma once
// TavixEngine.SystemInfo: what scripts ask about the device.

#include "Platform/ClassLibrary/SystemString.h"

namespace TavixEngine
{
class SystemInfo : public System::Object
{
    TAVIX_MANAGED_CLASS(SystemInfo, System::Object)

    // A stable identifier of this installation; empty when the front end
    // gives none.
    static System::String* get_deviceUniqueIdentifier();
};

// What SystemInfo needs of the front end, filled when it starts.
struct SystemInfoFrontEndCalls
{
    // The device identifier, kept by the front end; null for none.
    const char* (*deviceUniqueIdentifier)();
};
SystemInfoFrontEndCalls& GetSystemInfoFrontEndCalls();

namespace SystemInfoInternalCalls
{
System::String* get_deviceUniqueIdentifier();
}  // namespace SystemInfoInternalCalls
}  // namespace TavixEngine
