// The culling geometry: boxes against planes, boxes and spheres, rays, frustum
// corners and slices, polygon clipping and the light hull.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Runtime/Camera/Intersection.h"

namespace
{
const Vector3f kZero(0.0f, 0.0f, 0.0f);

// e is the half-size on each axis, so the default box reaches 1 from its centre and is 2 wide.
AABB Box(float x, float y, float z, float e = 1.0f)
{
    return AABB(Vector3f(x, y, z), Vector3f(e, e, e));
}

// The six planes of an axis box [-s, s]³, normals inward.
void CubePlanes(float s, Plane planes[6])
{
    // A point is inside a plane when dot(normal, point) + distance is at least 0. Plane 1 gives -x
    // + s >= 0, which is x <= s. Planes 2k and 2k + 1 bound axis k from below and above, and later
    // tests rely on this order.
    planes[0] = {Vector3f(1, 0, 0), s};
    planes[1] = {Vector3f(-1, 0, 0), s};
    planes[2] = {Vector3f(0, 1, 0), s};
    planes[3] = {Vector3f(0, -1, 0), s};
    planes[4] = {Vector3f(0, 0, 1), s};
    planes[5] = {Vector3f(0, 0, -1), s};
}

TEST(IntersectionTest, BoxAgainstPlanesCountsTouchingAsInside)
{
    const Plane ground{Vector3f(0, 0, 1), 0.0f};  // inside: z >= 0
    struct Case
    {
        const char* name;
        AABB box;
        bool inside;
    } cases[] = {
        {"touching from behind", Box(0, 0, -1), true},
        {"just behind", Box(0, 0, -1.001f), false},
        {"straddling", Box(0, 0, 0.5f), true},
        {"in front", Box(0, 0, 5), true},
    };
    // The two functions answer opposite questions and must agree at the boundary. What counts is
    // the box corner farthest along the normal: centred at z = -1 it reaches exactly 0 and is
    // inside, at -1.001 it reaches -0.001 and is behind.
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBPlanes(c.box, &ground, 1), c.inside) << c.name;
        EXPECT_EQ(!IsAABBBehindPlane(c.box, ground), c.inside) << c.name;
    }
    // With no planes nothing can reject the box, however far away it is.
    EXPECT_TRUE(IntersectAABBPlanes(Box(0, 0, -50), &ground, 0));

    Plane cube[6];
    CubePlanes(2.0f, cube);
    // The box starts at x = 1.9, just short of the plane at 2. The next one starts at 2.1 and is
    // wholly outside.
    EXPECT_TRUE(IntersectAABBFrustum(Box(2.9f, 0, 0), cube));
    EXPECT_FALSE(IntersectAABBFrustum(Box(3.1f, 0, 0), cube));
}

TEST(IntersectionTest, MaskedPlanesTestOnlyTheirBits)
{
    Plane cube[6];
    CubePlanes(2.0f, cube);
    const AABB beyondRight = Box(5, 0, 0);  // behind plane 1 only
    struct Case
    {
        // Bit i switches plane i on. 0x02 is plane 1 alone, which rejects the box, 0x3D is the
        // other five, and 0 tests nothing and so accepts.
        uint32_t mask;
        bool inside;
    } cases[] = {{0x3F, false}, {0x02, false}, {0x3D, true}, {0x01, true}, {0x00, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IntersectAABBPlanesMasked(beyondRight, cube, c.mask), c.inside) << c.mask;
}

TEST(IntersectionTest, SixPlanesTransposeToEightRepeatingTheLast)
{
    Plane planes[6];
    // The tens digit tells the component and the units digit the plane, so a value in the wrong
    // lane or the wrong array is noticed.
    for (int i = 0; i < 6; ++i)
        planes[i] = {Vector3f(float(i), float(10 + i), float(20 + i)), float(30 + i)};
    SimdPlanes blocks[2];
    // The result is the lane count, the plane count rounded up to a multiple of four. It is what
    // the SIMD tests take as their count.
    EXPECT_EQ(TransposePlanesForSIMD(planes, 6, blocks), 8);
    for (int lane = 0; lane < 8; ++lane)
    {
        // Spare lanes repeat the last plane. Testing a plane twice cannot change the answer,
        // whereas leftover values in those lanes could.
        const Plane& p = planes[lane < 6 ? lane : 5];
        EXPECT_EQ(blocks[lane / 4].x[lane % 4], p.normal.x) << lane;
        EXPECT_EQ(blocks[lane / 4].y[lane % 4], p.normal.y) << lane;
        EXPECT_EQ(blocks[lane / 4].z[lane % 4], p.normal.z) << lane;
        EXPECT_EQ(blocks[lane / 4].distance[lane % 4], p.distance) << lane;
    }
    EXPECT_EQ(TransposePlanesForSIMD(planes, 4, blocks), 4);
    EXPECT_EQ(TransposePlanesForSIMD(planes, 0, blocks), 0);
}

TEST(IntersectionTest, SimdPlaneTestAgreesWithThePlainOneOnRandomBoxes)
{
    // A fixed seed keeps the planes and boxes the same from run to run.
    std::mt19937 random(80);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // These counts leave 3, 3, 2, 1 and 2 spare lanes, so padding is in play each time. Ten planes
    // fill 12 lanes, hence the three blocks below.
    for (int planeCount : {1, 5, 6, 7, 10})
    {
        std::vector<Plane> planes(static_cast<size_t>(planeCount));
        // Distances run from -2 to 6, mostly positive, so the planes tend to keep the region
        // around the origin where the boxes are spread.
        for (Plane& p : planes)
            p = {Normalize(Vector3f(unit(random), unit(random), unit(random))),
                 4.0f * unit(random) + 2.0f};
        SimdPlanes blocks[3];
        const int lanes = TransposePlanesForSIMD(planes.data(), planeCount, blocks);
        int inside = 0;
        for (int i = 0; i < 5000; ++i)
        {
            const AABB box(Vector3f(10 * unit(random), 10 * unit(random), 10 * unit(random)),
                           Vector3f(unit(random) + 1, unit(random) + 1, unit(random) + 1));
            const bool expected = IntersectAABBPlanes(box, planes.data(), planeCount);
            ASSERT_EQ(IntersectAABBPlanesSIMD(box, blocks, lanes), expected)
                << planeCount << " " << i;
            inside += expected;
        }
        // Both answers have to occur, or the agreement above would prove little: two functions
        // that reject everything would agree too.
        EXPECT_GT(inside, 0) << planeCount;
        EXPECT_LT(inside, 5000) << planeCount;
    }
    // A box exactly touching counts as inside in both.
    const Plane ground{Vector3f(0, 0, 1), 0.0f};
    SimdPlanes block;
    // One plane still fills a block of four lanes, which is why 4 is passed below.
    TransposePlanesForSIMD(&ground, 1, &block);
    EXPECT_TRUE(IntersectAABBPlanesSIMD(Box(0, 0, -1), &block, 4));
}

TEST(IntersectionTest, BoxesTouchingIntersectOnlyWhenNotStrict)
{
    struct Case
    {
        const char* name;
        AABB b;
        bool overlaps;
        bool strictlyOverlaps;
    } cases[] = {
        {"touching faces", Box(2, 0, 0), true, false},
        {"touching corners", Box(2, 2, 2), true, false},
        {"overlapping", Box(1.5f, 0.5f, 0), true, true},
        {"apart", Box(2.01f, 0, 0), false, false},
    };
    // This box spans -1 to 1. A centre 2 away equals the sum of the half-sizes, which passes the
    // plain test and fails the strict one.
    const AABB a = Box(0, 0, 0);
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectAABBAABB(a, c.b), c.overlaps) << c.name;
        EXPECT_EQ(IntersectAABBAABBStrict(a, c.b), c.strictlyOverlaps) << c.name;
    }
}

TEST(IntersectionTest, MinMaxBoxOverlapAndIntersection)
{
    const MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    const MinMaxAABB touching(Vector3f(2, 0, 0), Vector3f(3, 1, 1));
    // The gap is in y alone, 2 against 2.5. One separated axis is enough to keep boxes apart.
    const MinMaxAABB apart(Vector3f(0, 2.5f, 0), Vector3f(1, 3, 1));
    const MinMaxAABB overlapping(Vector3f(1, -1, 1), Vector3f(3, 1, 5));
    EXPECT_TRUE(IntersectMinMaxAABB(a, touching));
    EXPECT_FALSE(IntersectMinMaxAABB(a, apart));

    // The odd starting value shows that a miss leaves the output as it was.
    MinMaxAABB out(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
    EXPECT_FALSE(IntersectionAABB(a, apart, out));
    EXPECT_EQ(out.m_Min, Vector3f(7, 7, 7));
    EXPECT_TRUE(IntersectionAABB(a, overlapping, out));
    // The overlap takes the larger minimum and the smaller maximum on each axis. In y that is
    // max(0, -1) = 0 and min(2, 1) = 1.
    EXPECT_EQ(out.m_Min, Vector3f(1, 0, 1));
    EXPECT_EQ(out.m_Max, Vector3f(2, 1, 2));
}

TEST(IntersectionTest, BoxAgainstSphereNeedsTheDistanceBelowTheRadius)
{
    const AABB box = Box(0, 0, 0);
    // A centre inside the box is at distance 0, so a small radius is enough.
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere{Vector3f(0.5f, 0, 0), 0.1f}));
    // The face is at x = 1, so the distance is 1.9 against a radius of 2. At x = 3 below it is
    // exactly 2 and misses, unlike the plane and box tests, where touching counts.
    EXPECT_TRUE(IntersectAABBSphere(box, Sphere{Vector3f(2.9f, 0, 0), 2.0f}));
    EXPECT_FALSE(IntersectAABBSphere(box, Sphere{Vector3f(3, 0, 0), 2.0f}));  // exactly touching
}

TEST(IntersectionTest, TransformedBoxAgainstSphere)
{
    const AABB unit(kZero, Vector3f(1, 1, 1));
    Matrix4x4f uniform;
    // The box becomes x 8 to 12. A sphere at 12.6 is 0.6 from it, so radius 0.5 misses and 0.7
    // hits.
    uniform.SetTRS(Vector3f(10, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
    Matrix4x4f stretched;  // rotated 45° about z, then scaled (4, 0.5, 1)
    // In the world the long axis points along (1, 1, 0) with half-length 4 and the thin one along
    // (-1, 1, 0) with 0.5. The point (2.7, 2.7) is 3.82 along the long axis and so inside, while
    // (-2, 2) is 2.83 along the thin one, far past 0.5.
    stretched.SetTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0.38268343f, 0.92387953f),
                     Vector3f(4, 0.5f, 1));
    Matrix4x4f skewed;
    skewed.SetIdentity();
    // x becomes x + y, so at y = 0.9 the box covers x from -0.1 to 1.9. That takes in 1.8 but
    // leaves -1.8 well outside. The case is passed with the non-uniform type, as the lengths and
    // angles are no longer kept.
    skewed.Get(0, 1) = 1.0f;  // y axis leans along x

    struct Case
    {
        const char* name;
        const Matrix4x4f* matrix;
        uint32_t type;
        Sphere sphere;
        bool hits;
    } cases[] = {
        {"uniform, inside the scaled box",
         &uniform,
         kUniformScaleTransform,
         {Vector3f(11.5f, 0, 0), 0.1f},
         true},
        {"uniform, beyond the scaled box",
         &uniform,
         kUniformScaleTransform,
         {Vector3f(12.6f, 0, 0), 0.5f},
         false},
        {"uniform, within the radius",
         &uniform,
         kUniformScaleTransform,
         {Vector3f(12.6f, 0, 0), 0.7f},
         true},
        {"non-uniform, near the centre",
         &stretched,
         kNonUniformScaleTransform,
         {Vector3f(0.2f, 0, 0), 0.1f},
         true},
        {"non-uniform, along the long axis",
         &stretched,
         kNonUniformScaleTransform,
         {Vector3f(2.7f, 2.7f, 0), 0.2f},
         true},
        // Inside the world box of the rotated box, but beside the thin side.
        {"non-uniform, world box only",
         &stretched,
         kNonUniformScaleTransform,
         {Vector3f(-2.0f, 2.0f, 0), 0.3f},
         false},
        {"skewed, inside the sheared box",
         &skewed,
         kNonUniformScaleTransform,
         {Vector3f(1.8f, 0.9f, 0), 0.05f},
         true},
        {"skewed, beside the sheared box",
         &skewed,
         kNonUniformScaleTransform,
         {Vector3f(-1.8f, 0.9f, 0), 0.1f},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntersectTransformedAABBSphere(unit, *c.matrix, c.type, c.sphere), c.hits)
            << c.name;

    // The first non-uniform case really lies inside the world box.
    AABB world;
    // The world box reaches (4 + 0.5) * 0.707 = 3.18 in x and y, so a test against it alone would
    // report a hit. The sphere has to be tested against the rotated box itself.
    TransformAABB(unit, stretched, world);
    EXPECT_TRUE(IntersectAABBSphere(world, Sphere{Vector3f(-2.0f, 2.0f, 0), 0.3f}));
}

TEST(IntersectionTest, DistanceBehindTheNearestPlane)
{
    Plane cube[6];
    CubePlanes(2.0f, cube);
    EXPECT_EQ(DistanceBehindNearestPlane(Vector3f(0.5f, -1, 1.5f), cube, 6), 0.0f);
    // The point is 3 behind the x plane and 1 behind the y plane, and the smaller distance is
    // returned. Planes it lies in front of do not count; behind none, the result is 0.
    EXPECT_EQ(DistanceBehindNearestPlane(Vector3f(5, 3, 0), cube, 6), 1.0f);
    EXPECT_EQ(DistanceBehindNearestPlane(Vector3f(5, 3, 0), cube, 0), 0.0f);

    // Four planes at a time give the same value, with 6 planes (a padded
    // block) and with 5 (the last one repeated three times).
    for (const int count : {6, 5})
    {
        SimdPlanes blocks[2];
        const int lanes = TransposePlanesForSIMD(cube, count, blocks);
        // Dropping the sixth plane matters for the last point. It is 7 behind in x, 2 in y and 0.5
        // in z, so the answer is 0.5 with six planes and 2 with five.
        for (const Vector3f& p : {Vector3f(0.5f, -1, 1.5f), Vector3f(5, 3, 0), Vector3f(-3, 0, 0),
                                  Vector3f(0, 0, -7), Vector3f(9, -4, 2.5f)})
            EXPECT_EQ(DistanceBehindNearestPlaneSIMD(p, blocks, lanes),
                      DistanceBehindNearestPlane(p, cube, count))
                << count << " planes at " << p.x << ", " << p.y << ", " << p.z;
    }
}

TEST(IntersectionTest, RayAgainstPlane)
{
    const Plane ground{Vector3f(0, 1, 0), 0.0f};
    float distance = 42.0f;
    EXPECT_FALSE(IntersectRayPlane(Vector3f(0, 1, 0), Vector3f(1, 0, 0), ground, distance));
    EXPECT_EQ(distance, 42.0f) << "a parallel ray writes nothing";
    // A slope this slight is treated as parallel. Dividing by it would give a distance of about
    // -1.1 million.
    EXPECT_FALSE(
        IntersectRayPlane(Vector3f(0, 1, 0), Vector3f(1, 0.0000009f, 0), ground, distance));
    EXPECT_EQ(distance, 42.0f);

    // A plane behind the origin also returns false but does write its negative distance. Callers
    // therefore have to go by the return value, not by whether the distance changed.
    EXPECT_FALSE(IntersectRayPlane(Vector3f(0, 2, 0), Vector3f(0, 1, 0), ground, distance));
    EXPECT_EQ(distance, -2.0f) << "a plane behind the origin";
    EXPECT_TRUE(IntersectRayPlane(Vector3f(0, 2, 0), Vector3f(0, -1, 0), ground, distance));
    EXPECT_EQ(distance, 2.0f);
}

TEST(IntersectionTest, RayAgainstTriangle)
{
    // The long side is the line x + y = 2, so (1.5, 1.5) falls outside although both coordinates
    // are within the triangle's bounds.
    const Vector3f a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    struct Case
    {
        const char* name;
        Vector3f origin, direction;
        bool hits;
        float distance;
    } cases[] = {
        {"through the inside", Vector3f(0.5f, 0.5f, 3), Vector3f(0, 0, -1), true, 3.0f},
        {"from the back side", Vector3f(0.5f, 0.5f, -1), Vector3f(0, 0, 1), true, 1.0f},
        {"beside the hypotenuse", Vector3f(1.5f, 1.5f, 3), Vector3f(0, 0, -1), false, 0.0f},
        {"triangle behind the origin", Vector3f(0.5f, 0.5f, -1), Vector3f(0, 0, -1), false, 0.0f},
        {"in the triangle's plane", Vector3f(-1, 0.5f, 0), Vector3f(1, 0, 0), false, 0.0f},
    };
    for (const Case& k : cases)
    {
        // A miss leaves the distance alone even when the triangle is behind the origin, where the
        // plane test above does write.
        float distance = -7.0f;
        EXPECT_EQ(IntersectRayTriangle(k.origin, k.direction, a, b, c, distance), k.hits) << k.name;
        EXPECT_EQ(distance, k.hits ? k.distance : -7.0f) << k.name;
        // The form without a distance must give the same answer.
        EXPECT_EQ(IntersectRayTriangle(k.origin, k.direction, a, b, c), k.hits) << k.name;
    }
    EXPECT_EQ(TriangleArea(a, b, c), 2.0f);
}

TEST(IntersectionTest, RayAgainstBoxWritesEntryAndExitOnlyOnAHit)
{
    const AABB box = Box(0, 0, 0);
    float entry = 9.0f, exit = 9.0f;
    EXPECT_TRUE(IntersectRayAABB(Vector3f(-5, 0, 0), Vector3f(1, 0, 0), box, entry, exit));
    // From x = -5 the ray meets the face at -1 after 4 and leaves through the one at 1 after 6.
    EXPECT_EQ(entry, 4.0f);
    EXPECT_EQ(exit, 6.0f);
    entry = exit = 9.0f;
    // The first miss passes beside the box at y = 3, and the second starts beyond it and points
    // away.
    EXPECT_FALSE(IntersectRayAABB(Vector3f(-5, 3, 0), Vector3f(1, 0, 0), box, entry, exit));
    EXPECT_FALSE(IntersectRayAABB(Vector3f(5, 0, 0), Vector3f(1, 0, 0), box, entry, exit));
    EXPECT_EQ(entry, 9.0f);
    EXPECT_EQ(exit, 9.0f);
}

TEST(IntersectionTest, PyramidPoints)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    Vector3f points[5];
    // The arguments are the matrix, the height along z and the half-size of the base. The apex
    // comes first, then the base corners from (-, -) round to (-, +): the first is (1 - 2, 2 - 2,
    // 3 + 4).
    BuildPyramidPoints(m, 4.0f, 2.0f, points);
    EXPECT_EQ(points[0], Vector3f(1, 2, 3));
    EXPECT_EQ(points[1], Vector3f(-1, 0, 7));
    EXPECT_EQ(points[2], Vector3f(3, 0, 7));
    EXPECT_EQ(points[3], Vector3f(3, 4, 7));
    EXPECT_EQ(points[4], Vector3f(-1, 4, 7));
}

TEST(IntersectionTest, FrustumCornersWithZeroWBecomeZero)
{
    // w = z + 1: the near corners (z = -1) have w = 0.
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(3, 2) = 1.0f;
    Vector3f corners[8];
    CalculateFrustumCorners(m, corners);
    // Dividing by w = 0 would give infinities, so these corners are set to zero instead.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], kZero) << i;
    // The far corners have z = 1 and w = 2, which halves them.
    EXPECT_EQ(corners[4], Vector3f(-0.5f, -0.5f, 0.5f));
    EXPECT_EQ(corners[6], Vector3f(0.5f, 0.5f, 0.5f));

    Matrix4x4f identity;
    identity.SetIdentity();
    CalculateFrustumCorners(identity, corners);
    // Corners 0 to 3 are the near face and 4 to 7 the far one, both going round from (-, -), so i
    // and i + 4 share a side edge.
    EXPECT_EQ(corners[1], Vector3f(1, -1, -1));
    EXPECT_EQ(corners[7], Vector3f(-1, 1, 1));

    Vector3f slice[8];
    // The fractions run along each side edge from near to far. With z from -1 to 1, 0.25 gives -1
    // + 0.5 = -0.5 and 0.5 gives 0.
    SliceFrustumCorners(corners, 0.25f, 0.5f, slice);
    EXPECT_EQ(slice[0], Vector3f(-1, -1, -0.5f));
    EXPECT_EQ(slice[4], Vector3f(-1, -1, 0.0f));
}

// Near face of half-size nearHalf at z = 0, far face of farHalf at z = depth.
void SliceCorners(float nearHalf, float farHalf, float depth, Vector3f corners[8])
{
    // The corners go round in the order CalculateFrustumCorners uses, which the functions taking
    // eight corners depend on.
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = Vector3f(signs[i][0] * nearHalf, signs[i][1] * nearHalf, 0);
        corners[i + 4] = Vector3f(signs[i][0] * farHalf, signs[i][1] * farHalf, depth);
    }
}

TEST(IntersectionTest, FrustumSliceSphereCandidates)
{
    Vector3f corners[8];
    Vector3f center;
    float radius;

    SliceCorners(1.0f, 10.0f, 1.0f, corners);  // wide and shallow
    CalculateFrustumSliceSphere(corners, center, radius);
    EXPECT_EQ(center, Vector3f(0, 0, 1)) << "the far diagonal is the diameter";
    // Half the far diagonal is sqrt(10² + 10²) = 14.14. The near corners are only sqrt(3) from
    // this centre, so they are covered.
    EXPECT_FLOAT_EQ(radius, std::sqrt(200.0f));

    SliceCorners(10.0f, 1.0f, 1.0f, corners);
    // Corners 5 and 7 now lie sqrt(3) from the middle of the near edge between corners 0 and 3.
    // That edge is 20 long, so a sphere of radius 10 on it holds them.
    corners[5] = Vector3f(-9, -1, 1);
    corners[7] = Vector3f(-9, 1, 1);
    CalculateFrustumSliceSphere(corners, center, radius);
    EXPECT_EQ(center, Vector3f(-10, 0, 0)) << "the near edge from corner 0 to corner 3";
    EXPECT_FLOAT_EQ(radius, 10.0f);

    SliceCorners(1.0f, 1.0f, 100.0f, corners);  // long and thin
    CalculateFrustumSliceSphere(corners, center, radius);
    // No single edge or diagonal settles this shape, so the sphere passes through these four
    // corners. Its centre is near (0, 0, 50) and its radius sqrt(2 + 50²), about 50.02.
    for (int i : {0, 3, 5, 7})
        EXPECT_NEAR(Magnitude(corners[i] - center), radius, 1e-3f) << i;
}

TEST(IntersectionTest, SphereThroughFourPoints)
{
    const Vector3f c(1, 2, 3);
    // The four points must not share a plane, or no single sphere would be fixed by them. All lie
    // 2 from c, which makes c the centre.
    const Vector3f points[4] = {c + Vector3f(2, 0, 0), c + Vector3f(0, 2, 0), c + Vector3f(0, 0, 2),
                                c + Vector3f(-2, 0, 0)};
    Vector3f center;
    float radius;
    CalculateSphereThroughFourPoints(points, center, radius);
    EXPECT_NEAR(center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(center.y, 2.0f, 1e-5f);
    EXPECT_NEAR(center.z, 3.0f, 1e-5f);
    EXPECT_NEAR(radius, 2.0f, 1e-5f);
}

TEST(IntersectionTest, ClipPolygonByPlane)
{
    const Vector3f square[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0),
                                Vector3f(-1, 1, 0)};
    Vector3f out[8];
    Vector3f crossings[8];
    // Starting at -1 shows that the count is written even when nothing is left.
    int outCount = -1, crossingCount = 0;

    EXPECT_FALSE(ClipPolygonByPlane(square, 4, Plane{Vector3f(1, 0, 0), -5.0f}, out, outCount,
                                    crossings, crossingCount));
    EXPECT_EQ(outCount, 0) << "wholly behind";
    EXPECT_EQ(crossingCount, 0);

    // This keeps x >= 0. The edge from corner 0 to 1 is cut at (0, -1), corners 1 and 2 stay, and
    // the edge from 2 to 3 is cut at (0, 1). The result keeps the square's winding, and the two
    // cuts are also reported on their own.
    EXPECT_TRUE(ClipPolygonByPlane(square, 4, Plane{Vector3f(1, 0, 0), 0.0f}, out, outCount,
                                   crossings, crossingCount));
    const Vector3f expected[4] = {Vector3f(0, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0),
                                  Vector3f(0, 1, 0)};
    ASSERT_EQ(outCount, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    ASSERT_EQ(crossingCount, 2);
    EXPECT_EQ(crossings[0], Vector3f(0, -1, 0));
    EXPECT_EQ(crossings[1], Vector3f(0, 1, 0));

    // The plane keeps x >= -5 and so the whole input. It is the count of two that rejects it.
    EXPECT_FALSE(ClipPolygonByPlane(square, 2, Plane{Vector3f(1, 0, 0), 5.0f}, out, outCount,
                                    crossings, crossingCount));
    EXPECT_EQ(outCount, 0) << "fewer than three points";
}

TEST(IntersectionTest, ClipAndProjectPolygonsGrowsAndLimitsTheBounds)
{
    // Two triangles at z = 2 under a projection dividing by z.
    const Vector3f points[6] = {Vector3f(0, 0, 2),   Vector3f(1, 0, 2),   Vector3f(0, 1, 2),
                                Vector3f(-8, -8, 2), Vector3f(-7, -8, 2), Vector3f(-8, -7, 2)};
    // The polygons lie one after another in points, and these counts tell where each ends.
    const uint8_t counts[2] = {3, 3};
    Matrix4x4f project;
    project.SetIdentity();
    project.Get(3, 3) = 0.0f;
    project.Get(3, 2) = 1.0f;  // w = z
    MinMaxAABB bounds;
    bounds.Init();
    // Clipping comes before projection. In the triangle that stays, (1, 0, 2) is divided by w = 2
    // and lands at (0.5, 0, 1).
    ClipAndProjectPolygons(points, counts, 2, Plane{Vector3f(1, 0, 0), 0.0f}, project, bounds);
    EXPECT_EQ(bounds.m_Min, Vector3f(0, 0, 1)) << "the second triangle is clipped away";
    EXPECT_EQ(bounds.m_Max, Vector3f(0.5f, 0.5f, 1));

    // The call grows the bounds it is given, so they are emptied again before the next one.
    bounds.Init();
    // Both triangles pass this plane. The second projects to x and y between -4 and -3.5, which
    // the limit brings to -1.
    ClipAndProjectPolygons(points, counts, 2, Plane{Vector3f(0, 0, 1), 0.0f}, project, bounds);
    EXPECT_EQ(bounds.m_Min, Vector3f(-1, -1, 1)) << "x and y limited to [-1, 1]";
    EXPECT_EQ(bounds.m_Max, Vector3f(0.5f, 0.5f, 1));
}

TEST(IntersectionTest, FocusedLightHull)
{
    Vector3f corners[8];
    SliceCorners(1.0f, 2.0f, 4.0f, corners);
    dynamic_array<Vector3f> points(kMemTempAlloc);

    // The box holds the whole slice, so no face is clipped and 6 * 4 points come out, doubled by
    // their exit points.
    const MinMaxAABB around(Vector3f(-5, -5, -1), Vector3f(5, 5, 5));
    CalculateFocusedLightHull(corners, Vector3f(0, -1, 0), around, points);
    ASSERT_EQ(points.size(), 48u) << "six faces of four points, each with its exit point";
    // Points come in pairs: one on the hull, then where a line from it against the light direction
    // leaves the box.
    for (size_t i = 0; i < points.size(); i += 2)
    {
        EXPECT_EQ(points[i + 1].x, points[i].x);
        EXPECT_EQ(points[i + 1].z, points[i].z);
        EXPECT_EQ(points[i + 1].y, 5.0f) << "towards the light, up to the top of the box";
    }

    // A box cutting the slice at z = 2: every point within it, the cut face included.
    const MinMaxAABB cut(Vector3f(-5, -5, -1), Vector3f(5, 5, 2));
    CalculateFocusedLightHull(corners, Vector3f(0, 0, 1), cut, points);
    ASSERT_FALSE(points.empty());
    bool onCut = false;
    for (size_t i = 0; i < points.size(); i += 2)
    {
        EXPECT_LE(points[i].z, 2.0f);
        // The half-size grows from 1 at z = 0 to 2 at z = 4, so the cut at z = 2 has corners at
        // 1.5.
        onCut |= points[i].z == 2.0f && std::fabs(points[i].x) == 1.5f;
        // The light travels along +z here, so the exit points lie at the bottom of the box.
        EXPECT_EQ(points[i + 1].z, -1.0f);
    }
    EXPECT_TRUE(onCut);

    const MinMaxAABB away(Vector3f(50, 50, 50), Vector3f(60, 60, 60));
    CalculateFocusedLightHull(corners, Vector3f(0, -1, 0), away, points);
    // A slice wholly outside the box also clears what the previous call left in points.
    EXPECT_TRUE(points.empty());
}
}  // namespace
