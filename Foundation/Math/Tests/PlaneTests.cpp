/*
 * Checks IntersectSegmentPlane with a table of segments against the plane y = 2: whether each one
 * meets the plane and, if it does, at which point.
 */
#include <gtest/gtest.h>

#include "Foundation/Math/Plane.h"

namespace
{
TEST(Plane, SegmentsMeetThePlaneOnlyBetweenTheirEnds)
{
    const Plane ground = {Vector3f(0, 1, 0), -2.0f};  // y = 2
    struct Case
    {
        const char* name;
        Vector3f start, end;
        bool meets;
        Vector3f point;
    };
    // In the first row the height goes from 0 to 4, so y = 2 lies at t = 0.5 and the point is (1,
    // 2, 3). A segment that ends exactly on the plane still meets it.
    const Case cases[] = {
        {"crossing", Vector3f(1, 0, 1), Vector3f(1, 4, 5), true, Vector3f(1, 2, 3)},
        {"ending on it", Vector3f(0, 0, 0), Vector3f(0, 2, 0), true, Vector3f(0, 2, 0)},
        {"from above", Vector3f(0, 6, 0), Vector3f(0, 0, 0), true, Vector3f(0, 2, 0)},
        {"ending before it", Vector3f(0, 0, 0), Vector3f(0, 1.5f, 0), false, {}},
        {"starting past it", Vector3f(0, 3, 0), Vector3f(0, 5, 0), false, {}},
        {"parallel", Vector3f(0, 1, 0), Vector3f(5, 1, 5), false, {}},
        {"parallel within the tolerance", Vector3f(0, 0, 0), Vector3f(1, 5e-7f, 0), false, {}},
    };
    for (const Case& c : cases)
    {
        // Preset to a point that no row expects, so a hit that left out unwritten would fail
        // below.
        Vector3f out(-9, -9, -9);
        EXPECT_EQ(IntersectSegmentPlane(c.start, c.end, ground, out), c.meets) << c.name;
        if (c.meets)
        {
            EXPECT_FLOAT_EQ(out.x, c.point.x) << c.name;
            EXPECT_FLOAT_EQ(out.y, c.point.y) << c.name;
            EXPECT_FLOAT_EQ(out.z, c.point.z) << c.name;
        }
    }
}
}  // namespace
