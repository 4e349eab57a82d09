// A raw image draws its texture, or the white texture, as one quad over its
// rect, leaving a margin for an odd pixel size, and sizes itself to the
// texture's pixels under its UV rectangle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/UI/Tests/World/GraphicFixture.h"

namespace
{
using TavixEngine::Color;
using TavixEngine::Rect;
using TavixEngine::Vector2;

// Gives each test a fresh canvas as the parent of its images, and a check of the drawn quad corner
// by corner.
class RawImageTest : public GraphicTest
{
protected:
    void SetUp() override
    {
        GraphicTest::SetUp();
        m_Root = RectOf(NewCanvas("Canvas"));
    }
    // Each corner's position and texture coordinate, in drawing order.
    struct Corner
    {
        float x, y, u, v;
    };
    // Corners run bottom left, top left, top right, bottom right. The count is asserted first
    // because the loop reads four vertices. Positions are relative to the pivot of the image's
    // rect.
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

// 101 texels are padded to 102, so the quad covers 101/102 of the 204 units, which is 202. The 2
// units left over are one texel at this scale. The height of 50 is even and leaves no margin.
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

TEST_F(RawImageTest, TheNativeSizeOfARightHalfAndTheQuadThatShowsIt)
{
    RectTransform* rect = NewUIRect("Image", m_Root, 0, 0, 10, 10);
    rect->set_anchorMin(Vector2{0.25f, 0.5f});
    rect->set_anchorMax(Vector2{0.75f, 1.0f});
    rect->set_pivot(Vector2{0.5f, 0.5f});
    RawImage* image = AddTo<RawImage>(rect);
    image->set_texture(NewTexture(256, 256));
    // Half the width and the full height of a 256 by 256 texture make 128 by 256 pixels.
    image->set_uvRect(Rect{0.5f, 0.0f, 0.5f, 1.0f});
    image->SetNativeSize();
    // Setting the native size pulls the upper anchor onto the lower one, so sizeDelta alone gives
    // the size.
    EXPECT_EQ(rect->get_anchorMax().x, 0.25f);
    EXPECT_EQ(rect->get_anchorMax().y, 0.5f);
    EXPECT_EQ(rect->get_sizeDelta().x, 128.0f);
    EXPECT_EQ(rect->get_sizeDelta().y, 256.0f);
    Render();
    // The centred pivot puts the edges at half the size either way, 64 and 128, and u runs from
    // 0.5 to 1 for the right half.
    ExpectQuad(EngineRenderer(image),
               {{-64, -128, 0.5f, 0}, {-64, 128, 0.5f, 1}, {64, 128, 1, 1}, {64, -128, 1, 0}});
}

TEST_F(RawImageTest, NativeSizesRoundHalvesAwayFromZero)
{
    RectTransform* rect = NewUIRect("Image", m_Root, 0, 0, 10, 10);
    RawImage* image = AddTo<RawImage>(rect);
    image->set_texture(NewTexture(5, 7));
    image->set_uvRect(Rect{0.0f, 0.0f, 0.5f, 0.5f});  // 2.5 by 3.5
    image->SetNativeSize();
    // 2.5 tells the rounding rules apart: rounding halves to even would give 2 here, while 3.5
    // becomes 4 under both rules.
    EXPECT_EQ(rect->get_sizeDelta().x, 3.0f);
    EXPECT_EQ(rect->get_sizeDelta().y, 4.0f);
}

// The margin of an odd size, for every kind of size the UV rectangle can
// make: even and odd, zero, whole numbers from 2^23 on, infinities and NaN.
// The share is pixels over the size padded to even, where even means that
// floor(pixels / 2) * 2 gives pixels back.
TEST_F(RawImageTest, TheQuadCoversTheShareOfItsSizePaddedToEven)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 30, 20);
    // With a texture 3 texels wide, a UV width of 1/3 makes 1 pixel, 1 makes 3 and 7 makes 21.
    image->set_texture(NewTexture(3, 1));
    const float inf = std::numeric_limits<float>::infinity();
    // 5592405 times 3 is 16777215, the largest odd whole number a float holds; the next entry
    // lands on 2^24, where all floats are even.
    const float widths[] = {0.0f,    1.0f / 3.0f,  1.0f,        2.0f / 3.0f, 7.0f,
                            -1.0f,   -2.0f / 3.0f, 2796202.75f, 5592405.0f,  5592405.5f,
                            1.0e30f, -1.0e30f,     inf,         -inf,        std::nanf("")};
    for (float width : widths)
    {
        image->set_uvRect(Rect{0.0f, 0.0f, width, 1.0f});
        Render();
        const float pixels = std::round(3.0f * width);
        // One pixel pads to 2, a share of 0.5. Minus 3 halves to -1.5 and floors to -2, so it
        // counts as odd and pads up to -2, giving a share of 1.5. NaN fails the comparison and
        // stays NaN.
        const float padded = std::floor(pixels * 0.5f) * 2.0f == pixels ? pixels : pixels + 1.0f;
        // A width of zero would otherwise give 0/0. The infinities do divide to NaN, and the drawn
        // quad is expected to match that.
        const float share = padded == 0.0f ? 0.0f : pixels / padded;
        const float pivot = image->get_rectTransform()->get_pivot().x;
        const float right = (share - pivot) * 30.0f;
        ::CanvasRenderer& renderer = EngineRenderer(image);
        ASSERT_EQ(renderer.GetVertexCount(), 4);
        // Vertex 2 is the top right corner, so its x is the quad's right edge.
        const float drawn = renderer.GetVertices()[2].position.x;
        // Compares bits because NaN is not equal to itself, and so that the result has to be exact
        // rather than close.
        EXPECT_EQ(std::memcmp(&drawn, &right, sizeof(float)), 0) << width << ": " << drawn;
    }
}

TEST_F(RawImageTest, WithoutATextureTheTintedWhiteTextureFillsTheRect)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 30, 20);
    image->set_color(Color{0, 1, 0, 1});
    Render();
    ::CanvasRenderer& renderer = EngineRenderer(image);
    // The white texture stands in for a null one, and the tint arrives through the vertex colours:
    // green 1 becomes 255.
    EXPECT_EQ(renderer.GetTexture(), GetWhiteTexture()->GetInstanceID());
    ExpectQuad(renderer, {{0, 0, 0, 0}, {0, 20, 0, 1}, {30, 20, 1, 1}, {30, 0, 1, 0}});
    EXPECT_EQ(renderer.GetVertices()[2].color, ColorRGBA32(0, 255, 0, 255));
}

TEST_F(RawImageTest, TheSameTextureOrAnEqualUVRectDirtiesNothing)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 30, 20);
    TavixEngine::Texture2D* texture = NewTexture(4, 4);
    image->set_texture(texture);
    // Rendering first empties the queue, so anything found in it below would come from the two
    // setters.
    Render();
    image->set_texture(texture);
    // Equals the rectangle the image already has, as none was set before.
    image->set_uvRect(Rect{0, 0, 1, 1});
    EXPECT_FALSE(Queued(image));

    // A new UV rectangle changes the vertices but not the material.
    image->set_uvRect(Rect{0, 0, 1, 0.5f});
    EXPECT_TRUE(image->m_VertsDirty);
    EXPECT_FALSE(image->m_MaterialDirty);
    // Clears the flag left by the UV change, so that both flags below are due to the texture
    // alone.
    Render();
    image->set_texture(nullptr);
    EXPECT_TRUE(image->m_VertsDirty);
    EXPECT_TRUE(image->m_MaterialDirty);
}

// A zero UV size makes 8 * 0 = 0 pixels, whose padded size is also 0. The share must then be taken
// as 0, which collapses all four corners onto the origin.
TEST_F(RawImageTest, AnEmptyUVRectGivesAnEmptyQuadNotOneOfNaNs)
{
    RawImage* image = NewRawImage("Image", m_Root, 0, 0, 30, 20);
    image->set_texture(NewTexture(8, 8));
    image->set_uvRect(Rect{0.25f, 0.25f, 0, 0});
    Render();
    ::CanvasRenderer& renderer = EngineRenderer(image);
    ASSERT_EQ(renderer.GetVertexCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(renderer.GetVertices()[i].position.x, 0.0f) << i;
        EXPECT_EQ(renderer.GetVertices()[i].position.y, 0.0f) << i;
    }
}
}  // namespace
