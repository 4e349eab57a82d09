#pragma once
// CameraPanZoom: the player drags a camera's view over a large flat area with
// one finger, lets it drift on after a fast swipe, and zooms with two; the
// camera stays where its view keeps inside an area centred on the origin.
// Touches come from the engine's input, or (UseGestures) from the gesture
// kit's drag and pinch recognisers on the same object ("OnDrag", "OnPinch").

#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Camera;
}

namespace Tavix::Gestures
{
class Gesture;
}

namespace Game::Puzzle
{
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

    float PanSpeedX;
    float PanSpeedY;
    bool InputEnabled;
    float OrthoZoomSpeed;
    float FovZoomSpeed;
    float MinOrthoSize;
    float MaxOrthoSize;
    float MinFov;
    float MaxFov;
    bool MoveWithFingerX;
    bool MoveWithFingerY;
    float AreaWidth;
    float AreaHeight;
    float Distance;
    float InertiaDuration;
    float MinInertiaSpeed;
    TavixEngine::Camera* Camera;
    bool LockVertical;
    bool LockHorizontal;
    float ViewHalfWidth;
    float ViewHalfHeight;
    float MinX;
    float MinY;
    float MaxX;
    float MaxY;
    float InertiaSpeed;
    float ReleaseTime;
    TavixEngine::Vector2 InertiaDirection;
    float InitialSize;
    Tavix::Gestures::Gesture* DragGesture;
    Tavix::Gestures::Gesture* PinchGesture;
    bool UseGestures;
    TavixEngine::Vector3 StartPosition;

private:
    void ApplyLocks();
    void UpdateTouches();
    void UpdateGestures();
};
}  // namespace Game::Puzzle
