#pragma once
// NavMeshManager: the one runtime owner of navigation. It loads navigation
// data assets into one mesh, each under its own surface ID, owns the mesh's
// query, the height query, the crowd and carving, keeps the registries of the agent,
// off-mesh link and obstacle components, and runs the navigation work of each
// frame from the player loop's two navigation hooks. Main thread only; the agents'
// transforms are written in jobs that the manager waits for.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/NavMeshRuntime/NavMesh.h"

class HeightMeshQuery;
class NavMeshAgent;
class NavMeshCarving;
class NavMeshData;
class NavMeshObstacle;
class OffMeshLink;
class dtCrowd;
class dtNavMeshQuery;
struct NavMeshTileData;

// A baked tile's bounds as carving lists them.
struct NavMeshTileBounds
{
    float bmin[3];
    float bmax[3];
    int x;
    int y;
    int surfaceID;
};

class NavMeshManager
{
public:
    enum
    {
        kQueryNodes = 4096,
        kMaxAgentJobs = 16
    };

    NavMeshManager();
    ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // The surface ID the data was loaded under, or 0 when nothing was loaded.
    int LoadData(NavMeshData& data);
    // An unknown surface changes nothing; the last one returns to empty.
    void UnloadData(int surfaceID);
    // Every surface of this asset.
    void UnloadNavMeshData(const NavMeshData& data);
    // Unloads everything and destroys the mesh, the query and the height
    // query; the crowd and the registries stay.
    void Cleanup();
    // The instance IDs of the data of every surface.
    void CollectLoadedData(std::set<int>& instanceIDs) const;
    // tileSize, walkableHeight, walkableRadius and walkableClimb within 1e-5
    // of the mesh's; cellSize is not compared.
    bool HasSameBakeSettings(const NavMeshParams& params) const;

    // Dense registries: each component keeps its index, -1 while not
    // registered; removal moves the last entry into the freed place.
    void RegisterAgent(NavMeshAgent& agent, int& index);
    void UnregisterAgent(int& index);
    void RegisterOffMeshLink(OffMeshLink& link, int& index);
    void UnregisterOffMeshLink(int& index);
    // Out of carving and the crowd first.
    void RegisterObstacle(NavMeshObstacle& obstacle, int& index);
    void UnregisterObstacle(int& index);

    // Off-mesh connections of the link components; nothing (0, false) while
    // there is no mesh.
    dtPolyRef AddOffMeshConnection(const Vector3f& start, const Vector3f& end, int userID,
                                   unsigned char bidirectional, unsigned char area);
    void RemoveOffMeshConnection(dtPolyRef ref);
    void SetOffMeshConnectionCostOverride(dtPolyRef ref, float cost);
    // Flags 1 << area when active, 0 when not; nothing when already so.
    void SetOffMeshConnectionActive(dtPolyRef ref, bool active);
    bool GetOffMeshConnectionEnds(dtPolyRef ref, Vector3f& start, Vector3f& end,
                                  float& radius) const;

    // Tile services of carving; nothing while there is no mesh (a carved
    // block is then freed).
    void CollectTileBounds(std::vector<NavMeshTileBounds>& bounds) const;
    const NavMeshTileData* FindBakedTile(int surfaceID, int x, int y) const;
    void RemoveTileAt(int surfaceID, int x, int y);
    void RestoreBakedTile(int surfaceID, int x, int y);
    // The mesh owns the block on success; on failure it is freed.
    void AddCarvedTile(unsigned char* block, int size, int surfaceID);

    // The frame's navigation work with the time manager's delta time.
    void Update();
    // Off-mesh links, then the crowd and the agents' transforms with dt.
    void Update(float dt);
    void UpdateOffMeshLinks();
    // The crowd update and the transform jobs; nothing without agents or
    // with dt 0.
    void UpdateCrowdAgents(float dt);
    // Cuts n agents into consecutive batches; answers their count (n / 10 + 1,
    // at most 16), later batches taking the remainder.
    static int CutAgentBatches(int agentCount, int* batchSizes);
    // The batches of the last UpdateCrowdAgents; 0 when it ran none.
    int GetLastAgentJobCount() const { return m_LastAgentJobCount; }

    // The obstacles' work after the scripts' update, with the time manager's
    // delta time: each obstacle's state, then the crowd obstacles.
    void UpdateObstacles();
    // A moving or non-carving obstacle is a crowd obstacle; a carving
    // stationary one is carving's, never both.
    void UpdateObstacles(float dt);
    // Schedules the carving of the obstacles' changes; the next Update (or
    // anything that changes the surfaces) applies it.
    void UpdateCarving();

    dtNavMesh* GetNavMesh() const { return m_NavMesh; }
    dtNavMeshQuery* GetNavMeshQuery() const { return m_NavMeshQuery; }
    HeightMeshQuery* GetHeightMeshQuery() const { return m_HeightMeshQuery; }
    dtCrowd* GetCrowd() const { return m_Crowd; }
    // Made with the first mesh; null before.
    NavMeshCarving* GetCarving() const { return m_Carving; }
    // The parameters of the data that created the mesh; valid while it exists.
    const NavMeshParams& GetBakeSettings() const { return m_BakeSettings; }
    int GetSurfaceCount() const { return int(m_Surfaces.size()); }
    const dynamic_array<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const dynamic_array<OffMeshLink*>& GetOffMeshLinks() const { return m_OffMeshLinks; }
    struct ObstacleEntry
    {
        NavMeshObstacle* obstacle;
        int carvingHandle;  // -1 while not carved
        int crowdHandle;    // -1 while not in the crowd
    };
    const dynamic_array<ObstacleEntry>& GetObstacles() const { return m_Obstacles; }

private:
    struct TilePosition
    {
        int x;
        int y;
    };
    struct LoadedSurface
    {
        NavMeshData* data;
        std::vector<TilePosition> tiles;
        std::vector<dtPolyRef> offMeshLinks;
    };

    void CreateNavMesh(NavMeshData& data);
    void ReportCreateFailure(const char* stage);
    bool CreateCrowd(float extentScale);
    int AddSurface(NavMeshData& data);
    void RemoveSurfaceTiles(int surfaceID, const std::vector<TilePosition>& tiles);
    void NotifyCleanup();

    NavMeshParams m_BakeSettings;
    float m_PredictionHorizon;
    int m_PathSearchBudget;
    dynamic_array<NavMeshAgent*> m_Agents;
    dynamic_array<OffMeshLink*> m_OffMeshLinks;
    dynamic_array<ObstacleEntry> m_Obstacles;
    dtCrowd* m_Crowd;
    NavMeshCarving* m_Carving;
    dtNavMesh* m_NavMesh;
    dtNavMeshQuery* m_NavMeshQuery;
    HeightMeshQuery* m_HeightMeshQuery;
    int m_NextSurfaceID;
    std::map<int, LoadedSurface> m_Surfaces;
    int m_LastAgentJobCount;
};

// Made at the class initialisation of the scenes' navigation settings and
// destroyed at their class cleanup; installs the navigation allocator and the
// player loop's navigation hook.
void InitializeNavMeshManager();
void CleanupNavMeshManager();
NavMeshManager* GetNavMeshManager();
