/*
 * Keeps the one navigation mesh that the loaded assets share, and the registries of agents,
 * obstacles and off-mesh links that use it. The first LoadData builds the mesh, its queries, the
 * crowd and the carving; later loads only add a surface, and unloading the last surface tears the
 * mesh down. Each frame Update swaps in carved tiles, refreshes the links and moves the crowd,
 * while the obstacle step feeds crowd and carving and starts the next carve batch. Carve results
 * are applied before surfaces come or go, so no batch outlives the surfaces it was prepared for.
 */
#include "Runtime/NavMesh/NavMeshManager.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/NavMeshCrowd/HeightMeshQuery.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"
#include "Runtime/NavMeshRuntime/NavMeshQuery.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
NavMeshManager* s_Manager = nullptr;

constexpr float kBakeSettingsTolerance = 1e-5f;
constexpr float kDefaultPredictionHorizon = 2.0f;
constexpr int kDefaultPathSearchBudget = 100;
constexpr int kCrowdAgentCapacity = 4;

// Blocks from here and from NavRealloc carry kMemAI and go back through NavFree; blocks from
// NavAllocTemp carry kMemTempAlloc and go back through NavFreeTemp. The pairs must not be mixed,
// or a block is released under the wrong label.
void* NavAlloc(size_t size)
{
    return AllocateWithLabel(size, 16, kMemAI, kAllocateOptionNone, __FILE__, __LINE__);
}

void* NavRealloc(void* ptr, size_t size)
{
    return ReallocateWithLabel(ptr, size, 16, kMemAI, kAllocateOptionNone, __FILE__, __LINE__);
}

void NavFree(void* ptr)
{
    FreeWithLabel(ptr, kMemAI);
}

void* NavAllocTemp(size_t size)
{
    return AllocateWithLabel(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
}

void NavFreeTemp(void* ptr)
{
    FreeWithLabel(ptr, kMemTempAlloc);
}

// The block of a tile entry, or null when it has no bytes.
unsigned char* BlockOf(NavMeshTileData& tile)
{
    return tile.m_MeshData.empty() ? nullptr : tile.m_MeshData.data();
}

// The cast checks nothing, and an empty tile has no header behind it, so callers test m_MeshData
// first.
const dtMeshHeader* HeaderOf(const NavMeshTileData& tile)
{
    return reinterpret_cast<const dtMeshHeader*>(tile.m_MeshData.data());
}

// One job of the agents' transform write-back.
struct AgentTransformJobData
{
    // The three arrays start at the same offset, so entry i of each belongs to the same agent.
    NavMeshAgent* const* agents;
    Transform** transforms;
    int* masks;
    int count;
    float dt;
};
// The jobs read this shared table through userData. UpdateCrowdAgents waits for them before it
// returns, so one update's slices are finished before the next one fills the table.
AgentTransformJobData s_AgentTransformJobs[NavMeshManager::kMaxAgentJobs];

// The results go only into the job's own slice of transforms and masks, so the jobs need no lock
// for them. Sending the change messages is left to the caller once the jobs are done.
void UpdateAgentTransformsJob(void* userData, unsigned index)
{
    const AgentTransformJobData& job = static_cast<AgentTransformJobData*>(userData)[index];
    for (int i = 0; i < job.count; ++i)
        job.masks[i] = job.agents[i]->UpdateTransform(job.dt, job.transforms[i]);
}

template <class T>
T* ComponentOf(T* entry)
{
    return entry;
}

// Obstacles are registered inside an entry with their handles, agents and links as bare pointers;
// the two overloads let RemoveFromRegistry treat them alike.
NavMeshObstacle* ComponentOf(const NavMeshManager::ObstacleEntry& entry)
{
    return entry.obstacle;
}

// The last entry moves into the freed place and learns its new index.
template <class Entry>
void RemoveFromRegistry(dynamic_array<Entry>& registry, int& index)
{
    // This also catches -1, the index of a component that is not registered, so removing twice
    // does nothing.
    if (index < 0 || size_t(index) >= registry.size())
        return;
    const size_t last = registry.size() - 1;
    // With 5 entries and index 1, entry 4 is copied to place 1, its component is told 1, and the
    // size drops to 4. Removing the last entry moves nothing. The order of the registry is
    // therefore not kept.
    if (size_t(index) != last)
    {
        registry[index] = registry[last];
        ComponentOf(registry[index])->SetRegistryIndex(index);
    }
    registry.resize_uninitialized(last);
    index = -1;
}

// An agent and an obstacle both registered on one game object.
template <class Other>
void WarnIfRegisteredBeside(const Component& component)
{
    const GameObject* object = component.GetGameObjectPtr();
    if (object == nullptr)
        return;
    const auto* other =
        static_cast<const Other*>(object->QueryComponentDerivedFrom(Other::kClassID));
    // A component that is present but not registered has index -1 and gives no warning. Both
    // register calls make this test, so whichever of the two registers second reports the pair.
    if (other != nullptr && other->GetRegistryIndex() != -1)
        WarningStringObject("NavMeshAgent and NavMeshObstacle components are active at the same "
                            "time. This can lead to errorneous behavior.",
                            object->GetInstanceID());
}

void NavMeshUpdateHook()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

void NavMeshObstaclesHook()
{
    if (s_Manager != nullptr)
    {
        // Obstacles go first: this call adds and removes the carving obstacles from which
        // UpdateCarving then picks the tiles to rebuild.
        s_Manager->UpdateObstacles();
        s_Manager->UpdateCarving();
    }
}
}  // namespace

NavMeshManager::NavMeshManager()
    : m_BakeSettings(), m_PredictionHorizon(kDefaultPredictionHorizon),
      m_PathSearchBudget(kDefaultPathSearchBudget), m_Agents(kMemAI), m_OffMeshLinks(kMemAI),
      m_Obstacles(kMemAI), m_Crowd(nullptr), m_Carving(nullptr), m_NavMesh(nullptr),
      m_NavMeshQuery(nullptr), m_HeightMeshQuery(nullptr), m_NextSurfaceID(0),
      m_LastAgentJobCount(0)
{
    // The hooks are in place before the first mesh or query is created, so that each block is
    // freed by the partner of the function that allocated it.
    dtSetAllocator(NavAlloc, NavFree, NavAllocTemp, NavFreeTemp, NavRealloc);
}

NavMeshManager::~NavMeshManager()
{
    // Cleanup needs the carving to finish its batch and the components to let go of the crowd, so
    // both are deleted after it. The allocator hooks go last, when what was allocated through them
    // has been freed.
    Cleanup();
    TAVIX_DELETE(m_Carving, kMemAI);
    m_Carving = nullptr;
    TAVIX_DELETE(m_Crowd, kMemAI);
    m_Crowd = nullptr;
    dtSetAllocator(nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool NavMeshManager::HasSameBakeSettings(const NavMeshParams& params) const
{
    // cellSize takes no part in the comparison; the height query keeps the value of the asset that
    // created the mesh. The tolerance is absolute: tile sizes 10 and 10.5 differ by 0.5 and are
    // refused, while a rounding difference below 0.00001 passes.
    const float stored[] = {m_BakeSettings.tileSize, m_BakeSettings.walkableHeight,
                            m_BakeSettings.walkableRadius, m_BakeSettings.walkableClimb};
    const float given[] = {params.tileSize, params.walkableHeight, params.walkableRadius,
                           params.walkableClimb};
    for (int i = 0; i < 4; ++i)
        if (std::fabs(stored[i] - given[i]) > kBakeSettingsTolerance)
            return false;
    return true;
}

int NavMeshManager::LoadData(NavMeshData& data)
{
    // The batch in flight was prepared for the surfaces loaded so far, so it is finished before
    // the set of surfaces changes.
    if (m_Carving != nullptr)
        m_Carving->ApplyCarveResults();
    if (m_NavMesh == nullptr)
    {
        CreateNavMesh(data);
        // CreateNavMesh returns nothing; a mesh that is still null is the sign that it failed or
        // that the asset had no tiles.
        if (m_NavMesh == nullptr)
            return 0;
    }
    else if (!HasSameBakeSettings(data.m_NavMeshParams))
    {
        ErrorString("Loading additional NavMesh failed. NavMeshes must be baked using identical "
                    "bake settings.");
        return 0;
    }

    const int id = AddSurface(data);
    if (id == 0)
    {
        // If this was the first surface, the mesh just built for it goes too. Otherwise an empty
        // mesh would stay and hold later assets to the bake settings of one that never loaded.
        if (m_Surfaces.empty())
            Cleanup();
        return 0;
    }
    // An agent that joins may not move the registry, so walk by index.
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->AddToCrowdIfMissing();
    return id;
}

void NavMeshManager::ReportCreateFailure(const char* stage)
{
    // Cleanup leaves m_NavMesh null whatever stage was reached, and LoadData reads that as the
    // failure.
    ErrorString(FormatString("Creating NavMesh failed: '%s'", stage).c_str());
    Cleanup();
}

void NavMeshManager::CreateNavMesh(NavMeshData& data)
{
    // Besides clearing leftovers this puts the prediction horizon and the path search budget back
    // to their defaults, which CreateCrowd then hands to the crowd.
    Cleanup();
    if (data.m_NavMeshTiles.empty())
        return;
    m_BakeSettings = data.m_NavMeshParams;

    m_NavMesh = dtCreateNavMesh();
    if (m_NavMesh == nullptr)
        return ReportCreateFailure("Out of memory");
    if (dtStatusFailed(m_NavMesh->init(m_BakeSettings)))
        return ReportCreateFailure("Initialization");
    m_NavMeshQuery = dtCreateNavMeshQuery(m_NavMesh, kQueryNodes);
    if (m_NavMeshQuery == nullptr)
        return ReportCreateFailure("Query allocation");
    m_HeightMeshQuery = TAVIX_NEW(HeightMeshQuery, kMemAI)();
    m_HeightMeshQuery->Init(m_BakeSettings.walkableClimb * 1.05f, m_BakeSettings.cellSize);
    if (!CreateCrowd(10.0f * m_BakeSettings.walkableRadius))
        return ReportCreateFailure("Crowd initialization");
    // Cleanup keeps the carving, so it is created once and serves each later mesh as well.
    if (m_Carving == nullptr)
        m_Carving = TAVIX_NEW(NavMeshCarving, kMemAI)(*this);
    // Obstacles may have registered before there was a mesh. They hear of it here, before the
    // first tile is added; agents join later, in LoadData, once the surface is in.
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i].obstacle->OnNavMeshCreated();
}

bool NavMeshManager::CreateCrowd(float extentScale)
{
    // The crowd outlives the mesh, since Cleanup does not delete it. Its capacity and avoidance
    // sets are therefore set up once, while the settings below the block are given to it for each
    // new mesh.
    if (m_Crowd == nullptr)
    {
        m_Crowd = TAVIX_NEW(dtCrowd, kMemAI)();
        if (!m_Crowd->init(kCrowdAgentCapacity))
            return false;
        // Sets 1 to 4 sample more finely than set 0.
        static const unsigned char kAdaptive[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        const dtObstacleAvoidanceParams base = *m_Crowd->getObstacleAvoidanceParams(0);
        for (int set = 1; set <= 4; ++set)
        {
            // Each set starts as a copy of set 0 and changes only the adaptive sampling: set 3
            // takes row 2 and gets 7 divisions, 2 rings and depth 3.
            dtObstacleAvoidanceParams params = base;
            params.adaptiveDivs = kAdaptive[set - 1][0];
            params.adaptiveRings = kAdaptive[set - 1][1];
            params.adaptiveDepth = kAdaptive[set - 1][2];
            m_Crowd->setObstacleAvoidanceParams(set, params);
        }
    }
    m_Crowd->setPredictionHorizon(m_PredictionHorizon);
    m_Crowd->setPathSearchBudget(m_PathSearchBudget);
    // Needed even for a crowd that already exists, because the mesh and the height query it used
    // before were destroyed in Cleanup.
    return m_Crowd->setNavMesh(m_NavMesh, m_HeightMeshQuery, kQueryNodes, extentScale);
}

void NavMeshManager::RemoveSurfaceTiles(int surfaceID, const std::vector<TilePosition>& tiles)
{
    // Tiles are looked up by cell and not by a stored reference, because carving may have replaced
    // the tile since it was loaded. A cell that is empty by now gives 0 and is passed over.
    for (const TilePosition& tile : tiles)
        if (const dtTileRef ref = m_NavMesh->getTileRefAt(unsigned(surfaceID), tile.x, tile.y))
            m_NavMesh->removeTile(ref, nullptr, nullptr);
}

int NavMeshManager::AddSurface(NavMeshData& data)
{
    // Id 0 is never given out, because LoadData and AddSurface return 0 for failure. The first
    // surface after a Cleanup gets 1, the next one 2.
    const int id = m_NextSurfaceID == 0 ? 1 : m_NextSurfaceID;
    m_NextSurfaceID = id + 1;

    LoadedSurface surface{&data, {}, {}};
    for (size_t i = 0; i < data.m_NavMeshTiles.size(); ++i)
    {
        NavMeshTileData& tile = data.m_NavMeshTiles[i];
        unsigned char* block = BlockOf(tile);
        if (block == nullptr)
            continue;
        dtTileRef ref = 0;
        // Flags 0 leave the block with the asset: the mesh uses it in place and does not free it,
        // so the asset must stay alive until its surface is unloaded.
        const dtStatus status =
            m_NavMesh->addTile(block, int(tile.m_MeshData.size()), 0, unsigned(id), &ref);
        if (dtStatusFailed(status))
        {
            // The first matching bit decides the message, so a block of the wrong format is
            // reported as such even if other bits are set too.
            if ((status & (DT_WRONG_MAGIC | DT_WRONG_VERSION)) != 0)
                ErrorString("Loading NavMesh failed - wrong format. Please rebake the NavMesh.");
            else if ((status & DT_OUT_OF_MEMORY) != 0)
                ErrorString("Loading NavMesh failed - out of memory.");
            else if ((status & DT_INVALID_PARAM) != 0)
                ErrorString(FormatString("Loading NavMesh tile #%i failed. Error code: %x (tile "
                                         "#%i of NavMeshData '%s' is damaged)",
                                         int(i), unsigned(status), int(i), data.GetName())
                                .c_str());
            else
                ErrorString(FormatString("Loading NavMesh tile #%i failed. Error code: %x", int(i),
                                         unsigned(status))
                                .c_str());
            // The tiles added before it go at once, so that the mesh holds
            // exactly the recorded surfaces.
            RemoveSurfaceTiles(id, surface.tiles);
            return 0;
        }
        // The header is read only after addTile has accepted the block. The cell noted here is
        // what RemoveSurfaceTiles later uses to find the tile.
        const dtMeshHeader* header = HeaderOf(tile);
        surface.tiles.push_back({header->x, header->y});
    }

    m_HeightMeshQuery->AddHeightData(id, &data.m_HeightMeshes, &data.m_Heightmaps);

    for (const AutoOffMeshLinkData& link : data.m_OffMeshLinks)
    {
        dtOffMeshConnectionParams params;
        dtVcopy(params.startPos, link.m_Start.GetPtr());
        dtVcopy(params.endPos, link.m_End.GetPtr());
        params.radius = link.m_Radius;
        params.costOverride = -1.0f;
        params.direction = link.m_LinkDirection;
        // The area picks one flag bit: area 3 gives 1 << 3 = 8. The mask keeps the shift within
        // the 32 bits, so area 35 shares the bit of area 3.
        params.flags = 1u << (link.m_Area & 31);
        params.area = link.m_Area;
        params.linkType = link.m_LinkType;
        // User id 0 marks a link that has no component behind it; Update skips such connections
        // when it notes who is crossing.
        params.userId = 0;
        // A link that cannot be added is left out without failing the load. Only valid references
        // are kept, and UnloadData removes exactly those.
        if (const dtPolyRef ref = m_NavMesh->addOffMeshConnection(params))
            surface.offMeshLinks.push_back(ref);
    }

    // The surface is recorded only when its tiles are in, so the failure return above leaves no
    // half-loaded entry behind.
    m_Surfaces[id] = std::move(surface);
    if (m_Carving != nullptr)
        m_Carving->AddSurface(id);
    return id;
}

void NavMeshManager::UnloadData(int surfaceID)
{
    // A batch in flight may still bring tiles for this surface. Swapping them in first lets the
    // removal below find them; applied later, they would land in a surface that is gone.
    if (m_Carving != nullptr)
        m_Carving->ApplyCarveResults();
    auto found = m_Surfaces.find(surfaceID);
    if (found == m_Surfaces.end())
        return;
    m_HeightMeshQuery->RemoveHeightData(surfaceID);
    // A carved block in the cell is freed by the mesh; a baked one stays in its asset.
    RemoveSurfaceTiles(surfaceID, found->second.tiles);
    for (dtPolyRef ref : found->second.offMeshLinks)
        m_NavMesh->removeOffMeshConnection(ref);
    m_Surfaces.erase(found);
    if (m_Surfaces.empty())
        Cleanup();
}

void NavMeshManager::UnloadNavMeshData(const NavMeshData& data)
{
    // UnloadData erases from m_Surfaces, which would invalidate the iterator of a loop over it, so
    // the ids are collected first. One asset can be loaded several times and then has several ids.
    std::vector<int> ids;
    for (const auto& [id, surface] : m_Surfaces)
        if (surface.data == &data)
            ids.push_back(id);
    for (int id : ids)
        UnloadData(id);
}

// Runs before Cleanup destroys anything, so components can give up their agents and connections
// while the mesh is still there. It can also run with no mesh at all, since CreateNavMesh starts
// with Cleanup.
void NavMeshManager::NotifyCleanup()
{
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->RemoveFromCrowd();
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
        m_Obstacles[i].obstacle->OnNavMeshCleanup();
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->RemoveConnection();
}

void NavMeshManager::Cleanup()
{
    if (m_Carving != nullptr)
        m_Carving->ApplyCarveResults();
    NotifyCleanup();
    // The query was created on the mesh, so it goes before the mesh does.
    dtDestroyNavMeshQuery(m_NavMeshQuery);
    m_NavMeshQuery = nullptr;
    dtDestroyNavMesh(m_NavMesh);
    m_NavMesh = nullptr;
    TAVIX_DELETE(m_HeightMeshQuery, kMemAI);
    m_HeightMeshQuery = nullptr;
    // Numbering starts at 1 again, so a surface id is meaningful only until the next Cleanup.
    m_NextSurfaceID = 0;
    m_Surfaces.clear();
    m_PredictionHorizon = kDefaultPredictionHorizon;
    m_PathSearchBudget = kDefaultPathSearchBudget;
}

void NavMeshManager::CollectLoadedData(std::set<int>& instanceIDs) const
{
    // The set merges repeats: an asset loaded twice is listed once.
    for (const auto& [id, surface] : m_Surfaces)
        instanceIDs.insert(surface.data->GetInstanceID());
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int& index)
{
    index = int(m_Agents.size());
    m_Agents.push_back(&agent);
    WarnIfRegisteredBeside<NavMeshObstacle>(agent);
}

void NavMeshManager::UnregisterAgent(int& index)
{
    RemoveFromRegistry(m_Agents, index);
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int& index)
{
    index = int(m_OffMeshLinks.size());
    m_OffMeshLinks.push_back(&link);
}

void NavMeshManager::UnregisterOffMeshLink(int& index)
{
    RemoveFromRegistry(m_OffMeshLinks, index);
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int& index)
{
    m_Obstacles.push_back({&obstacle, -1, -1});
    index = int(m_Obstacles.size()) - 1;
    WarnIfRegisteredBeside<NavMeshAgent>(obstacle);
}

void NavMeshManager::UnregisterObstacle(int& index)
{
    if (index < 0 || size_t(index) >= m_Obstacles.size())
        return;
    ObstacleEntry& entry = m_Obstacles[index];
    // The handles are stored only in this entry, so the obstacle leaves carving and crowd before
    // RemoveFromRegistry overwrites or drops it.
    if (entry.carvingHandle != -1 && m_Carving != nullptr)
        m_Carving->RemoveObstacle(entry.carvingHandle);
    if (entry.crowdHandle != -1 && m_Crowd != nullptr)
        m_Crowd->removeObstacle(entry.crowdHandle);
    RemoveFromRegistry(m_Obstacles, index);
}

void NavMeshManager::UpdateCarving()
{
    if (m_Carving == nullptr)
        return;
    // Preparing picks the tiles and scheduling starts their jobs. The results wait until the next
    // ApplyCarveResults, in Update or ahead of a load, unload or cleanup.
    m_Carving->PrepareCarving();
    m_Carving->ScheduleCarving();
}

void NavMeshManager::UpdateObstacles()
{
    UpdateObstacles(GetTimeManager().GetDeltaTime());
}

void NavMeshManager::UpdateObstacles(float dt)
{
    for (size_t i = 0; i < m_Obstacles.size(); ++i)
    {
        ObstacleEntry& entry = m_Obstacles[i];
        NavMeshObstacle& obstacle = *entry.obstacle;
        obstacle.UpdateState(dt);
        // An obstacle cuts the mesh only while it is at rest. Once it moves it leaves the carving
        // and is handled by the crowd, which spares a rebuild of tiles for each step it takes.
        const bool carves = obstacle.GetCarving() && !obstacle.IsMoving();
        if (m_Carving != nullptr)
        {
            if (carves && entry.carvingHandle == -1)
                m_Carving->AddObstacle(obstacle, entry.carvingHandle);
            else if (!carves && entry.carvingHandle != -1)
                m_Carving->RemoveObstacle(entry.carvingHandle);
        }
        if (m_Crowd == nullptr)
            continue;
        // The hole in the mesh stands in for a carving obstacle, so it is taken out of the crowd
        // and needs no position update there.
        if (carves)
        {
            if (entry.crowdHandle != -1)
                m_Crowd->removeObstacle(entry.crowdHandle);
            continue;
        }
        if (entry.crowdHandle == -1)
            entry.crowdHandle = m_Crowd->addObstacle();
        // The crowd had no place for the obstacle. The handle stays -1, so the next update asks
        // again.
        if (entry.crowdHandle == -1)
            continue;
        Vector3f center, xAxis, yAxis, zAxis;
        obstacle.GetWorldCenterAndAxes(center, xAxis, yAxis, zAxis);
        const Vector3f size = obstacle.GetScaledExtents();
        // Position and shape are sent on each update for obstacles in the crowd, so changes of
        // place, size or rotation need no separate notice.
        m_Crowd->setObstaclePositionAndVelocity(entry.crowdHandle, center.GetPtr(),
                                                obstacle.GetVelocity().GetPtr());
        if (obstacle.GetShape() != NavMeshObstacle::kObstacleShapeCapsule)
            m_Crowd->setObstacleBox(entry.crowdHandle, size.GetPtr(), xAxis.GetPtr(),
                                    yAxis.GetPtr(), zAxis.GetPtr());
        else
            m_Crowd->setObstacleCapsule(entry.crowdHandle, size.GetPtr(), xAxis.GetPtr(),
                                        yAxis.GetPtr(), zAxis.GetPtr());
    }
}

dtPolyRef NavMeshManager::AddOffMeshConnection(const Vector3f& start, const Vector3f& end,
                                               int userID, unsigned char bidirectional,
                                               unsigned char area)
{
    if (m_NavMesh == nullptr)
        return 0;
    dtOffMeshConnectionParams params;
    dtVcopy(params.startPos, start.GetPtr());
    dtVcopy(params.endPos, end.GetPtr());
    // These connections take the walkable radius of the mesh, unlike baked links, which bring
    // their own.
    params.radius = m_NavMesh->getParams().walkableRadius;
    params.costOverride = -1.0f;
    params.direction = bidirectional;
    params.flags = 1u << (area & 31);
    params.area = area;
    params.linkType = 0;
    params.userId = userID;
    return m_NavMesh->addOffMeshConnection(params);
}

void NavMeshManager::RemoveOffMeshConnection(dtPolyRef ref)
{
    if (m_NavMesh != nullptr)
        m_NavMesh->removeOffMeshConnection(ref);
}

void NavMeshManager::SetOffMeshConnectionCostOverride(dtPolyRef ref, float cost)
{
    if (m_NavMesh != nullptr)
        m_NavMesh->setOffMeshConnectionCostOverride(ref, cost);
}

void NavMeshManager::SetOffMeshConnectionActive(dtPolyRef ref, bool active)
{
    if (m_NavMesh == nullptr)
        return;
    // Flags of 0 mean switched off. Switching on derives the bit from the area again, so the
    // earlier flags need not be remembered; area 2 gives 4. A connection already in the wanted
    // state is left alone.
    unsigned int flags = 0;
    unsigned char area = 0;
    m_NavMesh->getPolyFlagsAndArea(ref, &flags, &area);
    if (active && flags == 0)
        m_NavMesh->setOffMeshConnectionFlags(ref, 1u << (area & 31));
    else if (!active && flags != 0)
        m_NavMesh->setOffMeshConnectionFlags(ref, 0);
}

bool NavMeshManager::GetOffMeshConnectionEnds(dtPolyRef ref, Vector3f& start, Vector3f& end,
                                              float& radius) const
{
    // On false the three outputs keep whatever the caller had in them.
    if (m_NavMesh == nullptr)
        return false;
    const dtOffMeshConnection* connection = m_NavMesh->getOffMeshConnectionByRef(ref);
    if (connection == nullptr)
        return false;
    dtVcopy(start.GetPtr(), connection->endPoints[0].pos);
    dtVcopy(end.GetPtr(), connection->endPoints[1].pos);
    radius = connection->radius;
    return true;
}

void NavMeshManager::CollectTileBounds(std::vector<NavMeshTileBounds>& bounds) const
{
    size_t total = 0;
    for (const auto& [id, surface] : m_Surfaces)
        total += surface.data->m_NavMeshTiles.size();
    // The count includes tiles without bytes, so it is an upper bound. Entries are appended, and
    // what the caller already had in the list stays.
    bounds.reserve(bounds.size() + total);
    for (const auto& [id, surface] : m_Surfaces)
        for (const NavMeshTileData& tile : surface.data->m_NavMeshTiles)
        {
            if (tile.m_MeshData.empty())
                continue;
            const dtMeshHeader* header = HeaderOf(tile);
            NavMeshTileBounds entry;
            std::copy(header->bmin, header->bmin + 3, entry.bmin);
            std::copy(header->bmax, header->bmax + 3, entry.bmax);
            entry.x = header->x;
            entry.y = header->y;
            entry.surfaceID = id;
            bounds.push_back(entry);
        }
}

const NavMeshTileData* NavMeshManager::FindBakedTile(int surfaceID, int x, int y) const
{
    // The search goes through the asset and not the mesh, so it finds the baked tile even while a
    // carved one occupies the cell.
    auto found = m_Surfaces.find(surfaceID);
    if (found == m_Surfaces.end())
        return nullptr;
    for (const NavMeshTileData& tile : found->second.data->m_NavMeshTiles)
    {
        if (tile.m_MeshData.empty())
            continue;
        const dtMeshHeader* header = HeaderOf(tile);
        if (header->x == x && header->y == y)
            return &tile;
    }
    return nullptr;
}

void NavMeshManager::RemoveTileAt(int surfaceID, int x, int y)
{
    if (m_NavMesh == nullptr)
        return;
    if (const dtTileRef ref = m_NavMesh->getTileRefAt(unsigned(surfaceID), x, y))
        m_NavMesh->removeTile(ref, nullptr, nullptr);
}

void NavMeshManager::RestoreBakedTile(int surfaceID, int x, int y)
{
    if (m_NavMesh == nullptr)
        return;
    // FindBakedTile returns a const tile, but addTile takes a writable block, so the const is cast
    // away here.
    NavMeshTileData* baked = const_cast<NavMeshTileData*>(FindBakedTile(surfaceID, x, y));
    if (baked == nullptr)
        return;
    if (const dtMeshTile* present = m_NavMesh->getTileAt(unsigned(surfaceID), x, y))
    {
        // The same block address means the baked tile is already in place, and removing and adding
        // it again would be wasted work.
        if (present->data == BlockOf(*baked))
            return;
        // The cell has to be vacated before the baked block can go in. The block itself still
        // belongs to the asset, hence flags 0 below.
        m_NavMesh->removeTile(m_NavMesh->getTileRef(present), nullptr, nullptr);
    }
    m_NavMesh->addTile(BlockOf(*baked), int(baked->m_MeshData.size()), 0, unsigned(surfaceID),
                       nullptr);
}

void NavMeshManager::AddCarvedTile(unsigned char* block, int size, int surfaceID)
{
    // This call takes over the block in any case: on success the mesh frees it with the tile, and
    // without a mesh or on failure it is freed here. The caller must not touch it afterwards.
    if (m_NavMesh == nullptr || dtStatusFailed(m_NavMesh->addTile(block, size, DT_TILE_FREE_DATA,
                                                                  unsigned(surfaceID), nullptr)))
        dtFree(block);
}

void NavMeshManager::Update()
{
    Update(GetTimeManager().GetDeltaTime());
}

void NavMeshManager::Update(float dt)
{
    // The query exists exactly as long as a usable mesh does, so this one test covers the mesh
    // accesses below.
    if (m_NavMeshQuery == nullptr)
        return;
    if (m_Carving != nullptr)
        m_Carving->ApplyCarveResults();

    // Agents crossing a link's connection, by the link's instance ID: the
    // links' update may re-create the connection under a new reference.
    struct Crossing
    {
        size_t agent;
        int userID;
    };
    // Noted before UpdateOffMeshLinks, because afterwards an old reference may no longer lead to
    // its user id.
    std::vector<Crossing> crossings;
    for (size_t i = 0; i < m_Agents.size(); ++i)
    {
        const dtPolyRef ref = m_Agents[i]->GetCurrentOffMeshConnection();
        int userID = 0;
        if (ref != 0 && dtStatusSucceed(m_NavMesh->getOffMeshConnectionUserId(ref, &userID)) &&
            userID != 0)
            crossings.push_back({i, userID});
    }

    UpdateOffMeshLinks();

    for (const Crossing& crossing : crossings)
    {
        // The component is looked up by id again and its class checked, since the id stored with a
        // connection does not prove that the link still exists.
        Object* object = Object::IDToPointer(crossing.userID);
        if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(OffMeshLink)))
            continue;
        const dtPolyRef ref = static_cast<OffMeshLink*>(object)->GetConnectionRef();
        // A link that has no connection now gives 0, and the agent then keeps the reference it
        // had.
        if (ref != 0 && crossing.agent < m_Agents.size())
            m_Agents[crossing.agent]->SetCurrentOffMeshConnection(ref);
    }

    UpdateCrowdAgents(dt);
}

void NavMeshManager::UpdateOffMeshLinks()
{
    for (size_t i = 0; i < m_OffMeshLinks.size(); ++i)
        m_OffMeshLinks[i]->UpdateConnection();
}

int NavMeshManager::CutAgentBatches(int agentCount, int* batchSizes)
{
    // One job for each started ten agents, up to kMaxAgentJobs; each job takes an even share of
    // what is left. If the limit allows 3 jobs, 25 agents give 25 / 3 = 8, then 17 / 2 = 8, then 9
    // / 1 = 9, which adds up to 25.
    const int jobs = std::min(agentCount / 10 + 1, int(kMaxAgentJobs));
    int left = agentCount;
    for (int k = 0; k < jobs; ++k)
    {
        batchSizes[k] = left / (jobs - k);
        left -= batchSizes[k];
    }
    return jobs;
}

void NavMeshManager::UpdateCrowdAgents(float dt)
{
    m_LastAgentJobCount = 0;
    const int n = int(m_Agents.size());
    // With a time step of 0 the crowd is not advanced and no transforms are written.
    if (dt == 0.0f || n == 0 || m_Crowd == nullptr)
        return;
    m_Crowd->update(dt);

    // The batches together cover all n entries, so each mask is written by a job before the loop
    // at the end reads it.
    dynamic_array<Transform*> transforms(size_t(n), kMemTempAlloc);
    dynamic_array<int> masks(size_t(n), kMemTempAlloc);
    int sizes[kMaxAgentJobs];
    const int jobs = CutAgentBatches(n, sizes);
    int first = 0;
    for (int k = 0; k < jobs; ++k)
    {
        // The slices follow one another without overlap: sizes 8, 8 and 9 start at 0, 8 and 16.
        s_AgentTransformJobs[k] = {m_Agents.data() + first, transforms.data() + first,
                                   masks.data() + first, sizes[k], dt};
        first += sizes[k];
    }
    if (IsJobQueueCreated())
    {
        JobFence fence;
        ScheduleJobForEach(fence, UpdateAgentTransformsJob, s_AgentTransformJobs, jobs, nullptr);
        // The jobs write into the temporary arrays above and read the registry, so neither may
        // change or go away before they have finished.
        SyncJobFence(fence);
    }
    else
        for (int k = 0; k < jobs; ++k)
            UpdateAgentTransformsJob(s_AgentTransformJobs, unsigned(k));
    m_LastAgentJobCount = jobs;

    // The agents do not hear their own moves; other components do.
    MessageHandler& handler = GetMessageHandler();
    // The message is switched off for the whole agent class during the loop, and must be switched
    // on again after it or agents would miss later moves made by others.
    handler.SetMessageEnabled(ClassID(NavMeshAgent), kOnTransformChanged.messageID, false);
    for (int i = 0; i < n; ++i)
        if (masks[i] != 0 && transforms[i] != nullptr)
            transforms[i]->SendTransformChanged(TransformChangeMask(masks[i]));
    handler.SetMessageEnabled(ClassID(NavMeshAgent), kOnTransformChanged.messageID, true);
}

void InitializeNavMeshManager()
{
    // A second call changes nothing, so there is one manager and its frame steps are installed
    // once.
    if (s_Manager != nullptr)
        return;
    s_Manager = TAVIX_NEW(NavMeshManager, kMemAI)();
    InstallFrameStep(FrameStep::NavMeshUpdate, "TavixNavMesh", &NavMeshUpdateHook);
    InstallFrameStep(FrameStep::NavMeshObstacleUpdate, "TavixNavMesh", &NavMeshObstaclesHook);
}

void CleanupNavMeshManager()
{
    RemoveFrameStep(FrameStep::NavMeshUpdate, "TavixNavMesh");
    RemoveFrameStep(FrameStep::NavMeshObstacleUpdate, "TavixNavMesh");
    // The global is cleared before the delete, so code reached from the destructor gets null from
    // GetNavMeshManager and not a half-destroyed manager.
    NavMeshManager* manager = s_Manager;
    s_Manager = nullptr;
    TAVIX_DELETE(manager, kMemAI);
}

NavMeshManager* GetNavMeshManager()
{
    return s_Manager;
}
