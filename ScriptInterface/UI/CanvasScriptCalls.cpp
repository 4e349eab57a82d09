// The canvas module's side of the scripts' canvas calls: the table that the
// scripting interface's internal calls reach the engine's canvases through.

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/UI/Canvas.h"
#include "ScriptInterface/UI/CanvasGroup.h"
#include "ScriptInterface/UI/CanvasRectUtility.h"
#include "ScriptInterface/UI/CanvasRenderer.h"

namespace
{
using TavixEngine::CanvasModuleCalls;

// An unchecked cast: the caller must pass an object that really is a Canvas. The same holds for
// the two helpers after it, and the table entries below rely on it for their first argument.
Canvas& AsCanvas(Object& object)
{
    return static_cast<Canvas&>(object);
}

CanvasGroup& AsGroup(Object& object)
{
    return static_cast<CanvasGroup&>(object);
}

CanvasRenderer& AsRenderer(Object& object)
{
    return static_cast<CanvasRenderer&>(object);
}

// The checked counterpart for arguments that may be null or of another class. The class ID test
// accepts derived classes too, and a mismatch becomes null instead of a bad pointer.
template <class T>
T* As(Object* object)
{
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), T::kClassID)
               ? static_cast<T*>(object)
               : nullptr;
}

void SetWorldCamera(Object& canvas, Object* camera)
{
    // The camera is set on the root, so a call on a nested canvas changes the camera of the whole
    // tree. An object that is not a Camera arrives as null.
    AsCanvas(canvas).GetRootCanvas().SetCamera(As<Camera>(camera));
}

int RenderOrder(Object& canvas)
{
    // The manager may not exist, and the order is then 0.
    CanvasManager* manager = GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetRenderOrder(AsCanvas(canvas)) : 0;
}

void SetColor(Object& renderer, const TavixEngine::Color& color)
{
    // Scripts and engine have separate color types, so the channels are copied one by one, here
    // and in GetColor.
    AsRenderer(renderer).SetColor(ColorRGBA(color.r, color.g, color.b, color.a));
}

TavixEngine::Color GetColor(Object& renderer)
{
    const ColorRGBA& color = AsRenderer(renderer).GetColor();
    return TavixEngine::Color{color.r, color.g, color.b, color.a};
}

void SetVertices(Object& renderer, const void* vertices, int count)
{
    // The memory must hold at least count elements laid out as UIVertex, since only the pointer
    // type changes here. A negative count is passed on as 0.
    AsRenderer(renderer).SetVertices(static_cast<const UIVertex*>(vertices), std::max(count, 0));
}

bool ContainsScreenPoint(Object* rectTransform, const TavixEngine::Vector2& point, Object* camera)
{
    // Either object may reach the engine function as null, when it was null already or failed the
    // class check.
    return RectangleContainsScreenPoint(Vector2f(point.x, point.y),
                                        As<RectTransform>(rectTransform), As<Camera>(camera));
}

TavixEngine::Vector2 AdjustPoint(const TavixEngine::Vector2& point, Object* transform,
                                 Object* canvas)
{
    // Any Transform will do here, while AdjustRect needs a RectTransform.
    const Vector2f adjusted =
        PixelAdjustPoint(Vector2f(point.x, point.y), As<Transform>(transform), As<Canvas>(canvas));
    return TavixEngine::Vector2{adjusted.x, adjusted.y};
}

TavixEngine::Rect AdjustRect(Object* rectTransform, Object* canvas)
{
    const Rectf rect = PixelAdjustRect(As<RectTransform>(rectTransform), As<Canvas>(canvas));
    TavixEngine::Rect result{};
    // The script-side rectangle is filled through its ctor method, which takes position and size
    // in the same order as the engine's fields.
    result.ctor(rect.x, rect.y, rect.width, rect.height);
    return result;
}

// Installed while static constructors run.
[[maybe_unused]] const bool s_CanvasModuleCallsInstalled = []
{
    // The variable exists only for the side effect of its initializer. The table starts out
    // value-initialized, so an entry that is not assigned below keeps its default.
    CanvasModuleCalls calls{};
    calls.renderMode = [](Object& canvas) { return AsCanvas(canvas).GetRenderMode(); };
    calls.isRootCanvas = [](Object& canvas) { return AsCanvas(canvas).IsRootCanvas(); };
    // The explicit return type turns the camera pointer into the Object pointer that the table
    // deals in; the two material entries do the same.
    calls.worldCamera = [](Object& canvas) -> Object* { return AsCanvas(canvas).GetRootCamera(); };
    calls.setWorldCamera = &SetWorldCamera;
    // Read from the root canvas, so a nested canvas reports the scale factor of its root.
    calls.scaleFactor = [](Object& canvas)
    { return AsCanvas(canvas).GetRootCanvas().GetScaleFactor(); };
    // Written to the canvas that was passed, not to its root. CanvasScaler calls this for root
    // canvases while it runs Handle, so its value lands where the getter reads it.
    calls.setScaleFactor = [](Object& canvas, float value)
    { AsCanvas(canvas).SetScaleFactor(value); };
    // The same split as for the scale factor: read from the root, written to the given canvas.
    calls.referencePixelsPerUnit = [](Object& canvas)
    { return AsCanvas(canvas).GetRootCanvas().GetReferencePixelsPerUnit(); };
    calls.setReferencePixelsPerUnit = [](Object& canvas, float value)
    { AsCanvas(canvas).SetReferencePixelsPerUnit(value); };
    calls.pixelPerfect = [](Object& canvas) { return AsCanvas(canvas).GetPixelPerfect(); };
    calls.renderOrder = &RenderOrder;
    calls.sortingOrder = [](Object& canvas) { return AsCanvas(canvas).GetSortingOrder(); };
    calls.cachedSortingLayerValue = [](Object& canvas)
    { return AsCanvas(canvas).GetCachedSortingLayerValue(); };
    calls.defaultMaterial = []() -> Object* { return GetDefaultCanvasMaterial(); };
    calls.defaultTextMaterial = []() -> Object* { return GetDefaultCanvasTextMaterial(); };

    calls.groupInteractable = [](Object& group) { return AsGroup(group).IsInteractable(); };
    calls.groupBlocksRaycasts = [](Object& group) { return AsGroup(group).IsBlocksRaycasts(); };
    calls.groupIgnoresParentGroups = [](Object& group)
    { return AsGroup(group).IsIgnoreParentGroups(); };

    calls.setColor = &SetColor;
    calls.getColor = &GetColor;
    calls.setIsMask = [](Object& renderer, bool value) { AsRenderer(renderer).SetIsMask(value); };
    // Material and texture travel as integers, not as object pointers, so no class check applies
    // here.
    calls.setMaterial = [](Object& renderer, int material, int texture)
    { AsRenderer(renderer).SetMaterial(material, texture); };
    calls.setVertices = &SetVertices;
    calls.clear = [](Object& renderer) { AsRenderer(renderer).Clear(); };
    calls.absoluteDepth = [](Object& renderer) { return AsRenderer(renderer).GetAbsoluteDepth(); };

    calls.rectangleContainsScreenPoint = &ContainsScreenPoint;
    calls.pixelAdjustPoint = &AdjustPoint;
    calls.pixelAdjustRect = &AdjustRect;
    // Comes last because the table has to be filled completely before it is handed over.
    TavixEngine::g_CanvasModuleCalls.Install("TavixUI", calls);
    return true;
}();
}  // namespace
