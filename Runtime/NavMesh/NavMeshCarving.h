#pragma once
// NavMeshCarving: the bookkeeping of carving. It keeps the obstacles that
// carve, notices when one is added, changes or goes, works out which tiles of
// the loaded surfaces that touches, rebuilds those tiles on the job queue
// (one CarveTile job each) and swaps the results into the mesh on the main
// thread. Baked blocks never change: a tile no obstacle touches any more gets
// its baked block back.

#include <set>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/NavMeshCrowd/ObstacleShapes.h"

class NavMeshManager;
class NavMeshObstacle;

// a before b by centre x, then z, then y, then the larger extents first: the
// registration order never changes a tile.
bool CompareCarveShapes(const CarveShape& a, const CarveShape& b);

class NavMeshCarving
{
public:
    struct CarveObstacleRecord
    {
        CarveShape shape;
        MinMaxAABB bounds;
        bool hasBounds;
        NavMeshObstacle* obstacle;  // null: a free record
        int version;                // -1 until its shape is taken
    };
    struct CarveTileJob
    {
        int surface;
        int x;
        int y;
        std::vector<CarveShape> shapes;
    };
    struct CarveResult
    {
        unsigned char* data;
        int dataSize;
        int status;
    };

    explicit NavMeshCarving(NavMeshManager& manager);
    // Waits for a batch in flight; results not applied are freed.
    ~NavMeshCarving();
    NavMeshCarving(const NavMeshCarving&) = delete;
    NavMeshCarving& operator=(const NavMeshCarving&) = delete;

    void AddObstacle(NavMeshObstacle& obstacle, int& handle);
    void RemoveObstacle(int& handle);
    void AddSurface(int surfaceID);
    // The tiles to rebuild; nothing with no obstacle and no dirty region.
    void PrepareCarving();
    void ScheduleCarving();
    // Waits for the batch and swaps the rebuilt tiles in.
    void ApplyCarveResults();

    const std::vector<CarveTileJob>& GetJobs() const { return m_Jobs; }

private:
    static void CarveTileJobFunc(void* userData, unsigned index);
    void CollectShapes(const MinMaxAABB& region, CarveTileJob& job) const;

    NavMeshManager& m_Manager;
    JobFence m_Fence;
    dynamic_array<CarveObstacleRecord> m_Obstacles;
    dynamic_array<int> m_FreeIndices;
    dynamic_array<MinMaxAABB> m_DirtyBounds;
    std::set<int> m_NewSurfaces;
    std::vector<CarveTileJob> m_Jobs;
    dynamic_array<CarveResult> m_Results;
};
