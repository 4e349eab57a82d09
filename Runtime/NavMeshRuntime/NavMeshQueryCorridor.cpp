// The corridor operations of dtNavMeshQuery: the straight path through a
// polygon corridor, moves along the surface, raycasts, the neighbourhood of a
// point and the wall segments of a polygon.

#include <cfloat>
#include <cstring>

#include "Runtime/NavMeshRuntime/NavMeshMath.h"
#include "Runtime/NavMeshRuntime/NavMeshQuery.h"

namespace
{
// Limits the polygons waiting in a breadth-first search, not the number visited, since taking one
// out frees its slot.
const int kMaxQueue = 48;
// Also the stride of the neighbour array: the refs of edge j start at j * 4, and a 0 ends the list
// early.
const int kMaxNeighboursPerEdge = 4;
// Two slots go to the end markers of getPolyWallSegments, so 14 links fit beside them.
const int kMaxIntervals = 16;

// The corners found so far and where they go.
struct StraightPathOut
{
    float* points;
    unsigned char* flags;
    dtPolyRef* refs;
    // Points at the caller's counter, so the count is right at whichever return ends the walk.
    int* count;
    int max;
};

// Does not check for room; callers compare the count with the maximum first. Flags and refs are
// optional, points are not.
void StoreCorner(StraightPathOut& out, const float* pos, unsigned char flag, dtPolyRef ref)
{
    dtVcopy(&out.points[*out.count * 3], pos);
    if (out.flags != nullptr)
        out.flags[*out.count] = flag;
    if (out.refs != nullptr)
        out.refs[*out.count] = ref;
    ++*out.count;
}

// Keeps the position and changes only what the corner means. Needs at least one stored corner,
// which holds because the start goes in before anything else.
void ReplaceLastCorner(StraightPathOut& out, unsigned char flag, dtPolyRef ref)
{
    if (out.flags != nullptr)
        out.flags[*out.count - 1] = flag;
    if (out.refs != nullptr)
        out.refs[*out.count - 1] = ref;
}

// Adds a corner; DT_IN_PROGRESS while the walk goes on, else the final status.
dtStatus AppendCorner(StraightPathOut& out, const float* pos, unsigned char flag, dtPolyRef ref)
{
    // A corner at the same place as the last one is merged into it, so the path has no leg of zero
    // length. The later flag and ref win, which turns a start that equals the end into a single
    // end corner.
    if (*out.count > 0 && dtVequal(&out.points[(*out.count - 1) * 3], pos))
    {
        ReplaceLastCorner(out, flag, ref);
        return DT_IN_PROGRESS;
    }
    if (*out.count >= out.max)
        return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
    StoreCorner(out, pos, flag, ref);
    // Tested before the end flag, so an end corner that takes the last slot also reports a small
    // buffer: with a maximum of 2, a start and an end are both stored and DT_BUFFER_TOO_SMALL is
    // set.
    if (*out.count >= out.max)
        return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
    if (flag == DT_STRAIGHTPATH_END)
        return DT_SUCCESS;
    return DT_IN_PROGRESS;
}

// One side of the funnel: its point, the polygon or connection it leads into
// and the corridor index it came from.
struct FunnelSide
{
    void set(const float* p, dtPolyRef r, bool isOffMesh, int i)
    {
        dtVcopy(pos, p);
        ref = r;
        offMesh = isOffMesh;
        index = i;
    }
    float pos[3];
    dtPolyRef ref;
    bool offMesh;
    // Portal i lies between path[i] and path[i + 1]; a restart resumes just after this index.
    int index;
};

// The part of an edge that one link covers, in steps of 1/255 along the edge. A ref of 0 marks an
// end marker.
struct SegInterval
{
    dtPolyRef ref;
    int tmin;
    int tmax;
};

void InsertInterval(SegInterval* ints, int& nints, int tmin, int tmax, dtPolyRef ref)
{
    if (nints + 1 > kMaxIntervals)
        return;
    int at = 0;
    while (at < nints && ints[at].tmin < tmax)
        ++at;
    // The two ranges overlap, so memcpy would not do.
    std::memmove(&ints[at + 1], &ints[at], sizeof(SegInterval) * (nints - at));
    ints[at].ref = ref;
    ints[at].tmin = tmin;
    ints[at].tmax = tmax;
    ++nints;
}

// Cuts the piece from t0 to t1 out of the edge a-b. When the output is full it only sets the
// status bit, so the caller can carry on without checks of its own.
void StoreSegment(const float* a, const float* b, float t0, float t1, dtPolyRef ref,
                  float* segments, dtPolyRef* segmentRefs, int& n, int maxSegments,
                  dtStatus& status)
{
    if (n >= maxSegments)
    {
        status |= DT_BUFFER_TOO_SMALL;
        return;
    }
    dtVlerp(&segments[n * 6], a, b, t0);
    dtVlerp(&segments[n * 6 + 3], a, b, t1);
    if (segmentRefs != nullptr)
        segmentRefs[n] = ref;
    ++n;
}
}  // namespace

dtStatus dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos,
                                          const dtPolyRef* path, int pathSize, float* straightPath,
                                          unsigned char* straightPathFlags,
                                          dtPolyRef* straightPathRefs, int* straightPathCount,
                                          int maxStraightPath) const
{
    *straightPathCount = 0;
    if (path == nullptr || pathSize <= 0 || path[0] == 0 || maxStraightPath < 1)
        return DT_FAILURE | DT_INVALID_PARAM;

    StraightPathOut out{straightPath, straightPathFlags, straightPathRefs, straightPathCount,
                        maxStraightPath};
    // The start is stored as given, without being moved onto the first polygon.
    StoreCorner(out, startPos, DT_STRAIGHTPATH_START, path[0]);
    if (maxStraightPath == 1)
        return DT_SUCCESS | DT_BUFFER_TOO_SMALL;

    // Inside a single convex polygon the straight line is already the path, so only a longer
    // corridor needs the funnel.
    if (pathSize > 1)
    {
        float apex[3];
        dtVcopy(apex, startPos);
        int apexIndex = 0;
        FunnelSide left, right;
        left.set(startPos, path[0], false, 0);
        // Both sides start on the apex, so the funnel has no width until the first portal opens
        // it.
        right.set(startPos, path[0], false, 0);
        // Each restart moves the apex further along the corridor, the first
        // excepted; more restarts than portals mean portals that compare with
        // nothing (not finite) and a funnel that goes round without end.
        int restarts = 0;
        // The side's point becomes the apex and the funnel closes on it.
        auto moveApex = [&](FunnelSide side)
        {
            dtVcopy(apex, side.pos);
            apexIndex = side.index;
            // Only the last step, where the end position stands in for a portal, sets a ref of 0,
            // so a turn there is the end of the path.
            const unsigned char flag = side.ref == 0  ? DT_STRAIGHTPATH_END
                                       : side.offMesh ? DT_STRAIGHTPATH_OFFMESH_CONNECTION
                                                      : 0;
            const dtStatus status = AppendCorner(out, apex, flag, side.ref);
            // With a side on the apex, the triangle tests below give zero area, and the next
            // portal is accepted as the new side whatever its direction.
            dtVcopy(left.pos, apex);
            dtVcopy(right.pos, apex);
            left.index = apexIndex;
            right.index = apexIndex;
            return status;
        };

        // The last round has no portal: it uses the end position for both sides, which forces out
        // the corners still needed before the end. With 4 polygons, i = 0 to 2 are portals and i =
        // 3 is the end.
        for (int i = 0; i < pathSize; ++i)
        {
            float newLeft[3], newRight[3];
            bool toOffMesh = false;
            if (i + 1 < pathSize)
            {
                if (dtStatusFailed(getPortalPoints(path[i], path[i + 1], newLeft, newRight)))
                {
                    // The corridor is broken here: end at the nearest point of what it reaches.
                    float closest[3];
                    // Fails too when path[i] itself is no longer usable, and then there is no
                    // partial result to give.
                    if (dtStatusFailed(closestPointOnPolyBoundary(path[i], endPos, closest)))
                        return DT_FAILURE | DT_INVALID_PARAM;
                    if (*straightPathCount < maxStraightPath)
                        StoreCorner(out, closest, 0, path[i]);
                    return DT_SUCCESS | DT_PARTIAL_RESULT |
                           (*straightPathCount >= maxStraightPath ? DT_BUFFER_TOO_SMALL : 0);
                }
                toOffMesh = dtIsOffMeshRef(path[i + 1]);
                if (i == 0)
                {
                    float t;
                    // A start lying on the first portal would make triangles of almost no area,
                    // whose sign is only rounding noise. The portal is skipped, as it has
                    // effectively been crossed.
                    if (dtDistancePtSegSqr2D(apex, newLeft, newRight, t) < dtSqr(0.001f))
                    {
                        // The skip must not lose the entry of a connection, because whoever
                        // follows the path has to see it. If the start is that entry, its corner
                        // is relabelled instead of doubled.
                        if (toOffMesh)
                        {
                            const float* last = &straightPath[(*straightPathCount - 1) * 3];
                            if (dtVequal(last, newLeft))
                                ReplaceLastCorner(out, DT_STRAIGHTPATH_OFFMESH_CONNECTION, path[1]);
                            else if (*straightPathCount < maxStraightPath)
                                StoreCorner(out, newLeft, DT_STRAIGHTPATH_OFFMESH_CONNECTION,
                                            path[1]);
                        }
                        continue;
                    }
                }
            }
            else
            {
                dtVcopy(newLeft, endPos);
                dtVcopy(newRight, endPos);
            }

            const dtPolyRef toRef = (i + 1 < pathSize) ? path[i + 1] : 0;
            // The right side only ever narrows: a portal point that would widen the funnel fails
            // this test and leaves the side as it was.
            if (dtTriArea2D(apex, right.pos, newRight) <= 0.0f)
            {
                // The point is taken if the funnel is still closed or the point has not passed the
                // left side. Once it has, no straight line from the apex fits, and the path must
                // bend at the left point.
                if (dtVequal(apex, right.pos) || dtTriArea2D(apex, left.pos, newRight) > 0.0f)
                {
                    right.set(newRight, toRef, toOffMesh, i);
                }
                else
                {
                    const dtStatus status = moveApex(left);
                    if (status != DT_IN_PROGRESS)
                        return status;
                    if (++restarts > pathSize)
                        return DT_FAILURE | DT_INVALID_PARAM;
                    // The loop adds one, so work resumes at the portal after the corner. Portals
                    // between there and here were judged from the old apex and must be judged
                    // again: a left point from portal 2 found crossed at portal 6 restarts at 3.
                    i = apexIndex;
                    continue;
                }
            }

            // Mirror image of the right side, tested against the right point as it stands after
            // the step above.
            if (dtTriArea2D(apex, left.pos, newLeft) >= 0.0f)
            {
                if (dtVequal(apex, left.pos) || dtTriArea2D(apex, right.pos, newLeft) < 0.0f)
                {
                    left.set(newLeft, toRef, toOffMesh, i);
                }
                else
                {
                    const dtStatus status = moveApex(right);
                    if (status != DT_IN_PROGRESS)
                        return status;
                    if (++restarts > pathSize)
                        return DT_FAILURE | DT_INVALID_PARAM;
                    i = apexIndex;
                    continue;
                }
            }
        }
    }

    const dtStatus status = AppendCorner(out, endPos, DT_STRAIGHTPATH_END, 0);
    if (status != DT_IN_PROGRESS)
        return status;
    // Reached when the end was merged into the last corner, for which AppendCorner reports only
    // progress.
    return DT_SUCCESS | (*straightPathCount >= maxStraightPath ? DT_BUFFER_TOO_SMALL : 0);
}

// Searches breadth first from the start polygon, within a circle around the move. If a polygon
// contains endPos, the result is endPos itself, height included; otherwise it is the point nearest
// to endPos on an edge that offered no new polygon to enter, which makes a blocked move slide. On
// failure resultPos is left unwritten.
dtStatus dtNavMeshQuery::moveAlongSurface(dtPolyRef startRef, const float* startPos,
                                          const float* endPos, const dtQueryFilter* filter,
                                          float* resultPos, dtPolyRef* visited, int* visitedCount,
                                          int maxVisited)
{
    *visitedCount = 0;
    if (startRef == 0 || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (!filter->passFilter(m_nav->getPolyFlags(startRef)))
        return DT_FAILURE;

    m_tinyNodePool.clear();
    dtNode* start = m_tinyNodePool.getNode(startRef);
    // Plain assignment also clears the parent, and a node without a parent is where the walk back
    // ends.
    start->parentAndFlags = DT_NODE_CLOSED;
    dtNode* queue[kMaxQueue];
    int queued = 0;
    queue[queued++] = start;

    float bestPos[3];
    dtVcopy(bestPos, startPos);
    float bestDist = FLT_MAX;
    dtNode* bestNode = nullptr;

    float searchPos[3];
    dtVlerp(searchPos, startPos, endPos, 0.5f);
    // The circle is centred halfway and just reaches both ends: a move of 4 units gives a radius
    // of 2.001. It keeps the search from spreading over the mesh.
    const float searchRadSqr = dtSqr(dtVdist(startPos, endPos) / 2.0f + 0.001f);

    float verts[DT_VERTS_PER_POLYGON * 3];
    dtPolyRef neis[DT_VERTS_PER_POLYGON * kMaxNeighboursPerEdge];
    while (queued > 0)
    {
        dtNode* cur = queue[0];
        --queued;
        std::memmove(&queue[0], &queue[1], sizeof(dtNode*) * queued);

        const int nverts = m_nav->getPolyGeometry(cur->ref, verts, neis, kMaxNeighboursPerEdge);
        if (nverts == 0)
            continue;
        // Nothing can be nearer than endPos itself, so the search stops here.
        if (dtPointInPolygon(endPos, verts, nverts))
        {
            bestNode = cur;
            dtVcopy(bestPos, endPos);
            break;
        }

        // Edge j runs from vertex j to vertex i, starting with the closing edge: for 4 vertices
        // 3-0, 0-1, 1-2, 2-3.
        for (int i = 0, j = nverts - 1; i < nverts; j = i++)
        {
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            int fresh = 0;
            for (int k = 0; k < kMaxNeighboursPerEdge; ++k)
            {
                const dtPolyRef ref = neis[j * kMaxNeighboursPerEdge + k];
                if (ref == 0)
                    break;
                dtNode* node = m_tinyNodePool.getNode(ref);
                if (node == nullptr || node->isClosed())
                    continue;
                if (!filter->passFilter(m_nav->getPolyFlags(ref)))
                    continue;
                float t;
                if (dtDistancePtSegSqr2D(searchPos, vj, vi, t) > searchRadSqr)
                    continue;
                if (queued < kMaxQueue)
                {
                    node->parentAndFlags = DT_NODE_CLOSED;
                    // Must follow the assignment above, which would wipe the parent.
                    node->setParent(m_tinyNodePool.getNodeIdx(cur));
                    queue[queued++] = node;
                }
                // Counted even when the queue was full, so the edge is not taken as a place to
                // stop. The node then stays open and may still be reached over another edge.
                ++fresh;
            }
            if (fresh == 0)
            {
                float t;
                const float d = dtDistancePtSegSqr2D(endPos, vj, vi, t);
                if (d < bestDist)
                {
                    dtVlerp(bestPos, vj, vi, t);
                    bestDist = d;
                    // Remembers the polygon that owns the edge, so that visited ends where
                    // resultPos lies.
                    bestNode = cur;
                }
            }
        }
    }

    dtStatus status = DT_SUCCESS;
    if (bestNode != nullptr)
    {
        dtNode* prev = nullptr;
        dtNode* node = bestNode;
        // Parents lead from the best polygon back to the start, so the chain is turned round
        // first: C to B to A becomes A to B to C, with prev left on A. The count bounds the walk
        // by the number of nodes in the pool.
        for (int count = 0; node != nullptr && count < m_tinyNodePool.getNodeCount(); ++count)
        {
            // Read before setParent overwrites it.
            dtNode* next = m_tinyNodePool.getNodeAtIdx(node->parent());
            node->setParent(m_tinyNodePool.getNodeIdx(prev));
            prev = node;
            node = next;
        }
        int n = 0;
        for (node = prev; node != nullptr; node = m_tinyNodePool.getNodeAtIdx(node->parent()))
        {
            visited[n++] = node->ref;
            // Tested after storing, so maxVisited must be at least 1, and an exact fit is reported
            // as too small as well.
            if (n >= maxVisited)
            {
                status |= DT_BUFFER_TOO_SMALL;
                break;
            }
        }
        *visitedCount = n;
    }
    dtVcopy(resultPos, bestPos);
    return status;
}

// Follows the segment from polygon to polygon through the edge where it leaves each one, until it
// ends inside a polygon or an edge has no passable link. Being stopped is still a success; hit->t
// tells the two apart. The filter is asked about each polygon to be entered, not about the start.
dtStatus dtNavMeshQuery::raycast(dtPolyRef startRef, const float* startPos, const float* endPos,
                                 const dtQueryFilter* filter, dtRaycastHit* hit, dtPolyRef* path,
                                 int* pathCount, int maxPath) const
{
    std::memset(hit, 0, sizeof(*hit));
    if (pathCount != nullptr)
        *pathCount = 0;
    if (startRef == 0 || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;

    dtStatus status = DT_SUCCESS;
    dtPolyRef cur = startRef;
    float prevT = 0;
    float costSum = 0;
    int n = 0;
    float verts[DT_VERTS_PER_POLYGON * 3];
    bool finished = false;
    // A segment enters each polygon once: a walk longer than the mesh's
    // polygons goes round links that lead back.
    for (int steps = 0; cur != 0; ++steps)
    {
        if (steps > m_nav->getPolyCount())
        {
            if (pathCount != nullptr)
                *pathCount = n;
            return DT_FAILURE | DT_INVALID_PARAM;
        }
        const int nverts = m_nav->getPolyGeometry(cur, verts, nullptr, 0);
        if (nverts == 0)
            break;
        float tmin, tmax;
        int segMin, segMax;
        // A miss that names an exit edge ends the walk at the last crossing. With segMax at -1 the
        // segment is treated below as ending in this polygon.
        if (!dtIntersectSegmentPoly2D(startPos, endPos, verts, nverts, tmin, tmax, segMin,
                                      segMax) &&
            segMax != -1)
            break;
        // Sums fractions of the segment weighted by area cost. A ray of 10 units that leaves a
        // cost 1 area at 0.4 and ends in a cost 2 area sums 0.4 + 1.2 = 1.6, which the length
        // turns into 16.
        if (tmax > prevT)
            costSum += (tmax - prevT) * filter->getAreaCost(m_nav->getPolyArea(cur));
        // A full path does not stop the ray, so the hit is still complete. With maxPath 0 the path
        // may be null.
        if (n < maxPath)
            path[n++] = cur;
        else
            status |= DT_BUFFER_TOO_SMALL;

        if (segMax == -1)
        {
            hit->t = 1;
            hit->lastPoly = cur;
            hit->blockedPoly = cur;
            finished = true;
            break;
        }
        prevT = tmax;

        const float* va = &verts[segMax * 3];
        const float* vb = &verts[((segMax + 1) % nverts) * 3];
        dtPolyRef next = 0;
        for (const dtLink* link = m_nav->getFirstLink(cur); link != nullptr;
             link = m_nav->getNextLink(link))
        {
            if (link->ref == 0 || dtIsOffMeshRef(link->ref) || link->edge != segMax)
                continue;
            // The link covers the whole edge, so there is no need to find where the ray crosses
            // it.
            if (link->side == DT_NULL_LINK_SIDE || (link->bmin == 0 && link->bmax == 255))
            {
                next = link->ref;
                break;
            }
            int axis;
            // Sides 0 and 4 are compared along z, sides 2 and 6 along x.
            if (link->side == 0 || link->side == 4)
                axis = 2;
            else if (link->side == 2 || link->side == 6)
                axis = 0;
            else
                continue;
            const float s = 1.0f / 255.0f;
            // The bounds are bytes along the edge: from z 10 to z 20, a bmin of 51 and a bmax of
            // 102 give 12 to 14.
            float lmin = va[axis] + (vb[axis] - va[axis]) * (link->bmin * s);
            float lmax = va[axis] + (vb[axis] - va[axis]) * (link->bmax * s);
            // The edge may run towards smaller coordinates, which would leave the range empty.
            if (lmin > lmax)
            {
                const float t = lmin;
                lmin = lmax;
                lmax = t;
            }
            // Where the ray crosses the edge. Several links can share one edge, and only the one
            // whose range holds this point is taken.
            const float x = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
            if (x >= lmin && x <= lmax)
            {
                next = link->ref;
                break;
            }
        }

        if (next != 0 && filter->passFilter(m_nav->getPolyFlags(next)))
        {
            cur = next;
            continue;
        }

        const float dx = vb[0] - va[0];
        const float dz = vb[2] - va[2];
        const float len = std::sqrt(dx * dx + dz * dz);
        // Perpendicular to the edge in the xz plane: from (0, 0) to (4, 0) it gives (0, -1). An
        // edge without length keeps the zero normal.
        if (len > 0)
        {
            hit->hitNormal[0] = dz / len;
            hit->hitNormal[1] = -dx / len;
        }
        hit->t = tmax;
        hit->lastPoly = cur;
        hit->blockedPoly = next;
        finished = true;
        break;
    }
    // The walk broke off without an exit edge to blame, so the ray counts as stopped at the last
    // crossing.
    if (!finished)
    {
        hit->t = prevT;
        hit->lastPoly = cur;
        hit->blockedPoly = cur;
    }
    hit->pathCost = costSum * dtVdist(startPos, endPos);
    if (pathCount != nullptr)
        *pathCount = n;
    return status;
}

// Collects polygons breadth first over portals that come within the radius, leaving out those that
// overlap earlier results when seen from above. Floors stacked over each other are thus not mixed.
// Each result comes with the polygon it was reached from, and the start has parent 0.
dtStatus dtNavMeshQuery::findLocalNeighbourhood(dtPolyRef startRef, const float* centerPos,
                                                float radius, const dtQueryFilter* filter,
                                                dtPolyRef* resultRefs, dtPolyRef* resultParents,
                                                int* resultCount, int maxResult)
{
    *resultCount = 0;
    if (startRef == 0 || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;

    dtStatus status = DT_SUCCESS;
    m_tinyNodePool.clear();
    dtNode* start = m_tinyNodePool.getNode(startRef);
    start->parentAndFlags = DT_NODE_CLOSED;
    int n = 0;
    if (maxResult >= 1)
    {
        resultRefs[n] = startRef;
        if (resultParents != nullptr)
            resultParents[n] = 0;
        ++n;
    }
    else
    {
        // Without room for the start the search still runs, but it stores nothing.
        status |= DT_BUFFER_TOO_SMALL;
    }

    dtNode* queue[kMaxQueue];
    int queued = 0;
    queue[queued++] = start;
    const float radiusSqr = dtSqr(radius);
    float pa[DT_VERTS_PER_POLYGON * 3];
    float pb[DT_VERTS_PER_POLYGON * 3];

    while (queued > 0)
    {
        dtNode* cur = queue[0];
        --queued;
        std::memmove(&queue[0], &queue[1], sizeof(dtNode*) * queued);
        const dtPolyRef curRef = cur->ref;

        for (const dtLink* link = m_nav->getFirstLink(curRef); link != nullptr;
             link = m_nav->getNextLink(link))
        {
            const dtPolyRef neighbour = link->ref;
            // A connection is not a surface, so the neighbourhood does not spread through it.
            if (neighbour == 0 || dtIsOffMeshRef(neighbour))
                continue;
            dtNode* node = m_tinyNodePool.getNode(neighbour);
            if (node == nullptr || node->isClosed())
                continue;
            if (!filter->passFilter(m_nav->getPolyFlags(neighbour)))
                continue;
            float va[3], vb[3];
            if (dtStatusFailed(getPortalPoints(curRef, neighbour, va, vb)))
                continue;
            float t;
            if (dtDistancePtSegSqr2D(centerPos, va, vb, t) > radiusSqr)
                continue;

            // Closed before the overlap test, so a polygon that fails it is not tried again from
            // another side.
            node->parentAndFlags = DT_NODE_CLOSED;
            node->setParent(m_tinyNodePool.getNodeIdx(cur));

            const int npa = m_nav->getPolyGeometry(neighbour, pa, nullptr, 0);
            bool overlap = false;
            for (int j = 0; j < n && !overlap; ++j)
            {
                const dtPolyRef past = resultRefs[j];
                bool connected = false;
                for (const dtLink* l = m_nav->getFirstLink(curRef); l != nullptr;
                     l = m_nav->getNextLink(l))
                {
                    // Results linked to the current polygon are not tested for overlap; they
                    // adjoin it rather than lie above or below it.
                    if (l->ref == past)
                    {
                        connected = true;
                        break;
                    }
                }
                if (connected)
                    continue;
                const int npb = m_nav->getPolyGeometry(past, pb, nullptr, 0);
                overlap = dtOverlapPolyPoly2D(pa, npa, pb, npb);
            }
            // Not queued either, so the search does not continue through the rejected polygon.
            if (overlap)
                continue;

            if (n < maxResult)
            {
                resultRefs[n] = neighbour;
                if (resultParents != nullptr)
                    resultParents[n] = curRef;
                ++n;
            }
            else
            {
                status |= DT_BUFFER_TOO_SMALL;
            }
            // With a full queue the polygon stays in the results, but its own neighbours are not
            // explored from it.
            if (queued < kMaxQueue)
                queue[queued++] = node;
        }
    }
    *resultCount = n;
    return status;
}

// Goes round the edges and writes the stretches that are walls, with ref 0 when refs are wanted.
// Edges on a tile border can be part wall and part opening, so they are cut into pieces; inner
// edges are handled whole.
dtStatus dtNavMeshQuery::getPolyWallSegments(dtPolyRef ref, const dtQueryFilter* filter,
                                             float* segments, dtPolyRef* segmentRefs,
                                             int* segmentCount, int maxSegments) const
{
    *segmentCount = 0;
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtIsOffMeshRef(ref) || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;

    dtStatus status = DT_SUCCESS;
    int n = 0;
    const bool portals = segmentRefs != nullptr;
    const dtPolyRef base = m_nav->getPolyRefBase(tile);
    const float s = 1.0f / 255.0f;
    for (int i = 0, j = poly->vertCount - 1; i < poly->vertCount; j = i++)
    {
        const float* vj = &tile->verts[poly->verts[j] * 3];
        const float* vi = &tile->verts[poly->verts[i] * 3];
        // Neighbours across a tile border are known only through links, and there may be several
        // along one edge.
        if (poly->neis[j] & DT_EXT_LINK)
        {
            SegInterval ints[kMaxIntervals];
            int nints = 0;
            for (const dtLink* link = m_nav->getFirstLink(ref); link != nullptr;
                 link = m_nav->getNextLink(link))
            {
                if (link->edge != j || link->ref == 0)
                    continue;
                if (filter->passFilter(m_nav->getPolyFlags(link->ref)))
                    InsertInterval(ints, nints, link->bmin, link->bmax, link->ref);
            }
            // These markers sit just outside 0..255, so that a gap at either end of the edge has
            // something to be measured from. A single link at 51..204 leaves walls at 0..51 and
            // 204..255, the first and last fifth; with no link the whole edge is one wall.
            InsertInterval(ints, nints, -1, 0, 0);
            InsertInterval(ints, nints, 255, 256, 0);
            for (int k = 1; k < nints; ++k)
            {
                if (portals && ints[k].ref != 0)
                    StoreSegment(vj, vi, ints[k].tmin * s, ints[k].tmax * s, ints[k].ref, segments,
                                 segmentRefs, n, maxSegments, status);
                const int imin = ints[k - 1].tmax;
                const int imax = ints[k].tmin;
                // Ranges that touch leave no gap, and a wall of zero length is not written.
                if (imin != imax)
                    StoreSegment(vj, vi, imin * s, imax * s, 0, segments, segmentRefs, n,
                                 maxSegments, status);
            }
            continue;
        }

        dtPolyRef neighbour = 0;
        // Stored one higher than the polygon index so that 0 can mean no neighbour: 3 stands for
        // polygon 2 of the same tile.
        if (poly->neis[j] != 0)
            neighbour = base | (dtPolyRef)(poly->neis[j] - 1);
        if (portals)
        {
            StoreSegment(vj, vi, 0, 1, neighbour, segments, segmentRefs, n, maxSegments, status);
            continue;
        }
        // Only walls are wanted here, and an edge into a passable neighbour is not one.
        if (neighbour != 0 && filter->passFilter(m_nav->getPolyFlags(neighbour)))
            continue;
        StoreSegment(vj, vi, 0, 1, 0, segments, segmentRefs, n, maxSegments, status);
    }
    *segmentCount = n;
    return status;
}
