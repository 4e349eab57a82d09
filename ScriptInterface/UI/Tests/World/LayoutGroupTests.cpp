// Horizontal and vertical groups: the totals they report, where they place
// their children, and what marks them for the next rebuild.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "Runtime/ScriptFields/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/TextRendering/TextAnchor.h"
#include "ScriptInterface/UI/LayoutElement.h"
#include "ScriptInterface/UI/LayoutGroup.h"
#include "ScriptInterface/UI/LayoutQuery.h"
#include "ScriptInterface/UI/Tests/World/LayoutFixture.h"
#include "ScriptInterface/UI/Tests/World/UIAssemblyFixture.h"

namespace GroupScripts
{
// The field name matters here, as it is the name the value is stored under.
#define FORMER_GROUP_MEMBERS(X) X(Field, TextAnchor, m_Alignment, kScriptingFieldPublic)

// Stored data under the child alignment's former name.
class FormerGroup : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(FormerGroup, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(FORMER_GROUP_MEMBERS)
};
}  // namespace GroupScripts

namespace
{
using namespace TavixEngine::UI;
using TavixEngine::Vector2;
using Box = LayoutTest::Box;

class LayoutGroupTest : public LayoutTest
{
protected:
    // A group of the class, width by height, with the given spacing and no forced expansion.
    template <typename Group>
    Group* NewGroup(const char* className, float width, float height, float spacing = 0.0f)
    {
        RectTransform* rect = NewRect("Group", nullptr, width, height);
        auto* group = Add<Group>(rect, className);
        group->set_spacing(spacing);
        // New groups force expansion on both axes. That would give surplus room to the children
        // and leave nothing for the alignment to move.
        group->set_childForceExpandWidth(false);
        group->set_childForceExpandHeight(false);
        return group;
    }
};

// Both children ask for at least 50 and prefer 100, with a spacing of 10. The group therefore
// reports 50 + 10 + 50 = 110 as its minimum and 100 + 10 + 100 = 210 as its preferred width,
// whatever width it really has.
TEST_F(LayoutGroupTest, AHorizontalGroupSharesItsWidthByMinimumPreferredAndFlexibleSizes)
{
    struct Case
    {
        float width;
        TextAnchor alignment;
        bool expand;
        float first, second, childWidth;
    };
    // At 160 the group is (160 - 110) / (210 - 110) = 0.5 of the way from minimum to preferred, so
    // each child gets 50 + 0.5 × 50 = 75 and the second starts at 75 + 10 = 85. At 300 there is a
    // surplus of 90: without expansion the alignment decides where it goes, with expansion each
    // child grows by 45 to 145.
    const Case cases[] = {
        {300.0f, TextAnchor::UpperLeft, false, 0.0f, 110.0f, 100.0f},
        {300.0f, TextAnchor::MiddleCenter, false, 45.0f, 155.0f, 100.0f},  // surplus 90 × 0.5
        {160.0f, TextAnchor::UpperLeft, false, 0.0f, 85.0f, 75.0f},        // halfway to preferred
        {300.0f, TextAnchor::UpperLeft, true, 0.0f, 155.0f, 145.0f},       // 45 each to spare
        {300.0f, TextAnchor::MiddleCenter, true, 0.0f, 155.0f, 145.0f},    // nothing left to align
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        // The width alone does not tell the cases apart, as four of them use 300.
        SCOPED_TRACE(static_cast<int>(c.alignment));
        auto* group =
            NewGroup<HorizontalLayoutGroup>("HorizontalLayoutGroup", c.width, 40.0f, 10.0f);
        group->set_childAlignment(c.alignment);
        group->set_childForceExpandWidth(c.expand);
        RectTransform* a = NewRect("A", group->get_rectTransform());
        RectTransform* b = NewRect("B", group->get_rectTransform());
        AddSizeSource(a, 50.0f, 100.0f, 0.0f);
        AddSizeSource(b, 50.0f, 100.0f, 0.0f);
        Frame();
        EXPECT_EQ(group->get_minWidth(), 110.0f);
        EXPECT_EQ(group->get_preferredWidth(), 210.0f);
        // The children report a flexible width of 0, and forced expansion raises each to 1.
        EXPECT_EQ(group->get_flexibleWidth(), c.expand ? 2.0f : 0.0f);
        EXPECT_EQ(Placement(a).left, c.first);
        EXPECT_EQ(Placement(b).left, c.second);
        EXPECT_EQ(Placement(a).width, c.childWidth);
        EXPECT_EQ(Placement(b).width, c.childWidth);
        // Each case builds its own group, so the old one goes before the next is made.
        Destroy(group->get_rectTransform());
    }
}

TEST_F(LayoutGroupTest, InactiveAndIgnoringChildrenAreNeitherSizedNorCounted)
{
    auto* group = NewGroup<HorizontalLayoutGroup>("HorizontalLayoutGroup", 300.0f, 40.0f, 10.0f);
    RectTransform* shown = NewRect("Shown", group->get_rectTransform());
    RectTransform* hidden = NewRect("Hidden", group->get_rectTransform(), 7.0f, 8.0f);
    RectTransform* ignored = NewRect("Ignored", group->get_rectTransform(), 9.0f, 6.0f);
    AddSizeSource(shown, 50.0f, 100.0f, 0.0f);
    AddSizeSource(hidden, 50.0f, 100.0f, 0.0f);
    AddSizeSource(ignored, 50.0f, 100.0f, 0.0f);
    hidden->get_gameObject()->SetActive(false);
    auto* element = Add<LayoutElement>(ignored, "LayoutElement");
    element->set_ignoreLayout(true);
    // Positions away from the origin, together with the odd sizes above, make it visible if the
    // group touches either rect.
    hidden->set_anchoredPosition(Vector2{3.0f, 4.0f});
    ignored->set_anchoredPosition(Vector2{5.0f, 6.0f});
    const Box hiddenBefore = Placement(hidden);
    const Box ignoredBefore = Placement(ignored);
    Frame();
    EXPECT_EQ(group->get_rectChildren()->get_Count(), 1);
    // One counted child means no spacing either: 100, not 110.
    EXPECT_EQ(group->get_preferredWidth(), 100.0f);
    // The source gives no height and the group does not force expansion, so the child is 0 high.
    EXPECT_EQ(Placement(shown), (Box{0.0f, 0.0f, 100.0f, 0.0f}));
    EXPECT_EQ(Placement(hidden), hiddenBefore);
    EXPECT_EQ(Placement(ignored), ignoredBefore);

    element->set_ignoreLayout(false);  // marks the group again
    Frame();
    // Only the ignoring child comes back: 100 + 10 + 100. The inactive one would have made it 320.
    EXPECT_EQ(group->get_preferredWidth(), 210.0f);
    EXPECT_EQ(Placement(ignored).left, 110.0f);
}

// Along the stack the children share the spare height; across it each is placed on its own within
// the inner width of 100 - 3 - 7 = 90. Only the column of the alignment shows in the results,
// because the flexible children use up the height that upper or lower would have moved them in.
TEST_F(LayoutGroupTest, AVerticalGroupStacksDownwardsAndAlignsAcrossByItsColumn)
{
    struct Case
    {
        TextAnchor alignment;
        float flexibleWidth;
        float left, width;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0.0f, 3.0f, 40.0f},
        {TextAnchor::UpperRight, 0.0f, 53.0f, 40.0f},   // 3 + (100 - 3 - 7 - 40)
        {TextAnchor::LowerCenter, 0.0f, 28.0f, 40.0f},  // 3 + 50 × 0.5
        {TextAnchor::UpperRight, 1.0f, 3.0f, 90.0f},    // flexible: the whole inner width
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        auto* group = NewGroup<VerticalLayoutGroup>("VerticalLayoutGroup", 100.0f, 200.0f, 2.0f);
        group->set_childAlignment(c.alignment);
        group->get_padding()->set_left(3);
        group->get_padding()->set_right(7);
        group->get_padding()->set_top(5);
        RectTransform* a = NewRect("A", group->get_rectTransform());
        RectTransform* b = NewRect("B", group->get_rectTransform());
        for (auto [rect, height] : {std::pair{a, 20.0f}, std::pair{b, 30.0f}})
        {
            LayoutScripts::TestSizeSource* source =
                AddSizeSource(rect, 10.0f, 40.0f, c.flexibleWidth);
            // Minimum and preferred height are equal, so any growth comes from the flexible share
            // alone.
            source->minHeight = height;
            source->preferredHeight = height;
            source->flexibleHeight = 1.0f;
        }
        Frame();
        EXPECT_EQ(group->get_preferredHeight(), 57.0f);  // 5 + 20 + 2 + 30
        EXPECT_EQ(group->get_preferredWidth(), 50.0f);   // 10 + 40
        const Box first = Placement(a);
        const Box second = Placement(b);
        EXPECT_EQ(first.left, c.left);
        EXPECT_EQ(first.width, c.width);
        // Flexible children take the room that is left: 200 - 57 shared out.
        EXPECT_EQ(first.top, 5.0f);
        // Each child gets 143 / 2 = 71.5 on top of its preferred height, so the first is 91.5
        // high.
        EXPECT_EQ(first.height, 20.0f + 143.0f / 2.0f);
        // 5 + 91.5 + 2 = 98.5. The second child is 101.5 high and so ends exactly at 200, there
        // being no bottom padding.
        EXPECT_EQ(second.top, 5.0f + first.height + 2.0f);
        Destroy(group->get_rectTransform());
    }
}

TEST_F(LayoutGroupTest, NewGroupsExpandTheirChildrenAndReadTheirPaddingAfresh)
{
    RectTransform* rect = NewRect("Group", nullptr, 100.0f, 100.0f);
    // Added directly and not through NewGroup, which would overwrite the defaults under test.
    auto* group = Add<HorizontalLayoutGroup>(rect, "HorizontalLayoutGroup");
    EXPECT_TRUE(group->get_childForceExpandWidth());
    EXPECT_TRUE(group->get_childForceExpandHeight());
    EXPECT_EQ(group->get_spacing(), 0.0f);
    EXPECT_EQ(group->get_childAlignment(), TextAnchor::UpperLeft);
    // An assertion that stops the test, since the next line reads through the pointer.
    ASSERT_NE(group->get_padding(), nullptr);
    EXPECT_EQ(group->get_padding()->get_horizontal(), 0);
    EXPECT_EQ(group->get_layoutPriority(), 0);
}

TEST_F(LayoutGroupTest, ChangedPropertiesMarkTheGroupAndEqualOnesDoNot)
{
    auto* group = NewGroup<HorizontalLayoutGroup>("HorizontalLayoutGroup", 100.0f, 100.0f);
    // Creating the group queues it. This frame empties the queue, so that the first unchanged
    // value can be checked against an empty one.
    Frame();
    // A separate object for the changed padding; the unchanged case passes the group's own object
    // back.
    auto* otherPadding = New<TavixEngine::RectOffset>();
    struct Case
    {
        const char* name;
        std::function<void()> same, changed;
    };
    // All cases act on the same group in this order, and changes made by earlier ones remain. The
    // getters run only when a case is called, so they return the value current at that time.
    const Case cases[] = {
        {"spacing", [&] { group->set_spacing(group->get_spacing()); },
         [&] { group->set_spacing(4.0f); }},
        {"force expand", [&] { group->set_childForceExpandHeight(false); },
         [&] { group->set_childForceExpandHeight(true); }},
        {"alignment", [&] { group->set_childAlignment(group->get_childAlignment()); },
         [&] { group->set_childAlignment(TextAnchor::LowerRight); }},
        {"padding", [&] { group->set_padding(group->get_padding()); },
         [&] { group->set_padding(otherPadding); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.same();
        EXPECT_EQ(QueuedRoots(), Lines{});
        c.changed();
        // Checked before the frame runs, as the rebuild takes the group out of the queue again.
        EXPECT_EQ(QueuedRoots(), Lines{"Group"});
        Frame();
    }
    group->set_enabled(false);          // a disabled group still tells its layout it left
    EXPECT_EQ(QueuedRoots(), Lines{});  // no group above, no controller left: nothing to do
}

// The root group sets the size of the nested rect, so a change there queues nothing. No group
// stands above the root, so it has to queue itself.
TEST_F(LayoutGroupTest, OnlyARootGroupLaysOutAgainWhenItsOwnSizeChanges)
{
    auto* root = NewGroup<VerticalLayoutGroup>("VerticalLayoutGroup", 100.0f, 100.0f);
    RectTransform* nestedRect = NewRect("Nested", root->get_rectTransform(), 50.0f, 50.0f);
    Add<HorizontalLayoutGroup>(nestedRect, "HorizontalLayoutGroup");
    Frame();
    // The anchors coincide, so a new sizeDelta is a new size.
    nestedRect->set_sizeDelta(Vector2{60.0f, 60.0f});
    EXPECT_EQ(QueuedRoots(), Lines{});
    root->get_rectTransform()->set_sizeDelta(Vector2{120.0f, 100.0f});
    EXPECT_EQ(QueuedRoots(), Lines{"Group"});
}

// The element has priority 1 and the size source 0, so the element's value wins wherever it gives
// one. A value of -1 gives none and lets the source's 100 through, both before the override of 50
// and after it is taken back.
TEST_F(LayoutGroupTest, ALayoutElementOverridesTheSizesItsObjectReports)
{
    auto* group = NewGroup<HorizontalLayoutGroup>("HorizontalLayoutGroup", 300.0f, 40.0f);
    RectTransform* child = NewRect("Child", group->get_rectTransform());
    AddSizeSource(child, 0.0f, 100.0f, 0.0f);
    auto* element = Add<LayoutElement>(child, "LayoutElement");
    EXPECT_EQ(element->get_layoutPriority(), 1);
    EXPECT_FALSE(element->get_ignoreLayout());
    // All six sizes start out as not given, so adding the element alone changes no layout.
    for (float size : {element->get_minWidth(), element->get_minHeight(),
                       element->get_preferredWidth(), element->get_preferredHeight(),
                       element->get_flexibleWidth(), element->get_flexibleHeight()})
        EXPECT_EQ(size, -1.0f);
    Frame();
    EXPECT_EQ(Placement(child).width, 100.0f);
    // The setter marks the layout itself; a frame is enough to see the new width.
    element->set_preferredWidth(50.0f);
    Frame();
    EXPECT_EQ(group->get_preferredWidth(), 50.0f);
    EXPECT_EQ(Placement(child).width, 50.0f);
    element->set_preferredWidth(-1.0f);
    Frame();
    EXPECT_EQ(Placement(child).width, 100.0f);
}
TEST_F(LayoutGroupTest, AChildAlignmentStoredUnderItsFormerNameLoads)
{
    WithUIAssembly assemblies;
    // The current name runs first as a control: if that fails too, the loading is at fault and not
    // the former name.
    for (bool former : {false, true})
    {
        SCOPED_TRACE(former ? "former name" : "current name");
        System::Object* source;
        if (former)
        {
            auto* old = static_cast<GroupScripts::FormerGroup*>(
                ScriptingObjectNew(GroupScripts::FormerGroup::GetScriptingClassStatic()));
            // LowerRight differs from the default UpperLeft, so a field that was not loaded cannot
            // pass the check.
            old->m_Alignment = TextAnchor::LowerRight;
            source = old;
        }
        else
        {
            auto* current = static_cast<HorizontalLayoutGroup*>(
                ScriptingObjectNew(HorizontalLayoutGroup::GetScriptingClassStatic()));
            current->m_ChildAlignment = TextAnchor::LowerRight;
            source = current;
        }
        auto* target = static_cast<HorizontalLayoutGroup*>(
            ScriptingObjectNew(HorizontalLayoutGroup::GetScriptingClassStatic()));
        // The values pass from the source object to the target by way of the stored field names.
        // With the former class as source, m_Alignment has to end up in m_ChildAlignment.
        ASSERT_FALSE(FieldTests::LoadFieldsThroughTree(source, target).outOfBounds);
        EXPECT_EQ(target->m_ChildAlignment, TextAnchor::LowerRight);
    }
}
}  // namespace

// Registered outside the unnamed namespace, hence the qualified class name; the script side knows
// it as plain FormerGroup.
TAVIX_MANAGED_CLASS_REGISTRATION(GroupScripts::FormerGroup, "Assembly-Game", "Game", "FormerGroup",
                                 FORMER_GROUP_MEMBERS);
