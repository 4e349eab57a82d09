#include "Game/Services/BoundedCameraDrag.h"

#include "Game/Services/CameraFollow.h"
#include "GameKits/Gestures/Gestures.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Gizmos.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Services
{
using TavixEngine::Object;
using TavixEngine::Vector3;

CameraDraggedHandler* BoundedCameraDrag::Dragged = nullptr;

void BoundedCameraDrag::ctor()
{
    DragFactor = 1.0f;
    Smoothing = 10.0f;
}

void BoundedCameraDrag::Awake()
{
    CachedTransform = get_transform();
    Camera = GetComponent<TavixEngine::Camera>();
}

void BoundedCameraDrag::Start()
{
    TargetPosition = StartPosition = get_transform()->get_position();
    if (!HasCameraAndDrag(this, kBoundsWarningTail))
        return;
    ComputeBounds();
}

void BoundedCameraDrag::OnDrag(Tavix::Gestures::Gesture* gesture)
{
    const bool ended = gesture == nullptr ||
                       gesture->get_State() == Tavix::Gestures::GestureRecognitionState::Ended;
    ActiveDrag = ended ? nullptr : gesture;
}

void BoundedCameraDrag::ComputeBounds()
{
    if (Object::op_Implicit(AreaRenderer))
    {
        const TavixEngine::Bounds bounds = AreaRenderer->get_bounds();
        AreaMin = bounds.get_min() + AreaMargin;
        AreaMax = bounds.get_max() - AreaMargin;
    }
    if (!Object::op_Implicit(Camera))
        return;
    const Vector3 right = Camera->ViewportToWorldPoint({1.0f, 0.0f, StartPosition.z});
    const Vector3 top = Camera->ViewportToWorldPoint({0.0f, 1.0f, StartPosition.z});
    RightExtent = right - StartPosition - ViewOffset;
    TopExtent = top - StartPosition - ViewOffset;
}

Vector3 BoundedCameraDrag::ClampToArea(float x, float y)
{
    AreaMinViewport = Camera->WorldToViewportPoint(AreaMin);
    AreaMaxViewport = Camera->WorldToViewportPoint(AreaMax);
    if (AreaMinViewport.x > 0.2f)
        x = AreaMin.x - RightExtent.x + 0.1f;
    if (AreaMaxViewport.x < 0.8f)
        x = AreaMax.x + RightExtent.x - 0.1f;
    if (AreaMinViewport.y > 0.2f)
        y = AreaMin.y - TopExtent.y + 0.1f;
    if (AreaMaxViewport.y < 0.8f)
        y = AreaMax.y + TopExtent.y + 0.1f;
    return {x, y, StartPosition.z};
}

void BoundedCameraDrag::Update()
{
    if (!Object::op_Implicit(CachedTransform) || !Object::op_Implicit(Camera))
        return;
    if (ActiveDrag != nullptr && ActiveDrag->get_MoveDelta().get_sqrMagnitude() > 0.0f)
    {
        const Vector3 offset = DragOffset(CachedTransform, ActiveDrag, DragFactor);
        TargetPosition = TargetPosition - offset;
        if (Dragged != nullptr)
            Dragged->Invoke(this, offset);
    }
    TargetPosition = ClampToArea(TargetPosition.x, TargetPosition.y);
    if (LockHorizontal)
        TargetPosition.x = StartPosition.x;
    if (LockVertical)
        TargetPosition.y = StartPosition.y;
    StepToward(CachedTransform, TargetPosition, Smoothing);
}

Vector3 BoundedCameraDrag::ProjectToPlane(Vector3 point)
{
    return ProjectOntoPlane(CachedTransform, point);
}

void BoundedCameraDrag::JumpTo(Vector3 point)
{
    if (!Object::op_Implicit(CachedTransform))
        return;
    TargetPosition = ProjectToPlane(point);
    CachedTransform->set_position(TargetPosition);
}

void BoundedCameraDrag::MoveTo(Vector3 point)
{
    TargetPosition = ProjectToPlane(point);
}

void BoundedCameraDrag::OnDrawGizmos()
{
    TavixEngine::Color yellow{1.0f, 0.92f, 0.016f, 1.0f};
    TavixEngine::GizmosInternalCalls::INTERNAL_set_color(yellow);
    TavixEngine::GizmosInternalCalls::INTERNAL_CALL_DrawSphere(AreaMin, 1.0f);
    TavixEngine::GizmosInternalCalls::INTERNAL_CALL_DrawSphere(AreaMax, 1.0f);
}

void BoundedCameraDrag::add_Dragged(CameraDraggedHandler* handler)
{
    Dragged = CameraDraggedHandler::Combine(Dragged, handler);
}

void BoundedCameraDrag::remove_Dragged(CameraDraggedHandler* handler)
{
    Dragged = CameraDraggedHandler::Remove(Dragged, handler);
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::CameraDraggedHandler, "Game.Data", "Game.Puzzle",
                                 "CameraDraggedHandler", CAMERA_DRAGGED_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::BoundedCameraDrag, "Game.Data", "Game.Puzzle",
                                 "BoundedCameraDrag", BOUNDED_CAMERA_DRAG_MEMBERS);
