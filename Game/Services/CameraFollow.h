#pragma once
// CameraFollow: a camera that moves smoothly toward a target point on its own
// plane, the target's x kept inside an area centred on x = 0 that the view
// must not leave. The player pushes the target against the finger with the
// gesture kit's drag recogniser on the same object (its "OnDrag" message);
// screens move the target to points or objects, or put the camera there at
// once, and switch the player's drag off while they animate.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Camera;
class Transform;
}  // namespace TavixEngine

namespace Tavix::Gestures
{
class Gesture;
}

namespace Game::Services
{
// The warning of a camera behaviour without its camera or drag recogniser,
// around the object's name; the bounded drag's tail also names its area.
extern const char* const kRequiredComponentWarningHead;
extern const char* const kRequiredComponentWarningTail;
extern const char* const kBoundsWarningTail;

// Whether the object has a camera and the gesture kit's drag recogniser;
// when not, the warning with the tail and the behaviour switched off.
bool HasCameraAndDrag(TavixEngine::MonoBehaviour* behaviour, const char* tail);
// A view's half extents: an orthographic camera's from the half height, a
// perspective one's half width is twice the tangent of half its field of view
// times the distance, its half height that over the aspect.
void FitView(TavixEngine::Camera* camera, float orthoHalfHeight, float distance, float& halfWidth,
             float& halfHeight);
// The camera's step toward the target: by the smoothing times the frame
// time, or there at once without smoothing.
void StepToward(TavixEngine::Transform* transform, TavixEngine::Vector3 target, float smoothing);
// The point moved onto the transform's plane (its local z made 0); the
// origin without a transform.
TavixEngine::Vector3 ProjectOntoPlane(TavixEngine::Transform* transform,
                                      TavixEngine::Vector3 point);
// The drag's move delta in centimetres times the factor, along the
// transform's right and up.
TavixEngine::Vector3 DragOffset(TavixEngine::Transform* transform, Tavix::Gestures::Gesture* drag,
                                float factor);

#define CAMERA_FOLLOW_MEMBERS(X)                                                                   \
    X(Field, TavixEngine::Transform*, CachedTransform, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::Camera*, FollowCamera, kScriptingFieldPublic)                            \
    X(Field, float, DragFactor, kScriptingFieldPublic)                                             \
    X(Field, float, Smoothing, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::Vector3, TargetPosition, kScriptingFieldPublic)                          \
    X(Field, Tavix::Gestures::Gesture*, ActiveDrag, kScriptingFieldPublic)                         \
    X(Field, bool, LockVertical, kScriptingFieldPublic)                                            \
    X(Field, bool, LockHorizontal, kScriptingFieldPublic)                                          \
    X(Field, float, AreaWidth, kScriptingFieldPublic)                                              \
    X(Field, float, AreaHeight, kScriptingFieldPublic)                                             \
    X(Field, float, Distance, kScriptingFieldPublic)                                               \
    X(Field, float, ViewHalfWidth, kScriptingFieldPublic)                                          \
    X(Field, float, ViewHalfHeight, kScriptingFieldPublic)                                         \
    X(Field, float, MinX, kScriptingFieldPublic)                                                   \
    X(Field, float, MaxX, kScriptingFieldPublic)                                                   \
    X(Field, float, OrthoHalfHeight, kScriptingFieldPublic)                                        \
    X(Field, TavixEngine::Vector3, StartPosition, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::Transform*, HeightReference, kScriptingFieldPublic)                      \
    X(Field, bool, DragEnabled, kScriptingFieldPublic)                                             \
    X(Constructor)                                                                                 \
    X(Methods, Awake, Start, OnDrag, OnDrawGizmos, UpdateBounds, ProjectToPlane, JumpTo)           \
    X(MethodAs, "MoveTo",                                                                          \
      static_cast<void (CameraFollow::*)(TavixEngine::Vector3)>(&CameraFollow::MoveTo))            \
    X(MethodAs, "MoveTo",                                                                          \
      static_cast<void (CameraFollow::*)(TavixEngine::Transform*)>(&CameraFollow::MoveTo))         \
    X(Methods, Configure, Update, LateUpdate, get_DragEnabled, set_DragEnabled)

class CameraFollow : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CameraFollow, TavixEngine::MonoBehaviour)

    void ctor();
    // The transform taken, so that a jump before the start step places the camera.
    void Awake() { CachedTransform = get_transform(); }
    // The camera and transform taken; start and target at the own x and z and
    // the height reference's y; the bounds. Without a camera or a drag
    // recogniser it warns and disables itself.
    void Start();
    // The drag recogniser's gesture, held until it ends (only while the drag
    // is enabled).
    void OnDrag(Tavix::Gestures::Gesture* gesture);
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
    // The held drag pushes the target; toward the target by the smoothing,
    // then the locked axes.
    void Update();
    // The target's x clamped to the limits.
    void LateUpdate();
    // The area as a wire box around the origin.
    void OnDrawGizmos();
    bool get_DragEnabled() { return DragEnabled; }
    void set_DragEnabled(bool value) { DragEnabled = value; }

    TAVIX_MANAGED_MEMBERS(CAMERA_FOLLOW_MEMBERS)

private:
    void ApplyLocks();
};
}  // namespace Game::Services
