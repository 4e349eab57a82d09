// The navigation data asset's stored form: every field in stream order, tile
// blocks with their padding, blocks of the other byte order converted after
// reading (and left as read when they cannot be), and a type tree without the
// height meshes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMeshRuntime/NavMeshTileData.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Block = std::vector<unsigned char>;

const NavMeshParams kParams = {16.0f, 2.0f, 0.5f, 0.4f, 0.25f};

Block WrittenTile(int tx)
{
    return WriteNavTile(NavTileParams(tx, 0, 4.0f),
                        {NavQuad(tx * 4.0f, 0, tx * 4.0f + 2.0f, 4.0f),
                         NavQuad(tx * 4.0f + 2.0f, 0, tx * 4.0f + 4.0f, 4.0f)});
}

// The block in the other byte order: arrays while the header is still
// native, then the header.
Block Foreign(Block block)
{
    EXPECT_TRUE(dtNavMeshDataSwapEndian(block.data(), int(block.size())));
    EXPECT_TRUE(dtNavMeshHeaderSwapEndian(block.data(), int(block.size())));
    return block;
}

void SetBlock(NavMeshTileData& tile, const Block& block)
{
    tile.m_MeshData.assign(block.data(), block.data() + block.size());
}

Block BlockOf(const NavMeshTileData& tile)
{
    return Block(tile.m_MeshData.begin(), tile.m_MeshData.end());
}

// The stream of an asset named "Floor" with these tile blocks (raw, as given),
// the parameters and, when withLink, one off-mesh link; no height data.
void BuildAsset(ByteBuilder& b, const std::vector<Block>& tiles, bool withLink)
{
    b.String("Floor").U32(uint32_t(tiles.size()));
    for (const Block& tile : tiles)
        b.U32(uint32_t(tile.size())).Raw(tile.data(), tile.size()).Align();
    b.F32(kParams.tileSize)
        .F32(kParams.walkableHeight)
        .F32(kParams.walkableRadius)
        .F32(kParams.walkableClimb)
        .F32(kParams.cellSize);
    b.U32(0).U32(0).U32(withLink ? 1 : 0);
    if (withLink)
        b.F32(1).F32(0).F32(2).F32(5).F32(0.5f).F32(2).F32(0.75f).U16(0x1234).U8(3).U8(1);
}

class NavMeshDataTest : public ::testing::Test
{
protected:
    ~NavMeshDataTest() override
    {
        for (NavMeshData* data : m_Made)
            DestroySingleObject(data);
    }

    NavMeshData& NewData()
    {
        m_Made.push_back(NewObjectOfClass<NavMeshData>());
        return *m_Made.back();
    }

    std::vector<NavMeshData*> m_Made;
};

TEST_F(NavMeshDataTest, AnAssetWithoutTilesIsItsNameZeroCountsAndTheParameters)
{
    NavMeshData& data = NewData();
    data.SetName("Floor");
    data.m_NavMeshParams = kParams;
    CheckObjectStoredForm(data, [](ByteBuilder& b) { BuildAsset(b, {}, false); });
}

// Tile byte counts of 0 (no padding), 70 (two bytes of padding), 1 and a
// written tile, then a link: each next count starts after the padding.
TEST_F(NavMeshDataTest, TileBlocksArePaddedToFourAndReadBackUnchanged)
{
    NavMeshData& data = NewData();
    data.SetName("Floor");
    data.m_NavMeshParams = kParams;
    Block odd(70);
    for (size_t i = 0; i < odd.size(); ++i)
        odd[i] = uint8_t(i + 1);
    const std::vector<Block> blocks = {Block(), odd, Block(1, 9), WrittenTile(0)};
    data.m_NavMeshTiles.resize(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        SetBlock(data.m_NavMeshTiles[i], blocks[i]);
    data.m_OffMeshLinks.push_back(
        AutoOffMeshLinkData{{1, 0, 2}, {5, 0.5f, 2}, 0.75f, 0x1234, 3, 1});

    ByteBuilder expected;
    BuildAsset(expected, blocks, true);
    const StreamBytes written = WriteObjectStream(data);
    ASSERT_EQ(written, expected.Get());
    // Name 12, tile count 4, the empty tile's count 4, the block's count 4:
    // the 70 bytes end at 94, two zero bytes follow, then the third count.
    EXPECT_EQ(written[93], 70u);
    EXPECT_EQ(written[94], 0u);
    EXPECT_EQ(written[95], 0u);
    EXPECT_EQ(written[96], 1u);

    NavMeshData& native = NewData();
    EXPECT_EQ(ReadObjectStream<BinaryReadTransfer>(written, native), written.size());
    ASSERT_EQ(native.m_NavMeshTiles.size(), blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(BlockOf(native.m_NavMeshTiles[i]), blocks[i]) << i;
    ASSERT_EQ(native.m_OffMeshLinks.size(), 1u);
    const AutoOffMeshLinkData& link = native.m_OffMeshLinks[0];
    EXPECT_EQ(link.m_End.y, 0.5f);
    EXPECT_EQ(link.m_Radius, 0.75f);
    EXPECT_EQ(link.m_LinkType, 0x1234u);
    EXPECT_EQ(link.m_Area, 3u);
    EXPECT_EQ(link.m_LinkDirection, 1u);
}

TEST_F(NavMeshDataTest, AStreamOfTheOtherByteOrderGivesTheNativeTileBlocks)
{
    const std::vector<Block> native = {WrittenTile(0), Block(), WrittenTile(1)};
    std::vector<Block> foreign;
    for (const Block& block : native)
        foreign.push_back(block.empty() ? block : Foreign(block));
    ASSERT_NE(foreign[0], native[0]);

    ByteBuilder big(true);
    BuildAsset(big, foreign, true);
    NavMeshData& read = NewData();
    EXPECT_EQ(ReadObjectStream<SwappedBinaryReadTransfer>(big.Get(), read), big.Get().size());
    EXPECT_EQ(read.GetName(), std::string("Floor"));
    EXPECT_EQ(read.m_NavMeshParams.walkableClimb, kParams.walkableClimb);
    ASSERT_EQ(read.m_NavMeshTiles.size(), native.size());
    for (size_t i = 0; i < native.size(); ++i)
        EXPECT_EQ(BlockOf(read.m_NavMeshTiles[i]), native[i]) << i;
    ASSERT_EQ(read.m_OffMeshLinks.size(), 1u);
    EXPECT_EQ(read.m_OffMeshLinks[0].m_LinkType, 0x1234u);
    EXPECT_EQ(read.m_OffMeshLinks[0].m_Start.z, 2.0f);

    // The native readers never convert tile bytes.
    ByteBuilder little;
    BuildAsset(little, foreign, true);
    NavMeshData& asRead = NewData();
    ReadObjectStream<BinaryReadTransfer>(little.Get(), asRead);
    EXPECT_EQ(BlockOf(asRead.m_NavMeshTiles[0]), foreign[0]);
}

// A block shorter than a header, and one whose counts do not match its size:
// both steps report, the block stays as read, and the next tile still converts.
TEST_F(NavMeshDataTest, ForeignBlocksThatCannotBeConvertedAreReportedAndLeftAsRead)
{
    Block shortBlock(40);
    for (size_t i = 0; i < shortBlock.size(); ++i)
        shortBlock[i] = uint8_t(0xA0 + i);
    Block truncated = Foreign(WrittenTile(0));
    truncated.resize(truncated.size() - 8);
    const Block good = WrittenTile(1);

    ByteBuilder big(true);
    BuildAsset(big, {shortBlock, truncated, Foreign(good)}, false);
    TestLog::ExpectError("!dtNavMeshHeaderSwapEndian (&data[0])");
    TestLog::ExpectError("!dtNavMeshDataSwapEndian (&data[0], data.size ())");
    // The truncated block's header converts; its arrays do not.
    TestLog::ExpectError("!dtNavMeshDataSwapEndian (&data[0], data.size ())");
    NavMeshData& read = NewData();
    EXPECT_EQ(ReadObjectStream<SwappedBinaryReadTransfer>(big.Get(), read), big.Get().size());
    ASSERT_EQ(read.m_NavMeshTiles.size(), 3u);
    EXPECT_EQ(BlockOf(read.m_NavMeshTiles[0]), shortBlock);
    EXPECT_EQ(read.m_NavMeshTiles[1].m_MeshData.size(), truncated.size());
    EXPECT_EQ(BlockOf(read.m_NavMeshTiles[2]), good);
}

TEST_F(NavMeshDataTest, HeightDataReadsBackAndATreeWithoutHeightMeshesKeepsThem)
{
    NavMeshData& data = NewData();
    data.SetName("Floor");
    data.m_NavMeshParams = kParams;
    HeightmapData heightmap;
    heightmap.position = Vector3f(1, 2, 3);
    data.m_Heightmaps.push_back(heightmap);
    HeightMeshData mesh;
    mesh.m_Vertices.push_back(Vector3f(0, 0, 0));
    mesh.m_Vertices.push_back(Vector3f(1, 0, 0));
    mesh.m_Vertices.push_back(Vector3f(0, 0, 1));
    for (int index : {0, 1, 2})
        mesh.m_Indices.push_back(index);
    mesh.m_Bounds = AABB(Vector3f(0.5f, 0, 0.5f), Vector3f(0.5f, 0, 0.5f));
    mesh.m_Nodes.push_back(HeightMeshBVNode{Vector3f(0, 0, 0), Vector3f(1, 0, 1), 0, 1});
    data.m_HeightMeshes.push_back(mesh);

    CheckObjectStoredForm(data,
                          [](ByteBuilder& b)
                          {
                              b.String("Floor").U32(0);
                              b.F32(16).F32(2).F32(0.5f).F32(0.4f).F32(0.25f);
                              b.U32(1).F32(1).F32(2).F32(3).Reference(0, 0);
                              b.U32(1).U32(3);
                              for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f})
                                  b.F32(v);
                              b.U32(3).I32(0).I32(1).I32(2);
                              for (float v : {0.5f, 0.f, 0.5f, 0.5f, 0.f, 0.5f})
                                  b.F32(v);
                              b.U32(1);
                              for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 1.f})
                                  b.F32(v);
                              b.I32(0).I32(1);
                              b.U32(0);
                          });

    TypeTree tree;
    GenerateObjectTypeTree(data, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "m_NavMeshTiles.Array.data"), "NavMeshTileData");
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_NavMeshTiles.Array.data.m_MeshData.Array", &flags), "Array");
    EXPECT_NE(flags & kFieldAlignAfter, 0u);
    EXPECT_EQ(NodeAt(tree, "m_NavMeshParams.cellSize"), "float");
    EXPECT_EQ(NodeAt(tree, "m_Heightmaps.Array.data.terrainData"), "PPtr<Object>");
    EXPECT_EQ(NodeAt(tree, "m_HeightMeshes.Array.data.m_Bounds"), "AABB");
    EXPECT_EQ(NodeAt(tree, "m_HeightMeshes.Array.data.m_Nodes.Array.data"), "HeightMeshBVNode");
    EXPECT_EQ(NodeAt(tree, "m_OffMeshLinks.Array.data.m_LinkDirection"), "UInt8");

    // Stored without the height meshes: the array keeps what it held.
    const TypeTree stored = TreeWithout(tree, {"m_HeightMeshes"});
    ByteBuilder b;
    BuildAsset(b, {}, true);
    StreamBytes bytes = b.Get();
    // BuildAsset writes three zero counts; without the height meshes there
    // are two, so drop the middle one (the link count follows the heightmaps).
    const size_t heightMeshCount = 4 + 8 + 4 + 20 + 4;
    bytes.erase(bytes.begin() + std::ptrdiff_t(heightMeshCount),
                bytes.begin() + std::ptrdiff_t(heightMeshCount + 4));
    NavMeshData& read = NewData();
    read.m_HeightMeshes.push_back(mesh);
    EXPECT_EQ(ReadObjectByTypeTree(stored, bytes, read), bytes.size());
    ASSERT_EQ(read.m_HeightMeshes.size(), 1u);
    EXPECT_EQ(read.m_HeightMeshes[0].m_Indices.size(), 3u);
    EXPECT_TRUE(read.m_Heightmaps.empty());
    EXPECT_EQ(read.m_OffMeshLinks.size(), 1u);
}
}  // namespace
