// The off-mesh connections of dtNavMesh: a pool of their own, snapped to the
// nearest polygon at each end and linked through the mesh's link pool.

#include <cstring>

#include "Runtime/NavMeshRuntime/NavMesh.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

// Counts in unsigned arithmetic so that wrapping is well defined, and skips 0: a revision of -1
// would become 0 and is stored as 1 instead.
void dtNavMesh::bumpOffMeshRevision()
{
    unsigned int next = (unsigned int)m_offMeshRevision + 1;
    if (next == 0)
        next = 1;
    m_offMeshRevision = (int)next;
}

// The salt must match as well as the index. Removal advances the slot's salt, so a reference kept
// from before it yields null even once the slot is in use again.
const dtOffMeshConnection* dtNavMesh::getOffMeshConnectionByRef(dtPolyRef ref) const
{
    if (!dtIsOffMeshRef(ref))
        return nullptr;
    const unsigned int index = dtDecodeRefIndex(ref);
    if (index >= (unsigned int)m_offMeshCapacity ||
        (unsigned int)m_offMesh[index].salt != dtDecodeRefSalt(ref))
        return nullptr;
    return &m_offMesh[index];
}

// Tries both ends, passing over those already connected, so it can be called again whenever more
// of the mesh is present without adding links twice. An end that finds no polygon simply stays
// unconnected.
void dtNavMesh::connectOffMeshConnection(int index)
{
    const float radius = m_params.walkableRadius;
    const float climb = m_params.walkableClimb;
    const float halfExtents[3] = {radius, climb, radius};
    const dtPolyRef conRef = dtEncodeOffMeshRef((unsigned int)m_offMesh[index].salt, index);
    for (int e = 0; e < 2; ++e)
    {
        dtOffMeshEndPoint& end = m_offMesh[index].endPoints[e];
        if (end.connected)
            continue;
        float nearestPt[3];
        const dtPolyRef nearest = findNearestPoly(end.pos, halfExtents, nearestPt);
        if (nearest == 0)
            continue;
        const dtMeshTile* tile;
        const dtPoly* poly;
        // The search box reaches further than the circle at its corners. With a radius of 0.5, a
        // point offset by 0.4 in x and 0.4 in z lies in the box, but 0.32 exceeds 0.25 and it is
        // rejected.
        if (dtVdist2DSqr(end.pos, nearestPt) > radius * radius ||
            std::fabs(end.pos[1] - nearestPt[1]) > climb ||
            dtStatusFailed(getTileAndPolyByRef(nearest, &tile, &poly)))
            continue;
        dtVcopy(end.snappedPos, nearestPt);
        // The edge field of these links holds the end index, 0 or 1, in place of a polygon edge.
        // Portal lookup, end point lookup and disconnection all read it back that way.
        addLink(&m_offMesh[index].firstLink, nearest, (unsigned char)e, DT_NULL_LINK_SIDE, 0, 0);
        // The connection links to the polygons at both ends, but a polygon links back just where
        // entry is allowed: at the start, and at the far end when the connection is bidirectional.
        if (e == 0 || (m_offMesh[index].direction & DT_OFFMESH_CON_BIDIR))
        {
            int* first = &m_tiles[dtDecodeRefTile(nearest)].polyLinks[dtDecodeRefIndex(nearest)];
            addLink(first, conRef, (unsigned char)e, DT_NULL_LINK_SIDE, 0, 0);
        }
        end.connected = 1;
    }
}

dtPolyRef dtNavMesh::addOffMeshConnection(const dtOffMeshConnectionParams& params)
{
    // An area beyond the filters' cost table would index past it.
    if (m_tileCount == 0 || params.area >= DT_MAX_AREAS)
        return 0;
    const int index = allocOffMesh();
    if (index == -1)
        return 0;
    dtOffMeshConnection& con = m_offMesh[index];
    // The salt has to survive the wipe, or references to the slot's earlier connections could
    // match again.
    const int salt = con.salt;
    std::memset(&con, 0, sizeof(con));
    con.salt = salt;
    con.next = m_firstUsedOffMesh;
    m_firstUsedOffMesh = index;
    dtVcopy(con.endPoints[0].pos, params.startPos);
    dtVcopy(con.endPoints[1].pos, params.endPos);
    con.radius = params.radius;
    con.costOverride = params.costOverride;
    con.direction = params.direction;
    con.flags = params.flags;
    con.area = params.area;
    con.linkType = params.linkType;
    con.userId = params.userId;
    // The list end is -1; the 0 left by the wipe would name the first link of the pool.
    con.firstLink = -1;
    // The tile of each end is kept so that connectOffMeshLinksToTile can find the ends waiting for
    // a tile that arrives later. The reference returned below is therefore valid even if neither
    // end has connected yet.
    for (dtOffMeshEndPoint& end : con.endPoints)
        calcTileLoc(end.pos, &end.tx, &end.ty);

    connectOffMeshConnection(index);
    bumpOffMeshRevision();
    return dtEncodeOffMeshRef((unsigned int)salt, (unsigned int)index);
}

dtStatus dtNavMesh::removeOffMeshConnection(dtPolyRef ref)
{
    if (getOffMeshConnectionByRef(ref) == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    const int index = (int)dtDecodeRefIndex(ref);
    // Target and next are read before freeLink gives the slot back. unlinkRef then takes the
    // connection's reference out of the target polygon's side.
    while (m_offMesh[index].firstLink != -1)
    {
        const int link = m_offMesh[index].firstLink;
        const dtPolyRef target = m_links[link].ref;
        m_offMesh[index].firstLink = m_links[link].next;
        freeLink(link);
        unlinkRef(target, ref);
    }
    // Walking the address of each next field lets the head and the inner entries be unlinked
    // alike. This must come before the push on the free list, which reuses the same next field.
    for (int* at = &m_firstUsedOffMesh; *at != -1; at = &m_offMesh[*at].next)
    {
        if (*at == index)
        {
            *at = m_offMesh[index].next;
            break;
        }
    }
    dtOffMeshConnection& con = m_offMesh[index];
    con.salt = (int)dtNextSalt((unsigned int)con.salt);
    con.endPoints[0].connected = 0;
    con.endPoints[1].connected = 0;
    con.next = m_nextFreeOffMesh;
    m_nextFreeOffMesh = index;
    bumpOffMeshRevision();
    return DT_SUCCESS;
}

// Orders the ends by direction of travel: the end that joins prevRef becomes the start. Entering a
// bidirectional connection from its second end thus returns endPoints[1] first. The positions are
// those given by the user, not the snapped ones.
dtStatus dtNavMesh::getOffMeshConnectionEndPoints(dtPolyRef prevRef, dtPolyRef connRef,
                                                  float* startPos, float* endPos) const
{
    const dtOffMeshConnection* con = getOffMeshConnectionByRef(connRef);
    if (con == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    for (const dtLink* link = getLink(con->firstLink); link != nullptr; link = getNextLink(link))
    {
        if (link->ref != prevRef)
            continue;
        const int e = link->edge & 1;
        dtVcopy(startPos, con->endPoints[e].pos);
        dtVcopy(endPos, con->endPoints[1 - e].pos);
        return DT_SUCCESS;
    }
    return DT_FAILURE;
}

dtStatus dtNavMesh::setOffMeshConnectionCostOverride(dtPolyRef ref, float cost)
{
    if (getOffMeshConnectionByRef(ref) == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    // Negative values, and NaN since it fails the comparison, are stored as -1, which the query's
    // getAreaCost reads as no override. A cost of 0 is kept as a real override.
    m_offMesh[dtDecodeRefIndex(ref)].costOverride = cost >= 0 ? cost : -1.0f;
    bumpOffMeshRevision();
    return DT_SUCCESS;
}

dtStatus dtNavMesh::setOffMeshConnectionFlags(dtPolyRef ref, unsigned int flags)
{
    if (getOffMeshConnectionByRef(ref) == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    m_offMesh[dtDecodeRefIndex(ref)].flags = flags;
    bumpOffMeshRevision();
    return DT_SUCCESS;
}

dtStatus dtNavMesh::getOffMeshConnectionUserId(dtPolyRef ref, int* userId) const
{
    const dtOffMeshConnection* con = getOffMeshConnectionByRef(ref);
    if (con == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    *userId = con->userId;
    return DT_SUCCESS;
}

void dtNavMesh::connectOffMeshLinksToTile(const dtMeshTile* tile)
{
    const int x = tile->header->x;
    const int y = tile->header->y;
    for (int i = m_firstUsedOffMesh; i != -1; i = m_offMesh[i].next)
    {
        for (const dtOffMeshEndPoint& end : m_offMesh[i].endPoints)
        {
            if (!end.connected && end.tx == x && end.ty == y)
            {
                connectOffMeshConnection(i);
                // One call already tries both ends, so the second end needs no further look.
                break;
            }
        }
    }
}

// Undoes the connections of the ends located in this tile but keeps the connections themselves,
// with their references unchanged. Clearing connected lets connectOffMeshLinksToTile join them
// again later.
void dtNavMesh::unconnectOffMeshLinksOfTile(const dtMeshTile* tile)
{
    const int x = tile->header->x;
    const int y = tile->header->y;
    for (int i = m_firstUsedOffMesh; i != -1; i = m_offMesh[i].next)
    {
        const dtPolyRef conRef = dtEncodeOffMeshRef((unsigned int)m_offMesh[i].salt, i);
        for (int e = 0; e < 2; ++e)
        {
            dtOffMeshEndPoint& end = m_offMesh[i].endPoints[e];
            if (!end.connected || end.tx != x || end.ty != y)
                continue;
            int* at = &m_offMesh[i].firstLink;
            while (*at != -1)
            {
                const int link = *at;
                // Links of the other end stay, so the walk steps past them; after a removal it
                // stays in place, as *at already holds the next link.
                if ((m_links[link].edge & 1) != e)
                {
                    at = &m_links[link].next;
                    continue;
                }
                const dtPolyRef target = m_links[link].ref;
                *at = m_links[link].next;
                freeLink(link);
                unlinkRef(target, conRef);
            }
            end.connected = 0;
        }
    }
}
