/*
 * Keeps the current VR device in step with the player. Requests, whether from SetLoadedVRDevice or
 * the first scene's callback, only record a type and raise a flag; the player loop's hook swaps
 * the device later, when the game is not paused. Each swap makes a null device, which reports type
 * none whatever was recorded. Start registers the callbacks and the hook, and stop takes them back
 * before it destroys the device.
 */
#include "Runtime/Player/VR/VRModule.h"

#include <cctype>
#include <cstring>
#include <string>

#include "Foundation/Utilities/CommandLine.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/PlayerPrefs.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GfxDevice/DeviceResourceCallbacks.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/VR/VRDevice.h"
#include "Runtime/Streaming/PlayerSettings.h"

namespace
{
const char kNotSupported[] = "Virtual Reality is not supported in this project. Enable Virtual "
                             "Reality Supported in Player Settings.";
const char kStereoPreference[] = "Screenmanager Stereo 3D";

// Raised by a request and cleared by the hook. A second request before the hook runs overwrites
// the type, so two requests end in one swap.
bool s_ChangePending = false;
// Kept after the change is applied; stopping the module sets it back to none.
int s_RequestedType = kVRDeviceNone;

bool VRSupported()
{
    // Missing player settings count as no support.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->virtualRealitySupported;
}

void RequestDeviceChange(int type)
{
    s_ChangePending = true;
    s_RequestedType = type;
}

void DestroyDevice()
{
    IVRDevice* device = GetIVRDevice();
    if (device == nullptr)
        return;
    // The current device is cleared before the delete, so GetIVRDevice does not answer one that is
    // being destroyed.
    SetIVRDevice(nullptr);
    TAVIX_DELETE(device, kMemVR);
}

void MakeNullDevice()
{
    DestroyDevice();
    SetIVRDevice(TAVIX_NEW(VRDeviceNull, kMemVR)());
}

// Before the graphics device is made.
void CreateDeviceBeforeGraphics()
{
    ChooseVRDeviceType();
    MakeNullDevice();
}

void CreateGraphicsResources()
{
    if (IVRDevice* device = GetIVRDevice())
        device->CreateGraphicsResources();
}

void ReleaseGraphicsResources()
{
    if (IVRDevice* device = GetIVRDevice())
        device->ReleaseGraphicsResources();
}

void BeforeAwake(const char*, AwakeFromLoadQueue&, int mode)
{
    IVRDevice* device = GetIVRDevice();
    if (device == nullptr)
        return;
    switch (mode)
    {
        case kSceneLoadSingle:
            device->OnSceneLoaded();
            break;
        case kSceneLoadFirstScene:
        case 4:
        {
            // Support is checked here as well, because SetVREnabled would otherwise log its
            // warning in a project without VR.
            if (VRSupported())
                SetVREnabled(device, true);
            const int type = ChooseVRDeviceType();
            // With VR supported and stereo off the choice is 3 against the null device's 0, so a
            // change is requested; with both off the two are 0 and nothing is requested.
            if (type != device->GetDeviceType())
                RequestDeviceChange(type);
            device->OnDeviceActivated();
            break;
        }
        case 3:
            device->OnDeviceDeactivating();
            break;
        default:
            break;
    }
}

// The player loop's VR hook: a pending change, unless paused.
void ApplyPendingChange()
{
    if (!s_ChangePending || GetPlayerPause() == kPlayerPaused)
        return;
    if (IVRDevice* device = GetIVRDevice())
    {
        // The old device puts its transforms back and lets go of its graphics resources while it
        // still exists; MakeNullDevice then destroys it.
        device->OnDeviceDeactivating();
        device->ReleaseGraphicsResources();
    }
    // Only the null device exists, whatever type was asked for.
    MakeNullDevice();
    IVRDevice* device = GetIVRDevice();
    device->CreateGraphicsResources();
    device->OnDeviceActivated();
    s_ChangePending = false;
}

void StartVRModule()
{
    DeviceResourceCallbacks& resources = GetDeviceResourceCallbacks();
    resources.releaseResources.Register(&ReleaseGraphicsResources);
    resources.recreateResources.Register(&CreateGraphicsResources);
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.didCreateGfxDevice.Register(&CreateDeviceBeforeGraphics);
    callbacks.initializedEngineGraphics.Register(&CreateGraphicsResources);
    callbacks.playerShutdown.Register(&ReleaseGraphicsResources);
    callbacks.willAwakeLoadedObjects.Register(&BeforeAwake);
    InstallFrameStep(FrameStep::VRDeviceUpdate, "TavixPlayer", &ApplyPendingChange);
}

void StopVRModule()
{
    DeviceResourceCallbacks& resources = GetDeviceResourceCallbacks();
    resources.releaseResources.Unregister(&ReleaseGraphicsResources);
    resources.recreateResources.Unregister(&CreateGraphicsResources);
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.didCreateGfxDevice.Unregister(&CreateDeviceBeforeGraphics);
    callbacks.initializedEngineGraphics.Unregister(&CreateGraphicsResources);
    callbacks.playerShutdown.Unregister(&ReleaseGraphicsResources);
    callbacks.willAwakeLoadedObjects.Unregister(&BeforeAwake);
    RemoveFrameStep(FrameStep::VRDeviceUpdate, "TavixPlayer");
    DestroyDevice();
    s_ChangePending = false;
    s_RequestedType = kVRDeviceNone;
}

ModuleRegistration s_VRModule(kModuleVR, &StartVRModule, &StopVRModule);
}  // namespace

int ChooseVRDeviceType()
{
    if (HasCommandLineSwitch("runUnitTests"))
        return kVRDeviceNone;
    std::string name = VRSupported() ? "oculus" : "none";
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Checked after VR support, so "stereo" replaces "oculus". An absent preference reads as 1, so
    // the setting alone is enough for stereo until a 0 is stored.
    if (settings != nullptr && settings->m_Stereoscopic3D &&
        PlayerPrefs::GetInt(kStereoPreference, 1) != 0)
        name = "stereo";
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The index in the name table is the type: "stereo" is found at 1, "oculus" at 3.
    for (int type = 0; type < kVRDeviceTypeCount; ++type)
        if (name == kVRDeviceTypeNames[type])
            return type;
    return kVRDeviceNone;
}

// The answer is the type in place now, not the one asked for: with the null device and VR
// supported, a request for 3 returns 0 and leaves 3 pending.
int SetLoadedVRDevice(int type, bool forced)
{
    IVRDevice* device = GetIVRDevice();
    const int current = device != nullptr ? device->GetDeviceType() : kVRDeviceNone;
    if (!VRSupported())
    {
        WarningString(kNotSupported);
        return current;
    }
    if (type < 0 || type >= kVRDeviceTypeCount || (type == current && !forced))
        return current;
    RequestDeviceChange(type);
    return current;
}

void SetVREnabled(IVRDevice* device, bool enabled)
{
    if (device == nullptr)
        return;
    // Only enabling needs support, so a device can still be disabled after the project's setting
    // is turned off.
    if (enabled && !VRSupported())
    {
        WarningString(kNotSupported);
        return;
    }
    device->SetEnabledFlag(enabled);
}

bool IsVRDeviceChangePending()
{
    return s_ChangePending;
}

int GetRequestedVRDeviceType()
{
    return s_RequestedType;
}
