// The meshes an image draws for each type: one quad, nine slices, tiles at
// most 100 per axis, and fills cut horizontally, vertically or radially.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/CanvasRenderer.h"
#include "ScriptInterface/UI/Tests/World/ImageFixture.h"

namespace
{
using TavixEngine::Color;
using TavixEngine::UI::FillKind;
using TavixEngine::UI::ImageType;
using TavixEngine::UI::VertexList;
using Corners = std::vector<ImageTest::Corner>;

// The four corners of a quad in drawing order.
Corners Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
{
    // Lower left, upper left, upper right, lower right: clockwise from the lower left. Tests below
    // index drawn vertices by this order, and the start of a radial quarter fill counts corners
    // the same way.
    return {{x0, y0, u0, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}, {x1, y0, u1, v0}};
}

void Append(Corners& to, const Corners& quad)
{
    to.insert(to.end(), quad.begin(), quad.end());
}

// The atlas sprite's texture coordinates: outer 0.25 to 0.75, inner 0.3125 to 0.625.
constexpr float kOuterMin = 0.25f, kOuterMax = 0.75f, kInnerMin = 0.3125f, kInnerMax = 0.625f;

using ImageMeshTest = ImageTest;

TEST_F(ImageMeshTest, WithoutASpriteEveryTypeDrawsThePlainTintedQuad)
{
    // Sliced, tiled and filled meshes are derived from a sprite, so without one each type falls
    // back to a single quad over the whole rect with coordinates 0 to 1.
    for (ImageType type :
         {ImageType::Simple, ImageType::Sliced, ImageType::Tiled, ImageType::Filled})
    {
        SCOPED_TRACE(int(type));
        Image* image = NewImage("Image", 30, 20);
        image->set_imageType(type);
        image->set_color(Color{0, 1, 0, 1});
        ExpectCorners(Drawn(image), Quad(0, 0, 30, 20, 0, 0, 1, 1));
        EXPECT_EQ(EngineRenderer(image).GetVertices()[1].color, ColorRGBA32(0, 255, 0, 255));
        EXPECT_EQ(EngineRenderer(image).GetTexture(), GetWhiteTexture()->GetInstanceID());
        EXPECT_EQ(image->get_preferredWidth(), 0.0f);
        EXPECT_EQ(image->get_preferredHeight(), 0.0f);
    }
}

TEST_F(ImageMeshTest, ASimpleImageStretchesTheSpritesOuterCoordinatesOverItsRect)
{
    Image* image = NewImage("Image", 100, 50);
    Sprite* sprite = AtlasSprite();
    image->set_sprite(sprite);
    ExpectCorners(Drawn(image), Quad(0, 0, 100, 50, kOuterMin, kOuterMin, kOuterMax, kOuterMax));
    EXPECT_EQ(image->get_mainTexture(), sprite->get_texture());
}

TEST_F(ImageMeshTest, KeepingTheAspectFitsTheSpriteAroundThePivot)
{
    Sprite* wide = NewSprite(NewTexture(256, 128), Rect{0, 0, 200, 100});
    Sprite* tall = NewSprite(NewTexture(256, 128), Rect{0, 0, 50, 100});
    struct Case
    {
        Sprite* sprite;
        Vector2 pivot;
        Corners quad;
    };
    // The wide sprite is limited by the width and becomes 100 by 50, the tall one by the height
    // and becomes 50 by 100. Vertices are relative to the pivot, so the centred case runs from -50
    // to 50 across, and a pivot at the right edge puts the tall quad between x = -50 and 0.
    const Case cases[] = {
        {wide, {0.5f, 0.5f}, Quad(-50, -25, 50, 25, 0, 0, 200.0f / 256, 100.0f / 128)},
        {wide, {0.0f, 0.0f}, Quad(0, 0, 100, 50, 0, 0, 200.0f / 256, 100.0f / 128)},
        {tall, {1.0f, 0.0f}, Quad(-50, 0, 0, 100, 0, 0, 50.0f / 256, 100.0f / 128)},
    };
    for (const Case& c : cases)
    {
        Image* image = NewImage("Image", 100, 100);
        image->get_rectTransform()->set_pivot(c.pivot);
        image->set_sprite(c.sprite);
        image->set_keepAspect(true);
        ExpectCorners(Drawn(image), c.quad);
    }
}

TEST_F(ImageMeshTest, TrimmedPaddingShrinksTheQuadByItsShareOfTheSprite)
{
    // Two units per sprite pixel on both axes, so padding of 4, 2, 8 and 6 pixels takes 8, 4, 16
    // and 12 units off the edges, leaving 8 to 112 and 4 to 52.
    Image* image = NewImage("Image", 128, 64);
    Sprite* sprite = PlainAtlasSprite();
    TrimPadding(sprite, Vector4{4, 2, 8, 6});
    image->set_sprite(sprite);
    // 4/64, 2/32, 56/64 and 26/32 of the rect; the texture rectangle is (36, 18) to (88, 42).
    ExpectCorners(Drawn(image),
                  Quad(8, 4, 112, 52, 36.0f / 128, 18.0f / 64, 88.0f / 128, 42.0f / 64));
}

TEST_F(ImageMeshTest, ASpriteSmallerThanHalfAPixelStillDrawsFiniteVertices)
{
    Image* image = NewImage("Image", 40, 30);
    // A size of 0.4 rounds to 0 whole pixels, and dividing by that would give infinite or NaN
    // vertices. Keeping the aspect needs the sprite's proportions as well, so both settings are
    // tried.
    Sprite* sprite = NewSprite(NewTexture(4, 4), Rect{0, 0, 0.4f, 0.4f});
    image->set_sprite(sprite);
    for (bool keepAspect : {false, true})
    {
        image->set_keepAspect(keepAspect);
        const Corners drawn = Drawn(image);
        ASSERT_EQ(drawn.size(), 4u);
        for (const Corner& corner : drawn)
        {
            EXPECT_TRUE(std::isfinite(corner.x)) << keepAspect;
            EXPECT_TRUE(std::isfinite(corner.y)) << keepAspect;
        }
    }
    image->set_keepAspect(false);
    EXPECT_EQ(Drawn(image)[2].x, 40.0f);
    EXPECT_EQ(Drawn(image)[2].y, 30.0f);
}

// Nine quads, column by column, over the edges xs and ys with coordinates us and vs.
Corners Slices(const float (&xs)[4], const float (&ys)[4], const float (&us)[4],
               const float (&vs)[4], bool center = true)
{
    Corners corners;
    // The column i is the outer loop, so quads go bottom to top within a column. Only i = 1 with j
    // = 1 is the middle, and leaving it out gives 8 quads.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (center || i != 1 || j != 1)
                Append(corners, Quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1],
                                     vs[j + 1]));
    return corners;
}

// Serves both axes of the atlas sprite, whose shares of the 128 by 64 texture agree: 32 / 128 = 16
// / 64 = 0.25 and 40 / 128 = 20 / 64 = 0.3125, and likewise at the far side.
constexpr float kSliceUVs[4] = {kOuterMin, kInnerMin, kInnerMax, kOuterMax};

TEST_F(ImageMeshTest, SlicesKeepTheBordersAtTheirSizeAndStretchTheMiddle)
{
    Image* image = NewImage("Image", 200, 100, 10, 20);
    image->set_sprite(AtlasSprite());
    image->set_imageType(ImageType::Sliced);
    // The far borders are measured back from the far edges: 200 - 16 = 184 and 100 - 8 = 92. The
    // image's position (10, 20) does not show, since vertices are relative to its pivot.
    ExpectCorners(Drawn(image), Slices({0, 8, 184, 200}, {0, 4, 92, 100}, kSliceUVs, kSliceUVs));

    image->set_drawCenter(false);
    ExpectCorners(Drawn(image),
                  Slices({0, 8, 184, 200}, {0, 4, 92, 100}, kSliceUVs, kSliceUVs, false));
    EXPECT_EQ(Drawn(image).size(), 32u);
}

TEST_F(ImageMeshTest, SliceBordersAreInUnitsOfThePixelsPerUnit)
{
    // 200 sprite pixels per unit under the canvas's 100: each border pixel is half a unit.
    Image* image = NewImage("Image", 200, 100);
    image->set_sprite(AtlasSprite(200.0f));
    image->set_imageType(ImageType::Sliced);
    // Borders (8, 4, 16, 8) become (4, 2, 8, 4) units, so the inner edges are 4 and 200 - 8 = 192
    // across, 2 and 100 - 4 = 96 up. Texture coordinates do not depend on this scale.
    ExpectCorners(Drawn(image), Slices({0, 4, 192, 200}, {0, 2, 96, 100}, kSliceUVs, kSliceUVs));
    EXPECT_FLOAT_EQ(image->get_preferredWidth(), 12.0f);
    EXPECT_FLOAT_EQ(image->get_preferredHeight(), 6.0f);
}

TEST_F(ImageMeshTest, ARectNarrowerThanBothBordersScalesThemAndLeavesNoMiddle)
{
    // Borders 8 + 16 in 12 pixels: both halved; 4 + 12 in 10 pixels high: scaled by 10/12.
    Image* image = NewImage("Image", 12, 10);
    image->set_sprite(AtlasSprite());
    image->set_imageType(ImageType::Sliced);
    // Each axis is scaled on its own. Upwards the borders 4 and 8 become 3.33 and 6.67, so bottom
    // and top meet at 3.33, as the edges across meet at 4. The middle quads have no area but still
    // take their place in the vertex order.
    const float bottom = 4.0f * 10 / 12, top = 10 - 8.0f * 10 / 12;
    ExpectCorners(Drawn(image), Slices({0, 4, 4, 12}, {0, bottom, top, 10}, kSliceUVs, kSliceUVs));
}

TEST_F(ImageMeshTest, SliceBordersStartAtTheRectsEdgesNotAtThePadding)
{
    Image* image = NewImage("Image", 200, 100);
    Sprite* sprite = AtlasSprite();
    TrimPadding(sprite, Vector4{4, 2, 8, 6});
    image->set_sprite(sprite);
    image->set_imageType(ImageType::Sliced);
    // The texture rectangle is (36, 18) to (88, 42); the inner coordinates stay on the border.
    const float us[4] = {36.0f / 128, 40.0f / 128, 80.0f / 128, 88.0f / 128};
    const float vs[4] = {18.0f / 64, 20.0f / 64, 40.0f / 64, 42.0f / 64};
    // Here padding counts in border units, not as a share of the rect as for a simple image: 4
    // pixels take 4 units off the left, where a share would take 4 / 64 * 200 = 12.5. Only the
    // outer edges move, to 4, 192, 2 and 94.
    ExpectCorners(Drawn(image), Slices({4, 8, 184, 192}, {2, 4, 92, 94}, us, vs));
}

TEST_F(ImageMeshTest, ASlicedImageWithoutBorderDrawsTheSimpleQuadWithoutKeepingTheAspect)
{
    Image* image = NewImage("Image", 100, 100);
    image->set_sprite(PlainAtlasSprite());
    image->set_keepAspect(true);
    image->set_imageType(ImageType::Simple);
    ExpectCorners(Drawn(image), Quad(0, 0, 100, 50, kOuterMin, kOuterMin, kOuterMax, kOuterMax));
    // The aspect flag is still set, and the sliced type ignores it: the quad grows from 100 by 50
    // to the whole rect.
    image->set_imageType(ImageType::Sliced);
    ExpectCorners(Drawn(image), Quad(0, 0, 100, 100, kOuterMin, kOuterMin, kOuterMax, kOuterMax));
}

TEST_F(ImageMeshTest, TilesRepeatTheSpriteAndClipTheLastColumn)
{
    // 100 pixels per unit under the canvas's 100: a 10 by 10 sprite tiles every 10.
    Image* image = NewImage("Image", 25, 10);
    Sprite* sprite = NewSprite(NewTexture(10, 10), Rect{0, 0, 10, 10});
    image->set_sprite(sprite);
    image->set_imageType(ImageType::Tiled);
    // The device may store the texture on a larger one: the sprite's own coordinates.
    const Vector4 uv = TavixEngine::Sprites::DataUtility::GetOuterUV(sprite);
    // The last column is 5 of 10 units wide, so its texture coordinates stop halfway; the tile is
    // cut, not squeezed.
    const float half = uv.x + (uv.z - uv.x) / 2;
    Corners expected;
    Append(expected, Quad(0, 0, 10, 10, uv.x, uv.y, uv.z, uv.w));
    Append(expected, Quad(10, 0, 20, 10, uv.x, uv.y, uv.z, uv.w));
    Append(expected, Quad(20, 0, 25, 10, uv.x, uv.y, half, uv.w));
    ExpectCorners(Drawn(image), expected);

    image->set_drawCenter(false);
    EXPECT_TRUE(Drawn(image).empty());
}

TEST_F(ImageMeshTest, ALargeRectGetsAtMostAHundredTilesPerAxis)
{
    // At 4 units a tile the rect would need 250 per axis. The limit of 100 enlarges the tiles to
    // 1000 / 100 = 10 units instead of leaving part of the rect empty.
    Image* image = NewImage("Image", 1000, 1000);
    image->set_sprite(NewSprite(NewTexture(4, 4), Rect{0, 0, 4, 4}));
    image->set_imageType(ImageType::Tiled);
    const Corners drawn = Drawn(image);
    ASSERT_EQ(drawn.size(), 100u * 100u * 4u);
    for (int row = 0; row < 100; ++row)
        for (int column = 0; column < 100; ++column)
        {
            const size_t first = size_t(row * 100 + column) * 4;
            const Corners tile(drawn.begin() + first, drawn.begin() + first + 4);
            ExpectCorners(tile, Quad(column * 10.0f, row * 10.0f, column * 10.0f + 10,
                                     row * 10.0f + 10, 0, 0, 1, 1));
            // Stops at the first wrong tile; otherwise up to 10,000 tiles could each log failures.
            if (HasFailure())
                return;
        }
}

TEST_F(ImageMeshTest, TiledBordersFrameTheTilesInTheirOrder)
{
    // Tiles of 40 by 20 in an inner area from (8, 4) to (94, 42): columns 40, 40
    // and a clipped 6, rows 20 and a clipped 18.
    Image* image = NewImage("Image", 110, 50, 5, 5);
    image->set_sprite(AtlasSprite());
    image->set_imageType(ImageType::Tiled);
    const float xs[] = {8, 48, 88, 94}, ys[] = {4, 24, 42};
    // Right and top texture coordinates per column and row. Whole tiles reach the inner maximum;
    // the clipped column shows 6 of 40 pixels and the clipped row 18 of 20, and the same values
    // cut the border strips beside them.
    const float us[] = {kInnerMax, kInnerMax, kInnerMin + (kInnerMax - kInnerMin) * 6 / 40};
    const float vs[] = {kInnerMax, kInnerMin + (kInnerMax - kInnerMin) * 18 / 20};
    Corners expected;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            Append(expected, Quad(xs[column], ys[row], xs[column + 1], ys[row + 1], kInnerMin,
                                  kInnerMin, us[column], vs[row]));
    // Side strips follow the rows, left then right for each one, and repeat the border's texture
    // with the tile height. The bottom and top strips after them follow the columns in the same
    // way.
    for (int row = 0; row < 2; ++row)
    {
        Append(expected,
               Quad(0, ys[row], 8, ys[row + 1], kOuterMin, kInnerMin, kInnerMin, vs[row]));
        Append(expected,
               Quad(94, ys[row], 110, ys[row + 1], kInnerMax, kInnerMin, kOuterMax, vs[row]));
    }
    for (int column = 0; column < 3; ++column)
    {
        Append(expected,
               Quad(xs[column], 0, xs[column + 1], 4, kInnerMin, kOuterMin, us[column], kInnerMin));
        Append(expected, Quad(xs[column], 42, xs[column + 1], 50, kInnerMin, kInnerMax, us[column],
                              kOuterMax));
    }
    // The corners come last and are neither repeated nor clipped here: lower left, lower right,
    // upper left, upper right.
    Append(expected, Quad(0, 0, 8, 4, kOuterMin, kOuterMin, kInnerMin, kInnerMin));
    Append(expected, Quad(94, 0, 110, 4, kInnerMax, kOuterMin, kOuterMax, kInnerMin));
    Append(expected, Quad(0, 42, 8, 50, kOuterMin, kInnerMax, kInnerMin, kOuterMax));
    Append(expected, Quad(94, 42, 110, 50, kInnerMax, kInnerMax, kOuterMax, kOuterMax));
    ExpectCorners(Drawn(image), expected);

    // Without the centre the frame alone is left.
    image->set_drawCenter(false);
    EXPECT_EQ(Drawn(image).size(), expected.size() - 6 * 4);
}

TEST_F(ImageMeshTest, ATileBelowTheFloatSpacingOfTheInnerAreaStillEnds)
{
    // Borders that fill the sprite leave tiles of size 0, replaced by a
    // hundredth of an inner area 2 units wide that starts 8,000,000 units in:
    // far below the spacing of floats there.
    m_Canvas->SetReferencePixelsPerUnit(1e8f);
    // A sprite pixel is 1e8 / 100 = 1,000,000 units, so the borders take 8,000,000 and 24,000,000
    // and leave 2. A tile is then 0.02 wide, while floats near 8,000,000 are 0.5 apart: adding the
    // tile to the position would not change it, and a loop advancing that way would not end.
    Image* image = NewImage("Image", 32000002.0f, 10);
    image->set_sprite(NewSprite(NewTexture(32, 8), Rect{0, 0, 32, 8}, Vector4{8, 0, 24, 0}));
    image->set_imageType(ImageType::Tiled);
    auto* vbo = New<VertexList>();
    image->BuildTiledMesh(vbo);
    // At most 100 columns by 100 rows, two side strips per row, two strips
    // per column and four corners.
    EXPECT_LE(vbo->get_Count(), (100 * 100 + 2 * 100 + 2 * 100 + 4) * 4);
    for (int32_t i = 0; i < vbo->get_Count(); ++i)
        ASSERT_TRUE(std::isfinite(vbo->get_Item(i).position.x)) << i;
}

TEST_F(ImageMeshTest, StraightFillsCutTheQuadAndItsTextureCoordinatesAlike)
{
    struct Case
    {
        FillKind kind;
        int32_t start;
        float fraction;
        Corners quad;
    };
    // The coordinates span 0.5, so a quarter from the far side starts at 0.75 - 0.125 = 0.625,
    // matching x = 75 of 100. Start 1 fills from the right or the top, start 0 from the left or
    // the bottom.
    const float mid = (kOuterMin + kOuterMax) / 2;
    const float quarter = kOuterMax - (kOuterMax - kOuterMin) / 4;
    const Case cases[] = {
        {FillKind::Horizontal, 1, 0.25f,
         Quad(75, 0, 100, 40, quarter, kOuterMin, kOuterMax, kOuterMax)},
        {FillKind::Horizontal, 0, 0.5f, Quad(0, 0, 50, 40, kOuterMin, kOuterMin, mid, kOuterMax)},
        {FillKind::Vertical, 0, 0.5f, Quad(0, 0, 100, 20, kOuterMin, kOuterMin, kOuterMax, mid)},
        {FillKind::Vertical, 1, 0.5f, Quad(0, 20, 100, 40, kOuterMin, mid, kOuterMax, kOuterMax)},
        // Starts 2 and 3 of straight fills act as 0.
        {FillKind::Horizontal, 3, 0.5f, Quad(0, 0, 50, 40, kOuterMin, kOuterMin, mid, kOuterMax)},
        {FillKind::Radial180, 0, 1.0f,
         Quad(0, 0, 100, 40, kOuterMin, kOuterMin, kOuterMax, kOuterMax)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.kind) * 10 + c.start);
        Image* image = NewImage("Image", 100, 40);
        image->set_sprite(PlainAtlasSprite());
        image->set_imageType(ImageType::Filled);
        image->set_fillKind(c.kind);
        image->set_fillStart(c.start);
        image->set_fillFraction(c.fraction);
        ExpectCorners(Drawn(image), c.quad);
    }
}

TEST_F(ImageMeshTest, AFillBelowOneThousandthDrawsNothing)
{
    for (FillKind kind : {FillKind::Horizontal, FillKind::Vertical, FillKind::Radial90,
                          FillKind::Radial180, FillKind::Radial360})
    {
        Image* image = NewImage("Image", 100, 100);
        image->set_sprite(PlainAtlasSprite());
        image->set_imageType(ImageType::Filled);
        image->set_fillKind(kind);
        image->set_fillFraction(0.0005f);
        EXPECT_TRUE(Drawn(image).empty()) << int(kind);
    }
}

class ImageFillTest : public ImageTest
{
protected:
    // The rect is square so that a cut at an angle from a corner meets an edge at 100 times the
    // tangent of that angle, and the same share of the texture span gives its coordinate.
    Image* Filled(FillKind kind, float fraction, bool clockwise, int32_t start)
    {
        Image* image = NewImage("Image", 100, 100);
        image->set_sprite(PlainAtlasSprite());
        image->set_imageType(ImageType::Filled);
        image->set_fillKind(kind);
        image->set_fillFraction(fraction);
        image->set_clockwise(clockwise);
        image->set_fillStart(start);
        return image;
    }
};

TEST_F(ImageFillTest, ANearlyFullQuarterSweepIsWholeOneWayAndLosesAWedgeTheOther)
{
    const Corners full = Quad(0, 0, 100, 100, kOuterMin, kOuterMin, kOuterMax, kOuterMax);
    ExpectCorners(Drawn(Filled(FillKind::Radial90, 0.9995f, false, 0)), full);

    // Clockwise from the lower left corner the lower right corner rises by the
    // tangent of the missing 0.0005 of a quarter turn.
    const float rise = std::tan(0.0005f * 1.5707964f);
    Corners cut = full;
    // Corner 3 is the lower right one, where a clockwise sweep from the left edge ends. It rises
    // 100 * 0.000785 = 0.0785 units, and v moves by the same share of its span.
    cut[3].y = 100 * rise;
    cut[3].v = kOuterMin + (kOuterMax - kOuterMin) * rise;
    ExpectCorners(Drawn(Filled(FillKind::Radial90, 0.9995f, true, 0)), cut);
}

TEST_F(ImageFillTest, AQuarterOfAQuarterSweepIsAWedgeAtItsCorner)
{
    // A quarter of the sweep clockwise from the lower left corner, measured from
    // the left edge: the top edge is cut at tan(22.5 degrees) of its length.
    const float reach = std::tan(0.25f * 1.5707964f);
    const float u = kOuterMin + (kOuterMax - kOuterMin) * reach;
    // The cut meets the top edge at about 41.4 units, with u about 0.457. A wedge this narrow is a
    // triangle, so the last two vertices coincide to keep four per quad.
    ExpectCorners(Drawn(Filled(FillKind::Radial90, 0.25f, true, 0)),
                  {{0, 0, kOuterMin, kOuterMin},
                   {0, 100, kOuterMin, kOuterMax},
                   {100 * reach, 100, u, kOuterMax},
                   {100 * reach, 100, u, kOuterMax}});
}

TEST_F(ImageFillTest, HalfAFullSweepFillsOneHalfByDirection)
{
    const float mid = (kOuterMin + kOuterMax) / 2;
    // Start 0 is the middle of the bottom edge. The full sweep covers four quarter quads; at half,
    // the two on the swept side are whole and the others add no vertices.
    Corners left;
    Append(left, Quad(0, 0, 50, 50, kOuterMin, kOuterMin, mid, mid));
    Append(left, Quad(0, 50, 50, 100, kOuterMin, mid, mid, kOuterMax));
    ExpectCorners(Drawn(Filled(FillKind::Radial360, 0.5f, true, 0)), left);

    // Counterclockwise the lower right quarter is reached first, yet the upper right one is drawn
    // first: the order of quads does not follow the sweep.
    Corners right;
    Append(right, Quad(50, 50, 100, 100, mid, mid, kOuterMax, kOuterMax));
    Append(right, Quad(50, 0, 100, 50, mid, kOuterMin, kOuterMax, mid));
    ExpectCorners(Drawn(Filled(FillKind::Radial360, 0.5f, false, 0)), right);
}

TEST_F(ImageFillTest, HalfASweepOverTwoHalvesFillsOneOfThem)
{
    const float mid = (kOuterMin + kOuterMax) / 2;
    // From the middle of the bottom edge clockwise: the left half.
    ExpectCorners(Drawn(Filled(FillKind::Radial180, 0.5f, true, 0)),
                  Quad(0, 0, 50, 100, kOuterMin, kOuterMin, mid, kOuterMax));
    // From the middle of the left edge clockwise: the top half.
    ExpectCorners(Drawn(Filled(FillKind::Radial180, 0.5f, true, 1)),
                  Quad(0, 50, 100, 100, kOuterMin, mid, kOuterMax, kOuterMax));
}

// A start outside 0..3 (set by a script: not validated) is taken modulo 4 by the
// radial fills, never an index past the quad's corners.
TEST_F(ImageFillTest, ARadialStartOutsideTheCornersIsTakenModuloFour)
{
    // -5, -1 and 7 all stand for start 3, and 4 for start 0. In C++ -5 % 4 is -1, so the expected
    // start adds 4 before the second modulo; a plain remainder would stay negative.
    for (FillKind kind : {FillKind::Radial90, FillKind::Radial180, FillKind::Radial360})
        for (int32_t start : {-5, -1, 4, 7})
            for (bool clockwise : {false, true})
            {
                SCOPED_TRACE(testing::Message() << int(kind) << " " << start << " " << clockwise);
                const Corners drawn = Drawn(Filled(kind, 0.3f, clockwise, start));
                // Half fills also read whether the start itself is above 1 and even.
                if (kind != FillKind::Radial180)
                    ExpectCorners(drawn,
                                  Drawn(Filled(kind, 0.3f, clockwise, ((start % 4) + 4) % 4)));
                EXPECT_FALSE(drawn.empty());
            }
}

TEST_F(ImageFillTest, ARadialCutLeavesItsPivotCornerAndFourVerticesPerQuad)
{
    // The fractions lie on both sides of 0.5, where the cut passes the diagonal and moves from one
    // far edge to the other: below it the quad collapses to a triangle, above it one corner slides
    // along its edge.
    for (float fraction : {0.1f, 0.3f, 0.45f, 0.6f, 0.8f, 0.95f})
        for (bool clockwise : {false, true})
            for (int32_t start = 0; start < 4; ++start)
            {
                Image* image = Filled(FillKind::Radial90, fraction, clockwise, start);
                const Corners drawn = Drawn(image);
                ASSERT_EQ(drawn.size(), 4u);
                const Corners full =
                    Quad(0, 0, 100, 100, kOuterMin, kOuterMin, kOuterMax, kOuterMax);
                // The corner the sweep turns around has the same index as the start. It is
                // compared exactly, since the cut may move the other corners but not this one.
                EXPECT_EQ(drawn[start].x, full[start].x) << fraction << clockwise << start;
                EXPECT_EQ(drawn[start].y, full[start].y) << fraction << clockwise << start;
                EXPECT_EQ(drawn[start].u, full[start].u) << fraction << clockwise << start;
                EXPECT_EQ(drawn[start].v, full[start].v) << fraction << clockwise << start;
            }
}
}  // namespace
