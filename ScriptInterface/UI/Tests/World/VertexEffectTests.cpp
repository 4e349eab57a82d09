// Vertex effects rewrite the vertices of the graphic on their object: a shadow
// puts a moved, tinted copy of each vertex first and the source after, an
// outline four copies in a fixed order, and the position can become the
// second texture coordinate.

#include <gtest/gtest.h>

#include <vector>

#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/Tests/World/GraphicFixture.h"
#include "ScriptInterface/UI/VertexEffects.h"

namespace
{
namespace TE = TavixEngine;
using TE::Color;
using TE::Color32;
using TE::UIVertex;
using TE::Vector2;
using TE::UI::Outline;
using TE::UI::PositionAsUV1;
using TE::UI::Shadow;
using TE::UI::VertexList;

// Effects go on the object of one raw image, made anew for each test. A test either hands
// ModifyVertices a list from Quad, or calls Render() and reads what reached the engine's renderer.
class VertexEffectTest : public GraphicTest
{
protected:
    void SetUp() override
    {
        GraphicTest::SetUp();
        m_Root = RectOf(NewCanvas("Canvas"));
        m_Image = NewRawImage("Image", m_Root, 10, 20, 30, 40);
    }
    template <typename T>
    T* AddEffect()
    {
        return AddTo<T>(As<RectTransform>(m_Image->get_transform()));
    }
    // A quad from (0, 0) to (10, 10), its vertices' alpha as given.
    static VertexList* Quad(uint8_t alpha = 255)
    {
        // The corners run from the origin up, across and down, so vertex 2 at (10, 10) is the one
        // opposite the origin.
        auto* list = New<VertexList>();
        const Vector2 corners[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
        for (int i = 0; i < 4; ++i)
        {
            // Starting from defaultVertex leaves uv1 at zero, which the test of disabled effects
            // relies on.
            UIVertex v = UIVertex::defaultVertex;
            v.position = TE::Vector3{corners[i].x, corners[i].y, 0};
            // Three different channel values make a swapped channel show up as a mismatch.
            v.color = Color32{10, 20, 30, alpha};
            // uv0.x carries the vertex's own index, so ExpectCopy can tell which source vertex a
            // copy came from.
            v.uv0 = Vector2{float(i), 0};
            list->Add(v);
        }
        return list;
    }
    static void ExpectColor(Color32 got, Color32 expected, int index)
    {
        // As vectors of int the four channels are compared together, and a failure prints them as
        // numbers.
        EXPECT_EQ((std::vector<int>{got.r, got.g, got.b, got.a}),
                  (std::vector<int>{expected.r, expected.g, expected.b, expected.a}))
            << index;
    }
    static void ExpectCopy(const UIVertex& got, const UIVertex& source, float dx, float dy,
                           Color32 color, int index)
    {
        // Exact comparison works because positions and offsets are small whole numbers, which
        // float adds without rounding.
        EXPECT_EQ(got.position.x, source.position.x + dx) << index;
        EXPECT_EQ(got.position.y, source.position.y + dy) << index;
        ExpectColor(got.color, color, index);
        EXPECT_EQ(got.uv0.x, source.uv0.x) << index;
    }
    static void ExpectSame(const UIVertex& got, const UIVertex& source, int index)
    {
        EXPECT_EQ(got.position.x, source.position.x) << index;
        EXPECT_EQ(got.position.y, source.position.y) << index;
        ExpectColor(got.color, source.color, index);
    }

    RectTransform* m_Root = nullptr;
    TE::UI::RawImage* m_Image = nullptr;
};

TEST_F(VertexEffectTest, AShadowPutsTheMovedTintedCopyFirstAndTheSourceLast)
{
    Shadow* shadow = AddEffect<Shadow>();
    EXPECT_EQ(shadow->get_effectDistance().x, 1.0f);
    EXPECT_EQ(shadow->get_effectDistance().y, -1.0f);
    VertexList* quad = Quad();
    // ModifyVertices rewrites its list in place, so a second, untouched quad supplies the expected
    // values.
    VertexList* source = Quad();
    shadow->ModifyVertices(quad);
    // The assertion ends the test here on a wrong count, before the loop reads items that may not
    // exist.
    ASSERT_EQ(quad->get_Count(), 8);
    for (int i = 0; i < 4; ++i)
    {
        // The expected alpha of 127 is the effect's own: the quad is opaque, so 127 * 255 / 255
        // leaves it unchanged.
        ExpectCopy(quad->get_Item(i), source->get_Item(i), 1, -1, Color32{0, 0, 0, 127}, i);
        ExpectSame(quad->get_Item(4 + i), source->get_Item(i), 4 + i);
    }
}

TEST_F(VertexEffectTest, AnOutlinePutsFourCopiesInItsOrderBeforeTheSource)
{
    Outline* outline = AddEffect<Outline>();
    // Unequal distances on the two axes make swapped axes visible.
    outline->set_effectDistance(Vector2{2, 3});
    outline->set_effectColor(Color{1, 0, 0, 1});
    VertexList* quad = Quad();
    VertexList* source = Quad();
    outline->ModifyVertices(quad);
    // Four copies of four vertices plus the source: 4 * 4 + 4 = 20.
    ASSERT_EQ(quad->get_Count(), 20);
    // The sign of y changes fastest. Copy 1 is moved by (2, -3), so its vertex 2, item 1 * 4 + 2 =
    // 6, is expected at (12, 7).
    const Vector2 offsets[] = {{2, 3}, {2, -3}, {-2, 3}, {-2, -3}};
    for (int copy = 0; copy < 4; ++copy)
        for (int i = 0; i < 4; ++i)
            ExpectCopy(quad->get_Item(copy * 4 + i), source->get_Item(i), offsets[copy].x,
                       offsets[copy].y, Color32{255, 0, 0, 255}, copy * 4 + i);
    for (int i = 0; i < 4; ++i)
        ExpectSame(quad->get_Item(16 + i), source->get_Item(i), 16 + i);
}

TEST_F(VertexEffectTest, TheCopysAlphaIsTheEffectsTimesTheVertexsOverTwoHundredFiftyFive)
{
    struct Case
    {
        uint8_t effectAlpha, vertexAlpha;
        bool useGraphicAlpha;
        uint8_t expected;
    };
    // The second case gives 128 * 100 / 255 = 50.2, stored as 50. The third ignores the vertex's
    // alpha and keeps 128, and in the last a fully transparent vertex makes its copy transparent
    // too.
    const Case cases[] = {
        {128, 255, true, 128}, {128, 100, true, 50}, {128, 100, false, 128}, {255, 0, true, 0}};
    Shadow* shadow = AddEffect<Shadow>();
    for (const Case& c : cases)
    {
        shadow->set_effectColor(Color{0, 0, 0, float(c.effectAlpha) / 255.0f});
        shadow->set_useGraphicAlpha(c.useGraphicAlpha);
        // Each case needs a new quad, because the previous one has already grown by its shadow.
        VertexList* quad = Quad(c.vertexAlpha);
        shadow->ModifyVertices(quad);
        EXPECT_EQ(int(quad->get_Item(0).color.a), int(c.expected))
            << int(c.effectAlpha) << " over " << int(c.vertexAlpha);
        // Item 4 is the first source vertex, behind the four copies, and its alpha must stay as
        // given.
        EXPECT_EQ(int(quad->get_Item(4).color.a), int(c.vertexAlpha));
    }
}

TEST_F(VertexEffectTest, TheDistanceIsClampedAndAnEqualOneDirtiesNothing)
{
    Shadow* shadow = AddEffect<Shadow>();
    // Rendering empties the queue, so what Queued reports next comes from the setter alone.
    Render();
    shadow->set_effectDistance(Vector2{1000, -1000});
    EXPECT_EQ(shadow->get_effectDistance().x, 600.0f);
    EXPECT_EQ(shadow->get_effectDistance().y, -600.0f);
    EXPECT_TRUE(Queued(m_Image));
    Render();
    // The clamp has to come before the comparison: 601 and -700 become 600 and -600, equal to the
    // stored distance, while the raw values would differ and queue the image.
    shadow->set_effectDistance(Vector2{601, -700});  // the same once clamped
    EXPECT_FALSE(Queued(m_Image));
    shadow->set_effectColor(shadow->get_effectColor());  // the colour always dirties
    EXPECT_TRUE(Queued(m_Image));
}

TEST_F(VertexEffectTest, ADisabledEffectLeavesTheListAndEnablingItRedrawsTheGraphic)
{
    Outline* outline = AddEffect<Outline>();
    PositionAsUV1* uv1 = AddEffect<PositionAsUV1>();
    Render();
    // The outline turns 4 vertices into 20; PositionAsUV1 changes vertices without adding any.
    EXPECT_EQ(EngineRenderer(m_Image).GetVertexCount(), 20);
    outline->set_enabled(false);
    uv1->set_enabled(false);
    EXPECT_TRUE(Queued(m_Image));
    // Calling the disabled effects directly shows that they check their own state and do not
    // depend on the graphic to skip them.
    VertexList* quad = Quad();
    outline->ModifyVertices(quad);
    uv1->ModifyVertices(quad);
    ASSERT_EQ(quad->get_Count(), 4);
    // Vertex 2 has x = 10, so a zero here means the position was not copied.
    EXPECT_EQ(quad->get_Item(2).uv1.x, 0.0f);
    Render();
    EXPECT_EQ(EngineRenderer(m_Image).GetVertexCount(), 4);
    outline->set_enabled(true);
    EXPECT_TRUE(Queued(m_Image));
}

TEST_F(VertexEffectTest, PositionAsUV1CopiesEachPositionIntoTheSecondCoordinate)
{
    PositionAsUV1* effect = AddEffect<PositionAsUV1>();
    Render();
    const ::CanvasRenderer& renderer = EngineRenderer(m_Image);
    ASSERT_EQ(renderer.GetVertexCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(renderer.GetVertices()[i].uv1.x, renderer.GetVertices()[i].position.x) << i;
        EXPECT_EQ(renderer.GetVertices()[i].uv1.y, renderer.GetVertices()[i].position.y) << i;
    }
    // The loop alone would also pass on vertices that are all zero. These fixed numbers, the
    // image's width and height at the far corner, rule that out.
    EXPECT_EQ(renderer.GetVertices()[2].uv1.x, 30.0f);
    EXPECT_EQ(renderer.GetVertices()[2].uv1.y, 40.0f);
    (void)effect;
}
}  // namespace
