#include "Runtime/ScriptingAPI/Canvas.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/ManagedChecks.h"

namespace TavixEngine
{
Canvas::WillRenderCanvases* Canvas::canvasesWillRender = nullptr;

namespace
{
Canvas::WillRenderCanvases* AsHandler(System::Delegate* combined)
{
    return static_cast<Canvas::WillRenderCanvases*>(
        CastClassChecked(combined, Canvas::WillRenderCanvases::GetScriptingClassStatic()));
}
}  // namespace

void Canvas::add_canvasesWillRender(WillRenderCanvases* handler)
{
    canvasesWillRender = AsHandler(System::MulticastDelegate::Combine(canvasesWillRender, handler));
}

void Canvas::remove_canvasesWillRender(WillRenderCanvases* handler)
{
    canvasesWillRender = AsHandler(System::MulticastDelegate::Remove(canvasesWillRender, handler));
}

void Canvas::SendWillRenderCanvases()
{
    if (canvasesWillRender != nullptr)
        canvasesWillRender->Invoke();
}

void Canvas::UpdateCanvasesNow()
{
    SendWillRenderCanvases();
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Canvas, "TavixEngine", "TavixEngine", "Canvas")
{
    using C = TavixEngine::Canvas;
    b.Flags(kScriptingTypeSealed);
    b.StaticField("canvasesWillRender", &C::canvasesWillRender, kScriptingFieldPrivate);
    b.Method("add_canvasesWillRender", &C::add_canvasesWillRender);
    b.Method("remove_canvasesWillRender", &C::remove_canvasesWillRender);
    b.Method("SendWillRenderCanvases", &C::SendWillRenderCanvases, kScriptingMethodPrivate);
    b.Method("UpdateCanvasesNow", &C::UpdateCanvasesNow);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Canvas::WillRenderCanvases, "TavixEngine", "TavixEngine",
                             "Canvas/WillRenderCanvases")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &TavixEngine::Canvas::WillRenderCanvases::Invoke);
}
