// Closest points on 2D segments and barycentric weights in triangles.

#include <gtest/gtest.h>

#include "Foundation/Math/Segment2D.h"
#include "Foundation/Math/Triangle.h"

namespace
{
// In the slanted case the direction is (0.6, 0.8) and its dot product with (0, 5) is 4, within the
// length of 5, so the point is 4 · (0.6, 0.8) = (2.4, 3.2). Projections below 0 or beyond the
// length land on an end.
TEST(Segment2D, ClosestPointIsClampedToTheSegment)
{
    struct Case
    {
        const char* name;
        Vector2f p, a, b, expected;
    };
    const Case cases[] = {
        {"past the end", Vector2f(3, 1), Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 0)},
        {"before the start", Vector2f(-1, 5), Vector2f(0, 0), Vector2f(2, 0), Vector2f(0, 0)},
        {"beside the middle", Vector2f(1, 3), Vector2f(0, 0), Vector2f(2, 0), Vector2f(1, 0)},
        {"reversed segment", Vector2f(1, -3), Vector2f(2, 0), Vector2f(0, 0), Vector2f(1, 0)},
        {"slanted", Vector2f(0, 5), Vector2f(0, 0), Vector2f(3, 4), Vector2f(2.4f, 3.2f)},
        {"zero length", Vector2f(7, -2), Vector2f(1, 1), Vector2f(1, 1), Vector2f(1, 1)},
        // Too short to normalise: the point stays within the length of the start.
        {"shorter than 1e-5", Vector2f(9, 0), Vector2f(1, 1), Vector2f(1.000005f, 1),
         Vector2f(1, 1)},
    };
    for (const Case& c : cases)
    {
        const Vector2f q = ClosestPointOnSegment2D(c.p, c.a, c.b);
        // The tolerance must stay below 5e-6, the length of the shortest non-zero segment here; a
        // wider one could not tell its end from its start.
        EXPECT_NEAR(q.x, c.expected.x, 1e-6f) << c.name;
        EXPECT_NEAR(q.y, c.expected.y, 1e-6f) << c.name;
    }
}

TEST(Triangle, BarycentricWeightsInTheLargestNormalPlane)
{
    struct Case
    {
        const char* name;
        Vector3f a, b, c, p;
        // They sum to 1 in each case; a negative one puts the point outside, as in (-1, 1, 1).
        Vector3f weights;  // of a, b, c
        // One over the doubled signed area in the plane of projection, negative for clockwise
        // corners in xy. The tilted case has normal (-2, -2, 4), so z is dropped and 1 / 4 is
        // expected. For xz the sign is opposite to the normal's y: normal (0, -1, 0) expects 1.
        float inverseArea;
    };
    const Case cases[] = {
        {"in the xy plane", Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
         Vector3f(0.25f, 0.25f, 0), Vector3f(0.5f, 0.25f, 0.25f), 1.0f},
        {"clockwise", Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0),
         Vector3f(0.25f, 0.25f, 0), Vector3f(0.5f, 0.25f, 0.25f), -1.0f},
        {"outside", Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0),
         Vector3f(-1, 1, 1), 1.0f},
        // Off the plane: the point is projected along the dropped axis.
        {"in the yz plane", Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1),
         Vector3f(5, 0.25f, 0.5f), Vector3f(0.25f, 0.25f, 0.5f), 1.0f},
        {"in the xz plane", Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1),
         Vector3f(0.5f, 3, 0.25f), Vector3f(0.25f, 0.5f, 0.25f), 1.0f},
        {"tilted towards z", Vector3f(0, 0, 0), Vector3f(2, 0, 1), Vector3f(0, 2, 1),
         Vector3f(0.5f, 0.5f, 9), Vector3f(0.5f, 0.25f, 0.25f), 0.25f},
        // Normal (1, 1, 0): the tie keeps the yz plane (m = n.x = 1, where xz gives -1).
        {"x and y tied", Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, -1, 0),
         Vector3f(0.5f, -0.5f, 0.25f), Vector3f(0.25f, 0.25f, 0.5f), 1.0f},
    };
    for (const Case& c : cases)
    {
        // Starts at -9, which no case expects, so a weight left unwritten fails.
        Vector3f weights(-9, -9, -9);
        EXPECT_FLOAT_EQ(TriangleBarycentric(c.a, c.b, c.c, c.p, weights), c.inverseArea) << c.name;
        EXPECT_FLOAT_EQ(weights.x, c.weights.x) << c.name;
        EXPECT_FLOAT_EQ(weights.y, c.weights.y) << c.name;
        EXPECT_FLOAT_EQ(weights.z, c.weights.z) << c.name;
    }
}
}  // namespace
