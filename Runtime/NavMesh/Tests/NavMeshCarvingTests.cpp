// Carving in scenes: standing obstacles cut their tiles in the obstacle hook's
// jobs, applied by the next navigation update; tiles get their baked blocks
// back when the obstacles leave; data loaded under standing obstacles is cut
// too; the registration order never changes a tile.

#include <gtest/gtest.h>

#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/Tests/NavMeshSceneFixture.h"

namespace
{
constexpr float kFrame = 0.1f;

// Keeps its helpers public because CarvedFloorBytes, a free function, uses them through a
// reference to the test.
class NavMeshCarvingTest : public NavMeshSceneTest
{
public:
    // A carving box of half size 0.25 standing at the position.
    NavMeshObstacle& NewCarver(const Vector3f& position)
    {
        NavMeshObstacle& obstacle = Add<NavMeshObstacle>(NewObject(position));
        obstacle.SetCarving(true);
        // Lets the box carve without having to count as stationary first, so a single frame is
        // enough in most tests here.
        obstacle.SetCarveOnlyStationary(false);
        obstacle.SetExtents(Vector3f(0.25f, 1.0f, 0.25f));
        return obstacle;
    }

    // One frame's obstacle hook and the next navigation update.
    void Frame()
    {
        // The order matters: the obstacles' state is gathered first, then the carving jobs are
        // made from it, and Update puts their results into the mesh. The jobs are counted before
        // that last step.
        Manager().UpdateObstacles(kFrame);
        Manager().UpdateCarving();
        m_LastJobs = Manager().GetCarving()->GetJobs().size();
        Manager().Update(kFrame);
    }

    const dtMeshTile& Tile(int surface, int x) const
    {
        const dtMeshTile* tile = Manager().GetNavMesh()->getTileAt(unsigned(surface), x, 0);
        EXPECT_NE(tile, nullptr);
        return *tile;
    }

    // The tests compare this address with a tile's data pointer. Equality means that the tile uses
    // the baked block itself, not a copy with the same bytes.
    static const unsigned char* Baked(NavMeshData& data, int i)
    {
        return data.m_NavMeshTiles[i].m_MeshData.data();
    }

    // Copies the block, so the bytes can still be compared after the tile has been replaced or
    // unloaded.
    static std::vector<unsigned char> Bytes(const dtMeshTile& tile)
    {
        return std::vector<unsigned char>(tile.data, tile.data + tile.dataSize);
    }

    size_t m_LastJobs = 0;
};

TEST_F(NavMeshCarvingTest, AStandingObstacleCutsItsTileAndMovingOnRestoresTheBakedBlock)
{
    NavMeshData& floor = NewFloor();
    ASSERT_EQ(Manager().LoadData(floor), 1);
    NavMeshObstacle& obstacle = NewCarver(Vector3f(1, 0, 1));
    Frame();
    EXPECT_EQ(m_LastJobs, 1u);
    EXPECT_NE(Tile(1, 0).data, Baked(floor, 0));
    EXPECT_GT(Tile(1, 0).header->polyCount, 4);
    EXPECT_EQ(Tile(1, 1).data, Baked(floor, 1));
    // The baked data itself is untouched.
    const dynamic_array<unsigned char>& kept = floor.m_NavMeshTiles[0].m_MeshData;
    EXPECT_EQ(std::vector<unsigned char>(kept.begin(), kept.end()), FloorTile(0));

    // Standing still: nothing more to do.
    Frame();
    EXPECT_EQ(m_LastJobs, 0u);

    obstacle.GetGameObject().GetTransform()->SetPosition(Vector3f(5, 0, 1));
    Frame();
    // One job gives the tile that was left its baked block back, the other cuts the tile that was
    // entered: x = 1 lies in tile 0 and x = 5 in tile 1.
    EXPECT_EQ(m_LastJobs, 2u);
    EXPECT_EQ(Tile(1, 0).data, Baked(floor, 0));
    EXPECT_NE(Tile(1, 1).data, Baked(floor, 1));

    // Gone: the second tile is baked again.
    obstacle.SetEnabled(false);
    Frame();
    EXPECT_EQ(m_LastJobs, 1u);
    EXPECT_EQ(Tile(1, 1).data, Baked(floor, 1));
}

TEST_F(NavMeshCarvingTest, ObstaclesThatComeAndGoBeforeAnUpdateCarveNothing)
{
    NavMeshData& floor = NewFloor();
    ASSERT_EQ(Manager().LoadData(floor), 1);
    NavMeshObstacle& obstacle = NewCarver(Vector3f(1, 0, 1));
    Manager().UpdateObstacles(kFrame);
    // The obstacle leaves after the obstacle pass has seen it but before jobs are made, so the two
    // changes must cancel out.
    obstacle.SetEnabled(false);
    Manager().UpdateCarving();
    EXPECT_TRUE(Manager().GetCarving()->GetJobs().empty());
    Manager().Update(kFrame);
    EXPECT_EQ(Tile(1, 0).data, Baked(floor, 0));
    // A moving obstacle does not carve either.
    NavMeshObstacle& mover = NewCarver(Vector3f(1, 0, 1));
    mover.SetCarveOnlyStationary(true);
    Manager().UpdateObstacles(kFrame);
    // The move comes between two obstacle passes, so the second one finds the obstacle moving and
    // must not let it carve.
    mover.GetGameObject().GetTransform()->SetPosition(Vector3f(1.5f, 0, 1));
    Frame();
    EXPECT_TRUE(mover.IsMoving());
    EXPECT_EQ(Tile(1, 0).data, Baked(floor, 0));
}

TEST_F(NavMeshCarvingTest, DataLoadedUnderStandingObstaclesIsCutWhereTheyStandOnly)
{
    NavMeshData& floor = NewFloor();
    ASSERT_EQ(Manager().LoadData(floor), 1);
    NewCarver(Vector3f(1, 0, 1));
    // This one stands at x = 9, beyond the two loaded tiles, so the frame below makes a job only
    // for the obstacle at x = 1.
    NewCarver(Vector3f(9, 0, 1));
    Frame();
    EXPECT_EQ(m_LastJobs, 1u);

    NavMeshData& more = NewData({FloorTile(2), FloorTile(3)});
    ASSERT_EQ(Manager().LoadData(more), 2);
    // The steps of Frame are run by hand, because the jobs must be looked at before Update applies
    // them.
    Manager().UpdateObstacles(kFrame);
    Manager().UpdateCarving();
    const std::vector<NavMeshCarving::CarveTileJob>& jobs = Manager().GetCarving()->GetJobs();
    // The obstacle at x = 9 has not moved, yet the new tile 2 under it is cut. Surface 1 gets no
    // job, as nothing changed there.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].surface, 2);
    EXPECT_EQ(jobs[0].x, 2);
    Manager().Update(kFrame);
    EXPECT_NE(Tile(2, 2).data, Baked(more, 0));
    EXPECT_EQ(Tile(2, 3).data, Baked(more, 1));
    EXPECT_NE(Tile(1, 0).data, Baked(floor, 0));
}

TEST_F(NavMeshCarvingTest, TwoRegistrationOrdersGiveTheSameBytes)
{
    const Vector3f places[] = {Vector3f(1, 0, 1), Vector3f(3, 0, 3)};
    std::vector<unsigned char> first;
    for (int order = 0; order < 2; ++order)
    {
        NavMeshData& floor = NewFloor();
        ASSERT_EQ(Manager().LoadData(floor), 1);
        std::vector<NavMeshObstacle*> obstacles;
        // Round 0 registers the obstacle at (1, 1) first, round 1 the one at (3, 3).
        for (int i = 0; i < 2; ++i)
            obstacles.push_back(&NewCarver(places[order == 0 ? i : 1 - i]));
        Frame();
        ASSERT_NE(Tile(1, 0).data, Baked(floor, 0));
        const std::vector<unsigned char> bytes = Bytes(Tile(1, 0));
        if (order == 0)
            first = bytes;
        else
            EXPECT_EQ(bytes, first);
        // The obstacles stay in the scene after the round, so they are disabled to keep them from
        // cutting the next floor. Cleanup then lets the next load be surface 1 again.
        for (NavMeshObstacle* obstacle : obstacles)
            obstacle->SetEnabled(false);
        Manager().Cleanup();
    }
}

// The bytes of every tile of a floor of 4 x 2 tiles after five obstacles were
// carved, with the jobs inline (-1) or on that many workers.
std::vector<unsigned char> CarvedFloorBytes(NavMeshCarvingTest& test, int workers)
{
    // With -1 there is no queue at all, while 0 still makes one, only without workers; the two are
    // separate cases.
    if (workers >= 0)
        CreateJobQueue(workers);
    std::vector<std::vector<unsigned char>> tiles;
    // Rows are the outer loop both here and where the bytes are collected, so results of different
    // runs line up tile by tile.
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 4; ++tx)
            tiles.push_back(FloorTile(tx, ty));
    EXPECT_EQ(NavMeshSceneTest::Manager().LoadData(test.NewData(tiles)), 1);
    std::vector<NavMeshObstacle*> obstacles;
    for (const Vector3f& place : {Vector3f(1, 0, 1), Vector3f(4, 0, 4), Vector3f(7, 0, 2),
                                  Vector3f(11.5f, 0, 6), Vector3f(14, 0, 1)})
        obstacles.push_back(&test.NewCarver(place));
    test.Frame();
    std::vector<unsigned char> bytes;
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 4; ++tx)
        {
            const dtMeshTile* tile = NavMeshSceneTest::Manager().GetNavMesh()->getTileAt(1, tx, ty);
            bytes.insert(bytes.end(), tile->data, tile->data + tile->dataSize);
        }
    // Everything is taken down before the queue is destroyed, and the next call again starts with
    // an empty manager and surface 1.
    for (NavMeshObstacle* obstacle : obstacles)
        obstacle->SetEnabled(false);
    NavMeshSceneTest::Manager().Cleanup();
    if (workers >= 0)
        DestroyJobQueue();
    return bytes;
}

TEST_F(NavMeshCarvingTest, TheCarvedBlocksAreTheSameOnAnyWorkerCount)
{
    const std::vector<unsigned char> inline_ = CarvedFloorBytes(*this, -1);
    // Carved tiles hold more polygons than the baked ones.
    EXPECT_GT(inline_.size(), 8 * FloorTile(0).size());
    for (int workers : {0, 7})
        EXPECT_TRUE(CarvedFloorBytes(*this, workers) == inline_) << workers << " workers";
}
}  // namespace
