#pragma once
// TavixEngine.Display: the screens scripts can draw to, each named by the
// front end's native handle, with their sizes, render buffers and rendering
// resolution, and the event raised after the list changed.

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
#define DISPLAY_MEMBERS(X)                                                                         \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Field, void*, nativeDisplay, kScriptingFieldPrivate)                                         \
    X(StaticInline, System::ArrayOf<Display*>*, displays, kScriptingFieldPublic)                   \
    X(StaticInline, Display*, _mainDisplay, kScriptingFieldPrivate)                                \
    X(StaticInline, DisplaysUpdatedDelegate*, onDisplaysUpdated, kScriptingFieldPrivate)           \
    X(ClassInitializer, &Display::cctor)                                                           \
    X(MethodAs, ".ctor", static_cast<void (Display::*)()>(&Display::ctor))                         \
    X(MethodAs, ".ctor", static_cast<void (Display::*)(void*)>(&Display::ctor),                    \
      kScriptingMethodPrivate)                                                                     \
    X(Methods, get_renderingWidth, get_renderingHeight, get_systemWidth, get_systemHeight,         \
      get_colorBuffer, get_depthBuffer)                                                            \
    X(MethodAs, "Activate", static_cast<void (Display::*)()>(&Display::Activate))                  \
    X(MethodAs, "Activate",                                                                        \
      static_cast<void (Display::*)(int32_t, int32_t, int32_t)>(&Display::Activate))               \
    X(Methods, SetParams, SetRenderingResolution, RelativeMouseAt, get_main)                       \
    X(Method, RecreateDisplayList, kScriptingMethodPrivate)                                        \
    X(Method, FireDisplaysUpdated, kScriptingMethodPrivate)                                        \
    X(Event, onDisplaysUpdated)

class Display : public System::Object
{
    TAVIX_MANAGED_CLASS(Display, System::Object)

#define DISPLAYS_UPDATED_DELEGATE_MEMBERS(X)                                                       \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    class DisplaysUpdatedDelegate final
        : public System::TypedDelegate<DisplaysUpdatedDelegate, void()>
    {
        TAVIX_MANAGED_CLASS(DisplaysUpdatedDelegate, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(DISPLAYS_UPDATED_DELEGATE_MEMBERS)
    };

    // A display of handle zero.
    void ctor();
    void ctor(void* nativeDisplay);
    // One display of handle zero, which is the main display; no listener.
    static void cctor();

    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();
    void Activate();
    void Activate(int32_t width, int32_t height, int32_t refreshRate);
    void SetParams(int32_t width, int32_t height, int32_t x, int32_t y);
    void SetRenderingResolution(int32_t width, int32_t height);
    // (x, y relative to the display, display index) of a point in screen
    // coordinates; z is ignored.
    static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates);

    static Display* get_main();
    // Called by the engine with the native handles of the displays: element i
    // of the new list is the display of handle i. An empty list raises after
    // the list was replaced.
    static void RecreateDisplayList(System::ArrayOf<void*>* nativeDisplays);
    // Called by the engine in the frame after the list changed.
    static void FireDisplaysUpdated();
    static void add_onDisplaysUpdated(DisplaysUpdatedDelegate* handler);
    static void remove_onDisplaysUpdated(DisplaysUpdatedDelegate* handler);

    TAVIX_MANAGED_MEMBERS(DISPLAY_MEMBERS)

private:
    static void EnsureInitialized();
};

// What the front end answers for a display handle; entries left null answer
// nothing (out values stay zero).
struct DisplayPlatformCalls
{
    void (*getSize)(const void* display, int* width, int* height);
    void (*getRenderBuffers)(const void* display, void** color, void** depth);
    void (*setRenderingResolution)(const void* display, int width, int height);
    int (*activate)(void* display, int width, int height, int refreshRate);
    int (*setParams)(void* display, int width, int height, int x, int y);
    // Answers the display index.
    int (*relativeMouseAt)(int x, int y, int* relativeX, int* relativeY);
};
DisplayPlatformCalls& GetDisplayPlatformCalls();

namespace DisplayInternalCalls
{
int32_t RelativeMouseAtImpl(int32_t x, int32_t y, int32_t& relativeX, int32_t& relativeY);
void ActivateDisplayImpl(void* display, int32_t width, int32_t height, int32_t refreshRate);
void GetRenderingBuffersImpl(void* display, RenderBuffer& color, RenderBuffer& depth);
void GetRenderingExtImpl(void* display, int32_t& width, int32_t& height);
void GetSystemExtImpl(void* display, int32_t& width, int32_t& height);
void SetParamsImpl(void* display, int32_t width, int32_t height, int32_t x, int32_t y);
void SetRenderingResolutionImpl(void* display, int32_t width, int32_t height);
}  // namespace DisplayInternalCalls
}  // namespace TavixEngine
