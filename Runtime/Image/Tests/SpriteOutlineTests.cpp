/*
 * Builds outlines from small images made up in code and checks the paths, bounds and triangles
 * that come out. Most tests go through Build, which passes an image's alpha and a set of options
 * to SpriteOutlineBuilder, and then read the result by path index. The last two need no image and
 * give points straight to the collinear filter and to an OutlinePath. Random images cover the
 * properties that must hold whatever the shape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Image/SpriteOutline.h"

namespace
{
// An RGBA32 image whose alpha is 255 where solid (x, y) holds, else 0.
struct AlphaImage
{
    int width, height;
    std::vector<uint8_t> pixels;

    // Calls solid once per pixel, row by row, and does not keep it, so a lambda that captures
    // locals by reference is fine here.
    AlphaImage(int w, int h, const std::function<bool(int, int)>& solid)
        : width(w), height(h), pixels(size_t(w) * h * 4, 0)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[(size_t(y) * w + x) * 4 + 3] = solid(x, y) ? 255 : 0;
    }
};

// The tests fill this by position, as in {true, 1, 0.5f}, so the order of the fields matters. A
// negative detail selects the automatic setting.
struct Options
{
    bool keepHoles = true;
    int extrude = 0;
    float detail = 0.5f;
};

SpriteOutlineBuilder Build(const AlphaImage& image, Options options = {})
{
    SpriteOutlineBuilder builder;
    builder.Build(image.pixels.data(), image.width, image.height, 0, options.keepHoles,
                  options.extrude, options.detail, 1.0f);
    return builder;
}

// The sign values are themselves the characters '+' for an outer path and '-' for a hole, so the
// string shows kind and order at once: "+-" is an outline followed by its hole.
std::string Signs(const SpriteOutlineBuilder& builder)
{
    std::string signs;
    for (int i = 0; i < builder.GetPathCount(); ++i)
        signs += char(builder.GetPathRecord(i).GetSign());
    return signs;
}

// A square from (a, a) to (b, b) exclusive, with an optional square hole.
std::function<bool(int, int)> Ring(int a, int b, int holeA, int holeB)
{
    // Captures by value, since the returned function outlives the parameters.
    return [=](int x, int y)
    {
        const bool outer = x >= a && x < b && y >= a && y < b;
        const bool hole = x >= holeA && x < holeB && y >= holeA && y < holeB;
        return outer && !hole;
    };
}

// Shoelace sum over the closed path, the last point joining the first. The square (0,0), (2,0),
// (2,2), (0,2) gives (4 + 4) / 2 = 4, and walked the other way -4, so holes wound against their
// outline subtract when areas are added up.
double SignedArea(const std::vector<OutlinePoint>& points)
{
    double area = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const OutlinePoint& p = points[i];
        const OutlinePoint& q = points[(i + 1) % points.size()];
        area += double(p.x) * q.y - double(p.y) * q.x;
    }
    return area / 2;
}

TEST(SpriteOutline, TransparentImageGivesNothing)
{
    const AlphaImage image(8, 8, [](int, int) { return false; });
    const SpriteOutlineBuilder builder = Build(image, {true, 1, -1.0f});
    EXPECT_EQ(builder.GetPathCount(), 0);
    // Both vectors start with an element to show that Triangulate clears old contents even when
    // there is nothing to add.
    std::vector<uint32_t> indices = {1};
    std::vector<Vector2f> vertices = {Vector2f(1, 1)};
    builder.Triangulate(indices, vertices);
    EXPECT_TRUE(indices.empty());
    EXPECT_TRUE(vertices.empty());
    Rectf bounds;
    EXPECT_FALSE(builder.GetBounds(bounds));
}

TEST(SpriteOutline, SinglePixelNeedsExtrusionToCount)
{
    const AlphaImage image(9, 9, [](int x, int y) { return x == 4 && y == 4; });
    EXPECT_EQ(Build(image, {true, 0, 0.5f}).GetPathCount(), 0);  // area 1
    const SpriteOutlineBuilder builder = Build(image, {true, 1, 0.5f});
    ASSERT_EQ(Signs(builder), "+");
    Rectf bounds;
    ASSERT_TRUE(builder.GetBounds(bounds));
    // The grown pixels cover columns and rows 3 to 5; pushed out by one more.
    EXPECT_LE(bounds.x, 3.0f);
    // Column 5 ends at x = 6, so the bounds must reach at least that far; they may be larger
    // because of the outward push.
    EXPECT_GE(bounds.x + bounds.width, 6.0f);
}

TEST(SpriteOutline, HolesAreKeptAsTheOptionsSay)
{
    // 16 x 16 images: a small hole (traced area 16) and a large one (100, at
    // least a quarter of 256).
    const AlphaImage small(16, 16, Ring(1, 15, 5, 11));
    const AlphaImage large(16, 16, Ring(0, 16, 2, 14));
    struct Case
    {
        const char* name;
        // A reference, so the images must outlive the table.
        const AlphaImage& image;
        Options options;
        const char* signs;
    };
    // With automatic detail the hole's size decides even though holes are kept: 16 is under a
    // quarter of the image (64) and is dropped, 100 is over it and stays.
    const Case cases[] = {
        {"small hole, holes dropped", small, {false, 0, 0.5f}, "+"},
        {"small hole, holes kept", small, {true, 0, 0.5f}, "+-"},
        {"small hole, automatic detail", small, {true, 0, -1.0f}, "+"},
        {"large hole, automatic detail", large, {true, 0, -1.0f}, "+-"},
        {"large hole, holes dropped", large, {false, 0, -1.0f}, "+"},
    };
    for (const Case& c : cases)
    {
        const SpriteOutlineBuilder builder = Build(c.image, c.options);
        EXPECT_EQ(Signs(builder), c.signs) << c.name;
    }
    const SpriteOutlineBuilder builder = Build(small, {true, 0, 0.5f});
    // The hole is 6 pixels wide, columns 5 to 10, yet its traced area is 4 * 4 = 16, one pixel
    // less on each side. Record 1 is the hole because it follows its outline.
    EXPECT_FLOAT_EQ(builder.GetPathRecord(1).GetArea(), 16.0f);
}

// A round hole in a square, and a round blob: outlines with many vertices.
const AlphaImage& RoundShapes()
{
    // Built on the first call and then shared. The square spans 2 to 37, the hole lies between
    // radius 5 and 12 and the blob fills the middle, which makes three nested paths. The centre
    // 19.5 is the exact middle of columns 0 to 39.
    static const AlphaImage image(40, 40,
                                  [](int x, int y)
                                  {
                                      const float dx = float(x) - 19.5f, dy = float(y) - 19.5f;
                                      const float r = std::sqrt(dx * dx + dy * dy);
                                      return (x >= 2 && x < 38 && y >= 2 && y < 38 && r > 12) ||
                                             r < 5;
                                  });
    return image;
}

TEST(SpriteOutline, DetailSetsHowManyVerticesGo)
{
    const SpriteOutlineBuilder builder = Build(RoundShapes(), {true, 0, 0.5f});
    ASSERT_EQ(Signs(builder), "+-+");
    // The hole: no clipping changes its count afterwards.
    OutlinePath hole = builder.GetPathRecord(1);
    const size_t saved = hole.GetSavedPoints().size();
    ASSERT_GT(saved, 8u);
    hole.Simplify(0.0f);
    EXPECT_EQ(hole.GetPoints().size(), saved - 1);
    hole.Simplify(1.0f);
    EXPECT_EQ(hole.GetPoints().size(), 4u);
    // Simplify starts from the saved points each time, not from the last result; otherwise the 4
    // points left by detail 1 could not grow back here. With 24 saved points the three counts
    // would be 23, 4 and 11.
    hole.Simplify(0.5f);
    EXPECT_EQ(hole.GetPoints().size(), saved / 2 - 1);
}

TEST(SpriteOutline, OuterOutlinesStayInsideTheImageOnWholePixels)
{
    std::mt19937 random(132);
    for (int trial = 0; trial < 40; ++trial)
    {
        const int width = 4 + int(random() % 30), height = 4 + int(random() % 30);
        std::vector<int> solid(size_t(width) * height);
        // About one pixel in three is solid, which gives many small, ragged and touching shapes.
        for (int& s : solid)
            s = random() % 3 == 0;
        const AlphaImage image(width, height,
                               [&](int x, int y) { return solid[size_t(y) * width + x] != 0; });
        // Extrusion runs from 0 to 2 and detail over -0.25, 0, 0.25, 0.5 and 0.75, so about one
        // trial in five uses the automatic setting. Braced initialisers are evaluated left to
        // right, which keeps the order of the random draws fixed.
        const Options options = {trial % 2 == 0, int(random() % 3),
                                 float(int(random() % 5)) / 4 - 0.25f};
        const SpriteOutlineBuilder builder = Build(image, options);
        for (int i = 0; i < builder.GetPathCount(); ++i)
            for (const OutlinePoint& p : builder.GetPathRecord(i).GetPoints())
            {
                EXPECT_EQ(p.x, std::floor(p.x));
                EXPECT_EQ(p.y, std::floor(p.y));
                // Whole coordinates are required of holes too, but the image limits only of outer
                // paths. The far limits are inclusive because points are pixel corners: the last
                // column ends at x = width.
                if (builder.GetPathRecord(i).GetSign() == OutlinePath::kOuter)
                {
                    EXPECT_TRUE(p.x >= 0 && p.x <= float(width) && p.y >= 0 && p.y <= float(height))
                        << "trial " << trial << ": " << p.x << ", " << p.y;
                }
            }
    }
}

TEST(SpriteOutline, TrianglesCoverWhatTheOutlinesEnclose)
{
    const SpriteOutlineBuilder builder = Build(RoundShapes(), {true, 0, 0.3f});
    std::vector<uint32_t> indices;
    std::vector<Vector2f> vertices;
    builder.Triangulate(indices, vertices);
    ASSERT_FALSE(indices.empty());
    ASSERT_EQ(indices.size() % 3, 0u);
    double triangles = 0;
    for (size_t i = 0; i < indices.size(); i += 3)
    {
        const Vector2f& a = vertices[indices[i]];
        const Vector2f& b = vertices[indices[i + 1]];
        const Vector2f& c = vertices[indices[i + 2]];
        // Absolute areas, so triangles wound in opposite directions cannot cancel out and an
        // overlap adds to the total.
        triangles += std::fabs((double(b.x) - a.x) * (double(c.y) - a.y) -
                               (double(b.y) - a.y) * (double(c.x) - a.x)) /
                     2;
    }
    double enclosed = 0;
    for (int i = 0; i < builder.GetPathCount(); ++i)
        enclosed += SignedArea(builder.GetPath(i));
    // The hole's area subtracts and the blob's adds through their signs; fabs leaves open which
    // way outer paths wind. Whole-pixel corners make every area a multiple of a half, exact in a
    // double, so such a tight comparison can hold.
    EXPECT_DOUBLE_EQ(triangles, std::fabs(enclosed));
    for (size_t i = 0; i < vertices.size(); ++i)
        for (size_t j = i + 1; j < vertices.size(); ++j)
            EXPECT_FALSE(vertices[i] == vertices[j]) << "vertex " << i << " is not welded";
}

TEST(SpriteOutline, CollinearPointsAreDroppedAroundTheWholePath)
{
    struct Case
    {
        const char* name;
        std::vector<OutlinePoint> points;
        size_t remaining;
    };
    // The second and third cases need the wrap-around: (1,0) lies between the last point (0,0) and
    // (2,0), and (0,1) between (0,2) and the first point (0,0). A filter that looked only at inner
    // points would leave 5 in each.
    const Case cases[] = {
        {"a run along one edge", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}, {0, 3}}, 4},
        {"the first point on the closing edge", {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 4},
        {"the last point on the closing edge", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}, 4},
        {"a triangle", {{0, 0}, {4, 0}, {0, 4}}, 3},
    };
    for (const Case& c : cases)
    {
        std::vector<OutlinePoint> points = c.points;
        RemoveCollinearPoints(points);
        EXPECT_EQ(points.size(), c.remaining) << c.name;
    }
}

TEST(SpriteOutline, SegmentsCrossingThePathAreFound)
{
    // A square of traced corners (tracer order), reduced to its four corners.
    std::vector<OutlinePoint> traced;
    // Each side leaves out its end corner, which the next side adds, so the 32 points hold no
    // duplicate.
    for (int x = 0; x < 8; ++x)
        traced.emplace_back(float(x), 0.0f);
    for (int y = 0; y < 8; ++y)
        traced.emplace_back(8.0f, float(y));
    for (int x = 8; x > 0; --x)
        traced.emplace_back(float(x), 8.0f);
    for (int y = 8; y > 0; --y)
        traced.emplace_back(0.0f, float(y));
    const OutlinePath path(traced, 10, 10, OutlinePath::kHole, 64, 0.0f);
    EXPECT_EQ(path.GetPoints().size(), 4u);
    // Leaves the square through its side y = 8, at (4, 8).
    EXPECT_TRUE(path.SegmentCrossesPath(OutlinePoint(4, 4), OutlinePoint(4, 12)));
    // Both ends are inside and no side is touched. The diagonal below runs from corner to corner,
    // and each of the four sides has one of its ends, so none is left to count.
    EXPECT_FALSE(path.SegmentCrossesPath(OutlinePoint(2, 2), OutlinePoint(6, 6)));
    // Edges that share an end with the segment are not counted.
    EXPECT_FALSE(path.SegmentCrossesPath(OutlinePoint(0, 0), OutlinePoint(8, 8)));
}
}  // namespace
