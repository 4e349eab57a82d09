// Graphics mark themselves dirty, rebuild once in the render stage, hand their
// vertices, material and texture to their renderer, answer hit tests through
// the raycast filters above them, cross-fade their renderer's colour, and
// keep the registry of graphics per canvas.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/UI/CanvasGroup.h"
#include "ScriptInterface/UI/Tests/World/GraphicFixture.h"

namespace
{
using namespace GraphicScripts;
using TavixEngine::Color;
using TavixEngine::ManagedOf;
using TavixEngine::Vector2;
using TavixEngine::UI::CanvasUpdateStage;
using TavixEngine::UI::ColorTween;
using TavixEngine::UI::ColorTweenMode;
using TavixEngine::UI::GraphicRegistry;

// Record is bound as a plain function and has no object to keep results in, so they go here. The
// tween test clears the list before each case.
std::vector<Color> g_Seen;

void Record(Color color)
{
    g_Seen.push_back(color);
}

// Compares without tolerance. The tests pass channel values that a float holds exactly, such as
// 0.25 and 0.5, or the end colour of a finished fade.
bool SameColor(const ColorRGBA& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class GraphicBaseTest : public GraphicTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so the canvas is created and
        // used while that fixture is up.
        GraphicTest::SetUp();
        m_Canvas = &NewCanvas("Canvas");
        m_Root = RectOf(*m_Canvas);
    }
    void TearDown() override
    {
        // The time scale is global. A test that stops time would otherwise leave later tests with
        // fades that never advance.
        TavixEngine::Time::set_timeScale(1.0f);
        GraphicTest::TearDown();
    }

    ::Canvas* m_Canvas = nullptr;
    RectTransform* m_Root = nullptr;
};

TEST_F(GraphicBaseTest, AnEqualColourQueuesNothingAndAnotherDirtiesOnlyTheVertices)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 10, 10);
    // A new graphic starts out dirty and queued. This render clears that, so whatever is queued
    // afterwards comes from the calls under test.
    Render();
    ASSERT_FALSE(Queued(image));

    // White is already the image's colour, so the setter finds nothing to change.
    image->set_color(Color{1, 1, 1, 1});
    EXPECT_FALSE(Queued(image));
    EXPECT_FALSE(image->m_VertsDirty);

    image->set_color(Color{1, 1, 1, 0.5f});
    EXPECT_TRUE(Queued(image));
    EXPECT_TRUE(image->m_VertsDirty);
    EXPECT_FALSE(image->m_MaterialDirty);
    Render();
    ASSERT_EQ(EngineRenderer(image).GetVertexCount(), 4);
    // Half of 255 is 127.5, and the conversion to a byte drops the fraction.
    EXPECT_EQ(EngineRenderer(image).GetVertices()[0].color.a, 127);
}

TEST_F(GraphicBaseTest, AGraphicOnAnInactiveObjectIgnoresDirtyMarksAndRebuildsAllWhenEnabled)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 10, 10);
    Render();
    image->get_gameObject()->SetActive(false);
    EXPECT_EQ(EngineRenderer(image).GetVertexCount(), 0);  // cleared on disable

    image->SetVerticesDirty();
    image->SetMaterialDirty();
    // The mark is ignored but the new colour is still stored, as the vertices show after the
    // object is enabled again.
    image->set_color(Color{1, 0, 0, 1});
    EXPECT_FALSE(image->m_VertsDirty);
    EXPECT_FALSE(image->m_MaterialDirty);
    EXPECT_FALSE(Queued(image));

    // Enabling marks everything dirty. Changes made while the object was inactive left no marks,
    // so this is how they reach the renderer.
    image->get_gameObject()->SetActive(true);
    EXPECT_TRUE(image->m_VertsDirty);
    EXPECT_TRUE(image->m_MaterialDirty);
    Render();
    ::CanvasRenderer& renderer = EngineRenderer(image);
    ASSERT_EQ(renderer.GetVertexCount(), 4);
    // Green is 0 because the red set during the inactive time was kept.
    EXPECT_EQ(renderer.GetVertices()[0].color.g, 0);
    EXPECT_EQ(renderer.GetMaterial(), GetDefaultCanvasMaterial()->GetInstanceID());
    EXPECT_EQ(renderer.GetTexture(), GetWhiteTexture()->GetInstanceID());
}

TEST_F(GraphicBaseTest, RebuildDoesSomethingOnlyInTheRenderStage)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 10, 10);
    Render();
    // From white to black, so the red channel tells old vertices (255) from rebuilt ones (0).
    image->set_color(Color{0, 0, 0, 1});
    for (CanvasUpdateStage stage :
         {CanvasUpdateStage::BeforeLayout, CanvasUpdateStage::Layout,
          CanvasUpdateStage::AfterLayout, CanvasUpdateStage::LateBeforeRender})
    {
        // Called directly instead of through Render, which lets each stage be tried alone. The
        // dirty mark must survive these calls, or the later render stage would find nothing to do.
        image->Rebuild(stage);
        EXPECT_TRUE(image->m_VertsDirty) << int(stage);
        EXPECT_EQ(EngineRenderer(image).GetVertices()[0].color.r, 255) << int(stage);
    }
    image->Rebuild(CanvasUpdateStage::BeforeRender);
    EXPECT_FALSE(image->m_VertsDirty);
    EXPECT_EQ(EngineRenderer(image).GetVertices()[0].color.r, 0);
}

TEST_F(GraphicBaseTest, TheBaseQuadTruncatesItsColourAndANegativeSizeLeavesOnlyTheModifiers)
{
    RectTransform* rect = NewUIRect("Quad", m_Root, 2, 3, 20, 10);
    auto* graphic = AddTo<TestGraphic>(rect);
    auto* counter = AddTo<CountVertices>(rect);
    // One channel for each case: 0.999 * 255 = 254.7 becomes 254, 0.5 becomes 127, -1 is clamped
    // to 0 and 2 to 255.
    graphic->set_color(Color{0.999f, 0.5f, -1.0f, 2.0f});
    Render();
    ::CanvasRenderer& renderer = EngineRenderer(graphic);
    ASSERT_EQ(renderer.GetVertexCount(), 4);
    const UIVertex* v = renderer.GetVertices();
    struct Corner
    {
        float x, y, u, v;
    };
    // The corners run from bottom left to top left, top right and bottom right. Positions are
    // local to the rect, so they start at 0 and not at its place of (2, 3).
    const Corner expected[4] = {{0, 0, 0, 0}, {0, 10, 0, 1}, {20, 10, 1, 1}, {20, 0, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].position.x, expected[i].x) << i;
        EXPECT_EQ(v[i].position.y, expected[i].y) << i;
        EXPECT_EQ(v[i].uv0.x, expected[i].u) << i;
        EXPECT_EQ(v[i].uv0.y, expected[i].v) << i;
        EXPECT_EQ(v[i].normal.z, -1.0f) << i;
        EXPECT_EQ(v[i].color, ColorRGBA32(254, 127, 0, 255)) << i;
    }
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(counter->lastCount, 4);

    // A negative width yields no quad, yet the modifiers still run, on an empty vertex list, so
    // they must cope with a count of 0.
    rect->set_sizeDelta(Vector2{-1, 10});
    graphic->SetVerticesDirty();
    Render();
    EXPECT_EQ(renderer.GetVertexCount(), 0);
    // Rising from 1 to 2 means that the resize and the explicit mark together led to one rebuild.
    EXPECT_EQ(counter->calls, 2);
    EXPECT_EQ(counter->lastCount, 0);
}

TEST_F(GraphicBaseTest, VertexModifiersRunInComponentOrderAndOneAddedDuringTheRebuildWaits)
{
    RectTransform* rect = NewUIRect("Image", m_Root, 0, 0, 10, 10);
    RawImage* image = AddTo<RawImage>(rect);
    auto* before = AddTo<CountVertices>(rect);
    // Sits between the two counters: it turns 4 vertices into 8 and adds one more counter while
    // the modifiers are running.
    auto* grow = AddTo<GrowAndAddCounter>(rect);
    auto* after = AddTo<CountVertices>(rect);
    image->SetVerticesDirty();
    Render();
    EXPECT_EQ(before->lastCount, 4);
    EXPECT_EQ(after->lastCount, 8);
    ASSERT_NE(grow->added, nullptr);
    // The modifiers of a pass are settled before the first one runs, so the new counter has to
    // wait for the next rebuild.
    EXPECT_EQ(grow->added->calls, 0);
    EXPECT_EQ(EngineRenderer(image).GetVertexCount(), 8);

    image->SetVerticesDirty();
    Render();
    EXPECT_EQ(grow->added->calls, 1);
    // Still 8 and not 12, because each rebuild starts again from a fresh quad of 4 vertices.
    EXPECT_EQ(grow->added->lastCount, 8);
    EXPECT_EQ(before->calls, 2);
    EXPECT_EQ(after->calls, 2);
}

TEST_F(GraphicBaseTest, EachMaterialModifierReceivesThePreviousOnesResult)
{
    RectTransform* rect = NewUIRect("Image", m_Root, 0, 0, 10, 10);
    RawImage* image = AddTo<RawImage>(rect);
    auto* first = AddTo<SwapMaterial>(rect);
    auto* second = AddTo<SwapMaterial>(rect);
    // Two different replacements make each link of the chain visible: the image's material goes
    // into first, first's replacement into second, and second's replacement to the renderer.
    first->replacement = NewMaterial("UI/Default");
    second->replacement = NewMaterial("Tests/Plain");
    image->SetMaterialDirty();
    Render();
    EXPECT_EQ(first->received, image->get_material());
    EXPECT_EQ(second->received, first->replacement);
    // Asking for the rendering material gives the end of the same chain that the rebuild handed to
    // the renderer.
    EXPECT_EQ(image->get_materialForRendering(), second->replacement);
    EXPECT_EQ(EngineRenderer(image).GetMaterial(), second->replacement->GetInstanceID());
}

TEST(ColorTweenTest, EachModeKeepsTheChannelsItDoesNotChange)
{
    struct Case
    {
        ColorTweenMode mode;
        float fraction;
        Color expected;
    };
    // The fade goes from (1, 0, 0, 1) to (0, 0, 0, 0.5), so half way is red 0.5 and alpha 0.75.
    // RGB keeps the start's alpha of 1 and Alpha keeps its red of 1. Fractions of 2 and -1 are
    // clamped to the target and the start.
    const Case cases[] = {
        {ColorTweenMode::All, 0.5f, {0.5f, 0.0f, 0.0f, 0.75f}},
        {ColorTweenMode::RGB, 0.5f, {0.5f, 0.0f, 0.0f, 1.0f}},
        {ColorTweenMode::Alpha, 0.5f, {1.0f, 0.0f, 0.0f, 0.75f}},
        {ColorTweenMode::All, 2.0f, {0.0f, 0.0f, 0.0f, 0.5f}},
        {ColorTweenMode::All, -1.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        g_Seen.clear();
        ColorTween tween{};
        tween.set_startColor(Color{1, 0, 0, 1});
        tween.set_targetColor(Color{0, 0, 0, 0.5f});
        tween.set_tweenMode(c.mode);
        tween.TweenValue(c.fraction);  // no target yet: nothing
        tween.AddOnChangedCallback(TavixEngine::Events::EventAction<Color>::Bind<&Record>());
        tween.TweenValue(c.fraction);
        // A single entry: the call made without a callback is not delivered later, and the second
        // call reports once.
        ASSERT_EQ(g_Seen.size(), 1u) << int(c.mode) << " " << c.fraction;
        const Color& seen = g_Seen[0];
        EXPECT_TRUE(seen.r == c.expected.r && seen.g == c.expected.g && seen.b == c.expected.b &&
                    seen.a == c.expected.a)
            << int(c.mode) << " " << c.fraction << ": " << seen.r << " " << seen.g << " " << seen.b
            << " " << seen.a;
    }
}

TEST_F(GraphicBaseTest, CrossFadingToTheRenderersOwnColourLeavesARunningFadeAlone)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 10, 10);
    Render();
    ::CanvasRenderer& renderer = EngineRenderer(image);
    ScriptFrame();
    ScriptFrame();
    image->CrossFadeColor(Color{1, 0, 0, 1}, 1.0f, false, true);
    // A quarter of a second into a fade of one second, green lies strictly between 1 and 0, so the
    // fade is certain to be still running.
    ScriptFrame(0.25);
    const ColorRGBA halfway = renderer.GetColor();
    ASSERT_LT(halfway.g, 1.0f);
    ASSERT_GT(halfway.g, 0.0f);
    // The target is the colour the renderer has right now. If this call replaced or stopped the
    // running fade, the colour would stay here and never reach red.
    image->CrossFadeColor(Color{halfway.r, halfway.g, halfway.b, halfway.a}, 1.0f, false, true);
    // Six frames of 0.25 make 1.5 seconds, more than the 0.75 that the first fade has left.
    for (int i = 0; i < 6; ++i)
        ScriptFrame(0.25);
    EXPECT_TRUE(SameColor(renderer.GetColor(), Color{1, 0, 0, 1}));
    EXPECT_TRUE(SameColor(ColorRGBA(1, 1, 1, 1), image->get_color()));  // m_Color untouched
    // A fade changes the renderer's colour only, so it costs no rebuild of the vertices.
    EXPECT_FALSE(image->m_VertsDirty);
}

TEST_F(GraphicBaseTest, CrossFadeAlphaKeepsTheRenderersRedGreenAndBlue)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 10, 10);
    Render();
    // Red, green and blue all differ, so a channel that was overwritten or swapped would show.
    image->get_canvasRenderer()->SetColor(Color{1, 0.5f, 0.25f, 1});
    ScriptFrame();
    // With a duration of 0 the target alpha is reached by the next frame.
    image->CrossFadeAlpha(0.5f, 0.0f, false);
    ScriptFrame();
    EXPECT_TRUE(SameColor(EngineRenderer(image).GetColor(), Color{1, 0.5f, 0.25f, 0.5f}));
}

TEST_F(GraphicBaseTest, AFadeThatIgnoresTheTimeScaleRunsWhileTimeStands)
{
    RawImage* scaled = NewRawImage("Scaled", m_Root, 0, 0, 10, 10);
    RawImage* unscaled = NewRawImage("Unscaled", m_Root, 20, 0, 10, 10);
    Render();
    ScriptFrame();
    ScriptFrame();
    TavixEngine::Time::set_timeScale(0.0f);
    ScriptFrame();
    scaled->CrossFadeColor(Color{0, 0, 1, 1}, 0.5f, false, true);
    unscaled->CrossFadeColor(Color{0, 0, 1, 1}, 0.5f, true, true);
    // Five frames of 0.2 add up to 1 second, twice the length of the fades. The scaled one sees no
    // time pass and stays white.
    for (int i = 0; i < 5; ++i)
        ScriptFrame(0.2);
    EXPECT_TRUE(SameColor(EngineRenderer(scaled).GetColor(), Color{1, 1, 1, 1}));
    EXPECT_TRUE(SameColor(EngineRenderer(unscaled).GetColor(), Color{0, 0, 1, 1}));
}

TEST_F(GraphicBaseTest, AFilterAboveAGroupThatIgnoresParentGroupsStillVetoes)
{
    // Canvas > Outer (group that blocks nothing) > Filter > Inner (group that
    // ignores parent groups) > Image.
    RectTransform* outer = NewUIRect("Outer", m_Root, 0, 0, 100, 100);
    auto& outerGroup = static_cast<::CanvasGroup&>(AddEngine(outer, ClassID(CanvasGroup)));
    // This group alone would make the raycast fail, so a hit below proves that Inner cut it off.
    outerGroup.SetBlocksRaycasts(false);
    RectTransform* filterRect = NewUIRect("Filter", outer, 0, 0, 100, 100);
    auto* filter = AddTo<SwitchFilter>(filterRect);
    RectTransform* inner = NewUIRect("Inner", filterRect, 0, 0, 100, 100);
    auto& innerGroup = static_cast<::CanvasGroup&>(AddEngine(inner, ClassID(CanvasGroup)));
    // Stops the search from taking in groups further up, but not from asking other filters such as
    // the one on Filter.
    innerGroup.SetIgnoreParentGroups(true);
    RawImage* image = NewRawImage("Image", inner, 0, 0, 100, 100);

    filter->accept = true;
    EXPECT_TRUE(image->Raycast(Vector2{5, 5}, nullptr));
    filter->accept = false;
    EXPECT_FALSE(image->Raycast(Vector2{5, 5}, nullptr));
    filter->accept = true;
    // Now Outer counts again, and the raycast fails even though the filter accepts.
    innerGroup.SetIgnoreParentGroups(false);
    EXPECT_FALSE(image->Raycast(Vector2{5, 5}, nullptr));
}

TEST_F(GraphicBaseTest, MovingAGraphicUnderAnotherCanvasMovesItBetweenTheRegistrysSets)
{
    ::Canvas& other = NewCanvas("Other");
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 10, 10);
    auto* first = ManagedOf<TavixEngine::Canvas>(m_Canvas);
    auto* second = ManagedOf<TavixEngine::Canvas>(&other);
    GraphicRegistry::Set* firstSet = GraphicRegistry::GetGraphicsForCanvas(first);
    ASSERT_TRUE(firstSet->Contains(image));
    // A canvas without graphics gives an empty set, not null.
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(second)->get_Count(), 0);

    // Nothing is rendered after this: the graphic changes canvas and set as part of the
    // reparenting.
    image->get_transform()->SetParent(RectOf(other), false);
    EXPECT_EQ(image->get_canvas(), second);
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(first), firstSet);  // kept, empty
    EXPECT_EQ(firstSet->get_Count(), 0);
    // Asked for again after the move instead of reusing the answer from the empty check above.
    GraphicRegistry::Set* secondSet = GraphicRegistry::GetGraphicsForCanvas(second);
    ASSERT_EQ(secondSet->get_Count(), 1);
    EXPECT_EQ(secondSet->get_Item(0), image);
}
}  // namespace
