#pragma once
// BoundedCameraDrag: the player drags the view with the gesture kit's drag
// recogniser on the same object ("OnDrag"), the camera follows its target
// smoothly, and the target is pulled back whenever an edge of the area
// renderer's bounds comes into view past a fifth of the viewport.

#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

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

namespace Game::Puzzle
{
class BoundedCameraDrag;

// The drag behaviour and the world offset it took off its target.
class CameraDraggedHandler final
    : public System::TypedDelegate<CameraDraggedHandler,
                                   void(BoundedCameraDrag*, TavixEngine::Vector3)>
{
    TAVIX_MANAGED_CLASS(CameraDraggedHandler, System::MulticastDelegate)
};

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

    TavixEngine::Transform* CachedTransform;
    float DragFactor;
    float Smoothing;
    TavixEngine::Vector3 ViewOffset;
    TavixEngine::Vector3 AreaMargin;
    bool LockHorizontal;
    bool LockVertical;
    TavixEngine::Vector3 StartPosition;
    TavixEngine::Vector3 TargetPosition;
    Tavix::Gestures::Gesture* ActiveDrag;
    TavixEngine::Vector3 AreaMin;
    TavixEngine::Vector3 AreaMax;
    TavixEngine::Vector3 AreaMinViewport;
    TavixEngine::Vector3 AreaMaxViewport;
    TavixEngine::Camera* Camera;
    TavixEngine::Vector3 RightExtent;
    TavixEngine::Vector3 TopExtent;
    TavixEngine::Renderer* AreaRenderer;

    static CameraDraggedHandler* Dragged;
};
}  // namespace Game::Puzzle
