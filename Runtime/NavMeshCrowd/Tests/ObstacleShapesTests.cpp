/*
 * Checks the obstacle geometry helpers against shapes small enough to work out by hand: slicing a
 * box or capsule between two heights, measuring how deep a round agent overlaps it, building a 2D
 * convex hull, and building the planes of a carve hull. The slice and overlap tests pass raw
 * corners or axes, while the carve tests wrap a shape and its bounds in a CarveShape first.
 * Outlines are 2D, with world z stored in the y of a Vector2f. Hull planes have outward normals,
 * so a plane with the origin on its inner side has a negative distance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/NavMeshCrowd/ObstacleShapes.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
// Fills 24 floats, eight corners of three, for a box of half size 1 at the origin. The y and z
// axes turn together about x, so they stay perpendicular for any tilt.
void UnitBoxCorners(float* corners, float tilt = 0.0f)
{
    const float centre[3] = {0, 0, 0};
    const float half[3] = {1, 1, 1};
    const float x[3] = {1, 0, 0};
    const float y[3] = {0, std::cos(tilt), std::sin(tilt)};
    const float z[3] = {0, -std::sin(tilt), std::cos(tilt)};
    dtCalcBoxCorners(corners, centre, half, x, y, z);
}

// Kind 1 takes its bounds from all three axes; any other kind is treated as a capsule, whose
// bounds need only its y axis. The bounds must match the axes, because the tilted bar test
// compares hull planes with them.
CarveShape MakeShape(int kind, const Vector3f& extents, const Vector3f& y, const Vector3f& z)
{
    CarveShape shape;
    shape.shape = kind;
    shape.center = Vector3f(0, 0, 0);
    shape.extents = extents;
    shape.xAxis = Vector3f(1, 0, 0);
    shape.yAxis = y;
    shape.zAxis = z;
    const Vector3f h =
        kind == 1 ? BoxWorldExtents(extents, shape.xAxis, y, z) : CapsuleWorldExtents(extents, y);
    shape.bounds = MinMaxAABB(shape.center - h, shape.center + h);
    return shape;
}
}  // namespace

TEST(ObstacleShapes, BoxSliceIsTheSquareInWindingOrderAndItsEdgesMoveOut)
{
    float corners[24];
    UnitBoxCorners(corners);
    float segments[kBoxSliceMaxPoints * 4];
    Vector2f points[kBoxSliceMaxPoints];
    ASSERT_EQ(4, BoxObstacleOutline(corners, -2, 2, 0.5f, segments, points));
    const Vector2f expected[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i], points[i]) << i;
        // Each edge moved by 0.5 along its outward normal (away from the centre).
        const Vector2f a = points[i], b = points[(i + 1) % 4];
        // The edges are 2 long, so halving gives a unit normal. For the edge (-1,-1) to (-1,1) it
        // is (-1,0), and the moved edge runs from (-1.5,-1) to (-1.5,1).
        const Vector2f normal((a.y - b.y) / 2, (b.x - a.x) / 2);
        EXPECT_FLOAT_EQ(a.x + normal.x * 0.5f, segments[i * 4 + 0]);
        EXPECT_FLOAT_EQ(a.y + normal.y * 0.5f, segments[i * 4 + 1]);
        EXPECT_FLOAT_EQ(b.x + normal.x * 0.5f, segments[i * 4 + 2]);
        EXPECT_FLOAT_EQ(b.y + normal.y * 0.5f, segments[i * 4 + 3]);
        // An unmoved corner sums to exactly 2 and one moved outward to 2.5, so an edge pushed
        // inward would fail here even if the normal above had the wrong sign.
        EXPECT_GT(std::fabs(segments[i * 4 + 0]) + std::fabs(segments[i * 4 + 1]), 2.0f);
    }
    // A slice above the box has no outline.
    EXPECT_EQ(0, BoxObstacleOutline(corners, 1.5f, 2, 0.5f, segments, points));
}

TEST(ObstacleShapes, BoxPenetrationDepths)
{
    float corners[24];
    UnitBoxCorners(corners);
    // The depth is the box half size plus the agent radius minus x: 1 + 0.3 - 0.75 = 0.55. At 1.31
    // the agent is just past the 1.3 limit.
    const struct
    {
        float x;
        int hit;
        float depth;
    } cases[] = {{0.75f, 1, 0.55f}, {1.1f, 1, 0.2f}, {1.31f, 0, 0.0f}, {3.0f, 0, 0.0f}};
    for (const auto& c : cases)
    {
        const float position[3] = {c.x, 0, 0};
        // Starts at -1 so that a miss passes only if the call itself writes 0.
        float depth = -1;
        EXPECT_EQ(c.hit, BoxObstaclePenetration(corners, position, 0.3f, -0.5f, 0.5f, depth))
            << c.x;
        EXPECT_NEAR(c.depth, depth, 1e-5f) << c.x;
    }
}

TEST(ObstacleShapes, CapsuleSlices)
{
    const Vector3f extents(0.5f, 1, 0.5f);
    const Vector3f up(0, 1, 0);
    Vector2f segment[2];
    float radius = 0;
    EXPECT_EQ(0, CapsuleSliceSegment(Vector3f(0, 0, 0), extents, up, 3, 4, segment, radius));
    ASSERT_EQ(1, CapsuleSliceSegment(Vector3f(0, 0, 0), extents, up, 0.7f, 4, segment, radius));
    // The half height of 1 includes the round cap, so the cap's centre is at 0.5. The slice starts
    // at 0.7, which is 0.2 higher, and the circle there has radius sqrt(0.5² - 0.2²).
    EXPECT_NEAR(std::sqrt(0.25f - 0.04f), radius, 1e-6f);
    EXPECT_EQ(Vector2f(0, 0), segment[0]);
    // Through the straight part: the whole radius.
    EXPECT_EQ(2, CapsuleSliceSegment(Vector3f(0, 0, 0), extents, up, -0.2f, 0.2f, segment, radius));
    EXPECT_FLOAT_EQ(0.5f, radius);

    // A lying capsule (axis x) seen from an agent beside its straight part.
    const float agent[3] = {0.3f, 0, 0.8f};
    float depth = 0;
    EXPECT_EQ(1, CapsuleObstaclePenetration(Vector3f(0, 0, 0), extents, Vector3f(1, 0, 0), agent,
                                            0.4f, -0.5f, 0.5f, depth));
    // At x 0.3 the agent is beside the straight part, which ends at 0.5, so only z counts: 0.5 +
    // 0.4 - 0.8 = 0.1. At z 1.0 the gap exceeds the summed radii of 0.9.
    EXPECT_NEAR(0.1f, depth, 1e-5f);
    const float far[3] = {0.3f, 0, 1.0f};
    EXPECT_EQ(0, CapsuleObstaclePenetration(Vector3f(0, 0, 0), extents, Vector3f(1, 0, 0), far,
                                            0.4f, -0.5f, 0.5f, depth));
}

TEST(ObstacleShapes, ConvexHullDropsInnerAndCollinearPoints)
{
    const Vector2f line[3] = {{0, 0}, {1, 1}, {2, 2}};
    Vector2f out[8];
    // A line keeps only its two ends (no area: callers need three vertices).
    ASSERT_EQ(2, ConvexHull2D(line, 3, out));
    EXPECT_EQ(Vector2f(0, 0), out[0]);
    EXPECT_EQ(Vector2f(2, 2), out[1]);
    // A single point gives 0, not 1.
    EXPECT_EQ(0, ConvexHull2D(line, 1, out));
    const Vector2f square[5] = {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}};
    ASSERT_EQ(4, ConvexHull2D(square, 5, out));
    for (int i = 0; i < 4; ++i)
    {
        const Vector2f &a = out[i], &b = out[(i + 1) % 4], &c = out[(i + 2) % 4];
        // Strictly positive for each corner, so a collinear point left in would fail. The sign is
        // also the winding of the box outline above: (0,0), (0,2), (2,2) gives 4.
        EXPECT_GT((b.y - a.y) * (c.x - a.x) - (b.x - a.x) * (c.y - a.y), 0.0f) << i;
    }
}

TEST(ObstacleShapes, UprightBoxHullHasMitredSidesATopAndABottom)
{
    const CarveShape box = MakeShape(1, Vector3f(1, 1, 1), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    Plane planes[kCarveHullMaxPlanes];
    int count = 0;
    ASSERT_TRUE(BuildBoxCarveHull(box, Vector3f(0, 0, 0), 2.0f, 0.5f, planes, count));
    ASSERT_EQ(6, count);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(0.0f, planes[i].normal.y);
        EXPECT_NEAR(1.0f, std::fabs(planes[i].normal.x) + std::fabs(planes[i].normal.z), 1e-6f);
        // The half size 1 plus the radius 0.5. The sides come first, then the bottom, then the
        // top.
        EXPECT_NEAR(-1.5f, planes[i].distance, 1e-5f) << i;
    }
    EXPECT_EQ(Vector3f(0, -1, 0), planes[4].normal);
    EXPECT_FLOAT_EQ(-3.0f, planes[4].distance);  // walkableHeight below the bottom
    EXPECT_EQ(Vector3f(0, 1, 0), planes[5].normal);
    EXPECT_FLOAT_EQ(-1.0f, planes[5].distance);  // at the top
}

TEST(ObstacleShapes, TiltedBarGetsHorizontalPlanesATiltedCubeDoesNot)
{
    // Rounded, so the axes are not quite unit length; the normals below allow 1e-3 for it.
    const float s = 0.7071f;
    const CarveShape bar =
        MakeShape(1, Vector3f(0.1f, 0.1f, 1), Vector3f(0, s, s), Vector3f(0, -s, s));
    Plane planes[kCarveHullMaxPlanes];
    int count = 0;
    ASSERT_TRUE(BuildBoxCarveHull(bar, Vector3f(0, 0, 0), 2.0f, 0.5f, planes, count));
    const float length = std::sqrt(0.55f * 0.55f + 0.45f * 0.45f);
    const Plane& top = planes[count - 3];
    // The bar's own face normal has y and z both near 0.707; the expected plane leans further up,
    // with y 0.774 and z 0.633.
    EXPECT_NEAR(0.55f / length, top.normal.y, 1e-3f);
    EXPECT_NEAR(0.774f, top.normal.y, 1e-3f);
    EXPECT_NEAR(0.45f / length, top.normal.z, 1e-3f);
    EXPECT_EQ(Vector3f(0, -1, 0), planes[count - 2].normal);
    EXPECT_FLOAT_EQ(bar.bounds.m_Min.y - 2.0f, planes[count - 2].distance);
    EXPECT_EQ(Vector3f(0, 1, 0), planes[count - 1].normal);
    EXPECT_FLOAT_EQ(-bar.bounds.m_Max.y, planes[count - 1].distance);

    const CarveShape cube = MakeShape(1, Vector3f(1, 1, 1), Vector3f(0, s, s), Vector3f(0, -s, s));
    ASSERT_TRUE(BuildBoxCarveHull(cube, Vector3f(0, 0, 0), 2.0f, 0.5f, planes, count));
    EXPECT_NEAR(1.0f, planes[count - 1].normal.y, 1e-5f);
    EXPECT_NEAR(-1.0f, planes[count - 2].normal.y, 1e-5f);
    // Had another bottom and top been appended, the cube's own top would sit in this slot with a
    // normal y near 1.
    EXPECT_NEAR(0.0f, planes[count - 3].normal.y, 1e-5f);  // a side, not a third cap
}

TEST(ObstacleShapes, UprightCapsuleHullIsTheWidenedOctagon)
{
    const CarveShape capsule =
        MakeShape(0, Vector3f(0.5f, 1, 0.5f), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
    Plane planes[kCarveHullMaxPlanes];
    int count = 0;
    ASSERT_TRUE(BuildCapsuleCarveHull(capsule, Vector3f(0, 0, 0), 2.0f, 0.25f, planes, count));
    ASSERT_EQ(10, count);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(0.0f, planes[i].normal.y);
        EXPECT_NEAR(-(0.5f + 0.25f), planes[i].distance, 1e-4f) << i;
    }
    // The last plane is the top. 1.0823922 equals 1 / cos(22.5°), the ratio of a regular octagon's
    // corner distance to its side distance, which puts this plane at about 1.041, a little above
    // the capsule's real top at 1.
    EXPECT_NEAR(-(1.0f * 0.5f + 0.5f * 1.0823922f), planes[9].distance, 1e-5f);
}
