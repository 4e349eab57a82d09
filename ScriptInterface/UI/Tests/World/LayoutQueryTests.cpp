// The layout query: per property, the highest priority size source that
// supplies a value, the largest among equals.

#include <gtest/gtest.h>

#include "ScriptInterface/UI/LayoutElement.h"
#include "ScriptInterface/UI/LayoutQuery.h"
#include "ScriptInterface/UI/Tests/World/LayoutFixture.h"

namespace
{
using namespace TavixEngine::UI;
using LayoutScripts::TestSizeSource;

using LayoutQueryTest = LayoutTest;

// Bind takes this function's address as a template argument, so it has to be a function known at
// compile time rather than a lambda with captures.
float MinWidthOf(LayoutSizeSource* source)
{
    return source->get_minWidth();
}

TEST_F(LayoutQueryTest, AHigherPriorityWinsWhenItSuppliesAValue)
{
    // The image supplies a preferred width of 120 throughout, and the element on the same object
    // outranks it. The result therefore shows whether the element's value was taken or passed
    // over.
    RectTransform* rect = NewRect("Object");
    TestSizeSource* image = AddSizeSource(rect, 30.0f, 120.0f);
    auto* element = Add<LayoutElement>(rect, "LayoutElement");
    struct Case
    {
        float elementWidth;
        bool elementEnabled;
        float expected;
    };
    // 80 beats 120 although it is smaller, because priority is compared before size. A width of -1
    // counts as not supplied and a disabled element is skipped, so both fall through to the
    // image's 120.
    for (const Case& c : {Case{80.0f, true, 80.0f}, Case{-1.0f, true, 120.0f},
                          Case{80.0f, false, 120.0f}, Case{200.0f, true, 200.0f}})
    {
        SCOPED_TRACE(c.elementWidth);
        element->set_preferredWidth(c.elementWidth);
        element->set_enabled(c.elementEnabled);
        EXPECT_EQ(LayoutQuery::GetPreferredWidth(rect), c.expected);
    }
    // With both sources disabled nothing supplies a width, and the answer is 0.
    image->set_enabled(false);
    element->set_enabled(false);
    EXPECT_EQ(LayoutQuery::GetPreferredWidth(rect), 0.0f);
}

TEST_F(LayoutQueryTest, AmongEqualPrioritiesTheLargestValueWinsInEitherOrder)
{
    // The larger value sits on the second source in the first round and on the first source in the
    // other, so a rule that kept the first or the last source would fail one of them.
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        RectTransform* rect = NewRect("Object");
        TestSizeSource* first = AddSizeSource(rect, reversed ? 50.0f : 30.0f, 0.0f);
        TestSizeSource* second = AddSizeSource(rect, reversed ? 30.0f : 50.0f, 0.0f);
        LayoutSizeSource* source = nullptr;
        auto* property = LayoutQuery::LayoutProperty::Bind<&MinWidthOf>();
        EXPECT_EQ(LayoutQuery::GetLayoutProperty(rect, property, 0.0f, source), 50.0f);
        // The cast gives both arms of the conditional a common pointer type. The source handed
        // back must be the one that holds 50.
        EXPECT_EQ(ObjectOf(source), reversed ? static_cast<System::Object*>(first) : second);
        EXPECT_EQ(LayoutQuery::GetMinWidth(rect), 50.0f);
    }
}

TEST_F(LayoutQueryTest, UnsuppliedValuesGiveTheDefaultAndNoSource)
{
    RectTransform* rect = NewRect("Object");
    AddSizeSource(rect, -1.0f, -1.0f);
    LayoutSizeSource* source = nullptr;
    auto* property = LayoutQuery::LayoutProperty::Bind<&MinWidthOf>();
    // The only source holds -1, so the caller's default of 7 comes back and no source is named.
    EXPECT_EQ(LayoutQuery::GetLayoutProperty(rect, property, 7.0f, source), 7.0f);
    EXPECT_EQ(source, nullptr);
    // A null rect gives 0 here, not the default of 7.
    EXPECT_EQ(LayoutQuery::GetLayoutProperty(nullptr, property, 7.0f, source), 0.0f);
    EXPECT_EQ(source, nullptr);
}

TEST_F(LayoutQueryTest, AMissingOrDestroyedRectAnswersZeroEverywhere)
{
    RectTransform* doomed = NewRect("Doomed");
    TestSizeSource* source = AddSizeSource(doomed, 30.0f, 40.0f, 2.0f);
    // All six properties hold positive values before the rect is destroyed, so a zero below can't
    // come from a value that was missing anyway.
    source->minHeight = source->preferredHeight = source->flexibleHeight = 5.0f;
    Destroy(doomed);
    // The destroyed rect is still a non-null pointer, so the queries have to recognise a destroyed
    // object as well as null.
    for (RectTransform* rect : {static_cast<RectTransform*>(nullptr), doomed})
    {
        EXPECT_EQ(LayoutQuery::GetMinWidth(rect), 0.0f);
        EXPECT_EQ(LayoutQuery::GetPreferredWidth(rect), 0.0f);
        EXPECT_EQ(LayoutQuery::GetFlexibleWidth(rect), 0.0f);
        EXPECT_EQ(LayoutQuery::GetMinHeight(rect), 0.0f);
        EXPECT_EQ(LayoutQuery::GetPreferredHeight(rect), 0.0f);
        EXPECT_EQ(LayoutQuery::GetFlexibleHeight(rect), 0.0f);
    }
}

TEST_F(LayoutQueryTest, APreferredSizeIsNeverBelowTheMinimum)
{
    RectTransform* rect = NewRect("Object");
    TestSizeSource* source = AddSizeSource(rect, 60.0f, 40.0f, 3.0f);
    source->minHeight = 25.0f;
    source->preferredHeight = -1.0f;
    // The minimum of 60 lifts the preferred 40. In height the preferred value is unsupplied at -1,
    // so the minimum of 25 stands alone.
    EXPECT_EQ(LayoutQuery::GetPreferredWidth(rect), 60.0f);
    EXPECT_EQ(LayoutQuery::GetPreferredHeight(rect), 25.0f);
    EXPECT_EQ(LayoutQuery::GetFlexibleWidth(rect), 3.0f);
    EXPECT_EQ(LayoutQuery::GetFlexibleHeight(rect), 0.0f);
}
}  // namespace
