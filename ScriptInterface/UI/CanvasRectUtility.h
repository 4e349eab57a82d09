#pragma once
// Rectangle utilities of UI elements: whether a screen point lies in a rect
// transform, and the snapping of points and rectangles to whole pixels of
// their canvas. Main thread only.

#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"

class Camera;
class Canvas;
class RectTransform;
class Transform;

// No rect transform: true. Without a camera the point is tested against the
// rectangle's world corners in x and y (a point on an edge is inside); with a
// camera the ray through the point against the rectangle's two triangles.
bool RectangleContainsScreenPoint(const Vector2f& point, RectTransform* rectTransform,
                                  const Camera* camera);

// What the positions of the transforms strictly between transform and the
// canvas's transform lose to whole pixels at scale, in canvas units.
Vector3f PixelSnappingOffset(const Transform& transform, const Transform& canvasTransform,
                             float scale);

// The point (in the transform's space) moved onto the canvas's pixel grid.
// Unchanged without transform or canvas, in world space, at scale factor 0,
// without the canvas's rect transform, or when the element-to-canvas matrix
// cannot be inverted.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas);
// The rectangle from its four edge midpoints snapped that way; (0, 0, 0, 0)
// without a rect transform, and the rectangle unchanged where a point would be.
Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
