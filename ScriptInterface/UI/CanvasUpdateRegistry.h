#pragma once
// The once-per-frame rebuild pass of the UI: elements queue for layout or for
// their graphics, and everything queued runs when canvases are about to render,
// layout first (parents before children), then graphics.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/UniqueIndexedList.h"

namespace TavixEngine::UI
{
enum class CanvasUpdateStage : int32_t
{
    BeforeLayout = 0,
    Layout = 1,
    AfterLayout = 2,
    BeforeRender = 3,
    LateBeforeRender = 4,
};
TAVIX_MANAGED_ENUM(CanvasUpdateStage)

#define CANVAS_UPDATE_ELEMENT_MEMBERS(X) X(Methods, Rebuild, get_transform, IsDestroyed)

// Everything the registry rebuilds.
class CanvasUpdateElement
{
    TAVIX_MANAGED_INTERFACE(CanvasUpdateElement)

    virtual void Rebuild(CanvasUpdateStage executing) = 0;
    virtual Transform* get_transform() = 0;
    virtual bool IsDestroyed() = 0;

    TAVIX_MANAGED_MEMBERS(CANVAS_UPDATE_ELEMENT_MEMBERS)
};

#define CANVAS_UPDATE_REGISTRY_MEMBERS(X)                                                          \
    X(StaticAt, "s_Instance", &s_Instance, kScriptingFieldPrivate)                                 \
    X(StaticAt, "s_SortLayoutFunction", &s_SortLayoutFunction, kScriptingFieldPrivate)             \
    X(StaticAt, "s_LayoutRebuildQueueCleanup", &s_LayoutRebuildQueueCleanup,                       \
      kScriptingFieldPrivate)                                                                      \
    X(StaticAt, "s_GraphicRebuildQueueCleanup", &s_GraphicRebuildQueueCleanup,                     \
      kScriptingFieldPrivate)                                                                      \
    X(Field, bool, m_PerformingLayoutUpdate, kScriptingFieldPrivate)                               \
    X(Field, bool, m_PerformingGraphicUpdate, kScriptingFieldPrivate)                              \
    X(Field, Queue*, m_LayoutRebuildQueue, kScriptingFieldPrivate | kScriptingFieldInitOnly)       \
    X(Field, Queue*, m_GraphicRebuildQueue, kScriptingFieldPrivate | kScriptingFieldInitOnly)      \
    X(Constructor, kScriptingMethodPrivate)                                                        \
    X(Methods, get_instance, RegisterCanvasElementForLayoutRebuild,                                \
      RegisterCanvasElementForGraphicRebuild, UnRegisterCanvasElementForRebuild,                   \
      IsRebuildingLayout, IsRebuildingGraphics)                                                    \
    X(Method, PerformUpdate, kScriptingMethodPrivate)

class CanvasUpdateRegistry : public System::Object
{
    TAVIX_MANAGED_CLASS(CanvasUpdateRegistry, System::Object)

    using Queue = UniqueIndexedList<CanvasUpdateElement*>;

    // Made on first use; it listens to the canvases' will-render event for good.
    static CanvasUpdateRegistry* get_instance();

    // Whether it was queued; accepted at any time, also during the layout pass.
    static bool RegisterCanvasElementForLayoutRebuild(CanvasUpdateElement* element);
    // Refused with an error while the graphic pass runs.
    static bool RegisterCanvasElementForGraphicRebuild(CanvasUpdateElement* element);
    // Each queue refuses with an error while its own pass runs.
    static void UnRegisterCanvasElementForRebuild(CanvasUpdateElement* element);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();

    void ctor();

    TAVIX_MANAGED_MEMBERS(CANVAS_UPDATE_REGISTRY_MEMBERS)

private:
    bool InternalRegisterCanvasElementForLayoutRebuild(CanvasUpdateElement* element);
    bool InternalRegisterCanvasElementForGraphicRebuild(CanvasUpdateElement* element);
    void InternalUnRegisterCanvasElementForLayoutRebuild(CanvasUpdateElement* element);
    void InternalUnRegisterCanvasElementForGraphicRebuild(CanvasUpdateElement* element);
    void PerformUpdate();
    // Each element of the queue for each stage from first to last; the count
    // is read again before every step.
    static void RebuildQueue(Queue* queue, CanvasUpdateStage first, CanvasUpdateStage last);
    static bool ObjectValidForUpdate(CanvasUpdateElement* element);
    static bool IsNullOrDestroyed(CanvasUpdateElement* element);
    static int32_t ParentCount(Transform* child);
    static int32_t SortLayoutList(CanvasUpdateElement* x, CanvasUpdateElement* y);
};
}  // namespace TavixEngine::UI
