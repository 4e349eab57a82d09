#pragma once
// TavixEngine.SystemInfo: what scripts ask about the device: texts and counts
// from the front end, graphics facts from the device's capability record.

#include <string>

#include "Foundation/CallTable/CallTable.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace TavixEngine
{
#define SYSTEM_INFO_MEMBERS(X)                                                                     \
    X(Methods, get_operatingSystem, get_processorType, get_processorCount, get_systemMemorySize,   \
      get_graphicsMemorySize, get_graphicsDeviceName, get_graphicsDeviceVendor,                    \
      get_graphicsDeviceID, get_graphicsDeviceVendorID, get_graphicsDeviceVersion,                 \
      get_graphicsShaderLevel, get_supportsRenderTextures, get_supportsImageEffects,               \
      get_supports3DTextures, get_supportsComputeShaders, SupportsRenderTextureFormat,             \
      get_deviceUniqueIdentifier, get_deviceModel)

class SystemInfo : public System::Object
{
    TAVIX_MANAGED_CLASS(SystemInfo, System::Object)

    static System::String* get_operatingSystem();
    static System::String* get_processorType();
    static int32_t get_processorCount();
    static int32_t get_systemMemorySize();
    static int32_t get_graphicsMemorySize();
    static System::String* get_graphicsDeviceName();
    static System::String* get_graphicsDeviceVendor();
    static int32_t get_graphicsDeviceID();
    static int32_t get_graphicsDeviceVendorID();
    static System::String* get_graphicsDeviceVersion();
    static int32_t get_graphicsShaderLevel();
    static bool get_supportsRenderTextures();
    static bool get_supportsImageEffects();
    static bool get_supports3DTextures();
    static bool get_supportsComputeShaders();
    // Raises System.ArgumentException for a value that is no format.
    static bool SupportsRenderTextureFormat(RenderTextureFormat format);
    // A stable identifier of this installation; empty when the front end
    // gives none.
    static System::String* get_deviceUniqueIdentifier();
    static System::String* get_deviceModel();

    TAVIX_MANAGED_MEMBERS(SYSTEM_INFO_MEMBERS)
};

// What SystemInfo needs of the front end, filled when it starts; each answers
// its empty value while unset.
struct SystemInfoFrontEndCalls
{
    // The device identifier, kept by the front end; null for none.
    const char* (*deviceUniqueIdentifier)();
    std::string (*operatingSystem)();
    std::string (*processorType)();
    int (*processorCount)();
    int (*systemMemorySize)();  // megabytes
    std::string (*deviceModel)();
};
extern constinit CallTable<SystemInfoFrontEndCalls> g_SystemInfoFrontEndCalls;

namespace SystemInfoInternalCalls
{
System::String* get_operatingSystem();
System::String* get_processorType();
int32_t get_processorCount();
int32_t get_systemMemorySize();
int32_t get_graphicsMemorySize();
System::String* get_graphicsDeviceName();
System::String* get_graphicsDeviceVendor();
int32_t get_graphicsDeviceID();
int32_t get_graphicsDeviceVendorID();
System::String* get_graphicsDeviceVersion();
int32_t get_graphicsShaderLevel();
bool get_supportsRenderTextures();
bool get_supportsImageEffects();
bool get_supports3DTextures();
bool get_supportsComputeShaders();
bool SupportsRenderTextureFormat(RenderTextureFormat format);
System::String* get_deviceUniqueIdentifier();
System::String* get_deviceModel();
}  // namespace SystemInfoInternalCalls
}  // namespace TavixEngine
