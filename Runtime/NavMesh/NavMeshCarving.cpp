/*
 * Cuts obstacles out of baked navigation tiles and swaps the results into the mesh. Added, moved
 * and removed obstacles and new surfaces are only noted at first; PrepareCarving turns them into
 * one job per affected tile, ScheduleCarving runs the jobs, and ApplyCarveResults waits for them
 * and changes the mesh. The calls must come in that order, and m_Jobs and m_Results must stay
 * untouched between the last two, because the jobs work on them through raw pointers.
 */
#include "Runtime/NavMesh/NavMeshCarving.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Intersection.h"
#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMeshCarving/CarveTile.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"

namespace
{
// Not the square root of two.
constexpr float kTileReach = 1.415f;

// The one batch in flight.
struct CarveJobArguments
{
    int count;
    std::vector<NavMeshCarving::CarveTileJob>* jobs;
    NavMeshCarving::CarveResult* results;
    const NavMeshManager* manager;
};
// At file scope because the jobs still read it after ScheduleCarving has returned.
CarveJobArguments s_CarveJobArguments;
}  // namespace

// Orders by center x, then z, then y, and puts the larger shape first when the centers match.
// Sorting this way keeps the carving order from depending on which slots the obstacles happen to
// occupy.
bool CompareCarveShapes(const CarveShape& a, const CarveShape& b)
{
    if (a.center.x != b.center.x)
        return a.center.x < b.center.x;
    if (a.center.z != b.center.z)
        return a.center.z < b.center.z;
    if (a.center.y != b.center.y)
        return a.center.y < b.center.y;
    return SqrMagnitude(a.extents) > SqrMagnitude(b.extents);
}

NavMeshCarving::NavMeshCarving(NavMeshManager& manager)
    : m_Manager(manager), m_Obstacles(kMemAI), m_FreeIndices(kMemAI), m_DirtyBounds(kMemAI),
      m_Results(kMemAI)
{
}

NavMeshCarving::~NavMeshCarving()
{
    // Running jobs write into m_Results, so they must end before the blocks are freed. What is
    // left here was never handed to the manager.
    SyncJobFence(m_Fence);
    for (const CarveResult& result : m_Results)
        if (result.data != nullptr)
            dtFree(result.data);
}

// The handle is an index into m_Obstacles. Records are never erased, only reused through the free
// list, so the handles of other obstacles stay valid.
void NavMeshCarving::AddObstacle(NavMeshObstacle& obstacle, int& handle)
{
    int index;
    if (!m_FreeIndices.empty())
    {
        index = m_FreeIndices.back();
        m_FreeIndices.resize_uninitialized(m_FreeIndices.size() - 1);
    }
    else
    {
        index = int(m_Obstacles.size());
        m_Obstacles.push_back(CarveObstacleRecord());
    }
    CarveObstacleRecord& record = m_Obstacles[index];
    std::memset(&record.shape, 0, sizeof(record.shape));
    record.hasBounds = false;
    record.obstacle = &obstacle;
    // Differs from the obstacle's own version, so the next PrepareCarving picks up its shape.
    record.version = -1;
    handle = index;
}

void NavMeshCarving::RemoveObstacle(int& handle)
{
    if (handle < 0 || size_t(handle) >= m_Obstacles.size())
        return;
    CarveObstacleRecord& record = m_Obstacles[handle];
    record.obstacle = nullptr;
    // The tiles under the old bounds must be carved again without this obstacle. One that never
    // got bounds has cut nothing.
    if (record.hasBounds)
        m_DirtyBounds.push_back(record.bounds);
    record.hasBounds = false;
    m_FreeIndices.push_back(handle);
    // A second call with the same variable then returns at the range check.
    handle = -1;
}

void NavMeshCarving::AddSurface(int surfaceID)
{
    m_NewSurfaces.insert(surfaceID);
}

void NavMeshCarving::CollectShapes(const MinMaxAABB& region, CarveTileJob& job) const
{
    for (const CarveObstacleRecord& record : m_Obstacles)
        if (record.obstacle != nullptr && record.hasBounds &&
            IntersectMinMaxAABB(record.bounds, region))
            job.shapes.push_back(record.shape);
}

void NavMeshCarving::PrepareCarving()
{
    const bool anyLive =
        std::any_of(m_Obstacles.begin(), m_Obstacles.end(),
                    [](const CarveObstacleRecord& r) { return r.obstacle != nullptr; });
    // With no live obstacle and no area left behind there is nothing to cut or undo. New surfaces
    // stay noted for a later call.
    if (!anyLive && m_DirtyBounds.empty())
        return;

    dynamic_array<MinMaxAABB> movedIn(kMemTempAlloc);
    for (CarveObstacleRecord& record : m_Obstacles)
    {
        if (record.obstacle == nullptr || record.version == record.obstacle->GetCarvingVersion())
            continue;
        record.version = record.obstacle->GetCarvingVersion();
        // Saved before the new shape overwrites the bounds: a moved obstacle affects the tiles it
        // left as well as those it enters.
        if (record.hasBounds)
            m_DirtyBounds.push_back(record.bounds);
        record.obstacle->GetCarveShape(record.shape);
        record.bounds = record.shape.bounds;
        record.hasBounds = true;
        movedIn.push_back(record.bounds);
    }
    if (movedIn.empty() && m_DirtyBounds.empty() && m_NewSurfaces.empty())
        return;

    const NavMeshParams& settings = m_Manager.GetBakeSettings();
    // An obstacle beside a tile can still cut into it by the walkable radius, so the tile's bounds
    // are widened. With radius 0.5 the reach is 0.7075, and a tile from 0 to 10 is tested from
    // -0.7075 to 10.7075. The top is raised by the walkable height, for obstacles that hang low
    // over the ground.
    const float reach = kTileReach * settings.walkableRadius;
    std::vector<NavMeshTileBounds> tiles;
    m_Manager.CollectTileBounds(tiles);
    auto overlapsAny = [](const dynamic_array<MinMaxAABB>& boxes, const MinMaxAABB& region)
    {
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const MinMaxAABB& box) { return IntersectMinMaxAABB(box, region); });
    };
    for (const NavMeshTileBounds& tile : tiles)
    {
        const MinMaxAABB region(Vector3f(tile.bmin[0] - reach, tile.bmin[1], tile.bmin[2] - reach),
                                Vector3f(tile.bmax[0] + reach,
                                         tile.bmax[1] + settings.walkableHeight,
                                         tile.bmax[2] + reach));
        CarveTileJob job{tile.surfaceID, tile.x, tile.y, {}};
        // The tiles of a new surface carry no cuts yet, so only those with a shape in reach need a
        // job.
        if (m_NewSurfaces.count(tile.surfaceID) != 0)
        {
            CollectShapes(region, job);
            if (!job.shapes.empty())
                m_Jobs.push_back(std::move(job));
            continue;
        }
        const bool touched = overlapsAny(m_DirtyBounds, region);
        if (!touched && !overlapsAny(movedIn, region))
            continue;
        CollectShapes(region, job);
        // A tile that an obstacle has left gets a job even with no shapes remaining, so that the
        // old cut can be undone.
        if (touched || !job.shapes.empty())
            m_Jobs.push_back(std::move(job));
    }
    const size_t before = m_Results.size();
    m_Results.resize_uninitialized(m_Jobs.size());
    // The resize leaves new entries unset, and the destructor would free whatever pointer they
    // held if the jobs never ran.
    for (size_t i = before; i < m_Results.size(); ++i)
        m_Results[i] = CarveResult{nullptr, 0, 0};
    m_NewSurfaces.clear();
    m_DirtyBounds.clear();
}

// Works only on the job and result at its own index, so the tiles can run in parallel without
// locks.
void NavMeshCarving::CarveTileJobFunc(void* userData, unsigned index)
{
    const CarveJobArguments& arguments = *static_cast<CarveJobArguments*>(userData);
    CarveTileJob& job = (*arguments.jobs)[index];
    CarveResult& result = arguments.results[index];
    const NavMeshParams& settings = arguments.manager->GetBakeSettings();
    // Set before the lookup, so a tile without baked data ends as invalid and ApplyCarveResults
    // removes it.
    result = CarveResult{nullptr, 0, CARVE_INVALID};
    const NavMeshTileData* baked = arguments.manager->FindBakedTile(job.surface, job.x, job.y);
    if (baked == nullptr)
        return;
    std::sort(job.shapes.begin(), job.shapes.end(), CompareCarveShapes);
    result.status =
        CarveTile(result.data, result.dataSize, baked->m_MeshData.data(),
                  int(baked->m_MeshData.size()), int(job.shapes.size()), job.shapes.data(),
                  settings.walkableHeight, settings.walkableRadius, settings.tileSize);
}

void NavMeshCarving::ScheduleCarving()
{
    if (m_Jobs.empty())
        return;
    s_CarveJobArguments = {int(m_Jobs.size()), &m_Jobs, m_Results.data(), &m_Manager};
    // Without a job queue the same function runs here in turn, and the results are ready on
    // return.
    if (IsJobQueueCreated())
        ScheduleJobForEach(m_Fence, &CarveTileJobFunc, &s_CarveJobArguments, int(m_Jobs.size()),
                           nullptr, kJobReleaseImmediately);
    else
        for (size_t i = 0; i < m_Jobs.size(); ++i)
            CarveTileJobFunc(&s_CarveJobArguments, unsigned(i));
}

void NavMeshCarving::ApplyCarveResults()
{
    SyncJobFence(m_Fence);
    for (size_t i = 0; i < m_Jobs.size(); ++i)
    {
        const CarveTileJob& job = m_Jobs[i];
        CarveResult& result = m_Results[i];
        if (result.status == CARVE_RESTORE)
        {
            m_Manager.RestoreBakedTile(job.surface, job.x, job.y);
            continue;
        }
        // In all cases but a restore the old tile goes first. If the carving failed or left no
        // data, the cell then stays empty.
        m_Manager.RemoveTileAt(job.surface, job.x, job.y);
        // The manager takes over the block of a replaced tile; a block that is not used is freed
        // here.
        if (result.status == CARVE_REPLACE && result.data != nullptr && result.dataSize > 0)
            m_Manager.AddCarvedTile(result.data, result.dataSize, job.surface);
        else if (result.data != nullptr)
            dtFree(result.data);
        // The block now belongs to the manager or is gone, so the result must not keep pointing at
        // it.
        result.data = nullptr;
    }
    m_Jobs.clear();
    m_Results.clear();
}
