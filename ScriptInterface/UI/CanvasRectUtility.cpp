/*
 * Tests screen points against UI rectangles and rounds points and rectangles to the pixel grid of
 * a canvas. For snapping, PixelGrid::Make first gathers the matrices, origin and scale, and only
 * if it succeeds may the other members be used. PixelSnappingOffset then supplies a correction for
 * the transforms between element and canvas, which is added before Snap goes to canvas space,
 * rounds and comes back.
 */
#include "ScriptInterface/UI/CanvasRectUtility.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "ScriptInterface/UI/Canvas.h"

namespace
{
float SegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab(b.x - a.x, b.y - a.y);
    const float lengthSq = ab.x * ab.x + ab.y * ab.y;
    // A segment whose ends coincide has length 0; t = 0 then measures the distance to a without
    // dividing by zero.
    float t = lengthSq > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSq : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = p.x - (a.x + ab.x * t), dy = p.y - (a.y + ab.y * t);
    return std::sqrt(dx * dx + dy * dy);
}

// With the perspective division; a homogeneous w of at most 1e-7 gives the origin.
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& v)
{
    const float w = m.Get(3, 0) * v.x + m.Get(3, 1) * v.y + m.Get(3, 2) * v.z + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f p = m.MultiplyPoint3(v);
    return Vector3f(p.x / w, p.y / w, p.z / w);
}

// What snapping needs of an element under a canvas; false where it leaves
// points alone.
struct PixelGrid
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    Vector2f origin;
    float scale;

    bool Make(Transform& element, Canvas& canvas)
    {
        if (canvas.GetRenderMode() == kCanvasWorldSpace)
            return false;
        scale = canvas.GetRootCanvas().GetScaleFactor();
        auto* rectTransform = static_cast<RectTransform*>(
            canvas.GetGameObject().QueryComponentExactClass(ClassID(RectTransform)));
        // Snap and PixelSnappingOffset both divide by the scale, so a zero must be turned away
        // here.
        if (scale == 0.0f || rectTransform == nullptr)
            return false;
        // The product takes a point from element space to world space and then into the canvas's
        // local space; its inverse brings the snapped point back.
        toCanvas = rectTransform->GetWorldToLocalMatrix();
        toCanvas *= element.GetLocalToWorldMatrix();
        if (!toCanvas.Invert(fromCanvas))
            return false;
        const Rectf& rect = rectTransform->GetRect();
        origin = Vector2f(rect.x, rect.y);
        return true;
    }

    Vector3f Snap(const Vector3f& point) const
    {
        const Vector3f c = ProjectPoint(toCanvas, point);
        // Rounds so that the scaled coordinate lies a whole number away from origin. With scale 2,
        // origin.x -100.5 and c.x 10.3, the floor is taken of 20.6 + 100.5 + 0.5 = 121.6, which
        // gives (-100.5 + 121) / 2 = 10.25. Depth is left alone.
        const Vector3f snapped((origin.x + std::floor(scale * c.x - origin.x + 0.5f)) / scale,
                               (origin.y + std::floor(scale * c.y - origin.y + 0.5f)) / scale, c.z);
        return ProjectPoint(fromCanvas, snapped);
    }
};
}  // namespace

bool RectangleContainsScreenPoint(const Vector2f& point, RectTransform* rectTransform,
                                  const Camera* camera)
{
    if (rectTransform == nullptr)
        return true;
    const Rectf rect = rectTransform->GetRect();
    const Matrix4x4f& toWorld = rectTransform->GetLocalToWorldMatrix();
    const Vector3f corners[4] = {
        toWorld.MultiplyPoint3(Vector3f(rect.x, rect.y, 0.0f)),
        toWorld.MultiplyPoint3(Vector3f(rect.x, rect.y + rect.height, 0.0f)),
        toWorld.MultiplyPoint3(Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f)),
        toWorld.MultiplyPoint3(Vector3f(rect.x + rect.width, rect.y, 0.0f))};
    if (camera != nullptr)
    {
        const CameraRay ray = camera->ScreenPointToRay(point);
        // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
        // rectangle.
        return IntersectRayTriangle(ray.origin, ray.direction, corners[0], corners[1],
                                    corners[2]) ||
               IntersectRayTriangle(ray.origin, ray.direction, corners[0], corners[2], corners[3]);
    }
    bool inside = false;
    float nearest = INFINITY;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector2f a(corners[i].x, corners[i].y), b(corners[j].x, corners[j].y);
        // Even-odd test: each edge crossed to the right of the point flips the result. The first
        // condition also rules out horizontal edges, so a.y and b.y differ in the division, and a
        // corner at the point's height is not counted twice.
        if ((a.y > point.y) != (b.y > point.y) &&
            point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        // The crossing test takes in some edges and leaves out others, so a distance of exactly 0
        // to an edge also counts as inside.
        nearest = std::min(nearest, SegmentDistance(point, a, b));
    }
    return inside || nearest == 0.0f;
}

Vector3f PixelSnappingOffset(const Transform& transform, const Transform& canvasTransform,
                             float scale)
{
    float x = 0.0f, y = 0.0f;
    for (const Transform* t = transform.GetParent(); t != nullptr && t != &canvasTransform;
         t = t->GetParent())
    {
        const Vector3f& p = t->GetLocalPosition();
        // With scale 2 and p.x 10.3, 20.6 rounds to 21 and adds 0.4 pixels, or 0.2 units after the
        // final division. Using 0.4999 sends an exact half down, so 10.5 at scale 1 gives 10,
        // whereas Snap rounds halves up.
        x += std::floor(p.x * scale + 0.4999f) - p.x * scale;
        y += std::floor(p.y * scale + 0.4999f) - p.y * scale;
    }
    return Vector3f(x / scale, y / scale, 0.0f);
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* transform, Canvas* canvas)
{
    PixelGrid grid;
    if (transform == nullptr || canvas == nullptr || !grid.Make(*transform, *canvas))
        return point;
    const Vector3f offset =
        PixelSnappingOffset(*transform, *canvas->GetGameObject().GetTransform(), grid.scale);
    const Vector3f snapped = grid.Snap(Vector3f(point.x + offset.x, point.y + offset.y, 0.0f));
    return Vector2f(snapped.x, snapped.y);
}

Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    if (rectTransform == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Rectf rect = rectTransform->GetRect();
    PixelGrid grid;
    if (canvas == nullptr || !grid.Make(*rectTransform, *canvas))
        return rect;
    const Vector3f d =
        PixelSnappingOffset(*rectTransform, *canvas->GetGameObject().GetTransform(), grid.scale);
    // Opposite edges are rounded separately, so the size can change along with the position. In an
    // element aligned with the canvas, at scale 1 with origin and offset 0, x 0.4 and width 10.2
    // give edges 0 and 11, hence width 11.
    const Vector3f left = grid.Snap(Vector3f(rect.x + d.x, rect.y + rect.height / 2 + d.y, d.z));
    const Vector3f bottom = grid.Snap(Vector3f(rect.x + rect.width / 2 + d.x, rect.y + d.y, d.z));
    const Vector3f right =
        grid.Snap(Vector3f(rect.x + rect.width + d.x, rect.y + rect.height / 2 + d.y, d.z));
    const Vector3f top =
        grid.Snap(Vector3f(rect.x + rect.width / 2 + d.x, rect.y + rect.height + d.y, d.z));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
