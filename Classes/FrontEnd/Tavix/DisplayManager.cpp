/*
 * Keeps one connection per host screen and carries the engine's display queries and the frame loop
 * to each connection's rendering surface. Screens arrive through the manager's constructor or the
 * host's observer; a surface is made later, on the first query through EnsureDisplayReady or by a
 * direct InitRendering or RecreateSurface. From then on the manager's frame start, frame end and
 * present reach that connection, while connections without a surface are passed over. A new
 * rendering size is only noted when requested, and the surface is rebuilt after the next present.
 * The free functions at the end find the connection by its screen pointer through the single
 * shared manager.
 */
#include "Classes/FrontEnd/Tavix/DisplayManager.h"

#include <algorithm>
#include <cmath>

#include "Classes/EntryPoints/EngineUtilities.h"
#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Classes/EntryPoints/PlatformEvents.h"
#include "Classes/EntryPoints/RenderSurfaces.h"
#include "Platform/GLContext/EAGLLayer.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Platform/Host/HostAssertion.h"
#include "Platform/Host/HostScreens.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "ScriptInterface/ScriptingAPI/Display.h"

namespace
{
const char kSourceFile[] = "Classes/FrontEnd/Tavix/DisplayManager.cpp";

// Still null while the constructor runs, so code there must work on its own members: a call to
// Instance() at that point would start building a second manager.
DisplayManager* s_Manager = nullptr;

// A display surface's operation in the form of its API.
void ByAPI(TavixDisplaySurfaceBase* surface, void (*gles)(TavixDisplaySurfaceGLES*),
           void (*mtl)(TavixDisplaySurfaceMTL*))
{
    // The surface structs have no virtual functions, so the api field alone decides the cast. It
    // must be set before any of these helpers runs, which InitRendering does as its last step.
    if (surface->api == apiMetal)
        mtl(static_cast<TavixDisplaySurfaceMTL*>(surface));
    else
        gles(static_cast<TavixDisplaySurfaceGLES*>(surface));
}

void CreateSystemBuffers(TavixDisplaySurfaceBase* surface)
{
    ByAPI(surface, CreateSystemBuffersGLES, CreateSystemBuffersMTL);
}

void CreateTargetBuffers(TavixDisplaySurfaceBase* surface)
{
    ByAPI(surface, CreateTargetBuffersGLES, CreateTargetBuffersMTL);
}

void CreateDepthBuffer(TavixDisplaySurfaceBase* surface)
{
    ByAPI(surface, CreateDepthBufferGLES, CreateDepthBufferMTL);
}

void BindEngineBuffers(TavixDisplaySurfaceBase* surface)
{
    ByAPI(surface, BindEngineBuffersGLES, BindEngineBuffersMTL);
}

// Has an effect on Metal only, where it takes the layer's next drawable; the OpenGL ES form is
// empty.
void BeginFrame(TavixDisplaySurfaceBase* surface)
{
    ByAPI(surface, BeginFrameGLES, BeginFrameMTL);
}

// Between frames a Metal surface holds no drawable texture: asked here, its
// system buffers are missing and the layer is configured again.
bool HasSystemBuffers(const TavixDisplaySurfaceBase* surface)
{
    if (surface->api == apiMetal)
        return bool(static_cast<const TavixDisplaySurfaceMTL*>(surface)->systemColorTexture);
    return static_cast<const TavixDisplaySurfaceGLES*>(surface)->systemFramebuffer != 0;
}
}  // namespace

// Connections.

DisplayConnection::DisplayConnection(HostScreen* screen) : m_Screen(screen)
{
    // The screen's one mode is its preferred one.
    m_ScreenWidth = double(screen->boundsWidth) * double(screen->scale);
    m_ScreenHeight = double(screen->boundsHeight) * double(screen->scale);
}

// A connection that never got a surface has no buffers to destroy, but its window may still need
// hiding.
DisplayConnection::~DisplayConnection()
{
    if (m_Surface != nullptr)
    {
        if (m_Surface->api == apiMetal && m_Screen == HostGetMainScreen())
        {
            // The main display's surfaces and command queue are also registered outside this
            // class. Both registrations are cleared first, so that neither refers to objects
            // destroyed below.
            SetMainDisplaySurfaces(nullptr, nullptr);
            SetMainDisplayCommandQueue(nullptr);
        }
        // These calls read the api field and the buffers through m_Surface, so they must come
        // before the owning pointers are reset.
        ByAPI(m_Surface, DestroySystemBuffersGLES, DestroySystemBuffersMTL);
        ByAPI(m_Surface, DestroyTargetBuffersGLES, DestroyTargetBuffersMTL);
        ByAPI(m_Surface, DestroyDepthBufferGLES, DestroyDepthBufferMTL);
        ByAPI(m_Surface, ReleaseEngineBuffersGLES, ReleaseEngineBuffersMTL);
        m_Surface = nullptr;
        m_SurfaceGLES.reset();
        m_SurfaceMTL.reset();
    }
    // Set by CreateView alone, so a main display, which gets its layer through CreateWithLayer,
    // leaves its screen's window flag as it is.
    if (m_HasWindow)
        m_Screen->windowShown = false;
}

void DisplayConnection::CreateWithLayer(EAGLLayer* layer)
{
    m_Layer = layer;
    // Rounding comes before scaling: a bound of 414.5 at scale 2 gives 415 x 2 = 830 pixels.
    // RecreateSurface later replaces both sizes with the product of the layer's bounds and the
    // screen's scale, without rounding.
    const float width = std::round(layer->boundsWidth);
    const float height = std::round(layer->boundsHeight);
    m_ScreenWidth = double(width) * double(layer->contentScale);
    m_ScreenHeight = double(height) * double(layer->contentScale);
}

// The first argument is ignored. The layer made here belongs to the connection, and m_Layer merely
// points to it, unlike the main display's borrowed layer.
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

// Null without complaint while no surface exists. Asking for the form of the other API is a
// programming error, so callers check the api field first.
TavixDisplaySurfaceGLES* DisplayConnection::SurfaceGLES() const
{
    if (m_Surface != nullptr && m_Surface->api == apiMetal)
        HostAssertionFailure("_surface->api != apiMetal", kSourceFile, __LINE__);
    return m_SurfaceGLES.get();
}

TavixDisplaySurfaceMTL* DisplayConnection::SurfaceMTL() const
{
    if (m_Surface != nullptr && m_Surface->api != apiMetal)
        HostAssertionFailure("_surface->api == apiMetal", kSourceFile, __LINE__);
    return m_SurfaceMTL.get();
}

// The API is read once, when the surface is made; later calls return at once, so a connection
// keeps that API for its lifetime.
void DisplayConnection::InitRendering()
{
    if (m_Surface != nullptr)
        return;
    const int api = GetSelectedRenderingAPI();
    if (api == apiMetal)
    {
        // make_unique value-initialises the struct, so sizes, flags and pointers start at zero.
        // RecreateSurface relies on this: a stored screen size of 0 x 0 differs from any real one,
        // which makes its first run build every buffer.
        m_SurfaceMTL = std::make_unique<TavixDisplaySurfaceMTL>();
        if (!m_MetalLayer)
            m_MetalLayer = Metal::MakeRef<Metal::Layer>();
        m_SurfaceMTL->layer = m_MetalLayer;
        m_SurfaceMTL->device = GetDefaultMetalDevice();
        // Without a Metal device the queue stays empty, and an empty queue is then registered for
        // the main display.
        if (m_SurfaceMTL->device)
            m_SurfaceMTL->commandQueue = m_SurfaceMTL->device->NewCommandQueue();
        // The Metal device's frames take their command buffers from the main display's queue.
        if (m_Screen == HostGetMainScreen())
            SetMainDisplayCommandQueue(m_SurfaceMTL->commandQueue.Get());
        m_Surface = m_SurfaceMTL.get();
    }
    else
    {
        m_SurfaceGLES = std::make_unique<TavixDisplaySurfaceGLES>();
        m_SurfaceGLES->layer = m_Layer;
        // Framebuffers are not shared between contexts, and the engine binds the
        // surfaces' own: every display draws with the engine's context.
        m_SurfaceGLES->context = GetMainGLESContext();
        m_Surface = m_SurfaceGLES.get();
    }
    m_Surface->api = api;
}

// Compares the wanted settings with those stored in the surface, stores the new ones, then
// rebuilds what the differences call for. The connection must already have a layer, because its
// bounds are read without a check.
void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering();
    TavixDisplaySurfaceBase* surface = m_Surface;
    const double scale = double(float(m_Screen->scale));
    const double screenWidth = double(m_Layer->boundsWidth) * scale;
    const double screenHeight = double(m_Layer->boundsHeight) * scale;
    m_ScreenWidth = screenWidth;
    m_ScreenHeight = screenHeight;
    // The view gives its Metal layer its size in pixels.
    if (m_MetalLayer)
        m_MetalLayer->SetDrawableSize(uint32_t(screenWidth), uint32_t(screenHeight));

    const bool screenChanged = double(surface->screenWidth) != screenWidth ||
                               double(surface->screenHeight) != screenHeight;
    // Without multisampling support the stored count is kept at 0 and the requested one is
    // ignored, so it can't trigger a rebuild.
    const bool multisampleChanged =
        IsMultisampleAvailable() && surface->sampleCount != params.sampleCount;
    // The fallback here is still the old screen size. That is enough for the comparison, since a
    // changed screen forces the rebuild by itself. With a stored screen width of 750 and a request
    // of -1, the width compared is 750.
    const uint32_t renderWidth =
        params.renderWidth > 0 ? uint32_t(params.renderWidth) : surface->screenWidth;
    const uint32_t renderHeight =
        params.renderHeight > 0 ? uint32_t(params.renderHeight) : surface->screenHeight;
    bool recreateTarget = false;
    bool recreateDepth = false;
    if (screenChanged || surface->renderWidth != renderWidth ||
        surface->renderHeight != renderHeight)
    {
        recreateTarget = recreateDepth = true;
    }
    else
    {
        // Flags are compared as truth values, so 1 and 2 count as the same setting.
        recreateTarget =
            multisampleChanged || (surface->useTextureCache != 0) != (params.useTextureCache != 0);
        recreateDepth = multisampleChanged ||
                        (surface->noDepthAndStencil != 0) != (params.noDepthAndStencil != 0);
    }

    // The creation calls below receive nothing but the surface, so all sizes and settings must be
    // stored before them. The render size is worked out again because its fallback is now the new
    // screen size.
    surface->screenWidth = uint32_t(screenWidth);
    surface->screenHeight = uint32_t(screenHeight);
    surface->renderWidth =
        params.renderWidth > 0 ? uint32_t(params.renderWidth) : surface->screenWidth;
    surface->renderHeight =
        params.renderHeight > 0 ? uint32_t(params.renderHeight) : surface->screenHeight;
    surface->sampleCount = IsMultisampleAvailable() ? params.sampleCount : 0;
    surface->useTextureCache = params.useTextureCache;
    surface->srgbTarget = params.srgbTarget;
    surface->noDepthAndStencil = params.noDepthAndStencil;

    const bool recreateSystem = screenChanged || !HasSystemBuffers(surface);
    if (recreateSystem)
        CreateSystemBuffers(surface);
    if (recreateTarget)
        CreateTargetBuffers(surface);
    if (recreateDepth)
        CreateDepthBuffer(surface);
    // A new depth buffer needs its engine surface too, or the engine would
    // keep drawing with the deleted one.
    if (recreateTarget || recreateSystem || recreateDepth)
        BindEngineBuffers(surface);
}

// Just records the wish; a second request before the next present replaces the first. Zero or less
// in a dimension means the screen's size.
void DisplayConnection::RequestRenderingResolution(double width, double height)
{
    m_RequestedRenderingWidth = width;
    m_RequestedRenderingHeight = height;
    m_NeedRecreateSurface = true;
}

void DisplayConnection::Present()
{
    TavixDisplaySurfaceBase* surface = m_Surface;
    if (surface == nullptr)
        return;
    const DisplayPresenter& presenter =
        surface->api == apiMetal ? DisplayPresenterMTL() : DisplayPresenterGLES();
    // The finished frame is shown before any rebuild, because a rebuild replaces the buffers that
    // hold it.
    presenter.PreparePresent(*surface);
    presenter.Present(*surface);
    if (!m_NeedRecreateSurface)
        return;
    // Everything but the size carries over from the current surface. The texture cache setting
    // follows whether a cache really exists, so a target whose cache could not be made is rebuilt
    // without one.
    RenderingSurfaceParams params = {surface->sampleCount,
                                     int32_t(m_RequestedRenderingWidth),
                                     int32_t(m_RequestedRenderingHeight),
                                     surface->srgbTarget,
                                     surface->noDepthAndStencil,
                                     surface->cvTextureCache != nullptr ? 1 : 0};
    RecreateSurface(params);
    m_NeedRecreateSurface = false;
    // The request now reads as the size in effect: after asking for -1 x -1 on a 1920 x 1080
    // screen it holds 1920 x 1080.
    m_RequestedRenderingWidth = surface->renderWidth;
    m_RequestedRenderingHeight = surface->renderHeight;
}

// The manager.

void DisplayManager::Initialize()
{
    // An earlier call to Instance() also counts, since it makes the manager too.
    if (s_Manager != nullptr)
    {
        HostAssertionFailure("[DisplayManager Initialize] called after creating handler",
                             kSourceFile, __LINE__);
        return;
    }
    s_Manager = new DisplayManager();
}

DisplayManager& DisplayManager::Instance()
{
    if (s_Manager == nullptr)
        s_Manager = new DisplayManager();
    return *s_Manager;
}

void DisplayManager::Shutdown()
{
    // Both sets of callbacks go through Instance(), which would make a new manager after the
    // deletion, so they are removed first.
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
            // GetDisplayRenderBuffers writes nothing for an unknown screen; starting from null
            // makes the caller receive two nulls in that case.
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
    // Looked up after the loop, once the connections exist; null when the host's list lacks the
    // main screen.
    m_MainDisplay = Display(HostGetMainScreen());
}

// A screen that is already listed gets a fresh connection in its old place, so the count and the
// order stay the same, and the old connection is destroyed with its surface.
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

// Compares addresses and never reads the screen, so an unlisted pointer simply gives null.
DisplayConnection* DisplayManager::Display(const HostScreen* screen) const
{
    for (const auto& entry : m_Connections)
        if (entry.first == screen)
            return entry.second.get();
    return nullptr;
}

void DisplayManager::StartFrameRendering()
{
    EnumerateDisplays([](DisplayConnection& display) { BeginFrame(display.Surface()); });
}

void DisplayManager::EndFrameRendering()
{
    EnumerateDisplays([](DisplayConnection& display)
                      { ByAPI(display.Surface(), EndFrameGLES, EndFrameMTL); });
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
    // Erasing the connection releases these engine buffers, so cameras must let go of them first.
    // A connection without a surface has none to detach from.
    if (const TavixDisplaySurfaceBase* surface = found->second->Surface())
        DetachCamerasFromSurfaces(surface->engineColorBuffer, surface->engineDepthBuffer);
    m_Connections.erase(found);
    UpdateDisplayListInTavix();
}

void DisplayManager::UpdateDisplayListInTavix()
{
    // Follows the host's order but skips screens without a connection, so a screen just dropped
    // stays out even if the host still lists it.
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

// The main display must have received its layer through CreateWithLayer beforehand, as CreateView
// refuses that screen.
void EnsureDisplayReady(DisplayConnection* connection)
{
    if (!connection->HasView())
        connection->CreateView(true);
    // On Metal the layer is the test, not the system buffers: those are absent between frames, and
    // testing them would rebuild the surface on each such query.
    const TavixDisplaySurfaceBase* surface = connection->Surface();
    if (surface != nullptr && (surface->api == apiMetal ? bool(connection->SurfaceMTL()->layer)
                                                        : HasSystemBuffers(surface)))
        return;
    // A plain first surface: no multisampling, the screen's own size through the two -1 values, no
    // sRGB and no texture cache.
    connection->RecreateSurface({0, -1, -1, 0, GetDisableDepthAndStencilBuffers() ? 1 : 0, 0});
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    if (main == nullptr || main->Surface() == nullptr)
        return;
    // Building another display's surface may have interrupted the main display's drawing, so its
    // context is made current again and, on Metal, its drawable is taken anew.
    if (main->Surface()->api != apiMetal)
        SetCurrentContext(main->SurfaceGLES()->context);
    BeginFrame(main->Surface());
}

void GetDisplaySize(const void* screen, int* width, int* height)
{
    DisplayConnection* connection = ConnectionOf(screen);
    // For an unknown screen the outputs keep their earlier values, so callers should set them
    // beforehand.
    if (connection == nullptr)
        return;
    EnsureDisplayReady(connection);
    *width = int(connection->Surface()->screenWidth);
    *height = int(connection->Surface()->screenHeight);
}

void GetDisplayRenderBuffers(const void* screen, RenderSurfaceBase** color,
                             RenderSurfaceBase** depth)
{
    DisplayConnection* connection = ConnectionOf(screen);
    if (connection == nullptr)
        return;
    EnsureDisplayReady(connection);
    // Either output may be null when the caller wants just one buffer.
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
    // Present skips a connection without a surface, so one is made now; otherwise the request
    // would stay pending.
    EnsureDisplayReady(connection);
    // This unqualified call is the free function of that name, not the connection's method used in
    // the other branch.
    if (connection == DisplayManager::Instance().MainDisplay())
        RequestRenderingResolution(unsigned(width), unsigned(height));
    else
        connection->RequestRenderingResolution(width, height);
}

// Null on Metal and before the main display has a surface. The api test comes before
// SurfaceGLES(), which would otherwise raise its assertion on Metal.
EAGLContext* GetMainDisplayContext()
{
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    return main != nullptr && main->Surface() != nullptr && main->Surface()->api != apiMetal
               ? main->SurfaceGLES()->context
               : nullptr;
}

void StartFrameRenderingOnDisplays()
{
    DisplayManager::Instance().StartFrameRendering();
}
