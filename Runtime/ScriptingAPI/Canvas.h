#pragma once
// TavixEngine.Canvas: the class-wide will-render event that the engine raises
// once per frame before canvases render, and its forced form for scripts.

#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Canvas : public Behaviour
{
    TAVIX_MANAGED_CLASS(Canvas, Behaviour)

    class WillRenderCanvases final : public System::TypedDelegate<WillRenderCanvases, void()>
    {
        TAVIX_MANAGED_CLASS(WillRenderCanvases, System::MulticastDelegate)
    };

    // A handler of another delegate class raises System.InvalidCastException
    // naming both classes.
    static void add_canvasesWillRender(WillRenderCanvases* handler);
    static void remove_canvasesWillRender(WillRenderCanvases* handler);
    // Called by the engine by name; nothing without a listener.
    static void SendWillRenderCanvases();
    // The same pass at once, for scripts.
    static void UpdateCanvasesNow();

    static WillRenderCanvases* canvasesWillRender;
};
}  // namespace TavixEngine
