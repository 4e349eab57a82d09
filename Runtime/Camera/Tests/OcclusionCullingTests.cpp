// The node-culling jobs with occlusion, over a scripted occlusion module:
// the query jobs and their extra query objects by worker count, list 0 as the
// query found it, the other lists also tested in the occlusion buffer, the
// failing query that turns occlusion off in the same cull, and the ranges.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CullSceneNodes.h"
#include "Runtime/Camera/Tests/ScriptedUmbra.h"
#include "Runtime/Camera/Tests/StubRenderer.h"

namespace
{
// Static nodes at x = 0.5 i + 0.25, dynamic ones at x = 0.01 i + 0.005; the
// view keeps x <= 80, and static node 7 is on a layer outside the mask.
struct NodeLists
{
    StubRenderer onLayer0{0};
    StubRenderer onLayer4{4};
    std::vector<SceneNode> nodes[2];
    std::vector<AABB> bounds[2];
    CullingNodeList lists[kCullingSourceCount] = {};
    std::vector<int> visible;
    CullingOutput outputs[kCullingSourceCount] = {};
    CullingParameters parameters{};

    NodeLists(int staticCount, int dynamicCount)
    {
        const float spacing[2] = {0.5f, 0.01f};
        const int counts[2] = {staticCount, dynamicCount};
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < counts[k]; ++i)
            {
                BaseRenderer* renderer = k == 0 && i == 7 ? &onLayer4 : &onLayer0;
                nodes[k].push_back(
                    SceneNode{renderer, renderer->GetLayer(), -1, 0, 0, false, false});
                const float x = spacing[k] * float(i) + spacing[k] * 0.5f;
                bounds[k].push_back(AABB(Vector3f(x, 0.0f, 0.0f), Vector3f(0.001f, 1.0f, 1.0f)));
            }
        visible.resize(size_t(staticCount + dynamicCount));
        int* next = visible.data();
        for (int k = 0; k < 2; ++k)
        {
            lists[k] = {nodes[k].data(), bounds[k].data(), counts[k]};
            outputs[k] = {next, 0};
            next += counts[k];
        }
        parameters.cullingPlanes[0] = Plane{Vector3f(-1.0f, 0.0f, 0.0f), 80.0f};
        parameters.cullingPlaneCount = 1;
        UpdateSimdCullingPlanes(parameters);
        parameters.cullingMask = ~(1u << 4);
        parameters.layerCullMode = kLayerCullingNone;
    }

    std::vector<int> Visible(int list) const
    {
        return std::vector<int>(outputs[list].visible,
                                outputs[list].visible + outputs[list].visibleCount);
    }
};

struct Culled
{
    std::vector<int> staticNodes;
    std::vector<int> dynamicNodes;
    bool usedOcclusion;
};

// One cull with occlusion asked for, on a job queue of that many workers.
Culled Cull(ScriptedUmbra& umbra, int workers, int staticCount, int dynamicCount)
{
    CreateJobQueue(workers);
    const std::vector<uint8_t> bytes = ScriptedUmbra::TomeBytes(staticCount);
    UmbraTome* tome = umbra.LoadTome(bytes.data(), bytes.size());
    NodeLists scene(staticCount, dynamicCount);
    scene.parameters.umbraTome = tome;
    CullingOcclusion occlusion{
        true,
        umbra.CreateVisibility(tome, scene.outputs[kCullStaticRenderers].visible, kMemCulling)};
    JobFence occlusionFence, listFence;
    CullSceneNodes::ScheduleJobs(occlusionFence, listFence, scene.parameters, scene.lists,
                                 scene.outputs, occlusion);
    SyncJobFence(listFence);
    SyncJobFence(occlusionFence);
    Culled culled{scene.Visible(kCullStaticRenderers), scene.Visible(kCullDynamicRenderers),
                  occlusion.useOcclusion};
    umbra.DestroyVisibility(occlusion.query, false, kMemCulling);
    umbra.UnloadTome(tome);
    DestroyJobQueue();
    return culled;
}

// first .. last - 1 without the listed indices.
std::vector<int> Span(int first, int last, std::vector<int> without = {})
{
    std::vector<int> indices;
    for (int i = first; i < last; ++i)
        if (std::find(without.begin(), without.end(), i) == without.end())
            indices.push_back(i);
    return indices;
}

TEST(CullSceneNodesOcclusion, TheQueryDecidesListZeroAndTheBufferTheOthersWithAnyWorkers)
{
    struct Case
    {
        int workers;
        int queryJobs;
    } cases[] = {{0, 1}, {2, 1}, {7, 6}};
    for (const Case& c : cases)
    {
        ScriptedUmbra umbra;
        umbra.hiddenObjects = {1, 5, 250};
        umbra.occluderX = 40.0f;
        const Culled culled = Cull(umbra, c.workers, 300, 10000);
        EXPECT_TRUE(culled.usedOcclusion) << c.workers;
        // List 0 is the query's, the view's plane aside; the others keep what
        // the view and the buffer both show.
        EXPECT_EQ(culled.staticNodes, Span(0, 300, {1, 5, 7, 250})) << c.workers;
        EXPECT_EQ(culled.dynamicNodes, Span(0, 4000)) << c.workers;
        EXPECT_EQ(umbra.queryJobs.load(), c.queryJobs) << c.workers;
        EXPECT_EQ(umbra.extraVisibilities.load(), c.queryJobs - 1) << c.workers;
        EXPECT_EQ(umbra.liveVisibilities.load(), 0) << c.workers;
        // One buffer test per range of the dynamic list: one without workers,
        // at most 16 with them; none for list 0.
        EXPECT_GE(umbra.bufferTests.load(), c.workers == 0 ? 1 : 2) << c.workers;
        EXPECT_LE(umbra.bufferTests.load(), c.workers == 0 ? 1 : 16) << c.workers;
    }
}

TEST(CullSceneNodesOcclusion, AFailingQueryCullsListZeroLikeTheOthersInTheSameCull)
{
    struct Case
    {
        int workers;
        int failingJob;
    } cases[] = {{0, 0}, {2, 0}, {7, 4}};
    for (const Case& c : cases)
    {
        ScriptedUmbra umbra;
        umbra.hiddenObjects = {1, 5, 250};
        umbra.occluderX = 40.0f;
        umbra.failingJob = c.failingJob;
        const Culled culled = Cull(umbra, c.workers, 300, 10000);
        EXPECT_FALSE(culled.usedOcclusion) << c.workers;
        EXPECT_EQ(culled.staticNodes, Span(0, 160, {7})) << c.workers;
        EXPECT_EQ(culled.dynamicNodes, Span(0, 8000)) << c.workers;
        EXPECT_EQ(umbra.bufferTests.load(), 0) << c.workers;
        EXPECT_EQ(umbra.liveVisibilities.load(), 0) << c.workers;
    }
}

TEST(CullSceneNodesOcclusion, ASmallListIsOneRangeAndEmptyListsHaveNoJobs)
{
    ScriptedUmbra umbra;
    const Culled culled = Cull(umbra, 7, 0, 100);
    EXPECT_TRUE(culled.staticNodes.empty());
    EXPECT_EQ(culled.dynamicNodes, Span(0, 100));
    EXPECT_EQ(umbra.bufferTests.load(), 1);
}

TEST(CullSceneNodesOcclusion, WithoutTheModuleOrAQueryTheCullRunsWithoutOcclusion)
{
    CreateJobQueue(2);
    NodeLists scene(300, 100);
    CullingOcclusion occlusion{true, nullptr};
    JobFence occlusionFence, listFence;
    CullSceneNodes::ScheduleJobs(occlusionFence, listFence, scene.parameters, scene.lists,
                                 scene.outputs, occlusion);
    SyncJobFence(listFence);
    EXPECT_FALSE(occlusion.useOcclusion);
    EXPECT_EQ(scene.Visible(kCullStaticRenderers), Span(0, 160, {7}));
    EXPECT_EQ(scene.Visible(kCullDynamicRenderers), Span(0, 100));
    DestroyJobQueue();
}
}  // namespace
