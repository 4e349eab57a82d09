/*
 * Keeps the requested and current screen size and orientation in one process-wide record and
 * answers the engine's screen queries from it. Requests are only stored;
 * UpdateSurfaceSizeAndOrientation combines them with the surface the view reports and decides what
 * becomes current. One helper turns the requested size to fit the orientation whenever a request
 * or a report arrives. The sleep timeout and the density are asked of the platform instead of
 * being kept here.
 */
#include "Classes/EntryPoints/ScreenManagerIPhone.h"

#include <utility>

#include "Classes/EntryPoints/DeviceIdentification.h"
#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Streaming/PlayerSettings.h"

namespace
{
// A requested size of zero or less means no request, and the surface's own size is used. Zero for
// an orientation means it is unknown or automatic.
struct ScreenState
{
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    int currentWidth = 0;
    int currentHeight = 0;
    int requestedWidth = -1;
    int requestedHeight = -1;
    int currentOrientation = 0;
    int requestedOrientation = 0;
};
ScreenState s_State;

// A portrait request has width <= height, a landscape one width >= height.
void NormalizeRequestedSize(int orientation)
{
    // Both sides must be set, or a swap would move the missing value to the other side.
    if (s_State.requestedWidth <= 0 || s_State.requestedHeight <= 0)
        return;
    // In portrait a request of 960 by 640 becomes 640 by 960; in landscape the reverse happens. A
    // square request fits either way and is left alone.
    if ((IsPortraitOrientation(orientation) && s_State.requestedHeight < s_State.requestedWidth) ||
        (IsLandscapeOrientation(orientation) && s_State.requestedWidth < s_State.requestedHeight))
        std::swap(s_State.requestedWidth, s_State.requestedHeight);
}

// The idle timer's answer while it runs.
constexpr int kActiveSleepTimeout = 15;
}  // namespace

void ScreenManagerIPhone::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    s_State.requestedWidth = width;
    s_State.requestedHeight = height;
    // While rotation is automatic this fits the size to the current orientation, otherwise to the
    // requested one.
    NormalizeRequestedSize(GetEffectiveRequestedOrientation());
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    // The last value is a constant 60, whatever refresh rate was requested.
    return {s_State.currentWidth, s_State.currentHeight, 60};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    // The timeout itself is not stored: after SetSleepTimeout(120) this answers 15, and only -1
    // reads back as given.
    return HostIsIdleTimerDisabled() ? -1 : kActiveSleepTimeout;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    HostSetIdleTimerDisabled(timeout == -1);
}

int ScreenManagerIPhone::GetWidth() const
{
    return s_State.currentWidth;
}

int ScreenManagerIPhone::GetHeight() const
{
    return s_State.currentHeight;
}

float ScreenManagerIPhone::GetDPI() const
{
    return QueryScreenDPI();
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    s_State.requestedOrientation = orientation;
    // Automatic rotation names no shape, so the size is fitted to the orientation in force now.
    NormalizeRequestedSize(orientation == kAutoRotation ? s_State.currentOrientation : orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const
{
    return s_State.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    PrintfConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ScreenManagerIPhone::InitOrientationsFromPlayerSettings()
{
    const PlayerSettings& settings = GetPlayerSettings();
    // The codes are single bits, not the orientation numbers used for requests. Landscape right is
    // 8 and landscape left 4.
    EnableOrientation(1, settings.allowedAutorotateToPortrait);
    EnableOrientation(2, settings.allowedAutorotateToPortraitUpsideDown);
    EnableOrientation(8, settings.allowedAutorotateToLandscapeRight);
    EnableOrientation(4, settings.allowedAutorotateToLandscapeLeft);
}

void ScreenManagerIPhone::RequestDefaultOrientation(int setting)
{
    static const int kRequests[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight,
                                    kLandscapeLeft};
    // The range test keeps a stray setting from reading past the table, and leaves the earlier
    // request standing.
    if (setting >= 0 && setting < 4)
        RequestOrientation(kRequests[setting]);
}

int ScreenManagerIPhone::UpdateSurfaceSizeAndOrientation(int surfaceWidth, int surfaceHeight,
                                                         int orientation)
{
    s_State.surfaceWidth = surfaceWidth;
    s_State.surfaceHeight = surfaceHeight;
    s_State.currentOrientation = orientation;
    // The unknown orientation is recorded, but the current size and the request stay as they were.
    if (orientation == kOrientationUnknown)
        return kOrientationUnknown;
    // Both tests read the orientation as reported.
    int corrected = orientation;
    // When shape and orientation disagree, the shape wins: a 960 by 640 surface reported as
    // portrait becomes landscape left, and a 640 by 960 one reported as landscape left becomes
    // portrait upside down.
    if (IsPortraitOrientation(orientation) && surfaceHeight < surfaceWidth)
        corrected = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    if (IsLandscapeOrientation(orientation) && surfaceWidth < surfaceHeight)
        corrected = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    s_State.currentOrientation = corrected;
    // This must come before the current size is chosen below, because it may swap the requested
    // sides.
    NormalizeRequestedSize(corrected);
    // A fixed request gives way to the orientation actually reached, while automatic rotation
    // stays requested.
    if (s_State.requestedOrientation != kAutoRotation)
        s_State.requestedOrientation = s_State.currentOrientation;
    // A request outranks the surface: 640 by 960 requested on a 1280 by 1920 surface makes 640 by
    // 960 current.
    s_State.currentWidth = s_State.requestedWidth > 0 ? s_State.requestedWidth : surfaceWidth;
    s_State.currentHeight = s_State.requestedHeight > 0 ? s_State.requestedHeight : surfaceHeight;
    return s_State.currentOrientation;
}

int ScreenManagerIPhone::GetEffectiveRequestedOrientation() const
{
    return s_State.requestedOrientation == kAutoRotation ? s_State.currentOrientation
                                                         : s_State.requestedOrientation;
}

bool ScreenManagerIPhone::IsAutorotationRequested() const
{
    return s_State.requestedOrientation == kAutoRotation;
}

void ScreenManagerIPhone::SetCurrentScreenSize(int width, int height)
{
    s_State.currentWidth = width;
    s_State.currentHeight = height;
    // The registry may not exist yet; the size is kept either way.
    if (RenderRegistry* registry = GetRenderRegistryPtr())
        registry->SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
}

int ScreenManagerIPhone::GetRequestedWidth() const
{
    return s_State.requestedWidth;
}

int ScreenManagerIPhone::GetRequestedHeight() const
{
    return s_State.requestedHeight;
}

void ScreenManagerIPhone::OnOrientationsEnabled()
{
    // The front end may leave this call unset, and then nothing happens.
    if (auto attemptRotation = g_FrontEndCalls->attemptRotationToDeviceOrientation)
        attemptRotation();
}

ScreenManagerIPhone& GetScreenManagerIPhone()
{
    // The cast is unchecked, so InstallScreenManagerIPhone must have run before the screen manager
    // was created.
    return static_cast<ScreenManagerIPhone&>(GetScreenManager());
}

void InstallScreenManagerIPhone()
{
    // Only the factory is registered here; the manager is allocated when the factory is called.
    g_ScreenManagerCalls.Install("TavixEntryPoints", {[]() -> ScreenManager* {
                                     return TAVIX_NEW(ScreenManagerIPhone, kMemManager)();
                                 }});
}

void ResetScreenManagerIPhoneState()
{
    s_State = ScreenState();
}
