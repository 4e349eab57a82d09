/*
 * Checks that a strip draws the same triangles as the list it was made from, and that RadixSorter
 * orders keys stably. Strip runs Init and Compute, and StripTriangles decodes the outcome the way
 * a strip is drawn. Both it and ListTriangles reduce to a map from canonical triangle to count, so
 * equality ignores face order and starting vertex but not winding or repeats. The sorter tests
 * compare ranks, as the keys themselves stay in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "Foundation/Utilities/TriangleStripper.h"

namespace
{
using Triangle = std::array<uint32_t, 3>;
using Triangles = std::map<Triangle, int>;  // triangle (rotated, winding kept) → count

// The same triangle whatever vertex it starts at, with its winding.
Triangle Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    // Rotation keeps the winding: (2, 0, 1) becomes (0, 1, 2), whereas (0, 2, 1) stays as it is
    // and counts as another triangle. Needs three distinct vertices, so the callers drop
    // degenerate triangles first.
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

bool Degenerate(uint32_t a, uint32_t b, uint32_t c)
{
    return a == b || b == c || a == c;
}

Triangles ListTriangles(const std::vector<uint32_t>& indices)
{
    Triangles triangles;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        if (!Degenerate(indices[i], indices[i + 1], indices[i + 2]))
            triangles[Canonical(indices[i], indices[i + 1], indices[i + 2])]++;
    }
    return triangles;
}

// What a strip draws: every odd triangle is flipped; degenerate ones draw nothing.
Triangles StripTriangles(const uint32_t* strip, uint32_t length)
{
    Triangles triangles;
    for (uint32_t k = 0; k + 2 < length; ++k)
    {
        uint32_t a = strip[k], b = strip[k + 1], c = strip[k + 2];
        if (Degenerate(a, b, c))
            continue;
        // The place k counts degenerate triangles too, as they still flip the winding of what
        // follows. Strip 0, 1, 2, 3 draws (0, 1, 2) and then (2, 1, 3).
        if (k & 1)
            std::swap(a, b);
        triangles[Canonical(a, b, c)]++;
    }
    return triangles;
}

std::vector<uint32_t> Strip(const std::vector<uint32_t>& indices)
{
    TriangleStripper stripper;
    // EXPECT is used because ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(stripper.Init(uint32_t(indices.size() / 3), indices.data(), nullptr));
    StripResult result;
    EXPECT_TRUE(stripper.Compute(result));
    EXPECT_EQ(result.stripCount, 1u);
    if (result.stripCount != 1)
        return {};
    // Copied because the result points into stripper, which dies with this call.
    return std::vector<uint32_t>(result.stripIndices, result.stripIndices + result.stripLengths[0]);
}

void ExpectSameTriangles(const std::vector<uint32_t>& indices, const std::vector<uint32_t>& strip)
{
    EXPECT_EQ(StripTriangles(strip.data(), uint32_t(strip.size())), ListTriangles(indices));
}

TEST(TriangleStripper, SingleTriangleKeepsItsWinding)
{
    std::vector<uint32_t> indices = {0, 1, 2};
    std::vector<uint32_t> strip = Strip(indices);
    EXPECT_EQ(strip.size(), 3u);
    ExpectSameTriangles(indices, strip);
}

TEST(TriangleStripper, NeighboursOfOneWindingShareAStrip)
{
    std::vector<uint32_t> indices = {0, 1, 2, 2, 1, 3};
    std::vector<uint32_t> strip = Strip(indices);
    // Two vertices plus one per face. The shared side runs 1→2 in the first face and 2→1 in the
    // second, which is what lets the strip go on.
    EXPECT_EQ(strip.size(), 4u);
    ExpectSameTriangles(indices, strip);
}

TEST(TriangleStripper, NeighboursOfOppositeWindingsAreJoinedByDegenerates)
{
    std::vector<uint32_t> indices = {0, 1, 2, 1, 2, 3};
    std::vector<uint32_t> strip = Strip(indices);
    // 3 + 2 bridging + 1 to start the second strip on an even place + 3.
    EXPECT_EQ(strip.size(), 9u);
    ExpectSameTriangles(indices, strip);
}

TEST(TriangleStripper, EdgeOfThreeTrianglesIsRefused)
{
    std::vector<uint32_t> indices = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    TriangleStripper stripper;
    EXPECT_FALSE(stripper.Init(3, indices.data(), nullptr));
    StripResult result;
    EXPECT_FALSE(stripper.Compute(result));

    TriangleStripper never;
    EXPECT_FALSE(never.Compute(result));
}

TEST(TriangleStripper, SixteenBitIndicesGiveTheSameStrip)
{
    std::vector<uint32_t> indices32 = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 7, 8, 9};
    std::vector<uint16_t> indices16(indices32.begin(), indices32.end());
    std::vector<uint32_t> other(indices32.size(), 99);  // ignored when 16-bit ones are given

    TriangleStripper stripper;
    // Reading the 99s would make one edge shared by all the faces, and Init would fail here.
    ASSERT_TRUE(stripper.Init(5, other.data(), indices16.data()));
    StripResult result;
    ASSERT_TRUE(stripper.Compute(result));
    std::vector<uint32_t> strip(result.stripIndices, result.stripIndices + result.stripLengths[0]);
    EXPECT_EQ(strip, Strip(indices32));
    ExpectSameTriangles(indices32, strip);

    // A second Init replaces everything.
    std::vector<uint32_t> single = {5, 6, 7};
    // The strip was copied out above, as this call frees the memory that result points to.
    ASSERT_TRUE(stripper.Init(1, single.data(), nullptr));
    ASSERT_TRUE(stripper.Compute(result));
    EXPECT_EQ(result.stripLengths[0], 3u);
    ExpectSameTriangles(single,
                        std::vector<uint32_t>(result.stripIndices, result.stripIndices + 3));
}

TEST(TriangleStripper, NoFacesGiveAnEmptyStrip)
{
    TriangleStripper stripper;
    ASSERT_TRUE(stripper.Init(0, nullptr, nullptr));
    StripResult result;
    ASSERT_TRUE(stripper.Compute(result));
    EXPECT_EQ(result.stripCount, 1u);
    EXPECT_EQ(result.stripLengths[0], 0u);
}

// Grids with random diagonals, holes, flipped windings, shuffled face order
// and a few degenerate faces: the strip must draw exactly the input's
// triangles with their windings.
TEST(TriangleStripper, StripsDrawTheSameTrianglesAsTheList)
{
    std::mt19937 random(11);
    for (int mesh = 0; mesh < 60; ++mesh)
    {
        const uint32_t width = 1 + random() % 16;
        const uint32_t height = 1 + random() % 16;
        std::vector<Triangle> faces;
        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x)
            {
                // Corners of the cell: a and b on one row, c and d on the next. With width 2 the
                // first cell has a = 0, b = 1, c = 3, d = 4.
                uint32_t a = y * (width + 1) + x, b = a + 1, c = a + width + 1, d = c + 1;
                Triangle first = {a, b, d}, second = {a, d, c};
                if (random() & 1)
                {
                    first = {a, b, c};
                    second = {b, d, c};
                }
                for (Triangle t : {first, second})
                {
                    if (random() % 6 == 0)
                        continue;  // hole
                    // An unflipped neighbour now runs along the shared side in the same direction,
                    // so a strip has to stop there.
                    if (random() % 8 == 0)
                        std::swap(t[0], t[1]);  // flipped winding
                    faces.push_back(t);
                }
            }
        }
        // Vertices past those of the grid. A face {s, s, s + 1} has the side {s, s + 1} twice, the
        // most that Init accepts, so each such face needs vertices of its own.
        uint32_t spare = (width + 1) * (height + 1);
        // The bound is drawn again on each round; at most two faces are added.
        for (int i = 0; i < int(random() % 3); ++i, spare += 2)
            faces.push_back({spare, spare, spare + 1});
        std::shuffle(faces.begin(), faces.end(), random);

        std::vector<uint32_t> indices;
        for (const Triangle& t : faces)
            indices.insert(indices.end(), t.begin(), t.end());
        std::vector<uint32_t> strip = Strip(indices);
        ASSERT_EQ(StripTriangles(strip.data(), uint32_t(strip.size())), ListTriangles(indices))
            << "mesh " << mesh << " " << width << "x" << height;
    }
}

std::vector<uint32_t> Ranks(const RadixSorter& sorter, uint32_t count)
{
    return std::vector<uint32_t>(sorter.GetRanks(), sorter.GetRanks() + count);
}

TEST(RadixSorter, OrdersSignedAndUnsignedKeys)
{
    const uint32_t keys[] = {5, 0xFFFFFFFF, 0x80000000, 0, 0x7FFFFFFF, 300, 5};
    RadixSorter unsignedSorter;
    // Read as signed, 0x80000000 is the smallest key and 0xFFFFFFFF is −1, so indices 2 and 1 move
    // from the end to the front. The two 5s keep their index order, 0 before 6, in both sorts.
    EXPECT_EQ(Ranks(unsignedSorter.Sort(keys, 7, false), 7),
              (std::vector<uint32_t>{3, 0, 6, 5, 4, 2, 1}));
    RadixSorter signedSorter;
    EXPECT_EQ(Ranks(signedSorter.Sort(keys, 7, true), 7),
              (std::vector<uint32_t>{2, 1, 3, 0, 6, 5, 4}));
}

// Sorting by the minor key and then by the major key orders by both; equal
// keys keep the order of the sort before.
TEST(RadixSorter, LaterSortsRefineTheEarlierOrder)
{
    const uint32_t major[] = {2, 1, 2, 1, 0, 2};
    const uint32_t minor[] = {9, 4, 1, 8, 7, 1};
    RadixSorter sorter;
    sorter.Sort(minor, 6, true);
    EXPECT_EQ(Ranks(sorter, 6), (std::vector<uint32_t>{2, 5, 1, 4, 3, 0}));
    // Major key 1 occurs at indices 1 and 3, and the first sort left 1 (minor 4) ahead of 3 (minor
    // 8).
    sorter.Sort(major, 6, true);
    EXPECT_EQ(Ranks(sorter, 6), (std::vector<uint32_t>{4, 1, 3, 2, 5, 0}));

    const uint32_t equal[] = {7, 7, 7, 7, 7, 7};
    sorter.Sort(equal, 6, false);
    EXPECT_EQ(Ranks(sorter, 6), (std::vector<uint32_t>{4, 1, 3, 2, 5, 0}));

    // Another count starts over from the identity order.
    sorter.Sort(equal, 3, false);
    EXPECT_EQ(Ranks(sorter, 3), (std::vector<uint32_t>{0, 1, 2}));
}

TEST(RadixSorter, LargeRandomSortIsStableAndOrdered)
{
    std::mt19937 random(5);
    std::vector<uint32_t> keys(20000);
    // About a third of the keys fall in 0..49, which gives many ties, so an unstable sort would
    // show.
    for (uint32_t& key : keys)
        key = random() % 3 == 0 ? uint32_t(random() % 50) : uint32_t(random());
    for (bool signedKeys : {false, true})
    {
        RadixSorter sorter;
        std::vector<uint32_t> ranks = Ranks(
            sorter.Sort(keys.data(), uint32_t(keys.size()), signedKeys), uint32_t(keys.size()));
        std::vector<uint32_t> expected(keys.size());
        for (uint32_t i = 0; i < expected.size(); ++i)
            expected[i] = i;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](uint32_t a, uint32_t b) {
                             return signedKeys ? int32_t(keys[a]) < int32_t(keys[b])
                                               : keys[a] < keys[b];
                         });
        EXPECT_EQ(ranks, expected) << signedKeys;
    }
}
}  // namespace
