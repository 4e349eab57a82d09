/*
 * Answers nearest-point, height and portal questions on the navigation mesh, and runs an A* search
 * over its polygons that can be spread over several calls. A search goes through
 * initSlicedFindPath, repeated updateSlicedFindPath, one of the two finalize methods and then
 * getPathResult, which returns the query to idle. These steps share m_query, the node pool and the
 * open list, so one query object carries one search at a time. The spatial methods are const and
 * leave that state alone. Off-mesh connections take part as if they were polygons, told apart by
 * their reference.
 */
#include "Runtime/NavMeshRuntime/NavMeshQuery.h"

#include <cfloat>
#include <cstring>
#include <new>

#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

namespace
{
// Keeps the straight-line estimate slightly below the measured distance.
const float kHeuristicScale = 0.999f;
const int kTinyPoolNodes = 64;
const int kTinyPoolBuckets = 32;

// Gives the pool a bucket count it can mask with: 1000 nodes ask for 250 buckets and get 256.
// Values of 1 or less give 1.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}
}  // namespace

dtNavMeshQuery* dtCreateNavMeshQuery(const dtNavMesh* mesh, int maxNodes)
{
    void* memory = dtAlloc(sizeof(dtNavMeshQuery));
    if (memory == nullptr)
        return nullptr;
    // The object is built in memory from dtAlloc, so it must be released through
    // dtDestroyNavMeshQuery, which runs the destructor and dtFree, and not with delete.
    dtNavMeshQuery* query = new (memory) dtNavMeshQuery;
    if (dtStatusFailed(query->init(mesh, maxNodes)))
    {
        dtDestroyNavMeshQuery(query);
        return nullptr;
    }
    return query;
}

void dtDestroyNavMeshQuery(dtNavMeshQuery* query)
{
    if (query == nullptr)
        return;
    query->~dtNavMeshQuery();
    dtFree(query);
}

dtNavMeshQuery::dtNavMeshQuery() : m_nav(nullptr)
{
    std::memset(&m_query, 0, sizeof(m_query));
}

dtNavMeshQuery::~dtNavMeshQuery() = default;

dtStatus dtNavMeshQuery::init(const dtNavMesh* mesh, int maxNodes)
{
    // The upper limit keeps the largest node index at 65534, below the 0xFFFF end mark of the hash
    // chains. A maxNodes of 0 is accepted: a new query then serves the spatial methods, while a
    // path search between different polygons fails with DT_OUT_OF_NODES.
    if (maxNodes < 0 || maxNodes > DT_MAX_NODES)
        return DT_FAILURE | DT_INVALID_PARAM;
    m_nav = mesh;
    clearSearch();
    if (!m_tinyNodePool.init(kTinyPoolNodes, kTinyPoolBuckets))
        return DT_FAILURE | DT_OUT_OF_MEMORY;
    if (maxNodes > 0)
    {
        if (!m_nodePool.init(maxNodes, NextPowerOfTwo(dtMax(1, maxNodes / 4))) ||
            !m_openList.init(maxNodes))
            return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    return DT_SUCCESS;
}

// A status of 0 means idle, and the finalize methods and getPathResult refuse to work on it. The
// node pool and open list are left for the next search to clear.
void dtNavMeshQuery::clearSearch()
{
    std::memset(&m_query, 0, sizeof(m_query));
}

namespace
{
// Keeps the best polygon in its members, so the result holds across several process calls. On
// equal distance the polygon seen first wins. It stores the filter and centre as pointers and must
// not outlive them.
class NearestFilteredQuery : public dtQueryCallback
{
public:
    NearestFilteredQuery(const dtNavMeshQuery* query, const dtQueryFilter* filter,
                         const float* center)
        : m_query(query), m_filter(filter), m_center(center)
    {
    }

    void process(const dtMeshTile*, const dtPolyRef* refs, const dtPoly* const* polys,
                 int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            if (!m_filter->passFilter(polys[i]->flags))
                continue;
            float closest[3];
            m_query->closestPointOnPoly(refs[i], m_center, closest);
            const float d = dtVdistSqr(m_center, closest);
            if (d < m_nearestDistanceSqr)
            {
                dtVcopy(m_nearestPoint, closest);
                m_nearestDistanceSqr = d;
                m_nearestRef = refs[i];
            }
        }
    }

    const dtNavMeshQuery* m_query;
    const dtQueryFilter* m_filter;
    const float* m_center;
    float m_nearestDistanceSqr = FLT_MAX;
    float m_nearestPoint[3] = {0, 0, 0};
    dtPolyRef m_nearestRef = 0;
};
}  // namespace

// Succeeds even when no polygon passes the filter; the reference is then 0 and the point (0, 0,
// 0), so callers must test the reference. Either output may be null.
dtStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* halfExtents,
                                         const dtQueryFilter* filter, dtPolyRef* nearestRef,
                                         float* nearestPt) const
{
    NearestFilteredQuery query(this, filter, center);
    m_nav->queryPolygons(center, halfExtents, &query);
    if (nearestRef != nullptr)
        *nearestRef = query.m_nearestRef;
    if (nearestPt != nullptr)
        dtVcopy(nearestPt, query.m_nearestPoint);
    return DT_SUCCESS;
}

// A position inside the polygon in xz is returned as it is, also when boundary is set; one outside
// moves to the nearest edge. The boundary flag merely skips the height lookup, leaving y from pos
// or from the interpolated edge.
void dtNavMeshQuery::closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly,
                                              const float* pos, bool boundary, float* closest) const
{
    float verts[DT_VERTS_PER_POLYGON * 3];
    float edged[DT_VERTS_PER_POLYGON];
    float edget[DT_VERTS_PER_POLYGON];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);

    if (dtDistancePtPolyEdgesSqr(pos, verts, nv, edged, edget))
    {
        dtVcopy(closest, pos);
    }
    else
    {
        int nearest = 0;
        for (int i = 1; i < nv; ++i)
            if (edged[i] < edged[nearest])
                nearest = i;
        // The modulo closes the polygon: with 4 vertices, edge 3 runs from vertex 3 back to vertex
        // 0.
        dtVlerp(closest, &verts[nearest * 3], &verts[((nearest + 1) % nv) * 3], edget[nearest]);
    }
    if (!boundary)
        polyHeightInTile(tile, poly, closest, &closest[1]);
}

dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest) const
{
    if (dtIsOffMeshRef(ref))
    {
        const dtOffMeshConnection* con = m_nav->getOffMeshConnectionByRef(ref);
        if (con == nullptr)
            return DT_FAILURE | DT_INVALID_PARAM;
        const float* start = con->endPoints[0].snappedPos;
        const float* end = con->endPoints[1].snappedPos;
        // A connection has no surface, so the nearer of its two snapped ends stands for the
        // closest point; a tie goes to the second end.
        dtVcopy(closest, dtVdistSqr(pos, start) < dtVdistSqr(pos, end) ? start : end);
        return DT_SUCCESS;
    }
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    closestPointOnPolyInTile(tile, poly, pos, false, closest);
    return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::closestPointOnPolyBoundary(dtPolyRef ref, const float* pos,
                                                    float* closest) const
{
    if (dtIsOffMeshRef(ref))
        return closestPointOnPoly(ref, pos, closest);
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    closestPointOnPolyInTile(tile, poly, pos, true, closest);
    return DT_SUCCESS;
}

// Uses the first detail triangle that covers pos in xz. poly must point into tile->polys, because
// its offset there selects the detail mesh.
dtStatus dtNavMeshQuery::polyHeightInTile(const dtMeshTile* tile, const dtPoly* poly,
                                          const float* pos, float* height) const
{
    const dtPolyDetail* detail = &tile->detailMeshes[poly - tile->polys];
    // With no triangles the height is FLT_MAX while the status is still success, so the status
    // alone does not show that a height was found.
    if (detail->triCount == 0)
    {
        *height = FLT_MAX;
        return DT_SUCCESS;
    }
    for (int t = 0; t < detail->triCount; ++t)
    {
        const float* v[3];
        dtGetDetailTriangle(tile, poly, t, v);
        float h;
        if (dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], h))
        {
            *height = h;
            return DT_SUCCESS;
        }
    }
    // Outside every triangle: the nearest triangle edge's height.
    float best = FLT_MAX;
    float bestHeight = 0;
    for (int t = 0; t < detail->triCount; ++t)
    {
        const float* v[3];
        dtGetDetailTriangle(tile, poly, t, v);
        // j trails k by one, which visits the edges 2-0, 0-1 and 1-2.
        for (int k = 0, j = 2; k < 3; j = k++)
        {
            float s;
            const float d = dtDistancePtSegSqr2D(pos, v[j], v[k], s);
            if (d < best)
            {
                best = d;
                // s is the position along the edge: with end heights 1 and 3 and s = 0.25, the
                // height is 1.5.
                bestHeight = v[j][1] + (v[k][1] - v[j][1]) * s;
            }
        }
    }
    *height = bestHeight;
    return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::getPolyHeight(dtPolyRef ref, const float* pos, float* height) const
{
    if (dtIsOffMeshRef(ref))
    {
        const dtOffMeshConnection* con = m_nav->getOffMeshConnectionByRef(ref);
        if (con == nullptr)
            return DT_FAILURE | DT_INVALID_PARAM;
        const float* start = con->endPoints[0].snappedPos;
        const float* end = con->endPoints[1].snappedPos;
        const float d0 = dtVdist(pos, start);
        const float d1 = dtVdist(pos, end);
        // Blends the end heights by relative distance: with heights 0 and 4 and distances 1 and 3,
        // the result is 1. A sum of 0 means pos and both ends coincide, and the test below then
        // avoids dividing by it.
        const float sum = d0 + d1;
        *height = start[1] + (end[1] - start[1]) * (sum > 0 ? d0 / sum : 0.0f);
        return DT_SUCCESS;
    }
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    return polyHeightInTile(tile, poly, pos, height);
}

// Finds the link that leads from one polygon to the other and returns the stretch of edge they
// share, taken from the side of from. Links are directed, so a one-way connection has no portal
// when approached from its far end.
dtStatus dtNavMeshQuery::getPortalPoints(dtPolyRef from, dtPolyRef to, float* left,
                                         float* right) const
{
    if (dtIsOffMeshRef(from) || dtIsOffMeshRef(to))
    {
        const dtPolyRef conRef = dtIsOffMeshRef(from) ? from : to;
        const dtOffMeshConnection* con = m_nav->getOffMeshConnectionByRef(conRef);
        if (con == nullptr)
            return DT_FAILURE;
        for (const dtLink* link = m_nav->getFirstLink(from); link != nullptr;
             link = m_nav->getNextLink(link))
        {
            if (link->ref != to)
                continue;
            // The portal of a connection is a single point, with left equal to right. The link's
            // edge field names the end, whichever side the link starts from.
            const float* pos = con->endPoints[link->edge & 1].snappedPos;
            dtVcopy(left, pos);
            dtVcopy(right, pos);
            return DT_SUCCESS;
        }
        return DT_FAILURE;
    }

    const dtMeshTile* fromTile;
    const dtPoly* fromPoly;
    const dtMeshTile* toTile;
    const dtPoly* toPoly;
    if (dtStatusFailed(m_nav->getTileAndPolyByRef(from, &fromTile, &fromPoly)) ||
        dtStatusFailed(m_nav->getTileAndPolyByRef(to, &toTile, &toPoly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    for (const dtLink* link = m_nav->getFirstLink(from); link != nullptr;
         link = m_nav->getNextLink(link))
    {
        if (link->ref != to)
            continue;
        const int v0 = fromPoly->verts[link->edge % fromPoly->vertCount];
        const int v1 = fromPoly->verts[(link->edge + 1) % fromPoly->vertCount];
        const float* a = &fromTile->verts[v0 * 3];
        const float* b = &fromTile->verts[v1 * 3];
        // A link may cover just part of its edge, with bmin and bmax as fractions of 255: 51 and
        // 204 give the stretch from 0.2 to 0.8. Links without a side, or with the full range, take
        // the vertices unchanged.
        if (link->side == DT_NULL_LINK_SIDE || (link->bmin == 0 && link->bmax == 255))
        {
            dtVcopy(left, a);
            dtVcopy(right, b);
        }
        else
        {
            const float s = 1.0f / 255.0f;
            dtVlerp(left, a, b, dtMax(link->bmin * s, 0.0f));
            dtVlerp(right, a, b, dtMin(link->bmax * s, 1.0f));
        }
        return DT_SUCCESS;
    }
    return DT_FAILURE | DT_INVALID_PARAM;
}

// The result is a factor on distance, not a fixed charge. An override of exactly -1 means none,
// and the filter's cost for the area applies.
float dtNavMeshQuery::getAreaCost(const dtQueryFilter* filter, dtPolyRef ref) const
{
    if (dtIsOffMeshRef(ref))
    {
        const dtOffMeshConnection* con = m_nav->getOffMeshConnectionByRef(ref);
        if (con != nullptr && con->costOverride != -1.0f)
            return con->costOverride;
    }
    return filter->getAreaCost(m_nav->getPolyArea(ref));
}

dtStatus dtNavMeshQuery::initSlicedFindPath(dtPolyRef startRef, dtPolyRef endRef,
                                            const float* startPos, const float* endPos,
                                            const dtQueryFilter* filter)
{
    clearSearch();
    // Marked as failed first, so that each early error return below leaves a state that the later
    // steps refuse.
    m_query.status = DT_FAILURE;
    m_query.startRef = startRef;
    m_query.endRef = endRef;
    dtVcopy(m_query.startPos, startPos);
    dtVcopy(m_query.endPos, endPos);
    // The filter is kept by pointer and must live until the last update of this search.
    m_query.filter = filter;

    if (startRef == 0 || endRef == 0 || !m_nav->isValidPolyRef(startRef) ||
        !m_nav->isValidPolyRef(endRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (!filter->passFilter(m_nav->getPolyFlags(startRef)))
        return DT_FAILURE;
    // No nodes are made for this case; the finalize methods and getPathResult recognise equal
    // references and yield a path of one polygon.
    if (startRef == endRef)
    {
        m_query.status = DT_SUCCESS;
        return DT_SUCCESS;
    }
    if (m_nodePool.getMaxNodes() == 0)
        return DT_FAILURE | DT_OUT_OF_NODES;

    m_nodePool.clear();
    m_openList.clear();
    // Cannot fail, since the pool was just emptied and holds at least one node.
    dtNode* start = m_nodePool.getNode(startRef);
    float closest[3];
    closestPointOnPoly(startRef, endPos, closest);
    dtVcopy(start->pos, startPos);
    start->setParent(0);
    start->cost = 0;
    start->total = dtVdist(endPos, closest) * kHeuristicScale;
    // Replaces the whole field, so the start has parent index 0, meaning none, and the open flag
    // alone.
    start->parentAndFlags = DT_NODE_OPEN;
    m_openList.push(start);

    m_query.status = DT_IN_PROGRESS;
    m_query.lastBestNode = start;
    // The start has cost 0, so its total is a pure estimate and can be compared with the estimates
    // in expandNeighbour.
    m_query.lastBestNodeCost = start->total;
    return m_query.status;
}

// Handles one link out of the node just closed: finds or makes the neighbour's node, prices the
// way to it, and queues it if it is new or has become cheaper.
void dtNavMeshQuery::expandNeighbour(const dtLink& link, dtPolyRef parentRef, dtPolyRef bestRef,
                                     dtNode* bestNode)
{
    const dtPolyRef ref = link.ref;
    if (ref == 0 || ref == parentRef || !m_query.filter->passFilter(m_nav->getPolyFlags(ref)))
        return;
    dtNode* node = m_nodePool.getNode(ref);
    if (node == nullptr)
    {
        // Running out of nodes does not stop the search. The detail bit is recorded, and the nodes
        // already in the pool are still expanded.
        m_query.status |= DT_OUT_OF_NODES;
        return;
    }
    // A node's position is chosen when it is first reached and stays fixed after that, even if a
    // cheaper parent is found later.
    const bool reached = node->isOpen() || node->isClosed();
    if (!reached)
    {
        float left[3], right[3];
        if (dtStatusFailed(getPortalPoints(bestRef, ref, left, right)))
            return;
        // The limit is on the squared distance, so portals up to 0.01 wide, including the single
        // points of connections, count as one point.
        if (dtVdistSqr(left, right) > 1e-4f)
        {
            float s;
            dtDistancePtSegSqr2D(bestNode->pos, left, right, s);
            // Keeps the crossing point away from the portal's ends: on a portal 2 units wide, s =
            // 0 is moved to 0.1 from the left end.
            dtVlerp(node->pos, left, right, dtClamp(s, 0.05f, 0.95f));
        }
        else
        {
            dtVcopy(node->pos, left);
        }
    }

    // The step from the previous position to this portal lies in bestRef, so it is charged at that
    // polygon's cost.
    float cost =
        bestNode->cost + dtVdist(bestNode->pos, node->pos) * getAreaCost(m_query.filter, bestRef);
    float estimate;
    if (ref == m_query.endRef)
    {
        // The end polygon also pays for the last leg to the end position. Its total is then a full
        // path cost, which is why no estimate is added.
        cost += dtVdist(node->pos, m_query.endPos) * getAreaCost(m_query.filter, m_query.endRef);
        estimate = 0;
    }
    else
    {
        float closest[3];
        if (dtStatusFailed(closestPointOnPolyBoundary(ref, m_query.endPos, closest)))
            return;
        estimate = dtVdist(m_query.endPos, closest) * kHeuristicScale;
    }
    // Remembers the node that seems closest to the goal, judged by estimate alone, so that a
    // search which never reaches the end still has a path to offer.
    if (estimate < m_query.lastBestNodeCost)
    {
        m_query.lastBestNodeCost = estimate;
        m_query.lastBestNode = node;
    }

    // Only a strictly better total moves a reached node (a NaN one never
    // does): parents then form no cycle.
    const float total = cost + estimate;
    if (reached && !(total < node->total))
        return;
    node->setParent(m_nodePool.getNodeIdx(bestNode));
    node->ref = ref;
    node->cost = cost;
    node->total = total;
    // A closed node that became cheaper is reopened, so that its neighbours are priced again.
    node->parentAndFlags &= ~DT_NODE_CLOSED;
    if (node->isOpen())
    {
        // The total has just dropped, which is the one direction modify can handle.
        m_openList.modify(node);
    }
    else
    {
        node->parentAndFlags |= DT_NODE_OPEN;
        m_openList.push(node);
    }
}

// Expands up to maxIter nodes and can be called until the status is no longer in progress. When no
// search is running it returns the stored status and leaves doneIters untouched.
dtStatus dtNavMeshQuery::updateSlicedFindPath(int maxIter, int* doneIters)
{
    if (!dtStatusInProgress(m_query.status))
        return m_query.status;
    // The mesh may have changed between two calls, so both ends are checked again before any node
    // is expanded.
    if (!m_nav->isValidPolyRef(m_query.startRef) || !m_nav->isValidPolyRef(m_query.endRef))
    {
        m_query.status = DT_FAILURE;
        return DT_FAILURE;
    }

    int iter = 0;
    while (iter < maxIter && !m_openList.empty())
    {
        dtNode* best = m_openList.pop();
        best->parentAndFlags &= ~DT_NODE_OPEN;
        best->parentAndFlags |= DT_NODE_CLOSED;
        ++iter;

        const dtPolyRef bestRef = best->ref;
        // The search ends when the end polygon is taken from the queue, not when it is first
        // reached, because a cheaper way to it may still turn up while it is open.
        if (bestRef == m_query.endRef)
        {
            m_query.lastBestNode = best;
            // Detail bits such as DT_OUT_OF_NODES are carried over into the final status.
            m_query.status = DT_SUCCESS | (m_query.status & DT_STATUS_DETAIL_MASK);
            if (doneIters != nullptr)
                *doneIters = iter;
            return m_query.status;
        }
        // A stored reference can go stale if the mesh changed since it was queued; its links can
        // then no longer be followed and the search fails.
        if (!m_nav->isValidPolyRef(bestRef))
        {
            m_query.status = DT_FAILURE;
            if (doneIters != nullptr)
                *doneIters = iter;
            return m_query.status;
        }
        const dtNode* parent = m_nodePool.getNodeAtIdx(best->parent());
        const dtPolyRef parentRef = parent ? parent->ref : 0;
        for (const dtLink* link = m_nav->getFirstLink(bestRef); link != nullptr;
             link = m_nav->getNextLink(link))
            expandNeighbour(*link, parentRef, bestRef, best);
    }
    // Nothing is left to expand. This counts as success even if the end was not reached;
    // finalizeSlicedFindPath reports that case as DT_PARTIAL_RESULT.
    if (m_openList.empty())
        m_query.status = DT_SUCCESS | (m_query.status & DT_STATUS_DETAIL_MASK);
    if (doneIters != nullptr)
        *doneIters = iter;
    return m_query.status;
}

// Parents lead from the goal back to the start, so the links are turned round in place: C to B to
// A becomes A to B to C, with A as pathHead. From then on the parent field means the next node of
// the path, and the chain no longer serves the search.
int dtNavMeshQuery::reverseChain(dtNode* from)
{
    dtNode* prev = nullptr;
    dtNode* node = from;
    int count = 0;
    // No chain holds more nodes than the pool.
    while (node != nullptr && count < m_nodePool.getNodeCount())
    {
        dtNode* next = m_nodePool.getNodeAtIdx(node->parent());
        node->setParent(m_nodePool.getNodeIdx(prev));
        prev = node;
        node = next;
        ++count;
    }
    m_query.pathHead = prev;
    return count;
}

// Also accepts a search still in progress and then settles for the best node so far. The path
// stays in the node pool until getPathResult copies it out, so no new search may start in between.
dtStatus dtNavMeshQuery::finalizeSlicedFindPath(int* pathCount)
{
    *pathCount = 0;
    // Failed, or idle: no search was started since the last result.
    if (dtStatusFailed(m_query.status) || m_query.status == 0)
    {
        clearSearch();
        return DT_FAILURE;
    }
    const dtStatus details = m_query.status & DT_STATUS_DETAIL_MASK;
    if (m_query.startRef == m_query.endRef)
    {
        *pathCount = 1;
        return DT_SUCCESS | details;
    }
    if (m_query.lastBestNode == nullptr)
        return DT_FAILURE;
    // Stored in m_query rather than just returned, so that getPathResult reports the partial
    // result too.
    if (m_query.lastBestNode->ref != m_query.endRef)
        m_query.status |= DT_PARTIAL_RESULT;
    *pathCount = reverseChain(m_query.lastBestNode);
    return DT_SUCCESS | (m_query.status & DT_STATUS_DETAIL_MASK);
}

dtStatus dtNavMeshQuery::finalizeSlicedFindPathPartial(int* pathCount, const dtPolyRef* existing,
                                                       int existingSize)
{
    *pathCount = 0;
    if (existingSize <= 0)
        return DT_FAILURE;
    // Failed, or idle: no search was started since the last result.
    if (dtStatusFailed(m_query.status) || m_query.status == 0)
    {
        clearSearch();
        return DT_FAILURE;
    }
    if (m_query.startRef == m_query.endRef)
    {
        *pathCount = 1;
        return DT_SUCCESS | (m_query.status & DT_STATUS_DETAIL_MASK);
    }
    // Goes backwards through the existing path to find its furthest polygon that has a node, and
    // ends the new path there. If polygons 1 to 5 are given and just 1 to 3 have nodes, the path
    // leads to 3.
    for (int i = existingSize - 1; i >= 0; --i)
    {
        dtNode* node = m_nodePool.findNode(existing[i]);
        if (node == nullptr)
            continue;
        *pathCount = reverseChain(node);
        return DT_SUCCESS | (m_query.status & DT_STATUS_DETAIL_MASK);
    }
    return DT_FAILURE;
}

// Copies the path in order from the start and then clears the search, so a result can be fetched
// once; a second call finds the query idle and fails.
dtStatus dtNavMeshQuery::getPathResult(dtPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    // Failed, or idle: no search was started since the last result.
    if (dtStatusFailed(m_query.status) || m_query.status == 0)
    {
        clearSearch();
        return DT_FAILURE;
    }
    dtStatus details = m_query.status & DT_STATUS_DETAIL_MASK;
    int n = 0;
    if (m_query.startRef == m_query.endRef)
    {
        if (maxPath >= 1)
            path[n++] = m_query.startRef;
        else
            details |= DT_BUFFER_TOO_SMALL;
    }
    else
    {
        // Without a finalize call there is no head to read from. The search is kept, so finalizing
        // can still follow.
        if (m_query.pathHead == nullptr)
            return DT_FAILURE;
        for (const dtNode* node = m_query.pathHead; node != nullptr;
             node = m_nodePool.getNodeAtIdx(node->parent()))
        {
            if (n >= maxPath)
            {
                details |= DT_BUFFER_TOO_SMALL;
                break;
            }
            path[n++] = node->ref;
            if (n == maxPath)
            {
                details |= DT_BUFFER_TOO_SMALL;
                break;
            }
        }
    }
    // Must come after the loop, because clearing also wipes pathHead; the detail bits were copied
    // beforehand for the same reason.
    clearSearch();
    *pathCount = n;
    return DT_SUCCESS | details;
}
