#pragma once
// The platform's screen manager: sizes and orientations come from the rendering
// view's surface, requests go back to the front end, the sleep timeout is the
// system's idle timer. Its state is process-wide: it outlives the manager.

#include "Runtime/Graphics/ScreenManager.h"

class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override;
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    ScreenResolution GetCurrentResolution() const override;
    int GetSleepTimeout() const override;
    void SetSleepTimeout(int timeout) override;
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    // Refused with a console line: the orientation changes only through
    // RequestOrientation and the front end.
    void SetScreenOrientation(int orientation) override;

    // The orientations the player settings allow to rotate to.
    void InitOrientationsFromPlayerSettings();
    // 0, 1, 2, 3 request 1, 2, 4, 3; anything else requests nothing.
    void RequestDefaultOrientation(int setting);
    // The rendering view's surface size and interface orientation; answers the
    // orientation now current (0, and nothing else, for 0).
    int UpdateSurfaceSizeAndOrientation(int surfaceWidth, int surfaceHeight, int orientation);
    // The request, or the current orientation while rotation is automatic.
    int GetEffectiveRequestedOrientation() const;
    bool IsAutorotationRequested() const;
    // Sets the current size and the render registry's window rectangle.
    void SetCurrentScreenSize(int width, int height);
    // Above 0 when a size is requested.
    int GetRequestedWidth() const;
    int GetRequestedHeight() const;

protected:
    // The interface may now turn to the device's orientation.
    void OnOrientationsEnabled() override;
};

ScreenManagerIPhone& GetScreenManagerIPhone();
// Makes CreateScreenManager make this class.
void InstallScreenManagerIPhone();
// Forgets the process-wide state (tests).
void ResetScreenManagerIPhoneState();
