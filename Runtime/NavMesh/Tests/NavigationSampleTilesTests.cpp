// The navigation sample's floor: its two tile files are the tile writer's
// blocks of the floor described here (TAVIX_UPDATE_GOLDEN=1 writes them), and
// they load into one mesh whose only way over the gap is the sample's link.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/NavMesh/Tests/NavMeshSceneFixture.h"
#include "Runtime/NavMeshRuntime/NavMeshQuery.h"

namespace
{
using Block = std::vector<unsigned char>;
// The tile writer and the mesh parameters both take this size. It must equal the 8 squares per
// tile in SampleTile's loops, or the squares would not fill their tile.
constexpr float kSampleTileSize = 8.0f;

// Unit squares: tile 0 covers x 0..8 but the wall (x 3..4, z 0..6), tile 1
// covers x 10..16, leaving the gap x 8..10; z runs from 0 to 8.
Block SampleTile(int tx)
{
    std::vector<dtTileWriterPolygon> polys;
    for (int z = 0; z < 8; ++z)
        for (int x = tx * 8; x < tx * 8 + 8; ++x)
        {
            // The wall stops at z 6, so tile 0 stays in one piece: a path from x 1 gets round it
            // through the squares at z 6 and 7. That leaves 64 - 6 = 58 squares.
            const bool wall = x == 3 && z < 6;
            // Both gap columns fall in tile 1's range, x 8 to 15, so tile 1 has 6 * 8 = 48 squares
            // and none of them touches the border with tile 0 at x 8.
            const bool gap = x == 8 || x == 9;
            if (!wall && !gap)
                polys.push_back(NavQuad(float(x), float(z), float(x + 1), float(z + 1)));
        }
    return WriteNavTile(NavTileParams(tx, 0, kSampleTileSize), polys);
}

std::string TilePath(int tx)
{
    return std::string(TAVIX_NAVIGATION_SAMPLE_DIR) + "/floor" + std::to_string(tx) + ".tile";
}

class NavigationSampleTest : public NavMeshSceneTest
{
};

TEST_F(NavigationSampleTest, TheTileFilesAreTheTileWritersBlocks)
{
    for (int tx = 0; tx < 2; ++tx)
    {
        const Block block = SampleTile(tx);
        ASSERT_FALSE(block.empty());
        if (std::getenv("TAVIX_UPDATE_GOLDEN") != nullptr)
        {
            // With the variable set the block is written, not compared. Binary mode matters here
            // and in the read below, since a text stream may translate line-end bytes and change
            // the block.
            std::ofstream(TilePath(tx), std::ios::binary)
                .write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
            continue;
        }
        std::ifstream file(TilePath(tx), std::ios::binary);
        ASSERT_TRUE(file.good()) << TilePath(tx);
        const Block stored((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, block) << TilePath(tx);
    }
}

TEST_F(NavigationSampleTest, OnlyTheLinkCrossesTheGap)
{
    NavMeshData& data = NewData({SampleTile(0), SampleTile(1)},
                                NavMeshParams{kSampleTileSize, 2, 0.4f, 0.4f, 0.3f});
    // The ends lie half a unit beyond the gap on either side, at x 7.5 and 10.5, both on floor.
    data.m_OffMeshLinks.push_back(AutoOffMeshLinkData{{7.5f, 0, 4}, {10.5f, 0, 4}, 0.4f, 0, 2, 1});
    ASSERT_EQ(Manager().LoadData(data), 1);
    dtNavMeshQuery& query = *Manager().GetNavMeshQuery();
    const dtQueryFilter filter;
    const float extents[3] = {0.5f, 1, 0.5f};
    const float start[3] = {1, 0, 1}, end[3] = {14, 0, 4};
    dtPolyRef from = 0, to = 0;
    float nearest[3];
    query.findNearestPoly(start, extents, &filter, &from, nearest);
    query.findNearestPoly(end, extents, &filter, &to, nearest);
    ASSERT_NE(from, 0u);
    ASSERT_NE(to, 0u);
    query.initSlicedFindPath(from, to, start, end, &filter);
    int iterations = 0;
    query.updateSlicedFindPath(100000, &iterations);
    int count = 0;
    ASSERT_TRUE(dtStatusSucceed(query.finalizeSlicedFindPath(&count)));
    dtPolyRef path[512];
    ASSERT_TRUE(dtStatusSucceed(query.getPathResult(path, &count, 512)));
    ASSERT_GT(count, 0);
    // A search that cannot reach its goal can still succeed with a partial path, so the last
    // polygon has to be checked as well as the status.
    EXPECT_EQ(path[count - 1], to);
    int connections = 0;
    for (int i = 0; i < count; ++i)
        if (Manager().GetNavMesh()->getOffMeshConnectionByRef(path[i]) != nullptr)
            ++connections;
    EXPECT_EQ(connections, 1);

    // Without the link nothing reaches the far side.
    data.m_OffMeshLinks.clear();
    Manager().Cleanup();
    ASSERT_EQ(Manager().LoadData(data), 1);
    // Taken anew, because Cleanup and LoadData came in between and the earlier reference must not
    // be relied on.
    dtNavMeshQuery& alone = *Manager().GetNavMeshQuery();
    alone.findNearestPoly(start, extents, &filter, &from, nearest);
    alone.findNearestPoly(end, extents, &filter, &to, nearest);
    alone.initSlicedFindPath(from, to, start, end, &filter);
    alone.updateSlicedFindPath(100000, &iterations);
    alone.finalizeSlicedFindPath(&count);
    alone.getPathResult(path, &count, 512);
    EXPECT_NE(path[count - 1], to);
}
}  // namespace
