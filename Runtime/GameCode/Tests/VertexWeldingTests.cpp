/*
 * Exercises WeldVertices, which merges equal positions in place, rewrites the index list to match
 * and fills a remap from each input vertex to its kept one. The larger tests copy their input
 * before the call and hand copy and result to ExpectWeldedLike, which repeats the weld by plain
 * search and compares positions, remap and indices. The others spell out small expected arrays by
 * hand. Between them they cover merging, input with nothing to merge, float edge cases, the upper
 * limit of 16-bit indices and refused input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include "Foundation/Math/Vector3.h"
#include "Runtime/GameCode/VertexWelding.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The element type is deduced from Vector3f values, but integer literals would deduce int, so
// index arrays have to name uint16_t.
template <class T>
dynamic_array<T> Array(std::initializer_list<T> values)
{
    dynamic_array<T> array;
    array.assign(values.begin(), values.end());
    return array;
}

// Compares bytes where == compares values: 0.0 and -0.0 differ here, and a NaN matches an
// identical NaN. That shows which of several equal vertices was kept.
bool SameBits(const Vector3f& a, const Vector3f& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// A unit cube with four vertices per face, two triangles per face.
void MakeCube(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices)
{
    // Each face fixes one axis at 0 or 1, and the two bits of corner give the other two
    // coordinates. With axis 1, side 1 and corner 2, c[1] is 1, c[2] is 0 and c[0] is 1, which
    // gives (1, 1, 0).
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float side : {0.0f, 1.0f})
        {
            // Read before the four corners are pushed, so that base + 0 to base + 3 name this
            // face's own vertices.
            uint16_t base = uint16_t(positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                float c[3];
                c[axis] = side;
                c[(axis + 1) % 3] = float(corner & 1);
                c[(axis + 2) % 3] = float(corner >> 1);
                positions.push_back(Vector3f(c[0], c[1], c[2]));
            }
            // The two triangles share the edge between corners 1 and 2. Six indices for each of
            // six faces make 36.
            for (uint16_t i : {0, 1, 2, 2, 1, 3})
                indices.push_back(uint16_t(base + i));
        }
    }
}

// What welding must give: each input vertex mapped to the first equal
// position, kept positions in the order of their first use.
void ExpectWeldedLike(const std::vector<Vector3f>& input, const std::vector<uint16_t>& inputIndices,
                      const dynamic_array<Vector3f>& positions,
                      const dynamic_array<uint16_t>& indices, const dynamic_array<uint16_t>& remap)
{
    // A quadratic search that needs no hash, so it can't share a hashing mistake with the code
    // under test. A position holding NaN equals nothing, itself included, so each one gets a new
    // entry.
    std::vector<Vector3f> kept;
    std::vector<uint16_t> expectedRemap;
    for (const Vector3f& v : input)
    {
        size_t f = 0;
        while (f < kept.size() && !(kept[f] == v))
            ++f;
        if (f == kept.size())
            kept.push_back(v);
        expectedRemap.push_back(uint16_t(f));
    }
    // The sizes are asserted before the loops index by them. A failed ASSERT leaves only this
    // helper; the calling test runs on.
    ASSERT_EQ(positions.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        ASSERT_TRUE(SameBits(positions[i], kept[i])) << i;
    ASSERT_EQ(std::vector<uint16_t>(remap.begin(), remap.end()), expectedRemap);
    ASSERT_EQ(indices.size(), inputIndices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(indices[i], expectedRemap[inputIndices[i]]) << i;
}

TEST(WeldVertices, CubeOfTwentyFourVerticesWeldsToEight)
{
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices;
    MakeCube(positions, indices);
    ASSERT_EQ(positions.size(), 24u);
    // WeldVertices changes both arrays in place, so the comparison below needs copies taken first.
    std::vector<Vector3f> before(positions.begin(), positions.end());
    std::vector<uint16_t> indicesBefore(indices.begin(), indices.end());

    dynamic_array<uint16_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 8u);
    ASSERT_EQ(indices.size(), 36u);
    // Whatever the numbering, each triangle corner must still land on the position it had before.
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(positions[indices[i]], before[indicesBefore[i]]) << i;
    ExpectWeldedLike(before, indicesBefore, positions, indices, remap);
}

TEST(WeldVertices, DistinctPositionsAreLeftAlone)
{
    dynamic_array<Vector3f> positions =
        Array({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)});
    dynamic_array<uint16_t> indices = Array<uint16_t>({0, 1, 2, 3, 2, 1});
    // Starts with stale content of the wrong length, to show that remap is replaced by the
    // identity mapping even when the result is false.
    dynamic_array<uint16_t> remap = Array<uint16_t>({9, 9});
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 4u);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()),
              (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(std::vector<uint16_t>(remap.begin(), remap.end()),
              (std::vector<uint16_t>{0, 1, 2, 3}));

    // Here remap still holds four entries from the call above, so finding it empty proves that the
    // call cleared it.
    dynamic_array<Vector3f> none;
    dynamic_array<uint16_t> noIndices;
    EXPECT_FALSE(WeldVertices(none, noIndices, remap));
    EXPECT_TRUE(remap.empty());
}

// Equality is float equality: the signs of zero merge, NaN never does, and
// the nearest different float stays apart.
TEST(WeldVertices, PositionsMergeExactlyWhenEqualAsFloats)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The float directly above 3, the smallest difference a coordinate of 3 can have in that
    // direction.
    const float next = std::nextafter(3.0f, 4.0f);
    std::vector<Vector3f> input = {
        Vector3f(0.0f, 0.0f, 0.0f),    Vector3f(-0.0f, 0.0f, -0.0f), Vector3f(0.0f, -0.0f, 0.0f),
        Vector3f(-0.0f, -0.0f, -0.0f), Vector3f(1.0f, 2.0f, 3.0f),   Vector3f(1.0f, 2.0f, next),
        Vector3f(nan, 0.0f, 0.0f),     Vector3f(nan, 0.0f, 0.0f),    Vector3f(1.0f, 2.0f, 3.0f),
        Vector3f(-0.0f, 5.0f, -0.0f),  Vector3f(0.0f, 5.0f, 0.0f),
    };
    dynamic_array<Vector3f> positions;
    positions.assign(input.data(), input.data() + input.size());
    // Vertices 7 and 6 are the two NaN positions and stay apart as 4 and 3. Vertex 8 repeats
    // vertex 4 and becomes 1, while 10 and 9 differ only in zero signs and both become 5.
    dynamic_array<uint16_t> indices = Array<uint16_t>({3, 2, 1, 0, 8, 5, 7, 6, 10, 9});
    dynamic_array<uint16_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 6u);
    EXPECT_EQ(std::vector<uint16_t>(remap.begin(), remap.end()),
              (std::vector<uint16_t>{0, 0, 0, 0, 1, 2, 3, 4, 1, 5, 5}));
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()),
              (std::vector<uint16_t>{0, 0, 0, 0, 1, 2, 4, 3, 5, 5}));
    EXPECT_TRUE(SameBits(positions[5], Vector3f(-0.0f, 5.0f, -0.0f)));  // the first one is kept
}

// Many vertices drawn from a small set, with both zero signs: every
// duplicate merges into its first occurrence, however the hash spreads them.
TEST(WeldVertices, RandomDuplicatesMergeIntoTheirFirstOccurrence)
{
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(3);
    std::vector<Vector3f> pool;
    for (int i = 0; i < 300; ++i)
    {
        auto coordinate = [&]
        {
            // Two picks in five give a zero of either sign; the rest give a multiple of 0.5 from
            // -1.5 to 1.5. So few values make equal positions likely within the pool itself.
            int pick = int(random() % 5);
            return pick == 0 ? 0.0f : pick == 1 ? -0.0f : float(int(random() % 7) - 3) * 0.5f;
        };
        pool.push_back(Vector3f(coordinate(), coordinate(), coordinate()));
    }
    std::vector<Vector3f> input;
    for (int i = 0; i < 5000; ++i)
        input.push_back(pool[random() % pool.size()]);
    // With 3000 indices for 5000 vertices, many vertices are not referenced at all, yet remap must
    // still cover them.
    std::vector<uint16_t> inputIndices;
    for (int i = 0; i < 3000; ++i)
        inputIndices.push_back(uint16_t(random() % input.size()));

    dynamic_array<Vector3f> positions;
    positions.assign(input.data(), input.data() + input.size());
    dynamic_array<uint16_t> indices;
    indices.assign(inputIndices.data(), inputIndices.data() + inputIndices.size());
    dynamic_array<uint16_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    ExpectWeldedLike(input, inputIndices, positions, indices, remap);
    EXPECT_LT(positions.size(), 300u);
}

// The loop makes 65535 distinct positions, and the copy of vertex 7 fills the last slot, 65535.
// Index 65535 must therefore become 7, while 65534, the highest kept vertex, stays as it is. Whole
// numbers of this size are exact in a float, so no two positions merge by rounding.
TEST(WeldVertices, AllSixteenBitIndicesAreReachable)
{
    std::vector<Vector3f> input;
    for (uint32_t i = 0; i < kMaxWeldVertices - 1; ++i)
        input.push_back(Vector3f(float(i), 1.0f, 2.0f));
    input.push_back(input[7]);
    dynamic_array<Vector3f> positions;
    positions.assign(input.data(), input.data() + input.size());
    dynamic_array<uint16_t> indices = Array<uint16_t>({65535, 65534, 7, 0});
    dynamic_array<uint16_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), kMaxWeldVertices - 1);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()),
              (std::vector<uint16_t>{7, 65534, 7, 0}));
}

// Refused input is reported and left as it was.
TEST(WeldVertices, RefusesIndicesPastTheVerticesAndTooManyVertices)
{
    // The first two positions are equal, so a weld would leave two; a size of 3 shows that nothing
    // was touched. Index 3 is the first value past the end.
    dynamic_array<Vector3f> positions =
        Array({Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(2, 2, 2)});
    dynamic_array<uint16_t> indices = Array<uint16_t>({0, 1, 3});
    dynamic_array<uint16_t> remap;
    TestLog::ExpectError("Cannot weld vertices: index 3 is out of range (3 vertices)");
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(indices[2], 3);
    EXPECT_TRUE(remap.empty());

    // One vertex too many, all at the same place. They would weld to a single vertex, so the limit
    // applies to the input count, not to the result. The indices are in range, leaving the count
    // as the only reason to refuse.
    dynamic_array<Vector3f> many(kMaxWeldVertices + 1, kMemDynamicArray);
    for (Vector3f& v : many)
        v = Vector3f(0, 0, 0);
    dynamic_array<uint16_t> someIndices = Array<uint16_t>({0, 1, 2});
    TestLog::ExpectError("Cannot weld 65537 vertices: 16-bit indices reach only 65536");
    EXPECT_FALSE(WeldVertices(many, someIndices, remap));
    EXPECT_EQ(many.size(), kMaxWeldVertices + 1);
    EXPECT_EQ(someIndices[2], 2);
}
}  // namespace
