/*
 * Exercises the script-visible box, ray, plane and rectangle value types with inputs whose results
 * can be worked out by hand. Two helpers build boxes and rays through ctor, and the tests then
 * mutate or query those values and compare the outcome. Queries with an output argument are
 * checked for the value they write as well as for their answer, on a miss too. The tests also
 * separate the tolerant box comparison from the exact one and fix which edges count as inside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

using namespace TavixEngine;
using namespace ScriptingAPITests;

namespace
{
// Takes the full size, while the box stores half of it: size (2, 4, 6) gives extents (1, 2, 3).
Bounds MakeBounds(Vector3 center, Vector3 size)
{
    Bounds b;
    b.ctor(center, size);
    return b;
}

// The direction may have any length, because ctor normalises it; distances along the ray are
// therefore in world units.
Ray MakeRay(Vector3 origin, Vector3 direction)
{
    Ray r;
    r.ctor(origin, direction);
    return r;
}
}  // namespace

TEST(Bounds, CornersAndSizes)
{
    Bounds b = MakeBounds({0, 0, 0}, {2, 4, 6});
    EXPECT_TRUE(b.get_extents().EqualsValue({1, 2, 3}));
    EXPECT_TRUE(b.get_min().EqualsValue({-1, -2, -3}));
    EXPECT_TRUE(b.get_max().EqualsValue({1, 2, 3}));
    EXPECT_TRUE(b.get_size().EqualsValue({2, 4, 6}));

    // Moving one corner keeps the opposite one, so centre and extents both change: x now runs from
    // -1 to 3, which puts the centre at 1.
    b.set_max({3, 2, 3});
    EXPECT_TRUE(b.get_center().EqualsValue({1, 0, 0}));
    EXPECT_TRUE(b.get_min().EqualsValue({-1, -2, -3}));
    b.set_min({-3, -2, -3});
    EXPECT_TRUE(b.get_center().EqualsValue({0, 0, 0}));

    // Expand adds to the full size, so each extent grows by half the amount: (3, 2, 3) becomes (4,
    // 3, 4). A negative component shrinks its axis.
    b.Expand(2.0f);
    EXPECT_TRUE(b.get_extents().EqualsValue({4, 3, 4}));
    b.Expand(Vector3{2, 0, -2});
    EXPECT_TRUE(b.get_extents().EqualsValue({5, 3, 3}));
}

TEST(Bounds, EncapsulateAndIntersect)
{
    // These centre components have no exact float form, so recomputing the box may round. The
    // check uses the tolerant == for that reason.
    Bounds b = MakeBounds({0.3f, 0.7f, -0.1f}, {2, 4, 6});
    Bounds inside = b;
    inside.Encapsulate(Vector3{0.5f, 0.5f, 0.5f});
    EXPECT_TRUE(inside == b);

    Bounds grown = MakeBounds({0, 0, 0}, {2, 2, 2});
    grown.Encapsulate(Vector3{3, 0, 0});
    EXPECT_TRUE(grown.get_min().EqualsValue({-1, -1, -1}));
    EXPECT_TRUE(grown.get_max().EqualsValue({3, 1, 1}));
    // The added box spans y from -6 to -4 and lies within the other two axes, so only the lower y
    // corner moves.
    grown.Encapsulate(MakeBounds({0, -5, 0}, {2, 2, 2}));
    EXPECT_TRUE(grown.get_min().EqualsValue({-1, -6, -1}));

    // The first two boxes share the plane x = 1 and count as intersecting. The third begins at
    // 1.001, and that small gap is enough to separate them.
    Bounds left = MakeBounds({0, 0, 0}, {2, 2, 2});
    Bounds touching = MakeBounds({2, 0, 0}, {2, 2, 2});
    Bounds apart = MakeBounds({2.001f, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(left.Intersects(touching));
    EXPECT_TRUE(touching.Intersects(left));
    EXPECT_FALSE(left.Intersects(apart));
}

TEST(Bounds, EngineQueries)
{
    Bounds b = MakeBounds({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 0, 0}));  // on a face
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({1.0001f, 0, 0}));
    EXPECT_EQ(b.SqrDistance({0.5f, 0, 0}), 0.0f);
    // The nearest point of the box is (1, 1, 0), so the squared distance is 2 * 2 + 2 * 2 = 8.
    EXPECT_EQ(b.SqrDistance({3, 3, 0}), 8.0f);
    // Each axis is clamped on its own, and a point already inside comes back unchanged.
    EXPECT_TRUE(b.ClosestPoint({3, 0.5f, -4}).EqualsValue({1, 0.5f, -1}));
    EXPECT_TRUE(b.ClosestPoint({0.25f, 0.5f, -0.5f}).EqualsValue({0.25f, 0.5f, -0.5f}));

    struct Case
    {
        Vector3 origin, direction;
        bool hit;
        // The distance to the entry point, which is written on a miss too. For the ray starting at
        // x = 5 and pointing away, the entry face x = -1 lies at -6 and the exit face at -4.
        float distance;
    };
    const Case cases[] = {
        {{-5, 0, 0}, {1, 0, 0}, true, 4.0f},   // straight in
        {{5, 0, 0}, {1, 0, 0}, false, -6.0f},  // pointing away: the exit lies behind
        {{0, 0, 0}, {0, 1, 0}, true, -1.0f},   // from inside: entry behind the origin
        {{-5, 2, 0}, {1, 0, 0}, false, 4.0f},  // parallel, outside the y slab
        {{-5, 1, 0}, {1, 0, 0}, true, 4.0f},   // grazing the top face
        {{-5, -5, 0}, {1, 1, 0}, true, 4.0f * std::sqrt(2.0f)},
    };
    for (const Case& c : cases)
    {
        // A start value that no case expects, so a call that leaves the output unwritten fails the
        // check below.
        float distance = 123.0f;
        EXPECT_EQ(b.IntersectRay(MakeRay(c.origin, c.direction), distance), c.hit)
            << c.origin.x << " " << c.origin.y;
        EXPECT_NEAR(distance, c.distance, 1e-5f) << c.origin.x << " " << c.origin.y;
        EXPECT_EQ(b.IntersectRay(MakeRay(c.origin, c.direction)), c.hit);
    }
}

TEST(Bounds, EqualityHashAndTexts)
{
    Bounds a = MakeBounds({1, 2, 3}, {2, 2, 2});
    // The z values differ by about 0.000005, more than the float spacing near 3, so the boxes
    // really are different. == accepts the difference and Equals does not.
    Bounds b = MakeBounds({1, 2, 3.000005f}, {2, 2, 2});
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a.Equals(Box(b)));
    EXPECT_TRUE(a.Equals(Box(a)));
    EXPECT_EQ(a.GetHashCode(), a.m_Center.GetHashCode() ^ (a.m_Extents.GetHashCode() << 2));
    EXPECT_EQ(Text(a.ToString()), "Center: (1.0, 2.0, 3.0), Extents: (1.0, 1.0, 1.0)");
    EXPECT_EQ(Text(a.ToString(System::String::New("F2"))),
              "Center: (1.00, 2.00, 3.00), Extents: (1.00, 1.00, 1.00)");
}

TEST(Ray, NormalisesItsDirection)
{
    Ray r = MakeRay({1, 0, 0}, {0, 0, 10});
    EXPECT_TRUE(r.get_direction().EqualsValue({0, 0, 1}));
    EXPECT_TRUE(r.GetPoint(2.5f).EqualsValue({1, 0, 2.5f}));
    // A direction this short becomes the zero vector instead of being scaled up to length one.
    EXPECT_TRUE(MakeRay({}, {1e-6f, 0, 0}).get_direction().EqualsValue({0, 0, 0}));
    EXPECT_EQ(Text(r.ToString()), "Origin: (1.0, 0.0, 0.0), Dir: (0.0, 0.0, 1.0)");
}

TEST(Plane, ConstructionAndRaycast)
{
    Plane p;
    // The normal is scaled to length one first, and the distance is minus its dot product with the
    // point: -(1 * 5) = -5.
    p.ctor({0, 2, 0}, {0, 5, 0});
    EXPECT_TRUE(p.get_normal().EqualsValue({0, 1, 0}));
    EXPECT_EQ(p.get_distance(), -5.0f);

    struct Case
    {
        Vector3 origin, direction;
        bool hit;
        float enter;
    };
    // A hit needs a distance greater than zero, so starting on the plane is a miss. The last
    // direction has length 2 but is normalised by the ray, so the distance from y = 7 to y = 5 is
    // 2, not 1.
    const Case cases[] = {
        {{0, 10, 0}, {0, -1, 0}, true, 5.0f},  {{0, 10, 0}, {1, 0, 0}, false, 0.0f},  // parallel
        {{0, 10, 0}, {0, 1, 0}, false, -5.0f},  // behind the origin
        {{0, 5, 0}, {0, -1, 0}, false, 0.0f},   // at the origin
        {{3, 7, 0}, {0, -2, 0}, true, 2.0f},
    };
    for (const Case& c : cases)
    {
        float enter = 99.0f;
        EXPECT_EQ(p.Raycast(MakeRay(c.origin, c.direction), enter), c.hit) << c.origin.y;
        EXPECT_EQ(enter, c.enter) << c.origin.y;
    }
}

TEST(Rect, ContainmentAndAccessors)
{
    Rect r = {1, 2, 3, 4};
    struct Case
    {
        Vector2 point;
        bool inside;
    };
    // The rectangle covers x from 1 up to 4 and y from 2 up to 6. The lower edges belong to it and
    // the upper edges do not, so adjoining rectangles never both contain a point on their common
    // edge.
    const Case cases[] = {
        {{1, 2}, true},  {{3.999f, 5.999f}, true}, {{4, 3}, false},
        {{2, 6}, false}, {{0.999f, 3}, false},     {{2, 1.999f}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << " " << c.point.y;
        // The z component is ignored.
        EXPECT_EQ(r.Contains(Vector3{c.point.x, c.point.y, 100.0f}), c.inside);
    }
    EXPECT_EQ(r.get_xMax(), 4.0f);
    EXPECT_EQ(r.get_yMax(), 6.0f);
    EXPECT_TRUE(r.get_center().EqualsValue({2.5f, 4}));
    EXPECT_TRUE(r.get_position().EqualsValue({1, 2}));
    EXPECT_TRUE(r.get_size().EqualsValue({3, 4}));
    // Takes edges instead of a size: width 4 - 1 = 3 and height 6 - 2 = 4.
    Rect m = Rect::MinMaxRect(1, 2, 4, 6);
    EXPECT_TRUE(m == r);
    Rect fromVectors;
    fromVectors.ctor(Vector2{1, 2}, Vector2{3, 4});
    EXPECT_TRUE(fromVectors == r);
    fromVectors.set_height(4.0001f);
    EXPECT_TRUE(fromVectors != r);
}

TEST(Rect, EqualityHashAndText)
{
    float nan = std::numeric_limits<float>::quiet_NaN();
    Rect r = {nan, 0, 1, 1};
    // NaN never equals itself under ==, whereas the boxed Equals treats two NaN fields as equal.
    EXPECT_FALSE(r == r);
    EXPECT_TRUE(r.Equals(Box(r)));
    // x, then width shifted left, y and height shifted right.
    Rect h = {0, -2, 1, 0};
    // The shift of y must be signed: -2 has the bits 0xC0000000, and shifting right by two fills
    // with ones to give 0xF0000000. An unsigned shift would give 0x30000000.
    EXPECT_EQ(uint32_t(h.GetHashCode()), (0x3F800000u << 2) ^ 0xF0000000u);
    EXPECT_EQ(Text((Rect{1, 2, 3.5f, 4}).ToString()), "(x:1.00, y:2.00, width:3.50, height:4.00)");
}
