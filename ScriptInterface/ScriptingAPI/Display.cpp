#include "ScriptInterface/ScriptingAPI/Display.h"

#include <cmath>
#include <limits>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
namespace
{
// Truncation toward zero; values no 32-bit integer holds give the lowest one,
// as the runtime's conversion does.
int32_t TruncateToInt32(float value)
{
    if (!(std::fabs(value) < 2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
}  // namespace

void Display::ctor()
{
    nativeDisplay = nullptr;
}

void Display::ctor(void* display)
{
    nativeDisplay = display;
}

void Display::cctor()
{
    displays = System::ArrayOf<Display*>::New(1);
    (*displays)[0] = New<Display>();
    _mainDisplay = (*displays)[0];
    onDisplaysUpdated = nullptr;
}

void Display::EnsureInitialized()
{
    ScriptRuntimeRunClassInitializer(GetScriptingClassStatic());
}

#define TAVIX_DISPLAY_EXTENT(name, call, out)                                                      \
    int32_t Display::name()                                                                        \
    {                                                                                              \
        EnsureInitialized();                                                                       \
        int32_t values[2] = {0, 0};                                                                \
        InternalCall(Display_##call)(nativeDisplay, values[0], values[1]);                         \
        return values[out];                                                                        \
    }
TAVIX_DISPLAY_EXTENT(get_renderingWidth, GetRenderingExtImpl, 0)
TAVIX_DISPLAY_EXTENT(get_renderingHeight, GetRenderingExtImpl, 1)
TAVIX_DISPLAY_EXTENT(get_systemWidth, GetSystemExtImpl, 0)
TAVIX_DISPLAY_EXTENT(get_systemHeight, GetSystemExtImpl, 1)
#undef TAVIX_DISPLAY_EXTENT

RenderBuffer Display::get_colorBuffer()
{
    EnsureInitialized();
    RenderBuffer color{}, depth{};
    InternalCall(Display_GetRenderingBuffersImpl)(nativeDisplay, color, depth);
    return color;
}

RenderBuffer Display::get_depthBuffer()
{
    EnsureInitialized();
    RenderBuffer color{}, depth{};
    InternalCall(Display_GetRenderingBuffersImpl)(nativeDisplay, color, depth);
    return depth;
}

void Display::Activate()
{
    Activate(0, 0, 60);
}

void Display::Activate(int32_t width, int32_t height, int32_t refreshRate)
{
    EnsureInitialized();
    InternalCall(Display_ActivateDisplayImpl)(nativeDisplay, width, height, refreshRate);
}

void Display::SetParams(int32_t width, int32_t height, int32_t x, int32_t y)
{
    EnsureInitialized();
    InternalCall(Display_SetParamsImpl)(nativeDisplay, width, height, x, y);
}

void Display::SetRenderingResolution(int32_t width, int32_t height)
{
    EnsureInitialized();
    InternalCall(Display_SetRenderingResolutionImpl)(nativeDisplay, width, height);
}

Vector3 Display::RelativeMouseAt(Vector3 inputMouseCoordinates)
{
    EnsureInitialized();
    int32_t relativeX = 0, relativeY = 0;
    const int32_t display = InternalCall(Display_RelativeMouseAtImpl)(
        TruncateToInt32(inputMouseCoordinates.x), TruncateToInt32(inputMouseCoordinates.y),
        relativeX, relativeY);
    return Vector3{float(relativeX), float(relativeY), float(display)};
}

Display* Display::get_main()
{
    EnsureInitialized();
    return _mainDisplay;
}

void Display::RecreateDisplayList(System::ArrayOf<void*>* nativeDisplays)
{
    EnsureInitialized();
    const int32_t count = nativeDisplays->get_Length();
    displays = System::ArrayOf<Display*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*displays)[i] = New<Display>((*nativeDisplays)[i]);
    _mainDisplay = (*displays)[0];
}

void Display::FireDisplaysUpdated()
{
    EnsureInitialized();
    if (DisplaysUpdatedDelegate* handler = onDisplaysUpdated)
        handler->Invoke();
}

void Display::add_onDisplaysUpdated(DisplaysUpdatedDelegate* handler)
{
    EnsureInitialized();
    onDisplaysUpdated = DisplaysUpdatedDelegate::Combine(onDisplaysUpdated, handler);
}

void Display::remove_onDisplaysUpdated(DisplaysUpdatedDelegate* handler)
{
    EnsureInitialized();
    onDisplaysUpdated = DisplaysUpdatedDelegate::Remove(onDisplaysUpdated, handler);
}

DisplayPlatformCalls& GetDisplayPlatformCalls()
{
    static DisplayPlatformCalls calls = {};
    return calls;
}

namespace DisplayInternalCalls
{
namespace
{
void GetExtent(void* display, int32_t& width, int32_t& height)
{
    if (const auto getSize = GetDisplayPlatformCalls().getSize)
        getSize(display, &width, &height);
}
}  // namespace

int32_t RelativeMouseAtImpl(int32_t x, int32_t y, int32_t& relativeX, int32_t& relativeY)
{
    const auto relativeMouseAt = GetDisplayPlatformCalls().relativeMouseAt;
    return relativeMouseAt != nullptr ? relativeMouseAt(x, y, &relativeX, &relativeY) : 0;
}

void ActivateDisplayImpl(void* display, int32_t width, int32_t height, int32_t refreshRate)
{
    if (const auto activate = GetDisplayPlatformCalls().activate)
        activate(display, width, height, refreshRate);
}

void GetRenderingBuffersImpl(void* display, RenderBuffer& color, RenderBuffer& depth)
{
    const auto getRenderBuffers = GetDisplayPlatformCalls().getRenderBuffers;
    if (getRenderBuffers == nullptr)
        return;
    void* buffers[2] = {reinterpret_cast<void*>(color.m_BufferPtr),
                        reinterpret_cast<void*>(depth.m_BufferPtr)};
    getRenderBuffers(display, &buffers[0], &buffers[1]);
    color.m_BufferPtr = reinterpret_cast<intptr_t>(buffers[0]);
    depth.m_BufferPtr = reinterpret_cast<intptr_t>(buffers[1]);
}

void GetRenderingExtImpl(void* display, int32_t& width, int32_t& height)
{
    GetExtent(display, width, height);
}

void GetSystemExtImpl(void* display, int32_t& width, int32_t& height)
{
    GetExtent(display, width, height);
}

void SetParamsImpl(void* display, int32_t width, int32_t height, int32_t x, int32_t y)
{
    if (const auto setParams = GetDisplayPlatformCalls().setParams)
        setParams(display, width, height, x, y);
}

void SetRenderingResolutionImpl(void* display, int32_t width, int32_t height)
{
    if (const auto setRenderingResolution = GetDisplayPlatformCalls().setRenderingResolution)
        setRenderingResolution(display, width, height);
}
}  // namespace DisplayInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Display, "TavixEngine", "TavixEngine", "Display",
                                 DISPLAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Display::DisplaysUpdatedDelegate, "TavixEngine",
                                 "TavixEngine", "Display/DisplaysUpdatedDelegate",
                                 DISPLAYS_UPDATED_DELEGATE_MEMBERS);
