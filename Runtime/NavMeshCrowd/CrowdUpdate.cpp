// The crowd update and its steps on the calling thread.

#include <cfloat>
#include <cmath>
#include <cstring>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/NavMeshCrowd/CrowdJobs.h"
#include "Runtime/NavMeshCrowd/ObstacleShapes.h"
#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

// Runs one simulation step. It collects the active agents and obstacles, splits the agents into
// job ranges and then alternates job groups with steps on the calling thread. The lists and ranges
// built here stay fixed for the whole update, as neighbour indices and grid items refer to
// positions in them.
void dtCrowd::update(float dt)
{
    m_dt = dt;
    m_numActiveAgents = 0;
    // The list of occupied links is rebuilt in every update from the agents that still hold one,
    // which also covers agents whose crossing is driven from outside.
    m_offMeshInUseCount = 0;
    for (int i = 0; i < m_maxAgents; ++i)
    {
        if (!(m_agents[i].flags & DT_CROWD_AGENT_ACTIVE))
            continue;
        m_activeAgents[m_numActiveAgents++] = i;
        if (m_agentAnims[i].polyRef)
            addOffMeshInUse(m_agentAnims[i].polyRef);
    }
    if (m_numActiveAgents == 0 || !m_navquery)
        return;
    m_numActiveObstacles = 0;
    for (int i = 0; i < m_maxObstacles; ++i)
        if (m_obstacles[i].shape != dtCrowdObstacle::kFree)
            m_activeObstacles[m_numActiveObstacles++] = i;

    const int jobs = jobCountFor(GetJobQueueThreadCount(), m_numActiveAgents);
    m_lastJobCount = jobs;
    int remaining = m_numActiveAgents;
    int first = 0;
    for (int i = 0; i < jobs; ++i)
    {
        // Dividing what is left by the jobs that are left spreads the remainder: 10 agents in 4
        // jobs give 2, 2, 3 and 3. The last job takes all that remains.
        const int count = remaining / (jobs - i);
        m_ranges[i].agents = m_agents;
        m_ranges[i].anims = m_agentAnims;
        m_ranges[i].active = m_activeAgents + first;
        m_ranges[i].first = first;
        m_ranges[i].count = count;
        first += count;
        remaining -= count;
    }

    runJobs(CrowdJobs::PathValidity, jobs);

    // Replans raised by the jobs are turned into requests here, because the request list is shared
    // by all agents. This comes before processMoveRequests, so a new request can be served in the
    // same update if the budget allows.
    for (int i = 0; i < m_numActiveAgents; ++i)
    {
        const int idx = m_activeAgents[i];
        if (m_agents[idx].flags & DT_CROWD_AGENT_REPLAN)
        {
            // Cleared before the request is made, so that one raised flag leads to one request.
            // The goal is passed as a copy, which keeps the argument apart from the agent record
            // that the call works on.
            m_agents[idx].flags &= ~DT_CROWD_AGENT_REPLAN;
            const float goal[3] = {m_agents[idx].requestedTarget[0],
                                   m_agents[idx].requestedTarget[1],
                                   m_agents[idx].requestedTarget[2]};
            requestMoveTarget(idx, goal);
        }
    }
    processMoveRequests();
    optimizeTopology(dt);
    buildProximityGrid();

    runJobs(CrowdJobs::NeighboursAndBoundary, jobs);
    // Separation reads where the neighbours stood before any arrival snap of its group.
    for (int i = 0; i < m_numActiveAgents; ++i)
        dtVcopy(&m_positionsAtGroupStart[i * 3], m_agents[m_activeAgents[i]].npos);
    runJobs(CrowdJobs::CornersAndSteering, jobs);
    // Every agent samples before any moves.
    runJobs(CrowdJobs::Avoidance, jobs);
    // The collision step that follows needs the integrated position of every agent, so it cannot
    // become part of these jobs.
    runJobs(CrowdJobs::Integration, jobs);
    resolveCollisions();
    runJobs(CrowdJobs::MoveAlongCorridor, jobs);
    // Needs the corners that MoveAlongCorridor has just renewed, and must come before
    // ActualVelocity so that movement on a link is measured as well.
    updateOffMeshConnections(dt);
    runJobs(CrowdJobs::ActualVelocity, jobs);
}

// Works through the queued move requests in order until the iteration budget is spent. A request
// first resolves its target polygon and starts a search, then waits, over several updates if need
// be, until the search ends. All requests share one path queue and m_pathRequest, so whenever a
// request leaves the list both are cleared for the next one.
void dtCrowd::processMoveRequests()
{
    int budget = m_pathSearchBudget;
    int i = 0;
    while (i < m_moveRequestCount && budget > 0)
    {
        const int idx = m_moveRequests[i];
        dtCrowdAgent& ag = m_agents[idx];
        bool leaves = false;
        // The request has lost its agent or was cancelled, for example by ResetAgent. A search
        // already running for it is dropped as well.
        if (!(ag.flags & DT_CROWD_AGENT_ACTIVE) || !(ag.flags & DT_CROWD_AGENT_MOVE_QUEUED))
        {
            if (ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
            {
                m_pathq.clear();
                m_pathRequest = DT_PATHQ_INVALID;
            }
            ag.targetState = DT_CROWDAGENT_TARGET_NONE;
            leaves = true;
        }
        else if (ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING)
        {
            float nearest[3];
            ag.targetRef = 0;
            m_navquery->findNearestPoly(ag.requestedTarget, m_ext, &m_filters[idx], &ag.targetRef,
                                        nearest);
            // No usable polygon near the goal: the request ends and the agent keeps its present
            // corridor.
            if (!ag.targetRef)
            {
                ag.targetState = DT_CROWDAGENT_TARGET_NONE;
                leaves = true;
            }
            else
            {
                if (ag.corridor.getPathCount() > 0)
                    m_pathRequest = m_pathq.request(ag.corridor.getFirstPoly(), ag.targetRef,
                                                    ag.corridor.getPos(), nearest, &m_filters[idx]);
                // This also catches an empty corridor: no search is started then, and
                // m_pathRequest still has the invalid value left by the previous request.
                if (m_pathRequest == DT_PATHQ_INVALID)
                {
                    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
                    leaves = true;
                }
                else
                {
                    ag.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
                    // The agent stands still until its path arrives.
                    const dtPolyRef start = ag.corridor.getFirstPoly();
                    // The corridor shrinks to the polygon the search starts from, with the target
                    // at the agent's own position. The result is matched against this polygon when
                    // it arrives.
                    ag.corridor.setCorridor(ag.corridor.getPos(), m_navquery, &start, 1, false);
                }
            }
        }
        // Not an else branch: a request started just above gets its first iterations in the same
        // pass.
        if (!leaves && ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
        {
            int used = 0;
            m_pathq.update(budget, &used);
            budget -= used;
            const dtStatus status = m_pathq.getRequestStatus(m_pathRequest);
            if (dtStatusFailed(status))
            {
                // An invalid corridor lets PathValidity ask for a new path in the next update,
                // provided the agent has a requested goal and repaths automatically.
                ag.corridor.setValid(false);
                ag.targetState = DT_CROWDAGENT_TARGET_NONE;
                leaves = true;
            }
            else if (dtStatusSucceed(status))
            {
                const int size = m_pathq.getPathSize(m_pathRequest);
                if (size > m_maxPathResult)
                {
                    // Rounded up to a multiple of 32, so a size of 33 gives 64. The old contents
                    // need no copy, as the result is written afterwards. If the allocation fails,
                    // the old buffer stays and m_maxPathResult limits what is fetched.
                    const int capacity = ((size + 31) / 32) * 32;
                    dtPolyRef* grown = (dtPolyRef*)dtAlloc(sizeof(dtPolyRef) * capacity);
                    if (grown)
                    {
                        dtFree(m_pathResult);
                        m_pathResult = grown;
                        m_maxPathResult = capacity;
                    }
                }
                dtPolyRef* res = m_pathResult;
                int nres = 0;
                float endPos[3];
                int revision = 0;
                m_pathq.getPathResult(m_pathRequest, res, &nres, endPos, &revision,
                                      m_maxPathResult);
                ag.corridor.setChangeStamp(revision);
                const dtPolyRef* path = ag.corridor.getPath();
                const int npath = ag.corridor.getPathCount();
                // The result fits only if it starts on the polygon where the corridor now ends.
                // Otherwise the corridor has changed since the search began, and the result is
                // discarded.
                if (nres > 0 && npath > 0 && path[npath - 1] == res[0])
                {
                    if (npath > 1)
                    {
                        // The corridor's polygons before its last go in front.
                        if (npath - 1 + nres > m_maxPathResult)
                            nres = m_maxPathResult - (npath - 1);
                        // Makes room in front; source and target overlap, hence memmove. With the
                        // corridor A B C and the result C D E, the result moves up by two and A B
                        // is put before it, which gives A B C D E with C only once.
                        std::memmove(res + npath - 1, res, sizeof(dtPolyRef) * nres);
                        std::memcpy(res, path, sizeof(dtPolyRef) * (npath - 1));
                        nres += npath - 1;
                    }
                    const bool partial = (status & DT_PARTIAL_RESULT) != 0;
                    // If the path does not end on the target polygon, because it is partial or was
                    // cut to fit the buffer, its end point is moved onto the last polygon it does
                    // contain.
                    if (res[nres - 1] == ag.targetRef)
                        ag.corridor.setCorridor(endPos, m_navquery, res, nres, partial);
                    else
                    {
                        float closest[3];
                        if (m_navquery->closestPointOnPoly(res[nres - 1], endPos, closest) ==
                            DT_SUCCESS)
                            ag.corridor.setCorridor(closest, m_navquery, res, nres, partial);
                    }
                }
                ag.targetState = DT_CROWDAGENT_TARGET_NONE;
                leaves = true;
            }
        }
        if (leaves)
        {
            ag.flags &= ~DT_CROWD_AGENT_MOVE_QUEUED;
            m_pathq.clear();
            m_pathRequest = DT_PATHQ_INVALID;
            // The next request takes over position i, so i is not advanced.
            removeMoveRequest(i);
        }
        else
            ++i;
    }
}

// Improves the corridor of at most one agent per update, which keeps the cost level however many
// agents there are. The one that has waited longest is chosen, if it has waited for more than half
// a second. Time counts only while an agent walks on a corridor of more than two polygons.
void dtCrowd::optimizeTopology(float dt)
{
    int best = -1;
    float bestTime = 0.5f;
    for (int i = 0; i < m_numActiveAgents; ++i)
    {
        dtCrowdAgent& ag = m_agents[m_activeAgents[i]];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING || ag.corridor.getPathCount() <= 2)
            continue;
        ag.topologyOptTime += dt;
        // Strictly greater, so among equal waiting times the first in the active list wins. The
        // others keep their time and get their turn in later updates.
        if (ag.topologyOptTime > bestTime)
        {
            bestTime = ag.topologyOptTime;
            best = m_activeAgents[i];
        }
    }
    if (best < 0)
        return;
    m_agents[best].corridor.optimizePathTopology(m_navquery, &m_filters[best]);
    m_agents[best].topologyOptTime = 0;
}

// Enters every agent and obstacle with the box it sweeps within the prediction horizon.
// NeighboursAndBoundary queries this grid from several jobs, so it has to be complete before they
// start.
void dtCrowd::buildProximityGrid()
{
    // Item numbers are unsigned short. Agents take precedence, and obstacles get only the numbers
    // that are left.
    const int agents = dtMin(m_numActiveAgents, 65535);
    const int obstacles = dtMin(m_numActiveObstacles, 65535 - agents);
    const int total = agents + obstacles;
    if (total == 0)
    {
        m_grid->clear(1.0f, 1.0f);
        return;
    }
    const float horizon = m_predictionHorizon;
    // The cell size is the average width of the boxes entered below, but at least 1. An agent of
    // radius 0.5 moving at 2 along x with a horizon of 2 seconds adds 1 + 4 = 5 to sx.
    float sx = 0, sz = 0;
    for (int i = 0; i < agents; ++i)
    {
        const dtCrowdAgent& ag = m_agents[m_activeAgents[i]];
        sx += 2.0f * ag.params.radius + horizon * std::fabs(ag.vel[0]);
        sz += 2.0f * ag.params.radius + horizon * std::fabs(ag.vel[2]);
    }
    for (int j = 0; j < obstacles; ++j)
    {
        const dtCrowdObstacle& ob = m_obstacles[m_activeObstacles[j]];
        sx += 2.0f * ob.extents[0] + horizon * std::fabs(ob.velocity[0]);
        sz += 2.0f * ob.extents[2] + horizon * std::fabs(ob.velocity[2]);
    }
    m_grid->clear(dtMax(1.0f, sx / (float)total), dtMax(1.0f, sz / (float)total));
    for (int i = 0; i < agents; ++i)
    {
        const dtCrowdAgent& ag = m_agents[m_activeAgents[i]];
        const float r = ag.params.radius;
        const float ex = ag.npos[0] + horizon * ag.vel[0];
        const float ez = ag.npos[2] + horizon * ag.vel[2];
        // The box spans the present and the predicted position, whichever way the agent moves. For
        // the agent above at x = 10 it reaches from 9.5 to 14.5.
        m_grid->addItem((unsigned short)i, dtMin(ag.npos[0], ex) - r, dtMin(ag.npos[2], ez) - r,
                        dtMax(ag.npos[0], ex) + r, dtMax(ag.npos[2], ez) + r);
    }
    for (int j = 0; j < obstacles; ++j)
    {
        const dtCrowdObstacle& ob = m_obstacles[m_activeObstacles[j]];
        const float ex = ob.position[0] + horizon * ob.velocity[0];
        const float ez = ob.position[2] + horizon * ob.velocity[2];
        // Obstacles are numbered after the active agents, which is how the neighbour phase tells
        // the two apart.
        m_grid->addItem(
            (unsigned short)(m_numActiveAgents + j), dtMin(ob.position[0], ex) - ob.extents[0],
            dtMin(ob.position[2], ez) - ob.extents[2], dtMax(ob.position[0], ex) + ob.extents[0],
            dtMax(ob.position[2], ez) + ob.extents[2]);
    }
}

// Pushes overlapping agents apart in four passes, using the neighbour lists of this update. Each
// pass first computes the displacement of every agent from unchanged positions and then applies
// all of them, so the order of the agents does not matter. Agents on a link are not moved. The
// pushes are horizontal and may leave the mesh; MoveAlongCorridor corrects that afterwards.
void dtCrowd::resolveCollisions()
{
    for (int iter = 0; iter < 4; ++iter)
    {
        for (int i = 0; i < m_numActiveAgents; ++i)
        {
            const int idx = m_activeAgents[i];
            dtCrowdAgent& ag = m_agents[idx];
            if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
                continue;
            dtVset(ag.disp, 0, 0, 0);
            // Counts the contacts. The displacement is divided by it below, so that an agent in a
            // crowd moves by the average of its pushes and not by their sum.
            float w = 0;
            for (int j = 0; j < ag.nneis; ++j)
            {
                const int nei = ag.neis[j].idx;
                if (nei < m_numActiveAgents)
                {
                    const int otherIdx = m_activeAgents[nei];
                    const dtCrowdAgent& other = m_agents[otherIdx];
                    float d[3];
                    dtVsub(d, ag.npos, other.npos);
                    d[1] = 0;
                    const float distSqr = d[0] * d[0] + d[2] * d[2];
                    const float radii = ag.params.radius + other.params.radius;
                    if (distSqr > radii * radii)
                        continue;
                    const float dist = std::sqrt(distSqr);
                    if (dist < 1e-4f)
                    {
                        // On one spot: a quarter turn of the own desired velocity,
                        // each of the two agents the other way round.
                        if (idx > otherIdx)
                            dtVset(d, -ag.dvel[2], 0, ag.dvel[0]);
                        else
                            dtVset(d, ag.dvel[2], 0, -ag.dvel[0]);
                        dtVmad(ag.disp, ag.disp, d, 0.01f);
                    }
                    else
                    {
                        // Equals move half the overlap each; an agent yields fully to a more
                        // important one.
                        const float share = ag.params.priority == other.params.priority  ? 0.5f
                                            : other.params.priority > ag.params.priority ? 1.0f
                                                                                         : 0.0f;
                        // Only 0.7 of the overlap is resolved per pass. Two equals of radius 0.5
                        // at a distance of 0.8 overlap by 0.2 and move 0.07 each, which leaves
                        // 0.06 for the next pass.
                        dtVmad(ag.disp, ag.disp, d, (radii - dist) * share * 0.7f / dist);
                    }
                    w += 1.0f;
                }
                else
                {
                    const dtCrowdObstacle& ob =
                        m_obstacles[m_activeObstacles[nei - m_numActiveAgents]];
                    const float ymin = ag.npos[1];
                    const float ymax = ag.npos[1] + ag.params.height;
                    float depth = 0;
                    int hit;
                    if (ob.shape == dtCrowdObstacle::kBox)
                    {
                        float corners[8 * 3];
                        dtCalcBoxCorners(corners, ob.position, ob.size, ob.axisX, ob.axisY,
                                         ob.axisZ);
                        hit = BoxObstaclePenetration(corners, ag.npos, ag.params.radius, ymin, ymax,
                                                     depth);
                    }
                    else
                        hit = CapsuleObstaclePenetration(
                            Vector3f(ob.position[0], ob.position[1], ob.position[2]),
                            Vector3f(ob.size[0], ob.size[1], ob.size[2]),
                            Vector3f(ob.axisY[0], ob.axisY[1], ob.axisY[2]), ag.npos,
                            ag.params.radius, ymin, ymax, depth);
                    if (!hit)
                        continue;
                    // The agent is pushed away from the obstacle's centre, not along the surface
                    // that was hit. It takes the whole depth, since the obstacle does not give
                    // way. On the centre itself there is no direction, so the x axis serves.
                    float n[3] = {ag.npos[0] - ob.position[0], 0, ag.npos[2] - ob.position[2]};
                    const float length = std::sqrt(n[0] * n[0] + n[2] * n[2]);
                    if (length < 1e-4f)
                        dtVset(n, 1, 0, 0);
                    else
                        dtVset(n, n[0] / length, 0, n[2] / length);
                    dtVmad(ag.disp, ag.disp, n, 0.7f * depth);
                    w += 1.0f;
                }
            }
            if (w > 1e-4f)
                dtVset(ag.disp, ag.disp[0] / w, ag.disp[1] / w, ag.disp[2] / w);
        }
        for (int i = 0; i < m_numActiveAgents; ++i)
        {
            dtCrowdAgent& ag = m_agents[m_activeAgents[i]];
            if (ag.state != DT_CROWDAGENT_STATE_OFFMESH)
                dtVadd(ag.npos, ag.npos, ag.disp);
        }
    }
}

// Handles links in two passes. The first lets agents that have reached a link entry wait for it or
// take it, the second moves the agents that are crossing. An agent that takes a link in the first
// pass therefore makes its first movement in the same update.
void dtCrowd::updateOffMeshConnections(float dt)
{
    for (int i = 0; i < m_numActiveAgents; ++i)
    {
        const int idx = m_activeAgents[i];
        dtCrowdAgent& ag = m_agents[idx];
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH || m_agentAnims[idx].polyRef)
            continue;
        bool trigger = false;
        if (ag.ncorners > 0 &&
            (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION))
        {
            const float dist = dtVdist2D(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]);
            // The second condition is for fast agents that could pass the entry within one step:
            // at radius 0.5 the first covers 1.125, but a speed of 12 with dt 0.1 covers 1.2.
            trigger =
                dist < 2.25f * ag.params.radius || dist < dt * std::sqrt(dtVdot(ag.vel, ag.vel));
        }
        // A waiting agent that was pushed away or got another path has to walk again. Otherwise
        // CornersAndSteering would keep its desired velocity at zero.
        if (!trigger)
        {
            if (ag.state == DT_CROWDAGENT_STATE_WAITING_OFFMESH)
                ag.state = DT_CROWDAGENT_STATE_WALKING;
            continue;
        }
        // Waiting is set first and stays if the link is taken or cannot be entered. The agent then
        // stands still and is tested again in the next update.
        ag.state = DT_CROWDAGENT_STATE_WAITING_OFFMESH;
        const dtPolyRef ref = ag.cornerPolys[ag.ncorners - 1];
        if (isOffMeshConnectionInUse(ref))
            continue;
        dtCrowdAgentAnimation& anim = m_agentAnims[idx];
        if (!ag.corridor.moveOverOffmeshConnection(ref, anim.startPos, anim.endPos, m_navquery))
        {
            ag.corridor.setValid(false);
            continue;
        }
        // Marked at once, so that a later agent in this same loop finds the link occupied.
        addOffMeshInUse(ref);
        dtVcopy(anim.initPos, ag.npos);
        anim.polyRef = ref;
        anim.t = 0;
        // The crossing is measured in distance, not time: tmax is the horizontal length of the
        // link, and t grows by the distance covered at twice maxSpeed.
        anim.tmax = dtVdist2D(anim.startPos, anim.endPos);
        ag.state = DT_CROWDAGENT_STATE_OFFMESH;
        // Corners and neighbours belong to the place before the crossing and must not be used
        // during it.
        ag.ncorners = 0;
        ag.nneis = 0;
    }

    for (int i = 0; i < m_numActiveAgents; ++i)
    {
        const int idx = m_activeAgents[i];
        dtCrowdAgent& ag = m_agents[idx];
        dtCrowdAgentAnimation& anim = m_agentAnims[idx];
        // Without automatic traversal the agent holds the link, but its position is not advanced
        // here.
        if (!anim.polyRef || !(ag.params.updateFlags & DT_CROWD_AUTO_TRAVERSE_OFFMESH_LINK))
            continue;
        anim.t += 2.0f * ag.params.maxSpeed * dt;
        // The first part of t leads from where the agent stood to the link's start. With radius
        // 0.5 and tmax 10 it is the smaller of 1.125 and 1.5.
        const float ta = dtMin(2.25f * ag.params.radius, 0.15f * anim.tmax);
        float dir[3];
        if (anim.t < ta)
        {
            dtVlerp(ag.npos, anim.initPos, anim.startPos, ta > 0.0f ? anim.t / ta : 1.0f);
            dtVsub(dir, anim.startPos, anim.initPos);
        }
        else
        {
            // Maps the rest of t onto the link itself: with ta 1.125 and tmax 10, a t of 5.5625
            // gives 4.4375 / 8.875 = 0.5. A link of length zero makes ta equal to tmax, and the
            // test avoids the division by zero.
            const float u = anim.tmax == ta ? 1.0f : (anim.t - ta) / (anim.tmax - ta);
            dtVlerp(ag.npos, anim.startPos, anim.endPos, u);
            if (anim.t < anim.tmax)
                dtVsub(dir, anim.endPos, anim.startPos);
            else
            {
                completeOffMeshLink(idx);
                // Once the link is completed, the corridor takes over again and decides where on
                // the mesh the agent stands.
                ag.corridor.movePosition(ag.npos, m_navquery, &m_filters[idx]);
                dtVcopy(ag.npos, ag.corridor.getPos());
                dtVsub(dir, ag.npos, anim.endPos);
            }
        }
        dir[1] = 0;
        const float length = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
        if (length > 0.0f)
            dtVset(dir, dir[0] / length, 0, dir[2] / length);
        // Integration skips agents on a link, so vel is set here. Other agents predict this one's
        // path from it, and after the crossing the agent walks on with it.
        dtVset(ag.vel, dir[0] * ag.params.maxSpeed, 0, dir[2] * ag.params.maxSpeed);
        dtVcopy(ag.nvel, ag.vel);
    }
}
