// The layout tree's sizing: entries and groups placed by the four steps.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Scripting/Scripting.h"
#include "ScriptInterface/ManagedGUI/GUILayout.h"
#include "ScriptInterface/ManagedGUI/GUILayoutEntries.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace GUILayoutEntriesTests
{
#define SIZED_ENTRY_MEMBERS(X) X(Field, TavixEngine::RectOffset*, margin, kScriptingFieldPublic)

// An entry class of a script's own, whose steps differ from a plain entry's:
// a row must reach them through its virtual calls.
class SizedEntry : public TavixEngine::GUILayoutEntry
{
    TAVIX_MANAGED_CLASS(SizedEntry, TavixEngine::GUILayoutEntry)

    void CalcWidth() override { minWidth = maxWidth = 30.0f; }
    void CalcHeight() override { minHeight = maxHeight = 7.0f; }
    TavixEngine::RectOffset* get_margin() override { return margin; }
    void SetHorizontal(float x, float width) override
    {
        GUILayoutEntry::SetHorizontal(x + 1.0f, width);
    }
    void SetVertical(float y, float height) override
    {
        GUILayoutEntry::SetVertical(y + 2.0f, height);
    }

    TAVIX_MANAGED_MEMBERS(SIZED_ENTRY_MEMBERS)
};

#define LIST_DROPPING_ENTRY_MEMBERS(X)                                                             \
    X(Field, TavixEngine::GUILayoutGroup*, group, kScriptingFieldPublic)                           \
    X(Field, int32_t, dropIn, kScriptingFieldPublic)

// An entry class of a script's own that sets its group's list to null in one
// of its steps (0 to 4: the width step, the margin, the horizontal placing,
// the height step, the vertical placing).
class ListDroppingEntry : public TavixEngine::GUILayoutEntry
{
    TAVIX_MANAGED_CLASS(ListDroppingEntry, TavixEngine::GUILayoutEntry)

    void CalcWidth() override { Drop(0); }
    TavixEngine::RectOffset* get_margin() override
    {
        Drop(1);
        return GUILayoutEntry::get_margin();
    }
    void SetHorizontal(float x, float width) override
    {
        Drop(2);
        GUILayoutEntry::SetHorizontal(x, width);
    }
    void CalcHeight() override { Drop(3); }
    void SetVertical(float y, float height) override
    {
        Drop(4);
        GUILayoutEntry::SetVertical(y, height);
    }
    void Drop(int32_t step)
    {
        if (step == dropIn)
            group->entries = nullptr;
    }

    TAVIX_MANAGED_MEMBERS(LIST_DROPPING_ENTRY_MEMBERS)
};

#define MARGIN_CHANGING_ENTRY_MEMBERS(X)                                                           \
    X(Field, TavixEngine::RectOffset*, margin, kScriptingFieldPublic)                              \
    X(Field, int32_t, changeIn, kScriptingFieldPublic)

// An entry class of a script's own that shares its plain siblings' margin and
// sets all four sides of it to 5 in one of its steps (0 to 4 as above).
class MarginChangingEntry : public TavixEngine::GUILayoutEntry
{
    TAVIX_MANAGED_CLASS(MarginChangingEntry, TavixEngine::GUILayoutEntry)

    void CalcWidth() override
    {
        Change(0);
        minWidth = maxWidth = 20.0f;
    }
    TavixEngine::RectOffset* get_margin() override
    {
        Change(1);
        return margin;
    }
    void SetHorizontal(float x, float width) override
    {
        Change(2);
        GUILayoutEntry::SetHorizontal(x, width);
    }
    void CalcHeight() override
    {
        Change(3);
        minHeight = maxHeight = 20.0f;
    }
    void SetVertical(float y, float height) override
    {
        Change(4);
        GUILayoutEntry::SetVertical(y, height);
    }
    void Change(int32_t step)
    {
        if (step != changeIn)
            return;
        margin->set_left(5);
        margin->set_right(5);
        margin->set_top(5);
        margin->set_bottom(5);
    }

    TAVIX_MANAGED_MEMBERS(MARGIN_CHANGING_ENTRY_MEMBERS)
};
// An entry class of a script's own that overrides nothing: a group reaches
// a plain entry's steps through its virtual calls.
class ScriptEntry : public TavixEngine::GUILayoutEntry
{
    TAVIX_MANAGED_CLASS(ScriptEntry, TavixEngine::GUILayoutEntry)
};
}  // namespace GUILayoutEntriesTests

TAVIX_MANAGED_CLASS_REGISTRATION(GUILayoutEntriesTests::SizedEntry, "RuntimeTests",
                                 "GUILayoutEntriesTests", "SizedEntry", SIZED_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GUILayoutEntriesTests::ListDroppingEntry, "RuntimeTests",
                                 "GUILayoutEntriesTests", "ListDroppingEntry",
                                 LIST_DROPPING_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GUILayoutEntriesTests::MarginChangingEntry, "RuntimeTests",
                                 "GUILayoutEntriesTests", "MarginChangingEntry",
                                 MARGIN_CHANGING_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GUILayoutEntriesTests::ScriptEntry, "RuntimeTests",
                                 "GUILayoutEntriesTests", "ScriptEntry", TAVIX_NO_MEMBERS);

namespace
{
namespace TE = TavixEngine;

TE::GUIStyle* StyleWithMargin(int left, int right, int top = 0, int bottom = 0)
{
    TE::GUIStyle* style = New<TE::GUIStyle>();
    TE::RectOffset* margin = style->get_margin();
    margin->set_left(left);
    margin->set_right(right);
    margin->set_top(top);
    margin->set_bottom(bottom);
    style->set_stretchWidth(false);
    return style;
}

TE::GUILayoutEntry* Fixed(float width, float height, TE::GUIStyle* style)
{
    return New<TE::GUILayoutEntry>(width, width, height, height, style);
}

TE::GUILayoutGroup* Group(bool vertical, TE::GUIStyle* style = nullptr)
{
    TE::GUILayoutGroup* group = New<TE::GUILayoutGroup>();
    group->isVertical = vertical;
    if (style != nullptr)
        group->set_style(style);
    return group;
}

void Place(TE::GUILayoutGroup* group, float x, float width, float y = 0.0f, float height = 100.0f)
{
    group->CalcWidth();
    group->SetHorizontal(x, width);
    group->CalcHeight();
    group->SetVertical(y, height);
}

std::vector<std::pair<float, float>> Xs(TE::GUILayoutGroup* group)
{
    std::vector<std::pair<float, float>> xs;
    for (int32_t i = 0; i < group->entries->get_Count(); ++i)
    {
        const TE::Rect& r = group->entries->get_Item(i)->rect;
        xs.emplace_back(r.m_XMin, r.m_Width);
    }
    return xs;
}

// A group with spacing 1.5 and, when styled, a style of its own padded 2, 4,
// 3 and 2; and what the steps leave of it and its entries.
TE::GUILayoutGroup* SpacedGroup(bool vertical, bool styled)
{
    TE::GUIStyle* groupStyle = StyleWithMargin(0, 0);
    groupStyle->get_padding()->set_left(2);
    groupStyle->get_padding()->set_right(4);
    groupStyle->get_padding()->set_top(3);
    groupStyle->get_padding()->set_bottom(2);
    TE::GUILayoutGroup* group = Group(vertical, styled ? groupStyle : nullptr);
    group->spacing = 1.5f;
    return group;
}

std::vector<float> SizesAndRects(TE::GUILayoutGroup* group)
{
    std::vector<float> values = {group->minWidth,
                                 group->maxWidth,
                                 group->minHeight,
                                 group->maxHeight,
                                 group->childMinWidth,
                                 group->childMaxWidth,
                                 group->childMinHeight,
                                 group->childMaxHeight,
                                 float(group->stretchableCountX),
                                 float(group->stretchableCountY),
                                 float(group->get_margin()->get_left()),
                                 float(group->get_margin()->get_right()),
                                 float(group->get_margin()->get_top()),
                                 float(group->get_margin()->get_bottom())};
    for (int32_t i = 0; i < group->entries->get_Count(); ++i)
    {
        const TE::Rect& r = group->entries->get_Item(i)->rect;
        values.insert(values.end(), {r.m_XMin, r.m_YMin, r.m_Width, r.m_Height});
    }
    return values;
}

using Spans = std::vector<std::pair<float, float>>;

// Whether run throws a managed exception of class E into the scripts.
template <class E, class Run>
bool Raises(Run run)
{
    try
    {
        run();
    }
    catch (const ScriptingThrownException& e)
    {
        return As<E>(e.GetException()) != nullptr;
    }
    return false;
}

TEST(GUILayoutEntries, AnEmptyGroupIsAsWideAsItsPaddingWhateverItsOptions)
{
    TE::GUIStyle* style = StyleWithMargin(0, 0);
    style->get_padding()->set_left(3);
    style->get_padding()->set_right(4);
    style->set_stretchWidth(true);
    TE::GUILayoutGroup* group = Group(true, style);
    TE::GUILayoutOptions* options = TE::GUILayoutOptions::New(1);
    options->Data()[0] = TE::GUILayout::Width(50);
    group->ApplyOptions(options);
    group->CalcWidth();
    EXPECT_EQ(group->minWidth, 7.0f);
    EXPECT_EQ(group->maxWidth, 7.0f);
    EXPECT_TRUE(group->widthOptionGiven);
}

TEST(GUILayoutEntries, MarginsCollapseBetweenChildrenAndPassOverSpaces)
{
    // Margins right 6 then left 2: the gap is 6; a space adds only itself.
    TE::GUILayoutGroup* row = Group(false);
    row->Add(Fixed(10, 10, StyleWithMargin(1, 6)));
    row->Add(Fixed(20, 10, StyleWithMargin(2, 3)));
    row->Add(Fixed(5, 0, TE::GUILayoutUtility::get_spaceStyle()));
    row->Add(Fixed(10, 10, StyleWithMargin(4, 0)));
    Place(row, 100, 61);
    // 10 + 6 + 20 + 5 + max(3, 4) + 10
    EXPECT_EQ(row->childMinWidth, 55.0f);
    EXPECT_EQ(Xs(row), (Spans{{100, 10}, {116, 20}, {136, 5}, {145, 10}}));
    // A style-less group passes its outer margins up as its own.
    EXPECT_EQ(row->get_margin()->get_left(), 1);
    EXPECT_EQ(row->get_margin()->get_right(), 0);
}

TEST(GUILayoutEntries, AStyledRowStartsAfterItsPaddingOrFirstMarginAndSpacesByEntry)
{
    TE::GUIStyle* style = StyleWithMargin(0, 0);
    style->get_padding()->set_left(5);
    TE::GUILayoutGroup* row = Group(false, style);
    row->spacing = 2;
    row->Add(Fixed(10, 10, StyleWithMargin(8, 0)));
    row->Add(Fixed(10, 10, StyleWithMargin(0, 0)));
    Place(row, 20, 100);
    EXPECT_EQ(Xs(row), (Spans{{28, 10}, {40, 10}}));
}

TEST(GUILayoutEntries, AStylelessColumnKeepsTheSmallestLeftMarginAsItsOwn)
{
    TE::GUILayoutGroup* column = Group(true);
    column->Add(Fixed(10, 10, StyleWithMargin(4, 0)));
    column->Add(Fixed(10, 10, StyleWithMargin(8, 0)));
    Place(column, 50, 40);
    EXPECT_EQ(column->get_margin()->get_left(), 4);
    EXPECT_EQ(column->entries->get_Item(0)->rect.m_XMin, 50.0f);
    EXPECT_EQ(column->entries->get_Item(1)->rect.m_XMin, 54.0f);

    // A height option keeps the margins inside its own width instead.
    TE::GUILayoutGroup* kept = Group(true);
    TE::GUILayoutOptions* options = TE::GUILayoutOptions::New(1);
    options->Data()[0] = TE::GUILayout::Height(30);
    kept->ApplyOptions(options);
    kept->Add(Fixed(10, 10, StyleWithMargin(4, 2)));
    kept->CalcWidth();
    EXPECT_EQ(kept->minWidth, 16.0f);
    EXPECT_EQ(kept->get_margin()->get_left(), 0);
}

TEST(GUILayoutEntries, ARowReachesTheStepsOfAnEntryClassOfItsOwn)
{
    // Plain entries of 10 x 5 around one whose steps size it 30 x 7, give it
    // a left margin of 4 and move it 1 right and 2 down when placed.
    auto* sized =
        New<GUILayoutEntriesTests::SizedEntry>(0.0f, 0.0f, 0.0f, 0.0f, StyleWithMargin(0, 0));
    sized->margin = New<TE::RectOffset>(4, 0, 0, 0);
    TE::GUILayoutGroup* row = Group(false);
    row->Add(Fixed(10, 5, StyleWithMargin(0, 0)));
    row->Add(sized);
    row->Add(Fixed(10, 5, StyleWithMargin(0, 0)));
    Place(row, 0, 100);
    EXPECT_EQ(row->childMinWidth, 54.0f);
    EXPECT_EQ(Xs(row), (Spans{{0, 10}, {15, 30}, {44, 10}}));
    EXPECT_EQ(sized->rect.m_YMin, 2.0f);
    EXPECT_EQ(sized->rect.m_Height, 7.0f);
    EXPECT_EQ(row->entries->get_Item(2)->rect.m_YMin, 0.0f);
}

TEST(GUILayoutEntries, AScriptEntryChangingTheMarginItsSiblingsShareMovesTheEntriesAfterIt)
{
    // Plain entries of 10 x 10 of one style (margin 0) around an entry of a
    // script's class of 20 x 20 with the same margin, which it sets to 5 in
    // one of its steps (0 to 4: the width step, the margin, the horizontal
    // placing, the height step, the vertical placing): every read of the
    // margin after that step sees 5, in a row and a column, style-less or
    // with a style of their own.
    struct Case
    {
        bool vertical;
        bool styled;
        int32_t changeIn;
        const char* placed;  // x width y height of each entry
        float minWidth;
        float minHeight;
    };
    const Case cases[] = {
        {false, false, 0, "0 10 0 10, 15 10 0 10, 30 20 0 20, 55 10 0 10, 70 10 0 10", 75, 20},
        {false, false, 1, "0 10 0 10, 15 10 0 10, 30 20 0 20, 55 10 0 10, 70 10 0 10", 75, 20},
        {false, false, 2, "0 10 0 10, 10 10 0 10, 20 20 0 20, 45 10 0 10, 60 10 0 10", 60, 20},
        {false, false, 3, "0 10 5 10, 10 10 5 10, 20 20 5 20, 40 10 5 10, 50 10 5 10", 60, 20},
        {false, false, 4, "0 10 0 10, 10 10 0 10, 20 20 0 20, 40 10 5 10, 50 10 5 10", 60, 20},
        {false, true, 0, "5 10 5 10, 20 10 5 10, 35 20 5 20, 60 10 5 10, 75 10 5 10", 85, 30},
        {false, true, 1, "5 10 5 10, 20 10 5 10, 35 20 5 20, 60 10 5 10, 75 10 5 10", 85, 30},
        {false, true, 2, "0 10 5 10, 10 10 5 10, 20 20 5 20, 45 10 5 10, 60 10 5 10", 60, 30},
        {false, true, 3, "0 10 5 10, 10 10 5 10, 20 20 5 20, 40 10 5 10, 50 10 5 10", 60, 20},
        {false, true, 4, "0 10 0 10, 10 10 0 10, 20 20 0 20, 40 10 5 10, 50 10 5 10", 60, 20},
        {true, false, 0, "5 10 0 10, 5 10 15 10, 5 20 30 20, 5 10 55 10, 5 10 70 10", 30, 80},
        {true, false, 1, "5 10 0 10, 5 10 15 10, 5 20 30 20, 5 10 55 10, 5 10 70 10", 30, 80},
        {true, false, 2, "0 10 0 10, 0 10 15 10, 0 20 30 20, 5 10 55 10, 5 10 70 10", 20, 80},
        {true, false, 3, "0 10 0 10, 0 10 15 10, 0 20 30 20, 0 10 55 10, 0 10 70 10", 20, 75},
        {true, false, 4, "0 10 0 10, 0 10 10 10, 0 20 20 20, 0 10 45 10, 0 10 60 10", 20, 60},
        {true, true, 0, "5 10 5 10, 5 10 20 10, 5 20 35 20, 5 10 60 10, 5 10 75 10", 30, 90},
        {true, true, 1, "5 10 5 10, 5 10 20 10, 5 20 35 20, 5 10 60 10, 5 10 75 10", 30, 90},
        {true, true, 2, "0 10 5 10, 0 10 20 10, 0 20 35 20, 5 10 60 10, 5 10 75 10", 20, 90},
        {true, true, 3, "0 10 5 10, 0 10 20 10, 0 20 35 20, 0 10 60 10, 0 10 75 10", 20, 85},
        {true, true, 4, "0 10 0 10, 0 10 10 10, 0 20 20 20, 0 10 45 10, 0 10 60 10", 20, 60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.changeIn) + (c.vertical ? " column" : " row") +
                     (c.styled ? " styled" : ""));
        TE::GUIStyle* shared = StyleWithMargin(0, 0);
        TE::GUILayoutGroup* group = Group(c.vertical, c.styled ? StyleWithMargin(0, 0) : nullptr);
        auto* changing =
            New<GUILayoutEntriesTests::MarginChangingEntry>(0.0f, 0.0f, 0.0f, 0.0f, shared);
        changing->margin = shared->get_margin();
        changing->changeIn = c.changeIn;
        group->Add(Fixed(10, 10, shared));
        group->Add(Fixed(10, 10, shared));
        group->Add(changing);
        group->Add(Fixed(10, 10, shared));
        group->Add(Fixed(10, 10, shared));
        Place(group, 0, 100, 0, 100);
        std::string placed;
        for (int32_t i = 0; i < group->entries->get_Count(); ++i)
        {
            const TE::Rect& r = group->entries->get_Item(i)->rect;
            char text[64];
            std::snprintf(text, sizeof(text), "%s%g %g %g %g", i == 0 ? "" : ", ", r.m_XMin,
                          r.m_Width, r.m_YMin, r.m_Height);
            placed += text;
        }
        EXPECT_EQ(placed, c.placed);
        EXPECT_EQ(group->minWidth, c.minWidth);
        EXPECT_EQ(group->minHeight, c.minHeight);
    }
}

TEST(GUILayoutEntries, PlainEntriesOfOneStyleArePlacedAsEntriesOfAScriptsClassAre)
{
    // Runs of entries sharing a style (a far side larger than the near one),
    // around a space, an entry of another style and one of a script's class:
    // the same sizes and rectangles, whether the entries are plain or of a
    // script's class, as when each has a style of its own with that margin.
    using Values = std::vector<float>;
    enum Entries
    {
        kOwnStyles,
        kShared,
        kSharedScriptClass
    };
    auto layout = [](bool vertical, bool styled, Entries entries)
    {
        TE::GUIStyle* shared = StyleWithMargin(2, 5, 1, 4);
        auto sharedStyle = [&]
        { return entries != kOwnStyles ? shared : StyleWithMargin(2, 5, 1, 4); };
        TE::GUIStyle* other = StyleWithMargin(1, 5, 0, 6);
        TE::GUILayoutGroup* group = SpacedGroup(vertical, styled);
        auto add = [&](float minSize, float maxSize, TE::GUIStyle* style, int32_t stretch)
        {
            TE::GUILayoutEntry* entry =
                entries == kSharedScriptClass
                    ? New<GUILayoutEntriesTests::ScriptEntry>(minSize, maxSize, minSize + 1,
                                                              maxSize + 2, style)
                    : New<TE::GUILayoutEntry>(minSize, maxSize, minSize + 1, maxSize + 2, style);
            entry->stretchWidth = entry->stretchHeight = stretch;
            group->Add(entry);
        };
        add(10.25f, 12.5f, sharedStyle(), 0);
        add(7.75f, 9.0f, sharedStyle(), 2);
        add(5.0f, 5.0f, TE::GUILayoutUtility::get_spaceStyle(), 0);
        add(6.5f, 8.25f, sharedStyle(), 1);
        group->Add(New<GUILayoutEntriesTests::ScriptEntry>(4.0f, 4.0f, 4.0f, 4.0f, sharedStyle()));
        add(11.0f, 11.5f, sharedStyle(), 0);
        add(9.0f, 9.0f, other, 0);
        add(3.5f, 16.5f, sharedStyle(), 1);
        add(2.25f, 2.75f, sharedStyle(), 0);
        Place(group, 3, 180, 4, 190);
        return SizesAndRects(group);
    };
    for (const bool vertical : {false, true})
        for (const bool styled : {false, true})
        {
            SCOPED_TRACE(std::string(vertical ? "column" : "row") + (styled ? " styled" : ""));
            const Values own = layout(vertical, styled, kOwnStyles);
            EXPECT_EQ(layout(vertical, styled, kShared), own);
            EXPECT_EQ(layout(vertical, styled, kSharedScriptClass), own);
        }
}

TEST(GUILayoutEntries, AGroupOfPlainEntriesOfOneStyleIsPlacedAsEntriesOfStylesOfTheirOwn)
{
    // A group of plain entries that all share one style (a far side larger
    // than the near one), and the same with its last entry of another style:
    // the same sizes and rectangles as when each entry has a style of its own
    // with that margin, in rows and columns, style-less and styled, with room
    // below the smallest sizes, between the smallest and largest, and beyond.
    struct Case
    {
        bool vertical;
        bool styled;
        bool lastOfAnotherStyle;
        float width;
        float height;
    };
    auto layout = [](const Case& c, bool shareStyle)
    {
        TE::GUIStyle* shared = StyleWithMargin(2, 5, 1, 4);
        auto style = [&] { return shareStyle ? shared : StyleWithMargin(2, 5, 1, 4); };
        TE::GUILayoutGroup* group = SpacedGroup(c.vertical, c.styled);
        auto add = [&](float minSize, float maxSize, TE::GUIStyle* entryStyle, int32_t stretch)
        {
            TE::GUILayoutEntry* entry =
                New<TE::GUILayoutEntry>(minSize, maxSize, minSize + 1, maxSize + 2, entryStyle);
            entry->stretchWidth = entry->stretchHeight = stretch;
            group->Add(entry);
        };
        add(10.25f, 12.5f, style(), 0);
        add(7.75f, 9.0f, style(), 2);
        add(6.5f, 8.25f, style(), 1);
        add(11.0f, 11.5f, style(), 0);
        add(3.5f, 16.5f, style(), 1);
        add(2.25f, 2.75f, c.lastOfAnotherStyle ? StyleWithMargin(1, 5, 0, 6) : style(), 0);
        Place(group, 3, c.width, 4, c.height);
        return SizesAndRects(group);
    };
    for (const bool vertical : {false, true})
        for (const bool styled : {false, true})
            for (const bool lastOfAnotherStyle : {false, true})
                for (const auto& [width, height] :
                     {std::pair{20.0f, 25.0f}, std::pair{70.0f, 80.0f}, std::pair{180.0f, 190.0f}})
                {
                    const Case c = {vertical, styled, lastOfAnotherStyle, width, height};
                    SCOPED_TRACE(std::string(vertical ? "column" : "row") +
                                 (styled ? " styled" : "") +
                                 (lastOfAnotherStyle ? " last of another style" : "") + " in " +
                                 std::to_string(width) + " x " + std::to_string(height));
                    EXPECT_EQ(layout(c, true), layout(c, false));
                }
}

TEST(GUILayoutEntries, SpareWidthGoesToStretchingChildrenByTheirFactors)
{
    TE::GUILayoutGroup* row = Group(false);
    TE::GUILayoutEntry* one = Fixed(10, 10, StyleWithMargin(0, 0));
    TE::GUILayoutEntry* two = Fixed(10, 10, StyleWithMargin(0, 0));
    one->stretchWidth = 1;
    two->stretchWidth = 2;
    row->Add(one);
    row->Add(two);
    Place(row, 0, 50);
    EXPECT_EQ(Xs(row), (Spans{{0, 20}, {20, 30}}));

    TE::GUILayoutGroup* rigid = Group(false);
    rigid->Add(Fixed(10, 10, StyleWithMargin(0, 0)));
    Place(rigid, 0, 50);
    EXPECT_EQ(Xs(rigid), (Spans{{0, 10}}));
}

TEST(GUILayoutEntries, PlacementRoundsHalvesAwayFromZeroAndKeepsTheFractions)
{
    TE::GUILayoutGroup* row = Group(false);
    row->Add(Fixed(0.5f, 0, StyleWithMargin(0, 0)));
    row->Add(Fixed(2.5f, 0, StyleWithMargin(0, 0)));
    row->Add(Fixed(1, 0, StyleWithMargin(0, 0)));
    const struct
    {
        float x;
        Spans spans;
    } cases[] = {
        {0, {{0, 1}, {1, 3}, {3, 1}}},
        {0.25f, {{0, 1}, {1, 3}, {3, 1}}},
        {-3.5f, {{-4, 1}, {-3, 3}, {-1, 1}}},
        {-0.25f, {{0, 1}, {0, 3}, {3, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        Place(row, c.x, 4);
        EXPECT_EQ(Xs(row), c.spans);
    }
    // A position rounded to zero from below keeps its sign, as its text shows.
    EXPECT_TRUE(std::signbit(row->entries->get_Item(0)->rect.m_XMin));
}

TEST(GUILayoutEntries, PlacementRoundsAsTheStandardLibraryDoesAtTheEdges)
{
    // Just below a half (of both signs: the negative one rounds to -0), halves,
    // the last fractions below 2^23, whole floats past it, zero, NaN.
    const float values[] = {0.49999997f, -0.49999997f, 0.5f,       -0.5f,       1.5f,
                            2.5f,        -2.5f,        8388607.5f, -8388607.5f, 8388608.f,
                            16777218.f,  -1e10f,       1e30f,      0.0f,        std::nanf("")};
    for (const float v : values)
    {
        SCOPED_TRACE(v);
        TE::GUILayoutGroup* row = Group(false);
        row->Add(Fixed(std::fabs(v), 0, StyleWithMargin(0, 0)));
        Place(row, v, 1e31f);
        const TE::Rect& r = row->entries->get_Item(0)->rect;
        const float x = std::round(v);
        const float width = std::round(std::fabs(v));
        if (std::isnan(v))
        {
            EXPECT_TRUE(std::isnan(r.m_XMin));
            continue;
        }
        EXPECT_EQ(r.m_XMin, x);
        EXPECT_EQ(std::signbit(r.m_XMin), std::signbit(x));
        EXPECT_EQ(r.m_Width, width);
    }
}

TEST(GUILayoutEntries, RowsAndColumnsRoundPositionAndSizeTogetherAsTheStandardLibraryDoes)
{
    // A child's position and size are rounded together: each pair puts one
    // edge value in each, of either sign (near and at halves, around 2^22,
    // 2^23 and 2^24, huge, tiny below zero, infinite and NaN positions).
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    const struct
    {
        float position;
        float size;
    } pairs[] = {
        {0.49999997f, -0.49999997f},
        {-0.49999997f, 0.49999997f},
        {0.5f, -0.5f},
        {-0.5f, 0.5f},
        {1.5f, -1.5f},
        {-2.5f, 2.5f},
        {0.49999994f, 1.4999999f},
        {-1.4999999f, 0.49999994f},
        {4194304.5f, -4194304.5f},
        {-4194303.5f, 4194303.5f},
        {8388607.5f, -8388607.5f},
        {-8388607.5f, 8388607.5f},
        {8388608.0f, 16777216.0f},
        {-16777218.0f, 16777215.0f},
        {-1e10f, 1e10f},
        {1e30f, -1e30f},
        {-2.5e-8f, 2.5e-8f},
        {inf, 3.5f},
        {-inf, -3.5f},
        {nan, nan},
        {2.5f, nan},
    };
    auto expectRounded = [](float placed, float value)
    {
        if (std::isnan(value))
        {
            EXPECT_TRUE(std::isnan(placed));
            return;
        }
        EXPECT_EQ(placed, std::round(value));
        EXPECT_EQ(std::signbit(placed), std::signbit(std::round(value)));
    };
    for (const auto& p : pairs)
    {
        SCOPED_TRACE(::testing::Message() << p.position << ", " << p.size);
        TE::GUILayoutGroup* row = Group(false);
        row->Add(Fixed(p.size, 0, StyleWithMargin(0, 0)));
        Place(row, p.position, 1e31f);
        const TE::Rect& inRow = row->entries->get_Item(0)->rect;
        expectRounded(inRow.m_XMin, p.position);
        expectRounded(inRow.m_Width, p.size);

        TE::GUILayoutGroup* column = Group(true);
        column->Add(Fixed(0, p.size, StyleWithMargin(0, 0)));
        Place(column, 0, 100, p.position, 1e31f);
        const TE::Rect& inColumn = column->entries->get_Item(0)->rect;
        expectRounded(inColumn.m_YMin, p.position);
        expectRounded(inColumn.m_Height, p.size);
    }
}

TEST(GUILayoutEntries, NoPublicFieldLeadsAScriptToALayoutTree)
{
    // A script holding a group past the next layout event would see it made
    // again for the next tree.
    const struct
    {
        ScriptingClass* klass;
        const char* field;
    } fields[] = {
        {TE::GUILayoutUtility::GetScriptingClassStatic(), "current"},
        {TE::LayoutCache::GetScriptingClassStatic(), "topLevel"},
        {TE::LayoutCache::GetScriptingClassStatic(), "layoutGroups"},
        {TE::LayoutCache::GetScriptingClassStatic(), "windows"},
    };
    for (const auto& f : fields)
    {
        SCOPED_TRACE(f.field);
        ScriptingFieldPtr field = ScriptingClassGetFieldByName(f.klass, f.field);
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(ScriptingFieldIsPublic(ScriptingFieldGetFlags(field)));
    }
}

TEST(GUILayoutEntries, OptionsApplyInOrderAndAWrongValueTypeRaises)
{
    TE::GUILayoutEntry* entry = Fixed(0, 0, nullptr);
    TE::GUILayoutOptions* options = TE::GUILayoutOptions::New(2);
    options->Data()[0] = TE::GUILayout::MinWidth(50);
    options->Data()[1] = New<TE::GUILayoutOption>(int32_t(TE::GUILayoutOption::maxWidth),
                                                  TE::GUILayout::Width(30)->value);
    entry->ApplyOptions(options);
    EXPECT_EQ(entry->minWidth, 30.0f);
    EXPECT_EQ(entry->maxWidth, 30.0f);

    options->Data()[0] = TE::GUILayout::Width(12);
    options->Data()[1] = New<TE::GUILayoutOption>(int32_t(TE::GUILayoutOption::fixedHeight),
                                                  TE::GUILayout::ExpandWidth(true)->value);
    bool invalidCast = false;
    try
    {
        entry->ApplyOptions(options);
    }
    catch (const ScriptingThrownException& e)
    {
        invalidCast = As<System::InvalidCastException>(e.GetException()) != nullptr;
    }
    EXPECT_TRUE(invalidCast);
    EXPECT_EQ(entry->minWidth, 12.0f);  // nothing rolled back
}

TEST(GUILayoutEntries, GetNextPastTheLastEntryRaisesTheArgumentError)
{
    TE::GUILayoutGroup* group = Group(true);
    group->Add(Fixed(1, 1, nullptr));
    EXPECT_NE(group->GetNext(), nullptr);
    bool argument = false;
    try
    {
        group->GetNext();
    }
    catch (const ScriptingThrownException& e)
    {
        argument = As<System::ArgumentException>(e.GetException()) != nullptr;
    }
    EXPECT_TRUE(argument);
    group->ResetCursor();
    EXPECT_NE(group->GetNext(), nullptr);
}

TEST(GUILayoutEntries, AGroupWhoseListAScriptSetToNullRaisesTheNullReferenceError)
{
    // A child group whose public list a script set to null, in a row and a
    // column: every step that reads the list raises, as the script's own read
    // would, instead of the engine reading through null.
    struct Step
    {
        const char* name;
        bool onParent;  // reached through the parent's own step
        void (*run)(TE::GUILayoutGroup* group);
    };
    const Step steps[] = {
        {"CalcWidth", true, [](TE::GUILayoutGroup* g) { g->CalcWidth(); }},
        {"SetHorizontal", true, [](TE::GUILayoutGroup* g) { g->SetHorizontal(0, 100); }},
        {"CalcHeight", true, [](TE::GUILayoutGroup* g) { g->CalcHeight(); }},
        {"SetVertical", true, [](TE::GUILayoutGroup* g) { g->SetVertical(0, 100); }},
        {"Add", false, [](TE::GUILayoutGroup* g) { g->Add(Fixed(1, 1, nullptr)); }},
        {"GetNext", false, [](TE::GUILayoutGroup* g) { g->GetNext(); }},
        {"ToString", true, [](TE::GUILayoutGroup* g) { g->ToString(); }},
    };
    for (const bool vertical : {false, true})
        for (const Step& step : steps)
        {
            SCOPED_TRACE(std::string(step.name) + (vertical ? " column" : " row"));
            TE::GUILayoutGroup* parent = Group(vertical);
            TE::GUILayoutGroup* child = Group(!vertical);
            parent->Add(Fixed(5, 5, nullptr));
            parent->Add(child);
            child->Add(Fixed(3, 3, nullptr));
            child->entries = nullptr;
            const int32_t indent = TE::GUILayoutEntry::indent;
            bool nullReference = false;
            try
            {
                step.run(step.onParent ? parent : child);
            }
            catch (const ScriptingThrownException& e)
            {
                nullReference = As<System::NullReferenceException>(e.GetException()) != nullptr;
            }
            EXPECT_TRUE(nullReference);
            TE::GUILayoutEntry::indent = indent;  // whatever the step left it at
        }

    // A child of a script's class that sets its own group's list to null in
    // one of its steps: the group's step raises at its next read of the list.
    for (const bool vertical : {false, true})
        for (int32_t dropIn = 0; dropIn < 5; ++dropIn)
        {
            SCOPED_TRACE(std::to_string(dropIn) + (vertical ? " column" : " row"));
            TE::GUILayoutGroup* group = Group(vertical, StyleWithMargin(1, 1, 1, 1));
            auto* dropping = New<GUILayoutEntriesTests::ListDroppingEntry>(
                0.0f, 0.0f, 0.0f, 0.0f, TE::GUIStyle::get_none());
            dropping->group = group;
            dropping->dropIn = dropIn;
            group->Add(dropping);
            group->Add(Fixed(3, 3, nullptr));
            bool nullReference = false;
            try
            {
                Place(group, 0, 100);
            }
            catch (const ScriptingThrownException& e)
            {
                nullReference = As<System::NullReferenceException>(e.GetException()) != nullptr;
            }
            EXPECT_TRUE(nullReference);
        }

    // The recycler takes back the rest of such a tree, not the group itself.
    TE::GUILayoutGroup* tree = Group(true);
    TE::GUILayoutGroup* emptied = Group(false);
    TE::GUILayoutEntry* sibling = Fixed(2, 2, nullptr);
    tree->Add(emptied);
    tree->Add(sibling);
    emptied->entries = nullptr;
    TE::GUILayoutRecycler::Recycle(tree);
    EXPECT_FALSE(TE::GUILayoutRecycler::s_Groups->Contains(emptied));
    EXPECT_EQ(TE::GUILayoutRecycler::NewEntry(0, 0, 0, 0, TE::GUIStyle::get_none(), nullptr),
              sibling);
    EXPECT_EQ(TE::GUILayoutRecycler::NewGroup(), tree);
}

TEST(GUILayoutEntries, CreateGroupMakesAFreshGroupOfTheTypeAndRefusesOtherTypes)
{
    const struct
    {
        System::Type* type;
        ScriptingClass* made;  // null: refused
    } cases[] = {
        {System::TypeOf<TE::GUILayoutGroup>(), TE::GUILayoutGroup::GetScriptingClassStatic()},
        {System::TypeOf<TE::GUIScrollGroup>(), TE::GUIScrollGroup::GetScriptingClassStatic()},
        {System::TypeOf<TE::GUILayoutEntry>(), nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        TE::GUILayoutGroup* group = nullptr;
        bool refused = false;
        try
        {
            group = TE::GUILayoutUtility::CreateGroup(c.type);
        }
        catch (const ScriptingThrownException& e)
        {
            refused = As<System::ArgumentException>(e.GetException()) != nullptr;
        }
        EXPECT_EQ(refused, c.made == nullptr);
        if (c.made == nullptr)
            continue;
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetScriptingClass(), c.made);
        EXPECT_TRUE(group->isVertical);
        EXPECT_EQ(group->windowID, -1);
        EXPECT_NE(group->get_margin(), nullptr);
        EXPECT_EQ(group->entries->get_Count(), 0);
        if (c.made == TE::GUIScrollGroup::GetScriptingClassStatic())
        {
            EXPECT_TRUE(static_cast<TE::GUIScrollGroup*>(group)->allowHorizontalScroll);
        }
    }
}

TEST(GUILayoutEntries, AScrollGroupTooNarrowForItsContentScrollsIt)
{
    TE::GUIScrollGroup* scroll = New<TE::GUIScrollGroup>();
    scroll->horizontalScrollbar = New<TE::GUIStyle>();
    scroll->verticalScrollbar = New<TE::GUIStyle>();
    scroll->Add(Fixed(200, 10, StyleWithMargin(0, 0)));
    scroll->CalcWidth();
    EXPECT_LE(scroll->minWidth, 32.0f);
    scroll->SetHorizontal(0, 150);
    EXPECT_TRUE(scroll->needsHorizontalScrollbar);
    EXPECT_EQ(scroll->clientWidth, 200.0f);
    EXPECT_EQ(scroll->rect.m_Width, 150.0f);
}
TEST(GUILayoutEntries, AGroupWritesItsLineAndItsChildrenIndented)
{
    TE::GUILayoutGroup* column = Group(true);
    TE::GUIStyle* style = StyleWithMargin(0, 0);
    style->set_name(System::String::New("label"));
    TE::GUILayoutEntry* child = Fixed(10, 20, style);
    child->stretchWidth = 1;
    column->Add(child);
    Place(column, 0, 40);
    const std::string text = TE::ToUTF8(column->ToString());
    EXPECT_NE(text.find("GUILayoutGroup (0, 40, 0, 100)"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    label GUILayoutEntry (0, 40, 0, 20) - W: 10-10+, H: 20-20\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.back(), ']');
}

TEST(GUILayoutEntries, AGroupWhoseChildsTextThrowsLeavesTheIndentAsItWas)
{
    // A child group whose list a script set to null throws from its text,
    // inside its own indentation and its parent's.
    TE::GUILayoutGroup* column = Group(true);
    column->Add(Fixed(10, 20, nullptr));
    const std::string before = TE::ToUTF8(column->ToString());
    TE::GUILayoutGroup* parent = Group(true);
    TE::GUILayoutGroup* child = Group(false);
    parent->Add(child);
    child->entries = nullptr;
    const int32_t indent = TE::GUILayoutEntry::indent;
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { parent->ToString(); }));
    EXPECT_EQ(TE::GUILayoutEntry::indent, indent);
    EXPECT_EQ(TE::ToUTF8(column->ToString()), before);
}

// The bytes of an object's fields, with the given reference fields left out
// (zeroed): what a new object and one made again must share.
template <class T>
std::vector<unsigned char> FieldBytes(T* object, std::vector<void*> references = {})
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(object);
    std::vector<unsigned char> fields(bytes + sizeof(System::Object), bytes + sizeof(T));
    for (void* reference : references)
        std::memset(fields.data() + (static_cast<unsigned char*>(reference) - bytes) -
                        sizeof(System::Object),
                    0, sizeof(void*));
    return fields;
}

std::vector<unsigned char> GroupFieldBytes(TE::GUILayoutGroup* group)
{
    return FieldBytes(group, {&group->entries, &group->ownMargin});
}

TEST(GUILayoutEntries, AGroupAndAnEntryOfAReplacedTreeAreMadeAgainAsNewOnes)
{
    TE::GUIStyle* style = StyleWithMargin(1, 2, 3, 4);
    TE::GUILayoutOptions* options = TE::GUILayoutOptions::New(2);
    options->Data()[0] = TE::GUILayout::Height(20);
    options->Data()[1] = TE::GUILayout::ExpandWidth(true);
    TE::GUILayoutOptions* groupOptions = TE::GUILayoutOptions::New(2);
    groupOptions->Data()[0] = TE::GUILayout::MinWidth(40);
    groupOptions->Data()[1] = New<TE::GUILayoutOption>(int32_t(TE::GUILayoutOption::spacing),
                                                       TE::GUILayout::ExpandWidth(true)->value);
    // A tree that its options, every sizing step and a later event wrote into.
    TE::GUILayoutGroup* tree = Group(false, style);
    tree->ApplyOptions(groupOptions);
    tree->resetCoords = true;
    tree->isWindow = true;
    tree->windowID = 7;
    TE::GUILayoutEntry* entry = Fixed(15, 25, style);
    entry->ApplyOptions(options);
    tree->Add(entry);
    Place(tree, 5, 120, 6, 80);
    tree->GetNext();
    TE::GUILayoutRecycler::Recycle(tree);
    EXPECT_EQ(tree->entries->get_Count(), 0);

    // The last one taken back is the first made again.
    TE::GUILayoutEntry* remade = TE::GUILayoutRecycler::NewEntry(1, 2, 3, 4, style, options);
    ASSERT_EQ(remade, entry);
    EXPECT_EQ(FieldBytes(remade),
              FieldBytes(New<TE::GUILayoutEntry>(1.0f, 2.0f, 3.0f, 4.0f, style, options)));
    TE::GUILayoutGroup* group = TE::GUILayoutRecycler::NewGroup();
    ASSERT_EQ(group, tree);
    EXPECT_EQ(GroupFieldBytes(group), GroupFieldBytes(New<TE::GUILayoutGroup>()));
    EXPECT_EQ(group->entries->get_Count(), 0);
    TE::RectOffset* margin = group->get_margin();
    EXPECT_EQ((std::vector<int32_t>{margin->get_left(), margin->get_right(), margin->get_top(),
                                    margin->get_bottom()}),
              (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST(GUILayoutEntries, OnlyPlainGroupsAndEntriesAreTakenBackUpToTheLimit)
{
    using Recycler = TE::GUILayoutRecycler;
    TE::GUIStyle* none = TE::GUIStyle::get_none();
    TE::GUILayoutGroup* tree = Group(true);
    TE::GUIScrollGroup* scroll = New<TE::GUIScrollGroup>();
    TE::GUILayoutEntry* scrolled = Fixed(1, 1, nullptr);
    scroll->Add(scrolled);
    tree->Add(scroll);
    tree->Add(New<TE::GUIWordWrapSizer>(StyleWithMargin(0, 0), New<TE::GUIContent>(), nullptr));
    TE::GUILayoutEntry* plain = Fixed(2, 2, nullptr);
    tree->Add(plain);
    Recycler::NewGroup();  // the class's lists made
    const int32_t entries = Recycler::s_Entries->get_Count();
    const int32_t groups = Recycler::s_Groups->get_Count();
    Recycler::Recycle(tree);
    // The scroll group's child is taken back, the scroll group and the sizer are not.
    EXPECT_EQ(scroll->entries->get_Count(), 0);
    EXPECT_EQ(Recycler::NewEntry(0, 0, 0, 0, none, nullptr), scrolled);
    EXPECT_EQ(Recycler::NewEntry(0, 0, 0, 0, none, nullptr), plain);
    EXPECT_EQ(Recycler::s_Entries->get_Count(), entries);
    EXPECT_EQ(Recycler::NewGroup(), tree);
    EXPECT_EQ(Recycler::s_Groups->get_Count(), groups);

    // A tree larger than the limit gives back no more than the limit.
    TE::GUILayoutGroup* large = Group(true);
    for (int32_t i = 0; i <= Recycler::kMaximumKept; ++i)
        large->Add(Fixed(1, 1, nullptr));
    Recycler::Recycle(large);
    EXPECT_EQ(Recycler::s_Entries->get_Count(), Recycler::kMaximumKept);
    while (Recycler::s_Entries->get_Count() > entries)
        Recycler::NewEntry(0, 0, 0, 0, none, nullptr);
}
}  // namespace
