#pragma once
// ScreenManager: the engine's one source of screen state: the size cameras and
// scripts render at, the dots per inch, the orientation and the orientations
// allowed, pending resolution requests, the sleep timeout and the cursor. The
// platform installs the class it makes (ScreenManagerIPhone); without one the
// base is made. Main thread only.
//
// It also owns the LowerResBlitTexture: the texture that stands for the
// engine's render target when the front end copies it to a screen of another
// size.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Runtime/Graphics/Texture.h"

// Orientation codes: 1 portrait, 2 upside down, 3 landscape left, 4 landscape
// right; 5 in a request means automatic rotation, 0 none reported yet.
enum ScreenOrientation
{
    kOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

inline bool IsPortraitOrientation(int orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}
inline bool IsLandscapeOrientation(int orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

struct ScreenResolution
{
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

class ScreenManager
{
public:
    ScreenManager() = default;
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Virtual operations, in slot order.
    virtual void RequestResolution(int width, int height, int fullScreen, int refreshRate);
    // Applies a pending request through SetResolutionImmediate, each missing
    // value taken from the current state; false when nothing was pending.
    virtual bool ApplyRequestedResolution();
    virtual bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate);
    // None here: the list is empty.
    virtual int GetResolutionCount() const { return 0; }
    virtual ScreenResolution GetSystemResolution() const { return GetCurrentResolution(); }
    virtual ScreenResolution GetCurrentResolution() const;
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual int GetCursorLockState() const { return 0; }
    virtual void SetCursorLockState(int) {}
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}
    virtual bool GetMouseInsideWindow() const { return m_MouseInsideWindow; }
    virtual void SetMouseInsideWindow(bool inside);
    virtual int GetWidth() const { return int(m_Width); }
    virtual int GetHeight() const { return int(m_Height); }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_FullScreen; }
    virtual bool IsStereoscopic() const { return false; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_Orientation; }
    virtual void SetScreenOrientation(int orientation) { m_Orientation = orientation; }
    // Rounds to the nearest whole pixel.
    virtual void SetScreenSize(float width, float height);
    // Sets (enabled) or clears the mask's bits, then lets the platform rotate.
    virtual void EnableOrientation(int mask, bool enabled);

    // Stores the requested full-screen flag.
    void RequestSetFullscreen(bool fullScreen) { m_RequestedFullScreen = fullScreen ? 1 : 0; }
    // The pending full-screen request: -1 none, 0 windowed, 1 full screen.
    int GetRequestedFullScreen() const { return m_RequestedFullScreen; }
    // False also drops a cursor lock.
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    bool GetAllowShowCursor() const { return m_AllowShowCursor; }
    int GetEnabledOrientations() const { return m_EnabledOrientations; }
    bool IsOrientationEnabled(int orientation) const
    {
        return orientation >= 1 && orientation <= 4 &&
               (m_EnabledOrientations & (1 << (orientation - 1))) != 0;
    }
    int GetStoredRequestedOrientation() const { return m_RequestedOrientation; }

    // Made on first use, then kept; null without a graphics device.
    Texture* GetLowerResBlitTexture();

protected:
    // Lets the platform follow a change of the allowed orientations.
    virtual void OnOrientationsEnabled() {}

private:
    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullScreen = -1;
    int32_t m_RequestedRefreshRate = -1;
    bool m_AllowShowCursor = true;
    bool m_AllowCursorLock = true;
    bool m_MouseInsideWindow = false;
    bool m_FullScreen = false;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    int32_t m_EnabledOrientations = 0;
    int32_t m_Orientation = kPortrait;
    int32_t m_RequestedOrientation = 0;
    int32_t m_LowerResBlitTexture = 0;  // instance ID
};

// The texture the front end blits an engine render target of another size
// from: it owns no pixels and is never uploaded; the front end sets its size,
// texel size and device texture before each copy.
class LowerResBlitTexture : public Texture
{
public:
    explicit LowerResBlitTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    int GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference&, int = 0) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    void SetDataSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }

    // Drops the device's entry for its texture ID before the ID goes: the
    // texture behind it belongs to a display surface.
    void CleanupBeforeDestroy() override;

protected:
    ~LowerResBlitTexture() override = default;

private:
    int m_Width = 0;
    int m_Height = 0;
};

// What the platform's entry points (TavixEntryPoints) install when the
// application starts.
struct ScreenManagerCalls
{
    // Makes the platform's manager (without it the base is made).
    ScreenManager* (*makeScreenManager)();
};
extern constinit CallTable<ScreenManagerCalls> g_ScreenManagerCalls;
// At engine initialisation and clean-up.
void CreateScreenManager();
void ReleaseScreenManager();
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
