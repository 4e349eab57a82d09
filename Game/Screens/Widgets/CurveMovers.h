#pragma once
// CurvePathFollower moves its object along a CurvePath, once, in a loop or back
// and forth, optionally facing along the curve; CurveSplineDecorator lays out
// copies of its items along a CurveSpline at awake.

#include <cstdint>

#include "Game/Screens/Widgets/CurvePath.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Screens
{
enum class FollowerMode : int32_t
{
    Once = 0,
    Loop = 1,
    PingPong = 2,
};
TAVIX_MANAGED_ENUM(FollowerMode);

#define CURVE_PATH_FOLLOWER_MEMBERS(X)                                                             \
    X(Field, CurvePath*, Curve, kScriptingFieldPublic)                                             \
    X(Field, float, Duration, kScriptingFieldPublic) /* seconds of one pass */                     \
    X(Field, bool, LookForward, kScriptingFieldPublic)                                             \
    X(Field, FollowerMode, Mode, kScriptingFieldPublic)                                            \
    X(Field, float, Progress, kScriptingFieldPrivate) /* 0..1 */                                   \
    X(Field, bool, GoingForward, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, Update, Advance)

class CurvePathFollower : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CurvePathFollower, TavixEngine::MonoBehaviour)

    void ctor() { GoingForward = true; }

    void Update();
    // One frame of dt seconds. A duration of 0 or less keeps progress where it
    // is (0 at the start), so nothing moves.
    void Advance(float dt);

    TAVIX_MANAGED_MEMBERS(CURVE_PATH_FOLLOWER_MEMBERS)
};

#define CURVE_SPLINE_DECORATOR_MEMBERS(X)                                                          \
    X(Field, CurveSpline*, Spline, kScriptingFieldPublic)                                          \
    X(Field, int32_t, Frequency, kScriptingFieldPublic)                                            \
    X(Field, bool, LookForward, kScriptingFieldPublic)                                             \
    X(Field, System::ArrayOf<TavixEngine::Transform*>*, Items, kScriptingFieldPublic)              \
    X(Method, Awake)

class CurveSplineDecorator : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CurveSplineDecorator, TavixEngine::MonoBehaviour)

    void Awake();

    TAVIX_MANAGED_MEMBERS(CURVE_SPLINE_DECORATOR_MEMBERS)
};
}  // namespace Game::Screens
