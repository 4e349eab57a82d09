/*
 * Carries one path search from request to result, spending a bounded number of search iterations
 * per update. A request only fills the slot and hands out a number; the next update starts the
 * search, continues it and, once it succeeds, copies the polygons into a buffer owned by the slot.
 * The caller polls the status with its number and then takes the result, which frees the slot. A
 * status of 0 means accepted but not begun, and without a successful init a request would sit in
 * the slot with no query to run it.
 */
#include "Runtime/NavMeshCrowd/PathQueue.h"

#include <cstring>

#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"
#include "Runtime/NavMeshRuntime/NavMeshMath.h"

dtPathQueue::~dtPathQueue()
{
    purge();
}

// Pointers and sizes are reset as well as freed, because init calls this before it builds anew.
void dtPathQueue::purge()
{
    dtDestroyNavMeshQuery(m_navquery);
    m_navquery = nullptr;
    dtFree(m_queue.path);
    m_queue.path = nullptr;
    m_queue.maxPath = 0;
    m_queue.npath = 0;
    clear();
}

bool dtPathQueue::init(int pathGrowStep, int maxSearchNodes, const dtNavMesh* nav)
{
    purge();
    m_navquery = dtCreateNavMeshQuery(nav, maxSearchNodes);
    if (!m_navquery)
        return false;
    m_growStep = dtMax(pathGrowStep, 1);
    m_queue.path = (dtPolyRef*)dtAlloc(sizeof(dtPolyRef) * m_growStep);
    if (!m_queue.path)
        return false;
    m_queue.maxPath = m_growStep;
    return true;
}

dtPathQueueRef dtPathQueue::request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                                    const float* endPos, const dtQueryFilter* filter)
{
    if (m_queue.ref != DT_PATHQ_INVALID)
        return DT_PATHQ_INVALID;
    const dtPathQueueRef ref = m_nextHandle;
    m_nextHandle = m_nextHandle == -1 ? 1 : m_nextHandle + 1;
    m_queue.ref = ref;
    dtVcopy(m_queue.startPos, startPos);
    dtVcopy(m_queue.endPos, endPos);
    m_queue.startRef = startRef;
    m_queue.endRef = endRef;
    m_queue.status = 0;
    m_queue.npath = 0;
    m_queue.keepAlive = 0;
    // The filter is copied because the search begins in a later update, when the caller's own may
    // be gone.
    m_queue.filter = *filter;
    return ref;
}

void dtPathQueue::update(int maxIters, int* doneIters)
{
    int used = 0;
    PathQuery& q = m_queue;
    if (q.ref != DT_PATHQ_INVALID && m_navquery)
    {
        if (dtStatusSucceed(q.status) || dtStatusFailed(q.status))
        {
            // A finished result nobody fetched goes on the third update after it finished.
            if (q.keepAlive++ >= 2)
                clear();
        }
        else
        {
            // The steps below hand over to each other through q.status, so a short search can
            // start, run and finish within one update.
            if (q.status == 0)
            {
                q.status = m_navquery->initSlicedFindPath(q.startRef, q.endRef, q.startPos,
                                                          q.endPos, &q.filter);
                q.offMeshRevision = m_navquery->getAttachedNavMesh()->getOffMeshRevision();
            }
            if (dtStatusInProgress(q.status))
            {
                int iters = 0;
                q.status = m_navquery->updateSlicedFindPath(maxIters, &iters);
                used += iters;
            }
            if (dtStatusSucceed(q.status))
            {
                int count = 0;
                q.status = m_navquery->finalizeSlicedFindPath(&count);
                if (dtStatusSucceed(q.status))
                {
                    if (count > q.maxPath)
                    {
                        // Rounds up to whole grow steps: a count of 33 with a step of 32 gives (33
                        // + 31) / 32 = 2 steps, so 64 entries. If the realloc fails, the old
                        // buffer and its maxPath stay and bound the copy.
                        const int capacity = ((count + m_growStep - 1) / m_growStep) * m_growStep;
                        dtPolyRef* grown =
                            (dtPolyRef*)dtRealloc(q.path, sizeof(dtPolyRef) * capacity);
                        if (grown)
                        {
                            q.path = grown;
                            q.maxPath = capacity;
                        }
                    }
                    // The search's status keeps its partial bit unless the copy fails.
                    const dtStatus copied = m_navquery->getPathResult(q.path, &q.npath, q.maxPath);
                    if (dtStatusFailed(copied))
                        q.status = copied;
                }
            }
        }
    }
    if (doneIters)
        *doneIters = used;
}

dtStatus dtPathQueue::getRequestStatus(dtPathQueueRef ref) const
{
    if (ref != DT_PATHQ_INVALID && m_queue.ref == ref)
        return m_queue.status;
    // A number whose result was taken or dropped no longer matches the slot and reads as failed,
    // so its holder does not wait for ever.
    return DT_FAILURE;
}

int dtPathQueue::getPathSize(dtPathQueueRef ref) const
{
    if (ref != DT_PATHQ_INVALID && m_queue.ref == ref)
        return m_queue.npath;
    return 0;
}

dtStatus dtPathQueue::getPathResult(dtPathQueueRef ref, dtPolyRef* path, int* pathSize,
                                    float* endPos, int* offMeshRevision, int maxPath)
{
    if (ref == DT_PATHQ_INVALID || m_queue.ref != ref)
        return DT_FAILURE;
    PathQuery& q = m_queue;
    // Only the number and status are cleared; the polygons, end and revision are untouched and can
    // still be copied out below.
    q.ref = DT_PATHQ_INVALID;
    q.status = 0;
    // A path longer than maxPath loses its tail: 40 polygons into room for 32 give the first 32,
    // while endPos is still the requested end.
    const int n = dtMin(q.npath, maxPath);
    if (n > 0)
        std::memcpy(path, q.path, sizeof(dtPolyRef) * n);
    *pathSize = n;
    dtVcopy(endPos, q.endPos);
    *offMeshRevision = q.offMeshRevision;
    return DT_SUCCESS;
}

void dtPathQueue::markStaleIfRunning(dtPathQueueRef ref)
{
    // A request not yet begun is passed over, since update reads the current revision when it
    // starts the search.
    if (ref != DT_PATHQ_INVALID && m_queue.ref == ref && dtStatusInProgress(m_queue.status))
        m_queue.offMeshRevision = 0;
}

void dtPathQueue::clear()
{
    m_queue.ref = DT_PATHQ_INVALID;
    m_queue.status = 0;
}
