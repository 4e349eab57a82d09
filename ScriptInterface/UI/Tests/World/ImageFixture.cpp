/*
 * Gives image tests a canvas, sprites cut from an atlas texture and a way to compare what was
 * drawn. SetUp has to run first, because NewImage falls back to the root it stores. A test then
 * makes a sprite and an image, and Drawn renders and copies the vertices out for ExpectCorners.
 */
#include "ScriptInterface/UI/Tests/World/ImageFixture.h"

#include "Runtime/Graphics/Sprite.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/UI/CanvasRenderer.h"

void ImageTest::SetUp()
{
    GraphicTest::SetUp();
    m_Canvas = &NewCanvas("Canvas");
    m_Root = RectOf(*m_Canvas);
}

TavixEngine::Sprite* ImageTest::AtlasSprite(float pixelsPerUnit)
{
    // The rect covers 0.25 to 0.75 of the texture on both axes. The four border widths are not all
    // equal, so most mix-ups of sides show.
    return NewSprite(NewTexture(128, 64), Rect{32, 16, 64, 32}, Vector4{8, 4, 16, 8},
                     pixelsPerUnit);
}

TavixEngine::Sprite* ImageTest::PlainAtlasSprite(float pixelsPerUnit)
{
    return NewSprite(NewTexture(128, 64), Rect{32, 16, 64, 32}, Vector4{0, 0, 0, 0}, pixelsPerUnit);
}

void ImageTest::TrimPadding(Sprite* sprite, Vector4 padding)
{
    ::Sprite& engine = TavixEngine::EngineSelf<::Sprite>(sprite);
    SpriteRenderData& data = engine.GetRenderData();
    const Rectf& rect = engine.GetRect();
    // Only the drawn area shrinks; the sprite's rect stays. Padding (4, 2, 8, 6) turns (32, 16,
    // 64, 32) into (36, 18, 52, 24).
    data.textureRect =
        Rectf(rect.x + padding.x, rect.y + padding.y, rect.width - padding.x - padding.z,
              rect.height - padding.y - padding.w);
    data.textureRectOffset = Vector2f(padding.x, padding.y);
}

TavixEngine::UI::Image* ImageTest::NewImage(const char* name, float width, float height, float x,
                                            float y, RectTransform* parent)
{
    return AddTo<Image>(NewUIRect(name, parent != nullptr ? parent : m_Root, x, y, width, height));
}

std::vector<ImageTest::Corner> ImageTest::Drawn(Image* image)
{
    // Rendering first brings pending changes into the vertices.
    Render();
    ::CanvasRenderer& renderer = EngineRenderer(image);
    std::vector<Corner> corners;
    for (int i = 0; i < renderer.GetVertexCount(); ++i)
    {
        const auto& vertex = renderer.GetVertices()[i];
        corners.push_back({vertex.position.x, vertex.position.y, vertex.uv0.x, vertex.uv0.y});
    }
    return corners;
}

void ImageTest::ExpectCorners(const std::vector<Corner>& drawn, const std::vector<Corner>& expected)
{
    // Stops the loop from reading past the shorter list.
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        EXPECT_NEAR(drawn[i].x, expected[i].x, 1e-4f) << "vertex " << i;
        EXPECT_NEAR(drawn[i].y, expected[i].y, 1e-4f) << "vertex " << i;
        EXPECT_NEAR(drawn[i].u, expected[i].u, 1e-6f) << "vertex " << i;
        EXPECT_NEAR(drawn[i].v, expected[i].v, 1e-6f) << "vertex " << i;
    }
}
