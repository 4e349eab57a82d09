#pragma once
// The raycaster of one canvas: the graphics of its canvas that are drawn,
// hold the pointer and accept the hit, front to back, without those that face
// away or lie behind a blocking collider.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/LayerMask.h"
#include "ScriptInterface/UI/Graphic.h"

namespace TavixEngine
{
struct Ray;
}

namespace TavixEngine::UI
{
enum class BlockingObjects : int32_t
{
    None = 0,
    TwoD = 1,
    ThreeD = 2,
    All = 3,
};
TAVIX_MANAGED_ENUM(BlockingObjects)

#define GRAPHIC_RAYCASTER_MEMBERS(X)                                                               \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath>)                    \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsCanvas)                     \
    X(Static, GraphicList*, s_SortedGraphics, kScriptingFieldPrivate)                              \
    X(Static, System::Comparison<Graphic*>*, s_DepthComparison, kScriptingFieldPrivate)            \
    X(Field, bool, m_IgnoreReversedGraphics, kScriptingFieldFamily)                                \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kFormerIgnoreName>)                \
    X(Field, BlockingObjects, m_BlockingObjects, kScriptingFieldFamily)                            \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kFormerBlockingName>)              \
    X(Field, LayerMask, m_BlockingMask, kScriptingFieldFamily)                                     \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Canvas*, m_Canvas, kScriptingFieldPrivate)                                            \
    X(Field, GraphicList*, m_RaycastResults, kScriptingFieldPrivate)                               \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_ignoreReversedGraphics, set_ignoreReversedGraphics, get_blockingObjects,        \
      set_blockingObjects, get_canvas, get_eventCamera, get_sortOrderPriority,                     \
      get_renderOrderPriority)                                                                     \
    X(MethodAs, "Raycast",                                                                         \
      static_cast<void (GraphicRaycaster::*)(PointerEventData*, GraphicRaycaster::Results*)>(      \
          &GraphicRaycaster::Raycast))

class GraphicRaycaster : public Raycaster
{
    TAVIX_MANAGED_CLASS(GraphicRaycaster, Raycaster)

    using GraphicList = System::Collections::Generic::List<Graphic*>;
    using Results = System::Collections::Generic::List<RaycastResult>;

    void ctor();

    bool get_ignoreReversedGraphics() const { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects get_blockingObjects() const { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }
    Canvas* get_canvas();

    // None for overlays and camera canvases without a camera; a world canvas
    // without one uses the main camera.
    Camera* get_eventCamera() override;
    // The canvas's own for overlays, else the smallest integer.
    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    void Raycast(PointerEventData* eventData, Results* resultAppendList) override;

    TAVIX_MANAGED_MEMBERS(GRAPHIC_RAYCASTER_MEMBERS)

private:
    // The canvas's graphics that are drawn, hold the point and accept it,
    // deepest first.
    static void Raycast(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition,
                        GraphicList* results);
    static int32_t CompareDepths(Graphic* g1, Graphic* g2);
    float BlockingDistance(Camera& camera, const Ray& ray);
};
}  // namespace TavixEngine::UI
