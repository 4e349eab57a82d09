/*
 * Drives dtPathQueue through its whole cycle on a 10 x 10 grid: request, update until the search
 * ends, read the status, fetch the result. The queue holds one request at a time, so a second one
 * is refused until the first is fetched or expires. The update budget decides how far a search
 * gets, which lets the tests stop it halfway or finish it in one call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/NavMeshCrowd/PathQueue.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTestSupport.h"

namespace
{
struct QueueMesh : NavTestMesh
{
    QueueMesh()
    {
        addOrFail(WriteNavTile(NavTileParams(0, 0, 10), NavGridPolys(0, 0, 10, 10)));
        EXPECT_TRUE(queue.init(32, 4096, mesh));
        start = NavPolyAt(*mesh, 0.5f, 0.5f);
        end = NavPolyAt(*mesh, 9.5f, 9.5f);
    }

    // Gives DT_PATHQ_INVALID while an earlier request still occupies the queue.
    dtPathQueueRef request() { return queue.request(start, end, startPos, endPos, &filter); }

    dtPathQueue queue;
    dtQueryFilter filter;
    dtPolyRef start, end;
    float startPos[3] = {0.5f, 0, 0.5f};
    float endPos[3] = {9.5f, 0, 9.5f};
};
}  // namespace

TEST(PathQueue, OneRequestAtATimeAndTheResultOnce)
{
    QueueMesh m;
    const dtPathQueueRef first = m.request();
    EXPECT_NE(DT_PATHQ_INVALID, first);
    EXPECT_EQ(DT_PATHQ_INVALID, m.request());  // busy
    int used = 0;
    m.queue.update(10000, &used);
    EXPECT_GT(used, 0);
    EXPECT_TRUE(dtStatusSucceed(m.queue.getRequestStatus(first)));
    const int size = m.queue.getPathSize(first);
    // Going from square (0, 0) to (9, 9) over shared edges takes 9 + 9 steps, so at least 19
    // polygons with the first.
    ASSERT_GE(size, 19);  // 19 squares on a staircase
    std::vector<dtPolyRef> path(size);
    float end[3];
    int n = 0, revision = -1;
    EXPECT_EQ(DT_SUCCESS, m.queue.getPathResult(first, path.data(), &n, end, &revision, size));
    EXPECT_EQ(size, n);
    EXPECT_EQ(m.start, path.front());
    EXPECT_EQ(m.end, path.back());
    EXPECT_EQ(m.mesh->getOffMeshRevision(), revision);
    EXPECT_FLOAT_EQ(9.5f, end[0]);
    // Fetched: the slot is free, the old handle unknown.
    EXPECT_TRUE(
        dtStatusFailed(m.queue.getPathResult(first, path.data(), &n, end, &revision, size)));
    const dtPathQueueRef second = m.request();
    EXPECT_NE(DT_PATHQ_INVALID, second);
    EXPECT_NE(first, second);
}

TEST(PathQueue, AnUnfetchedResultGoesOnTheThirdUpdateAfterItFinished)
{
    QueueMesh m;
    const dtPathQueueRef ref = m.request();
    m.queue.update(10000, nullptr);
    ASSERT_TRUE(dtStatusSucceed(m.queue.getRequestStatus(ref)));
    m.queue.update(100, nullptr);
    m.queue.update(100, nullptr);
    // Two updates after the finishing one the result is still there; the third drops it and frees
    // the queue.
    EXPECT_TRUE(dtStatusSucceed(m.queue.getRequestStatus(ref)));
    m.queue.update(100, nullptr);
    EXPECT_EQ(DT_FAILURE, m.queue.getRequestStatus(ref));
    EXPECT_NE(DT_PATHQ_INVALID, m.request());
}

TEST(PathQueue, BudgetSlicesTheSearchAndStaleMarksOnlyRunningSearches)
{
    QueueMesh m;
    const dtPathQueueRef ref = m.request();
    int used = 0;
    m.queue.update(5, &used);
    EXPECT_EQ(5, used);
    EXPECT_TRUE(dtStatusInProgress(m.queue.getRequestStatus(ref)));
    // The mark has to come while the search is still in progress. The search still finishes, but
    // its result carries revision 0, while the mesh's own count starts at 1.
    m.queue.markStaleIfRunning(ref);
    m.queue.update(10000, &used);
    ASSERT_TRUE(dtStatusSucceed(m.queue.getRequestStatus(ref)));
    std::vector<dtPolyRef> path(64);
    float end[3];
    int n = 0, revision = -1;
    m.queue.getPathResult(ref, path.data(), &n, end, &revision, 64);
    EXPECT_EQ(0, revision);
}
