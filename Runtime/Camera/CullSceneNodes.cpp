/*
 * Narrows lists of node indices by visibility, planes, occlusion and distance, both as plain
 * filters and as jobs. ScheduleJobs starts the optional occlusion queries, then one job group per
 * non-empty list whose range jobs wait for the query fence and whose combine step writes the final
 * count. The two stages share the useOcclusion flag: the query combine may clear it, and the list
 * jobs read it only afterwards to decide who fills the static list. The shadow caster filters at
 * the end shrink an existing list in the same in-place way.
 */
#include "Runtime/Camera/CullSceneNodes.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/IUmbra.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

namespace
{
// Keeps, in order and at the front, the listed indices that pass.
template <class Predicate>
void Compact(IndexList& list, Predicate passes)
{
    // Writing in place is safe because kept never passes k: an index is overwritten only after it
    // has been tested.
    int kept = 0;
    for (int k = 0; k < list.size; ++k)
        if (passes(list.indices[k]))
            list.indices[kept++] = list.indices[k];
    list.size = kept;
}
}  // namespace

namespace CullSceneNodes
{
namespace
{
constexpr int kMinimumNodesPerJob = 256;
constexpr int kOcclusionQueryJobsWithWorkers = 6;

// Shared by all query jobs of one cull and deleted by their combine step. Apart from the extra
// queries it only borrows: parameters, list, output and occlusion state must outlive the jobs.
struct OcclusionQueryJobData
{
    const CullingParameters* parameters;
    const CullingNodeList* staticList;
    CullingOutput* staticOutput;
    CullingOcclusion* occlusion;
    int jobCount;
    // The camera's own query first, then the extra ones of this cull.
    UmbraVisibility* queries[kOcclusionQueryJobsWithWorkers];
    // One byte per job, so the jobs record their results without a lock; the combine step reads
    // them once all have finished.
    uint8_t failed[kOcclusionQueryJobsWithWorkers];
};

// One record per non-empty list. Its jobs write only to their own part of output->visible and
// their own entry of rangeCounts.
struct NodeListCullJobData
{
    const CullingParameters* parameters;
    const CullingNodeList* list;
    CullingOutput* output;
    // List 0 is the query's while this stays set.
    const bool* useOcclusion;
    const UmbraVisibility* visibility;
    int listIndex;
    JobRange ranges[kMaxJobRanges];
    int rangeCounts[kMaxJobRanges];
    int rangeCount;
};

void OcclusionQueryJob(void* userData, unsigned index)
{
    auto& data = *static_cast<OcclusionQueryJobData*>(userData);
    // Each job fills its own visibility object with share index of jobCount, so no two jobs write
    // to the same query.
    data.failed[index] = GetIUmbra()->QueryPortalVisibility(data.queries[index], *data.parameters,
                                                            0, int(index), data.jobCount)
                             ? 1
                             : 0;
}

void OcclusionQueryCombine(void* userData)
{
    auto* data = static_cast<OcclusionQueryJobData*>(userData);
    IUmbra& umbra = *GetIUmbra();
    // One failed share is enough to drop the whole result, since the merged list would lack that
    // share's nodes.
    for (int i = 0; i < data->jobCount; ++i)
        if (data->failed[i] != 0)
            data->occlusion->useOcclusion = false;
    if (data->occlusion->useOcclusion)
    {
        CullingOutput& output = *data->staticOutput;
        // The merge writes straight into the output's index array, whose capacity is given as the
        // static list's count.
        UmbraCullingOutput merged{output.visible, 0, data->staticList->count, data->queries[0],
                                  true};
        umbra.CombineVisibility(merged, data->parameters->umbraTome, data->queries, data->jobCount);
        // The reported count is capped at the list's length, so the filter below never reads past
        // the array: 120 reported for 100 nodes is read as 100.
        IndexList list{output.visible, std::min(merged.visibleCount, data->staticList->count)};
        // The query does not replace the layer mask, LOD and layer distance tests, so they run on
        // its result here; the plane test is not repeated.
        ByVisibilityAndCullDistance(*data->parameters, data->staticList->nodes,
                                    data->staticList->bounds, list);
        output.visibleCount = list.size;
    }
    // Starts at 1 because query 0 belongs to the caller, and the list jobs still read its
    // occlusion buffer.
    for (int i = 1; i < data->jobCount; ++i)
        umbra.DestroyVisibility(data->queries[i], true, kMemTempJobAlloc);
    TAVIX_DELETE(data, kMemTempJobAlloc);
}

bool IsQueriedList(const NodeListCullJobData& data)
{
    // The flag is read through the pointer at run time, so a query that failed after scheduling
    // sends the static list back to the ordinary path.
    return data.listIndex == kCullStaticRenderers && *data.useOcclusion;
}

void CullRangeJob(void* userData, unsigned index)
{
    auto& data = *static_cast<NodeListCullJobData*>(userData);
    if (IsQueriedList(data))
        return;
    const JobRange& range = data.ranges[index];
    // A range writes its survivors from its own start, and there are never more of them than nodes
    // in the range, so neighbouring ranges cannot overlap. The occlusion buffer is used only while
    // the queries hold good.
    data.rangeCounts[index] = CullRange(*data.parameters, *data.list, int(range.start),
                                        int(range.count), data.output->visible + range.start,
                                        *data.useOcclusion ? data.visibility : nullptr);
}

void CullRangeCombine(void* userData)
{
    auto* data = static_cast<NodeListCullJobData*>(userData);
    // For a queried list the query combine has already stored visibleCount; compacting here would
    // overwrite it with the counts of jobs that did nothing.
    if (!IsQueriedList(*data))
        data->output->visibleCount = CompactJobRanges(data->output->visible, data->ranges,
                                                      data->rangeCounts, data->rangeCount);
    TAVIX_DELETE(data, kMemTempJobAlloc);
}

// Schedules the query jobs when the cull uses occlusion; whether it did. The
// jobs' combine may clear the flag at any time after this.
bool ScheduleOcclusionQueries(JobFence& occlusionFence, const CullingParameters& parameters,
                              const CullingNodeList* lists, CullingOutput* outputs,
                              CullingOcclusion& occlusion)
{
    IUmbra* umbra = GetIUmbra();
    // Clears the caller's flag as well, since the list jobs consult that flag and not this
    // function's result.
    if (umbra == nullptr || occlusion.query == nullptr)
        occlusion.useOcclusion = false;
    if (!occlusion.useOcclusion)
        return false;
    auto* data = TAVIX_NEW(OcclusionQueryJobData, kMemTempJobAlloc)();
    data->parameters = &parameters;
    data->staticList = &lists[kCullStaticRenderers];
    data->staticOutput = &outputs[kCullStaticRenderers];
    data->occlusion = &occlusion;
    data->jobCount = OcclusionQueryJobCount();
    // Slot 0 is the camera's own query, which outlasts these jobs; the others are made for this
    // cull and destroyed in the combine step.
    data->queries[0] = occlusion.query;
    for (int i = 1; i < data->jobCount; ++i)
        data->queries[i] = umbra->CreateVisibility(parameters.umbraTome, nullptr, kMemTempJobAlloc);
    ScheduleJobForEach(occlusionFence, &OcclusionQueryJob, data, data->jobCount,
                       &OcclusionQueryCombine);
    return true;
}
}  // namespace

// The first range is already in place and is only counted. With starts 0, 256, 512 and counts 10,
// 20, 5, the second block moves to 10, the third to 30, and the result is 35.
int CompactJobRanges(int* indices, const JobRange* ranges, const int* counts, int rangeCount)
{
    if (rangeCount == 0)
        return 0;
    int total = counts[0];
    for (int i = 1; i < rangeCount; ++i)
    {
        // memmove, because source and target can overlap: after 250 survivors in the first range,
        // 100 indices move from 256 to 250.
        std::memmove(indices + total, indices + ranges[i].start, sizeof(int) * size_t(counts[i]));
        total += counts[i];
    }
    return total;
}

bool IsNodeVisible(const SceneNode& node, const CullingParameters& parameters)
{
    // Masking with 31 keeps the shift within the 32 bits of the mask; layer 5 tests bit 0x20.
    if ((parameters.cullingMask & (1u << (node.layer & 31))) == 0)
        return false;
    if (node.renderer == nullptr || node.pendingRemoval)
        return false;
    const uint32_t levels = GetLODLevelMask(node);
    // A level mask of 0 means no LOD group, and without selected masks no level can be ruled out,
    // so both cases pass.
    if (levels == 0 || parameters.lodSelectedMasks == nullptr)
        return true;
    const uint8_t selected = parameters.lodSelectedMasks[GetLODDataSet(node)][GetLODGroup(node)];
    // A node on level bit 0x2 passes when the group selected 0x6 and fails when it selected 0x1.
    return (selected & levels & 0xFFu) != 0;
}

// Stores absolute node indices, not offsets into the range, so later filters can index nodes and
// bounds directly. The list needs room for last - first entries.
void CollectVisibleInRange(const CullingParameters& parameters, const SceneNode* nodes, int first,
                           int last, IndexList& list)
{
    int kept = 0;
    for (int i = first; i < last; ++i)
        if (IsNodeVisible(nodes[i], parameters))
            list.indices[kept++] = i;
    list.size = kept;
}

// Fills the list from scratch, whereas ByPlanes narrows the indices already in it.
void ByPlanesInRange(IndexList& list, const CullingParameters& parameters, const AABB* bounds,
                     int first, int last)
{
    int kept = 0;
    for (int i = first; i < last; ++i)
        if (IntersectAABBPlanesSIMD(bounds[i], parameters.simdPlanes, parameters.simdPlaneCount))
            list.indices[kept++] = i;
    list.size = kept;
}

void ByPlanes(const CullingParameters& parameters, const AABB* bounds, IndexList& list)
{
    Compact(list,
            [&](int i) {
                return IntersectAABBPlanesSIMD(bounds[i], parameters.simdPlanes,
                                               parameters.simdPlaneCount);
            });
}

bool PassesLayerCullDistance(const SceneNode& node, const AABB& box,
                             const CullingParameters& parameters)
{
    const float distance = parameters.layerFarDistances[node.layer & 31];
    switch (parameters.layerCullMode)
    {
        case kLayerCullingSpherical:
            // Measures to the box centre and ignores its size. With a distance of 50, a centre 60
            // away gives 3600 > 2500 and is dropped. Comparing squares avoids a square root.
            return distance == 0.0f ||
                   SqrMagnitude(box.m_Center - parameters.lodPosition) <= distance * distance;
        case kLayerCullingPlanar:
            // Only the normal of culling plane 5 is used, with the layer's value as its distance;
            // a box that is partly in front still passes.
            return !IsAABBBehindPlane(box, Plane{parameters.cullingPlanes[5].normal, distance});
        default:
            return true;
    }
}

void ByLayerCullDistance(const CullingParameters& parameters, const SceneNode* nodes,
                         const AABB* bounds, IndexList& list)
{
    Compact(list, [&](int i) { return PassesLayerCullDistance(nodes[i], bounds[i], parameters); });
}

bool PassesVisibilityAndCullDistance(const SceneNode& node, const AABB& box,
                                     const CullingParameters& parameters)
{
    return IsNodeVisible(node, parameters) && PassesLayerCullDistance(node, box, parameters);
}

void ByVisibilityAndCullDistance(const CullingParameters& parameters, const SceneNode* nodes,
                                 const AABB* bounds, IndexList& list)
{
    Compact(list, [&](int i)
            { return PassesVisibilityAndCullDistance(nodes[i], bounds[i], parameters); });
}

void UmbraQuery(const AABB* bounds, const OcclusionKit::OcclusionBuffer* buffer, IndexList& list)
{
    if (IUmbra* umbra = GetIUmbra())
        umbra->CullNodesByOcclusionBuffer(bounds, buffer, list);
}

// All steps share the caller's array, which needs room for count indices. CollectVisibleInRange
// must come first because it fills the list; the later filters only shrink it.
int CullRange(const CullingParameters& parameters, const CullingNodeList& list, int start,
              int count, int* visible, const UmbraVisibility* visibility)
{
    IndexList kept{visible, 0};
    CollectVisibleInRange(parameters, list.nodes, start, start + count, kept);
    ByPlanes(parameters, list.bounds, kept);
    if (visibility != nullptr)
        UmbraQuery(list.bounds, visibility->occlusionBuffer, kept);
    ByLayerCullDistance(parameters, list.nodes, list.bounds, kept);
    return kept.size;
}

int CountNonEmptyLists(const CullingNodeList* lists)
{
    int count = 0;
    for (int k = 0; k < kCullingSourceCount; ++k)
        count += lists[k].count != 0 ? 1 : 0;
    return count;
}

int OcclusionQueryJobCount()
{
    return GetJobQueueThreadCount() > 2 ? kOcclusionQueryJobsWithWorkers : 1;
}

void ScheduleJobs(JobFence& occlusionFence, JobFence& listGroupFence,
                  const CullingParameters& parameters, const CullingNodeList* lists,
                  CullingOutput* outputs, CullingOcclusion& occlusion)
{
    // Empty lists get no job, so their counts would otherwise keep the value of an earlier cull.
    // This must precede the scheduling, as a query combine may write its count at once.
    for (int k = 0; k < kCullingSourceCount; ++k)
        outputs[k].visibleCount = 0;
    const bool queried =
        ScheduleOcclusionQueries(occlusionFence, parameters, lists, outputs, occlusion);
    // Sized by the same non-empty test that the loop below uses to skip lists.
    JobFenceList* group = CreateJobFenceList(listGroupFence, CountNonEmptyLists(lists));
    for (int k = 0; k < kCullingSourceCount; ++k)
    {
        if (lists[k].count == 0)
            continue;
        auto* data = TAVIX_NEW(NodeListCullJobData, kMemTempJobAlloc)();
        data->parameters = &parameters;
        data->list = &lists[k];
        data->output = &outputs[k];
        // A pointer rather than a copy: the query combine can still change the flag after this job
        // has been scheduled.
        data->useOcclusion = &occlusion.useOcclusion;
        data->visibility = occlusion.query;
        data->listIndex = k;
        // Tests the local result, because a running query job may already have cleared the shared
        // flag. One range is enough: its job normally returns at once, and after a failed query it
        // culls the whole list itself.
        if (k == kCullStaticRenderers && queried)
        {
            data->ranges[0] = JobRange{0, size_t(lists[k].count), 1};
            data->rangeCount = 1;
        }
        else
            data->rangeCount =
                SplitIntoJobRanges(data->ranges, size_t(lists[k].count), kMinimumNodesPerJob);
        // Waiting for occlusionFence orders the flag and the occlusion buffer before any range job
        // reads them.
        ScheduleJobForEachIntoList(group, &CullRangeJob, data, data->rangeCount, occlusionFence,
                                   &CullRangeCombine);
    }
    ScheduleJobFenceListWait(listGroupFence, group);
}
}  // namespace CullSceneNodes

namespace
{
template <class Test>
void KeepShadowCasters(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                       const ShadowCasterFilter& filter, Test test)
{
    // The caster test runs first, so the costlier shape test is skipped for nodes that cast no
    // shadow.
    Compact(list, [&](int i)
            { return IsShadowCaster(filter, nodes[i], bounds[i]) && test(nodes[i], bounds[i]); });
}
}  // namespace

// Reads node.renderer without a null check, so the list must already be limited to nodes that have
// a renderer, as IsNodeVisible ensures.
bool IsShadowCaster(const ShadowCasterFilter& filter, const SceneNode& node, const AABB& box)
{
    const BaseRenderer& renderer = *node.renderer;
    if (renderer.GetCastShadows() == 0)
        return false;
    if (filter.excludeLightmapped && renderer.GetLightmapIndex() != kLightmapIndexNone)
        return false;
    const int layer = node.layer & 31;
    if ((filter.casterLayerMask & (1u << layer)) == 0)
        return false;
    const ShadowCullData& data = *filter.cullData;
    const float distance = data.layerCullDistances[layer];
    // Here 0 means no limit in both the spherical and the planar mode.
    if (distance == 0.0f)
        return true;
    if (data.layerCullSpherical)
        return SqrMagnitude(box.m_Center - data.casterPosition) <= distance * distance;
    // The offset is added to the layer's distance along the far plane's normal: 40 with an offset
    // of 10 gives a plane distance of 50.
    return !IsAABBBehindPlane(box,
                              Plane{data.farPlane.normal, distance + data.farPlaneDistanceOffset});
}

void CullShadowCasters(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                       const ShadowCasterFilter& filter)
{
    KeepShadowCasters(list, nodes, bounds, filter,
                      [](const SceneNode&, const AABB&) { return true; });
}

void CullShadowCastersBySphere(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                               const ShadowCasterFilter& filter)
{
    KeepShadowCasters(list, nodes, bounds, filter,
                      [&filter](const SceneNode&, const AABB& box)
                      { return IntersectAABBSphere(box, filter.sphere); });
}

void CullShadowCastersByFrustum(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                                const ShadowCasterFilter& filter)
{
    KeepShadowCasters(list, nodes, bounds, filter,
                      [&filter](const SceneNode& node, const AABB& box)
                      {
                          // The world box is tested first because it needs no matrix work and
                          // rejects many nodes early.
                          if (!IntersectAABBFrustum(box, filter.frustumPlanes))
                              return false;
                          const TransformInfo& info = node.renderer->GetTransformInfo();
                          // Planes taken from projection * worldToLight * worldMatrix lie in the
                          // renderer's local space, so they can be tested against localAABB. That
                          // box fits a rotated object more tightly than its world box, and so
                          // drops casters whose world box merely touches the frustum.
                          Matrix4x4f toClip = filter.projection;
                          toClip *= filter.worldToLight;
                          toClip *= info.worldMatrix;
                          Plane planes[6];
                          ExtractProjectionPlanes(toClip, planes);
                          return IntersectAABBFrustum(info.localAABB, planes);
                      });
}

bool IntersectsShadowCullRegion(const ShadowCullData& data, const AABB& box)
{
    if (!data.useSphereCulling)
        return !IsAABBBehindPlane(box, data.farPlane);
    // A centre inside the inner radius is accepted without the box test; the field already holds a
    // square, so it is compared directly.
    if (SqrMagnitude(box.m_Center - data.cullSphere.center) < data.cullSqrInnerRadius)
        return true;
    return IntersectAABBSphere(box, data.cullSphere);
}
