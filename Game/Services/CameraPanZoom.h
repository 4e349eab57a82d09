#pragma once
// CameraPanZoom: the player drags a camera's view over a large flat area with
// one finger, lets it drift on after a fast swipe, and zooms with two; the
// camera stays where its view keeps inside an area centred on the origin.
// Touches come from the engine's input, or (UseGestures) from the gesture
// kit's drag and pinch recognisers on the same object ("OnDrag", "OnPinch").

#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Camera;
}

namespace Tavix::Gestures
{
class Gesture;
}

namespace Game::Services
{
#define CAMERA_PAN_ZOOM_MEMBERS(X)                                                                 \
    X(Field, float, PanSpeedX, kScriptingFieldPublic)                                              \
    X(Field, float, PanSpeedY, kScriptingFieldPublic)                                              \
    X(Field, bool, InputEnabled, kScriptingFieldPublic)                                            \
    X(Field, float, OrthoZoomSpeed, kScriptingFieldPublic)                                         \
    X(Field, float, FovZoomSpeed, kScriptingFieldPublic)                                           \
    X(Field, float, MinOrthoSize, kScriptingFieldPublic)                                           \
    X(Field, float, MaxOrthoSize, kScriptingFieldPublic)                                           \
    X(Field, float, MinFov, kScriptingFieldPublic)                                                 \
    X(Field, float, MaxFov, kScriptingFieldPublic)                                                 \
    X(Field, bool, MoveWithFingerX, kScriptingFieldPublic)                                         \
    X(Field, bool, MoveWithFingerY, kScriptingFieldPublic)                                         \
    X(Field, float, AreaWidth, kScriptingFieldPublic)                                              \
    X(Field, float, AreaHeight, kScriptingFieldPublic)                                             \
    X(Field, float, Distance, kScriptingFieldPublic)                                               \
    X(Field, float, InertiaDuration, kScriptingFieldPublic)                                        \
    X(Field, float, MinInertiaSpeed, kScriptingFieldPublic)                                        \
    X(Field, TavixEngine::Camera*, Camera, kScriptingFieldPublic)                                  \
    X(Field, bool, LockVertical, kScriptingFieldPublic)                                            \
    X(Field, bool, LockHorizontal, kScriptingFieldPublic)                                          \
    X(Field, float, ViewHalfWidth, kScriptingFieldPublic)                                          \
    X(Field, float, ViewHalfHeight, kScriptingFieldPublic)                                         \
    X(Field, float, MinX, kScriptingFieldPublic)                                                   \
    X(Field, float, MinY, kScriptingFieldPublic)                                                   \
    X(Field, float, MaxX, kScriptingFieldPublic)                                                   \
    X(Field, float, MaxY, kScriptingFieldPublic)                                                   \
    X(Field, float, InertiaSpeed, kScriptingFieldPublic)                                           \
    X(Field, float, ReleaseTime, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::Vector2, InertiaDirection, kScriptingFieldPublic)                        \
    X(Field, float, InitialSize, kScriptingFieldPublic)                                            \
    X(Field, Tavix::Gestures::Gesture*, DragGesture, kScriptingFieldPublic)                        \
    X(Field, Tavix::Gestures::Gesture*, PinchGesture, kScriptingFieldPublic)                       \
    X(Field, bool, UseGestures, kScriptingFieldPublic)                                             \
    X(Field, TavixEngine::Vector3, StartPosition, kScriptingFieldPublic)                           \
    X(Constructor)                                                                                 \
    X(Methods, Start, Update, LateUpdate, OnDrawGizmos, OnDrag, OnPinch, UpdateBounds, MoveBy,     \
      DragBy, Drift, Zoom)

class CameraPanZoom : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CameraPanZoom, TavixEngine::MonoBehaviour)

    void ctor();
    // The start position and size, the zoom-out limit from the area, the bounds.
    void Start();
    // The frame's touches or gestures: drag, drift, pinch.
    void Update();
    // The camera kept inside the limits, after the frame's moves.
    void LateUpdate();
    void OnDrawGizmos();
    void OnDrag(Tavix::Gestures::Gesture* gesture);
    void OnPinch(Tavix::Gestures::Gesture* gesture);

    // The view's half extents by the projection, and the camera's limits.
    void UpdateBounds();
    void MoveBy(TavixEngine::Vector3 offset);
    // A drag of delta pixels over seconds: the view moves, the drift's speed
    // and direction are kept (no drift at or below the minimum speed).
    void DragBy(TavixEngine::Vector2 delta, float seconds);
    // The drift after a swipe, slowing in a straight line to 0.
    void Drift();
    // The size or field of view by the amount, clamped to the limits.
    void Zoom(float amount);

    TAVIX_MANAGED_MEMBERS(CAMERA_PAN_ZOOM_MEMBERS)

private:
    void ApplyLocks();
    void UpdateTouches();
    void UpdateGestures();
};
}  // namespace Game::Services
