/*
 * Measures a group's children and then places them, one axis at a time. The horizontal input step
 * rebuilds m_RectChildren and empties the tracker, so it has to run before every other step of a
 * pass. CalcAlongAxis turns the children's sizes into totals, which the group reports to its
 * parent and which SetChildrenAlongAxis later compares with the real size to share out space. Each
 * placement is recorded in the tracker. Changes outside a pass only request a rebuild.
 */
#include "ScriptInterface/UI/LayoutGroup.h"

#include <algorithm>

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/LayoutQuery.h"

namespace TavixEngine::UI
{
void LayoutGroup::ctor()
{
    // A padding object that is already there is kept; only a missing one is created. Later code
    // reads m_Padding without a null check.
    if (m_Padding == nullptr)
        m_Padding = New<RectOffset>();
    m_RectChildren = New<RectList>();
}

RectTransform* LayoutGroup::get_rectTransform()
{
    return CachedRectTransform(this, m_Rect);
}

void LayoutGroup::CalculateLayoutInputHorizontal()
{
    // Reuses the one list, so children that have left, gone inactive or been set to ignore layout
    // drop out on each pass.
    m_RectChildren->Clear();
    RectTransform* own = get_rectTransform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        auto* child = As<RectTransform>(own->GetChild(i));
        // Children without a rect transform cannot be placed, and inactive ones take up no room.
        if (child == nullptr || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        auto* ignorer = As<LayoutIgnorer>(child->GetComponent(System::TypeOf<LayoutIgnorer>()));
        if (ignorer != nullptr && ignorer->get_ignoreLayout())
            continue;
        m_RectChildren->Add(child);
    }
    // Forgets the former placements before SetChildAlongAxis records new ones. Children no longer
    // in the list thereby stop being driven.
    m_Tracker.Clear();
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int32_t axis)
{
    // Writes one component of each vector, 0 for width and 1 for height, and leaves the other
    // axis's totals alone.
    m_TotalMinSize.set_Item(axis, totalMin);
    m_TotalPreferredSize.set_Item(axis, totalPreferred);
    m_TotalFlexibleSize.set_Item(axis, totalFlexible);
}

float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    const float requiredSpace =
        requiredSpaceWithoutPadding +
        static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    const Rect rect = get_rectTransform()->get_rect();
    const float availableSpace = axis == 0 ? rect.m_Width : rect.m_Height;
    // Negative when the content is larger than the rect; centred or far-side alignment then moves
    // the start back by that share.
    const float surplusSpace = availableSpace - requiredSpace;
    const auto anchor = static_cast<int32_t>(m_ChildAlignment);
    // Reads the anchor as a cell of a three by three grid. Value 5 gives column 5 % 3 = 2, a
    // factor of 1 (right), and row 5 / 3 = 1, a factor of 0.5 (middle).
    const float alignmentOnAxis = static_cast<float>(axis == 0 ? anchor % 3 : anchor / 3) * 0.5f;
    const auto padding =
        static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    // With a width of 200, padding 10 on both sides and 100 of content, the surplus is 80, so
    // centred content starts at 10 + 80 * 0.5 = 50.
    return padding + surplusSpace * alignmentOnAxis;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size)
{
    if (rect == nullptr)
        return;
    // The anchors are driven in both axis calls, position and size only for the axis at hand.
    m_Tracker.Add(this, rect,
                  Driven::Anchors | (axis == 0 ? Driven::AnchoredPositionX | Driven::SizeDeltaX
                                               : Driven::AnchoredPositionY | Driven::SizeDeltaY));
    rect->AttachToParentEdge(axis == 0 ? RectTransformEdge::Left : RectTransformEdge::Top, pos,
                             size);
}

bool LayoutGroup::get_isRootLayoutGroup()
{
    Transform* parent = get_transform()->get_parent();
    // Only the direct parent is looked at, so a group separated from an outer group by a plain
    // object counts as a root.
    return parent == nullptr ||
           parent->GetComponent(System::TypeOf<LayoutGroupController>()) == nullptr;
}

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
    m_Tracker.Clear();
    // Requested directly, past SetDirty's IsActive check, so that the layout is still redone
    // without this group.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIComponent::OnDisable();
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    UIComponent::OnRectTransformDimensionsChange();
    // A nested group is resized by its parent group during a pass, so asking for another rebuild
    // each time would be needless work.
    if (get_isRootLayoutGroup())
        SetDirty();
}

void HorizontalOrVerticalLayoutGroup::ctor()
{
    LayoutGroup::ctor();
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
}

float HorizontalOrVerticalLayoutGroup::FlexibleOf(RectTransform* child, int32_t axis)
{
    const float flexible = LayoutQuery::GetFlexibleSize(child, axis);
    const bool forced = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    // Forcing raises a weight of 0 to 1 but leaves a weight of 3 at 3, so larger weights keep
    // their proportion.
    return forced ? std::max(flexible, 1.0f) : flexible;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical)
{
    const auto combinedPadding =
        static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    // True across the group's direction: a row on axis 1 or a column on axis 0.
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
            // Padding is added to each child before comparing, so the result already includes it
            // and an empty group reports just its padding.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            // Every child brings one spacing with it, one more than there are gaps; the surplus
            // one comes off after the loop.
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && count > 0)
    {
        // Three children of 50 with spacing 10 and padding 20 give 20 + 3 * 60 - 10 = 190. The
        // count check keeps an empty group from losing a spacing it never added.
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps preferred at or above minimum, so the difference used as a divisor in
    // SetChildrenAlongAxis is never negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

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
            // With size 100 and padding 20, the inner size is 80. A child with minimum 10 and
            // preferred 50 gets 50, or the full 80 if it is flexible; a minimum of 90 wins over
            // both.
            const float required = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
            SetChildAlongAxis(child, axis, GetStartOffset(axis, required), required);
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    // Alignment matters only if space stays unused, that is, if no child is flexible and all
    // preferred sizes fit. The padding is taken off because GetStartOffset adds it again.
    if (GetTotalFlexibleSize(axis) == 0.0f && GetTotalPreferredSize(axis) < size)
        pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);
    float minMaxLerp = 0.0f;
    // How far children grow from minimum to preferred: totals of 100 and 200 in a size of 150 give
    // 0.5. Equal totals would divide by zero, so the factor then stays 0.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                                    (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    float itemFlexibleMultiplier = 0.0f;
    // Length per unit of weight: size 300, preferred total 200 and total weight 2 give 50.
    if (size > GetTotalPreferredSize(axis) && GetTotalFlexibleSize(axis) > 0.0f)
        itemFlexibleMultiplier = (size - GetTotalPreferredSize(axis)) / GetTotalFlexibleSize(axis);
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* child = m_RectChildren->get_Item(i);
        const float min = LayoutQuery::GetMinSize(child, axis);
        const float preferred = LayoutQuery::GetPreferredSize(child, axis);
        const float flexible = FlexibleOf(child, axis);
        // At a factor of 0.5, a child with minimum 20 and preferred 60 gets 40. The flexible part
        // joins in only once the size exceeds the preferred total.
        const float childSize =
            min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
        SetChildAlongAxis(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // The base call fills the child list that CalcAlongAxis walks, so it must come first.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// Named arrays, because a string literal cannot be used directly as a template argument of
// InitMenuPath.
constexpr char kHorizontalMenuPath[] = "Layout/Horizontal Layout Group";
constexpr char kVerticalMenuPath[] = "Layout/Vertical Layout Group";

// Fills in the attribute that the member list attaches to m_ChildAlignment. The name must stay
// equal to the old one given to RegisterRenamedField below.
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

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutGroup, "TavixEngine.UI", "TavixEngine.UI", "LayoutGroup",
                                 LAYOUT_GROUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(HorizontalOrVerticalLayoutGroup, "TavixEngine.UI",
                                 "TavixEngine.UI", "HorizontalOrVerticalLayoutGroup",
                                 HORIZONTAL_OR_VERTICAL_LAYOUT_GROUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(HorizontalLayoutGroup, "TavixEngine.UI", "TavixEngine.UI",
                                 "HorizontalLayoutGroup", HORIZONTAL_LAYOUT_GROUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(VerticalLayoutGroup, "TavixEngine.UI", "TavixEngine.UI",
                                 "VerticalLayoutGroup", VERTICAL_LAYOUT_GROUP_MEMBERS);
