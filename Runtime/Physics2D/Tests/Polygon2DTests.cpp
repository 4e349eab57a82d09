// Polygon paths: the default square, setting the points, the path count and one
// path by index (with its bounds error), and the outline taken from a sprite.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Physics2D/Polygon2D.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Points = std::vector<Vector2f>;

// Copies the path into a vector so that gtest can compare it whole, the order of its points
// included.
Points PathPoints(const Polygon2D& polygon, size_t index)
{
    const Polygon2D::Path& path = polygon.GetPath(index);
    return Points(path.begin(), path.end());
}

// Builds a path from a vector; assign takes a begin and an end pointer, so the end is data() plus
// the count.
Polygon2D::Path MakePath(const Points& points)
{
    Polygon2D::Path path;
    path.assign(points.data(), points.data() + points.size());
    return path;
}

// The two sample paths differ in length as well as in values, so a path stored at the wrong index
// shows up. The line has only two points: a Polygon2D holds paths that enclose nothing.
const Points kTriangle = {Vector2f(0, 0), Vector2f(2, 0), Vector2f(0, 3)};
const Points kLine = {Vector2f(5, 5), Vector2f(6, 6)};

// The square runs clockwise from its lower left corner, and the comparison fixes that order too.
TEST(Polygon2D, StartsAsTheSquare)
{
    const Polygon2D polygon;
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(PathPoints(polygon, 0),
              (Points{Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)}));
}

TEST(Polygon2D, SetPointsLeavesOnePathAndPathCountKeepsTheFirstPaths)
{
    Polygon2D polygon;
    // Growing keeps the square as path 0 and appends empty paths.
    polygon.SetPathCount(3);
    ASSERT_EQ(polygon.GetPathCount(), 3u);
    EXPECT_EQ(PathPoints(polygon, 0).size(), 4u);
    EXPECT_TRUE(polygon.GetPath(1).empty());
    Physics2D::SetPolygonPath(polygon, 2, MakePath(kTriangle));

    // The points may come from a path the call frees.
    const Polygon2D::Path& last = polygon.GetPath(2);
    polygon.SetPoints(last.data(), last.size());
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(PathPoints(polygon, 0), kTriangle);

    polygon.SetPathCount(2);
    Physics2D::SetPolygonPath(polygon, 1, MakePath(kLine));
    // Shrinking drops paths from the end: the line goes, so the total is the triangle's 3 points
    // and not 5.
    polygon.SetPathCount(1);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(PathPoints(polygon, 0), kTriangle);
    EXPECT_EQ(polygon.GetTotalPointCount(), 3u);

    // No points still leaves one path, an empty one. Only SetPathCount(0) or a sprite without an
    // outline brings the count to 0 in these tests.
    polygon.SetPoints(nullptr, 0);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_TRUE(polygon.GetPath(0).empty());
}

// An index must name a path already in the list, with one exception: index 0 on a polygon without
// paths creates the first.
TEST(Polygon2D, SetPolygonPathReplacesOnlyPathsInTheList)
{
    struct Case
    {
        const char* name;
        size_t pathsBefore;
        int index;
        bool accepted;
    };
    const Case cases[] = {
        {"0 of none makes the first path", 0, 0, true},
        {"the last of two", 2, 1, true},
        {"the first of two", 2, 0, true},
        {"2 of two", 2, 2, false},
        {"1 of none", 0, 1, false},
        {"negative", 2, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Polygon2D polygon;
        // A new polygon already has the square, which must go before the cases that start from no
        // path.
        polygon.SetPathCount(0);
        for (size_t i = 0; i < c.pathsBefore; ++i)
        {
            polygon.SetPathCount(i + 1);
            Physics2D::SetPolygonPath(polygon, int(i), MakePath(kLine));
        }
        // The error has to be announced before the call that logs it.
        if (!c.accepted)
            TestLog::ExpectError("Failed setting path. Index is out of bounds.");
        Physics2D::SetPolygonPath(polygon, c.index, MakePath(kTriangle));

        // Only "0 of none" adds a path: max(0, 1) = 1. "1 of none" stays at max(0, 0) = 0, and "2
        // of two" at 2.
        const size_t count = std::max<size_t>(c.pathsBefore, c.accepted ? 1 : 0);
        ASSERT_EQ(polygon.GetPathCount(), count);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(PathPoints(polygon, i), c.accepted && int(i) == c.index ? kTriangle : kLine)
                << "path " << i;
    }

    // A path given itself stays as it is.
    Polygon2D polygon;
    // Source and target are the same path here, so clearing the target before copying would lose
    // the four points.
    Physics2D::SetPolygonPath(polygon, 0, polygon.GetPath(0));
    EXPECT_EQ(PathPoints(polygon, 0).size(), 4u);
}

class Polygon2DSpriteTest : public TextureTest
{
protected:
    void TearDown() override
    {
        // The sprites refer to textures, so they go before the base class tears down.
        for (Sprite* sprite : m_Sprites)
            DestroySingleObject(sprite);
        TextureTest::TearDown();
    }

    // A sprite of a 64 x 64 texture, opaque in the rectangle [x0, x1) x [y0, y1).
    Sprite& MakeBlockSprite(int x0, int y0, int x1, int y1)
    {
        Texture2D& texture = NewTexture(64, 64, kTexFormatRGBA32, false);
        uint8_t* pixels = texture.GetPixelData()->GetData();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // Four bytes a pixel, row by row: pixel (8, 16) starts at byte (16 * 64 + 8) * 4 =
                // 4128. The colour is white everywhere, so only alpha marks the block.
                uint8_t* pixel = pixels + (size_t(y) * 64 + x) * 4;
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = x >= x0 && x < x1 && y >= y0 && y < y1 ? 255 : 0;
            }
        return MakeSprite(&texture);
    }
    Sprite& MakeSprite(Texture2D* texture)
    {
        m_Sprites.push_back(NewObjectOfClass<Sprite>());
        Sprite& sprite = *m_Sprites.back();
        sprite.Initialize(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 0,
                          kSpriteMeshTypeFullRect, Vector4f(0, 0, 0, 0), 100.0f);
        sprite.OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return sprite;
    }

private:
    std::vector<Sprite*> m_Sprites;
};

TEST_F(Polygon2DSpriteTest, GenerateFromSpriteTakesTheOutlineMovedByTheOffset)
{
    Sprite& sprite = MakeBlockSprite(8, 16, 40, 48);
    std::vector<std::vector<Vector2f>> outline;
    // The reference outline uses the same 200, 1 and 0.25 as the GenerateFromSprite calls below;
    // with other settings the points need not agree.
    ASSERT_EQ(sprite.GenerateOutline(200, 1, outline, 0, 0.25f), kSpriteShapeBuilt);
    ASSERT_EQ(outline.size(), 1u);
    ASSERT_GE(outline[0].size(), 4u);

    for (const Vector2f offset : {Vector2f(0, 0), Vector2f(1.5f, -2)})
    {
        Polygon2D polygon;
        // Three paths beforehand show that the outline replaces the old paths and is not added to
        // them.
        polygon.SetPathCount(3);
        polygon.GenerateFromSprite(sprite, offset, 200, 1, 0.25f);
        ASSERT_EQ(polygon.GetPathCount(), 1u);
        Points expected;
        for (const Vector2f& point : outline[0])
            expected.push_back(point + offset);
        // This comparison is exact, so the expected points are made by the same single addition of
        // the offset.
        EXPECT_EQ(PathPoints(polygon, 0), expected) << "offset " << offset.x << ", " << offset.y;
    }

    // A sprite without a texture has no outline: every path is gone.
    Polygon2D polygon;
    polygon.GenerateFromSprite(MakeSprite(nullptr), Vector2f(1, 1), 200, 1, 0.25f);
    EXPECT_EQ(polygon.GetPathCount(), 0u);
}
}  // namespace
