#pragma once
// BoundedCameraDrag: the player drags the view with the gesture kit's drag
// recogniser on the same object ("OnDrag"), the camera follows its target
// smoothly, and the target is pulled back whenever an edge of the area
// renderer's bounds comes into view past a fifth of the viewport.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Camera;
class Renderer;
class Transform;
}  // namespace TavixEngine

namespace Tavix::Gestures
{
class Gesture;
}

namespace Game::Services
{
class BoundedCameraDrag;

#define CAMERA_DRAGGED_HANDLER_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// The drag behaviour and the world offset it took off its target.
class CameraDraggedHandler final
    : public System::TypedDelegate<CameraDraggedHandler,
                                   void(BoundedCameraDrag*, TavixEngine::Vector3)>
{
    TAVIX_MANAGED_CLASS(CameraDraggedHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CAMERA_DRAGGED_HANDLER_MEMBERS)
};

#define BOUNDED_CAMERA_DRAG_MEMBERS(X)                                                             \
    X(Field, TavixEngine::Transform*, CachedTransform, kScriptingFieldPublic)                      \
    X(Field, float, DragFactor, kScriptingFieldPublic)                                             \
    X(Field, float, Smoothing, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::Vector3, ViewOffset, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Vector3, AreaMargin, kScriptingFieldPublic)                              \
    X(Field, bool, LockHorizontal, kScriptingFieldPublic)                                          \
    X(Field, bool, LockVertical, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::Vector3, StartPosition, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::Vector3, TargetPosition, kScriptingFieldPublic)                          \
    X(Field, Tavix::Gestures::Gesture*, ActiveDrag, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Vector3, AreaMin, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::Vector3, AreaMax, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::Vector3, AreaMinViewport, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Vector3, AreaMaxViewport, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Camera*, Camera, kScriptingFieldPublic)                                  \
    X(Field, TavixEngine::Vector3, RightExtent, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::Vector3, TopExtent, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Renderer*, AreaRenderer, kScriptingFieldPublic)                          \
    X(Static, CameraDraggedHandler*, Dragged, kScriptingFieldPrivate)                              \
    X(Constructor)                                                                                 \
    X(Methods, Awake, Start, OnDrag, Update, ProjectToPlane, JumpTo, MoveTo, ClampToArea,          \
      ComputeBounds, OnDrawGizmos)                                                                 \
    X(Event, Dragged)

class BoundedCameraDrag : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoundedCameraDrag, TavixEngine::MonoBehaviour)

    void ctor();
    void Awake();
    // Start and target at the own position; without a camera or a drag
    // recogniser it warns and disables itself; then the bounds.
    void Start();
    void OnDrag(Tavix::Gestures::Gesture* gesture);
    // The held drag pushes the target, which is kept in the area and on the
    // locked axes; the camera follows by the smoothing.
    void Update();
    TavixEngine::Vector3 ProjectToPlane(TavixEngine::Vector3 point);
    void JumpTo(TavixEngine::Vector3 point);
    void MoveTo(TavixEngine::Vector3 point);
    // The target pulled back where an edge of the area shows past the margin
    // of the viewport; with both ends of an axis showing, the maximum decides.
    TavixEngine::Vector3 ClampToArea(float x, float y);
    // The area's corners from the renderer, the view's right and top extents.
    void ComputeBounds();
    // Spheres at the area's corners.
    void OnDrawGizmos();

    static void add_Dragged(CameraDraggedHandler* handler);
    static void remove_Dragged(CameraDraggedHandler* handler);

    TAVIX_MANAGED_MEMBERS(BOUNDED_CAMERA_DRAG_MEMBERS)
};
}  // namespace Game::Services
