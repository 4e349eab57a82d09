/*
 * Keeps one connection per host screen and builds, resizes, presents and tears down the OpenGL ES
 * surface behind it. A connection gains a layer first, then a surface, then its buffers;
 * RecreateSurface compares the wanted sizes and settings with those held in the surface and
 * rebuilds the buffers the difference calls for. The engine reaches a screen through the free
 * functions at the end, which find its connection and prepare it on first use. Screens that come
 * and go later arrive through the host's observer, which updates the connections and then the
 * scripts' display list.
 */
#include "Classes/Tavix/DisplayManager.h"

#include <algorithm>
#include <cmath>

#include "Platform/GLContext/EAGLLayer.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Platform/Host/HostAssertion.h"
#include "Platform/Host/HostScreens.h"
#include "Runtime/Platform/iPhone/EngineUtilities.h"
#include "Runtime/Platform/iPhone/FrontEndEntryPoints.h"
#include "Runtime/Platform/iPhone/PlatformEvents.h"
#include "Runtime/Platform/iPhone/RenderSurfaces.h"
#include "Runtime/ScriptingAPI/Display.h"

namespace
{
const char kSourceFile[] = "Classes/Tavix/DisplayManager.cpp";

// Made by Initialize or by the first Instance call. It is still null while the constructor runs,
// so nothing the constructor calls may go through Instance, which would start a second manager.
DisplayManager* s_Manager = nullptr;

// The display surfaces' operations by API: only OpenGL ES exists on this host.
void CreateSystemBuffers(TavixDisplaySurfaceGLES* surface)
{
    CreateSystemBuffersGLES(surface);
}

bool HasSystemBuffers(const TavixDisplaySurfaceGLES* surface)
{
    return surface->systemFramebuffer != 0;
}
}  // namespace

// Connections.

DisplayConnection::DisplayConnection(HostScreen* screen) : m_Screen(screen)
{
    // The screen's one mode is its preferred one.
    m_ScreenWidth = double(screen->boundsWidth) * double(screen->scale);
    m_ScreenHeight = double(screen->boundsHeight) * double(screen->scale);
}

DisplayConnection::~DisplayConnection()
{
    // The buffers are destroyed while the surface still names its context, because these calls
    // make that context current for their GL work. The context and layer are cleared only
    // afterwards.
    if (TavixDisplaySurfaceGLES* surface = m_Surface.get())
    {
        DestroySystemBuffersGLES(surface);
        DestroyTargetBuffersGLES(surface);
        DestroyDepthBufferGLES(surface);
        ReleaseEngineBuffersGLES(surface);
        surface->context = nullptr;
        surface->layer = nullptr;
        m_Surface.reset();
    }
    if (m_HasWindow)
        m_Screen->windowShown = false;
}

// The layer is borrowed, so its owner must keep it alive as long as the connection uses it. Bounds
// are rounded to whole points before scaling: a width of 319.6 at scale 2 gives 640, not 639.2.
void DisplayConnection::CreateWithLayer(EAGLLayer* layer)
{
    m_Layer = layer;
    const float width = std::round(layer->boundsWidth);
    const float height = std::round(layer->boundsHeight);
    m_ScreenWidth = double(width) * double(layer->contentScale);
    m_ScreenHeight = double(height) * double(layer->contentScale);
}

// Gives a secondary screen a window and a layer of its own. The main screen is refused, as its
// layer has to come in through CreateWithLayer. A connection that already has a layer is left as
// it is, and the first argument is ignored.
void DisplayConnection::CreateView(bool, bool showRightAway)
{
    if (m_Screen == HostGetMainScreen())
    {
        HostAssertionFailure(
            "DisplayConnection for mainScreen should be created with createWithWindow:andView:",
            kSourceFile, __LINE__);
        return;
    }
    if (m_Layer != nullptr)
        return;
    // Tells the destructor that this connection has a window to hide again.
    m_HasWindow = true;
    m_OwnLayer = std::make_unique<EAGLLayer>();
    m_OwnLayer->boundsWidth = m_Screen->boundsWidth;
    m_OwnLayer->boundsHeight = m_Screen->boundsHeight;
    m_OwnLayer->contentScale = m_Screen->scale;
    CreateWithLayer(m_OwnLayer.get());
    if (showRightAway)
        m_Screen->windowShown = true;
}

void DisplayConnection::ShouldShowWindow(bool show)
{
    m_Screen->windowShown = show;
}

// Null until InitRendering has made the surface, so a caller that may come earlier has to check.
TavixDisplaySurfaceGLES* DisplayConnection::SurfaceGLES() const
{
    if (m_Surface && m_Surface->api == apiMetal)
        HostAssertionFailure("_surface->api != apiMetal", kSourceFile, __LINE__);
    return m_Surface.get();
}

// Does nothing when a surface exists. The layer must be set by now, since the surface takes its
// pointer here and RecreateSurface reads its bounds. The new surface starts with zero sizes and GL
// names, which is what makes the first RecreateSurface build everything.
void DisplayConnection::InitRendering()
{
    if (m_Surface)
        return;
    m_Surface = std::make_unique<TavixDisplaySurfaceGLES>();
    *m_Surface = TavixDisplaySurfaceGLES();
    m_Surface->layer = m_Layer;
    // Framebuffers are not shared between contexts, and the engine binds the
    // surfaces' own: every display draws with the engine's context.
    m_Surface->context = GetMainGLESContext();
    m_Surface->api = GetSelectedRenderingAPI();
}

// Brings the surface to the given parameters and rebuilds only what they affect. With a layer of
// 320x480 at scale 2 the screen is 640x960; a fresh surface holds 0x0, so every buffer is made.
// Asking later for 320x480 rebuilds the target and depth buffers and keeps the system ones.
void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering();
    TavixDisplaySurfaceGLES* surface = m_Surface.get();
    const double scale = double(float(m_Screen->scale));
    const double screenWidth = double(m_Layer->boundsWidth) * scale;
    const double screenHeight = double(m_Layer->boundsHeight) * scale;
    m_ScreenWidth = screenWidth;
    m_ScreenHeight = screenHeight;

    const bool screenChanged = double(surface->screenWidth) != screenWidth ||
                               double(surface->screenHeight) != screenHeight;
    const bool multisampleChanged =
        IsMultisampleAvailable() && surface->sampleCount != params.sampleCount;
    // A size of zero or less means the screen's size. This still reads the old screen size, which
    // does not matter: if that has changed, screenChanged alone forces the rebuild below.
    const uint32_t renderWidth =
        params.renderWidth > 0 ? uint32_t(params.renderWidth) : surface->screenWidth;
    const uint32_t renderHeight =
        params.renderHeight > 0 ? uint32_t(params.renderHeight) : surface->screenHeight;
    bool recreateTarget = false;
    bool recreateDepth = false;
    if (screenChanged || surface->renderWidth != renderWidth ||
        surface->renderHeight != renderHeight)
    {
        // Colour target and depth buffer must agree in size, so a new size replaces both.
        recreateTarget = recreateDepth = true;
    }
    else
    {
        recreateTarget =
            multisampleChanged || (surface->useTextureCache != 0) != (params.useTextureCache != 0);
        recreateDepth = multisampleChanged ||
                        (surface->noDepthAndStencil != 0) != (params.noDepthAndStencil != 0);
    }

    // Stored only after the comparisons above, which need the old values, and before the create
    // calls below, which receive nothing but the surface.
    surface->screenWidth = uint32_t(screenWidth);
    surface->screenHeight = uint32_t(screenHeight);
    // Worked out again because the screen size may just have changed; a rendering size that
    // follows the screen has to follow the new one.
    surface->renderWidth =
        params.renderWidth > 0 ? uint32_t(params.renderWidth) : surface->screenWidth;
    surface->renderHeight =
        params.renderHeight > 0 ? uint32_t(params.renderHeight) : surface->screenHeight;
    // Without multisampling the count is held at 0, and multisampleChanged ignores the requested
    // count, so asking for 4 samples does not cause a rebuild on every call.
    surface->sampleCount = IsMultisampleAvailable() ? params.sampleCount : 0;
    surface->useTextureCache = params.useTextureCache;
    surface->srgbTarget = params.srgbTarget;
    surface->noDepthAndStencil = params.noDepthAndStencil;

    // The system buffers depend on the screen alone, so a new rendering size or sample count does
    // not touch them.
    const bool recreateSystem = screenChanged || !HasSystemBuffers(surface);
    if (recreateSystem)
        CreateSystemBuffers(surface);
    if (recreateTarget)
        CreateTargetBuffersGLES(surface);
    if (recreateDepth)
        CreateDepthBufferGLES(surface);
    // A new depth buffer needs its engine surface too, or the engine would
    // keep drawing with the deleted one.
    if (recreateTarget || recreateSystem || recreateDepth)
        BindEngineBuffersGLES(surface);
}

// Only records the wish. Present applies it after the current frame is shown, so the buffers are
// not replaced while the engine is drawing into them. A second request before then overwrites the
// first.
void DisplayConnection::RequestRenderingResolution(double width, double height)
{
    m_RequestedRenderingWidth = width;
    m_RequestedRenderingHeight = height;
    m_NeedRecreateSurface = true;
}

void DisplayConnection::Present()
{
    TavixDisplaySurfaceGLES* surface = m_Surface.get();
    if (surface == nullptr)
        return;
    PreparePresentGLES(surface);
    PresentSurfaceGLES(surface);
    if (!m_NeedRecreateSurface)
        return;
    // Carries over the surface's present settings so that only the rendering size changes.
    RenderingSurfaceParams params = {surface->sampleCount,
                                     int32_t(m_RequestedRenderingWidth),
                                     int32_t(m_RequestedRenderingHeight),
                                     surface->srgbTarget,
                                     surface->noDepthAndStencil,
                                     surface->cvTextureCache != nullptr ? 1 : 0};
    RecreateSurface(params);
    m_NeedRecreateSurface = false;
    // Replaces the request with the size really in use: after a request of -1 on a screen 640
    // pixels wide, the width reads 640.
    m_RequestedRenderingWidth = surface->renderWidth;
    m_RequestedRenderingHeight = surface->renderHeight;
}

// The manager.

void DisplayManager::Initialize()
{
    if (s_Manager != nullptr)
    {
        HostAssertionFailure("[DisplayManager Initialize] called after creating handler",
                             kSourceFile, __LINE__);
        return;
    }
    s_Manager = new DisplayManager();
}

// Creates the manager on demand, so it also works without Initialize, and would make a new one if
// called after Shutdown.
DisplayManager& DisplayManager::Instance()
{
    if (s_Manager == nullptr)
        s_Manager = new DisplayManager();
    return *s_Manager;
}

// The engine's calls and the screen observer are removed before the delete. Both go through
// Instance, and one arriving later would bring a new manager to life.
void DisplayManager::Shutdown()
{
    TavixEngine::GetDisplayPlatformCalls() = {};
    HostSetScreenObserver({});
    delete s_Manager;
    s_Manager = nullptr;
}

DisplayManager::DisplayManager()
{
    // Scripts' displays are answered by these connections.
    TavixEngine::GetDisplayPlatformCalls() = {
        &GetDisplaySize,
        [](const void* screen, void** color, void** depth)
        {
            // These start as null because GetDisplayRenderBuffers leaves them untouched for an
            // unknown screen; the caller then gets null buffers.
            RenderSurfaceBase* surfaces[2] = {nullptr, nullptr};
            GetDisplayRenderBuffers(screen, &surfaces[0], &surfaces[1]);
            *color = surfaces[0];
            *depth = surfaces[1];
        },
        &SetDisplayRenderingResolution,
        &PlatformActivateDisplay,
        &PlatformSetDisplayParams,
        &PlatformRelativeMouseAt,
    };
    HostSetScreenObserver({[](HostScreen* screen) { Instance().ScreenDidConnect(screen); },
                           [](HostScreen* screen) { Instance().ScreenDidDisconnect(screen); }});
    for (HostScreen* screen : HostGetScreens())
        RegisterScreen(screen);
    // Looked up after the loop, since Display searches the connections registered there.
    m_MainDisplay = Display(HostGetMainScreen());
}

// Keeps at most one connection per screen. Registering a known screen again replaces its entry in
// place, which destroys the old connection along with its buffers.
void DisplayManager::RegisterScreen(HostScreen* screen)
{
    auto connection = std::make_unique<DisplayConnection>(screen);
    for (auto& entry : m_Connections)
        if (entry.first == screen)
        {
            entry.second = std::move(connection);
            return;
        }
    m_Connections.emplace_back(screen, std::move(connection));
}

// Returns null for a screen without a connection. The manager keeps ownership, and the pointer
// ends with the entry.
DisplayConnection* DisplayManager::Display(const HostScreen* screen) const
{
    for (const auto& entry : m_Connections)
        if (entry.first == screen)
            return entry.second.get();
    return nullptr;
}

// BeginFrameGLES and EndFrameGLES are empty on OpenGL ES, so a display whose surface is still null
// can pass through here.
void DisplayManager::StartFrameRendering()
{
    EnumerateDisplays([](DisplayConnection& display) { BeginFrameGLES(display.SurfaceGLES()); });
}

void DisplayManager::EndFrameRendering()
{
    EnumerateDisplays([](DisplayConnection& display) { EndFrameGLES(display.SurfaceGLES()); });
}

void DisplayManager::Present()
{
    EnumerateDisplays([](DisplayConnection& display) { display.Present(); });
}

void DisplayManager::ScreenDidConnect(HostScreen* screen)
{
    RegisterScreen(screen);
    UpdateDisplayListInTavix();
}

void DisplayManager::ScreenDidDisconnect(HostScreen* screen)
{
    auto found = std::find_if(m_Connections.begin(), m_Connections.end(),
                              [screen](const auto& entry) { return entry.first == screen; });
    if (found == m_Connections.end())
        return;
    // Cameras must let go of the buffers before the erase below, which destroys the connection and
    // releases them. A display that was never used has no surface and nothing to detach.
    if (const TavixDisplaySurfaceBase* surface = found->second->Surface())
        DetachCamerasFromSurfaces(surface->engineColorBuffer, surface->engineDepthBuffer);
    m_Connections.erase(found);
    UpdateDisplayListInTavix();
}

// Sends the screens in the host's order, not in that of m_Connections. The pointers double as the
// handles that the entry points below take back.
void DisplayManager::UpdateDisplayListInTavix()
{
    std::vector<const void*> screens;
    for (HostScreen* screen : HostGetScreens())
        if (DisplayAvailable(screen))
            screens.push_back(screen);
    UpdateScriptDisplayList(screens.data(), int(screens.size()));
}

// The engine's entry points.

namespace
{
DisplayConnection* ConnectionOf(const void* screen)
{
    return DisplayManager::Instance().Display(static_cast<const HostScreen*>(screen));
}
}  // namespace

int GetDisplayCount()
{
    return DisplayManager::Instance().DisplayCount();
}

bool IsDisplayAvailable(const void* screen)
{
    return DisplayManager::Instance().DisplayAvailable(static_cast<const HostScreen*>(screen));
}

// Prepares a display the first time something asks about it. The view comes first because
// RecreateSurface reads the layer. The two -1 sizes select the screen's own size, and the sample
// count of 0 means no multisampling. Once the system buffers exist, further calls return early.
void EnsureDisplayReady(DisplayConnection* connection)
{
    if (!connection->HasView())
        connection->CreateView(true);
    if (connection->Surface() != nullptr && HasSystemBuffers(connection->SurfaceGLES()))
        return;
    connection->RecreateSurface({0, -1, -1, 0, GetDisableDepthAndStencilBuffers() ? 1 : 0, 0});
    if (DisplayConnection* main = DisplayManager::Instance().MainDisplay())
        if (TavixDisplaySurfaceGLES* surface = main->SurfaceGLES())
        {
            SetCurrentContext(surface->context);
            BeginFrameGLES(surface);
        }
}

// Asking for the size is enough to create the display's buffers. For an unknown screen neither
// output is written, so callers should set them beforehand.
void GetDisplaySize(const void* screen, int* width, int* height)
{
    DisplayConnection* connection = ConnectionOf(screen);
    if (connection == nullptr)
        return;
    EnsureDisplayReady(connection);
    *width = int(connection->Surface()->screenWidth);
    *height = int(connection->Surface()->screenHeight);
}

// Either output may be null when it is not wanted; an unknown screen leaves both unwritten.
void GetDisplayRenderBuffers(const void* screen, RenderSurfaceBase** color,
                             RenderSurfaceBase** depth)
{
    DisplayConnection* connection = ConnectionOf(screen);
    if (connection == nullptr)
        return;
    EnsureDisplayReady(connection);
    if (color != nullptr)
        *color = connection->Surface()->engineColorBuffer;
    if (depth != nullptr)
        *depth = connection->Surface()->engineDepthBuffer;
}

void SetDisplayRenderingResolution(const void* screen, int width, int height)
{
    DisplayConnection* connection = ConnectionOf(screen);
    if (connection == nullptr)
        return;
    EnsureDisplayReady(connection);
    // The main display's size goes through the engine-wide request; another display keeps its own,
    // applied at its next Present.
    if (connection == DisplayManager::Instance().MainDisplay())
        RequestRenderingResolution(unsigned(width), unsigned(height));
    else
        connection->RequestRenderingResolution(width, height);
}

// Null until the main display has a surface.
EAGLContext* GetMainDisplayContext()
{
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    return main != nullptr && main->Surface() != nullptr ? main->SurfaceGLES()->context : nullptr;
}

void StartFrameRenderingOnDisplays()
{
    DisplayManager::Instance().StartFrameRendering();
}
