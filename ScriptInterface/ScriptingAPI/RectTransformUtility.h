#pragma once
// TavixEngine.RectTransformUtility: screen points on rect transforms, and
// mirroring or transposing a layout.

#include "ScriptInterface/ScriptingAPI/Geometry.h"

namespace TavixEngine
{
class Camera;
class Canvas;
class RectTransform;
class Transform;

#define RECT_TRANSFORM_UTILITY_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Methods, ScreenPointToRay, ScreenPointToWorldInRectangle, ScreenPointToLocalInRectangle,     \
      MirrorLayoutOnAxis, SwapLayoutAxes, RectangleContainsScreenPoint, PixelAdjustPoint,          \
      PixelAdjustRect)

class RectTransformUtility final : public System::Object
{
    TAVIX_MANAGED_CLASS(RectTransformUtility, System::Object)

    // The ray through the screen point: without a live camera, from 100 units
    // in front of the screen plane along +z.
    static Ray ScreenPointToRay(Camera* camera, Vector2 screenPoint);
    // Where the ray through the screen point meets the rectangle's plane;
    // false and the origin when it misses. A null rect raises NullReferenceException.
    static bool ScreenPointToWorldInRectangle(RectTransform* rect, Vector2 screenPoint,
                                              Camera* camera, Vector3& worldPoint);
    static bool ScreenPointToLocalInRectangle(RectTransform* rect, Vector2 screenPoint,
                                              Camera* camera, Vector2& localPoint);
    // Mirrors the pivot on the axis and, unless the positioning is kept, the
    // anchored position and anchors; children (of exactly RectTransform) are
    // always mirrored with their positions. A null or destroyed rect is left alone.
    static void MirrorLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning,
                                   bool recursive);
    // The same with x and y swapped, the size delta included.
    static void SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);
    // Without a rect: true. Without a camera the point is tested against the
    // rectangle's world corners (an edge counts as inside).
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint,
                                             Camera* camera);
    // The point in the element's space moved onto its canvas's pixel grid.
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);

    TAVIX_MANAGED_MEMBERS(RECT_TRANSFORM_UTILITY_MEMBERS)
};
}  // namespace TavixEngine
