#pragma once
// Cubic Bezier curves in a game object's space: BezierMath (the points and
// derivatives of quadratic and cubic curves), CurvePath (one four-point curve
// that the flying goal pieces follow) and CurveSpline (a chain of cubic
// segments whose shared ends keep their handles free, aligned or mirrored, and
// which may close into a loop).

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Game::Screens
{
using TavixEngine::Vector3;

#define BEZIER_MATH_MEMBERS(X)                                                                     \
    X(Methods, QuadraticPoint, QuadraticDerivative, CubicPoint, CubicDerivative)

class BezierMath : public System::Object
{
    TAVIX_MANAGED_CLASS(BezierMath, System::Object)

    // Every form but QuadraticDerivative clamps t to [0, 1].
    static Vector3 QuadraticPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t);
    static Vector3 QuadraticDerivative(Vector3 p0, Vector3 p1, Vector3 p2, float t);
    static Vector3 CubicPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
    static Vector3 CubicDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);

    TAVIX_MANAGED_MEMBERS(BEZIER_MATH_MEMBERS)
};

#define CURVE_PATH_MEMBERS(X)                                                                      \
    X(Field, System::ArrayOf<Vector3>*, Points, kScriptingFieldPublic) /* always 4 once reset */   \
    X(Constructor)                                                                                 \
    X(Methods, GetPoint, GetVelocity, GetDirection, Reset)

class CurvePath : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CurvePath, TavixEngine::MonoBehaviour)

    void ctor() { Reset(); }

    // In the object's local space.
    Vector3 GetPoint(float t);
    // In world space: the transformed derivative less the object's position.
    Vector3 GetVelocity(float t);
    Vector3 GetDirection(float t);
    void Reset();

    TAVIX_MANAGED_MEMBERS(CURVE_PATH_MEMBERS)
};

// How a segment end keeps the handle on its far side; any value other than
// Free and Aligned acts as Mirrored.
enum class CurveSplinePointMode : int32_t
{
    Free = 0,
    Aligned = 1,
    Mirrored = 2,
};
TAVIX_MANAGED_ENUM(CurveSplinePointMode);

#define CURVE_SPLINE_MEMBERS(X)                                                                    \
    X(Field, System::ArrayOf<Vector3>*, Points, kScriptingFieldPublic) /* 3 x segments + 1 */      \
    X(Field, System::ArrayOf<CurveSplinePointMode>*, Modes,                                        \
      kScriptingFieldPublic) /* one per segment end */                                             \
    X(Field, bool, loop, kScriptingFieldPublic)                                                    \
    X(Constructor)                                                                                 \
    X(Methods, get_Loop, set_Loop, get_ControlPointCount, get_CurveCount, GetControlPoint,         \
      SetControlPoint, GetControlPointMode, SetControlPointMode, AddCurve, Reset, GetPoint,        \
      GetVelocity, GetDirection)

class CurveSpline : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CurveSpline, TavixEngine::MonoBehaviour)

    void ctor() { Reset(); }

    bool get_Loop() { return loop; }
    void set_Loop(bool value);
    int32_t get_ControlPointCount() { return Points->get_Length(); }
    int32_t get_CurveCount() { return (Points->get_Length() - 1) / 3; }
    // An index outside the points raises System.IndexOutOfRangeException.
    Vector3 GetControlPoint(int32_t index) { return (*Points)[index]; }
    void SetControlPoint(int32_t index, Vector3 point);
    CurveSplinePointMode GetControlPointMode(int32_t index) { return (*Modes)[(index + 1) / 3]; }
    void SetControlPointMode(int32_t index, CurveSplinePointMode mode);
    void AddCurve();
    void Reset();
    // World space; t at or above 1 is the end of the last segment.
    Vector3 GetPoint(float t);
    Vector3 GetVelocity(float t);
    Vector3 GetDirection(float t);

    TAVIX_MANAGED_MEMBERS(CURVE_SPLINE_MEMBERS)

private:
    // The first point index of t's segment, and t within it.
    int32_t Segment(float& t);
    void EnforceMode(int32_t index);
};
}  // namespace Game::Screens
