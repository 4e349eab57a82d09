/*
 * Connects the managed RectTransform to the layout values of the engine object. A managed getter
 * passes a local value by reference, the internal call fills it from the engine's RectTransform,
 * and the getter returns it; setters send a value the other way. The rectangle is read-only, while
 * the five Vector2 properties have both directions and are generated by macros, since they differ
 * only in name.
 */
#include "Runtime/ScriptingAPI/RectTransform.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/EngineValues.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
Rect RectTransform::get_rect()
{
    // Zeroed first, then filled through the reference by the internal call.
    Rect value{};
    InternalCall(RectTransform_INTERNAL_get_rect)(this, value);
    return value;
}

// These lines stand for the get_ and set_ methods that the class declares and the metadata below
// registers.
TAVIX_ENGINE_VALUE_PROPERTY(RectTransform, Vector2, anchorMin)
TAVIX_ENGINE_VALUE_PROPERTY(RectTransform, Vector2, anchorMax)
TAVIX_ENGINE_VALUE_PROPERTY(RectTransform, Vector2, anchoredPosition)
TAVIX_ENGINE_VALUE_PROPERTY(RectTransform, Vector2, sizeDelta)
TAVIX_ENGINE_VALUE_PROPERTY(RectTransform, Vector2, pivot)

namespace RectTransformInternalCalls
{
namespace
{
::RectTransform& Self(RectTransform* self)
{
    // The leading :: names the engine class, as RectTransform alone is the managed one here.
    return EngineSelf<::RectTransform>(self);
}
}  // namespace

void INTERNAL_get_rect(RectTransform* self, Rect& value)
{
    // A reference to the engine's own rectangle; the next line copies its four numbers, so the
    // script's Rect does not follow later layout changes.
    const Rectf& rect = Self(self).GetRect();
    value = Rect{rect.x, rect.y, rect.width, rect.height};
}

// The engine's setters keep a value that approximately equals the stored one
// and update the rectangles otherwise.
#define TAVIX_RECT_TRANSFORM_CALLS(name, Name)                                                     \
    void INTERNAL_get_##name(RectTransform* self, Vector2& value)                                  \
    {                                                                                              \
        value = FromEngine(Self(self).Get##Name());                                                \
    }                                                                                              \
    void INTERNAL_set_##name(RectTransform* self, Vector2& value)                                  \
    {                                                                                              \
        Self(self).Set##Name(ToEngine(value));                                                     \
    }
// Each name is given twice because the two sides spell it differently: (pivot, Pivot) yields
// INTERNAL_get_pivot, which calls GetPivot, and INTERNAL_set_pivot, which calls SetPivot. Both
// spellings must name the same property.
TAVIX_RECT_TRANSFORM_CALLS(anchorMin, AnchorMin)
TAVIX_RECT_TRANSFORM_CALLS(anchorMax, AnchorMax)
TAVIX_RECT_TRANSFORM_CALLS(anchoredPosition, AnchoredPosition)
TAVIX_RECT_TRANSFORM_CALLS(sizeDelta, SizeDelta)
TAVIX_RECT_TRANSFORM_CALLS(pivot, Pivot)
#undef TAVIX_RECT_TRANSFORM_CALLS
}  // namespace RectTransformInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::RectTransform, "TavixEngine", "TavixEngine",
                             "RectTransform")
{
    using R = TavixEngine::RectTransform;
    // Member names are given as text, so each string has to be kept in step with the method beside
    // it.
    b.Method("get_rect", &R::get_rect);
    b.Method("get_anchorMin", &R::get_anchorMin);
    b.Method("set_anchorMin", &R::set_anchorMin);
    b.Method("get_anchorMax", &R::get_anchorMax);
    b.Method("set_anchorMax", &R::set_anchorMax);
    b.Method("get_anchoredPosition", &R::get_anchoredPosition);
    b.Method("set_anchoredPosition", &R::set_anchoredPosition);
    b.Method("get_sizeDelta", &R::get_sizeDelta);
    b.Method("set_sizeDelta", &R::set_sizeDelta);
    b.Method("get_pivot", &R::get_pivot);
    b.Method("set_pivot", &R::set_pivot);
}
