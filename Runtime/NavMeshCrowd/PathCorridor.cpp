/*
 * Maintains an agent's path as a row of polygons, from the one it stands on to the one holding its
 * target, and repairs that row in place as the agent moves. Movement, ray and short search results
 * arrive as lists of polygons, and two merge routines splice them into the front of the path. A
 * stored revision number of the mesh tells when the path may no longer match it. The second class
 * gathers the walls near an agent, nearest first. init must come before setCorridor, which divides
 * by the grow step set there.
 */
#include "Runtime/NavMeshCrowd/PathCorridor.h"

#include <cfloat>
#include <cstring>

#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
// The furthest path position that the visited list holds, with its earliest
// place in that list; false when they share nothing.
bool FindFurthestCommon(const dtPolyRef* path, int npath, const dtPolyRef* visited, int nvisited,
                        int& furthestPath, int& furthestVisited)
{
    for (int i = npath - 1; i >= 0; --i)
    {
        bool found = false;
        // The loop runs on after a match, so the smallest j is the one that stays.
        for (int j = nvisited - 1; j >= 0; --j)
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
                found = true;
            }
        if (found)
            return true;
    }
    return false;
}
}  // namespace

// Visited runs from the old polygon to the new one, so it goes in reversed, back to the shared
// polygon, followed by the path after that polygon. Path A B C with visited A X becomes X A B C;
// with visited A B it becomes B C.
int dtMergeCorridorStartMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited,
                              int nvisited)
{
    int fp = -1, fv = -1;
    if (!FindFurthestCommon(path, npath, visited, nvisited, fp, fv))
        return npath;
    const int req = dtMin(nvisited - fv, maxPath);
    const int orig = dtMin(fp + 1, npath);
    int size = dtMax(0, npath - orig);
    // When the result is too long the far end of the path is cut, never the polygons at the agent.
    if (req + size > maxPath)
        size = maxPath - req;
    // The tail must move before the front is written, or the copy would overwrite it; the two
    // ranges can overlap, hence memmove.
    if (size > 0)
        std::memmove(path + req, path + orig, size * sizeof(dtPolyRef));
    for (int i = 0; i < req; ++i)
        path[i] = visited[(nvisited - 1) - i];
    return req + size;
}

// Here visited leads forward from the agent, so it replaces the path up to the shared polygon in
// its own order. Path A B C D with visited A X D has fp 3 and fv 2, and becomes A X D. When the
// shared polygon is the first one visited there is nothing to gain.
int dtMergeCorridorStartShortcut(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited,
                                 int nvisited)
{
    int fp = -1, fv = -1;
    if (!FindFurthestCommon(path, npath, visited, nvisited, fp, fv) || fv <= 0)
        return npath;
    const int req = dtMin(fv, maxPath);
    int size = dtMax(0, npath - fp);
    if (req + size > maxPath)
        size = maxPath - req;
    if (size > 0)
        std::memmove(path + req, path + fp, size * sizeof(dtPolyRef));
    for (int i = 0; i < req; ++i)
        path[i] = visited[i];
    return req + size;
}

dtPathCorridor::~dtPathCorridor()
{
    purge();
}

void dtPathCorridor::purge()
{
    dtFree(m_path);
    m_path = nullptr;
    m_npath = 0;
    m_maxPath = 0;
}

bool dtPathCorridor::init(const dtNavMesh* navMesh, int maxPath)
{
    // Frees an earlier buffer, so init can be called again; if the allocation fails, the capacity
    // stays 0.
    purge();
    m_navMesh = navMesh;
    m_growStep = 32;
    m_path = (dtPolyRef*)dtAlloc(sizeof(dtPolyRef) * maxPath);
    if (!m_path)
        return false;
    m_maxPath = maxPath;
    m_npath = 0;
    m_flags = kValid;
    m_changeStamp = navMesh ? navMesh->getOffMeshRevision() : 0;
    return true;
}

void dtPathCorridor::reset(dtPolyRef ref, const float* pos)
{
    dtVcopy(m_pos, pos);
    dtVcopy(m_target, pos);
    // Without a buffer only the position and target are set.
    if (m_maxPath > 0)
    {
        m_path[0] = ref;
        m_npath = 1;
    }
    m_flags = ref ? kValid : 0;
    m_changeStamp = m_navMesh ? m_navMesh->getOffMeshRevision() : 0;
}

// Leaves a single zero polygon and no flags, while the position and target keep their values.
void dtPathCorridor::resetInvalid()
{
    if (m_maxPath > 0)
    {
        m_path[0] = 0;
        m_npath = 1;
    }
    m_flags = 0;
    m_changeStamp = m_navMesh ? m_navMesh->getOffMeshRevision() : 0;
}

void dtPathCorridor::setCorridor(const float* target, const dtNavMeshQuery* navquery,
                                 const dtPolyRef* path, int npath, bool partial)
{
    if (npath > m_maxPath)
    {
        // Rounds up to a whole number of steps: 40 polygons with a step of 32 give (40 + 31) / 32
        // = 2 steps, so 64.
        const int capacity = ((npath + m_growStep - 1) / m_growStep) * m_growStep;
        dtPolyRef* grown = (dtPolyRef*)dtAlloc(sizeof(dtPolyRef) * capacity);
        if (!grown)
        {
            // The old path stays; the agent replans.
            m_flags &= ~kValid;
            return;
        }
        std::memcpy(grown, path, sizeof(dtPolyRef) * npath);
        dtFree(m_path);
        m_path = grown;
        m_maxPath = capacity;
    }
    else if (npath > 0 && path != m_path)
        std::memmove(m_path, path, sizeof(dtPolyRef) * npath);
    dtVcopy(m_target, target);
    m_npath = dtMax(npath, 0);
    m_flags = (m_npath > 0 ? kValid : 0) | (partial ? kPartial : 0);
    // The target takes the height of the last polygon's surface; if the lookup fails it keeps the
    // height it was given.
    float h = 0.0f;
    if (m_npath > 0 && navquery &&
        dtStatusSucceed(navquery->getPolyHeight(m_path[m_npath - 1], m_target, &h)))
        m_target[1] = h;
}

void dtPathCorridor::setValid(bool valid)
{
    if (valid)
        m_flags |= kValid;
    else
        m_flags &= ~kValid;
}

bool dtPathCorridor::isStale() const
{
    // A stamp of 0 counts as stale whatever the mesh reports, so a corridor set up without a mesh
    // is stale from the start.
    return m_changeStamp == 0 || !m_navMesh || m_changeStamp != m_navMesh->getOffMeshRevision();
}

bool dtPathCorridor::adjustTarget(dtPolyRef ref, const float* pos)
{
    // A target that stays in the last polygon needs no change to the polygon row; any other move
    // is refused and left to the caller.
    if (isStale() || getLastPoly() != ref)
        return false;
    dtVcopy(m_target, pos);
    return true;
}

// Only the last polygon remains, so the first and last polygon are the same from here on.
void dtPathCorridor::snapToTarget()
{
    dtVcopy(m_pos, m_target);
    if (m_npath > 0)
    {
        m_path[0] = m_path[m_npath - 1];
        m_npath = 1;
    }
}

dtStatus dtPathCorridor::findCorners(float* cornerVerts, unsigned char* cornerFlags,
                                     dtPolyRef* cornerPolys, int* ncorners, int maxCorners,
                                     const dtNavMeshQuery* navquery) const
{
    static const float kMinTargetDistSqr = 0.01f * 0.01f;
    *ncorners = 0;
    int n = 0;
    const dtStatus status = navquery->findStraightPath(
        m_pos, m_target, m_path, m_npath, cornerVerts, cornerFlags, cornerPolys, &n, maxCorners);
    if (n == 0)
        return DT_SUCCESS;
    // Corners the agent stands on are passed already; a connection's start stays.
    int first = 0;
    while (first < n && !(cornerFlags[first] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
           dtVdist2DSqr(&cornerVerts[first * 3], m_pos) <= kMinTargetDistSqr)
        ++first;
    if (first > 0)
    {
        // The three arrays share one index and must shift together. Dropped corners have already
        // used up places in maxCorners, so fewer may come back than the path still holds.
        n -= first;
        std::memmove(cornerVerts, cornerVerts + first * 3, sizeof(float) * 3 * n);
        std::memmove(cornerFlags, cornerFlags + first, n);
        std::memmove(cornerPolys, cornerPolys + first, sizeof(dtPolyRef) * n);
    }
    // The list ends with the first connection, because the agent has to cross it before any later
    // corner matters.
    for (int i = 0; i < n; ++i)
        if (cornerFlags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)
        {
            n = i + 1;
            break;
        }
    *ncorners = n;
    return DT_SUCCESS | (status & DT_PARTIAL_RESULT);
}

void dtPathCorridor::optimizePathVisibility(const float* next, const dtNavMeshQuery* navquery,
                                            const dtQueryFilter* filter)
{
    if (m_npath == 0)
        return;
    static const int kMaxRes = 32;
    dtPolyRef res[kMaxRes];
    int nres = 0;
    dtRaycastHit hit;
    // Starting at 0 means that a ray which reports nothing cannot pass the test below.
    hit.t = 0.0f;
    navquery->raycast(m_path[0], m_pos, next, filter, &hit, res, &nres, kMaxRes);
    // Only a ray that got practically all the way to next proves a straight way, and its polygons
    // then replace the detour at the front of the path.
    if (nres > 1 && hit.t > 0.99f)
        m_npath = dtMergeCorridorStartShortcut(m_path, m_npath, m_maxPath, res, nres);
}

bool dtPathCorridor::optimizePathTopology(dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    if (m_npath < 3)
        return false;
    static const int kMaxIter = 8;
    static const int kMaxRes = 8;
    dtPolyRef res[kMaxRes];
    int nres = 0;
    // Searches from the first to the last polygon again, but only for a few steps. The partial
    // result is taken against the current path, so it can be spliced in even when the target was
    // not reached.
    navquery->initSlicedFindPath(m_path[0], m_path[m_npath - 1], m_pos, m_target, filter);
    const dtStatus update = navquery->updateSlicedFindPath(kMaxIter, nullptr);
    if (!dtStatusSucceed(update))
        return false;
    dtStatus status = navquery->finalizeSlicedFindPathPartial(&nres, m_path, m_npath);
    if (dtStatusSucceed(status))
        status = navquery->getPathResult(res, &nres, kMaxRes);
    if (dtStatusSucceed(status) && nres > 0)
    {
        m_npath = dtMergeCorridorStartShortcut(m_path, m_npath, m_maxPath, res, nres);
        return true;
    }
    return false;
}

bool dtPathCorridor::moveOverOffmeshConnection(dtPolyRef offMeshConRef, float* startPos,
                                               float* endPos, const dtNavMeshQuery* navquery)
{
    if (m_npath == 0)
        return false;
    dtPolyRef prevRef = 0;
    if (m_path[0] != offMeshConRef)
    {
        int found = -1;
        // The last polygon is left out of the search, so at least one polygon remains beyond the
        // connection. For A B X C with connection X, found is 2, prevRef is B, three entries go
        // and C is left.
        for (int i = 1; i <= m_npath - 2 && found < 0; ++i)
            if (m_path[i] == offMeshConRef)
                found = i;
        if (found < 0)
            return false;
        prevRef = m_path[found - 1];
        const int removed = found + 1;
        std::memmove(m_path, m_path + removed, sizeof(dtPolyRef) * (m_npath - removed));
        m_npath -= removed;
    }
    const dtNavMesh* nav = navquery->getAttachedNavMesh();
    // The path is already cut at this point, so a false result can come with a shortened corridor.
    // On success the position jumps to the far end.
    if (dtStatusSucceed(
            nav->getOffMeshConnectionEndPoints(prevRef, offMeshConRef, startPos, endPos)))
    {
        dtVcopy(m_pos, endPos);
        return true;
    }
    return false;
}

void dtPathCorridor::movePosition(const float* npos, dtNavMeshQuery* navquery,
                                  const dtQueryFilter* filter)
{
    // Only x and z are compared, so a change of height alone does nothing.
    if (npos[0] == m_pos[0] && npos[2] == m_pos[2])
        return;
    static const int kMaxVisited = 16;
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    const dtStatus status = navquery->moveAlongSurface(getFirstPoly(), m_pos, npos, filter, result,
                                                       visited, &nvisited, kMaxVisited);
    // On failure the position and path stay as they were, and only the valid flag is cleared.
    if (dtStatusFailed(status))
    {
        setValid(false);
        return;
    }
    // The merge comes before the height lookup because it makes m_path[0] the polygon under the
    // new position. If the lookup fails the old height is kept.
    m_npath = dtMergeCorridorStartMoved(m_path, m_npath, m_maxPath, visited, nvisited);
    float h = m_pos[1];
    if (m_npath > 0 && dtStatusSucceed(navquery->getPolyHeight(m_path[0], result, &h)))
        result[1] = h;
    else
        result[1] = m_pos[1];
    dtVcopy(m_pos, result);
}

void dtLocalBoundary::reset()
{
    // A centre this far off is near no real position.
    dtVset(m_center, FLT_MAX, FLT_MAX, FLT_MAX);
    m_nsegs = 0;
}

// Keeps the list sorted by rising distance, so the nearest walls survive when it is full. With 1,
// 4, 9 stored, a distance of 3 goes to index 1 and 4 and 9 move up.
void dtLocalBoundary::addSegment(float dist, const float* s)
{
    Segment* seg = nullptr;
    if (m_nsegs == 0)
        seg = &m_segs[0];
    else if (dist >= m_segs[m_nsegs - 1].d)
    {
        if (m_nsegs >= kMaxLocalSegs)
            return;
        seg = &m_segs[m_nsegs];
    }
    else
    {
        int i = 0;
        while (i < m_nsegs && dist > m_segs[i].d)
            ++i;
        // In a full list the last segment is left out of the move and overwritten by its
        // neighbour, or by the new segment itself when that takes the last place.
        const int tail = m_nsegs - i - (m_nsegs >= kMaxLocalSegs ? 1 : 0);
        if (tail > 0)
            std::memmove(&m_segs[i + 1], &m_segs[i], sizeof(Segment) * tail);
        seg = &m_segs[i];
    }
    seg->d = dist;
    std::memcpy(seg->s, s, sizeof(float) * 6);
    if (m_nsegs < kMaxLocalSegs)
        ++m_nsegs;
}

void dtLocalBoundary::update(dtPolyRef ref, const float* pos, float collisionQueryRange,
                             dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    static const int kMaxSegsPerPoly = 18;
    if (!ref)
    {
        reset();
        return;
    }
    dtVcopy(m_center, pos);
    dtPolyRef polys[kMaxLocalPolys];
    int npolys = 0;
    navquery->findLocalNeighbourhood(ref, pos, collisionQueryRange, filter, polys, nullptr, &npolys,
                                     kMaxLocalPolys);
    m_nsegs = 0;
    const dtNavMesh* nav = navquery->getAttachedNavMesh();
    float segs[kMaxSegsPerPoly * 6];
    dtPolyRef segRefs[kMaxSegsPerPoly];
    const float rangeSqr = dtSqr(collisionQueryRange);
    for (int j = 0; j < npolys; ++j)
    {
        int nsegs = 0;
        navquery->getPolyWallSegments(polys[j], filter, segs, segRefs, &nsegs, kMaxSegsPerPoly);
        for (int k = 0; k < nsegs; ++k)
        {
            // A segment with a neighbour the filter lets through is a passage and not a wall; one
            // without a neighbour, or with a refused one, blocks.
            if (segRefs[k] != 0 && filter->passFilter(nav->getPolyFlags(segRefs[k])))
                continue;
            const float* s = &segs[k * 6];
            float tseg;
            // Distances stay squared here and in the stored segments: a range of 2 is compared as
            // 4, so a wall 1.5 away, at 2.25, is kept.
            const float distSqr = dtDistancePtSegSqr2D(pos, s, s + 3, tseg);
            if (distSqr > rangeSqr)
                continue;
            addSegment(distSqr, s);
        }
    }
}
