// A raw image draws its texture, or the white texture, as one quad over its
// rect, leaving a margin for an odd pixel size, and sizes itself to the
// texture's pixels under its UV rectangle.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/RectTransform.h"
#include "Runtime/ScriptingAPI/Texture.h"
#include "Runtime/UI/Tests/World/GraphicFixture.h"

namespace
{
using TavixEngine::Color;
using TavixEngine::Rect;
using TavixEngine::Vector2;

// Gives each test a canvas whose rect, m_Root, serves as the parent of the images.
class RawImageTest : public GraphicTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the canvas is then made within it.
        GraphicTest::SetUp();
        m_Root = RectOf(NewCanvas("Canvas"));
    }
    // Each corner's position and texture coordinate, in drawing order.
    struct Corner
    {
        float x, y, u, v;
    };
    // A fatal assertion leaves just this helper, so with a wrong vertex count the loop is skipped
    // and the calling test goes on. The index streamed into each check names the failing corner.
    static void ExpectQuad(::CanvasRenderer& renderer, const Corner (&expected)[4])
    {
        ASSERT_EQ(renderer.GetVertexCount(), 4);
        for (int i = 0; i < 4; ++i)
        {
            const auto& vertex = renderer.GetVertices()[i];
            EXPECT_FLOAT_EQ(vertex.position.x, expected[i].x) << i;
            EXPECT_FLOAT_EQ(vertex.position.y, expected[i].y) << i;
            EXPECT_FLOAT_EQ(vertex.uv0.x, expected[i].u) << i;
            EXPECT_FLOAT_EQ(vertex.uv0.y, expected[i].v) << i;
        }
    }

    RectTransform* m_Root = nullptr;
};

// The width of 101 counts as 102, the next even number, so the quad covers 204 * 101 / 102 = 202
// units and leaves 2, which is one texel at this scale. The height of 50 is even and fills all 100
// units.
TEST_F(RawImageTest, AnOddTextureWidthLeavesAOneTexelMargin)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 204, 100);
    image->set_texture(NewTexture(101, 50));
    Render();
    ExpectQuad(EngineRenderer(image), {{0, 0, 0, 0},
                                       {0, 100, 0, 1},
                                       {204.0f * 101.0f / 102.0f, 100, 1, 1},
                                       {204.0f * 101.0f / 102.0f, 0, 1, 0}});
    EXPECT_EQ(EngineRenderer(image).GetTexture(),
              TavixEngine::EngineSelf<::Texture2D>(image->get_texture()).GetInstanceID());
}

// SetNativeSize pulls anchorMax onto anchorMin, so sizeDelta becomes the whole size: 256 * 0.5 =
// 128 wide and 256 * 1 = 256 high.
TEST_F(RawImageTest, TheNativeSizeOfARightHalfAndTheQuadThatShowsIt)
{
    RectTransform* rect = NewUIRect("Image", m_Root, 0, 0, 10, 10);
    rect->set_anchorMin(Vector2{0.25f, 0.5f});
    rect->set_anchorMax(Vector2{0.75f, 1.0f});
    rect->set_pivot(Vector2{0.5f, 0.5f});
    RawImage* image = AddTo<RawImage>(rect);
    image->set_texture(NewTexture(256, 256));
    image->set_uvRect(Rect{0.5f, 0.0f, 0.5f, 1.0f});
    image->SetNativeSize();
    EXPECT_EQ(rect->get_anchorMax().x, 0.25f);
    EXPECT_EQ(rect->get_anchorMax().y, 0.5f);
    EXPECT_EQ(rect->get_sizeDelta().x, 128.0f);
    EXPECT_EQ(rect->get_sizeDelta().y, 256.0f);
    Render();
    // With the pivot in the centre the corners lie at plus and minus half the size, while u runs
    // from 0.5 to 1 to show the right half.
    ExpectQuad(EngineRenderer(image),
               {{-64, -128, 0.5f, 0}, {-64, 128, 0.5f, 1}, {64, 128, 1, 1}, {64, -128, 1, 0}});
}

// The width tells the rounding rules apart: 2.5 must give 3, where rounding halves to even would
// give 2. For 3.5 both rules give 4.
TEST_F(RawImageTest, NativeSizesRoundHalvesAwayFromZero)
{
    RectTransform* rect = NewUIRect("Image", m_Root, 0, 0, 10, 10);
    RawImage* image = AddTo<RawImage>(rect);
    image->set_texture(NewTexture(5, 7));
    image->set_uvRect(Rect{0.0f, 0.0f, 0.5f, 0.5f});  // 2.5 by 3.5
    image->SetNativeSize();
    EXPECT_EQ(rect->get_sizeDelta().x, 3.0f);
    EXPECT_EQ(rect->get_sizeDelta().y, 4.0f);
}

// The tint travels in the vertex colours, so the same white texture can serve images of different
// colours.
TEST_F(RawImageTest, WithoutATextureTheTintedWhiteTextureFillsTheRect)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 30, 20);
    image->set_color(Color{0, 1, 0, 1});
    Render();
    ::CanvasRenderer& renderer = EngineRenderer(image);
    EXPECT_EQ(renderer.GetTexture(), GetWhiteTexture()->GetInstanceID());
    ExpectQuad(renderer, {{0, 0, 0, 0}, {0, 20, 0, 1}, {30, 20, 1, 1}, {30, 0, 1, 0}});
    EXPECT_EQ(renderer.GetVertices()[2].color, ColorRGBA32(0, 255, 0, 255));
}

// The first render clears what creating the image and giving it a texture had queued; otherwise
// the check for an empty queue could not tell old work from new.
TEST_F(RawImageTest, TheSameTextureOrAnEqualUVRectDirtiesNothing)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 30, 20);
    TavixEngine::Texture2D* texture = NewTexture(4, 4);
    image->set_texture(texture);
    Render();
    image->set_texture(texture);
    image->set_uvRect(Rect{0, 0, 1, 1});
    EXPECT_FALSE(Queued(image));

    // A new UV rectangle changes the vertices alone. Replacing the texture changes the material as
    // well, and the render in between clears the flags so that each change is judged by itself.
    image->set_uvRect(Rect{0, 0, 1, 0.5f});
    EXPECT_TRUE(image->m_VertsDirty);
    EXPECT_FALSE(image->m_MaterialDirty);
    Render();
    image->set_texture(nullptr);
    EXPECT_TRUE(image->m_VertsDirty);
    EXPECT_TRUE(image->m_MaterialDirty);
}

// Zero UV extents make a native size of 0, where a ratio of sizes would be 0/0. A NaN never
// compares equal to 0, so the position checks would catch one.
TEST_F(RawImageTest, AnEmptyUVRectGivesAnEmptyQuadNotOneOfNaNs)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 30, 20);
    image->set_texture(NewTexture(8, 8));
    image->set_uvRect(Rect{0.25f, 0.25f, 0, 0});
    Render();
    ::CanvasRenderer& renderer = EngineRenderer(image);
    // Stops the test before the loop could index vertices that are not there.
    ASSERT_EQ(renderer.GetVertexCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(renderer.GetVertices()[i].position.x, 0.0f) << i;
        EXPECT_EQ(renderer.GetVertices()[i].position.y, 0.0f) << i;
    }
}
}  // namespace
