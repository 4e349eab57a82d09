/*
 * Checks the geometry helpers behind the navigation mesh on shapes small enough to work out by
 * hand. The tests exercise one function apiece without building a mesh, and share just the
 * constant kSquare, so their order does not matter. Edge i of a polygon runs from vertex i to the
 * next, so the square's edges 0 to 3 lie on x = 0, z = 1, x = 1 and z = 0; the expected edge
 * indices depend on that order.
 */
#include <gtest/gtest.h>

#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
// The unit square in the mesh's winding.
const float kSquare[4 * 3] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};

TEST(NavGeometry, PointToSegmentIn3D)
{
    // The segment is upright, so in xz alone it would shrink to a point: t = 0.5 shows that y
    // counts here.
    const float p[3] = {0, 1, 0};
    const float a[3] = {0, 0, 0};
    const float b[3] = {0, 2, 0};
    float t = -1;
    EXPECT_EQ(0.0f, dtDistancePtSegSqr(p, a, b, t));
    EXPECT_EQ(0.5f, t);

    // Beyond an end: the end itself; a zero-length segment gives t = 0.
    const float beyond[3] = {0, 5, 0};
    EXPECT_FLOAT_EQ(9.0f, dtDistancePtSegSqr(beyond, a, b, t));
    EXPECT_EQ(1.0f, t);
    EXPECT_FLOAT_EQ(25.0f, dtDistancePtSegSqr(beyond, a, a, t));
    EXPECT_EQ(0.0f, t);
}

TEST(NavGeometry, SegmentStartingInsideLeavesThroughOneEdge)
{
    // The start is inside, so no edge is entered: tmin is 0 and segMin is -1. The segment is 2
    // long and meets z = 1 after 0.5, hence tmax = 0.5 / 2.
    const float p0[3] = {0.5f, 0, 0.5f};
    const float p1[3] = {0.5f, 0, 2.5f};
    float tmin, tmax;
    int segMin, segMax;
    ASSERT_TRUE(dtIntersectSegmentPoly2D(p0, p1, kSquare, 4, tmin, tmax, segMin, segMax));
    EXPECT_EQ(0.0f, tmin);
    EXPECT_EQ(-1, segMin);
    EXPECT_EQ(1, segMax);  // the edge from (0, 1) to (1, 1)
    EXPECT_FLOAT_EQ(0.25f, tmax);

    // Through the square: entering at x = 0, leaving at x = 1.
    const float q0[3] = {-1, 0, 0.5f};
    const float q1[3] = {2, 0, 0.5f};
    ASSERT_TRUE(dtIntersectSegmentPoly2D(q0, q1, kSquare, 4, tmin, tmax, segMin, segMax));
    EXPECT_FLOAT_EQ(1.0f / 3, tmin);
    EXPECT_FLOAT_EQ(2.0f / 3, tmax);
    EXPECT_EQ(0, segMin);
    EXPECT_EQ(2, segMax);

    // Parallel and outside, and missing the square.
    const float r0[3] = {-1, 0, 2};
    const float r1[3] = {2, 0, 2};
    EXPECT_FALSE(dtIntersectSegmentPoly2D(r0, r1, kSquare, 4, tmin, tmax, segMin, segMax));
    const float s0[3] = {2, 0, -1};
    const float s1[3] = {3, 0, 2};
    EXPECT_FALSE(dtIntersectSegmentPoly2D(s0, s1, kSquare, 4, tmin, tmax, segMin, segMax));
}

TEST(NavGeometry, HeightOverTriangleAcceptsPointsJustOutside)
{
    const float a[3] = {0, 0, 0};
    const float b[3] = {0, 0, 1};
    const float c[3] = {1, 0, 0};
    struct Case
    {
        float p[3];
        bool over;
    };
    // The tolerance outside an edge lies between 0.00001 and 0.001 here. The point's y plays no
    // part, and (0.6, 0.6) is out because the sum exceeds 1.
    const Case cases[] = {
        {{-0.00001f, 5, 0.5f}, true},
        {{-0.001f, 5, 0.5f}, false},
        {{0.25f, -3, 0.25f}, true},
        {{0.6f, 0, 0.6f}, false},
    };
    for (const Case& c0 : cases)
    {
        float h = 99;
        EXPECT_EQ(c0.over, dtClosestHeightPointTriangle(c0.p, a, b, c, h)) << c0.p[0];
        if (c0.over)
        {
            EXPECT_EQ(0.0f, h);
        }
    }

    // A sloped triangle: the height follows the plane.
    const float sa[3] = {0, 0, 0};
    const float sb[3] = {0, 2, 1};
    const float sc[3] = {1, 4, 0};
    // The plane is y = 4x + 2z, so the height is 4 * 0.25 + 2 * 0.5 = 2.
    const float p[3] = {0.25f, 0, 0.5f};
    float h = 0;
    ASSERT_TRUE(dtClosestHeightPointTriangle(p, sa, sb, sc, h));
    EXPECT_FLOAT_EQ(2.0f, h);
}

TEST(NavGeometry, PointInPolygonCountsTheOutline)
{
    struct Case
    {
        float p[3];
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 0}, true},     // a corner
        {{1, 0, 1}, true},     // another corner
        {{0.5f, 0, 0}, true},  // on an edge
        {{0.5f, 9, 0.5f}, true}, {{1.01f, 0, 0.5f}, false}, {{0.5f, 0, -0.01f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, dtPointInPolygon(c.p, kSquare, 4)) << c.p[0] << "," << c.p[2];
    const float any[3] = {100, 0, 100};
    // With no vertices there is no edge to rule the point out, so the answer is true for a count
    // of 0.
    EXPECT_TRUE(dtPointInPolygon(any, kSquare, 0));
}

TEST(NavGeometry, PolygonEdgeDistancesAndInside)
{
    const float p[3] = {0.5f, 0, 1.5f};
    float ed[4], et[4];
    // The arrays are filled even though the point is outside and the result is false.
    EXPECT_FALSE(dtDistancePtPolyEdgesSqr(p, kSquare, 4, ed, et));
    EXPECT_FLOAT_EQ(0.25f, ed[1]);  // the edge from (0, 1) to (1, 1)
    EXPECT_FLOAT_EQ(0.5f, et[1]);
    EXPECT_FLOAT_EQ(0.5f, ed[0]);  // to the corner (0, 1)

    const float in[3] = {0.25f, 0, 0.75f};
    EXPECT_TRUE(dtDistancePtPolyEdgesSqr(in, kSquare, 4, ed, et));
    EXPECT_FLOAT_EQ(0.0625f, ed[0]);
}

TEST(NavGeometry, PolygonOverlapNeedsMoreThanASharedEdge)
{
    // Touches the square along x = 1 without sharing any area, while across covers its half from x
    // = 0.5 to 1.
    const float right[4 * 3] = {1, 0, 0, 1, 0, 1, 2, 0, 1, 2, 0, 0};
    const float across[4 * 3] = {0.5f, 0, 0, 0.5f, 0, 1, 1.5f, 0, 1, 1.5f, 0, 0};
    const float far[4 * 3] = {3, 0, 3, 3, 0, 4, 4, 0, 4, 4, 0, 3};
    EXPECT_FALSE(dtOverlapPolyPoly2D(kSquare, 4, right, 4));
    EXPECT_TRUE(dtOverlapPolyPoly2D(kSquare, 4, across, 4));
    EXPECT_FALSE(dtOverlapPolyPoly2D(kSquare, 4, far, 4));
}

TEST(NavGeometry, ClosestPointOnTriangleByRegion)
{
    const float a[3] = {0, 0, 0};
    const float b[3] = {2, 0, 0};
    const float c[3] = {0, 0, 2};
    struct Case
    {
        float p[3];
        float expected[3];
    };
    // The search is in 3D, but the triangle lies in y = 0, so the heights 1 and 3 vanish from the
    // results. For edge bc, (2, 0, 2) drops onto the line x + z = 2 at (1, 0, 1).
    const Case cases[] = {
        {{-1, 0, -1}, {0, 0, 0}},            // vertex a
        {{3, 1, -1}, {2, 0, 0}},             // vertex b
        {{-1, 0, 3}, {0, 0, 2}},             // vertex c
        {{1, 0, -1}, {1, 0, 0}},             // edge ab
        {{-1, 0, 1}, {0, 0, 1}},             // edge ac
        {{2, 0, 2}, {1, 0, 1}},              // edge bc
        {{0.5f, 3, 0.5f}, {0.5f, 0, 0.5f}},  // face
    };
    for (const Case& k : cases)
    {
        float out[3];
        dtClosestPtPointTriangle(out, k.p, a, b, c);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(k.expected[i], out[i]) << k.p[0] << "," << k.p[2];
    }
}

TEST(NavGeometry, BoxCornersFollowTheBits)
{
    // Half extents equal to the centre put the lowest corner at the origin, and their different
    // sizes tell the axes apart. Bit 0 of a corner's index picks the high x side, bit 1 high y and
    // bit 2 high z, so corner 7 is (2, 4, 6).
    const float centre[3] = {1, 2, 3};
    const float half[3] = {1, 2, 3};
    const float x[3] = {1, 0, 0};
    const float y[3] = {0, 1, 0};
    const float z[3] = {0, 0, 1};
    float corners[8 * 3];
    dtCalcBoxCorners(corners, centre, half, x, y, z);
    EXPECT_EQ(0.0f, corners[0]);
    EXPECT_EQ(0.0f, corners[1]);
    EXPECT_EQ(0.0f, corners[2]);
    EXPECT_EQ(2.0f, corners[1 * 3 + 0]);
    EXPECT_EQ(4.0f, corners[2 * 3 + 1]);
    EXPECT_EQ(6.0f, corners[4 * 3 + 2]);
    EXPECT_EQ(2.0f, corners[7 * 3 + 0]);
    EXPECT_EQ(4.0f, corners[7 * 3 + 1]);
    EXPECT_EQ(6.0f, corners[7 * 3 + 2]);
}
}  // namespace
