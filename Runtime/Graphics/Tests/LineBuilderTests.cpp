// The line strip builder: side vectors in the view plane, widths, u and
// colours by point index, the packed colour blend and the bounds.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/Graphics/LineBuilder.h"

namespace
{
// The line builder writes two vertices for each point, so point i owns vertices 2i and 2i + 1, and
// the tests index the strip that way.
struct BuiltStrip
{
    std::vector<LineStripVertex> vertices;
    LineBounds bounds;
};

// The parameters come by value, so the output and bounds pointers set here stay in this copy and
// the caller's parameters never point into a strip that is gone. The output must have room for two
// vertices per point before the build starts.
BuiltStrip BuildTestStrip(LineParameters params, const std::vector<Vector3f>& points)
{
    // The box starts inside out, with its minimum at plus infinity and its maximum at minus
    // infinity. The first point then replaces both corners, and the final box holds nothing but
    // the points.
    const float inf = std::numeric_limits<float>::infinity();
    BuiltStrip strip{std::vector<LineStripVertex>(points.size() * 2),
                     {Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)}};
    params.output = strip.vertices.data();
    params.bounds = &strip.bounds;
    BuildLineStrip(params, points.data(), int(points.size()));
    return strip;
}

// Half the distance between the two vertices of point i.
float HalfWidthAt(const BuiltStrip& strip, size_t i)
{
    return Magnitude(strip.vertices[2 * i + 1].position - strip.vertices[2 * i].position) * 0.5f;
}
}  // namespace

TEST(LineBuilder, FreshParametersHoldNoPointersBlackColoursIdentityAndUnitWidths)
{
    const LineParameters params;
    EXPECT_EQ(params.output, nullptr);
    EXPECT_EQ(params.bounds, nullptr);
    EXPECT_EQ(params.colorTable, nullptr);
    EXPECT_EQ(params.startColor.AsUInt32(), 0u);
    EXPECT_EQ(params.endColor.AsUInt32(), 0u);
    // In a 4x4 matrix of 16 values the diagonal sits at indices 0, 5, 10 and 15, the multiples of
    // 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(params.viewMatrix[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    EXPECT_EQ(params.startWidth, 1.0f);
    EXPECT_EQ(params.endWidth, 1.0f);
}

TEST(LineBuilder, TwoPointsMakeAFlatQuadWithTheEndWidths)
{
    LineParameters params;
    params.startWidth = 2.0f;
    params.endWidth = 0.5f;
    // Along x in front of the camera: the ribbon spreads along view y.
    const BuiltStrip strip = BuildTestStrip(params, {Vector3f(0, 0, -5), Vector3f(1, 0, -5)});
    // Each point is moved by half its width to either side: width 2 gives y = -1 and 1, width 0.5
    // gives y = -0.25 and 0.25. The vertex on the negative side comes first and has v = 1. Colours
    // are left empty here because the loop does not compare them.
    const LineStripVertex expected[] = {
        {Vector3f(0, -1.0f, -5), {}, 0.0f, 1.0f},
        {Vector3f(0, 1.0f, -5), {}, 0.0f, 0.0f},
        {Vector3f(1, -0.25f, -5), {}, 1.0f, 1.0f},
        {Vector3f(1, 0.25f, -5), {}, 1.0f, 0.0f},
    };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(strip.vertices[i].position, expected[i].position) << i;
        EXPECT_EQ(strip.vertices[i].u, expected[i].u) << i;
        EXPECT_EQ(strip.vertices[i].v, expected[i].v) << i;
    }
}

TEST(LineBuilder, WidthsAndUFollowThePointIndexNotTheDistance)
{
    LineParameters params;
    params.startWidth = 2.0f;
    params.endWidth = 0.0f;
    // The middle point lies at a tenth of the length but is the second of three, so its t is 1 /
    // 2. Its width is halfway from 2 to 0, which is 1, and the half width 0.5.
    const BuiltStrip strip =
        BuildTestStrip(params, {Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(10, 0, -5)});
    const float halfWidths[] = {1.0f, 0.5f, 0.0f};
    const float us[] = {0.0f, 0.5f, 1.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(HalfWidthAt(strip, i), halfWidths[i]) << i;
        EXPECT_EQ(strip.vertices[2 * i].u, us[i]) << i;
        EXPECT_EQ(strip.vertices[2 * i + 1].u, us[i]) << i;
    }
}

TEST(LineBuilder, RepeatedPointsAndSegmentsTowardsTheCameraPinchToZeroWidth)
{
    // A point pinches when its segment has no direction across the view. The repeated points have
    // no direction at all, and (2, 2, -10) is twice (1, 1, -5), so that segment runs along a ray
    // through the eye.
    struct Case
    {
        const char* name;
        std::vector<Vector3f> points;
        size_t pinched;
    } cases[] = {
        {"repeated view position", {Vector3f(0, 0, -5), Vector3f(0, 0, -5), Vector3f(1, 0, -5)}, 0},
        {"towards the camera", {Vector3f(1, 1, -5), Vector3f(2, 2, -10), Vector3f(3, 1, -5)}, 0},
    };
    for (const Case& c : cases)
    {
        const BuiltStrip strip = BuildTestStrip(LineParameters(), c.points);
        EXPECT_EQ(strip.vertices[2 * c.pinched].position,
                  strip.vertices[2 * c.pinched + 1].position)
            << c.name;
        // The last point keeps the full default width of 1, so one pinched point does not flatten
        // the rest of the strip.
        EXPECT_EQ(HalfWidthAt(strip, 2), 0.5f) << c.name;
    }
}

TEST(LineBuilder, TableColoursBlendEntriesByAnEightBitWeight)
{
    // Five points over five entries give t = 0, 0.25, 0.5, 0.75 and 1. The blend drops the
    // fraction: 255 * 255 / 256 is just over 254 and is stored as 254.
    ColorRGBA32 table[5] = {
        {0, 0, 0, 0}, {255, 255, 255, 255}, {10, 20, 30, 40}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    LineParameters params;
    params.colorTable = table;
    std::vector<Vector3f> points;
    for (int i = 0; i < 5; ++i)
        points.push_back(Vector3f(float(i), 0, -5));
    const BuiltStrip strip = BuildTestStrip(params, points);
    struct Case
    {
        size_t point;
        ColorRGBA32 color;
    } cases[] = {
        {0, {0, 0, 0, 0}},          // t = 0: entry 0 exactly
        {1, {254, 254, 254, 254}},  // t = 0.25, p = 65535: 255/256 towards entry 1
        {4, {254, 254, 254, 254}},  // t = 1: entry 3 towards entry 4, never entry 4
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(strip.vertices[2 * c.point].color, c.color) << c.point;
        EXPECT_EQ(strip.vertices[2 * c.point + 1].color, c.color) << c.point;
    }
    // Whole entries and halves of an increasing pair.
    EXPECT_EQ(InterpolatePackedColor(table, 0x20000), table[2]);
    // The upper 16 bits choose the entry and the next 8 bits are the weight. 0x08000 is entry 0
    // with weight 128, and 255 * 128 / 256 = 127.5 is cut to 127.
    EXPECT_EQ(InterpolatePackedColor(table, 0x08000), ColorRGBA32(127, 127, 127, 127));
}

TEST(LineBuilder, WithoutATableColoursAreLerpedAndRounded)
{
    LineParameters params;
    params.startColor = ColorRGBA32(255, 0, 0, 255);
    params.endColor = ColorRGBA32(0, 0, 255, 255);
    const BuiltStrip strip =
        BuildTestStrip(params, {Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(2, 0, -5)});
    // Vertices 0, 2 and 5 belong to points 0, 1 and 2. At t = 0.5 both red and blue are 127.5,
    // which rounds up to 128 here, while the table blend would give 127.
    EXPECT_EQ(strip.vertices[0].color, params.startColor);
    EXPECT_EQ(strip.vertices[2].color, ColorRGBA32(128, 0, 128, 255));
    EXPECT_EQ(strip.vertices[5].color, params.endColor);
}

TEST(LineBuilder, BoundsGrowByTheWorldPointsNotTheViewPositions)
{
    LineParameters params;
    // The large translation keeps view positions far from the points, so a box built from the
    // wrong ones could not pass. For the first point the view z is -3 + 300 = 297.
    params.viewMatrix.SetTranslate(Vector3f(100, 200, 300));
    const BuiltStrip strip =
        BuildTestStrip(params, {Vector3f(-1, 2, -3), Vector3f(4, -5, 6), Vector3f(0, 0, -9)});
    EXPECT_EQ(strip.bounds.min, Vector3f(-1, -5, -9));
    EXPECT_EQ(strip.bounds.max, Vector3f(4, 2, 6));
    // The vertices are in view space.
    EXPECT_EQ(strip.vertices[0].position.z, 297.0f);
}
