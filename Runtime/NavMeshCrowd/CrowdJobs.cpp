/*
 * Takes the active agents of one job range through a crowd update, one function per phase.
 * PathValidity repairs corridors, NeighboursAndBoundary finds what could be hit,
 * CornersAndSteering turns the corridor into a desired velocity (dvel), Avoidance turns that into
 * nvel, and Integration advances npos and vel. MoveAlongCorridor then brings the new position back
 * onto the mesh, and ActualVelocity measures the distance covered. The phases must run in this
 * order, since each reads agent fields that earlier ones left. Other agents are read only through
 * fields the running phase does not write.
 */
#include "Runtime/NavMeshCrowd/CrowdJobs.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/NavMeshCrowd/Crowd.h"
#include "Runtime/NavMeshCrowd/HeightMeshQuery.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
// Only this many polygons from the front of a corridor are tested per update. Damage further along
// is found once the agent has come closer.
const int kPathValidityChecks = 8;
// Bounds the search for a usable polygon behind the first blocked one: with l = 3, the indices 4
// to 23 are tried.
const int kRepairWindow = 21;
const int kRepairIterations = 128;
const int kMaxRepairPath = 128;
// Grid items considered per agent. The best DT_CROWDAGENT_MAX_NEIGHBOURS of them are kept.
const int kMaxNeighbourItems = 64;
const float kInfinity = std::numeric_limits<float>::infinity();

inline float Length2D(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[2] * v[2]);
}

// 1 when the other agent is as important, 2 when more, 0 when less.
inline float PriorityShare(const dtCrowdAgent& self, const dtCrowdAgent& other, float equal,
                           float higher)
{
    if (other.params.priority == self.params.priority)
        return equal;
    return other.params.priority > self.params.priority ? higher : 0.0f;
}

// Length of the way left along the corners, or infinity when the end of the path is not among
// them. Comparisons against stoppingDistance therefore fail until the end is in view. Without
// corners, a corridor of one polygon gives the straight distance to its target.
float RemainingDistance(const dtCrowdAgent& ag)
{
    if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
    {
        float sum = dtVdist(ag.npos, ag.cornerVerts);
        for (int i = 1; i < ag.ncorners; ++i)
            sum += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
        return sum;
    }
    if (ag.ncorners == 0 && ag.corridor.getPathCount() == 1)
        return dtVdist(ag.npos, ag.corridor.getTarget());
    return kInfinity;
}

// Drops everything derived from the old corridor and asks for a new path through
// DT_CROWD_AGENT_REPLAN, which dtCrowd::update picks up right after the PathValidity jobs. A start
// of 0 means that no usable polygon was found near the agent, and leaves the corridor invalid.
// Clearing MOVE_QUEUED makes processMoveRequests drop a pending request unless the flag has been
// set again by then.
void ResetAgent(dtCrowdAgent& ag, dtPolyRef start, const float* pos)
{
    if (start)
        ag.corridor.reset(start, pos);
    else
        ag.corridor.resetInvalid();
    ag.flags |= DT_CROWD_AGENT_REPLAN;
    ag.boundary.reset();
    ag.ncorners = 0;
    ag.nneis = 0;
    ag.flags &= ~DT_CROWD_AGENT_MOVE_QUEUED;
    ag.targetRef = 0;
    ag.state = DT_CROWDAGENT_STATE_IDLE;
    ag.remainingDistance = -1.0f;
    dtVset(ag.dvel, 0, 0, 0);
}

// vel moved towards target by at most maxDelta.
void MoveTowards(float* vel, const float* target, float maxDelta)
{
    float dv[3];
    dtVsub(dv, target, vel);
    const float length = std::sqrt(dtVdot(dv, dv));
    if (length > maxDelta)
        dtVmad(vel, vel, dv, maxDelta / length);
    else
        dtVcopy(vel, target);
}

// Keeps neis sorted by rising time and at most DT_CROWDAGENT_MAX_NEIGHBOURS long. Equal times stay
// in order of arrival.
void InsertNeighbour(dtCrowdNeighbour* neis, int& n, int idx, float time)
{
    int i = 0;
    while (i < n && neis[i].dist <= time)
        ++i;
    if (i >= DT_CROWDAGENT_MAX_NEIGHBOURS)
        return;
    // In a full list the last entry falls out: with n = 8 and i = 5, tail is 7 - 5 = 2, so entries
    // 5 and 6 move to 6 and 7 and the old entry 7 is overwritten.
    const int tail = dtMin(n, DT_CROWDAGENT_MAX_NEIGHBOURS - 1) - i;
    if (tail > 0)
        std::memmove(&neis[i + 1], &neis[i], sizeof(dtCrowdNeighbour) * tail);
    neis[i].idx = idx;
    neis[i].dist = time;
    n = dtMin(n + 1, DT_CROWDAGENT_MAX_NEIGHBOURS);
}
}  // namespace

// Finds the first polygon near the front of each corridor that the agent's filter rejects, and
// replaces the blocked stretch with a short local search. If that fails, the agent is reset and
// replanned. A second pass raises the replan flag for agents whose corridor is invalid or has run
// out before the goal. Each job uses its own query object, because the sliced search keeps its
// state in there.
void CrowdJobs::PathValidity(void* data, unsigned job)
{
    dtCrowd& crowd = *(dtCrowd*)data;
    const dtCrowd::JobRange& range = crowd.m_ranges[job];
    dtNavMeshQuery* query = crowd.m_jobQueries[job];
    const dtNavMesh* nav = query->getAttachedNavMesh();
    for (int r = 0; r < range.count; ++r)
    {
        const int idx = range.active[r];
        dtCrowdAgent& ag = range.agents[idx];
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
            continue;
        const dtQueryFilter* filter = &crowd.m_filters[idx];
        float P[3];
        dtVcopy(P, ag.npos);
        dtPolyRef start = ag.corridor.getFirstPoly();
        // The polygon under the agent may itself have become unusable. The agent then moves to the
        // nearest one that passes the filter, and start no longer equals path[0].
        if (!filter->passFilter(nav->getPolyFlags(start)))
        {
            dtPolyRef ref = 0;
            float nearest[3];
            query->findNearestPoly(P, crowd.m_ext, filter, &ref, nearest);
            if (!ref)
            {
                ResetAgent(ag, 0, P);
                continue;
            }
            start = ref;
            dtVcopy(P, nearest);
            dtVcopy(ag.npos, nearest);
        }
        const dtPolyRef* path = ag.corridor.getPath();
        const int npath = ag.corridor.getPathCount();
        const int checks = dtMin(npath, kPathValidityChecks);
        // After the loop, l is the index of the first blocked polygon. If l equals checks, nothing
        // within the tested part is blocked, which also covers an empty corridor.
        int l = 0;
        while (l < checks && filter->passFilter(nav->getPolyFlags(path[l])))
            ++l;
        if (l == checks)
            continue;
        // o becomes the first usable polygon behind the blockage, where the old path can be joined
        // again.
        int o = -1;
        for (int i = l + 1; i < dtMin(l + kRepairWindow, npath) && o < 0; ++i)
            if (filter->passFilter(nav->getPolyFlags(path[i])))
                o = i;
        dtPolyRef endRef = 0;
        float endPos[3];
        if (o < 0)
        {
            // The window ended before the path did, so the goal may still be reachable further on.
            // An agent with at least two good polygons ahead keeps walking and tries again in a
            // later update; one with fewer is reset.
            if (l + kRepairWindow < npath)
            {
                if (l < 2)
                    ResetAgent(ag, start, P);
                continue;
            }
            // Everything up to the end of the path is blocked. The repair heads for the usable
            // polygon nearest to the old target instead, and o is set to the last index so that no
            // old tail is appended.
            float nearest[3];
            query->findNearestPoly(ag.corridor.getTarget(), crowd.m_ext, filter, &endRef, nearest);
            if (!endRef)
            {
                if (l < 2)
                    ResetAgent(ag, start, P);
                continue;
            }
            dtVcopy(endPos, nearest);
            o = npath - 1;
        }
        else
        {
            endRef = path[o];
            dtVcopy(endPos, ag.corridor.getTarget());
        }

        dtPolyRef searchStart = start;
        float searchPos[3];
        dtVcopy(searchPos, P);
        // With two or more good polygons the search starts from the last good one, not from the
        // agent, so the sound front of the corridor is kept as it is.
        if (l >= 2)
        {
            searchStart = path[l - 1];
            query->closestPointOnPoly(searchStart, P, searchPos);
        }
        query->initSlicedFindPath(searchStart, endRef, searchPos, endPos, filter);
        // The whole search runs here within a fixed number of iterations. If that is not enough,
        // the result is partial or failed and the agent is reset below.
        query->updateSlicedFindPath(kRepairIterations, nullptr);
        int nres = 0;
        dtStatus status = query->finalizeSlicedFindPath(&nres);
        dtPolyRef res[kMaxRepairPath];
        if (!dtStatusFailed(status) && !(status & DT_PARTIAL_RESULT))
            status = query->getPathResult(res, &nres, kMaxRepairPath);
        if (dtStatusFailed(status) || (status & DT_PARTIAL_RESULT) || nres < 1)
        {
            ResetAgent(ag, start, P);
            continue;
        }

        // start, the corridor up to l - 1, the search after its first polygon, the tail after o.
        const int length = (npath - 1 - o) + dtMax(l - 1, 0) + nres;
        // The length matches the pieces joined below. With npath = 10, l = 3, o = 5 and nres = 4
        // it is 4 + 2 + 4 = 10: start, path[1] and path[2], three polygons of the search, then
        // path[6] to path[9].
        dtPolyRef* repaired = (dtPolyRef*)dtAllocTemp(sizeof(dtPolyRef) * length);
        if (!repaired)
        {
            ResetAgent(ag, start, P);
            continue;
        }
        int n = 0;
        repaired[n++] = start;
        for (int i = 1; i < l; ++i)
            repaired[n++] = path[i];
        // res[0] is the polygon the search started from and is already in the list, so it is
        // skipped.
        for (int i = 1; i < nres; ++i)
            repaired[n++] = res[i];
        for (int i = o + 1; i < npath; ++i)
            repaired[n++] = path[i];
        // A short repaired path that ends on another polygon than before means that the old goal
        // was given up for a nearby one. A full search may still find a way, so one is asked for
        // if the agent allows it.
        if (n <= 7 && (ag.params.updateFlags & DT_CROWD_AUTO_REPATH) &&
            repaired[n - 1] != ag.corridor.getLastPoly())
            ag.flags |= DT_CROWD_AGENT_REPLAN;
        ag.corridor.setCorridor(endPos, query, repaired, n, ag.corridor.isPartial());
        dtFreeTemp(repaired);
    }

    // This runs after the repairs, so it also sees the corridors that were invalidated above. Only
    // agents with a requested goal and automatic repathing are considered.
    for (int r = 0; r < range.count; ++r)
    {
        dtCrowdAgent& ag = range.agents[range.active[r]];
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH ||
            !(ag.flags & DT_CROWD_AGENT_GOAL_REQUESTED) ||
            !(ag.params.updateFlags & DT_CROWD_AUTO_REPATH))
            continue;
        if (!ag.corridor.isValid())
            ag.flags |= DT_CROWD_AGENT_REPLAN;
        else if (ag.corridor.isPartial() && ag.corridor.isStale() && ag.ncorners > 0 &&
                 (ag.cornerFlags[0] & DT_STRAIGHTPATH_END) &&
                 dtVdist2D(ag.npos, ag.cornerVerts) < ag.params.radius)
            ag.flags |= DT_CROWD_AGENT_REPLAN;
    }
}

// Lists the agents and obstacles that could be met within the prediction horizon, soonest first,
// and refreshes the wall segments around the agent. Less important agents are left out, so an
// agent does not give way to them in any later phase.
void CrowdJobs::NeighboursAndBoundary(void* data, unsigned job)
{
    dtCrowd& crowd = *(dtCrowd*)data;
    const dtCrowd::JobRange& range = crowd.m_ranges[job];
    dtNavMeshQuery* query = crowd.m_jobQueries[job];
    const float horizon = crowd.m_predictionHorizon;
    const int activeCount = crowd.m_numActiveAgents;
    for (int r = 0; r < range.count; ++r)
    {
        const int idx = range.active[r];
        dtCrowdAgent& ag = range.agents[idx];
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH ||
            !(ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE))
        {
            ag.nneis = 0;
            continue;
        }
        const float radius = ag.params.radius;
        // The farthest the agent itself can get within the horizon. The grid boxes already contain
        // the predicted travel of the others, so their speed is not added here.
        const float reach = radius + ag.params.maxSpeed * horizon;
        unsigned short ids[kMaxNeighbourItems];
        const int nids =
            crowd.m_grid->queryItems(ag.npos[0] - reach, ag.npos[2] - reach, ag.npos[0] + reach,
                                     ag.npos[2] + reach, ids, kMaxNeighbourItems);
        const float dvelLength = std::sqrt(dtVdot(ag.dvel, ag.dvel));
        int n = 0;
        for (int k = 0; k < nids; ++k)
        {
            const int item = ids[k];
            const float* pos;
            const float* vel;
            float otherRadius, bottom, top;
            // Item numbers below activeCount are positions in the active agent list, the rest are
            // active obstacles shifted by activeCount. The neighbour list keeps this numbering.
            if (item < activeCount)
            {
                const dtCrowdAgent& other = range.agents[crowd.m_activeAgents[item]];
                if (&other == &ag || other.params.priority < ag.params.priority)
                    continue;
                pos = other.npos;
                vel = other.vel;
                otherRadius = other.params.radius;
                bottom = other.npos[1];
                top = other.npos[1] + other.params.height;
            }
            else
            {
                const dtCrowdObstacle& ob =
                    crowd.m_obstacles[crowd.m_activeObstacles[item - activeCount]];
                pos = ob.position;
                vel = ob.velocity;
                // The radius of the circle around the obstacle's footprint, so the test holds for
                // every rotation of it.
                otherRadius =
                    std::sqrt(ob.extents[0] * ob.extents[0] + ob.extents[2] * ob.extents[2]);
                bottom = ob.position[1] - ob.extents[1];
                top = ob.position[1] + ob.extents[1];
            }
            const float offset[3] = {pos[0] - ag.npos[0], 0, pos[2] - ag.npos[2]};
            // Skips whatever lies behind the wanted direction by more than both radii. Below a
            // speed of 0.01 there is no usable direction and nothing is skipped.
            if (dvelLength > 0.01f &&
                (ag.dvel[0] * offset[0] + ag.dvel[1] * offset[1] + ag.dvel[2] * offset[2]) /
                        dvelLength <
                    -(radius + otherRadius))
                continue;
            if (ag.npos[1] + ag.params.height < bottom || top < ag.npos[1])
                continue;
            // The gap divided by the highest closing speed, as if both moved straight at each
            // other. With a gap of 3, a maxSpeed of 4 and another agent at 2 this gives 0.5
            // seconds. Overlapping pairs get a negative time and so come first.
            const float time = (Length2D(offset) - otherRadius - radius) /
                               (ag.params.maxSpeed + std::sqrt(dtVdot(vel, vel)));
            if (time > horizon)
                continue;
            InsertNeighbour(ag.neis, n, item, time);
        }
        ag.nneis = n;

        const int npath = ag.corridor.getPathCount();
        // Walls are left out when the corridor is empty or stays within one polygon, and when the
        // next corner is the goal or a link entry, so that they do not keep the agent from
        // reaching that point. The corners still date from the previous update.
        if (npath == 0 || ag.corridor.getFirstPoly() == ag.corridor.getLastPoly() ||
            (ag.ncorners > 0 &&
             (ag.cornerFlags[0] & (DT_STRAIGHTPATH_END | DT_STRAIGHTPATH_OFFMESH_CONNECTION))))
        {
            ag.boundary.reset();
            continue;
        }
        const float queryRange = radius + horizon * std::sqrt(dtVdot(ag.vel, ag.vel));
        // The segments are gathered again only after the agent has moved a quarter of the query
        // range away from where they were collected.
        if (dtVdist2D(ag.boundary.getCenter(), ag.npos) >= queryRange * 0.25f)
            ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, queryRange, query,
                               &crowd.m_filters[idx]);
    }
}

// Refreshes the corners and straightens the corridor, then derives dvel from the next corner, the
// braking rule and the separation from neighbours. Agents that are not walking get a dvel of zero.
void CrowdJobs::CornersAndSteering(void* data, unsigned job)
{
    dtCrowd& crowd = *(dtCrowd*)data;
    const dtCrowd::JobRange& range = crowd.m_ranges[job];
    dtNavMeshQuery* query = crowd.m_jobQueries[job];
    const float dt = crowd.m_dt;
    for (int r = 0; r < range.count; ++r)
    {
        const int idx = range.active[r];
        dtCrowdAgent& ag = range.agents[idx];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING)
            continue;
        const dtQueryFilter* filter = &crowd.m_filters[idx];
        // Path results, repairs and topology optimization may have changed the corridor since
        // MoveAlongCorridor last computed the corners.
        const dtStatus status =
            ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, &ag.ncorners,
                                    DT_CROWDAGENT_MAX_CORNERS, query);
        ag.remainingDistance = RemainingDistance(ag);
        const float* pos = ag.corridor.getPos();
        if (ag.ncorners == 1)
        {
            if (status & DT_PARTIAL_RESULT)
                ag.corridor.setValid(false);
            else if (dtVdist2DSqr(pos, ag.cornerVerts) >= 1e-4f)
                ag.corridor.optimizePathVisibility(ag.cornerVerts, query, filter);
        }
        else if (ag.ncorners >= 2 && dtVdist2DSqr(&ag.cornerVerts[3], pos) >= 1e-4f)
        {
            // The corner in between is cut only if the direct ray to the second corner is not
            // stopped short and its t stays below the sum of the two legs through the first
            // corner.
            dtRaycastHit hit;
            dtPolyRef visited[4];
            int nvisited = 0;
            float t[3];
            const float* from[3] = {pos, pos, ag.cornerVerts};
            const float* to[3] = {&ag.cornerVerts[3], ag.cornerVerts, &ag.cornerVerts[3]};
            const dtPolyRef starts[3] = {ag.corridor.getFirstPoly(), ag.corridor.getFirstPoly(),
                                         ag.cornerPolys[0]};
            for (int k = 0; k < 3; ++k)
            {
                hit.t = FLT_MAX;
                query->raycast(starts[k], from[k], to[k], filter, &hit, visited, &nvisited, 4);
                t[k] = hit.t;
            }
            if (t[0] >= 1.0f && t[0] < t[1] + t[2])
                ag.corridor.optimizePathVisibility(&ag.cornerVerts[3], query, filter);
        }
    }

    const int activeCount = crowd.m_numActiveAgents;
    for (int r = 0; r < range.count; ++r)
    {
        dtCrowdAgent& ag = range.agents[range.active[r]];
        // The flag holds for one update only: it is set again below and read by Integration.
        ag.flags &= ~DT_CROWD_AGENT_BRAKING;
        if (ag.state != DT_CROWDAGENT_STATE_WALKING)
        {
            ag.desiredSpeed = 0;
            dtVset(ag.dvel, 0, 0, 0);
            continue;
        }
        float dir[3] = {0, 0, 0};
        if (ag.ncorners > 0)
            dtVsub(dir, ag.cornerVerts, ag.npos);
        else if (ag.corridor.getPathCount() > 0)
            dtVsub(dir, ag.corridor.getTarget(), ag.npos);
        dir[1] = 0;
        const float dirLength = Length2D(dir);
        if (dirLength > 0.0f)
            dtVset(dir, dir[0] / dirLength, 0, dir[2] / dirLength);

        ag.desiredSpeed = ag.params.maxSpeed;
        // remainingDistance is infinite while the end is out of view, so this cannot stop an agent
        // halfway.
        if (ag.remainingDistance < ag.params.stoppingDistance &&
            (ag.ncorners > 0 || ag.corridor.getPathCount() >= 2))
            ag.desiredSpeed = 0;

        // Braking starts within one agent diameter of the path's end. While the last corner is not
        // the end, end stays null, endDist is FLT_MAX and neither branch below is taken.
        if (ag.params.updateFlags & DT_CROWD_AUTO_BRAKING)
        {
            const float d2 = 2.0f * ag.params.radius;
            const float speed = std::sqrt(dtVdot(ag.vel, ag.vel));
            const float step = dt * speed;
            const float* end = nullptr;
            if (ag.ncorners > 0)
            {
                if (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)
                    end = &ag.cornerVerts[(ag.ncorners - 1) * 3];
            }
            else
                end = ag.corridor.getTarget();
            const float endDist = end ? dtVdist2D(ag.npos, end) : FLT_MAX;
            const float e2 = dtMin(d2, endDist);
            const float eStep = dtMin(step, endDist);
            // The agent would reach the end within this step, so it is put there at once. With
            // radius 0.5 (d2 = 1), a step of 0.4 and 0.3 to go, the first half applies. The second
            // half catches steps longer than d2: with a step of 1.5 and 1.2 to go, e2 is not below
            // d2, but the step still overshoots.
            if ((e2 < step + 1e-4f && e2 < d2) || (d2 < step && eStep < step))
            {
                ag.desiredSpeed = 0;
                ag.corridor.snapToTarget();
                dtVcopy(ag.npos, ag.corridor.getPos());
                dtVset(ag.vel, 0, 0, 0);
                ag.boundary.reset();
                ag.flags |= DT_CROWD_AGENT_BRAKING;
            }
            else if (e2 < d2 && e2 * ag.params.maxSpeed < d2 * speed)
            {
                // Constant deceleration that comes to rest after the distance e2. With radius 0.5,
                // maxSpeed and speed 4, 0.8 to go and dt 0.02, the speed drops by 0.02 * 16 / 1.6
                // = 0.2 to 3.8.
                ag.desiredSpeed = speed - dt * speed * speed / (2.0f * e2);
                ag.boundary.reset();
                ag.flags |= DT_CROWD_AGENT_BRAKING;
            }
        }
        dtVset(ag.dvel, dir[0] * ag.desiredSpeed, 0, dir[2] * ag.desiredSpeed);

        // Separation from the neighbours where they stood when the group began.
        const float range2 = 2.5f * ag.params.radius;
        // The own position is read live, after any snap above, but those of the others come from
        // the copy: a job may be snapping them at this moment.
        const float* self = ag.npos;
        float sum[3] = {0, 0, 0};
        float count = 0;
        for (int k = 0; k < ag.nneis; ++k)
        {
            const int nei = ag.neis[k].idx;
            if (nei >= activeCount)
                continue;
            const dtCrowdAgent& other = range.agents[crowd.m_activeAgents[nei]];
            const float* otherPos = &crowd.m_positionsAtGroupStart[nei * 3];
            const float d[3] = {self[0] - otherPos[0], 0, self[2] - otherPos[2]};
            const float distSqr = d[0] * d[0] + d[2] * d[2];
            if (distSqr < 1e-5f || distSqr > range2 * range2)
                continue;
            const float dist = std::sqrt(distSqr);
            // Falls from 0.7 at contact to 0 at range2. With radius 0.5 range2 is 1.25, and a
            // distance of 0.75 gives (1 - 0.36) * 0.7 = 0.448, doubled for a more important
            // neighbour. Dividing by dist turns d into a unit vector.
            const float weight =
                (1.0f - dtSqr(dist / range2)) * 0.7f * PriorityShare(ag, other, 1.0f, 2.0f) / dist;
            dtVmad(sum, sum, d, weight);
            count += 1.0f;
        }
        if (count > 1e-4f)
        {
            dtVmad(ag.dvel, ag.dvel, sum, 1.0f / count);
            const float speedSqr = dtVdot(ag.dvel, ag.dvel);
            const float desiredSqr = dtSqr(ag.desiredSpeed);
            // Separation may turn the agent but not make it faster than desiredSpeed. An agent
            // that is meant to stand still, with a desiredSpeed of 0, loses the push altogether.
            if (speedSqr > desiredSqr)
                dtVset(ag.dvel, ag.dvel[0] * (desiredSqr / speedSqr),
                       ag.dvel[1] * (desiredSqr / speedSqr), ag.dvel[2] * (desiredSqr / speedSqr));
        }
    }
}

// Samples a velocity near dvel that keeps clear of the neighbours and walls found earlier, and
// writes it to nvel. Agents without obstacle avoidance take dvel unchanged. For a braking agent
// Integration replaces the result.
void CrowdJobs::Avoidance(void* data, unsigned job)
{
    dtCrowd& crowd = *(dtCrowd*)data;
    const dtCrowd::JobRange& range = crowd.m_ranges[job];
    const int activeCount = crowd.m_numActiveAgents;
    dtObstacleAvoidanceQuery avoidance;
    for (int r = 0; r < range.count; ++r)
    {
        // Neighbour lists hold positions in the active list, not agent slots, so the agent needs
        // its own position to find itself in another agent's list.
        const int position = range.first + r;
        dtCrowdAgent& ag = range.agents[range.active[r]];
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
            continue;
        if (!(ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE))
        {
            dtVcopy(ag.nvel, ag.dvel);
            continue;
        }
        avoidance.reset(ag.npos, ag.params.radius, ag.params.height);
        for (int k = 0; k < ag.nneis; ++k)
        {
            const int nei = ag.neis[k].idx;
            if (nei < activeCount)
            {
                const dtCrowdAgent& other = range.agents[crowd.m_activeAgents[nei]];
                // Two equals that both see each other take half of the evasion each. A more
                // important neighbour, or one that does not have this agent in its list and so
                // will not evade, leaves all of it to this agent.
                float weight = PriorityShare(ag, other, 0.5f, 1.0f);
                bool seen = false;
                for (int j = 0; j < other.nneis && !seen; ++j)
                    seen = other.neis[j].idx == position;
                if (!seen)
                    weight = 1.0f;
                avoidance.addCircle(other.npos, other.vel, other.params.radius, weight);
            }
            else
            {
                const dtCrowdObstacle& ob =
                    crowd.m_obstacles[crowd.m_activeObstacles[nei - activeCount]];
                if (ob.shape == dtCrowdObstacle::kBox)
                    avoidance.addBoxObstacle(ob);
                else
                    avoidance.addCapsuleObstacle(ob);
            }
        }
        for (int k = 0; k < ag.boundary.getSegmentCount(); ++k)
        {
            const float* s = ag.boundary.getSegment(k);
            avoidance.addSegment(s, s + 3);
        }
        const int type =
            dtClamp((int)ag.params.obstacleAvoidanceType, 0, DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS - 1);
        avoidance.sampleVelocityAdaptive(ag.vel, ag.dvel, crowd.m_obstacleQueryParams[type],
                                         ag.desiredSpeed, crowd.m_predictionHorizon, ag.nvel);
    }
}

// Moves each agent by the velocity of the previous update, then brings that velocity closer to the
// new one. The new position is not tied to the mesh yet; MoveAlongCorridor does that after the
// collisions.
void CrowdJobs::Integration(void* data, unsigned job)
{
    dtCrowd& crowd = *(dtCrowd*)data;
    const dtCrowd::JobRange& range = crowd.m_ranges[job];
    const float dt = crowd.m_dt;
    for (int r = 0; r < range.count; ++r)
    {
        dtCrowdAgent& ag = range.agents[range.active[r]];
        // actualVel holds the old position until ActualVelocity turns it into a velocity. Agents
        // on a link need it too, so it is stored before they are skipped.
        dtVcopy(ag.actualVel, ag.npos);
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
            continue;
        dtVmad(ag.npos, ag.npos, ag.vel, dt);
        const float maxDelta = dt * ag.params.maxAcceleration;
        // Slowing down while braking ignores maxAcceleration, otherwise the agent could run past
        // its goal. Only speeding up is limited.
        if (ag.flags & DT_CROWD_AGENT_BRAKING)
        {
            if (dtVdot(ag.dvel, ag.dvel) > dtVdot(ag.vel, ag.vel))
                MoveTowards(ag.vel, ag.dvel, maxDelta);
            else
                dtVcopy(ag.vel, ag.dvel);
            dtVcopy(ag.dvel, ag.vel);
            dtVcopy(ag.nvel, ag.vel);
        }
        else
            MoveTowards(ag.vel, ag.nvel, maxDelta);
    }
}

// Moves the corridor's start to the integrated and pushed position, takes the constrained result
// back as npos and renews the corners. The off-mesh step and the next update's neighbour phase
// rely on these corners.
void CrowdJobs::MoveAlongCorridor(void* data, unsigned job)
{
    dtCrowd& crowd = *(dtCrowd*)data;
    const dtCrowd::JobRange& range = crowd.m_ranges[job];
    dtNavMeshQuery* query = crowd.m_jobQueries[job];
    for (int r = 0; r < range.count; ++r)
    {
        const int idx = range.active[r];
        dtCrowdAgent& ag = range.agents[idx];
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
        {
            ag.remainingDistance = kInfinity;
            continue;
        }
        ag.corridor.movePosition(ag.npos, query, &crowd.m_filters[idx]);
        dtVcopy(ag.npos, ag.corridor.getPos());
        // An idle agent follows no path, so its corridor shrinks to the polygon it stands on, with
        // the target at its own feet.
        if (ag.state == DT_CROWDAGENT_STATE_IDLE)
            ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
        ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, &ag.ncorners,
                                DT_CROWDAGENT_MAX_CORNERS, query);
        ag.remainingDistance = RemainingDistance(ag);
    }
    const HeightMeshQuery* heights = crowd.m_heightQuery;
    if (!heights || !heights->HasHeightData())
        return;
    // The height is corrected only now, because the corridor's own position was written to npos
    // above and would replace it.
    for (int r = 0; r < range.count; ++r)
    {
        dtCrowdAgent& ag = range.agents[range.active[r]];
        if (ag.state == DT_CROWDAGENT_STATE_OFFMESH)
            continue;
        Vector3f p(ag.npos[0], ag.npos[1], ag.npos[2]);
        if (heights->SetPositionHeight(p))
            ag.npos[1] = p.y;
    }
}

// The distance really covered, including snaps, collisions, mesh limits and link crossings, per
// second. It must run last, and once only, since it overwrites the stored start position.
void CrowdJobs::ActualVelocity(void* data, unsigned job)
{
    dtCrowd& crowd = *(dtCrowd*)data;
    const dtCrowd::JobRange& range = crowd.m_ranges[job];
    const float dt = crowd.m_dt;
    for (int r = 0; r < range.count; ++r)
    {
        dtCrowdAgent& ag = range.agents[range.active[r]];
        dtVset(ag.actualVel, (ag.npos[0] - ag.actualVel[0]) / dt,
               (ag.npos[1] - ag.actualVel[1]) / dt, (ag.npos[2] - ag.actualVel[2]) / dt);
    }
}
