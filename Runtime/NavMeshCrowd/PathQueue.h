#pragma once
// Long path searches sliced across crowd updates. One request at a time: a
// request while the slot is busy is refused (handle 0).

#include "Runtime/NavMeshRuntime/NavMeshQuery.h"

typedef int dtPathQueueRef;
static const dtPathQueueRef DT_PATHQ_INVALID = 0;

class dtPathQueue
{
public:
    dtPathQueue() = default;
    ~dtPathQueue();
    dtPathQueue(const dtPathQueue&) = delete;
    dtPathQueue& operator=(const dtPathQueue&) = delete;

    bool init(int pathGrowStep, int maxSearchNodes, const dtNavMesh* nav);
    void purge();

    dtPathQueueRef request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                           const float* endPos, const dtQueryFilter* filter);
    // Runs the request in the slot with at most maxIters iterations.
    void update(int maxIters, int* doneIters);
    dtStatus getRequestStatus(dtPathQueueRef ref) const;
    int getPathSize(dtPathQueueRef ref) const;
    // Frees the slot and gives out the path, its end and the connection
    // revision captured when the search began.
    dtStatus getPathResult(dtPathQueueRef ref, dtPolyRef* path, int* pathSize, float* endPos,
                           int* offMeshRevision, int maxPath);
    void markStaleIfRunning(dtPathQueueRef ref);
    void clear();

    const dtNavMeshQuery* getNavQuery() const { return m_navquery; }

private:
    struct PathQuery
    {
        dtPathQueueRef ref = DT_PATHQ_INVALID;
        float startPos[3];
        float endPos[3];
        dtPolyRef startRef;
        dtPolyRef endRef;
        dtPolyRef* path = nullptr;
        int npath = 0;
        int maxPath = 0;
        dtStatus status = 0;
        int keepAlive = 0;
        int offMeshRevision = 0;
        dtQueryFilter filter;
    };

    PathQuery m_queue;
    dtPathQueueRef m_nextHandle = 1;
    int m_growStep = 32;
    dtNavMeshQuery* m_navquery = nullptr;
};
