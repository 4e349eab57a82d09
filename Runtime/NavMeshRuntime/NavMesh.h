#pragma once
// The loaded navigation mesh: tiles used in place, found by grid cell through a
// fixed hash; one link pool for the links inside tiles, across borders and to
// off-mesh connections; one pool of off-mesh connections. Everything is named
// by 64-bit references that hold a slot and its salt, so a reference to a
// removed tile or connection fails instead of reaching the slot's next user.
// Pools grow by doubling through the navigation allocation hooks; growth moves
// records, so no pointer into a pool survives a call that may grow it.

#include "Runtime/NavMeshRuntime/NavMeshStatus.h"
#include "Runtime/NavMeshRuntime/NavMeshTileData.h"

// The bake settings the mesh is made from.
struct NavMeshParams
{
    float tileSize;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float cellSize;
};

// The mesh frees the block when the tile is removed.
static const unsigned int DT_TILE_FREE_DATA = 0x01;

struct dtLink
{
    dtPolyRef ref;
    int next;
    unsigned char edge;
    unsigned char side;
    unsigned char bmin;
    unsigned char bmax;
};

struct dtMeshTile
{
    unsigned int surfaceId;
    unsigned int salt;
    dtMeshHeader* header;
    int* polyLinks;
    dtPoly* polys;
    float* verts;
    dtPolyDetail* detailMeshes;
    float* detailVerts;
    unsigned short* detailTris;
    dtBVNode* bvTree;
    unsigned char* data;
    int dataSize;
    unsigned int flags;
    int next;
};

struct dtOffMeshEndPoint
{
    float pos[3];
    float snappedPos[3];
    int tx;
    int ty;
    unsigned char connected;
};

// Direction bit: the connection can be entered from both ends.
static const unsigned char DT_OFFMESH_CON_BIDIR = 1;

struct dtOffMeshConnection
{
    dtOffMeshEndPoint endPoints[2];
    float radius;
    float costOverride;
    unsigned char direction;
    unsigned int flags;
    unsigned char area;
    unsigned short linkType;
    int userId;
    int firstLink;
    int salt;
    int next;
};

struct dtOffMeshConnectionParams
{
    float startPos[3];
    float endPos[3];
    float radius;
    float costOverride;
    unsigned char direction;
    unsigned int flags;
    unsigned char area;
    unsigned short linkType;
    int userId;
};

// Receives the polygons of a box query, up to 32 of one tile per call.
class dtQueryCallback
{
public:
    virtual ~dtQueryCallback() = default;
    virtual void process(const dtMeshTile* tile, const dtPolyRef* refs, const dtPoly* const* polys,
                         int count) = 0;
};

class dtNavMesh
{
public:
    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    dtStatus init(const NavMeshParams& params);
    const NavMeshParams& getParams() const { return m_params; }

    dtStatus addTile(unsigned char* data, int dataSize, unsigned int flags, unsigned int surfaceId,
                     dtTileRef* result);
    dtStatus removeTile(dtTileRef ref, unsigned char** data, int* dataSize);

    const dtMeshTile* getTileAt(unsigned int surfaceId, int x, int y) const;
    dtTileRef getTileRefAt(unsigned int surfaceId, int x, int y) const;
    int getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const;
    int getNeighbourTilesAt(int x, int y, int side, const dtMeshTile** tiles, int maxTiles) const;
    dtTileRef getTileRef(const dtMeshTile* tile) const;
    const dtMeshTile* getTileByRef(dtTileRef ref) const;
    void calcTileLoc(const float* pos, int* tx, int* ty) const;
    int getTileCount() const { return m_tileCount; }
    // The polygons of every tile: no walk along a segment enters more.
    int getPolyCount() const { return m_polyCount; }
    int getTilePoolCapacity() const { return m_tileCapacity; }
    const dtMeshTile* getTileSlot(int i) const { return &m_tiles[i]; }

    dtPolyRef getPolyRefBase(const dtMeshTile* tile) const;
    dtStatus getTileAndPolyByRef(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    void getTileAndPolyByRefUnsafe(dtPolyRef ref, const dtMeshTile** tile,
                                   const dtPoly** poly) const;
    bool isValidPolyRef(dtPolyRef ref) const;
    unsigned int getPolyFlags(dtPolyRef ref) const;
    unsigned char getPolyArea(dtPolyRef ref) const;
    void getPolyFlagsAndArea(dtPolyRef ref, unsigned int* flags, unsigned char* area) const;
    const dtLink* getFirstLink(dtPolyRef ref) const;
    const dtLink* getLink(int index) const { return index >= 0 ? &m_links[index] : nullptr; }
    const dtLink* getNextLink(const dtLink* link) const { return getLink(link->next); }
    void unlinkRef(dtPolyRef owner, dtPolyRef target);
    int getPolyGeometry(dtPolyRef ref, float* verts, dtPolyRef* neighbours, int maxPerEdge) const;

    dtStatus queryPolygons(const float* center, const float* halfExtents,
                           dtQueryCallback* callback) const;
    dtPolyRef findNearestPoly(const float* center, const float* halfExtents,
                              float* nearestPt) const;

    // Off-mesh connections.
    dtPolyRef addOffMeshConnection(const dtOffMeshConnectionParams& params);
    dtStatus removeOffMeshConnection(dtPolyRef ref);
    const dtOffMeshConnection* getOffMeshConnectionByRef(dtPolyRef ref) const;
    dtStatus getOffMeshConnectionEndPoints(dtPolyRef prevRef, dtPolyRef connRef, float* startPos,
                                           float* endPos) const;
    dtStatus setOffMeshConnectionCostOverride(dtPolyRef ref, float cost);
    dtStatus setOffMeshConnectionFlags(dtPolyRef ref, unsigned int flags);
    dtStatus getOffMeshConnectionUserId(dtPolyRef ref, int* userId) const;
    int getOffMeshRevision() const { return m_offMeshRevision; }
    int getFirstOffMeshConnection() const { return m_firstUsedOffMesh; }

private:
    int allocTile();
    int allocLink();
    void freeLink(int link);
    int allocOffMesh();
    bool checkTile(const unsigned char* data, const dtMeshHeader& header,
                   const dtTileLayout& layout) const;
    void addLink(int* first, dtPolyRef ref, unsigned char edge, unsigned char side,
                 unsigned char bmin, unsigned char bmax);
    void connectIntLinks(dtMeshTile* tile);
    void connectExtLinks(dtMeshTile* tile, const dtMeshTile* target, int side);
    int findConnectingPolys(const float* points, int npoints, const dtMeshTile* tile, int side,
                            dtPolyRef* con, float* conarea, int maxcon) const;
    void unconnectLinks(dtMeshTile* tile);
    void queryPolygonsInTile(const dtMeshTile* tile, const float* qmin, const float* qmax,
                             dtQueryCallback* callback) const;
    void connectOffMeshConnection(int index);
    void connectOffMeshLinksToTile(const dtMeshTile* tile);
    void unconnectOffMeshLinksOfTile(const dtMeshTile* tile);
    void bumpOffMeshRevision();
    int* linkListOf(dtPolyRef ref);

    int m_tileHashSize;
    int m_tileHashMask;
    int* m_posLookup;
    int m_nextFreeTile;
    int m_tileCapacity;
    dtMeshTile* m_tiles;
    int m_tileCount;
    int m_polyCount;
    int m_nextFreeLink;
    int m_linkCapacity;
    dtLink* m_links;
    int m_nextFreeOffMesh;
    int m_offMeshCapacity;
    dtOffMeshConnection* m_offMesh;
    int m_firstUsedOffMesh;
    int m_offMeshRevision;
    int m_tileMinX;
    int m_tileMinY;
    int m_tileMaxX;
    int m_tileMaxY;
    NavMeshParams m_params;
};

dtNavMesh* dtCreateNavMesh();
void dtDestroyNavMesh(dtNavMesh* mesh);

// The three corners of detail triangle t of a polygon.
inline void dtGetDetailTriangle(const dtMeshTile* tile, const dtPoly* poly, int t,
                                const float* corners[3])
{
    const dtPolyDetail* detail = &tile->detailMeshes[poly - tile->polys];
    const unsigned short* tri = &tile->detailTris[(detail->triBase + t) * 4];
    for (int k = 0; k < 3; ++k)
    {
        if (tri[k] < poly->vertCount)
            corners[k] = &tile->verts[poly->verts[tri[k]] * 3];
        else
            corners[k] = &tile->detailVerts[(detail->vertBase + (tri[k] - poly->vertCount)) * 3];
    }
}
