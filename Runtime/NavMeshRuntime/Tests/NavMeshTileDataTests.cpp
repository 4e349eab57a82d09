/*
 * Tests the tile block itself: its layout, its conversion between byte orders, and the checks that
 * addTile makes before it accepts one. FullTile writes a block that uses every array, and
 * LayoutOf, HeaderOf and ArrayOf find the places in it that tests read or damage. Each block then
 * goes to a fresh NavTestMesh, which must either load it or refuse it and stay empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "Runtime/NavMeshRuntime/Tests/NavMeshTestSupport.h"

namespace
{
// A tile with every array in use: two squares, one with an extra detail
// vertex in its middle (four detail triangles), and a BV tree.
std::vector<unsigned char> FullTile(bool foreign = false)
{
    // Detail vertices are numbered after the polygon's four corners, so this one is index 4. The
    // triangles fan out from it, one for each edge.
    static const float middle[3] = {2.5f, 0.5f, 5};
    static const unsigned short tris[4 * 3] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    std::vector<dtTileWriterPolygon> polys = {NavQuad(0, 0, 5, 10), NavQuad(5, 0, 10, 10, 0, 3, 6)};
    polys[0].detailVerts = middle;
    polys[0].detailVertCount = 1;
    polys[0].detailTris = tris;
    polys[0].detailTriCount = 4;
    // Two different values, so swapping the pair by mistake would be noticed.
    polys[1].reserved[0] = 0xab;
    polys[1].reserved[1] = 0xcd;
    dtTileWriterParams params = NavTileParams(0, 0, 10);
    // Four different bytes make the order visible.
    params.reserved = 0x01020304;
    params.foreignByteOrder = foreign;
    return WriteNavTile(params, polys);
}

// The header is copied out, which leaves a const block untouched. It must be in native order,
// since the counts in it determine the offsets.
dtTileLayout LayoutOf(const std::vector<unsigned char>& block)
{
    dtMeshHeader header;
    std::memcpy(&header, block.data(), sizeof(header));
    dtTileLayout layout;
    EXPECT_TRUE(dtCalcTileLayout(header, layout));
    return layout;
}

// Points into the block, so writes change it directly. Resizing the vector invalidates the
// pointer.
dtMeshHeader* HeaderOf(std::vector<unsigned char>& block)
{
    return reinterpret_cast<dtMeshHeader*>(block.data());
}

// The offset is in bytes from the start of the block, as dtTileLayout gives it, and not in
// elements of T.
template <class T>
T* ArrayOf(std::vector<unsigned char>& block, int64_t offset)
{
    return reinterpret_cast<T*>(block.data() + offset);
}

TEST(NavTileData, EmptyTileIsTheHeaderAlone)
{
    // Cell (2, -3) also checks a negative coordinate; it covers x from 20 to 30 and z from -30 to
    // -20.
    const std::vector<unsigned char> block = WriteNavTile(NavTileParams(2, -3, 10), {});
    ASSERT_EQ(72u, block.size());
    NavTestMesh mesh;
    const dtTileRef ref = mesh.addOrFail(block);
    const dtMeshTile* tile = mesh.mesh->getTileByRef(ref);
    ASSERT_NE(nullptr, tile);
    EXPECT_EQ(tile, mesh.mesh->getTileAt(1, 2, -3));
    EXPECT_EQ(0, tile->header->polyCount);
    EXPECT_EQ(nullptr, tile->bvTree);
    // The centre of the cell, so the search does reach the tile and finds no polygon in it.
    const float center[3] = {25, 0, -25};
    const float extents[3] = {10, 10, 10};
    EXPECT_EQ(0u, mesh.mesh->findNearestPoly(center, extents, nullptr));
}

// Gathers references over several calls, because a query delivers its results in batches. Being a
// set, it doesn't depend on the order of the search.
class CollectRefs : public dtQueryCallback
{
public:
    void process(const dtMeshTile*, const dtPolyRef* refs, const dtPoly* const*, int count) override
    {
        for (int i = 0; i < count; ++i)
            found.insert(refs[i]);
    }
    std::set<dtPolyRef> found;
};

TEST(NavTileData, TileWithoutBvTreeIsSearchedPolygonByPolygon)
{
    const std::vector<dtTileWriterPolygon> polys = NavGridPolys(0, 0, 10, 5);
    NavTestMesh withTree;
    NavTestMesh without;
    withTree.addOrFail(WriteNavTile(NavTileParams(0, 0, 10, true), polys));
    without.addOrFail(WriteNavTile(NavTileParams(0, 0, 10, false), polys));
    ASSERT_EQ(nullptr, without.mesh->getTileSlot(0)->bvTree);
    // A binary tree over 25 polygons has 25 leaves and 24 inner nodes.
    ASSERT_EQ(49, withTree.mesh->getTileSlot(0)->header->bvNodeCount);

    struct Case
    {
        // Centre first, then half extents, so box + 3 is passed as the extents. The squares have
        // side 2: the box from 2 to 8 overlaps nine of them and touches the other sixteen, which
        // gives 25.
        float box[6];
        size_t exact;
    };
    const Case cases[] = {
        {{3, 0, 3, 0.5f, 0.5f, 0.5f}, 1},  // inside one square
        {{4, 0, 4, 0.1f, 0.1f, 0.1f}, 4},  // on a corner shared by four
        {{5, 0, 5, 3, 1, 3}, 25},          // touching counts
        {{5, 5, 5, 10, 0.1f, 10}, 0},      // above the tiles
    };
    for (const Case& c : cases)
    {
        CollectRefs tree, plain;
        // Both meshes were filled the same way, so a polygon has the same reference in each and
        // the two sets can be compared.
        withTree.mesh->queryPolygons(c.box, c.box + 3, &tree);
        without.mesh->queryPolygons(c.box, c.box + 3, &plain);
        EXPECT_EQ(c.exact, plain.found.size()) << c.box[0];
        // The quantised tree never misses a polygon; it may report neighbours.
        for (dtPolyRef ref : plain.found)
            EXPECT_EQ(1u, tree.found.count(ref)) << c.box[0];
        // Rounding in the tree may add close neighbours, but the box starts 4.9 above the tiles,
        // too far for that.
        if (c.exact == 0)
        {
            EXPECT_TRUE(tree.found.empty());
        }
    }
}

TEST(NavTileData, ByteOrderRoundTripsByteForByte)
{
    const std::vector<unsigned char> native = FullTile();
    const std::vector<unsigned char> foreignWritten = FullTile(true);
    ASSERT_EQ(native.size(), foreignWritten.size());
    EXPECT_NE(native, foreignWritten);
    // The first byte of the magic shows the order: a little-endian machine stores its low byte,
    // 'V', first, and the swapped block starts with 'D'.
    EXPECT_EQ('V', native[0]);
    EXPECT_EQ('D', foreignWritten[0]);

    // A producer for the other order: arrays first, header last.
    std::vector<unsigned char> block = native;
    // The array swap reads its counts from the header, so it has to run while the header is still
    // native.
    ASSERT_TRUE(dtNavMeshDataSwapEndian(block.data(), (int)block.size()));
    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(block.data(), (int)block.size()));
    EXPECT_EQ(foreignWritten, block);
    // The arrays of a foreign block are refused until its header is native.
    EXPECT_FALSE(dtNavMeshDataSwapEndian(block.data(), (int)block.size()));
    EXPECT_EQ(foreignWritten, block);

    // A reader: header first, arrays second.
    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(block.data(), (int)block.size()));
    ASSERT_TRUE(dtNavMeshDataSwapEndian(block.data(), (int)block.size()));
    EXPECT_EQ(native, block);

    std::vector<unsigned char> fromForeign = foreignWritten;
    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(fromForeign.data(), (int)fromForeign.size()));
    ASSERT_TRUE(dtNavMeshDataSwapEndian(fromForeign.data(), (int)fromForeign.size()));
    EXPECT_EQ(native, fromForeign);

    NavTestMesh mesh;
    // The converted block must also pass the checks of addTile, not just compare equal.
    mesh.addOrFail(fromForeign);
    EXPECT_NE(0u, NavPolyAt(*mesh.mesh, 7, 5));
}

// The length must match what the header's counts add up to, exactly. One byte too few or too many
// is refused, both by the swap and by the mesh.
TEST(NavTileData, WrongSizeIsRefusedBeforeAnyByteIsSwapped)
{
    const std::vector<unsigned char> native = FullTile();
    for (int delta : {-1, 1})
    {
        std::vector<unsigned char> block = native;
        // When growing, the added byte gets a value of its own; when shrinking, the filler is
        // unused.
        block.resize(native.size() + delta, 0x5a);
        const std::vector<unsigned char> before = block;
        EXPECT_FALSE(dtNavMeshDataSwapEndian(block.data(), (int)block.size())) << delta;
        // A refusal halfway through would leave a block in mixed byte order, so the bytes must be
        // unchanged.
        EXPECT_EQ(before, block);
        NavTestMesh mesh;
        EXPECT_EQ(DT_FAILURE, mesh.add(block)) << delta;
        EXPECT_EQ(0, mesh.mesh->getTileCount());
    }
    // The magic matches neither byte order, so the length of 72 alone doesn't help.
    unsigned char garbage[72] = {1, 2, 3};
    EXPECT_FALSE(dtNavMeshHeaderSwapEndian(garbage, 72));
    // One byte short of a header. The cast only satisfies the parameter type, as a refused call
    // writes nothing.
    EXPECT_FALSE(dtNavMeshHeaderSwapEndian(const_cast<unsigned char*>(native.data()), 71));
}

TEST(NavTileData, ReservedBytesKeepWhatTheProducerWrote)
{
    std::vector<unsigned char> block = FullTile(true);
    // The layout comes from the native twin because the foreign header's counts can't be read yet.
    // Both blocks have the same size, so the offsets hold for both.
    const dtTileLayout layout = LayoutOf(FullTile());
    // A polygon record takes 32 bytes, and its last three are the area and the two reserved bytes.
    // Single bytes have no order, so they sit in the same place in the foreign block.
    const int64_t second = layout.polys + 32;
    EXPECT_EQ(0xab, block[second + 30]);
    EXPECT_EQ(0xcd, block[second + 31]);
    EXPECT_EQ(3, block[second + 29]);  // area, a single byte
    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(block.data(), (int)block.size()));
    ASSERT_TRUE(dtNavMeshDataSwapEndian(block.data(), (int)block.size()));
    // The header's reserved field is a four-byte number, so it is swapped and reads back with the
    // value that was written.
    EXPECT_EQ(0x01020304u, HeaderOf(block)->reserved);
    const dtPoly* poly = ArrayOf<dtPoly>(block, layout.polys) + 1;
    EXPECT_EQ(0xab, poly->reserved[0]);
    EXPECT_EQ(0xcd, poly->reserved[1]);
    EXPECT_EQ(6u, poly->flags);
    EXPECT_EQ(3, poly->area);
}

// One kind of damage and the status it must cause. The function gets the layout of the undamaged
// block, so its offsets stay right even when it changes the header's counts.
struct DamageCase
{
    const char* name;
    std::function<void(std::vector<unsigned char>&, const dtTileLayout&)> damage;
    dtStatus expected;
};

TEST(NavTileData, DamagedBlocksAreRefusedWithNothingChanged)
{
    const std::vector<unsigned char> good = FullTile();
    const dtTileLayout layout = LayoutOf(good);
    // Limits the cases step over: the squares share an edge, so there are six vertices and index 6
    // is too high. Neighbours count from 1, so with two polygons 3 is too high and 1 is the
    // polygon itself. The first polygon has five detail vertices, so detail index 5 is too high.
    // The tree has three nodes, so a skip of 4 leaves it. The smallest int can't be negated
    // without overflow, so it needs a check of its own.
    const DamageCase cases[] = {
        {"short", [](auto& b, auto&) { b.resize(71); }, DT_FAILURE | DT_INVALID_PARAM},
        {"negative count", [](auto& b, auto&) { HeaderOf(b)->detailTriCount = -4; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"magic", [](auto& b, auto&) { HeaderOf(b)->magic ^= 1; }, DT_FAILURE | DT_WRONG_MAGIC},
        {"version", [](auto& b, auto&) { HeaderOf(b)->version = 15; },
         DT_FAILURE | DT_WRONG_VERSION},
        {"overflowing counts", [](auto& b, auto&) { HeaderOf(b)->polyCount = 0x7fffffff; },
         DT_FAILURE},
        {"detail count",
         [](auto& b, auto&)
         {
             // The block grows by one detail record of 12 bytes to match the new count. The length
             // check then passes, and what remains wrong is that detail meshes and polygons differ
             // in number.
             HeaderOf(b)->detailMeshCount += 1;
             b.resize(b.size() + 12);
         },
         DT_FAILURE | DT_INVALID_PARAM},
        {"no corners", [](auto& b, auto& l) { ArrayOf<dtPoly>(b, l.polys)->vertCount = 0; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"seven corners", [](auto& b, auto& l) { ArrayOf<dtPoly>(b, l.polys)->vertCount = 7; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"vertex index", [](auto& b, auto& l) { ArrayOf<dtPoly>(b, l.polys)->verts[2] = 6; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"inner neighbour", [](auto& b, auto& l) { ArrayOf<dtPoly>(b, l.polys)->neis[0] = 3; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"its own neighbour", [](auto& b, auto& l) { ArrayOf<dtPoly>(b, l.polys)->neis[0] = 1; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"NaN vertex", [](auto& b, auto& l) { ArrayOf<float>(b, l.verts)[4] = NAN; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"infinite vertex", [](auto& b, auto& l) { ArrayOf<float>(b, l.verts)[0] = -INFINITY; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"NaN detail vertex", [](auto& b, auto& l) { ArrayOf<float>(b, l.detailVerts)[1] = NAN; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"NaN bounds", [](auto& b, auto&) { HeaderOf(b)->bmax[2] = NAN; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"area 40", [](auto& b, auto& l) { ArrayOf<dtPoly>(b, l.polys)[1].area = 40; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"detail vertices",
         [](auto& b, auto& l) { ArrayOf<dtPolyDetail>(b, l.detailMeshes)->vertBase = 1; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"detail triangles",
         [](auto& b, auto& l) { ArrayOf<dtPolyDetail>(b, l.detailMeshes)[1].triBase = 5; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"detail index", [](auto& b, auto& l) { ArrayOf<unsigned short>(b, l.detailTris)[2] = 5; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"leaf", [](auto& b, auto& l) { ArrayOf<dtBVNode>(b, l.bvTree)[1].i = 2; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"skip", [](auto& b, auto& l) { ArrayOf<dtBVNode>(b, l.bvTree)[0].i = -4; },
         DT_FAILURE | DT_INVALID_PARAM},
        {"skip of the smallest int",
         [](auto& b, auto& l) { ArrayOf<dtBVNode>(b, l.bvTree)[0].i = -0x7fffffff - 1; },
         DT_FAILURE | DT_INVALID_PARAM},
    };
    for (const DamageCase& c : cases)
    {
        // A new copy for each case, so one kind of damage can't hide another.
        std::vector<unsigned char> block = good;
        c.damage(block, layout);
        NavTestMesh mesh;
        EXPECT_EQ(c.expected, mesh.add(block)) << c.name;
        EXPECT_EQ(0, mesh.mesh->getTileCount()) << c.name;
        EXPECT_EQ(0u, mesh.mesh->getTileRefAt(1, 0, 0)) << c.name;
        // The slot pool and the cell stay free for the good block.
        mesh.addOrFail(good);
        EXPECT_EQ(1, mesh.mesh->getTileCount()) << c.name;
    }
    // The data swap checks length and counts first as well.
    std::vector<unsigned char> negative = good;
    // A negative count could make the expected size smaller than the arrays really are, so it is
    // refused before any offset is used.
    HeaderOf(negative)->bvNodeCount = -1;
    const std::vector<unsigned char> before = negative;
    EXPECT_FALSE(dtNavMeshDataSwapEndian(negative.data(), (int)negative.size()));
    EXPECT_EQ(before, negative);
    // 40 bytes don't even hold the header of 72, so its counts must not be read.
    EXPECT_FALSE(dtNavMeshDataSwapEndian(negative.data(), 40));
}

// A block of n one-corner polygons over one vertex.
std::vector<unsigned char> ManyPolygons(int n)
{
    // Built by hand, as the smallest block with a chosen number of polygons that addTile still
    // accepts.
    dtMeshHeader header;
    std::memset(&header, 0, sizeof(header));
    header.magic = DT_NAVMESH_MAGIC;
    header.version = DT_NAVMESH_VERSION;
    header.polyCount = n;
    header.vertCount = 1;
    // Has to equal polyCount, or the mesh refuses the block for that reason instead.
    header.detailMeshCount = n;
    dtTileLayout layout;
    dtCalcTileLayout(header, layout);
    // Zeros are valid for the rest: corner index 0 names the single vertex, neighbour 0 means
    // none, and the detail records are empty.
    std::vector<unsigned char> block((size_t)layout.size, 0);
    std::memcpy(block.data(), &header, sizeof(header));
    for (int i = 0; i < n; ++i)
        ArrayOf<dtPoly>(block, layout.polys)[i].vertCount = 1;
    return block;
}

// The index takes the low 16 bits of a reference. 0xffff polygons use the indices 0 to 0xfffe and
// load; one more polygon is refused.
TEST(NavTileData, PolygonIndicesMustFitTheirReferences)
{
    NavTestMesh mesh;
    EXPECT_EQ(DT_FAILURE | DT_INVALID_PARAM, mesh.add(ManyPolygons(0x10000)));
    EXPECT_EQ(0, mesh.mesh->getTileCount());
    const dtTileRef ref = mesh.addOrFail(ManyPolygons(0xffff));
    // The base reference has index 0, so the index of the last polygon can be put in with a plain
    // or.
    const dtPolyRef last = mesh.mesh->getPolyRefBase(mesh.mesh->getTileByRef(ref)) | 0xfffe;
    EXPECT_TRUE(mesh.mesh->isValidPolyRef(last));
    // Even the highest index must not spill into the part of the reference that marks off-mesh
    // connections.
    EXPECT_FALSE(dtIsOffMeshRef(last));
}
}  // namespace
