#pragma once
// PlayerSettings: the project-wide settings chosen when the game was built
// (orientation and rotation, rendering size and options, background and audio
// behaviour, identifiers, assets kept referenced). The first global manager of
// the main data file. Most fields serve other platforms: they are read, kept
// and written back.

#include <cstdint>
#include <vector>

#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectTypes/PPtr.h"

// The aspect ratios a stand-alone window may take.
struct AspectRatios
{
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;
    bool others = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// What the settings ask of the graphics device; the device installs them when
// it exists. Without them there is no device and no linear colour.
struct PlayerSettingsDeviceQueries
{
    bool (*isGfxDevice)() = nullptr;
    bool (*hasLinearColorSupport)() = nullptr;
};
void SetPlayerSettingsDeviceQueries(const PlayerSettingsDeviceQueries& queries);

class PlayerSettings : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit PlayerSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // Registers the fields' former names before any file is read.
    static void InitializeClass();
    // After the graphics device exists: sets the default cursor.
    static void PostInitializeClass();
    static void CleanupClass() {}

    // Sets the default cursor when awake mode is 1 or 2 and a device exists.
    void OnAfterLoad(AwakeMode awakeMode) override;
    // Clamps m_RenderingPath to 0..3 and m_ActiveColorSpace to 0..1.
    void CheckConsistency() override;

    // Index 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape
    // left; any other index reports an error and answers false.
    bool GetAutoRotationAllowed(int orientation) const;
    // m_ActiveColorSpace when the device can render linear colour, else gamma (0).
    int GetDesiredColorSpace() const;
    int GetMobileRenderingPath() const { return m_MobileRenderingPath; }
    bool GetSubmitAnalytics() const { return submitAnalytics; }

    bool AndroidProfiler;
    int32_t defaultScreenOrientation;
    int32_t targetDevice;
    int32_t targetResolution;  // 2 reads as 0 and 1 as 6 (retired values)
    int32_t accelerometerFrequency;
    EngineString companyName;
    EngineString productName;
    PPtr<Object> defaultCursor;  // a Texture2D
    Vector2f cursorHotspot;
    uint8_t reserved0;  // kept and written back; nothing reads it
    int32_t defaultScreenWidth;
    int32_t defaultScreenHeight;
    int32_t defaultScreenWidthWeb;
    int32_t defaultScreenHeightWeb;
    int32_t m_RenderingPath;
    int32_t m_MobileRenderingPath;
    int32_t m_ActiveColorSpace;
    bool m_MTRendering;
    bool m_MobileMTRendering;
    bool m_Stereoscopic3D;
    int32_t iosShowActivityIndicatorOnLoading;
    int32_t androidShowActivityIndicatorOnLoading;
    int32_t iosAppInBackgroundBehavior;
    int32_t displayResolutionDialog;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool disableDepthAndStencilBuffers;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool runInBackground;
    bool captureSingleScreen;
    bool overrideIPodMusic;       // stored as "Override IPod Music"
    bool prepareIOSForRecording;  // stored as "Prepare IOS For Recording"
    bool submitAnalytics;
    bool usePlayerLog;
    bool bakeCollisionMeshes;
    bool forceSingleInstance;
    bool resizableWindow;
    uint8_t reserved1;  // kept and written back; nothing reads it
    bool gpuSkinning;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableFitness;
    bool visibleInBackground;
    int32_t macFullscreenMode;
    int32_t d3d9FullscreenMode;
    int32_t d3d11FullscreenMode;
    uint32_t xboxSpeechDB;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    int32_t xboxOneResolution;
    PPtr<Object> ps3SplashScreen;  // a Texture2D
    int32_t videoMemoryForVertexBuffers;
    int32_t psp2PowerMode;
    bool psp2AcquireBGM;
    AspectRatios m_SupportedAspectRatios;
    EngineString bundleIdentifier;
    EngineString bundleVersion;
    std::vector<PPtr<Object>, stl_allocator<PPtr<Object>, kMemManager>> preloadedAssets;
    bool metroEnableIndependentInputSource;
    bool metroEnableLowLatencyPresentationAPI;
    bool xboxOneDisableKinectGpuReservation;
    bool virtualRealitySupported;
    EngineString cloudProjectId;
    EngineString projectId;
    EngineString projectName;
    EngineString organizationId;
    bool cloudEnabled;

protected:
    ~PlayerSettings() override = default;

private:
    void SetDefaultCursor() const;
};

// The manager in slot 0; GetPlayerSettingsPtr is null before it is loaded.
PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();
