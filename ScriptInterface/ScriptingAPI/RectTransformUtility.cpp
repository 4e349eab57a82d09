/*
 * Projects screen points onto the plane of a rect transform and flips or transposes its layout.
 * The projections form a chain: a ray is built from the camera, intersected with the plane in
 * world space, and the hit is then converted to local space. The layout operations rewrite pivot,
 * anchors and positions through the RectTransform setters, and handle children before the
 * rectangle itself when recursive.
 */
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"

namespace TavixEngine
{
namespace
{
Vector2 Transposed(Vector2 v)
{
    return Vector2{v.y, v.x};
}

// Runs the change on each live child of exactly class RectTransform; the
// child count is read again on every step.
template <typename Change>
void ForEachRectChild(RectTransform* rect, Change&& change)
{
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        Transform* child = rect->GetChild(i);
        // The pointer test must precede the class lookup through child, and the exact class match
        // is what makes the cast valid.
        if (child != nullptr &&
            child->GetScriptingClass() == RectTransform::GetScriptingClassStatic() &&
            TavixEngine::Object::op_Inequality(child, nullptr))
            change(static_cast<RectTransform*>(child));
    }
}
}  // namespace

Ray RectTransformUtility::ScreenPointToRay(Camera* camera, Vector2 screenPoint)
{
    // A null or destroyed camera fails this test and takes the fallback ray, which treats screen
    // coordinates as world x and y.
    if (TavixEngine::Object::op_Implicit(camera))
        return camera->ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0.0f});
    Ray ray{};
    ray.ctor(Vector3{screenPoint.x, screenPoint.y, -100.0f}, Vector3{0.0f, 0.0f, 1.0f});
    return ray;
}

bool RectTransformUtility::ScreenPointToWorldInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                         Camera* camera, Vector3& worldPoint)
{
    // Written first so that a miss leaves a defined result for the caller.
    worldPoint = Vector3{0.0f, 0.0f, 0.0f};
    Ray ray = ScreenPointToRay(camera, screenPoint);
    if (rect == nullptr)
        Throw(New<System::NullReferenceException>());
    Plane plane{};
    // The plane passes through the transform's position and has no bounds, so points beyond the
    // rectangle's sides also hit. For an unrotated rect at z 0 without a camera, screen point (30,
    // 40) starts at z -100, enters after 100 and yields (30, 40, 0).
    plane.ctor(rect->get_rotation() * Vector3{0.0f, 0.0f, -1.0f}, rect->get_position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter))
        return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                         Camera* camera, Vector2& localPoint)
{
    localPoint = Vector2{0.0f, 0.0f};
    Vector3 worldPoint;
    if (!ScreenPointToWorldInRectangle(rect, screenPoint, camera, worldPoint))
        return false;
    // A null rect has already raised in the call above, so it is not dereferenced here. The hit
    // lies on the rectangle's plane, which is why z can be dropped.
    Vector3 local = rect->InverseTransformPoint(worldPoint);
    localPoint = Vector2{local.x, local.y};
    return true;
}

void RectTransformUtility::MirrorLayoutOnAxis(RectTransform* rect, int32_t axis,
                                              bool keepPositioning, bool recursive)
{
    if (TavixEngine::Object::op_Equality(rect, nullptr))
        return;
    // Children pass false for keepPositioning whatever the caller chose, since that choice covers
    // only the topmost rectangle.
    if (recursive)
        ForEachRectChild(rect, [axis](RectTransform* child)
                         { MirrorLayoutOnAxis(child, axis, false, true); });
    Vector2 pivot = rect->get_pivot();
    pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;
    Vector2 position = rect->get_anchoredPosition();
    position.set_Item(axis, -position.get_Item(axis));
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // The old minimum is saved because it is overwritten before the maximum needs it. Mirroring
    // also exchanges the two anchors, which keeps them in order: 0.1 and 0.4 become 0.6 and 0.9.
    const float low = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1.0f - low);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::SwapLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    if (TavixEngine::Object::op_Equality(rect, nullptr))
        return;
    if (recursive)
        ForEachRectChild(rect, [](RectTransform* child) { SwapLayoutAxes(child, false, true); });
    rect->set_pivot(Transposed(rect->get_pivot()));
    // The size is swapped even when positioning is kept; only the anchored position and the
    // anchors depend on that flag.
    rect->set_sizeDelta(Transposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(Transposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(Transposed(rect->get_anchorMin()));
    rect->set_anchorMax(Transposed(rect->get_anchorMax()));
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RectTransformUtility, "TavixEngine", "TavixEngine",
                                 "RectTransformUtility", RECT_TRANSFORM_UTILITY_MEMBERS);
