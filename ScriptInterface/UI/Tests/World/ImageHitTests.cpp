// The alpha hit test of an image: points mapped onto the sprite by image
// type, the texel's alpha against the threshold, and raycasts that fall
// through transparent pixels to what lies behind.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/GraphicRaycaster.h"
#include "ScriptInterface/UI/Tests/World/ImageFixture.h"

namespace
{
using TavixEngine::Color;
using TavixEngine::UI::ImageType;

// Tests give points in the image's local units, and Hits turns them into screen points after a
// render. The window rect is fixed to the test screen for that, and the one found before is put
// back, because the render registry is shared beyond one test.
class ImageHitTest : public ImageTest
{
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, kScreenWidth, kScreenHeight));
    }
    void TearDown() override
    {
        ImageTest::TearDown();
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
    }

    // A size by size texture whose texels are opaque where the predicate holds.
    template <typename Opaque>
    Texture2D* AlphaTexture(int size, Opaque opaque)
    {
        return PaintedTexture(size, size,
                              [&](int x, int y) {
                                  return Color{1, 1, 1, opaque(x, y) ? 1.0f : 0.0f};
                              });
    }
    // Left half transparent, right half opaque.
    Texture2D* HalfTexture()
    {
        // Columns 0 and 1 are transparent, 2 and 3 opaque. Stretched over a 40 unit image each
        // column covers 10 units, so the edge lies at x = 20.
        return AlphaTexture(4, [](int x, int) { return x >= 2; });
    }
    Sprite* WholeSprite(Texture2D* texture)
    {
        return NewSprite(texture,
                         Rect{0, 0, float(texture->get_width()), float(texture->get_height())});
    }
    // The screen point over the image's local point (overlay canvases draw in screen pixels).
    static Vector2 ScreenPoint(Image* image, float x, float y)
    {
        // The render comes first so that the transform read next already reflects a pivot, size or
        // parent changed by the test.
        Render();
        const TavixEngine::Vector3 world =
            image->get_rectTransform()->TransformPoint(TavixEngine::Vector3{x, y, 0});
        return Vector2{world.x, world.y};
    }
    static bool Hits(Image* image, float x, float y)
    {
        return image->IsRaycastLocationValid(ScreenPoint(image, x, y), nullptr);
    }

    Rectf m_SavedWindow;
};

// The point (5, 20) lies at pixel 0.5 of the sprite, in the transparent half, so a hit there shows
// that alpha was not consulted. The threshold starts at 1, and the value above it behaves the
// same.
TEST_F(ImageHitTest, AThresholdOfOneOrNoSpriteHitsTheWholeRectWithoutReadingTheTexture)
{
    Texture2D* texture = HalfTexture();
    texture->Apply(false, true);  // unreadable: a read would log an error
    Image* image = NewImage("Image", 40, 40);
    image->set_sprite(WholeSprite(texture));
    EXPECT_EQ(image->get_hitAlphaThreshold(), 1.0f);
    EXPECT_TRUE(Hits(image, 5, 20));
    image->set_hitAlphaThreshold(2.0f);
    EXPECT_TRUE(Hits(image, 5, 20));

    Image* plain = NewImage("Plain", 40, 40);
    plain->set_hitAlphaThreshold(0.5f);
    EXPECT_TRUE(Hits(plain, 5, 20));
}

TEST_F(ImageHitTest, TheTexelsAlphaUnderThePointDecides)
{
    Image* image = NewImage("Image", 40, 40, 100, 200);
    image->set_sprite(WholeSprite(HalfTexture()));
    image->set_hitAlphaThreshold(0.5f);
    // x = 10 maps to 10 / 40 * 4 = pixel 1, between two transparent columns, and x = 30 to pixel
    // 3, between two opaque ones. The varying y must make no difference.
    const struct
    {
        float x, y;
        bool hit;
    } cases[] = {{10, 20, false}, {10, 35, false}, {30, 5, true}, {30, 20, true}};
    for (const auto& c : cases)
        EXPECT_EQ(Hits(image, c.x, c.y), c.hit) << c.x << ", " << c.y;
    // Measured from the pivot's corner, wherever the pivot is.
    image->get_rectTransform()->set_pivot(Vector2{1.0f, 0.5f});
    // With the pivot at the right edge and half height, local points shift by 40 * 1 and 40 * 0.5:
    // (10, 20) becomes (-30, 0) and still names the same spot on the sprite.
    for (const auto& c : cases)
        EXPECT_EQ(Hits(image, c.x - 40, c.y - 20), c.hit) << c.x << ", " << c.y;
}

TEST_F(ImageHitTest, PointsMapOntoTheSpriteByImageType)
{
    // The atlas sprite is 64 by 32 with border (8, 4, 16, 8), drawn over 200 by 100.
    Image* image = NewImage("Image", 200, 100);
    image->set_sprite(AtlasSprite());
    const Rect rect{0, 0, 200, 100};
    // Sprite and canvas both use 100 pixels per unit, so a border pixel is one unit. Sliced
    // middle: 96 is 88 into the 176 between the borders, halfway through the sprite's 40, so 28.
    // Right border: 195 is 5 from the edge, so 64 - 5 = 59. Tiled: 58 is 50 into the middle, and
    // 50 modulo 40 is 10, so 18.
    const struct
    {
        ImageType type;
        Vector2 point, mapped;
    } cases[] = {
        {ImageType::Simple, {100, 50}, {32, 16}},
        {ImageType::Filled, {50, 25}, {16, 8}},
        // Inside the left and bottom borders: unchanged.
        {ImageType::Sliced, {5, 3}, {5, 3}},
        // In the middle: proportionally between the sprite's borders.
        {ImageType::Sliced, {96, 48}, {8 + 40 * 88.0f / 176, 4 + 20 * 44.0f / 88}},
        // Inside the right and top borders: measured from the sprite's far edges.
        {ImageType::Sliced, {195, 97}, {59, 29}},
        // Tiles repeat the middle 40 by 20 pixels.
        {ImageType::Tiled, {8 + 40 + 10, 4 + 20 * 3 + 5}, {8 + 10, 4 + 5}},
        {ImageType::Tiled, {195, 2}, {59, 2}},
    };
    for (const auto& c : cases)
    {
        image->set_imageType(c.type);
        const Vector2 mapped = image->MapToSprite(c.point, rect);
        EXPECT_NEAR(mapped.x, c.mapped.x, 1e-4f) << int(c.type) << " " << c.point.x;
        EXPECT_NEAR(mapped.y, c.mapped.y, 1e-4f) << int(c.type) << " " << c.point.y;
    }
}

TEST_F(ImageHitTest, TiledBordersThatFillTheSpriteMapTheMiddleOntoTheFirstBorder)
{
    // 8 + 24 of 32 pixels across and 4 + 4 of 8 up: no middle on either axis.
    Texture2D* texture = AlphaTexture(32, [](int x, int) { return x < 7; });
    Image* image = NewImage("Image", 300, 100);
    image->set_sprite(NewSprite(texture, Rect{0, 0, 32, 8}, Vector4{8, 4, 24, 4}));
    image->set_imageType(ImageType::Tiled);
    // The point is past the left border of 8 and short of 300 - 24 = 276, so it falls in a middle
    // that has no pixels to repeat. Wrapping by a tile size of 0 would give NaN, which equals
    // nothing, so the exact comparisons below rule that out too.
    const Vector2 mapped = image->MapToSprite(Vector2{150, 50}, Rect{0, 0, 300, 100});
    EXPECT_EQ(mapped.x, 8.0f);
    EXPECT_EQ(mapped.y, 4.0f);
    image->set_hitAlphaThreshold(0.5f);
    // Pixel 8 lies between texels 7 and 8, both transparent.
    EXPECT_FALSE(Hits(image, 150, 50));
}

TEST_F(ImageHitTest, AnUnreadableTextureLogsAnErrorAndHits)
{
    Texture2D* texture = HalfTexture();
    texture->Apply(false, true);
    Image* image = NewImage("Image", 40, 40);
    image->set_sprite(WholeSprite(texture));
    image->set_hitAlphaThreshold(0.5f);
    // Registered before the hit test that logs it. The point is over a transparent texel, so the
    // hit comes from the failed read and not from the alpha.
    TestLog::ExpectError(
        "An image with a hit alpha threshold below 1 samples its sprite's texture, which is not "
        "readable: Texture '' is not readable, the texture memory can not be accessed from "
        "scripts. You can make the texture readable in the Texture Import Settings. Make the "
        "texture readable, or raise the threshold to 1 to hit the whole rectangle.");
    EXPECT_TRUE(Hits(image, 5, 20));
}

TEST_F(ImageHitTest, ASpriteWhoseTextureIsGoneRaisesANullReferenceInsteadOfCrashing)
{
    Texture2D* texture = HalfTexture();
    Image* image = NewImage("Image", 40, 40);
    image->set_sprite(WholeSprite(texture));
    image->set_hitAlphaThreshold(0.5f);
    // Taken while the texture still exists, because ScreenPoint renders; after the destruction
    // only the hit test itself runs.
    const Vector2 point = ScreenPoint(image, 30, 20);
    DestroyObjectImmediate(&TavixEngine::EngineSelf<::Object>(texture));
    EXPECT_EQ(ScriptingAPITests::ThrownWithMessage(
                  [&] { image->IsRaycastLocationValid(point, nullptr); }),
              (std::pair<std::string, std::string>{"NullReferenceException", ""}));
}

TEST_F(ImageHitTest, AnOverrideSpriteWithoutAMainSpriteHitsEverywhere)
{
    Image* image = NewImage("Image", 40, 40);
    image->set_overrideSprite(WholeSprite(AlphaTexture(4, [](int, int) { return false; })));
    image->set_hitAlphaThreshold(0.5f);
    EXPECT_TRUE(Hits(image, 5, 20));
    // With a main sprite the override's texture is sampled.
    image->set_sprite(WholeSprite(AlphaTexture(4, [](int, int) { return true; })));
    // The main sprite is opaque throughout, so only the override's alpha can cause this miss.
    EXPECT_FALSE(Hits(image, 5, 20));
}

TEST_F(ImageHitTest, ATouchOnARoundButtonsTransparentCornerReachesTheImageBehind)
{
    auto* raycaster = AddTo<TavixEngine::UI::GraphicRaycaster>(m_Root);
    NewImage("Back", 200, 200, 0, 0);
    Image* button = NewImage("Button", 80, 80, 40, 40);
    // A disc of radius 4 in an 8 by 8 texture, measured from texel centres. Each texel covers 10
    // units of the button: (5, 5) is the centre of texel (0, 0), 4.95 from the middle and so
    // transparent, while (40, 40) is the middle itself.
    button->set_sprite(WholeSprite(
        AlphaTexture(8, [](int x, int y) { return std::hypot(x + 0.5f - 4, y + 0.5f - 4) <= 4; })));
    button->set_hitAlphaThreshold(0.5f);
    auto names = [&](float x, float y)
    {
        const Vector2 point = ScreenPoint(button, x, y);
        auto* pointer = New<TavixEngine::UI::PointerEventData>(nullptr);
        pointer->position = point;
        auto* results = New<System::Collections::Generic::List<TavixEngine::UI::RaycastResult>>();
        raycaster->Raycast(pointer, results);
        std::vector<std::string> hit;
        for (int32_t i = 0; i < results->get_Count(); ++i)
            hit.push_back(TavixEngine::ToUTF8(results->get_Item(i).gameObject->get_name()));
        return hit;
    };
    EXPECT_EQ(names(5, 5), std::vector<std::string>{"Back"});
    // Both images lie under this point; the button, made later, is in front and must come first.
    EXPECT_EQ(names(40, 40), (std::vector<std::string>{"Button", "Back"}));
}
}  // namespace
