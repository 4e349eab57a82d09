#pragma once
// The displays the front end renders to: one connection per screen the host
// reports (the main screen and external ones), each with its view's layer and,
// once rendering is set up for it, a display surface. The manager drives every
// surface's frame (start, end, present), follows screens as they connect and
// disconnect, and tells the scripts when the set changed. Main thread only.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Classes/FrontEnd/Tavix/DisplaySurface.h"

struct EAGLLayer;
struct HostScreen;

// What a surface is (re)built with.
struct RenderingSurfaceParams
{
    int32_t sampleCount;  // below 2: none
    int32_t renderWidth;  // 0 or less: the screen's
    int32_t renderHeight;
    int32_t srgbTarget;
    int32_t noDepthAndStencil;
    int32_t useTextureCache;
};

class DisplayConnection
{
public:
    explicit DisplayConnection(HostScreen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The main display's view: its layer (not owned); the screen size is the
    // layer's bounds times its scale, each bound rounded half away from zero.
    void CreateWithLayer(EAGLLayer* layer);
    // Other screens: a window and a rendering view of the screen's bounds and
    // scale, shown at once when asked; nothing when a view exists.
    void CreateView(bool rendering, bool showRightAway = true);
    void ShouldShowWindow(bool show);
    // The surface of the selected API, made once.
    void InitRendering();
    void RecreateSurface(const RenderingSurfaceParams& params);
    // Rebuilt at the end of the next Present.
    void RequestRenderingResolution(double width, double height);
    void Present();

    HostScreen* Screen() const { return m_Screen; }
    EAGLLayer* Layer() const { return m_Layer; }
    bool HasView() const { return m_Layer != nullptr; }
    double ScreenWidth() const { return m_ScreenWidth; }
    double ScreenHeight() const { return m_ScreenHeight; }
    TavixDisplaySurfaceBase* Surface() const { return m_Surface; }
    TavixDisplaySurfaceGLES* SurfaceGLES() const;
    TavixDisplaySurfaceMTL* SurfaceMTL() const;
    bool NeedsRecreateSurface() const { return m_NeedRecreateSurface; }
    double RequestedRenderingWidth() const { return m_RequestedRenderingWidth; }
    double RequestedRenderingHeight() const { return m_RequestedRenderingHeight; }

private:
    bool m_NeedRecreateSurface = false;
    double m_RequestedRenderingWidth = -1.0;
    double m_RequestedRenderingHeight = -1.0;
    HostScreen* m_Screen;
    bool m_HasWindow = false;
    EAGLLayer* m_Layer = nullptr;
    std::unique_ptr<EAGLLayer> m_OwnLayer;  // other screens' views
    // On Metal the view's layer is a Metal layer: its drawables have the
    // screen's size in pixels.
    Metal::Ref<Metal::Layer> m_MetalLayer;
    double m_ScreenWidth = 0.0;
    double m_ScreenHeight = 0.0;
    TavixDisplaySurfaceBase* m_Surface = nullptr;  // one of the two below
    std::unique_ptr<TavixDisplaySurfaceGLES> m_SurfaceGLES;
    std::unique_ptr<TavixDisplaySurfaceMTL> m_SurfaceMTL;
};

class DisplayManager
{
public:
    // Makes the one manager; a second call is a programming error.
    static void Initialize();
    // The manager, made on first use.
    static DisplayManager& Instance();
    // Ends it with every connection (the application's end, tests).
    static void Shutdown();

    DisplayConnection* MainDisplay() const { return m_MainDisplay; }
    int DisplayCount() const { return int(m_Connections.size()); }
    // The screen's connection, or null.
    DisplayConnection* Display(const HostScreen* screen) const;
    bool DisplayAvailable(const HostScreen* screen) const { return Display(screen) != nullptr; }
    // Every connection that has a surface, in connection order.
    template <typename F>
    void EnumerateDisplays(F&& f) const
    {
        for (const auto& entry : m_Connections)
            if (entry.second->Surface() != nullptr)
                f(*entry.second);
    }

    void StartFrameRendering();
    void EndFrameRendering();
    void Present();

    void ScreenDidConnect(HostScreen* screen);
    // Cameras rendering into the screen's surface go back to the back buffer
    // before the connection goes.
    void ScreenDidDisconnect(HostScreen* screen);
    // The scripts' display list from the connected screens.
    void UpdateDisplayListInTavix();

private:
    DisplayManager();
    void RegisterScreen(HostScreen* screen);

    std::vector<std::pair<HostScreen*, std::unique_ptr<DisplayConnection>>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
};

// The engine's view of displays: a display is named by its screen.
int GetDisplayCount();
bool IsDisplayAvailable(const void* screen);
// A view and surface on first use; the main display current again afterwards.
void EnsureDisplayReady(DisplayConnection* connection);
void GetDisplaySize(const void* screen, int* width, int* height);
void GetDisplayRenderBuffers(const void* screen, RenderSurfaceBase** color,
                             RenderSurfaceBase** depth);
// The main screen's goes to the screen manager, the others' apply after their
// next present.
void SetDisplayRenderingResolution(const void* screen, int width, int height);
EAGLContext* GetMainDisplayContext();
void StartFrameRenderingOnDisplays();
