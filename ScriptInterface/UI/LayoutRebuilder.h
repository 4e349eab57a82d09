#pragma once
// The layout interfaces, and the rebuilder that turns "this rect's layout is
// out of date" into one queued rebuild of its layout root: sizes bottom-up and
// rects top-down, horizontally, then vertically.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/EventAction.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/CanvasUpdateRegistry.h"

namespace TavixEngine::UI
{
#define LAYOUT_SIZE_SOURCE_MEMBERS(X)                                                              \
    X(Methods, CalculateLayoutInputHorizontal, CalculateLayoutInputVertical, get_minWidth,         \
      get_preferredWidth, get_flexibleWidth, get_minHeight, get_preferredHeight,                   \
      get_flexibleHeight, get_layoutPriority)

// Computes and reports an object's sizes; a negative size is not supplied.
class LayoutSizeSource
{
    TAVIX_MANAGED_INTERFACE(LayoutSizeSource)

    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float get_minWidth() = 0;
    virtual float get_preferredWidth() = 0;
    virtual float get_flexibleWidth() = 0;
    virtual float get_minHeight() = 0;
    virtual float get_preferredHeight() = 0;
    virtual float get_flexibleHeight() = 0;
    virtual int32_t get_layoutPriority() = 0;

    TAVIX_MANAGED_MEMBERS(LAYOUT_SIZE_SOURCE_MEMBERS)
};

#define LAYOUT_CONTROLLER_MEMBERS(X) X(Methods, SetLayoutHorizontal, SetLayoutVertical)

// Sets rect transforms, one axis at a time.
class LayoutController
{
    TAVIX_MANAGED_INTERFACE(LayoutController)

    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

    TAVIX_MANAGED_MEMBERS(LAYOUT_CONTROLLER_MEMBERS)
};

#define LAYOUT_SELF_CONTROLLER_MEMBERS(X) X(Interface, LayoutController)

// A controller of its own rect transform.
class LayoutSelfController : public LayoutController
{
    TAVIX_MANAGED_INTERFACE(LayoutSelfController)

    TAVIX_MANAGED_MEMBERS(LAYOUT_SELF_CONTROLLER_MEMBERS)
};

#define LAYOUT_GROUP_CONTROLLER_MEMBERS(X) X(Interface, LayoutController)

// A controller of its children's rect transforms.
class LayoutGroupController : public LayoutController
{
    TAVIX_MANAGED_INTERFACE(LayoutGroupController)

    TAVIX_MANAGED_MEMBERS(LAYOUT_GROUP_CONTROLLER_MEMBERS)
};

#define LAYOUT_IGNORER_MEMBERS(X) X(Method, get_ignoreLayout)

// Asks layout groups to leave its object out.
class LayoutIgnorer
{
    TAVIX_MANAGED_INTERFACE(LayoutIgnorer)

    virtual bool get_ignoreLayout() = 0;

    TAVIX_MANAGED_MEMBERS(LAYOUT_IGNORER_MEMBERS)
};

// What a layout component drives of a rect, as told to the driven-rect tracker.
namespace Driven
{
enum : int32_t
{
    AnchoredPositionX = 1 << 1,
    AnchoredPositionY = 1 << 2,
    AnchorMinX = 1 << 8,
    AnchorMinY = 1 << 9,
    AnchorMaxX = 1 << 10,
    AnchorMaxY = 1 << 11,
    SizeDeltaX = 1 << 12,
    SizeDeltaY = 1 << 13,
    AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
    Anchors = AnchorMinX | AnchorMinY | AnchorMaxX | AnchorMaxY,
    SizeDelta = SizeDeltaX | SizeDeltaY,
};
}  // namespace Driven

// A behaviour that is off, or on an inactive object, has no say in layout;
// components that are not behaviours always have.
bool IsDisabledBehaviour(Component* component);

// The component's own rect transform, looked up once into the cache.
RectTransform* CachedRectTransform(Component* component, RectTransform*& cache);

#define LAYOUT_REBUILDER_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Interface, CanvasUpdateElement)                                                              \
    X(StaticAt, "s_HorizontalInput", &s_HorizontalInput, kScriptingFieldPrivate)                   \
    X(StaticAt, "s_HorizontalLayout", &s_HorizontalLayout, kScriptingFieldPrivate)                 \
    X(StaticAt, "s_VerticalInput", &s_VerticalInput, kScriptingFieldPrivate)                       \
    X(StaticAt, "s_VerticalLayout", &s_VerticalLayout, kScriptingFieldPrivate)                     \
    X(StaticAt, "s_IsDisabledBehaviour", &s_IsDisabledBehaviour, kScriptingFieldPrivate)           \
    X(StaticAt, "s_Reapply", &s_Reapply, kScriptingFieldPrivate)                                   \
    X(ClassInitializer, &LayoutRebuilder::ClassInit)                                               \
    X(Field, RectTransform*, m_ToRebuild, kScriptingFieldPrivate)                                  \
    X(Field, int32_t, m_CachedHashFromTransform, kScriptingFieldPrivate)                           \
    X(Constructor, kScriptingMethodPrivate)                                                        \
    X(Methods, MarkLayoutForRebuild, Rebuild, get_transform, IsDestroyed, Equals, GetHashCode,     \
      ToString)

// One queued rebuild of a layout root; rebuilders of the same root are equal,
// so the registry queues one per root however often it is marked.
class LayoutRebuilder final : public System::Object, public CanvasUpdateElement
{
    TAVIX_MANAGED_CLASS(LayoutRebuilder, System::Object)

    using ComponentList = System::Collections::Generic::List<Component*>;
    using Pass = Events::EventAction<Component*>;

    void ctor(RectTransform* controller);

    // Queues a rebuild of the layout root that holds rect.
    static void MarkLayoutForRebuild(RectTransform* rect);

    // Acts in the Layout stage only.
    void Rebuild(CanvasUpdateStage executing) override;
    Transform* get_transform() override { return m_ToRebuild; }
    bool IsDestroyed() override;
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return m_CachedHashFromTransform; }
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(LAYOUT_REBUILDER_MEMBERS)

private:
    static void ReapplyDrivenProperties(RectTransform* driven);
    static void MarkLayoutRootForRebuild(RectTransform* controller);
    // Children first; a rect without an enabled size source ends its branch.
    static void PerformLayoutCalculation(RectTransform* rect, Pass* action);
    // Self-controllers, then the others, then the children; a rect without
    // an enabled controller ends its branch.
    static void PerformLayoutControl(RectTransform* rect, Pass* action);
    static void StripDisabledBehavioursFromList(ComponentList* components);
    static bool ValidLayoutGroup(RectTransform* parent);
    static bool ValidController(RectTransform* layoutRoot);
    static bool HasEnabled(RectTransform* rect, System::Type* kind);
    static void ClassInit();
};
}  // namespace TavixEngine::UI
