/*
 * Checks reading triangle strips, building them and averaging face normals. The strip table goes
 * through four kinds of output, raw 16-bit and 32-bit buffers and lists of both widths, which must
 * agree on one triangle list per case. Stripping is judged by reading its result back with
 * Destripify, so that test leans on the strip-reading ones. The normals test compares with vectors
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Mesh/MeshUtility.h"

namespace
{
struct StripCase
{
    const char* name;
    std::vector<uint16_t> strip;
    std::vector<uint32_t> triangles;
};

class StripReading : public ::testing::TestWithParam<StripCase>
{
};

TEST_P(StripReading, GivesTheNonDegenerateTrianglesInOneWinding)
{
    const StripCase& c = GetParam();
    const uint32_t n = uint32_t(c.strip.size());
    EXPECT_EQ(CountTrianglesInStrip(c.strip.data(), n), c.triangles.size() / 3);

    // The extra element is a sentinel against writing too far, and it keeps the buffer non-empty
    // for the cases without triangles.
    std::vector<uint16_t> out16(c.triangles.size() + 1, 0xBEEF);
    EXPECT_EQ(Destripify(c.strip.data(), n, out16.data()), c.triangles.size());
    std::vector<uint32_t> out32(c.triangles.size());
    Destripify(c.strip.data(), n, out32.data());
    EXPECT_EQ(out32, c.triangles);
    EXPECT_EQ(out16.back(), 0xBEEF);  // nothing beyond the count

    // Appending keeps what the lists held.
    dynamic_array<uint32_t> list32(kMemTempAlloc);
    list32.push_back(7);
    AppendDestripified(c.strip.data(), n, list32);
    std::vector<uint32_t> expected32 = {7};
    expected32.insert(expected32.end(), c.triangles.begin(), c.triangles.end());
    EXPECT_EQ(std::vector<uint32_t>(list32.begin(), list32.end()), expected32);
    dynamic_array<uint16_t> list16(kMemTempAlloc);
    list16.push_back(7);
    AppendDestripified(c.strip.data(), n, list16);
    EXPECT_EQ(std::vector<uint32_t>(list16.begin(), list16.end()), expected32);
}

// Windows of three consecutive indices form the triangles, and those at odd positions have their
// first two indices swapped to keep the winding: in Quad, 1, 2, 3 becomes 2, 1, 3. In JoinedPieces
// the repeated 2 makes 1, 2, 2 and 2, 2, 3 degenerate, and 2, 3, 4 at position 3 comes out as 3,
// 2, 4.
INSTANTIATE_TEST_SUITE_P(
    Strips, StripReading,
    ::testing::Values(StripCase{"Quad", {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
                      StripCase{"JoinedPieces", {0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
                      StripCase{"AllDegenerate", {0, 1, 1, 2}, {}},
                      StripCase{"TwoIndices", {0, 1}, {}}, StripCase{"Empty", {}, {}}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return info.param.name; });

TEST(Stripify, TurnsTrianglesIntoOneStripThatReadsBackAsThem)
{
    // Two triangles of a quad, sharing the edge 1-2.
    const uint32_t list[] = {0, 1, 2, 2, 1, 3};
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    ASSERT_TRUE(Stripify(list, 6, strip));
    // Narrowed because the strip is read back as 16-bit indices, while Stripify writes 32-bit ones
    // here.
    std::vector<uint16_t> strip16(strip.begin(), strip.end());
    std::vector<uint32_t> back(6);
    ASSERT_EQ(Destripify(strip16.data(), uint32_t(strip16.size()), back.data()), 6u);
    // Each triangle comes back, possibly rotated but with its winding.
    auto sameTriangle = [](const uint32_t* a, const uint32_t* b)
    {
        for (int r = 0; r < 3; ++r)
            if (a[0] == b[r] && a[1] == b[(r + 1) % 3] && a[2] == b[(r + 2) % 3])
                return true;
        return false;
    };
    for (int t = 0; t < 2; ++t)
        EXPECT_TRUE(sameTriangle(list + 3 * t, back.data()) ||
                    sameTriangle(list + 3 * t, back.data() + 3))
            << "triangle " << t;
}

TEST(Stripify, AnswersFalseAndAnEmptyStripForNoTriangles)
{
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    // A stale entry, so the list is empty afterwards only if Stripify clears it.
    strip.push_back(5);
    EXPECT_FALSE(Stripify(nullptr, 0, strip));
    EXPECT_TRUE(strip.empty());
}

TEST(CalculateNormalsFromTriangles, WeighsFacesByAreaAndLeavesUnusedVerticesZero)
{
    // Triangle (0, 1, 2) has the face normal (0, 0, 1), triangle (1, 0, 3) the
    // twice as long (0, 2, 0); vertex 4 is in no triangle. Positions are
    // interleaved with a float of padding to exercise the stride.
    struct Vertex
    {
        Vector3f position;
        float pad;
    };
    Vertex positions[5] = {
        {{0, 0, 0}, 9}, {{1, 0, 0}, 9}, {{0, 1, 0}, 9}, {{0, 0, 2}, 9}, {{5, 5, 5}, 9}};
    Vector3f normals[5];
    // Filled with a non-zero value so that the zero expected for vertex 4 has to be written.
    for (Vector3f& n : normals)
        n = Vector3f(7, 7, 7);
    const uint32_t triangles[] = {0, 1, 2, 1, 0, 3};
    CalculateNormalsFromTriangles(StrideIterator<Vector3f>(positions, sizeof(Vertex)), triangles, 5,
                                  2, StrideIterator<Vector3f>(normals, sizeof(Vector3f)));
    const float s = 1.0f / std::sqrt(5.0f);
    // Vertices 0 and 1 add (0, 0, 1) and (0, 2, 0) to (0, 2, 1), of length sqrt(5). With equal
    // face weights y and z would come out equal.
    const Vector3f expected[5] = {{0, 2 * s, s}, {0, 2 * s, s}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}};
    for (int v = 0; v < 5; ++v)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(normals[v][axis], expected[v][axis]) << "vertex " << v;
}
}  // namespace
