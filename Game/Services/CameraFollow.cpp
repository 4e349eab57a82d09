#include "Game/Services/CameraFollow.h"

#include <cmath>
#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "GameKits/Gestures/Gestures.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Gizmos.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Services
{
using namespace Game::Board;

const char* const kRequiredComponentWarningHead = "The camera behaviour on ";
const char* const kRequiredComponentWarningTail =
    " needs a camera and a drag recogniser; it is switched off";
const char* const kBoundsWarningTail =
    " needs a camera and a drag recogniser to keep the view in its area; it is switched off";

using TavixEngine::Object;
using TavixEngine::Vector3;

void FitView(TavixEngine::Camera* camera, float orthoHalfHeight, float distance, float& halfWidth,
             float& halfHeight)
{
    const float aspect = camera->get_aspect();
    if (camera->get_orthographic())
    {
        halfHeight = orthoHalfHeight;
        halfWidth = orthoHalfHeight * aspect;
        return;
    }
    halfWidth = 2.0f * std::tan(camera->get_fieldOfView() * 0.5f * 0.017453292f) * distance;
    halfHeight = halfWidth / aspect;
}

void StepToward(TavixEngine::Transform* transform, Vector3 target, float smoothing)
{
    if (smoothing > 0.0f)
        transform->set_position(Vector3::Lerp(
            transform->get_position(), target,
            TavixEngine::Mathf::Clamp01(TavixEngine::Time::get_deltaTime() * smoothing)));
    else
        transform->set_position(target);
}

bool HasCameraAndDrag(TavixEngine::MonoBehaviour* behaviour, const char* tail)
{
    if (Object::op_Implicit(behaviour->GetComponent<TavixEngine::Camera>()) &&
        Object::op_Implicit(behaviour->GetComponent<Tavix::Gestures::DragRecognizer>()))
        return true;
    const std::string text =
        kRequiredComponentWarningHead + behaviour->get_gameObject()->get_name()->ToUTF8() + tail;
    GameLog::LogWarning(System::String::New(text.c_str(), text.size()));
    behaviour->set_enabled(false);
    return false;
}

Vector3 ProjectOntoPlane(TavixEngine::Transform* transform, Vector3 point)
{
    if (!Object::op_Implicit(transform))
        return {0.0f, 0.0f, 0.0f};
    Vector3 local = transform->InverseTransformPoint(point);
    local.z = 0.0f;
    return transform->TransformPoint(local);
}

Vector3 DragOffset(TavixEngine::Transform* transform, Tavix::Gestures::Gesture* drag, float factor)
{
    const TavixEngine::Vector2 moved =
        Tavix::Gestures::ConvertDistance(drag->get_MoveDelta(),
                                         Tavix::Gestures::DistanceUnit::Centimeters) *
        factor;
    return transform->get_right() * moved.x + transform->get_up() * moved.y;
}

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
    if (!HasCameraAndDrag(this, kRequiredComponentWarningTail))
        return;
    UpdateBounds();
}

void CameraFollow::OnDrag(Tavix::Gestures::Gesture* gesture)
{
    const bool ended = gesture == nullptr ||
                       gesture->get_State() == Tavix::Gestures::GestureRecognitionState::Ended;
    ActiveDrag = DragEnabled && !ended ? gesture : nullptr;
}

void CameraFollow::UpdateBounds()
{
    if (!Object::op_Implicit(FollowCamera))
        return;
    FitView(FollowCamera, OrthoHalfHeight, Distance, ViewHalfWidth, ViewHalfHeight);
    MinX = ViewHalfWidth - AreaWidth / 2.0f;
    MaxX = AreaWidth / 2.0f - ViewHalfWidth;
}

Vector3 CameraFollow::ProjectToPlane(Vector3 point)
{
    return ProjectOntoPlane(CachedTransform, point);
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
    if (ActiveDrag != nullptr && ActiveDrag->get_MoveDelta().get_sqrMagnitude() > 0.0f)
        TargetPosition = TargetPosition - DragOffset(CachedTransform, ActiveDrag, DragFactor);
    StepToward(CachedTransform, TargetPosition, Smoothing);
    ApplyLocks();
}

void CameraFollow::OnDrawGizmos()
{
    Vector3 centre{0.0f, 0.0f, 0.0f};
    Vector3 size{AreaWidth, AreaHeight, 0.0f};
    TavixEngine::GizmosInternalCalls::INTERNAL_CALL_DrawWireCube(centre, size);
}

void CameraFollow::ApplyLocks()
{
    const Vector3 at = CachedTransform->get_position();
    CachedTransform->set_position({LockHorizontal ? StartPosition.x : at.x,
                                   LockVertical ? StartPosition.y : at.y, StartPosition.z});
}

void CameraFollow::LateUpdate()
{
    // Kept where the view stays inside the area; a view wider than the area
    // stays on its centre.
    float x = TargetPosition.x;
    if (MinX > MaxX)
        x = 0.0f;
    else if (x < MinX)
        x = MinX;
    else if (x > MaxX)
        x = MaxX;
    TargetPosition.x = x;
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::CameraFollow, "Game.Data", "Game.Puzzle",
                                 "CameraFollow", CAMERA_FOLLOW_MEMBERS);
