#pragma once
// CameraFollow: a camera that moves smoothly toward a target point on its own
// plane, the target's x kept inside an area centred on x = 0 that the view
// must not leave. Screens move the target to points or objects, or put the
// camera there at once, and switch the player's drag off while they animate.

#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Camera;
class Transform;
}  // namespace TavixEngine

namespace Game::Puzzle
{
// The warning of a follower without a camera, around the object's name.
extern const char* const kFollowNoCameraWarningHead;
extern const char* const kFollowNoCameraWarningTail;

class CameraFollow : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CameraFollow, TavixEngine::MonoBehaviour)

    void ctor();
    // The transform taken, so that a jump before the start step places the camera.
    void Awake() { CachedTransform = get_transform(); }
    // The camera and transform taken; start and target at the own x and z and
    // the height reference's y; the bounds. Without a camera it warns and
    // disables itself.
    void Start();
    // The view's half extents by the projection, and the target's x limits.
    void UpdateBounds();
    // The point moved onto the camera's plane (its local z made 0).
    TavixEngine::Vector3 ProjectToPlane(TavixEngine::Vector3 point);
    void JumpTo(TavixEngine::Vector3 point);
    // The target only; the camera follows.
    void MoveTo(TavixEngine::Vector3 point);
    void MoveTo(TavixEngine::Transform* target);
    void Configure(TavixEngine::Vector3 centre, TavixEngine::Vector3 offset, float distance,
                   float fieldOfView);
    // Toward the target by the smoothing, then the locked axes.
    void Update();
    // The target's x clamped to the limits.
    void LateUpdate();
    bool get_DragEnabled() { return DragEnabled; }
    void set_DragEnabled(bool value) { DragEnabled = value; }

    TavixEngine::Transform* CachedTransform;
    TavixEngine::Camera* FollowCamera;
    float DragFactor;
    float Smoothing;
    TavixEngine::Vector3 TargetPosition;
    bool LockVertical;
    bool LockHorizontal;
    float AreaWidth;
    float AreaHeight;
    float Distance;
    float ViewHalfWidth;
    float ViewHalfHeight;
    float MinX;
    float MaxX;
    float OrthoHalfHeight;
    TavixEngine::Vector3 StartPosition;
    TavixEngine::Transform* HeightReference;
    bool DragEnabled;

private:
    void ApplyLocks();
};
}  // namespace Game::Puzzle
