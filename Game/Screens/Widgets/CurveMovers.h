#pragma once
// CurvePathFollower moves its object along a CurvePath, once, in a loop or back
// and forth, optionally facing along the curve; CurveSplineDecorator lays out
// copies of its items along a CurveSpline at awake.

#include <cstdint>

#include "Game/Screens/Widgets/CurvePath.h"
#include "Runtime/ScriptingAPI/Transform.h"

namespace Game::Screens
{
enum class FollowerMode : int32_t
{
    Once = 0,
    Loop = 1,
    PingPong = 2,
};
TAVIX_MANAGED_ENUM(FollowerMode);

class CurvePathFollower : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CurvePathFollower, TavixEngine::MonoBehaviour)

    void ctor() { GoingForward = true; }

    void Update();
    // One frame of dt seconds. A duration of 0 or less keeps progress where it
    // is (0 at the start), so nothing moves.
    void Advance(float dt);

    CurvePath* Curve;
    float Duration;  // seconds of one pass
    bool LookForward;
    FollowerMode Mode;
    float Progress;  // 0..1
    bool GoingForward;
};

class CurveSplineDecorator : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CurveSplineDecorator, TavixEngine::MonoBehaviour)

    void Awake();

    CurveSpline* Spline;
    int32_t Frequency;
    bool LookForward;
    System::ArrayOf<TavixEngine::Transform*>* Items;
};
}  // namespace Game::Screens
