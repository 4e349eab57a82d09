#include "Game/Services/CameraPanZoom.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Services/CameraFollow.h"
#include "GameKits/Gestures/Gestures.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Gizmos.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Services
{
using namespace Game::Board;
using Tavix::Gestures::Gesture;
using Tavix::Gestures::GesturePhase;
using TavixEngine::Object;
using TavixEngine::Vector2;
using TavixEngine::Vector3;

namespace
{
void LogPhase(const char* kind, Gesture* gesture)
{
    const std::string text =
        std::string(kind) + " phase " +
        std::to_string(gesture == nullptr ? 0 : static_cast<int32_t>(gesture->get_Phase()));
    GameLog::Log(System::String::New(text.c_str(), text.size()));
}
}  // namespace

void CameraPanZoom::ctor()
{
    PanSpeedX = PanSpeedY = 1.0f;
    InputEnabled = true;
    OrthoZoomSpeed = FovZoomSpeed = 0.05f;
    MinOrthoSize = 1.0f;
    MaxOrthoSize = 20.0f;
    MinFov = 1.0f;
    MaxFov = 20.0f;
    AreaWidth = AreaHeight = 40.0f;
    Distance = 10.0f;
    InertiaDuration = 1.0f;
    MinInertiaSpeed = 100.0f;
    UseGestures = true;
}

void CameraPanZoom::Start()
{
    if (!Object::op_Implicit(Camera))
        return;
    StartPosition = Camera->get_transform()->get_position();
    InitialSize =
        Camera->get_orthographic() ? Camera->get_orthographicSize() : Camera->get_fieldOfView();
    const float aspect = Camera->get_aspect();
    MaxOrthoSize = AreaWidth > AreaHeight ? AreaHeight * 0.5f : AreaWidth / aspect * 0.5f;
    UpdateBounds();
}

void CameraPanZoom::UpdateBounds()
{
    if (!Object::op_Implicit(Camera))
        return;
    FitView(Camera, Camera->get_orthographicSize(), Distance, ViewHalfWidth, ViewHalfHeight);
    MinX = ViewHalfWidth - AreaWidth / 2.0f;
    MaxX = AreaWidth / 2.0f - ViewHalfWidth;
    MinY = ViewHalfHeight - AreaHeight / 2.0f;
    MaxY = AreaHeight / 2.0f - ViewHalfHeight;
}

void CameraPanZoom::ApplyLocks()
{
    TavixEngine::Transform* transform = Camera->get_transform();
    const Vector3 at = transform->get_position();
    transform->set_position({LockHorizontal ? StartPosition.x : at.x,
                             LockVertical ? StartPosition.y : at.y, StartPosition.z});
}

void CameraPanZoom::MoveBy(Vector3 offset)
{
    TavixEngine::Transform* transform = Camera->get_transform();
    transform->set_position(transform->get_position() + offset);
    ApplyLocks();
}

void CameraPanZoom::DragBy(Vector2 delta, float seconds)
{
    const float frame = TavixEngine::Time::get_deltaTime();
    float x = delta.x * PanSpeedX * frame;
    float y = delta.y * PanSpeedY * frame;
    MoveBy({MoveWithFingerX ? x : -x, MoveWithFingerY ? y : -y, 0.0f});
    InertiaDirection = delta.get_normalized();
    InertiaSpeed = seconds > 0.0f ? delta.get_magnitude() / seconds : 0.0f;
    if (InertiaSpeed <= MinInertiaSpeed)
        InertiaSpeed = 0.0f;
}

void CameraPanZoom::Drift()
{
    const float u = (TavixEngine::Time::get_time() - ReleaseTime) / InertiaDuration;
    const float speed =
        TavixEngine::Mathf::Lerp(InertiaSpeed, 0.0f, TavixEngine::Mathf::Clamp01(u));
    const Vector3 direction{InertiaDirection.x, InertiaDirection.y, 0.0f};
    MoveBy(-direction * (speed * 0.05f * TavixEngine::Time::get_deltaTime()));
    if (u >= 1.0f)
        InertiaSpeed = 0.0f;
}

void CameraPanZoom::Zoom(float amount)
{
    if (Camera->get_orthographic())
    {
        const float size = Camera->get_orthographicSize() + amount * OrthoZoomSpeed;
        Camera->set_orthographicSize(TavixEngine::Mathf::Clamp(size, MinOrthoSize, MaxOrthoSize) -
                                     0.001f);
    }
    else
    {
        const float fov = Camera->get_fieldOfView() + amount * FovZoomSpeed;
        Camera->set_fieldOfView(TavixEngine::Mathf::Clamp(fov, MinFov, MaxFov) - 0.001f);
    }
    UpdateBounds();
}

void CameraPanZoom::Update()
{
    if (!InputEnabled || !Object::op_Implicit(Camera))
        return;
    PanSpeedX = PanSpeedY = 1.5f;
    if (UseGestures)
        UpdateGestures();
    else
        UpdateTouches();
}

void CameraPanZoom::UpdateTouches()
{
    using TavixEngine::Input;
    using TavixEngine::TouchPhase;
    const int32_t count = Input::get_touchCount();
    if (count == 0)
    {
        if (InertiaSpeed != 0.0f)
            Drift();
        return;
    }
    if (count == 1)
    {
        TavixEngine::Touch touch = Input::GetTouch(0);
        switch (touch.get_phase())
        {
            case TouchPhase::Began:
                InertiaSpeed = 0.0f;
                break;
            case TouchPhase::Moved:
                DragBy(touch.get_deltaPosition(), touch.get_deltaTime());
                break;
            case TouchPhase::Ended:
                ReleaseTime = TavixEngine::Time::get_time();
                break;
            default:
                break;
        }
        return;
    }
    if (count > 2)
        return;
    // Two fingers: the view follows their midpoint and zooms by their gap.
    TavixEngine::Touch first = Input::GetTouch(0), second = Input::GetTouch(1);
    const Vector2 p0 = first.get_position(), p1 = second.get_position();
    const Vector2 q0 = p0 - first.get_deltaPosition(), q1 = p1 - second.get_deltaPosition();
    const Vector2 screen{static_cast<float>(Camera->get_pixelWidth()),
                         static_cast<float>(Camera->get_pixelHeight())};
    const float k = InitialSize / screen.y;
    TavixEngine::Transform* transform = Camera->get_transform();
    const Vector2 before = (q0 + q1 - screen) * k;
    MoveBy(transform->TransformDirection({before.x, before.y, 0.0f}));
    Zoom((q0 - q1).get_magnitude() - (p0 - p1).get_magnitude());
    const Vector2 after = (p0 + p1 - screen) * k;
    MoveBy(-transform->TransformDirection({after.x, after.y, 0.0f}));
}

void CameraPanZoom::UpdateGestures()
{
    if (DragGesture == nullptr)
        return;
    const int32_t count = DragGesture->get_TouchCount();
    if (count <= 0)
    {
        if (InertiaSpeed != 0.0f)
            Drift();
        return;
    }
    if (count == 1)
    {
        switch (DragGesture->get_Phase())
        {
            case GesturePhase::Started:
                InertiaSpeed = 0.0f;
                break;
            case GesturePhase::Updated:
                DragBy(DragGesture->get_MoveDelta(), DragGesture->get_ElapsedTime());
                break;
            case GesturePhase::Ended:
                ReleaseTime = TavixEngine::Time::get_time();
                break;
            default:
                break;
        }
    }
    // A pinch zooms by how far its fingers moved this frame; a still or
    // ended pinch leaves the size alone (each zoom takes off 0.001).
    if (PinchGesture != nullptr)
    {
        const float delta = static_cast<Tavix::Gestures::PinchGesture*>(PinchGesture)->get_Delta();
        if (delta != 0.0f)
            Zoom(delta);
    }
}

void CameraPanZoom::LateUpdate()
{
    if (!Object::op_Implicit(Camera))
        return;
    TavixEngine::Transform* transform = Camera->get_transform();
    const Vector3 at = transform->get_position();
    transform->set_position({TavixEngine::Mathf::Clamp(at.x, MinX, MaxX),
                             TavixEngine::Mathf::Clamp(at.y, MinY, MaxY), at.z});
}

void CameraPanZoom::OnDrag(Gesture* gesture)
{
    DragGesture = gesture;
    LogPhase("Drag", gesture);
}

void CameraPanZoom::OnPinch(Gesture* gesture)
{
    PinchGesture = gesture;
    LogPhase("Pinch", gesture);
}

void CameraPanZoom::OnDrawGizmos()
{
    Vector3 centre{0.0f, 0.0f, 0.0f};
    Vector3 size{AreaWidth, AreaHeight, 0.0f};
    TavixEngine::GizmosInternalCalls::INTERNAL_CALL_DrawWireCube(centre, size);
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::CameraPanZoom, "Game.Data", "Game.Puzzle",
                                 "CameraPanZoom", CAMERA_PAN_ZOOM_MEMBERS);
