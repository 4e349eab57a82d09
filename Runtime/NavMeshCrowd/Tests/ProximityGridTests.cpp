#include <gtest/gtest.h>

#include <vector>

#include "Runtime/NavMeshCrowd/ProximityGrid.h"

namespace
{
std::vector<unsigned short> Query(const dtProximityGrid& grid, float minx, float minz, float maxx,
                                  float maxz, int max = 64)
{
    std::vector<unsigned short> ids(max);
    ids.resize(grid.queryItems(minx, minz, maxx, maxz, ids.data(), max));
    return ids;
}
}  // namespace

TEST(ProximityGrid, OneCellGivesItsItemsMostRecentFirst)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(64));
    grid.clear(1, 1);
    grid.addItem(1, 0.1f, 0.1f, 0.2f, 0.2f);
    grid.addItem(2, 0.3f, 0.3f, 0.4f, 0.4f);
    grid.addItem(3, 0.5f, 0.5f, 0.6f, 0.6f);
    grid.addItem(9, 5.5f, 5.5f, 5.6f, 5.6f);
    EXPECT_EQ((std::vector<unsigned short>{3, 2, 1}), Query(grid, 0.4f, 0.4f, 0.6f, 0.6f));
    EXPECT_EQ((std::vector<unsigned short>{3, 2}), Query(grid, 0.4f, 0.4f, 0.6f, 0.6f, 2));
}

TEST(ProximityGrid, WideBoxSpiralsFromTheCentreAndKeepsItsRow)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(64));
    grid.clear(1, 1);
    // One item in each cell of a 5 x 3 block: id = 10 * (x + 1) + (z + 1).
    for (int z = -1; z <= 1; ++z)
        for (int x = -2; x <= 2; ++x)
            grid.addItem((unsigned short)(10 * (x + 3) + (z + 1)), x + 0.5f, z + 0.5f, x + 0.5f,
                         z + 0.5f);
    // Cells x -1..1 of row 0: the centre first, then the spiral's order.
    const std::vector<unsigned short> row = Query(grid, -0.5f, 0.5f, 1.5f, 0.5f);
    ASSERT_EQ(3u, row.size());
    EXPECT_EQ(31, row[0]);
    for (unsigned short id : row)
        EXPECT_EQ(1, id % 10) << id;  // nothing of the rows above or below
    // A capped query keeps the centre.
    EXPECT_EQ((std::vector<unsigned short>{31}), Query(grid, -0.5f, 0.5f, 1.5f, 0.5f, 1));
}

TEST(ProximityGrid, ItemsAcrossCellsAreGivenOnceAndFarCellsClamp)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(8));
    grid.clear(1, 1);
    grid.addItem(4, -0.5f, -0.5f, 1.5f, 0.5f);  // four cells
    EXPECT_EQ((std::vector<unsigned short>{4}), Query(grid, -3, -3, 3, 3));
    // Far outside 16 bits of cells: clamped, no wrap into the occupied cells.
    grid.addItem(5, 1e9f, 1e9f, 1e9f, 1e9f);
    EXPECT_EQ((std::vector<unsigned short>{4}), Query(grid, -3, -3, 3, 3));
    EXPECT_EQ((std::vector<unsigned short>{5}), Query(grid, 1e9f, 1e9f, 1e9f, 1e9f));
    // A full pool takes no more.
    for (int i = 0; i < 8; ++i)
        grid.addItem(6, 10, 10, 10, 10);
    EXPECT_EQ(8, grid.getItemCount());
}
