#pragma once
// dtCrowd moves agents over the navigation mesh. Each update runs the
// per-agent phases as job groups on the job queue, the agents cut into
// contiguous ranges, with the steps that touch shared state (path requests,
// off-mesh crossings, collisions) on the calling thread between them. Every
// phase reads what other agents held when its group began, so the results do
// not depend on the number of workers. Main thread only.

#include "Runtime/NavMeshCrowd/ObstacleAvoidance.h"
#include "Runtime/NavMeshCrowd/PathCorridor.h"
#include "Runtime/NavMeshCrowd/PathQueue.h"
#include "Runtime/NavMeshCrowd/ProximityGrid.h"

class HeightMeshQuery;

static const int DT_CROWDAGENT_MAX_NEIGHBOURS = 8;
static const int DT_CROWDAGENT_MAX_CORNERS = 4;
static const int DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS = 5;
static const int DT_CROWD_MAX_JOBS = 16;

// updateFlags of the agent parameters.
enum dtCrowdUpdateFlags
{
    DT_CROWD_OBSTACLE_AVOIDANCE = 1,
    DT_CROWD_AUTO_TRAVERSE_OFFMESH_LINK = 2,
    DT_CROWD_AUTO_BRAKING = 4,
    DT_CROWD_AUTO_REPATH = 8
};

enum dtCrowdAgentState
{
    DT_CROWDAGENT_STATE_IDLE = 0,
    DT_CROWDAGENT_STATE_WALKING = 1,
    DT_CROWDAGENT_STATE_OFFMESH = 2,
    DT_CROWDAGENT_STATE_WAITING_OFFMESH = 3
};

enum dtCrowdTargetState
{
    DT_CROWDAGENT_TARGET_NONE = 0,
    DT_CROWDAGENT_TARGET_REQUESTING = 1,
    DT_CROWDAGENT_TARGET_WAITING_FOR_PATH = 2
};

// flags of the agent record.
enum dtCrowdAgentFlags
{
    DT_CROWD_AGENT_ACTIVE = 1,
    DT_CROWD_AGENT_BRAKING = 2,
    DT_CROWD_AGENT_MOVE_QUEUED = 4,
    DT_CROWD_AGENT_GOAL_REQUESTED = 16,
    DT_CROWD_AGENT_REPLAN = 32
};

struct dtCrowdNeighbour
{
    int idx;     // position in the update's active agent list, or beyond it an obstacle
    float dist;  // time to collision
};

struct dtCrowdAgentParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    float stoppingDistance;
    unsigned int walkableMask;
    unsigned char priority;  // larger: more important
    unsigned char updateFlags;
    unsigned char obstacleAvoidanceType;
};

struct dtCrowdAgent
{
    dtPathCorridor corridor;
    dtLocalBoundary boundary;
    dtCrowdAgentParams params;
    dtCrowdNeighbour neis[DT_CROWDAGENT_MAX_NEIGHBOURS];
    int nneis;  // while the slot is free: the next free slot
    dtPolyRef cornerPolys[DT_CROWDAGENT_MAX_CORNERS];
    float cornerVerts[DT_CROWDAGENT_MAX_CORNERS * 3];
    unsigned char cornerFlags[DT_CROWDAGENT_MAX_CORNERS];
    int ncorners;
    float npos[3];
    float disp[3];
    float dvel[3];
    float vel[3];
    float nvel[3];
    float actualVel[3];
    float remainingDistance;
    float topologyOptTime;
    float desiredSpeed;
    float requestedTarget[3];
    dtPolyRef targetRef;
    unsigned char targetState;
    unsigned char state;
    unsigned char flags;
};

struct dtCrowdAgentAnimation
{
    float initPos[3];
    float startPos[3];
    float endPos[3];
    dtPolyRef polyRef;
    float t;
    float tmax;
};

class dtCrowd
{
public:
    dtCrowd();
    ~dtCrowd();
    dtCrowd(const dtCrowd&) = delete;
    dtCrowd& operator=(const dtCrowd&) = delete;

    bool init(int agentCapacity);
    void purge();
    bool setNavMesh(const dtNavMesh* nav, const HeightMeshQuery* heightQuery, int maxNodes,
                    float extentScale);
    void setPredictionHorizon(float seconds) { m_predictionHorizon = seconds; }
    void setPathSearchBudget(int iterations) { m_pathSearchBudget = iterations; }

    void setObstacleAvoidanceParams(int idx, const dtObstacleAvoidanceParams& params);
    const dtObstacleAvoidanceParams* getObstacleAvoidanceParams(int idx) const;

    // A handle, or -1 when no polygon lies within the query extents of pos.
    int addAgent(const float* pos, const dtCrowdAgentParams& params);
    void removeAgent(int& idx);
    void updateAgentParameters(int idx, const dtCrowdAgentParams& params);
    void moveAgent(int idx, const float* pos);
    void setAgentAreaCosts(int idx, const float* costs, int count);
    bool requestMoveTarget(int idx, const float* pos);
    const dtCrowdAgent* getAgent(int idx) const;
    const dtCrowdAgentAnimation* getAgentAnimation(int idx) const;
    void setAgentOffMeshLink(int idx, dtPolyRef ref);
    void completeOffMeshLink(int idx);
    const dtQueryFilter* getAgentFilter(int idx) const;

    int addObstacle();
    void removeObstacle(int& idx);
    void setObstaclePositionAndVelocity(int idx, const float* pos, const float* vel);
    void setObstacleCapsule(int idx, const float* size, const float* axisX, const float* axisY,
                            const float* axisZ);
    void setObstacleBox(int idx, const float* size, const float* axisX, const float* axisY,
                        const float* axisZ);
    const dtCrowdObstacle* getObstacle(int idx) const;

    void update(float dt);

    int getAgentCapacity() const { return m_maxAgents; }
    int getObstacleCapacity() const { return m_maxObstacles; }
    int getActiveAgentCount() const { return m_numActiveAgents; }
    // The job count of the last update.
    int getLastJobCount() const { return m_lastJobCount; }
    int getMoveRequestCount() const { return m_moveRequestCount; }
    const float* getQueryExtents() const { return m_ext; }
    const dtPathQueue& getPathQueue() const { return m_pathq; }
    const dtNavMeshQuery* getNavMeshQuery() const { return m_navquery; }
    bool isOffMeshConnectionInUse(dtPolyRef ref) const;

    // The job count for an update of activeCount agents with that many workers.
    static int jobCountFor(int workers, int activeCount);

private:
    struct JobRange
    {
        dtCrowdAgent* agents;
        dtCrowdAgentAnimation* anims;
        const int* active;  // into the active agent list
        int first;          // position of active[0] in that list
        int count;
    };
    struct JobData;

    bool growAgents(int capacity);
    bool growObstacles(int capacity);
    bool rebuildGrid();
    void queueMoveRequest(int idx, dtPolyRef ref, const float* pos);
    void removeMoveRequest(int position);
    void processMoveRequests();
    void optimizeTopology(float dt);
    void buildProximityGrid();
    void resolveCollisions();
    void updateOffMeshConnections(float dt);
    void runJobs(void (*function)(void*, unsigned), int jobs);
    bool addOffMeshInUse(dtPolyRef ref);
    void removeOffMeshInUse(dtPolyRef ref);

    int m_maxAgents;
    int m_agentFreeHead;
    dtQueryFilter m_defaultFilter;
    dtCrowdAgent* m_agents;
    dtCrowdAgentAnimation* m_agentAnims;
    dtQueryFilter* m_filters;
    dtPathQueue m_pathq;
    dtObstacleAvoidanceParams m_obstacleQueryParams[DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS];
    dtProximityGrid* m_grid;
    dtPolyRef* m_pathResult;
    int m_maxPathResult;
    dtPolyRef* m_offMeshInUse;  // sorted
    int m_offMeshInUseCount;
    int* m_activeAgents;
    int m_numActiveAgents;
    int* m_activeObstacles;
    int m_numActiveObstacles;
    int m_maxObstacles;
    int m_obstacleFreeHead;
    dtCrowdObstacle* m_obstacles;
    float m_ext[3];
    float m_predictionHorizon;
    int m_pathSearchBudget;
    dtPathQueueRef m_pathRequest;
    int* m_moveRequests;
    int m_moveRequestCount;
    dtNavMeshQuery* m_navquery;
    dtNavMeshQuery* m_jobQueries[DT_CROWD_MAX_JOBS];
    const dtNavMesh* m_navMesh;
    const HeightMeshQuery* m_heightQuery;
    float* m_positionsAtGroupStart;  // npos of the active agents (3 each)
    int m_lastJobCount;
    JobRange m_ranges[DT_CROWD_MAX_JOBS];
    float m_dt;

    friend struct CrowdJobs;
};
