/*
 * Splits the work into three levels. LayoutGroup holds the shared state: the child list, the
 * totals per axis and the tracker. The middle class has the measuring and placing algorithms, each
 * steered by an axis number and an isVertical flag. The two concrete groups only bind those
 * arguments for the four steps of a layout pass. The horizontal input step must come first because
 * it collects the children, and an axis must be measured before it is placed.
 */
#pragma once
// Layout groups size and place the rect transforms of their direct children:
// the base collects the children that take part, keeps the group's own
// totals (a group is a size source for its parent), and places one child
// along one axis; the horizontal and vertical groups lay children out in a
// row or a column.

#include "Kits/ClassLibrary/GenericList.h"
#include "Runtime/TextRendering/TextAnchor.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"
#include "ScriptInterface/UI/EventData.h"
#include "ScriptInterface/UI/LayoutRebuilder.h"
#include "ScriptInterface/UI/PropertySetter.h"

namespace TavixEngine::UI
{
// Expanded twice: in the class body, where it supplies the fields, and in the registration in the
// source file. InitFormerAlignmentName therefore needs to be defined only ahead of the
// registration. Attribute rows follow the field they describe.
#define LAYOUT_GROUP_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsRectTransform)              \
    X(Interface, LayoutSizeSource)                                                                 \
    X(Interface, LayoutController)                                                                 \
    X(Interface, LayoutGroupController)                                                            \
    X(Field, RectOffset*, m_Padding, kScriptingFieldFamily)                                        \
    X(Attribute, SerializeField)                                                                   \
    X(Field, TextAnchor, m_ChildAlignment, kScriptingFieldFamily)                                  \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerAlignmentName)             \
    X(Field, RectTransform*, m_Rect, kScriptingFieldPrivate)                                       \
    X(Field, DrivenRectTracker, m_Tracker, kScriptingFieldFamily)                                  \
    X(Field, Vector2, m_TotalMinSize, kScriptingFieldPrivate)                                      \
    X(Field, Vector2, m_TotalPreferredSize, kScriptingFieldPrivate)                                \
    X(Field, Vector2, m_TotalFlexibleSize, kScriptingFieldPrivate)                                 \
    X(Field, RectList*, m_RectChildren, kScriptingFieldPrivate)                                    \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_padding, set_padding, get_childAlignment, set_childAlignment)                   \
    X(Method, get_rectTransform, kScriptingMethodFamily)                                           \
    X(Method, get_rectChildren, kScriptingMethodFamily)                                            \
    X(Methods, CalculateLayoutInputHorizontal, get_minWidth, get_preferredWidth,                   \
      get_flexibleWidth, get_minHeight, get_preferredHeight, get_flexibleHeight,                   \
      get_layoutPriority)                                                                          \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, OnDidApplyAnimationProperties, kScriptingMethodFamily)                               \
    X(Method, OnRectTransformDimensionsChange, kScriptingMethodFamily)                             \
    X(Method, OnTransformChildrenChanged, kScriptingMethodFamily)                                  \
    X(Method, GetTotalMinSize, kScriptingMethodFamily)                                             \
    X(Method, GetTotalPreferredSize, kScriptingMethodFamily)                                       \
    X(Method, GetTotalFlexibleSize, kScriptingMethodFamily)                                        \
    X(Method, SetLayoutInputForAxis, kScriptingMethodFamily)                                       \
    X(Method, GetStartOffset, kScriptingMethodFamily)                                              \
    X(Method, SetChildAlongAxis, kScriptingMethodFamily)                                           \
    X(Method, get_isRootLayoutGroup, kScriptingMethodPrivate)                                      \
    X(Method, SetDirty, kScriptingMethodFamily)

// Plays two parts: towards its parent it is a size source that reports totals, and towards its
// children it is the controller that sets their rects. This is what lets groups nest.
class LayoutGroup : public UIComponent, public LayoutSizeSource, public LayoutGroupController
{
    TAVIX_MANAGED_CLASS(LayoutGroup, UIComponent)

    using RectList = System::Collections::Generic::List<RectTransform*>;

    // Creates the child list, and the padding if there is none. Derived constructors must call it
    // before the group is used.
    void ctor();

    // Returns the group's own object. Changing its sides in place does not pass through
    // SetProperty, so that alone does not mark the layout dirty.
    RectOffset* get_padding() { return m_Padding; }
    void set_padding(RectOffset* value) { SetProperty(m_Padding, value); }
    TextAnchor get_childAlignment() { return m_ChildAlignment; }
    void set_childAlignment(TextAnchor value) { SetProperty(m_ChildAlignment, value); }
    RectTransform* get_rectTransform();
    // The working list itself, refilled by each horizontal input pass. It is empty until the first
    // pass, and its contents may lag behind the hierarchy between passes.
    RectList* get_rectChildren() { return m_RectChildren; }

    // Collects the children taking part; groups call it first, then compute.
    void CalculateLayoutInputHorizontal() override;
    // The six size getters only read stored totals, padding included. They are current for an axis
    // once that axis's input step has run; calling them measures nothing.
    float get_minWidth() override { return GetTotalMinSize(0); }
    float get_preferredWidth() override { return GetTotalPreferredSize(0); }
    float get_flexibleWidth() override { return GetTotalFlexibleSize(0); }
    float get_minHeight() override { return GetTotalMinSize(1); }
    float get_preferredHeight() override { return GetTotalPreferredSize(1); }
    float get_flexibleHeight() override { return GetTotalFlexibleSize(1); }
    // Ranks below the 1 of a LayoutElement, so explicit sizes on the same object stand above the
    // computed totals.
    int32_t get_layoutPriority() override { return 0; }

    // Requests the first layout through SetDirty, after the base class has handled enabling.
    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    // Only a root group lays out again when its own size changes.
    void OnRectTransformDimensionsChange() override;
    // Adding, removing or reordering children changes the totals or the placing, so a rebuild is
    // requested; the child list itself is not touched until the pass.
    virtual void OnTransformChildrenChanged() { SetDirty(); }

    // In all three totals, index 0 is the width and index 1 the height.
    float GetTotalMinSize(int32_t axis) { return m_TotalMinSize.get_Item(axis); }
    float GetTotalPreferredSize(int32_t axis) { return m_TotalPreferredSize.get_Item(axis); }
    float GetTotalFlexibleSize(int32_t axis) { return m_TotalFlexibleSize.get_Item(axis); }
    // Called at the end of measuring an axis, with padding already inside the minimum and
    // preferred totals. The flexible total is a sum or maximum of weights and has no padding.
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                               int32_t axis);
    // Padding plus the alignment's share of what the children leave free.
    float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    // Anchors the child to the left (axis 0) or top (axis 1) edge, inset by pos.
    void SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size);
    // No parent, or no layout group on it.
    bool get_isRootLayoutGroup();
    // Ignored while the group is inactive, since OnEnable asks for a rebuild anyway.
    void SetDirty();

    // Stores a changed value and marks the layout dirty; equal values change nothing.
    template <typename T>
    void SetProperty(T& currentValue, T newValue)
    {
        // T is deduced from both arguments, so field and value must have the same type. For the
        // padding that type is a pointer.
        if (PropertySetter::Set(currentValue, newValue))
            SetDirty();
    }

    TAVIX_MANAGED_MEMBERS(LAYOUT_GROUP_MEMBERS)
};

// Holds only what this level adds; the fields of LayoutGroup come from its own list. Flags marks
// this level as abstract as well.
#define HORIZONTAL_OR_VERTICAL_LAYOUT_GROUP_MEMBERS(X)                                             \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Field, float, m_Spacing, kScriptingFieldFamily)                                              \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_ChildForceExpandWidth, kScriptingFieldFamily)                                 \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_ChildForceExpandHeight, kScriptingFieldFamily)                                \
    X(Attribute, SerializeField)                                                                   \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_spacing, set_spacing, get_childForceExpandWidth, set_childForceExpandWidth,     \
      get_childForceExpandHeight, set_childForceExpandHeight)                                      \
    X(Method, CalcAlongAxis, kScriptingMethodFamily)                                               \
    X(Method, SetChildrenAlongAxis, kScriptingMethodFamily)

// The flag isVertical gives the group's direction and axis the dimension being worked on. When
// they agree (row with axis 0, column with axis 1) children share the length one after another;
// otherwise each child is handled alone against the full inner size.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
    TAVIX_MANAGED_CLASS(HorizontalOrVerticalLayoutGroup, LayoutGroup)

    void ctor();

    float get_spacing() { return m_Spacing; }
    // Spacing lies only between neighbours along the group's own direction. It has no effect
    // across it, nor with a single child.
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    bool get_childForceExpandWidth() { return m_ChildForceExpandWidth; }
    // Forcing gives a child without a flexible width a weight of 1. In a row, children then share
    // the surplus; in a column, each may grow to the full inner width.
    void set_childForceExpandWidth(bool value) { SetProperty(m_ChildForceExpandWidth, value); }
    bool get_childForceExpandHeight() { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value) { SetProperty(m_ChildForceExpandHeight, value); }

    // The totals on the axis; along the group's own axis the children add up,
    // across it the largest counts.
    void CalcAlongAxis(int32_t axis, bool isVertical);
    // Uses the list from the horizontal input step and, along the group's own direction, the
    // totals from CalcAlongAxis for the same axis. Stale totals would give wrong shares.
    void SetChildrenAlongAxis(int32_t axis, bool isVertical);

    TAVIX_MANAGED_MEMBERS(HORIZONTAL_OR_VERTICAL_LAYOUT_GROUP_MEMBERS)

private:
    // The child's flexible size on the axis, at least 1 when forced to expand.
    float FlexibleOf(RectTransform* child, int32_t axis);
};

#define HORIZONTAL_LAYOUT_GROUP_MEMBERS(X)                                                         \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kHorizontalMenuPath, 150>)     \
    X(Methods, CalculateLayoutInputHorizontal, CalculateLayoutInputVertical, SetLayoutHorizontal,  \
      SetLayoutVertical)

// Children in a row, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    TAVIX_MANAGED_CLASS(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)

    void CalculateLayoutInputHorizontal() override;
    // Height runs across a row, so the tallest child plus padding decides it. The children come
    // from the horizontal step, so nothing is collected again.
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    // Places children side by side: each starts where the one before ended, plus the spacing.
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    // Each child gets its own height and top offset, independent of its neighbours.
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }

    TAVIX_MANAGED_MEMBERS(HORIZONTAL_LAYOUT_GROUP_MEMBERS)
};

// The row group's list has the same four methods; here they differ in the isVertical flag they
// pass on.
#define VERTICAL_LAYOUT_GROUP_MEMBERS(X)                                                           \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kVerticalMenuPath, 151>)       \
    X(Methods, CalculateLayoutInputHorizontal, CalculateLayoutInputVertical, SetLayoutHorizontal,  \
      SetLayoutVertical)

// Children in a column, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    TAVIX_MANAGED_CLASS(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)

    void CalculateLayoutInputHorizontal() override;
    // Height is a column's own direction, so the children's heights and the gaps between them add
    // up. Heights of 30 and 50 with spacing 10 and no padding give 90.
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    // Widths are set one child at a time, each aligned by itself within the padded width.
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    // Stacks the children downwards, since axis 1 positions are measured from the top edge.
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }

    TAVIX_MANAGED_MEMBERS(VERTICAL_LAYOUT_GROUP_MEMBERS)
};
}  // namespace TavixEngine::UI
