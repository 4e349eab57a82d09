#include "Game/Services/CameraFollow.h"

#include <cmath>
#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Camera.h"
#include "Runtime/ScriptingAPI/Mathf.h"
#include "Runtime/ScriptingAPI/Time.h"
#include "Runtime/ScriptingAPI/Transform.h"

namespace Game::Puzzle
{
const char* const kFollowNoCameraWarningHead = "CameraFollow on ";
const char* const kFollowNoCameraWarningTail = " needs a camera; it is switched off";

using TavixEngine::Object;
using TavixEngine::Vector3;

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
}  // namespace

void CameraFollow::ctor()
{
    DragFactor = 1.0f;
    Smoothing = 10.0f;
    AreaWidth = 40.0f;
    AreaHeight = 40.0f;
    Distance = 10.0f;
    DragEnabled = true;
}

void CameraFollow::Start()
{
    FollowCamera = GetComponent<TavixEngine::Camera>();
    CachedTransform = get_transform();
    const Vector3 own = CachedTransform->get_position();
    const float y =
        Object::op_Implicit(HeightReference) ? HeightReference->get_position().y : own.y;
    StartPosition = TargetPosition = {own.x, y, own.z};
    if (!Object::op_Implicit(FollowCamera))
    {
        const std::string text = kFollowNoCameraWarningHead +
                                 get_gameObject()->get_name()->ToUTF8() +
                                 kFollowNoCameraWarningTail;
        GameLog::LogWarning(System::String::New(text.c_str(), text.size()));
        set_enabled(false);
        return;
    }
    UpdateBounds();
}

void CameraFollow::UpdateBounds()
{
    if (!Object::op_Implicit(FollowCamera))
        return;
    const float aspect = FollowCamera->get_aspect();
    if (FollowCamera->get_orthographic())
    {
        ViewHalfHeight = OrthoHalfHeight;
        ViewHalfWidth = OrthoHalfHeight * aspect;
    }
    else
    {
        const float height =
            2.0f * std::tan(FollowCamera->get_fieldOfView() * 0.5f * kDegreesToRadians) * Distance;
        ViewHalfWidth = height;
        ViewHalfHeight = height / aspect;
    }
    MinX = ViewHalfWidth - AreaWidth / 2.0f;
    MaxX = AreaWidth / 2.0f - ViewHalfWidth;
}

Vector3 CameraFollow::ProjectToPlane(Vector3 point)
{
    if (!Object::op_Implicit(CachedTransform))
        return {0.0f, 0.0f, 0.0f};
    Vector3 local = CachedTransform->InverseTransformPoint(point);
    local.z = 0.0f;
    return CachedTransform->TransformPoint(local);
}

void CameraFollow::JumpTo(Vector3 point)
{
    if (!Object::op_Implicit(CachedTransform))
        return;
    TargetPosition = ProjectToPlane(point);
    CachedTransform->set_position(TargetPosition);
}

void CameraFollow::MoveTo(Vector3 point)
{
    TargetPosition = ProjectToPlane(point);
}

void CameraFollow::MoveTo(TavixEngine::Transform* target)
{
    if (Object::op_Implicit(target))
        MoveTo(target->get_position());
}

void CameraFollow::Configure(Vector3 centre, Vector3 offset, float distance, float fieldOfView)
{
    StartPosition = {centre.x + offset.x, centre.y + offset.y, centre.z + offset.z};
    Distance = distance;
    if (Object::op_Implicit(FollowCamera))
        FollowCamera->set_fieldOfView(fieldOfView);
    UpdateBounds();
}

void CameraFollow::Update()
{
    if (!Object::op_Implicit(CachedTransform))
        return;
    if (Smoothing > 0.0f)
        CachedTransform->set_position(Vector3::Lerp(
            CachedTransform->get_position(), TargetPosition,
            TavixEngine::Mathf::Clamp01(TavixEngine::Time::get_deltaTime() * Smoothing)));
    else
        CachedTransform->set_position(TargetPosition);
    ApplyLocks();
}

void CameraFollow::ApplyLocks()
{
    const Vector3 at = CachedTransform->get_position();
    CachedTransform->set_position({LockHorizontal ? StartPosition.x : at.x,
                                   LockVertical ? StartPosition.y : at.y, StartPosition.z});
}

void CameraFollow::LateUpdate()
{
    // The engine's clamp: below the minimum gives the minimum, else above the
    // maximum the maximum; a view wider than the area ends past MaxX.
    float x = TargetPosition.x;
    if (x < MinX)
        x = MinX;
    else if (x > MaxX)
        x = MaxX;
    if (x < MinX)
        x = MinX - 1.0f;
    if (x > MaxX)
        x = MaxX + 1.0f;
    TargetPosition.x = x;
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::CameraFollow, "Game.Data", "Game.Puzzle", "CameraFollow")
{
    using C = Game::Puzzle::CameraFollow;
    b.Field("CachedTransform", &C::CachedTransform);
    b.Field("FollowCamera", &C::FollowCamera);
    b.Field("DragFactor", &C::DragFactor);
    b.Field("Smoothing", &C::Smoothing);
    b.Field("TargetPosition", &C::TargetPosition);
    b.Field("LockVertical", &C::LockVertical);
    b.Field("LockHorizontal", &C::LockHorizontal);
    b.Field("AreaWidth", &C::AreaWidth);
    b.Field("AreaHeight", &C::AreaHeight);
    b.Field("Distance", &C::Distance);
    b.Field("ViewHalfWidth", &C::ViewHalfWidth);
    b.Field("ViewHalfHeight", &C::ViewHalfHeight);
    b.Field("MinX", &C::MinX);
    b.Field("MaxX", &C::MaxX);
    b.Field("OrthoHalfHeight", &C::OrthoHalfHeight);
    b.Field("StartPosition", &C::StartPosition);
    b.Field("HeightReference", &C::HeightReference);
    b.Field("DragEnabled", &C::DragEnabled);
    b.Method(".ctor", &C::ctor);
    b.Method("Awake", &C::Awake);
    b.Method("Start", &C::Start);
    b.Method("UpdateBounds", &C::UpdateBounds);
    b.Method("ProjectToPlane", &C::ProjectToPlane);
    b.Method("JumpTo", &C::JumpTo);
    b.Method("MoveTo", static_cast<void (C::*)(TavixEngine::Vector3)>(&C::MoveTo));
    b.Method("MoveTo", static_cast<void (C::*)(TavixEngine::Transform*)>(&C::MoveTo));
    b.Method("Configure", &C::Configure);
    b.Method("Update", &C::Update);
    b.Method("LateUpdate", &C::LateUpdate);
    b.Method("get_DragEnabled", &C::get_DragEnabled);
    b.Method("set_DragEnabled", &C::set_DragEnabled);
}
