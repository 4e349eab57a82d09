/*
 * Tests the box around a list of ray segments, and the overlap test between one segment's box and
 * a list of boxes. Both work on axis-aligned bounds, so a box can count as overlapping without
 * touching the segment itself.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Foundation/Math/AABB.h"
#include "Runtime/GameCode/RaycastSegments.h"

namespace
{
void ExpectVector(const Vector3f& v, float x, float y, float z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST(RaycastSegments, BoundsOverBothEndPoints)
{
    RaycastSegment one[] = {{0, Vector3f(1, 5, -2), Vector3f(3, 0, 4)}};
    MinMaxAABB box = SegmentListBounds(one, 1);
    ExpectVector(box.m_Min, 1, 0, -2);
    ExpectVector(box.m_Max, 3, 5, 4);

    RaycastSegment two[] = {one[0], {1, Vector3f(-1, 2, 9), Vector3f(0, 7, 0)}};
    box = SegmentListBounds(two, 2);
    // Each axis is taken on its own: x -1 comes from the second segment, y 0 and z -2 from the
    // first.
    ExpectVector(box.m_Min, -1, 0, -2);
    ExpectVector(box.m_Max, 3, 7, 9);

    const float inf = std::numeric_limits<float>::infinity();
    // An empty list gives an inverted box, min above max, and the null pointer is not read.
    box = SegmentListBounds(nullptr, 0);
    ExpectVector(box.m_Min, inf, inf, inf);
    ExpectVector(box.m_Max, -inf, -inf, -inf);
}

TEST(RaycastSegments, OverlapWithTheSpannedBox)
{
    // The segment spans the box from (0, 0, 0) to (2, 2, 0).
    RaycastSegment segment{0, Vector3f(2, 0, 0), Vector3f(0, 2, 0)};
    struct Case
    {
        AABB box;
        bool overlaps;
    } cases[] = {
        {AABB(Vector3f(1, 1, 0), Vector3f(0.1f, 0.1f, 0.1f)), true},  // inside
        {AABB(Vector3f(3, 1, 0), Vector3f(1, 1, 1)), true},           // touches at x = 2
        {AABB(Vector3f(3.5f, 1, 0), Vector3f(1, 1, 1)), false},       // apart on x
        {AABB(Vector3f(1, 1, 2), Vector3f(1, 1, 1)), false},          // apart on z only
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SegmentBoxOverlapsAny(segment, &c.box, 1), c.overlaps)
            << c.box.m_Center.x << " " << c.box.m_Center.z;
        // Cross-check against the general box test: center (1, 1, 0) with extent (1, 1, 0) is the
        // segment's own box.
        EXPECT_EQ(IntersectAABBAABB(c.box, AABB(Vector3f(1, 1, 0), Vector3f(1, 1, 0))), c.overlaps);
    }
    // The one overlapping box stands last, so the search has to get past two misses; a count of 2
    // stops before it.
    AABB boxes[] = {cases[2].box, cases[3].box, cases[1].box};
    EXPECT_TRUE(SegmentBoxOverlapsAny(segment, boxes, 3));
    EXPECT_FALSE(SegmentBoxOverlapsAny(segment, boxes, 2));
    EXPECT_FALSE(SegmentBoxOverlapsAny(segment, boxes, 0));
}
}  // namespace
