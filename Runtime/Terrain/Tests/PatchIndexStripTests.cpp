// The patch index strips: for every edge mask the strip's triangles tile the
// patch exactly once with one winding and leave out the odd vertices of
// stitched edges; each strip is built once and shared.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Runtime/Mesh/MeshUtility.h"
#include "Runtime/Terrain/PatchIndexStrips.h"

namespace
{
// Takes the strips apart into triangles and checks them as geometry on a patch of 16 * 16 quads.
// TrianglesOf fetches a strip and destripifies it, VertexOf places its indices on the grid, and
// SignedArea and Inside then give winding, total area and coverage. A set mask bit keeps an edge
// at full detail, and a clear bit stitches it, leaving out its odd vertices.
struct Point
{
    double i, j;
};

Point VertexOf(uint32_t index)
{
    // Integer division comes before the conversion to double: index 18 is (1, 1), and index 288 is
    // the far corner (16, 16).
    return {double(index / 17), double(index % 17)};
}

double SignedArea(Point a, Point b, Point c)
{
    return 0.5 * ((b.i - a.i) * (c.j - a.j) - (c.i - a.i) * (b.j - a.j));
}

bool Inside(Point p, Point a, Point b, Point c)
{
    // The three areas must share one strict sign, so either winding is accepted and a point on an
    // edge counts as outside.
    const double d1 = SignedArea(p, a, b), d2 = SignedArea(p, b, c), d3 = SignedArea(p, c, a);
    return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

dynamic_array<uint32_t> TrianglesOf(uint32_t mask)
{
    int count = -1;
    const uint16_t* strip = GetPatchIndexStrip(mask, count);
    // A function that returns a value cannot use ASSERT, so the count is tested again before the
    // strip is read.
    EXPECT_GT(count, 0) << mask;
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    if (count > 0)
        AppendDestripified(strip, uint32_t(count), triangles);
    return triangles;
}

TEST(PatchIndexStrips, MasksGiveTheirTriangleCounts)
{
    EXPECT_EQ(TrianglesOf(15).size() / 3, 512u);
    EXPECT_EQ(TrianglesOf(0).size() / 3, 480u);
    for (uint32_t mask = 0; mask < 16; ++mask)
    {
        // A stitched edge loses 8 odd vertices and with them 8 triangles, or 24 indices: mask 0
        // gives 1536 - 96 = 1440 indices, which are the 480 triangles above.
        const int clear = 4 - __builtin_popcount(mask);
        EXPECT_EQ(TrianglesOf(mask).size(), size_t(1536 - 24 * clear)) << mask;
    }
}

TEST(PatchIndexStrips, EveryMaskTilesThePatchOnceWithOneWinding)
{
    // Points inside each quad that no triangle edge of the grid passes through.
    const Point offsets[] = {{0.37, 0.71}, {0.81, 0.13}, {0.23, 0.29}, {0.62, 0.54}};
    for (uint32_t mask = 0; mask < 16; ++mask)
    {
        SCOPED_TRACE(mask);
        const dynamic_array<uint32_t> triangles = TrianglesOf(mask);
        double area = 0;
        int positive = 0, negative = 0;
        std::set<uint32_t> used;
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            const double a = SignedArea(VertexOf(triangles[t]), VertexOf(triangles[t + 1]),
                                        VertexOf(triangles[t + 2]));
            area += std::fabs(a);
            (a > 0 ? positive : negative) += 1;
            used.insert({triangles[t], triangles[t + 1], triangles[t + 2]});
        }
        // Areas of grid triangles are multiples of 0.5, so the sum is exact. It could still hide
        // an overlap beside a gap, which is why points are tested as well.
        EXPECT_EQ(area, 256.0);
        EXPECT_TRUE(positive == 0 || negative == 0) << positive << " " << negative;
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j)
                for (const Point& offset : offsets)
                {
                    const Point p{i + offset.i, j + offset.j};
                    int covering = 0;
                    for (size_t t = 0; t < triangles.size(); t += 3)
                        covering += Inside(p, VertexOf(triangles[t]), VertexOf(triangles[t + 1]),
                                           VertexOf(triangles[t + 2]));
                    EXPECT_EQ(covering, 1) << i << " " << j;
                }
        // A stitched edge uses only its even vertices.
        struct Edge
        {
            uint32_t bit;
            int fixedI, fixedJ;  // -1: the running coordinate
        };
        for (const Edge& edge : {Edge{1, 0, -1}, Edge{2, 16, -1}, Edge{4, -1, 16}, Edge{8, -1, 0}})
        {
            if ((mask & edge.bit) != 0)
                continue;
            for (int k = 1; k < 16; k += 2)
            {
                const int i = edge.fixedI >= 0 ? edge.fixedI : k;
                const int j = edge.fixedJ >= 0 ? edge.fixedJ : k;
                EXPECT_EQ(used.count(uint32_t(17 * i + j)), 0u) << "edge " << edge.bit << " " << k;
            }
        }
        if (mask == 15)
        {
            // With no edge stitched, the whole 17 * 17 grid has to be in use.
            EXPECT_EQ(used.size(), 289u);
        }
    }
}

TEST(PatchIndexStrips, StripsAreBuiltOnceForTheLowFourBits)
{
    int first = 0, again = 0, high = 0;
    const uint16_t* strip = GetPatchIndexStrip(0, first);
    EXPECT_EQ(GetPatchIndexStrip(0, again), strip);
    EXPECT_EQ(again, first);
    // Bits above the fourth are ignored: 16 & 15 = 0 leads to the strip of mask 0.
    EXPECT_EQ(GetPatchIndexStrip(16, high), strip);
    EXPECT_EQ(high, first);
    EXPECT_NE(GetPatchIndexStrip(7, again), strip);
}
}  // namespace
