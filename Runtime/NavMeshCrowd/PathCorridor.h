#pragma once
// An agent's way over the mesh: its position in the first polygon, its target
// in the last, and the polygons between. The corridor follows the agent (surface
// moves and shortcuts merged into its start) and remembers the mesh's
// off-mesh revision at which its path was last confirmed.

#include "Runtime/NavMeshRuntime/NavMeshQuery.h"

class dtPathCorridor
{
public:
    enum
    {
        kValid = 1 << 0,
        kPartial = 1 << 1
    };

    dtPathCorridor() = default;
    ~dtPathCorridor();
    dtPathCorridor(const dtPathCorridor&) = delete;
    dtPathCorridor& operator=(const dtPathCorridor&) = delete;

    bool init(const dtNavMesh* navMesh, int maxPath = 32);
    void purge();
    void reset(dtPolyRef ref, const float* pos);
    void resetInvalid();
    // Grows the path to the smallest multiple of 32 that holds count; when it
    // cannot, the old path stays and the corridor is marked invalid.
    void setCorridor(const float* target, const dtNavMeshQuery* navquery, const dtPolyRef* path,
                     int npath, bool partial);
    void setValid(bool valid);
    void markStale() { m_changeStamp = 0; }
    bool isStale() const;
    bool adjustTarget(dtPolyRef ref, const float* pos);
    void snapToTarget();

    dtStatus findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys,
                         int* ncorners, int maxCorners, const dtNavMeshQuery* navquery) const;
    void optimizePathVisibility(const float* next, const dtNavMeshQuery* navquery,
                                const dtQueryFilter* filter);
    bool optimizePathTopology(dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    bool moveOverOffmeshConnection(dtPolyRef offMeshConRef, float* startPos, float* endPos,
                                   const dtNavMeshQuery* navquery);
    void movePosition(const float* npos, dtNavMeshQuery* navquery, const dtQueryFilter* filter);

    const float* getPos() const { return m_pos; }
    const float* getTarget() const { return m_target; }
    dtPolyRef getFirstPoly() const { return m_npath ? m_path[0] : 0; }
    dtPolyRef getLastPoly() const { return m_npath ? m_path[m_npath - 1] : 0; }
    const dtPolyRef* getPath() const { return m_path; }
    int getPathCount() const { return m_npath; }
    int getMaxPath() const { return m_maxPath; }
    bool isValid() const { return (m_flags & kValid) != 0; }
    bool isPartial() const { return (m_flags & kPartial) != 0; }
    unsigned char getFlags() const { return m_flags; }
    int getChangeStamp() const { return m_changeStamp; }
    void setChangeStamp(int stamp) { m_changeStamp = stamp; }

private:
    float m_pos[3] = {0, 0, 0};
    float m_target[3] = {0, 0, 0};
    const dtNavMesh* m_navMesh = nullptr;
    dtPolyRef* m_path = nullptr;
    int m_npath = 0;
    int m_maxPath = 0;
    int m_growStep = 32;
    unsigned char m_flags = 0;
    int m_changeStamp = 0;
};

// The path with its start replaced by the polygons a surface move visited.
int dtMergeCorridorStartMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited,
                              int nvisited);
// The path with its start replaced by a shortcut's visited polygons.
int dtMergeCorridorStartShortcut(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited,
                                 int nvisited);

// The wall segments near an agent, the 8 nearest kept in ascending distance.
class dtLocalBoundary
{
public:
    enum
    {
        kMaxLocalSegs = 8,
        kMaxLocalPolys = 16
    };

    dtLocalBoundary() { reset(); }

    void reset();
    void update(dtPolyRef ref, const float* pos, float collisionQueryRange,
                dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    void addSegment(float dist, const float* seg);

    const float* getCenter() const { return m_center; }
    int getSegmentCount() const { return m_nsegs; }
    const float* getSegment(int i) const { return m_segs[i].s; }
    float getSegmentDistance(int i) const { return m_segs[i].d; }

private:
    struct Segment
    {
        float s[6];
        float d;
    };

    float m_center[3];
    Segment m_segs[kMaxLocalSegs];
    int m_nsegs;
};
