// The content size fitter and the aspect ratio fitter size their own rect.

#include <gtest/gtest.h>

#include <array>

#include "ScriptInterface/UI/LayoutFitters.h"
#include "ScriptInterface/UI/LayoutGroup.h"
#include "ScriptInterface/UI/Tests/World/LayoutFixture.h"

namespace
{
using namespace TavixEngine::UI;
using LayoutScripts::TestSizeSource;
using TavixEngine::Vector2;

using LayoutFitterTest = LayoutTest;

// An array lets one EXPECT_EQ compare both coordinates and print them on a failure.
std::array<float, 2> XY(Vector2 v)
{
    return {v.x, v.y};
}

// The sizes are checked before Frame runs, so the setters themselves must resize the rect, without
// waiting for a rebuild pass.
TEST_F(LayoutFitterTest, AnAspectRatioFitterResizesAtOnceByItsMode)
{
    struct Case
    {
        AspectMode mode;
        std::array<float, 2> sizeDelta, size;
    };
    // All cases start from an 80 by 30 rect in a 400 by 100 parent, with ratio 2. Fitting takes
    // the full height and 100 × 2 = 200 of the width; as the anchors then span the parent,
    // sizeDelta is 200 - 400 = -200. Enveloping takes the full width and needs a height of 400 / 2
    // = 200, which is 100 more than the parent has.
    const Case cases[] = {
        {AspectMode::FitInParent, {-200.0f, 0.0f}, {200.0f, 100.0f}},
        {AspectMode::EnvelopeParent, {0.0f, 100.0f}, {400.0f, 200.0f}},
        {AspectMode::WidthControlsHeight, {80.0f, 40.0f}, {80.0f, 40.0f}},
        {AspectMode::HeightControlsWidth, {60.0f, 30.0f}, {60.0f, 30.0f}},
        {AspectMode::None, {80.0f, 30.0f}, {80.0f, 30.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RectTransform* parent = NewRect("Parent", nullptr, 400.0f, 100.0f);
        RectTransform* rect = NewRect("Fitted", parent, 80.0f, 30.0f);
        auto* fitter = Add<AspectRatioFitter>(rect, "AspectRatioFitter");
        EXPECT_EQ(fitter->get_aspectRatio(), 1.0f);
        fitter->set_aspectRatio(2.0f);
        fitter->set_aspectMode(c.mode);
        EXPECT_EQ(XY(rect->get_sizeDelta()), c.sizeDelta);
        const TavixEngine::Rect r = rect->get_rect();
        EXPECT_EQ((std::array<float, 2>{r.m_Width, r.m_Height}), c.size);
        Frame();
        Destroy(parent);
    }
}

// With no parent the size to fit in counts as zero. The anchors still stretch from 0 to 1, and the
// original 80 by 30 is lost.
TEST_F(LayoutFitterTest, FittingInAParentWithoutARectShrinksToTheAnchors)
{
    RectTransform* rect = NewRect("Alone", nullptr, 80.0f, 30.0f);
    auto* fitter = Add<AspectRatioFitter>(rect, "AspectRatioFitter");
    fitter->set_aspectMode(AspectMode::FitInParent);
    EXPECT_EQ(XY(rect->get_anchorMin()), (std::array<float, 2>{0.0f, 0.0f}));
    EXPECT_EQ(XY(rect->get_anchorMax()), (std::array<float, 2>{1.0f, 1.0f}));
    EXPECT_EQ(XY(rect->get_sizeDelta()), (std::array<float, 2>{0.0f, 0.0f}));
    EXPECT_EQ(rect->get_rect().m_Width, 0.0f);
}

TEST_F(LayoutFitterTest, AContentSizeFitterFollowsThePreferredWidthAfterEveryPass)
{
    RectTransform* rect = NewRect("Fitted", nullptr, 10.0f, 10.0f);
    TestSizeSource* source = AddSizeSource(rect, 30.0f, 120.0f);
    auto* fitter = Add<ContentSizeFitter>(rect, "ContentSizeFitter");
    fitter->set_horizontalFit(FitMode::PreferredSize);
    Frame();
    EXPECT_EQ(rect->get_rect().m_Width, 120.0f);
    EXPECT_EQ(rect->get_rect().m_Height, 10.0f);  // unconstrained
    // A plain field write tells the layout nothing, hence the explicit mark on the next line. The
    // fit mode setter further down needs no such mark.
    source->preferredWidth = 80.0f;
    LayoutRebuilder::MarkLayoutForRebuild(rect);
    Frame();
    EXPECT_EQ(rect->get_rect().m_Width, 80.0f);
    fitter->set_horizontalFit(FitMode::MinSize);
    Frame();
    EXPECT_EQ(rect->get_rect().m_Width, 30.0f);
}

// Horizontal fitting has to finish before the vertical sizes are calculated. The width goes from
// 50 to 100, so the height is 1000 / 100 = 10; calculated from the old width it would be 20.
TEST_F(LayoutFitterTest, VerticalFittingSeesTheWidthThatHorizontalFittingSet)
{
    RectTransform* rect = NewRect("Text", nullptr, 50.0f, 77.0f);
    TestSizeSource* source = AddSizeSource(rect, 0.0f, 100.0f);
    source->heightFromWidth = 1000.0f;  // wraps: preferred height 1000 / width
    auto* fitter = Add<ContentSizeFitter>(rect, "ContentSizeFitter");
    fitter->set_horizontalFit(FitMode::PreferredSize);
    fitter->set_verticalFit(FitMode::PreferredSize);
    Frame();
    EXPECT_EQ(rect->get_rect().m_Width, 100.0f);
    EXPECT_EQ(rect->get_rect().m_Height, 10.0f);
}

TEST_F(LayoutFitterTest, AFitterOnAGroupSizesTheGroupBeforeItPlacesItsChildren)
{
    RectTransform* rect = NewRect("Group", nullptr, 500.0f, 40.0f);
    auto* group = Add<HorizontalLayoutGroup>(rect, "HorizontalLayoutGroup");
    group->set_spacing(10.0f);
    // Without forced expansion surplus width goes to the alignment, so placing the children too
    // early would show in A's left edge: (500 - 210) / 2 = 145.
    group->set_childForceExpandWidth(false);
    group->set_childAlignment(TextAnchor::MiddleCenter);
    auto* fitter = Add<ContentSizeFitter>(rect, "ContentSizeFitter");
    fitter->set_horizontalFit(FitMode::PreferredSize);
    RectTransform* a = NewRect("A", rect);
    RectTransform* b = NewRect("B", rect);
    AddSizeSource(a, 100.0f, 100.0f, 0.0f);
    AddSizeSource(b, 100.0f, 100.0f, 0.0f);
    Frame();
    // 100 + 10 + 100, which leaves no surplus to centre.
    EXPECT_EQ(rect->get_rect().m_Width, 210.0f);
    EXPECT_EQ(Placement(a).left, 0.0f);  // 145 had the group placed them in 500
    EXPECT_EQ(Placement(b).left, 110.0f);
}
}  // namespace
