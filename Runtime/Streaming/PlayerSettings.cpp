/*
 * Keeps the project-wide settings and moves them to and from stored data through one Transfer
 * template, whose call order is the order of the fields in the data. The constructor supplies the
 * defaults, and InitializeClass registers former field names, which has to happen before any data
 * is read. CheckConsistency then limits two of the values, while OnAfterLoad and
 * PostInitializeClass are the two routes to the default cursor. What depends on the graphics
 * device is asked through a pair of installable function pointers shared by the whole process.
 */
#include "Runtime/Streaming/PlayerSettings.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/Cursor.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferClassReference.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(PlayerSettings);

namespace
{
// Both pointers start out null, so each use tests the pointer before calling it.
PlayerSettingsDeviceQueries s_DeviceQueries;
}

void SetPlayerSettingsDeviceQueries(const PlayerSettingsDeviceQueries& queries)
{
    // Replaces both queries at once; a default-constructed argument takes them away again, after
    // which the settings behave as if there were no device.
    s_DeviceQueries = queries;
}

// A field that reading leaves untouched keeps the value given here. The default orientation 4 is
// auto-rotation, and all four directions start out allowed. Strings, references and the aspect
// ratios are not listed and start with their own defaults. The list follows the declaration order,
// in which members are initialised whatever is written here.
PlayerSettings::PlayerSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), AndroidProfiler(false), defaultScreenOrientation(4),
      targetDevice(2), targetResolution(0), accelerometerFrequency(60), cursorHotspot(0, 0),
      reserved0(1), defaultScreenWidth(1024), defaultScreenHeight(768), defaultScreenWidthWeb(960),
      defaultScreenHeightWeb(600), m_RenderingPath(1), m_MobileRenderingPath(1),
      m_ActiveColorSpace(0), m_MTRendering(true), m_MobileMTRendering(false),
      m_Stereoscopic3D(false), iosShowActivityIndicatorOnLoading(-1),
      androidShowActivityIndicatorOnLoading(-1), iosAppInBackgroundBehavior(0),
      displayResolutionDialog(1), allowedAutorotateToPortrait(true),
      allowedAutorotateToPortraitUpsideDown(true), allowedAutorotateToLandscapeRight(true),
      allowedAutorotateToLandscapeLeft(true), useOSAutorotation(true), use32BitDisplayBuffer(true),
      disableDepthAndStencilBuffers(false), defaultIsFullScreen(true),
      defaultIsNativeResolution(true), runInBackground(false), captureSingleScreen(false),
      overrideIPodMusic(false), prepareIOSForRecording(false), submitAnalytics(true),
      usePlayerLog(true), bakeCollisionMeshes(false), forceSingleInstance(false),
      resizableWindow(false), reserved1(0), gpuSkinning(false), xboxPIXTextureCapture(false),
      xboxEnableAvatar(false), xboxEnableKinect(false), xboxEnableKinectAutoTracking(false),
      xboxEnableFitness(false), visibleInBackground(false), macFullscreenMode(2),
      d3d9FullscreenMode(1), d3d11FullscreenMode(1), xboxSpeechDB(0),
      xboxEnableHeadOrientation(false), xboxEnableGuest(false), xboxOneResolution(0),
      videoMemoryForVertexBuffers(0), psp2PowerMode(0), psp2AcquireBGM(true),
      bundleIdentifier("com.Company.ProductName"), bundleVersion("1.0"),
      metroEnableIndependentInputSource(false), metroEnableLowLatencyPresentationAPI(false),
      xboxOneDisableKinectGpuReservation(false), virtualRealitySupported(false), cloudEnabled(false)
{
}

void PlayerSettings::InitializeClass()
{
    // The old name comes before the current one: a value stored as defaultWebScreenWidth ends up
    // in defaultScreenWidthWeb. The second name must match the key used in Transfer, so a key
    // changed there has to be changed here too.
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterRenamedField("PlayerSettings", "enableHWStatistics", "submitAnalytics");
}

void PlayerSettings::PostInitializeClass()
{
    // Covers settings loaded before the device existed, for which OnAfterLoad skipped the cursor.
    // Without loaded settings nothing happens.
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->SetDefaultCursor();
}

void PlayerSettings::SetDefaultCursor() const
{
    // Resolving loads the texture when it is not in memory yet.
    Object* texture = defaultCursor.Deref();
    // The ID stays 0 when the reference resolves to nothing or to an object of another class. The
    // field is a PPtr<Object>, so the class has to be checked before the ID is wrapped as a
    // Texture2D. The cursor is set in either case.
    int instanceID = 0;
    if (texture != nullptr && IsDerivedFromClassID(texture->GetClassID(), ClassID(Texture2D)))
        instanceID = texture->GetInstanceID();
    Cursor::SetDefaultCursor(PPtr<Texture2D>(instanceID), cursorHotspot);
}

void PlayerSettings::OnAfterLoad(AwakeMode awakeMode)
{
    // A missing query counts as no device. The settings can be loaded first, and
    // PostInitializeClass then sets the cursor later.
    bool deviceExists = s_DeviceQueries.isGfxDevice != nullptr && s_DeviceQueries.isGfxDevice();
    if ((awakeMode == 1 || awakeMode == 2) && deviceExists)
        SetDefaultCursor();
}

void PlayerSettings::CheckConsistency()
{
    // A stored 7 becomes 3 and a stored -1 becomes 0. Only these two fields are limited here;
    // Transfer deals with the screen orientation itself.
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 3);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

bool PlayerSettings::GetAutoRotationAllowed(int orientation) const
{
    switch (orientation)
    {
        case 0:
            return allowedAutorotateToPortrait;
        case 1:
            return allowedAutorotateToPortraitUpsideDown;
        case 2:
            return allowedAutorotateToLandscapeRight;
        case 3:
            return allowedAutorotateToLandscapeLeft;
        default:
            // defaultScreenOrientation may hold 4 for auto-rotation, which is no direction:
            // passing it here reports an error and gives false.
            ErrorString("orientation out of range");
            return false;
    }
}

int PlayerSettings::GetDesiredColorSpace() const
{
    // Asked anew at each call, so the answer can change once the device installs its queries. A
    // project set to 1 gets 0 until then.
    bool linear =
        s_DeviceQueries.hasLinearColorSupport != nullptr && s_DeviceQueries.hasLinearColorSupport();
    return linear ? m_ActiveColorSpace : 0;
}

template <class TransferFunction>
void AspectRatios::Transfer(TransferFunction& transfer)
{
    // The quoted ratios are the stored keys. The C++ members can be renamed freely, but changing a
    // key cuts the link to data already saved.
    transfer.Transfer(ratio4x3, "4:3");
    transfer.Transfer(ratio5x4, "5:4");
    transfer.Transfer(ratio16x10, "16:10");
    transfer.Transfer(ratio16x9, "16:9");
    transfer.Transfer(others, "Others");
    // Closes the run of five flags so that whatever follows starts at an aligned position.
    transfer.Align();
}

// Reading and writing share this body, so a field moved, added or dropped changes both at once.
// Data read by position depends on the exact order of the calls, the Align calls included.
template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(7);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    // A 32-bit field follows a lone flag here; without the padding it and the fields after it
    // would be read from the wrong place.
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    // 0 to 3 name an orientation and 4 auto-rotation; any other stored value is
    // damage, read as the default.
    if (TransferFunction::IsReading() &&
        (defaultScreenOrientation < 0 || defaultScreenOrientation > 4))
    {
        // The message is built before the field is replaced, so it names the bad number: a stored
        // 9 is reported as 9 and then becomes 4. Writing skips this branch.
        WarningString(FormatString("The player settings' default screen orientation %d is unknown; "
                                   "auto-rotation is used",
                                   defaultScreenOrientation)
                          .c_str());
        defaultScreenOrientation = 4;
    }
    transfer.Transfer(targetDevice, "targetDevice");
    // The replacement below has no IsReading test, so it runs in each pass. Its results, 0 and 6,
    // are not replaced again, which makes repeated passes harmless.
    transfer.Transfer(targetResolution, "targetResolution");
    // Retired resolution choices, in every backend alike.
    if (targetResolution == 2)
        targetResolution = 0;
    else if (targetResolution == 1)
        targetResolution = 6;
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    // The member is a PPtr<Object>, so the expected class is passed along separately.
    TransferReferenceOfClass(transfer, defaultCursor, ClassID(Texture2D), "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot");
    // Carried only to hold its place in the data; dropping it would shift what follows.
    transfer.Transfer(reserved0, "reserved0");
    transfer.Align();
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading,
                      "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    // Seven flags share the one Align after them.
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown,
                      "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Align();
    // Nineteen one-byte fields run from here to visibleInBackground with a single Align at the
    // end. Inserting one in the middle moves all those behind it.
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // This key and the next contain spaces and differ from their members' names. Tidying them up
    // would need a RegisterRenamedField entry for each, or saved values would no longer be found.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(reserved1, "reserved1");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11FullscreenMode, "d3d11FullscreenMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Align();
    TransferReferenceOfClass(transfer, ps3SplashScreen, ClassID(Texture2D), "ps3SplashScreen");
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(psp2AcquireBGM, "psp2AcquireBGM");
    transfer.Align();
    // Runs AspectRatios::Transfer, which ends with its own Align, so none is needed before the
    // string.
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    // This key and the next also receive values saved under the iPhone names registered in
    // InitializeClass.
    transfer.Transfer(bundleIdentifier, "bundleIdentifier");
    transfer.Transfer(bundleVersion, "bundleVersion");
    transfer.Transfer(preloadedAssets, "preloadedAssets");
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Align();
    transfer.Transfer(virtualRealitySupported, "virtualRealitySupported");
    transfer.Align();
    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Transfer(projectId, "projectId");
    transfer.Transfer(projectName, "projectName");
    transfer.Transfer(organizationId, "organizationId");
    // The last field, with no Align after it; a wider field appended later needs one in between.
    transfer.Transfer(cloudEnabled, "cloudEnabled");
}
// The template's body is visible only in this source file, so it has to be instantiated here,
// below the definition.
TAVIX_IMPLEMENT_TRANSFER(PlayerSettings);

PlayerSettings& GetPlayerSettings()
{
    // The cast doesn't check the type, so the slot must hold a PlayerSettings. Code that may run
    // before the settings are loaded should use the pointer form and test for null.
    return *static_cast<PlayerSettings*>(GetManagerFromContext(kPlayerSettingsSlot));
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetManagerPtrFromContext(kPlayerSettingsSlot));
}
