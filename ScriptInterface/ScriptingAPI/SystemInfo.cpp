/*
 * Answers what scripts ask about the machine from two sources: function pointers that the front
 * end puts into g_SystemInfoFrontEndCalls, and the graphics device's GraphicsCaps record. The
 * methods of SystemInfo hold no logic and forward through InternalCall, while the functions in
 * SystemInfoInternalCalls read the sources and convert the results to script types. Front end
 * queries may still be unset, so they go through Ask, which supplies an empty answer.
 */
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
namespace
{
// Calls the query if there is one, else gives a value-initialised Answer: 0 for int, an empty
// string for std::string, null for const char*. The caller names Answer and the compiler deduces
// Query, so one template serves the differing pointer types of the table.
template <typename Answer, typename Query>
Answer Ask(Query query)
{
    return query != nullptr ? Answer(query()) : Answer();
}

System::String* Text(std::string (*query)())
{
    // The temporary std::string lives to the end of this statement, so the pointer from c_str()
    // stays valid while New runs.
    return System::String::New(Ask<std::string>(query).c_str());
}
}  // namespace

// The getter's name is pasted onto SystemInfo_ to pick the internal call, so the two names must
// match. A new getter also needs its declaration in the class and its entry in
// SYSTEM_INFO_MEMBERS.
#define TAVIX_SYSTEM_INFO_GETTER(Type, name)                                                       \
    Type SystemInfo::name()                                                                        \
    {                                                                                              \
        return InternalCall(SystemInfo_##name)();                                                  \
    }
TAVIX_SYSTEM_INFO_GETTER(System::String*, get_operatingSystem)
TAVIX_SYSTEM_INFO_GETTER(System::String*, get_processorType)
TAVIX_SYSTEM_INFO_GETTER(int32_t, get_processorCount)
TAVIX_SYSTEM_INFO_GETTER(int32_t, get_systemMemorySize)
TAVIX_SYSTEM_INFO_GETTER(int32_t, get_graphicsMemorySize)
TAVIX_SYSTEM_INFO_GETTER(System::String*, get_graphicsDeviceName)
TAVIX_SYSTEM_INFO_GETTER(System::String*, get_graphicsDeviceVendor)
TAVIX_SYSTEM_INFO_GETTER(int32_t, get_graphicsDeviceID)
TAVIX_SYSTEM_INFO_GETTER(int32_t, get_graphicsDeviceVendorID)
TAVIX_SYSTEM_INFO_GETTER(System::String*, get_graphicsDeviceVersion)
TAVIX_SYSTEM_INFO_GETTER(int32_t, get_graphicsShaderLevel)
TAVIX_SYSTEM_INFO_GETTER(bool, get_supportsRenderTextures)
TAVIX_SYSTEM_INFO_GETTER(bool, get_supportsImageEffects)
TAVIX_SYSTEM_INFO_GETTER(bool, get_supports3DTextures)
TAVIX_SYSTEM_INFO_GETTER(bool, get_supportsComputeShaders)
TAVIX_SYSTEM_INFO_GETTER(System::String*, get_deviceUniqueIdentifier)
TAVIX_SYSTEM_INFO_GETTER(System::String*, get_deviceModel)
#undef TAVIX_SYSTEM_INFO_GETTER

bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat format)
{
    return InternalCall(SystemInfo_SupportsRenderTextureFormat)(format);
}

// Being constinit, the table is initialised at compile time, so no static constructor can run
// before it exists or have its entries overwritten by a later initialisation.
constinit CallTable<SystemInfoFrontEndCalls> g_SystemInfoFrontEndCalls{"SystemInfoFrontEndCalls"};

namespace SystemInfoInternalCalls
{
System::String* get_operatingSystem()
{
    return Text(g_SystemInfoFrontEndCalls->operatingSystem);
}

System::String* get_processorType()
{
    return Text(g_SystemInfoFrontEndCalls->processorType);
}

int32_t get_processorCount()
{
    return Ask<int>(g_SystemInfoFrontEndCalls->processorCount);
}

int32_t get_systemMemorySize()
{
    return Ask<int>(g_SystemInfoFrontEndCalls->systemMemorySize);
}

int32_t get_graphicsMemorySize()
{
    return int32_t(GetGraphicsCaps().graphicsMemoryMB);
}

System::String* get_graphicsDeviceName()
{
    return System::String::New(GetGraphicsCaps().deviceName.c_str());
}

System::String* get_graphicsDeviceVendor()
{
    return System::String::New(GetGraphicsCaps().deviceVendor.c_str());
}

int32_t get_graphicsDeviceID()
{
    return int32_t(GetGraphicsCaps().deviceID);
}

int32_t get_graphicsDeviceVendorID()
{
    return int32_t(GetGraphicsCaps().vendorID);
}

System::String* get_graphicsDeviceVersion()
{
    return System::String::New(GetGraphicsCaps().deviceVersion.c_str());
}

int32_t get_graphicsShaderLevel()
{
    return GetGraphicsCaps().shaderLevel;
}

bool get_supportsRenderTextures()
{
    return GetGraphicsCaps().supportsRenderToTexture;
}

bool get_supportsImageEffects()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Support for render texture sizes that are not powers of two is graded; any grade above 0 is
    // enough here.
    return caps.supportsRenderToTexture && caps.npotRenderTextureSupport > 0;
}

bool get_supports3DTextures()
{
    return GetGraphicsCaps().supports3DTextures;
}

bool get_supportsComputeShaders()
{
    return GetGraphicsCaps().supportsComputeShaders;
}

bool SupportsRenderTextureFormat(RenderTextureFormat format)
{
    // Scripts can cast any integer to the enum, so the value is checked as a signed number, from 0
    // to kRTFormatCount - 1, before it indexes the array below.
    const int32_t index = int32_t(format);
    if (index < 0 || index >= kRTFormatCount)
        RaiseArgumentException(
            "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A format's own flag counts only on a device that can render to textures at all.
    return caps.supportsRenderToTexture && caps.supportsRenderTextureFormat[index];
}

System::String* get_deviceUniqueIdentifier()
{
    // Null can come from two places here, an unset query or a front end that has no identifier;
    // both become an empty string, so scripts don't get a null one.
    const char* identifier = Ask<const char*>(g_SystemInfoFrontEndCalls->deviceUniqueIdentifier);
    return System::String::New(identifier != nullptr ? identifier : "");
}

System::String* get_deviceModel()
{
    return Text(g_SystemInfoFrontEndCalls->deviceModel);
}
}  // namespace SystemInfoInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::SystemInfo, "TavixEngine", "TavixEngine",
                                 "SystemInfo", SYSTEM_INFO_MEMBERS);
