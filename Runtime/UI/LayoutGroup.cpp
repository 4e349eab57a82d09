/*
 * Measures the children of a layout group and then places them, one axis at a time, with axis 0
 * horizontal and axis 1 vertical. The horizontal input step collects the participating children
 * into m_RectChildren, and CalcAlongAxis reduces their sizes to a minimum, preferred and flexible
 * total for the axis. SetChildrenAlongAxis reads the same list and totals to give each child a
 * position and size, so it relies on the input step for that axis having run first. Changes to the
 * group reach the LayoutRebuilder through SetDirty. The second half describes the classes and
 * their serialized fields to the scripting runtime.
 */
#include "Runtime/UI/LayoutGroup.h"

#include <algorithm>

#include "Runtime/ScriptingAPI/Mathf.h"
#include "Runtime/ScriptingAPI/SerializationAttributes.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/UI/ComponentAttributes.h"
#include "Runtime/UI/LayoutQuery.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace TavixEngine::UI
{
// A padding that is already set is kept, while the child list is always a fresh one. Both must
// exist before the first layout pass, which uses them without a null check.
void LayoutGroup::ctor()
{
    if (m_Padding == nullptr)
        m_Padding = New<RectOffset>();
    m_RectChildren = New<RectList>();
}

RectTransform* LayoutGroup::get_rectTransform()
{
    return CachedRectTransform(this, m_Rect);
}

// Rebuilds the child list from scratch. The vertical input step and both placing steps reuse this
// list, so derived classes call this before they measure anything.
void LayoutGroup::CalculateLayoutInputHorizontal()
{
    m_RectChildren->Clear();
    RectTransform* own = get_rectTransform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        // A child without a RectTransform has no rectangle to place, and an inactive one must not
        // leave a gap, so neither enters the list.
        auto* child = As<RectTransform>(own->GetChild(i));
        if (child == nullptr || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        // A child can opt out, for example through a LayoutElement with ignoreLayout set. It then
        // adds nothing to the totals and is not moved by the group.
        auto* ignorer = As<LayoutIgnorer>(child->GetComponent(System::TypeOf<LayoutIgnorer>()));
        if (ignorer != nullptr && ignorer->get_ignoreLayout())
            continue;
        m_RectChildren->Add(child);
    }
    // Gives up the hold on what the last layout drove. SetChildAlongAxis claims it again for the
    // children still in the list, so a child that has left the group does not stay driven.
    m_Tracker.Clear();
}

// CalcAlongAxis passes totals that already contain the padding, so code that reads them back must
// not add it a second time.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int32_t axis)
{
    m_TotalMinSize.set_Item(axis, totalMin);
    m_TotalPreferredSize.set_Item(axis, totalPreferred);
    m_TotalFlexibleSize.set_Item(axis, totalFlexible);
}

// Finds where content of the given size starts, measured from the left or top edge. With a width
// of 200, 10 of padding on both sides, content of 100 and centre alignment, the required space is
// 120, the surplus is 80 and the result is 10 + 80 * 0.5 = 50.
float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    const float requiredSpace =
        requiredSpaceWithoutPadding +
        static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    const Rect rect = get_rectTransform()->get_rect();
    const float availableSpace = axis == 0 ? rect.m_Width : rect.m_Height;
    // Negative when the content does not fit. With centre alignment the overflow is then split
    // between both ends, and with an alignment of 0 all of it falls at the far end.
    const float surplusSpace = availableSpace - requiredSpace;
    const auto anchor = static_cast<int32_t>(m_ChildAlignment);
    // The alignment value is read as a cell of a 3 by 3 grid, row * 3 + column. The remainder
    // gives the column and the quotient the row, each turned into 0, 0.5 or 1. Value 5, for
    // instance, is column 2 and row 1, so 1.0 across and 0.5 down.
    const float alignmentOnAxis = static_cast<float>(axis == 0 ? anchor % 3 : anchor / 3) * 0.5f;
    const auto padding =
        static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    return padding + surplusSpace * alignmentOnAxis;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size)
{
    if (rect == nullptr)
        return;
    // Position and size are claimed for the current axis alone, so the horizontal and the vertical
    // pass each add their own half. The anchors are claimed in both.
    m_Tracker.Add(this, rect,
                  Driven::Anchors | (axis == 0 ? Driven::AnchoredPositionX | Driven::SizeDeltaX
                                               : Driven::AnchoredPositionY | Driven::SizeDeltaY));
    // The position counts from the left or the top edge, so a growing value moves a child right or
    // down.
    rect->AttachToParentEdge(axis == 0 ? RectTransformEdge::Left : RectTransformEdge::Top, pos,
                             size);
}

// Looks at the direct parent alone. A group further up does not count when the object in between
// has no layout group controller.
bool LayoutGroup::get_isRootLayoutGroup()
{
    Transform* parent = get_transform()->get_parent();
    return parent == nullptr ||
           parent->GetComponent(System::TypeOf<LayoutGroupController>()) == nullptr;
}

// Requests from an inactive group are dropped. OnEnable makes up for that by asking for a rebuild
// itself.
void LayoutGroup::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void LayoutGroup::OnEnable()
{
    UIComponent::OnEnable();
    SetDirty();
}

void LayoutGroup::OnDisable()
{
    // Releases the children first, so that a disabled group no longer claims to drive them.
    m_Tracker.Clear();
    // Calls the rebuilder directly instead of SetDirty, so the request does not depend on what
    // IsActive reports while the group is being disabled.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIComponent::OnDisable();
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    UIComponent::OnRectTransformDimensionsChange();
    // A nested group is resized by its parent's layout, so marking it here would ask for another
    // rebuild out of the one in progress. Only a group with no controlling parent reacts to its
    // own size change.
    if (get_isRootLayoutGroup())
        SetDirty();
}

// With both flags on, children share any spare space by default, even those that ask for no
// flexible size.
void HorizontalOrVerticalLayoutGroup::ctor()
{
    LayoutGroup::ctor();
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
}

// Forced expansion raises the flexible size to at least 1 and keeps larger values: 0 becomes 1,
// and 3 stays 3. Measuring and placing both go through here, so the total and the single shares
// agree.
float HorizontalOrVerticalLayoutGroup::FlexibleOf(RectTransform* child, int32_t axis)
{
    const float flexible = LayoutQuery::GetFlexibleSize(child, axis);
    const bool forced = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    return forced ? std::max(flexible, 1.0f) : flexible;
}

// Along the stacking axis sizes add up; across it the largest child decides. With minimums of 20
// and 30, a spacing of 5 and a combined padding of 10, the minimum along the axis is 10 + 25 + 35
// - 5 = 65, and across it 30 + 10 = 40. A group without children reports just its padding.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical)
{
    const auto combinedPadding =
        static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    // True for the axis at right angles to the stacking direction: axis 1 in a horizontal group
    // and axis 0 in a vertical one.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const int32_t count = m_RectChildren->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* child = m_RectChildren->get_Item(i);
        const float min = LayoutQuery::GetMinSize(child, axis);
        const float preferred = LayoutQuery::GetPreferredSize(child, axis);
        const float flexible = FlexibleOf(child, axis);
        if (alongOtherAxis)
        {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing after each child, the last one included, so one is taken off again.
    // An empty group added none, hence the count check.
    if (!alongOtherAxis && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps preferred from falling below the minimum, so the difference that SetChildrenAlongAxis
    // divides by is never negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Uses the group's current rectangle, so its own size on this axis has to be settled before its
// children are placed.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical)
{
    const Rect rect = get_rectTransform()->get_rect();
    const float size = axis == 0 ? rect.m_Width : rect.m_Height;
    const auto combinedPadding =
        static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const int32_t count = m_RectChildren->get_Count();
    if (alongOtherAxis)
    {
        const float innerSize = size - combinedPadding;
        for (int32_t i = 0; i < count; ++i)
        {
            RectTransform* child = m_RectChildren->get_Item(i);
            const float min = LayoutQuery::GetMinSize(child, axis);
            const float preferred = LayoutQuery::GetPreferredSize(child, axis);
            const float flexible = FlexibleOf(child, axis);
            // The child fills the inner size within its limits. With a size of 100 and a padding
            // of 20 the inner size is 80: a child with minimum 30 and preferred 50 gets 50, or 80
            // if it is flexible. A minimum above 80 wins and the child sticks out.
            const float required = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
            // Across the stacking axis each child is aligned by itself, so children of different
            // sizes start at different offsets.
            SetChildAlongAxis(child, axis, GetStartOffset(axis, required), required);
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    // Alignment matters along the stacking axis only when there is room to spare and no flexible
    // child to take it up. The padding is subtracted because the total contains it and
    // GetStartOffset adds it again.
    if (GetTotalFlexibleSize(axis) == 0.0f && GetTotalPreferredSize(axis) < size)
        pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);
    // Tells how far children grow from minimum to preferred. With totals of 100 and 200 and a size
    // of 150 the factor is 0.5, so a child with 20 and 60 gets 40. Equal totals are skipped, since
    // they would divide by zero.
    float minMaxLerp = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                                    (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    // Space per unit of flexible size once all preferred sizes are met. A size of 300, a preferred
    // total of 200 and a flexible total of 4 give 25, so a child with flexible 3 gains 75.
    float itemFlexibleMultiplier = 0.0f;
    if (size > GetTotalPreferredSize(axis) && GetTotalFlexibleSize(axis) > 0.0f)
        itemFlexibleMultiplier = (size - GetTotalPreferredSize(axis)) / GetTotalFlexibleSize(axis);
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* child = m_RectChildren->get_Item(i);
        const float min = LayoutQuery::GetMinSize(child, axis);
        const float preferred = LayoutQuery::GetPreferredSize(child, axis);
        const float flexible = FlexibleOf(child, axis);
        const float childSize =
            min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
        SetChildAlongAxis(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}

// The base call has to come first, because CalcAlongAxis measures the list it collects.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

// Children are stacked downwards, so the width is that of the widest child plus padding, not a
// sum.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// Named arrays are needed because the paths are passed as template arguments, where a string
// literal is not allowed.
constexpr char kHorizontalMenuPath[] = "Layout/Horizontal Layout Group";
constexpr char kVerticalMenuPath[] = "Layout/Vertical Layout Group";

// Puts the old name on the scripting side as an attribute; the registration below covers the
// loading of stored data. A further rename has to be entered in both.
void InitFormerAlignmentName(System::Object* attribute)
{
    static_cast<TavixEngine::FormerlySerializedAsAttribute*>(attribute)->ctor(
        System::String::New("m_Alignment"));
}

// Script fields are read under the component's root; older data kept the
// child alignment as "m_Alignment".
InitCleanupRegistration s_FormerAlignmentName(
    [](void*) { RegisterRenamedField("MonoBehaviour", "m_Alignment", "m_ChildAlignment"); },
    nullptr);
}  // namespace

TAVIX_MANAGED_CLASS_METADATA(LayoutGroup, "TavixEngine.UI", "TavixEngine.UI", "LayoutGroup")
{
    using C = LayoutGroup;
    using TavixEngine::SerializeField;
    // Marked abstract because the base lacks the placing methods; the two concrete groups register
    // those themselves.
    b.Flags(kScriptingTypeAbstract);
    b.Attribute<TavixEngine::NeedsComponentsAttribute>(&InitNeedsRectTransform);
    b.Interface<LayoutSizeSource>();
    b.Interface<LayoutController>();
    b.Interface<LayoutGroupController>();
    b.Field("m_Padding", &C::m_Padding, kScriptingFieldFamily).Attribute<SerializeField>();
    b.Field("m_ChildAlignment", &C::m_ChildAlignment, kScriptingFieldFamily)
        .Attribute<SerializeField>()
        .Attribute<TavixEngine::FormerlySerializedAsAttribute>(&InitFormerAlignmentName);
    // From here on the fields carry no SerializeField. They are working state that each layout
    // pass fills again.
    b.Field("m_Rect", &C::m_Rect, kScriptingFieldPrivate);
    b.Field("m_Tracker", &C::m_Tracker, kScriptingFieldFamily);
    b.Field("m_TotalMinSize", &C::m_TotalMinSize, kScriptingFieldPrivate);
    b.Field("m_TotalPreferredSize", &C::m_TotalPreferredSize, kScriptingFieldPrivate);
    b.Field("m_TotalFlexibleSize", &C::m_TotalFlexibleSize, kScriptingFieldPrivate);
    b.Field("m_RectChildren", &C::m_RectChildren, kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor, kScriptingMethodFamily);
    b.Method("get_padding", &C::get_padding);
    b.Method("set_padding", &C::set_padding);
    b.Method("get_childAlignment", &C::get_childAlignment);
    b.Method("set_childAlignment", &C::set_childAlignment);
    b.Method("get_rectTransform", &C::get_rectTransform, kScriptingMethodFamily);
    b.Method("get_rectChildren", &C::get_rectChildren, kScriptingMethodFamily);
    b.Method("CalculateLayoutInputHorizontal", &C::CalculateLayoutInputHorizontal);
    b.Method("get_minWidth", &C::get_minWidth);
    b.Method("get_preferredWidth", &C::get_preferredWidth);
    b.Method("get_flexibleWidth", &C::get_flexibleWidth);
    b.Method("get_minHeight", &C::get_minHeight);
    b.Method("get_preferredHeight", &C::get_preferredHeight);
    b.Method("get_flexibleHeight", &C::get_flexibleHeight);
    b.Method("get_layoutPriority", &C::get_layoutPriority);
    b.Method("OnEnable", &C::OnEnable, kScriptingMethodFamily);
    b.Method("OnDisable", &C::OnDisable, kScriptingMethodFamily);
    b.Method("OnDidApplyAnimationProperties", &C::OnDidApplyAnimationProperties,
             kScriptingMethodFamily);
    b.Method("OnRectTransformDimensionsChange", &C::OnRectTransformDimensionsChange,
             kScriptingMethodFamily);
    b.Method("OnTransformChildrenChanged", &C::OnTransformChildrenChanged, kScriptingMethodFamily);
    b.Method("GetTotalMinSize", &C::GetTotalMinSize, kScriptingMethodFamily);
    b.Method("GetTotalPreferredSize", &C::GetTotalPreferredSize, kScriptingMethodFamily);
    b.Method("GetTotalFlexibleSize", &C::GetTotalFlexibleSize, kScriptingMethodFamily);
    b.Method("SetLayoutInputForAxis", &C::SetLayoutInputForAxis, kScriptingMethodFamily);
    b.Method("GetStartOffset", &C::GetStartOffset, kScriptingMethodFamily);
    b.Method("SetChildAlongAxis", &C::SetChildAlongAxis, kScriptingMethodFamily);
    b.Method("get_isRootLayoutGroup", &C::get_isRootLayoutGroup, kScriptingMethodPrivate);
    b.Method("SetDirty", &C::SetDirty, kScriptingMethodFamily);
}

TAVIX_MANAGED_CLASS_METADATA(HorizontalOrVerticalLayoutGroup, "TavixEngine.UI", "TavixEngine.UI",
                             "HorizontalOrVerticalLayoutGroup")
{
    using C = HorizontalOrVerticalLayoutGroup;
    using TavixEngine::SerializeField;
    b.Flags(kScriptingTypeAbstract);
    // These three are the settings that are stored with the component, next to the padding and
    // alignment of the base class.
    b.Field("m_Spacing", &C::m_Spacing, kScriptingFieldFamily).Attribute<SerializeField>();
    b.Field("m_ChildForceExpandWidth", &C::m_ChildForceExpandWidth, kScriptingFieldFamily)
        .Attribute<SerializeField>();
    b.Field("m_ChildForceExpandHeight", &C::m_ChildForceExpandHeight, kScriptingFieldFamily)
        .Attribute<SerializeField>();
    b.Method(".ctor", &C::ctor, kScriptingMethodFamily);
    b.Method("get_spacing", &C::get_spacing);
    b.Method("set_spacing", &C::set_spacing);
    b.Method("get_childForceExpandWidth", &C::get_childForceExpandWidth);
    b.Method("set_childForceExpandWidth", &C::set_childForceExpandWidth);
    b.Method("get_childForceExpandHeight", &C::get_childForceExpandHeight);
    b.Method("set_childForceExpandHeight", &C::set_childForceExpandHeight);
    b.Method("CalcAlongAxis", &C::CalcAlongAxis, kScriptingMethodFamily);
    b.Method("SetChildrenAlongAxis", &C::SetChildrenAlongAxis, kScriptingMethodFamily);
}

// Adds no fields. The settings are registered by the two base classes, and what is listed here is
// the four layout steps.
TAVIX_MANAGED_CLASS_METADATA(HorizontalLayoutGroup, "TavixEngine.UI", "TavixEngine.UI",
                             "HorizontalLayoutGroup")
{
    using C = HorizontalLayoutGroup;
    b.Attribute<TavixEngine::MenuPathAttribute>(&InitMenuPath<kHorizontalMenuPath, 150>);
    b.Method("CalculateLayoutInputHorizontal", &C::CalculateLayoutInputHorizontal);
    b.Method("CalculateLayoutInputVertical", &C::CalculateLayoutInputVertical);
    b.Method("SetLayoutHorizontal", &C::SetLayoutHorizontal);
    b.Method("SetLayoutVertical", &C::SetLayoutVertical);
}

TAVIX_MANAGED_CLASS_METADATA(VerticalLayoutGroup, "TavixEngine.UI", "TavixEngine.UI",
                             "VerticalLayoutGroup")
{
    using C = VerticalLayoutGroup;
    b.Attribute<TavixEngine::MenuPathAttribute>(&InitMenuPath<kVerticalMenuPath, 151>);
    b.Method("CalculateLayoutInputHorizontal", &C::CalculateLayoutInputHorizontal);
    b.Method("CalculateLayoutInputVertical", &C::CalculateLayoutInputVertical);
    b.Method("SetLayoutHorizontal", &C::SetLayoutHorizontal);
    b.Method("SetLayoutVertical", &C::SetLayoutVertical);
}
