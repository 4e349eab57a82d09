/*
 * Keeps the crowd's agents and obstacles in growing slot arrays and handles their targets,
 * off-mesh links and shapes between simulation steps. Callers hold slot indices; free slots form
 * linked lists, and an empty list doubles its array. init must come first, since it purges
 * everything, then setNavMesh, because adding an agent or requesting a target needs its query. A
 * target request finds the nearest polygon and then either adjusts the agent's corridor or puts
 * the agent in the queue of move requests, whose first entry owns any search that is under way.
 */
#include "Runtime/NavMeshCrowd/Crowd.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/NavMeshCrowd/CrowdJobs.h"
#include "Runtime/NavMeshCrowd/ObstacleShapes.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
// Starting size of the path result buffer, of the agents' corridors and of the path queue.
const int kPathGrowStep = 32;
const int kJobQueryNodes = 500;
const int kMaxCrowdQueryNodes = 512;

// Reallocates an array of plain records to a new capacity, keeping the first
// count. The records move bit for bit (they hold no pointers into themselves).
template <class T>
bool GrowArray(T*& array, int count, int capacity)
{
    T* grown = (T*)dtAlloc(sizeof(T) * capacity);
    if (!grown)
        return false;
    if (count > 0)
        std::memcpy((void*)grown, (const void*)array, sizeof(T) * count);
    dtFree(array);
    array = grown;
    return true;
}

// Releases memory only. Destructors, where they are needed, must have run before.
void FreeBlocks(std::initializer_list<void*> blocks)
{
    for (void* block : blocks)
        dtFree(block);
}

dtQueryFilter AgentFilter(const dtQueryFilter& defaults, unsigned int mask)
{
    dtQueryFilter filter = defaults;
    filter.setIncludeFlags(mask);
    return filter;
}
}  // namespace

dtCrowd::dtCrowd()
    : m_maxAgents(0), m_agentFreeHead(-1), m_agents(nullptr), m_agentAnims(nullptr),
      m_filters(nullptr), m_grid(nullptr), m_pathResult(nullptr), m_maxPathResult(0),
      m_offMeshInUse(nullptr), m_offMeshInUseCount(0), m_activeAgents(nullptr),
      m_numActiveAgents(0), m_activeObstacles(nullptr), m_numActiveObstacles(0), m_maxObstacles(0),
      m_obstacleFreeHead(-1), m_obstacles(nullptr), m_predictionHorizon(2.0f),
      m_pathSearchBudget(100), m_pathRequest(DT_PATHQ_INVALID), m_moveRequests(nullptr),
      m_moveRequestCount(0), m_navquery(nullptr), m_navMesh(nullptr), m_heightQuery(nullptr),
      m_positionsAtGroupStart(nullptr), m_lastJobCount(0), m_dt(0.0f)
{
    dtVset(m_ext, 0, 0, 0);
    for (dtNavMeshQuery*& query : m_jobQueries)
        query = nullptr;
    std::memset(m_obstacleQueryParams, 0, sizeof(m_obstacleQueryParams));
}

dtCrowd::~dtCrowd()
{
    purge();
}

// Returns the crowd to its empty state from any stage of setup, including an init that failed
// halfway, which is why init can start with it. The navigation mesh and the height query are not
// owned and are only forgotten.
void dtCrowd::purge()
{
    // The agents were built by placement new in raw memory, so their destructors must be called by
    // hand before the block is freed.
    for (int i = 0; i < m_maxAgents; ++i)
        m_agents[i].~dtCrowdAgent();
    FreeBlocks({m_agents, m_agentAnims, m_filters, m_activeAgents, m_moveRequests, m_offMeshInUse,
                m_positionsAtGroupStart, m_obstacles, m_activeObstacles, m_pathResult});
    m_agents = nullptr;
    m_agentAnims = nullptr;
    m_filters = nullptr;
    m_activeAgents = nullptr;
    m_moveRequests = nullptr;
    m_offMeshInUse = nullptr;
    m_positionsAtGroupStart = nullptr;
    m_obstacles = nullptr;
    m_activeObstacles = nullptr;
    m_pathResult = nullptr;
    // With the counts at zero, a second purge, such as the destructor's after an explicit one,
    // runs no agent destructors.
    m_maxAgents = m_maxObstacles = m_maxPathResult = 0;
    m_agentFreeHead = m_obstacleFreeHead = -1;
    m_numActiveAgents = m_numActiveObstacles = m_moveRequestCount = m_offMeshInUseCount = 0;
    m_pathRequest = DT_PATHQ_INVALID;
    if (m_grid)
    {
        m_grid->~dtProximityGrid();
        dtFree(m_grid);
        m_grid = nullptr;
    }
    m_pathq.purge();
    dtDestroyNavMeshQuery(m_navquery);
    m_navquery = nullptr;
    for (dtNavMeshQuery*& query : m_jobQueries)
    {
        dtDestroyNavMeshQuery(query);
        query = nullptr;
    }
    m_navMesh = nullptr;
    m_heightQuery = nullptr;
}

// Sets up an empty crowd with equal room for agents and obstacles. The grid object has to exist
// before the two grow calls, because each of them ends by sizing it. Any earlier mesh and queries
// are dropped, so setNavMesh must follow.
bool dtCrowd::init(int agentCapacity)
{
    purge();
    const dtObstacleAvoidanceParams defaults = {0.7f, 0.2f, 0.1f, 2.0f, 7, 3, 3};
    for (dtObstacleAvoidanceParams& params : m_obstacleQueryParams)
        params = defaults;
    m_defaultFilter = dtQueryFilter();
    void* grid = dtAlloc(sizeof(dtProximityGrid));
    if (!grid)
        return false;
    m_grid = new (grid) dtProximityGrid();
    m_pathResult = (dtPolyRef*)dtAlloc(sizeof(dtPolyRef) * kPathGrowStep);
    if (!m_pathResult)
        return false;
    m_maxPathResult = kPathGrowStep;
    return growAgents(agentCapacity) && growObstacles(agentCapacity);
}

// Sizes the grid at eight entries per slot, agents and obstacles together. In init with a capacity
// of 8 it runs twice: 8 * 8 = 64 after the agents, then 16 * 8 = 128 after the obstacles.
bool dtCrowd::rebuildGrid()
{
    return m_grid->init((m_maxAgents + m_maxObstacles) * 8);
}

// Moves all per-agent arrays to a larger capacity together, since one slot index addresses several
// of them. Slot indices survive, but pointers from getAgent, getAgentAnimation and getAgentFilter
// do not. A capacity that is not larger is a successful no-op.
bool dtCrowd::growAgents(int capacity)
{
    if (capacity <= m_maxAgents)
        return true;
    // Every array first, so that a failure leaves the crowd as it was.
    dtCrowdAgent* agents = nullptr;
    dtCrowdAgentAnimation* anims = nullptr;
    dtQueryFilter* filters = nullptr;
    int* active = nullptr;
    int* requests = nullptr;
    dtPolyRef* inUse = nullptr;
    float* positions = nullptr;
    // The chain stops at the first failure and leaves the later pointers null. A count of 0 means
    // nothing is copied here, so the old arrays stay in use until all the new ones exist.
    const bool allocated = GrowArray(agents, 0, capacity) && GrowArray(anims, 0, capacity) &&
                           GrowArray(filters, 0, capacity) && GrowArray(active, 0, capacity) &&
                           GrowArray(requests, 0, capacity) && GrowArray(inUse, 0, capacity) &&
                           GrowArray(positions, 0, capacity * 3);
    if (!allocated)
    {
        FreeBlocks({agents, anims, filters, active, requests, inUse, positions});
        return false;
    }
    const int old = m_maxAgents;
    // The positions array is left out: its contents are not carried over a growth.
    if (old > 0)
    {
        std::memcpy((void*)agents, (const void*)m_agents, sizeof(dtCrowdAgent) * old);
        std::memcpy(anims, m_agentAnims, sizeof(dtCrowdAgentAnimation) * old);
        std::memcpy((void*)filters, (const void*)m_filters, sizeof(dtQueryFilter) * old);
        std::memcpy(active, m_activeAgents, sizeof(int) * old);
        std::memcpy(requests, m_moveRequests, sizeof(int) * old);
        std::memcpy(inUse, m_offMeshInUse, sizeof(dtPolyRef) * old);
    }
    // The old agents get no destructor calls: their bits now live on in the new array, and
    // destroying them would release what the copies still use.
    FreeBlocks({m_agents, m_agentAnims, m_filters, m_activeAgents, m_moveRequests, m_offMeshInUse,
                m_positionsAtGroupStart});
    m_agents = agents;
    m_agentAnims = anims;
    m_filters = filters;
    m_activeAgents = active;
    m_moveRequests = requests;
    m_offMeshInUse = inUse;
    m_positionsAtGroupStart = positions;
    // New slots join the free list in slot order, ahead of the old free ones.
    for (int i = capacity - 1; i >= old; --i)
    {
        new (&m_agents[i]) dtCrowdAgent();
        m_agents[i].flags = 0;
        m_agents[i].nneis = m_agentFreeHead;
        m_agentFreeHead = i;
        std::memset(&m_agentAnims[i], 0, sizeof(dtCrowdAgentAnimation));
        new (&m_filters[i]) dtQueryFilter();
    }
    // Must be set before the rebuild, which reads it.
    m_maxAgents = capacity;
    return rebuildGrid();
}

// Same scheme as growAgents, with the free list linked through nextFree. Obstacles are plain
// records, so copying and zeroing bytes is enough. Pointers from getObstacle end here too.
bool dtCrowd::growObstacles(int capacity)
{
    if (capacity <= m_maxObstacles)
        return true;
    dtCrowdObstacle* obstacles = nullptr;
    int* active = nullptr;
    if (!GrowArray(obstacles, 0, capacity) || !GrowArray(active, 0, capacity))
    {
        dtFree(obstacles);
        dtFree(active);
        return false;
    }
    const int old = m_maxObstacles;
    if (old > 0)
        std::memcpy(obstacles, m_obstacles, sizeof(dtCrowdObstacle) * old);
    dtFree(m_obstacles);
    dtFree(m_activeObstacles);
    m_obstacles = obstacles;
    m_activeObstacles = active;
    for (int i = capacity - 1; i >= old; --i)
    {
        std::memset(&m_obstacles[i], 0, sizeof(dtCrowdObstacle));
        m_obstacles[i].nextFree = m_obstacleFreeHead;
        m_obstacleFreeHead = i;
    }
    m_maxObstacles = capacity;
    return rebuildGrid();
}

bool dtCrowd::setNavMesh(const dtNavMesh* nav, const HeightMeshQuery* heightQuery, int maxNodes,
                         float extentScale)
{
    m_navMesh = nav;
    m_heightQuery = heightQuery;
    // Half sizes of the box searched for the nearest polygon when agents are added and targets
    // requested. A scale of 0.5 gives 1, 0.75, 1.
    dtVset(m_ext, 2.0f * extentScale, 1.5f * extentScale, 2.0f * extentScale);
    if (!m_pathq.init(kPathGrowStep, maxNodes, nav))
        return false;
    dtDestroyNavMeshQuery(m_navquery);
    m_navquery = dtCreateNavMeshQuery(nav, dtMin(maxNodes, kMaxCrowdQueryNodes));
    if (!m_navquery)
        return false;
    // A Detour query keeps the nodes of its own search, so jobs running at the same time cannot
    // share one.
    for (dtNavMeshQuery*& query : m_jobQueries)
    {
        dtDestroyNavMeshQuery(query);
        query = dtCreateNavMeshQuery(nav, kJobQueryNodes);
        if (!query)
            return false;
    }
    return true;
}

// An index out of range is ignored.
void dtCrowd::setObstacleAvoidanceParams(int idx, const dtObstacleAvoidanceParams& params)
{
    if (idx >= 0 && idx < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS)
        m_obstacleQueryParams[idx] = params;
}

const dtObstacleAvoidanceParams* dtCrowd::getObstacleAvoidanceParams(int idx) const
{
    if (idx >= 0 && idx < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS)
        return &m_obstacleQueryParams[idx];
    return nullptr;
}

// Places an agent on the polygon nearest to the position and returns its slot, or -1 if there is
// no query, no polygon in reach or no memory. The agent starts at the nearest point on the mesh,
// not at the position given.
int dtCrowd::addAgent(const float* pos, const dtCrowdAgentParams& params)
{
    if (!m_navquery)
        return -1;
    // The polygon first: a refused agent changes nothing.
    const dtQueryFilter filter = AgentFilter(m_defaultFilter, params.walkableMask);
    dtPolyRef ref = 0;
    float nearest[3];
    m_navquery->findNearestPoly(pos, m_ext, &filter, &ref, nearest);
    if (!ref)
        return -1;
    // The doubling starts from 1 when the crowd was set up with no slots.
    if (m_agentFreeHead < 0 && !growAgents(dtMax(1, m_maxAgents * 2)))
        return -1;
    const int idx = m_agentFreeHead;
    // Take this reference only after the growth above, which moves the agents.
    dtCrowdAgent& ag = m_agents[idx];
    // The slot leaves the free list only after this succeeds, so a failure here leaves it
    // available.
    if (!ag.corridor.init(m_navMesh, kPathGrowStep))
        return -1;
    // Read the link before nneis is cleared below and becomes the neighbour count again.
    m_agentFreeHead = ag.nneis;
    ag.corridor.reset(ref, nearest);
    ag.boundary.reset();
    // Replaces the whole filter, so area costs set for the slot's previous agent do not carry
    // over.
    m_filters[idx] = filter;
    ag.params = params;
    ag.topologyOptTime = 0;
    ag.nneis = 0;
    ag.ncorners = 0;
    dtVcopy(ag.npos, nearest);
    dtVset(ag.disp, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.actualVel, 0, 0, 0);
    ag.desiredSpeed = 0;
    ag.remainingDistance = -1.0f;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    ag.targetRef = 0;
    ag.state = DT_CROWDAGENT_STATE_IDLE;
    ag.flags = DT_CROWD_AGENT_ACTIVE;
    dtVcopy(ag.requestedTarget, nearest);
    std::memset(&m_agentAnims[idx], 0, sizeof(dtCrowdAgentAnimation));
    return idx;
}

// Frees the slot and sets the caller's index to -1, also when the index was not that of an active
// agent. The active check keeps a slot from entering the free list twice.
void dtCrowd::removeAgent(int& idx)
{
    if (idx < 0 || idx >= m_maxAgents || !(m_agents[idx].flags & DT_CROWD_AGENT_ACTIVE))
    {
        idx = -1;
        return;
    }
    // Must run while the agent still holds its link, or the link would stay marked as in use.
    completeOffMeshLink(idx);
    dtCrowdAgent& ag = m_agents[idx];
    ag.flags &= ~DT_CROWD_AGENT_ACTIVE;
    ag.corridor.purge();
    // Stopping at the first match is enough, since an agent is queued at most once.
    for (int i = 0; i < m_moveRequestCount; ++i)
        if (m_moveRequests[i] == idx)
        {
            removeMoveRequest(i);
            break;
        }
    // The search under way belongs to this agent. Without the clear, its result could reach
    // whichever agent takes the slot next.
    if (ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
    {
        m_pathq.clear();
        m_pathRequest = DT_PATHQ_INVALID;
    }
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    ag.nneis = m_agentFreeHead;
    m_agentFreeHead = idx;
    idx = -1;
}

// Stores the parameters and, if the walkable mask changed, marks what was found with the old mask
// as stale. Only the include flags change, so the agent's area costs stay.
void dtCrowd::updateAgentParameters(int idx, const dtCrowdAgentParams& params)
{
    if (idx < 0 || idx >= m_maxAgents)
        return;
    dtCrowdAgent& ag = m_agents[idx];
    ag.params = params;
    if (m_filters[idx].getIncludeFlags() == params.walkableMask)
        return;
    m_filters[idx].setIncludeFlags(params.walkableMask);
    // A corridor of one polygon with no corners that is not partial has no route to redo. A stale
    // one keeps queueMoveRequest from merely adjusting the end, so asking for the same target
    // again queues a new search.
    if (ag.ncorners > 0 || ag.corridor.getPathCount() > 1 || ag.corridor.isPartial())
        ag.corridor.markStale();
    if (ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
        m_pathq.markStaleIfRunning(m_pathRequest);
}

// Sets the position from outside. An idle agent is also moved along the mesh and keeps a corridor
// of just the polygon it reaches, and its position is then the corridor's, which can differ from
// the one given. In any other state the corridor is left alone.
void dtCrowd::moveAgent(int idx, const float* pos)
{
    if (idx < 0 || idx >= m_maxAgents)
        return;
    dtCrowdAgent& ag = m_agents[idx];
    dtVcopy(ag.npos, pos);
    ag.remainingDistance = -1.0f;
    if (ag.state == DT_CROWDAGENT_STATE_IDLE)
    {
        ag.corridor.movePosition(pos, m_navquery, &m_filters[idx]);
        ag.corridor.reset(ag.corridor.getFirstPoly(), ag.corridor.getPos());
        dtVcopy(ag.npos, ag.corridor.getPos());
    }
    // The corners were found from the old position.
    ag.ncorners = 0;
}

// Costs beyond DT_MAX_AREAS are ignored, and areas from count upwards keep their cost.
void dtCrowd::setAgentAreaCosts(int idx, const float* costs, int count)
{
    if (idx < 0 || idx >= m_maxAgents)
        return;
    for (int i = 0; i < dtMin(count, DT_MAX_AREAS); ++i)
        m_filters[idx].setAreaCost(i, costs[i]);
}

const dtCrowdAgent* dtCrowd::getAgent(int idx) const
{
    return idx >= 0 && idx < m_maxAgents ? &m_agents[idx] : nullptr;
}

const dtCrowdAgentAnimation* dtCrowd::getAgentAnimation(int idx) const
{
    return idx >= 0 && idx < m_maxAgents ? &m_agentAnims[idx] : nullptr;
}

const dtQueryFilter* dtCrowd::getAgentFilter(int idx) const
{
    return idx >= 0 && idx < m_maxAgents ? &m_filters[idx] : nullptr;
}

// Swaps the link of an agent that is already on one and moves the in-use mark along with it. An
// agent without a link is left as it is.
void dtCrowd::setAgentOffMeshLink(int idx, dtPolyRef ref)
{
    if (idx < 0 || idx >= m_maxAgents || !m_agentAnims[idx].polyRef)
        return;
    removeOffMeshInUse(m_agentAnims[idx].polyRef);
    m_agentAnims[idx].polyRef = ref;
    if (ref)
        addOffMeshInUse(ref);
}

// Ends a link: gives up its in-use mark and sets the agent walking. Does nothing for an agent that
// holds no link, so removeAgent can call it without checking.
void dtCrowd::completeOffMeshLink(int idx)
{
    if (idx < 0 || idx >= m_maxAgents)
        return;
    dtCrowdAgentAnimation& anim = m_agentAnims[idx];
    if (!anim.polyRef)
        return;
    removeOffMeshInUse(anim.polyRef);
    anim.polyRef = 0;
    m_agents[idx].state = DT_CROWDAGENT_STATE_WALKING;
    m_agents[idx].remainingDistance = -1.0f;
}

// The wanted position is stored even when no polygon is near it, in which case the result is false
// and nothing is queued.
bool dtCrowd::requestMoveTarget(int idx, const float* pos)
{
    if (idx < 0 || idx >= m_maxAgents || !m_navquery)
        return false;
    dtCrowdAgent& ag = m_agents[idx];
    dtVcopy(ag.requestedTarget, pos);
    ag.flags |= DT_CROWD_AGENT_GOAL_REQUESTED;
    dtPolyRef ref = 0;
    float nearest[3];
    m_navquery->findNearestPoly(pos, m_ext, &m_filters[idx], &ref, nearest);
    if (!ref)
    {
        // Forgetting the old polygon means a later request for it is not taken for an unchanged
        // target.
        ag.targetRef = 0;
        return false;
    }
    queueMoveRequest(idx, ref, nearest);
    // An agent on an off-mesh link keeps that state, though its request is queued all the same.
    if (ag.state != DT_CROWDAGENT_STATE_OFFMESH)
        ag.state = DT_CROWDAGENT_STATE_WALKING;
    return true;
}

// Decides what a new target costs, by the agent's target state. A request not yet started only
// changes its polygon and keeps its place. A search running for the same polygon continues, while
// one for another polygon is dropped and the agent goes to the back of the queue. With no request
// pending, the same polygon and a corridor that is not stale, only the end point moves.
void dtCrowd::queueMoveRequest(int idx, dtPolyRef ref, const float* pos)
{
    dtCrowdAgent& ag = m_agents[idx];
    if (ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING)
    {
        ag.targetRef = ref;
        return;
    }
    if (ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
    {
        if (ag.targetRef == ref)
            return;
        // The waiting agent is always the first entry.
        m_pathq.clear();
        m_pathRequest = DT_PATHQ_INVALID;
        if (m_moveRequestCount > 0)
            removeMoveRequest(0);
    }
    else if (ag.targetRef == ref && !ag.corridor.isStale())
    {
        ag.corridor.adjustTarget(ref, pos);
        return;
    }
    // The array has one entry per agent slot and no bounds check, so an agent must never be queued
    // twice. The cases above see to that.
    m_moveRequests[m_moveRequestCount++] = idx;
    ag.targetRef = ref;
    ag.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    ag.flags |= DT_CROWD_AGENT_MOVE_QUEUED;
}

// Closes the gap and keeps the order, which matters because the first entry owns the running
// search. Removing position 0 from 4, 7, 2 moves two entries and leaves 7, 2.
void dtCrowd::removeMoveRequest(int position)
{
    std::memmove(m_moveRequests + position, m_moveRequests + position + 1,
                 sizeof(int) * (m_moveRequestCount - position - 1));
    --m_moveRequestCount;
}

// Returns a slot holding a capsule of zero size at the origin, or -1 when growing fails. The
// caller sets shape and position afterwards.
int dtCrowd::addObstacle()
{
    if (m_obstacleFreeHead < 0 && !growObstacles(dtMax(1, m_maxObstacles * 2)))
        return -1;
    const int idx = m_obstacleFreeHead;
    dtCrowdObstacle& ob = m_obstacles[idx];
    // Must come before the memset, which wipes the link.
    m_obstacleFreeHead = ob.nextFree;
    std::memset(&ob, 0, sizeof(ob));
    ob.shape = dtCrowdObstacle::kCapsule;
    ob.nextFree = -1;
    return idx;
}

void dtCrowd::removeObstacle(int& idx)
{
    // A slot that is already free is not linked again; a second link would make the list loop and
    // hand the slot out twice.
    if (idx >= 0 && idx < m_maxObstacles && m_obstacles[idx].shape != dtCrowdObstacle::kFree)
    {
        m_obstacles[idx].shape = dtCrowdObstacle::kFree;
        m_obstacles[idx].nextFree = m_obstacleFreeHead;
        m_obstacleFreeHead = idx;
    }
    idx = -1;
}

void dtCrowd::setObstaclePositionAndVelocity(int idx, const float* pos, const float* vel)
{
    if (idx < 0 || idx >= m_maxObstacles)
        return;
    dtVcopy(m_obstacles[idx].position, pos);
    dtVcopy(m_obstacles[idx].velocity, vel);
}

namespace
{
// Stores the shape with its axes and derives its extents along the world axes. These depend on
// size and rotation but not on position, so moving an obstacle does not need this call. For a
// capsule only the y axis affects the extents.
void StoreObstacleShape(dtCrowdObstacle& ob, int shape, const float* size, const float* axisX,
                        const float* axisY, const float* axisZ)
{
    ob.shape = shape;
    dtVcopy(ob.size, size);
    dtVcopy(ob.axisX, axisX);
    dtVcopy(ob.axisY, axisY);
    dtVcopy(ob.axisZ, axisZ);
    const Vector3f extents(size[0], size[1], size[2]);
    const Vector3f y(axisY[0], axisY[1], axisY[2]);
    const Vector3f world = shape == dtCrowdObstacle::kBox
                               ? BoxWorldExtents(extents, Vector3f(axisX[0], axisX[1], axisX[2]), y,
                                                 Vector3f(axisZ[0], axisZ[1], axisZ[2]))
                               : CapsuleWorldExtents(extents, y);
    dtVset(ob.extents, world.x, world.y, world.z);
}
}  // namespace

void dtCrowd::setObstacleCapsule(int idx, const float* size, const float* axisX, const float* axisY,
                                 const float* axisZ)
{
    if (idx >= 0 && idx < m_maxObstacles)
        StoreObstacleShape(m_obstacles[idx], dtCrowdObstacle::kCapsule, size, axisX, axisY, axisZ);
}

void dtCrowd::setObstacleBox(int idx, const float* size, const float* axisX, const float* axisY,
                             const float* axisZ)
{
    if (idx >= 0 && idx < m_maxObstacles)
        StoreObstacleShape(m_obstacles[idx], dtCrowdObstacle::kBox, size, axisX, axisY, axisZ);
}

const dtCrowdObstacle* dtCrowd::getObstacle(int idx) const
{
    return idx >= 0 && idx < m_maxObstacles ? &m_obstacles[idx] : nullptr;
}

bool dtCrowd::isOffMeshConnectionInUse(dtPolyRef ref) const
{
    for (int i = 0; i < m_offMeshInUseCount; ++i)
        if (m_offMeshInUse[i] == ref)
            return true;
    return false;
}

// Inserts in ascending order by shifting larger entries up: adding 5 to 3, 9 moves the 9 and gives
// 3, 5, 9. Returns false if the link is already held or the list is full at one entry per agent
// slot.
bool dtCrowd::addOffMeshInUse(dtPolyRef ref)
{
    if (isOffMeshConnectionInUse(ref) || m_offMeshInUseCount >= m_maxAgents)
        return false;
    int i = m_offMeshInUseCount++;
    while (i > 0 && m_offMeshInUse[i - 1] > ref)
    {
        m_offMeshInUse[i] = m_offMeshInUse[i - 1];
        --i;
    }
    m_offMeshInUse[i] = ref;
    return true;
}

// Keeps the rest in order. As no link is listed twice, one removal frees it, and an unknown link
// changes nothing.
void dtCrowd::removeOffMeshInUse(dtPolyRef ref)
{
    for (int i = 0; i < m_offMeshInUseCount; ++i)
        if (m_offMeshInUse[i] == ref)
        {
            std::memmove(m_offMeshInUse + i, m_offMeshInUse + i + 1,
                         sizeof(dtPolyRef) * (m_offMeshInUseCount - i - 1));
            --m_offMeshInUseCount;
            return;
        }
}

// Aims at four jobs per thread, counting the calling one, but gives each job at least 50 agents.
// So 120 agents allow 2 jobs at most, however many workers there are, and fewer than 50 always run
// as one.
int dtCrowd::jobCountFor(int workers, int activeCount)
{
    if (workers <= 0 || activeCount < 50)
        return 1;
    return dtMax(1, dtMin(dtMin((workers + 1) * 4, DT_CROWD_MAX_JOBS), activeCount / 50));
}

// Calls the function once per job index with the crowd as its data and returns only when all calls
// are done. Without a job queue, or with a single job, the calls run in order on this thread, so
// results must not depend on the order of the jobs.
void dtCrowd::runJobs(void (*function)(void*, unsigned), int jobs)
{
    if (jobs <= 1 || !IsJobQueueCreated())
    {
        for (int i = 0; i < jobs; ++i)
            function(this, (unsigned)i);
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, function, this, jobs, nullptr);
    SyncJobFence(fence);
}
