#pragma once
// TavixEngine.RectTransform: the transform of user-interface objects. Its
// layout values (anchors, anchored position, size delta, pivot) and the
// rectangle derived from them live in the engine object; each property is one
// internal call.

#include "Runtime/ScriptingAPI/Geometry.h"
#include "Runtime/ScriptingAPI/Transform.h"

namespace TavixEngine
{
class RectTransform : public Transform
{
    TAVIX_MANAGED_CLASS(RectTransform, Transform)

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);
};

namespace RectTransformInternalCalls
{
void INTERNAL_get_rect(RectTransform* self, Rect& value);
void INTERNAL_get_anchorMin(RectTransform* self, Vector2& value);
void INTERNAL_set_anchorMin(RectTransform* self, Vector2& value);
void INTERNAL_get_anchorMax(RectTransform* self, Vector2& value);
void INTERNAL_set_anchorMax(RectTransform* self, Vector2& value);
void INTERNAL_get_anchoredPosition(RectTransform* self, Vector2& value);
void INTERNAL_set_anchoredPosition(RectTransform* self, Vector2& value);
void INTERNAL_get_sizeDelta(RectTransform* self, Vector2& value);
void INTERNAL_set_sizeDelta(RectTransform* self, Vector2& value);
void INTERNAL_get_pivot(RectTransform* self, Vector2& value);
void INTERNAL_set_pivot(RectTransform* self, Vector2& value);
}  // namespace RectTransformInternalCalls
}  // namespace TavixEngine
