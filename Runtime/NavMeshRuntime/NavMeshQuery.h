/*
 * Pairs a polygon filter with a query object that walks the mesh: the filter decides by flag bits
 * which polygons may be entered and what each area costs. init has to come first, since the
 * corridor operations use m_nav without testing it. A sliced path spreads over several calls and
 * keeps its progress in m_query, while a corridor operation completes in one call. Results go into
 * arrays the caller owns, and the returned status carries DT_BUFFER_TOO_SMALL when one of them
 * fills up.
 */
#pragma once
// Questions about a dtNavMesh: nearest polygons, points and heights, the sliced
// A* search over polygons and connections, and the corridor operations (the
// straight path, surface moves, raycasts, neighbourhoods and walls). A query
// owns its search memory, so each thread that searches needs its own; the mesh
// is only read.

#include "Runtime/NavMeshRuntime/NavMesh.h"
#include "Runtime/NavMeshRuntime/NavMeshNode.h"

class dtQueryFilter
{
public:
    dtQueryFilter()
    {
        // With every area at 1, the cost of a raycast is simply the length it covered.
        for (float& cost : m_areaCost)
            cost = 1.0f;
    }

    // One shared bit is enough: a mask of 0x05 passes a polygon with flags 0x04 and rejects one
    // with 0x02. A polygon whose flags are 0 passes no mask.
    bool passFilter(unsigned int flags) const { return (flags & m_includeFlags) != 0; }
    float getAreaCost(int area) const { return m_areaCost[area]; }
    // The area is used as an index with no range check, so it must lie in 0 to DT_MAX_AREAS - 1.
    void setAreaCost(int area, float cost) { m_areaCost[area] = cost; }
    unsigned int getIncludeFlags() const { return m_includeFlags; }
    void setIncludeFlags(unsigned int flags) { m_includeFlags = flags; }

private:
    float m_areaCost[DT_MAX_AREAS];
    unsigned int m_includeFlags = 0xffffffff;
};

// Straight-path point flags.
static const unsigned char DT_STRAIGHTPATH_START = 0x01;
static const unsigned char DT_STRAIGHTPATH_END = 0x02;
// Marks the corner where the path enters a connection; the ref stored beside it is that of the
// connection.
static const unsigned char DT_STRAIGHTPATH_OFFMESH_CONNECTION = 0x04;

struct dtRaycastHit
{
    // Fraction of the segment covered, from 0 to 1; it is 1 when the end was reached.
    float t;
    // Stays zero unless an edge stopped the ray.
    float hitNormal[2];  // x and z
    float pathCost;
    dtPolyRef lastPoly;
    // Equals lastPoly when no edge stopped the ray. At a stop it is the neighbour the filter
    // refused, or 0 where the edge leads nowhere.
    dtPolyRef blockedPoly;
};

class dtNavMeshQuery
{
public:
    dtNavMeshQuery();
    ~dtNavMeshQuery();
    // The search state holds raw node pointers, which in a copy would still point at the nodes of
    // the source object.
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    dtStatus init(const dtNavMesh* mesh, int maxNodes);
    const dtNavMesh* getAttachedNavMesh() const { return m_nav; }
    const dtNodePool* getNodePool() const { return &m_nodePool; }

    dtStatus findNearestPoly(const float* center, const float* halfExtents,
                             const dtQueryFilter* filter, dtPolyRef* nearestRef,
                             float* nearestPt) const;
    dtStatus closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest) const;
    dtStatus closestPointOnPolyBoundary(dtPolyRef ref, const float* pos, float* closest) const;
    dtStatus getPolyHeight(dtPolyRef ref, const float* pos, float* height) const;
    dtStatus getPortalPoints(dtPolyRef from, dtPolyRef to, float* left, float* right) const;
    float getAreaCost(const dtQueryFilter* filter, dtPolyRef ref) const;

    dtStatus initSlicedFindPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                                const float* endPos, const dtQueryFilter* filter);
    dtStatus updateSlicedFindPath(int maxIter, int* doneIters);
    dtStatus finalizeSlicedFindPath(int* pathCount);
    dtStatus finalizeSlicedFindPathPartial(int* pathCount, const dtPolyRef* existing,
                                           int existingSize);
    dtStatus getPathResult(dtPolyRef* path, int* pathCount, int maxPath);

    dtStatus findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path,
                              int pathSize, float* straightPath, unsigned char* straightPathFlags,
                              dtPolyRef* straightPathRefs, int* straightPathCount,
                              int maxStraightPath) const;
    // Not const, unlike raycast, because it marks visited polygons in m_tinyNodePool.
    dtStatus moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                              const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited,
                              int* visitedCount, int maxVisited);
    dtStatus raycast(dtPolyRef startRef, const float* startPos, const float* endPos,
                     const dtQueryFilter* filter, dtRaycastHit* hit, dtPolyRef* path,
                     int* pathCount, int maxPath) const;
    dtStatus findLocalNeighbourhood(dtPolyRef startRef, const float* centerPos, float radius,
                                    const dtQueryFilter* filter, dtPolyRef* resultRefs,
                                    dtPolyRef* resultParents, int* resultCount, int maxResult);
    // Each segment takes six floats, two points of three. segmentRefs may be null, which limits
    // the output to walls.
    dtStatus getPolyWallSegments(dtPolyRef ref, const dtQueryFilter* filter, float* segments,
                                 dtPolyRef* segmentRefs, int* segmentCount, int maxSegments) const;

private:
    struct SearchState
    {
        dtStatus status;
        dtNode* lastBestNode;
        dtNode* pathHead;
        float lastBestNodeCost;
        dtPolyRef startRef;
        dtPolyRef endRef;
        float startPos[3];
        float endPos[3];
        // Kept as a bare pointer because the update step takes no filter of its own; the filter
        // must outlive the search.
        const dtQueryFilter* filter;
    };

    void clearSearch();
    void closestPointOnPolyInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                                  bool boundary, float* closest) const;
    dtStatus polyHeightInTile(const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                              float* height) const;
    void expandNeighbour(const dtLink& link, dtPolyRef parentRef, dtPolyRef bestRef,
                         dtNode* bestNode);
    int reverseChain(dtNode* from);

    const dtNavMesh* m_nav;
    SearchState m_query;
    // Scratch nodes for moveAlongSurface and findLocalNeighbourhood, which clear it on entry.
    // Being separate, it leaves the nodes of m_nodePool untouched by those calls.
    dtNodePool m_tinyNodePool;
    dtNodePool m_nodePool;
    dtNodeQueue m_openList;
};

dtNavMeshQuery* dtCreateNavMeshQuery(const dtNavMesh* mesh, int maxNodes);
void dtDestroyNavMeshQuery(dtNavMeshQuery* query);
