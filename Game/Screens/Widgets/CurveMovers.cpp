/*
 * Moves an object along a curve over time, and lays out copies of objects along a spline.
 * CurvePathFollower turns each frame's time into Progress, from 0 to 1, and places its object
 * there. CurveSplineDecorator does its work once, in Awake.
 */
#include "Game/Screens/Widgets/CurveMovers.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Screens
{
using Game::Board::Deref;

void CurvePathFollower::Update()
{
    Advance(TavixEngine::Time::get_deltaTime());
}

void CurvePathFollower::Advance(float dt)
{
    // Progress over a zero or negative duration would be infinite or NaN and
    // put the object nowhere.
    const float step = Duration > 0.0f ? dt / Duration : 0.0f;
    if (GoingForward)
    {
        Progress += step;
        // From 0.9 with a step of 0.25, Progress reaches 1.15: Once holds it at 1, Loop goes on at
        // 0.15, and the remaining mode turns back at 0.85. It is folded once per call, which keeps
        // it in range for steps up to 1.
        if (Progress > 1.0f)
        {
            if (Mode == FollowerMode::Once)
                Progress = 1.0f;
            else if (Mode == FollowerMode::Loop)
                Progress -= 1.0f;
            else
            {
                Progress = 2.0f - Progress;
                GoingForward = false;
            }
        }
    }
    else
    {
        Progress -= step;
        if (Progress < 0.0f)
        {
            // Mirrored at the start, so the overshoot isn't lost: 0.1 less 0.25 becomes 0.15,
            // going forward.
            Progress = -Progress;
            GoingForward = true;
        }
    }
    const Vector3 position = Deref(Curve)->GetPoint(Progress);
    TavixEngine::Transform* transform = get_transform();
    transform->set_localPosition(position);
    if (LookForward)
        transform->LookAt(position + Curve->GetDirection(Progress));
}

void CurveSplineDecorator::Awake()
{
    if (Frequency <= 0 || Items == nullptr || Items->get_Length() == 0)
        return;
    const int32_t count = Frequency * Items->get_Length();
    // On a loop, 6 copies stand 1/6 apart, so the last doesn't land on the first; on an open
    // spline they stand 1/5 apart and the last reaches the end. A single copy would otherwise
    // divide by zero.
    const float step =
        Deref(Spline)->get_Loop() || count == 1 ? 1.0f / float(count) : 1.0f / float(count - 1);
    TavixEngine::Transform* parent = get_transform();
    int32_t p = 0;
    for (int32_t f = 0; f < Frequency; ++f)
        for (TavixEngine::Transform* item : *Items)
        {
            TavixEngine::Transform* copy = TavixEngine::Object::Instantiate(item);
            const float t = float(p) * step;
            const Vector3 position = Spline->GetPoint(t);
            Deref(copy)->set_localPosition(position);
            if (LookForward)
                copy->LookAt(position + Spline->GetDirection(t));
            // Parented after placing: under the parent, the same local position would be measured
            // from this object.
            copy->set_parent(parent);
            ++p;
        }
}

TAVIX_MANAGED_ENUM_METADATA(FollowerMode, "Game.Screens", "Game.Screens", "FollowerMode");
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::CurvePathFollower, "Game.Screens", "Game.Screens",
                                 "CurvePathFollower", CURVE_PATH_FOLLOWER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::CurveSplineDecorator, "Game.Screens",
                                 "Game.Screens", "CurveSplineDecorator",
                                 CURVE_SPLINE_DECORATOR_MEMBERS);
