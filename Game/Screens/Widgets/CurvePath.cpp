/*
 * Samples Bezier curves from control point arrays and edits chains of cubic segments. In a chain
 * the points at indices divisible by 3 are segment ends and the rest are handles; an edit moves
 * points first and then lets EnforceMode refit the handle across an end. Sampling a chain goes
 * through Segment, which turns t over the whole chain into a first point and a local t for the
 * cubic formulas. The index arithmetic relies on Points and Modes growing together: n segments
 * need 3n + 1 points and n + 1 modes.
 */
#include "Game/Screens/Widgets/CurvePath.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Screens
{
using TavixEngine::Mathf;

Vector3 BezierMath::QuadraticPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t)
{
    t = Mathf::Clamp01(t);
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

Vector3 BezierMath::QuadraticDerivative(Vector3 p0, Vector3 p1, Vector3 p2, float t)
{
    return 2.0f * (1.0f - t) * (p1 - p0) + 2.0f * t * (p2 - p1);
}

namespace
{
// The cubic point of four points in a row, component by component in the
// order of the weighted sum; read in place, so that a curve's points are not
// copied for each call.
inline Vector3 CubicPointOf(const Vector3* p, float t)
{
    t = Mathf::Clamp01(t);
    const float u = 1.0f - t;
    // The four weights sum to 1, so the curve starts at p[0] and ends at p[3]. At t = 0.5 they are
    // 0.125, 0.375, 0.375 and 0.125.
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y,
            a * p[0].z + b * p[1].z + c * p[2].z + d * p[3].z};
}
}  // namespace

Vector3 BezierMath::CubicPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    const Vector3 p[4] = {p0, p1, p2, p3};
    return CubicPointOf(p, t);
}

Vector3 BezierMath::CubicDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    t = Mathf::Clamp01(t);
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

namespace
{
// The evenly spaced points x = 1, 2, 3, 4 give a straight segment with a constant derivative of 3
// along x. The array is new on each call, so no two curves share their points.
System::ArrayOf<Vector3>* LineAlongX()
{
    auto* points = System::ArrayOf<Vector3>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*points)[i] = Vector3{float(i + 1), 0.0f, 0.0f};
    return points;
}

// A world direction: the derivative taken through the transform as a point,
// less the transform's own position.
Vector3 WorldDirection(TavixEngine::Transform* transform, Vector3 derivative)
{
    // TransformPoint adds the object's translation, which a direction must not carry; subtracting
    // the position cancels it and leaves rotation and scale.
    return transform->TransformPoint(derivative) - transform->get_position();
}
}  // namespace

Vector3 CurvePath::GetPoint(float t)
{
    return CubicPointOf(Points->Data(), t);
}

Vector3 CurvePath::GetVelocity(float t)
{
    const Vector3* p = Points->Data();
    return WorldDirection(get_transform(), BezierMath::CubicDerivative(p[0], p[1], p[2], p[3], t));
}

Vector3 CurvePath::GetDirection(float t)
{
    return GetVelocity(t).get_normalized();
}

void CurvePath::Reset()
{
    Points = LineAlongX();
}

void CurveSpline::set_Loop(bool value)
{
    // The flag has to be set before SetControlPoint runs, because that method's loop branch is
    // what joins the two ends.
    loop = value;
    if (value)
    {
        (*Modes)[Modes->get_Length() - 1] = (*Modes)[0];
        // Writes point 0 back to itself: delta is 0, so the handles stay put, but the loop branch
        // copies the point onto the last one and EnforceMode then refits point 1 across the seam.
        SetControlPoint(0, (*Points)[0]);
    }
}

void CurveSpline::SetControlPoint(int32_t index, Vector3 point)
{
    Vector3* p = Points->Data();
    const int32_t length = Points->get_Length();
    if (index < 0 || index >= length)
        System::ThrowIndexOutOfRangeException();
    // A segment end takes its handles with it, so the curve keeps its shape around that end. Of 7
    // points, 0, 3 and 6 are ends; moving 3 shifts 2 and 4 by the same delta.
    if (index % 3 == 0)
    {
        // Taken before p[index] is overwritten below, while the old position is still there.
        const Vector3 delta = point - p[index];
        if (loop && index == 0)
        {
            // In a loop the first and last points are one place, whose two handles are point 1 and
            // point length - 2.
            p[1] = p[1] + delta;
            p[length - 2] = p[length - 2] + delta;
            p[length - 1] = point;
        }
        else if (loop && index == length - 1)
        {
            p[0] = point;
            p[1] = p[1] + delta;
            p[index - 1] = p[index - 1] + delta;
        }
        else
        {
            if (index > 0)
                p[index - 1] = p[index - 1] + delta;
            if (index + 1 < length)
                p[index + 1] = p[index + 1] + delta;
        }
    }
    p[index] = point;
    EnforceMode(index);
}

void CurveSpline::SetControlPointMode(int32_t index, CurveSplinePointMode mode)
{
    // A handle shares the mode of the end it belongs to: points 0 and 1 map to mode 0, points 2, 3
    // and 4 to mode 1, and 5, 6 and 7 to mode 2.
    const int32_t modeIndex = (index + 1) / 3;
    const int32_t last = Modes->get_Length() - 1;
    (*Modes)[modeIndex] = mode;
    // The first and last modes describe the same joined end in a loop, so they are kept equal.
    if (loop)
    {
        if (modeIndex == 0)
            (*Modes)[last] = mode;
        else if (modeIndex == last)
            (*Modes)[0] = mode;
    }
    EnforceMode(index);
}

void CurveSpline::EnforceMode(int32_t index)
{
    const int32_t modeIndex = (index + 1) / 3;
    const CurveSplinePointMode mode = (*Modes)[modeIndex];
    // A free end leaves both handles alone, and the outer ends of an open chain have one handle
    // each, so there is no opposite one to fit.
    if (mode == CurveSplinePointMode::Free ||
        (!loop && (modeIndex == 0 || modeIndex == Modes->get_Length() - 1)))
        return;
    Vector3* p = Points->Data();
    const int32_t length = Points->get_Length();
    const int32_t middle = modeIndex * 3;
    int32_t fixed, enforced;
    // The handle on the edited side stays and the other one is moved. Index 2 keeps 2 and moves 4;
    // index 4 keeps 4 and moves 2; the end itself, index 3, acts like 2. In a loop the neighbours
    // wrap past the seam, to length - 2 or to 1.
    if (index <= middle)
    {
        fixed = middle - 1 < 0 ? length - 2 : middle - 1;
        enforced = middle + 1 >= length ? 1 : middle + 1;
    }
    else
    {
        fixed = middle + 1 >= length ? 1 : middle + 1;
        enforced = middle - 1 < 0 ? length - 2 : middle - 1;
    }
    // Points from the kept handle through the end. Used as it is, it mirrors the handle at equal
    // length; Aligned rescales it to the moved handle's own distance, so that handle turns without
    // changing length.
    Vector3 tangent = p[middle] - p[fixed];
    if (mode == CurveSplinePointMode::Aligned)
        tangent = tangent.get_normalized() * Vector3::Distance(p[middle], p[enforced]);
    p[enforced] = p[middle] + tangent;
}

void CurveSpline::AddCurve()
{
    const int32_t length = Points->get_Length();
    const Vector3 last = (*Points)[length - 1];
    auto* points = System::ArrayOf<Vector3>::New(length + 3);
    for (int32_t i = 0; i < length; ++i)
        (*points)[i] = (*Points)[i];
    // The new handle pair and end lie 1, 2 and 3 units along x from the old last point, which
    // becomes the new segment's start.
    for (int32_t i = 1; i <= 3; ++i)
        (*points)[length - 1 + i] = last + Vector3{float(i), 0.0f, 0.0f};
    Points = points;

    const int32_t modeCount = Modes->get_Length();
    auto* modes = System::ArrayOf<CurveSplinePointMode>::New(modeCount + 1);
    for (int32_t i = 0; i < modeCount; ++i)
        (*modes)[i] = (*Modes)[i];
    (*modes)[modeCount] = (*modes)[modeCount - 1];
    Modes = modes;

    // This is the old last point, now an inner end: growing from 4 to 7 points it is index 3, and
    // unless its mode is free, handle 4 is refitted to handle 2.
    EnforceMode(Points->get_Length() - 4);
    if (loop)
    {
        (*Points)[Points->get_Length() - 1] = (*Points)[0];
        (*Modes)[Modes->get_Length() - 1] = (*Modes)[0];
        // Runs after the new last point and mode are overwritten with the first ones, so that
        // point 1 is fitted to the new segment's last handle.
        EnforceMode(0);
    }
}

void CurveSpline::Reset()
{
    Points = LineAlongX();
    Modes = System::ArrayOf<CurveSplinePointMode>::New(2);  // both free
}

int32_t CurveSpline::Segment(float& t)
{
    // Handled apart because scaling t = 1 would give a segment one past the last. With 7 points
    // the result is index 3 and local t 1.
    if (t >= 1.0f)
    {
        t = 1.0f;
        return Points->get_Length() - 4;
    }
    t = Mathf::Clamp01(t) * float(get_CurveCount());
    // The whole part picks the segment and the rest is the local t. With 2 segments, t = 0.75
    // scales to 1.5, giving segment 1, local t 0.5 and first point 3.
    const auto segment = static_cast<int32_t>(t);
    t -= float(segment);
    return segment * 3;
}

Vector3 CurveSpline::GetPoint(float t)
{
    // Segment also rewrites t to its local value, so this has to come before t is used in the
    // cubic formula.
    const Vector3* p = Points->Data() + Segment(t);
    return get_transform()->TransformPoint(BezierMath::CubicPoint(p[0], p[1], p[2], p[3], t));
}

Vector3 CurveSpline::GetVelocity(float t)
{
    const Vector3* p = Points->Data() + Segment(t);
    // The derivative is by the segment's local t and is not scaled by the number of segments.
    return WorldDirection(get_transform(), BezierMath::CubicDerivative(p[0], p[1], p[2], p[3], t));
}

Vector3 CurveSpline::GetDirection(float t)
{
    return GetVelocity(t).get_normalized();
}

TAVIX_MANAGED_ENUM_METADATA(CurveSplinePointMode, "Game.Screens", "Game.Screens",
                            "CurveSplinePointMode");
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::BezierMath, "Game.Screens", "Game.Screens",
                                 "BezierMath", BEZIER_MATH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::CurvePath, "Game.Screens", "Game.Screens",
                                 "CurvePath", CURVE_PATH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::CurveSpline, "Game.Screens", "Game.Screens",
                                 "CurveSpline", CURVE_SPLINE_MEMBERS);
