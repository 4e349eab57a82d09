// The GI scene mapping's queries over a small mapping built by hand: the
// renderer lookup, systems by index and by hash, lightmap records, terrains
// and their chunks, and realtime lightmap coordinates in an atlas.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/GISceneMapping.h"

namespace
{
// The second half of the hash is the complement of the first, so a test can rebuild an entry's
// whole hash from one number. Scale and offset stay at the identity (1, 1, 0, 0).
EnlightenRendererInformation MappingEntry(int instanceID, int system, uint64_t hash)
{
    return EnlightenRendererInformation{PPtr<Object>(instanceID), Vector4f(1.0f, 1.0f, 0.0f, 0.0f),
                                        system, Hash128(hash, ~hash)};
}

// firstEntry and entryCount name a run of m_Renderers, and an atlas of -1 means none. The input
// hash has 1 as its second half and the other hash 2, so the two kinds cannot match even when
// their first numbers are equal.
EnlightenSystemInformation MappingSystem(uint32_t firstEntry, uint32_t entryCount, int atlas,
                                         uint64_t hash, uint64_t secondHash)
{
    return EnlightenSystemInformation{
        firstEntry, entryCount, atlas, 0, 0, Hash128(hash, 1), Hash128(secondHash, 2)};
}

void ExpectScaleOffset(const Vector4f& v, float x, float y, float z, float w, const char* what)
{
    // EXPECT_FLOAT_EQ allows a few units of rounding, which the thirds in the terrain cases need.
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
    EXPECT_FLOAT_EQ(v.w, w) << what;
}

// Renderers 30 and 40 (system 0), 50 (system 1); a terrain object 70 of
// 2 x 2 chunk systems 2 to 5 and one of 3 x 2 chunks (object 80, systems 6 to
// 11). Atlases 0 and 1.
class GISceneMappingTest : public ::testing::Test
{
protected:
    GISceneMappingTest()
    {
        m.m_Renderers.push_back(MappingEntry(30, 0, 300));
        m.m_Renderers.push_back(MappingEntry(40, 0, 400));
        m.m_Renderers.push_back(MappingEntry(50, 1, 500));
        // System 0 owns entries 0 and 1 and points at atlas 1, while system 1 owns entry 2 and
        // points at atlas 0. The crossed atlas indices keep a system's index from passing for its
        // atlas index.
        m.m_Systems.push_back(MappingSystem(0, 2, 1, 10, 110));
        m.m_Systems.push_back(MappingSystem(2, 1, 0, 11, 111));
        // Chunks 0 to 3 belong to object 70 and 4 to 9 to object 80. Chunk 4, for example, becomes
        // entry 7 and system 6, with input hash 24 and entry hash 704.
        for (int chunk = 0; chunk < 4 + 6; ++chunk)
        {
            const int object = chunk < 4 ? 70 : 80;
            m.m_Renderers.push_back(MappingEntry(object, 2 + chunk, 700 + uint64_t(chunk)));
            // The chunk's entry is pushed first, so size() - 1 is the index of the entry this
            // system owns.
            m.m_Systems.push_back(
                MappingSystem(uint32_t(m.m_Renderers.size() - 1), 1, -1, 20 + uint64_t(chunk), 0));
        }
        m.m_SystemAtlases.push_back({256, Hash128(900, 0), 1});
        m.m_SystemAtlases.push_back({512, Hash128(901, 0), 0});
        // The values are the first chunk's system index, then the chunk counts across and down.
        m.m_TerrainChunks.push_back({2, 2, 2});
        m.m_TerrainChunks.push_back({6, 3, 2});
        // The lookup is built from m_Renderers, so this has to follow the last push.
        m.RebuildLookup();
    }

    GISceneMapping m;
};
}  // namespace

TEST(GISceneMappingLookup, EachInstanceIDKeepsItsFirstEntry)
{
    // Long enough for the sort's merge passes, with each ID's entries spread
    // over the array in descending ID order.
    GISceneMapping m;
    std::vector<int> firstIndexOf(7, -1);
    for (int i = 0; i < 200; ++i)
    {
        // Stepping by 3 modulo 7 reaches all seven IDs in each run of seven entries: 7, 4, 1, 5,
        // 2, 6, 3, then again. ID 1 therefore appears first at index 2 and returns at 9, 16 and so
        // on.
        const int id = 7 - (i * 3) % 7;  // 1..7
        m.m_Renderers.push_back(MappingEntry(id, 0, uint64_t(i)));
        if (firstIndexOf[size_t(id - 1)] < 0)
            firstIndexOf[size_t(id - 1)] = i;
    }
    m.RebuildLookup();
    // The 200 entries collapse to one lookup record per ID, in ascending order, so ID n sits at n
    // - 1.
    ASSERT_EQ(m.rendererLookup.size(), 7u);
    for (int id = 1; id <= 7; ++id)
    {
        EXPECT_EQ(m.rendererLookup[size_t(id - 1)].instanceID, id);
        const EnlightenRendererInformation* entry = m.FindRendererEntry(id);
        ASSERT_NE(entry, nullptr) << id;
        // The hit must be the lowest index among equal IDs, so a sort that reorders equal keys
        // would fail here unless ties are settled by index.
        EXPECT_EQ(entry - m.m_Renderers.begin(), firstIndexOf[size_t(id - 1)]) << id;
    }
    // 0 and 8 lie just outside the stored range at either end.
    for (int unknown : {0, 8, -3})
    {
        EXPECT_EQ(m.FindRendererEntry(unknown), nullptr) << unknown;
        EXPECT_FALSE(m.GetSystemHashOfRenderer(unknown).IsValid()) << unknown;
    }

    // Rebuilt from an emptied mapping, the lookup is empty too.
    m.m_Renderers.clear();
    m.RebuildLookup();
    EXPECT_EQ(m.rendererLookup.size(), 0u);
    EXPECT_EQ(m.FindRendererEntry(1), nullptr);
}

TEST_F(GISceneMappingTest, RenderersAndSystems)
{
    EXPECT_EQ(m.GetSystemHashOfRenderer(40), Hash128(10, 1));
    EXPECT_EQ(m.GetSystemHashOfRenderer(50), Hash128(11, 1));
    EXPECT_FALSE(m.GetSystemHashOfRenderer(60).IsValid());

    // The index is a system's, not an entry's: system 1 starts at entry 2.
    EXPECT_EQ(m.GetRendererEntryByIndex(1), &m.m_Renderers[2]);
    EXPECT_EQ(m.GetSystemIdByIndex(0), 2u);
    // There are 12 systems but 13 entries, so 12 is out of range only when checked against the
    // systems.
    for (int outOfRange : {-1, 12, 1000})
    {
        EXPECT_EQ(m.GetRendererEntryByIndex(outOfRange), nullptr) << outOfRange;
        EXPECT_EQ(m.GetSystemIdByIndex(outOfRange), 0u) << outOfRange;
    }

    EXPECT_EQ(m.FindSystemIndexByHash(Hash128(11, 1)), 1);
    EXPECT_EQ(m.FindSystemByHash(Hash128(11, 1)), &m.m_Systems[1]);
    // Both halves count.
    EXPECT_EQ(m.FindSystemIndexByHash(Hash128(11, 2)), -1);
    // The right numbers in swapped halves are a different hash.
    EXPECT_EQ(m.FindSystemByHash(Hash128(1, 11)), nullptr);
    // Of two systems with one hash, the first.
    m.m_Systems[3].inputSystemHash = Hash128(11, 1);
    EXPECT_EQ(m.FindSystemIndexByHash(Hash128(11, 1)), 1);

    dynamic_array<Hash128> second(kMemTempAlloc);
    second.push_back(Hash128(5, 5));  // replaced
    m.CollectSecondHashes(second);
    // One hash comes out per system, in system order, chunk systems included.
    ASSERT_EQ(second.size(), m.m_Systems.size());
    EXPECT_EQ(second[0], Hash128(110, 2));
    EXPECT_EQ(second[1], Hash128(111, 2));
    EXPECT_TRUE(m.HasSecondHash(Hash128(111, 2)));
    EXPECT_FALSE(m.HasSecondHash(Hash128(111, 1)));
}

TEST_F(GISceneMappingTest, LightmapRecords)
{
    EXPECT_EQ(m.GetSystemLightmapRecord(&m.m_Systems[0]), &m.m_SystemAtlases[1]);
    EXPECT_EQ(m.GetSystemLightmapRecord(nullptr), nullptr);
    EXPECT_EQ(m.GetSystemLightmapRecord(&m.m_Systems[2]), nullptr) << "atlas index -1";
    // With two atlases, index 2 is the first one past the end.
    m.m_Systems[1].atlasIndex = 2;
    EXPECT_EQ(m.GetSystemLightmapRecord(&m.m_Systems[1]), nullptr) << "past the atlases";

    // The key is a system's input hash, not the 900 or 901 stored in the atlas record: 10 finds
    // system 0, whose atlas index is 1.
    EXPECT_EQ(m.FindLightmapRecordByHash(Hash128(10, 1)), &m.m_SystemAtlases[1]);
    EXPECT_EQ(m.FindLightmapRecordByHash(Hash128(99, 1)), nullptr);
}

TEST_F(GISceneMappingTest, TerrainsAndTheirChunks)
{
    int first = -1, across = -1, down = -1;
    ASSERT_TRUE(m.FindTerrainRecord(80, &first, &across, &down));
    EXPECT_EQ(first, 6);
    EXPECT_EQ(across, 3);
    EXPECT_EQ(down, 2);
    first = -1;
    // Outputs the caller does not want may be null.
    EXPECT_TRUE(m.FindTerrainRecord(70, &first, nullptr, nullptr));
    EXPECT_EQ(first, 2);
    EXPECT_FALSE(m.FindTerrainRecord(30, &first, &across, &down)) << "a renderer, not a terrain";

    // A terrain is found by its first chunk's input hash: 24 belongs to system 6, where object 80
    // starts.
    ASSERT_TRUE(m.FindTerrainRecordByHash(Hash128(24, 1), across, down));
    EXPECT_EQ(across, 3);
    EXPECT_FALSE(m.FindTerrainRecordByHash(Hash128(25, 1), across, down))
        << "a chunk after the first";

    // A terrain's entry hash is its first chunk's; a renderer's its own.
    EXPECT_EQ(m.GetEntryHashOfObject(80), Hash128(704, ~uint64_t(704)));
    EXPECT_EQ(m.GetEntryHashOfObject(50), Hash128(500, ~uint64_t(500)));
    EXPECT_FALSE(m.GetEntryHashOfObject(60).IsValid());

    // The scale is one over the chunk counts. A chunk's position is its system index less the
    // terrain's first, and it splits into column and row by the count across. Hash 29 is system
    // 11, so position 11 - 6 = 5, column 2 of row 1, and the offset is (2/3, 1/2).
    struct Case
    {
        int object;
        uint64_t chunkHash;
        float scaleX, scaleY, offsetX, offsetY;
    } cases[] = {
        {70, 20, 0.5f, 0.5f, 0.0f, 0.0f},
        {70, 21, 0.5f, 0.5f, 0.5f, 0.0f},
        {70, 23, 0.5f, 0.5f, 0.5f, 0.5f},  // position 3
        {80, 24, 1.0f / 3, 0.5f, 0.0f, 0.0f},
        {80, 27, 1.0f / 3, 0.5f, 0.0f, 0.5f},  // position 3: the second row
        {80, 29, 1.0f / 3, 0.5f, 2.0f / 3, 0.5f},
    };
    for (const Case& c : cases)
    {
        // No expected value is -1, so a component left unwritten shows up.
        Vector4f st(-1.0f, -1.0f, -1.0f, -1.0f);
        ASSERT_TRUE(m.GetTerrainChunkScaleOffset(st, c.object, Hash128(c.chunkHash, 1)))
            << c.chunkHash;
        ExpectScaleOffset(st, c.scaleX, c.scaleY, c.offsetX, c.offsetY, "chunk");
    }
    Vector4f st;
    EXPECT_FALSE(m.GetTerrainChunkScaleOffset(st, 70, Hash128(24, 1))) << "the other terrain's";
    EXPECT_FALSE(m.GetTerrainChunkScaleOffset(st, 30, Hash128(10, 1))) << "not a terrain";
    // Chunks claimed beyond the systems' end match nothing there.
    m.m_TerrainChunks[1].numChunksInY = 5;
    // The record now claims 3 x 5 = 15 chunks from system 6, up to index 20, while the last system
    // is 11. The search has to stop at the array's end.
    EXPECT_FALSE(m.GetTerrainChunkScaleOffset(st, 80, Hash128(99, 1)));
}

TEST(GISceneMappingAtlas, RealtimeCoordinatesMoveIntoAnAtlasInUse)
{
    EnlightenRendererInformation entry = MappingEntry(1, 0, 1);
    entry.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    ExpectScaleOffset(GISceneMapping::GetDynamicLightmapST(nullptr, entry), 0.5f, 0.25f, 0.1f, 0.2f,
                      "no atlas");
    // After the flag come the atlas width and height, then the x and y position within it.
    GIAtlasPlacement atlas{false, 256.0f, 128.0f, 64.0f, 32.0f};
    ExpectScaleOffset(GISceneMapping::GetDynamicLightmapST(&atlas, entry), 0.5f, 0.25f, 0.1f, 0.2f,
                      "not in use");
    atlas.inUse = true;
    // Scale is divided by the atlas size, and the offset loses scale times position over size. In
    // x that is 0.1 - 0.5 * 0.25 = -0.025, in y 0.2 - 0.25 * 0.25 = 0.1375.
    ExpectScaleOffset(GISceneMapping::GetDynamicLightmapST(&atlas, entry), 0.5f / 256, 0.25f / 128,
                      0.1f - 0.5f * 64 / 256, 0.2f - 0.25f * 32 / 128, "in use");
}
