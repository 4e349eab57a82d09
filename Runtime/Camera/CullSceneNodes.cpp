#include "Runtime/Camera/CullSceneNodes.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/CameraCulling.h"

namespace CullSceneNodes
{
namespace
{
constexpr int kMinimumNodesPerJob = 256;

struct NodeListCullJobData
{
    const CullingParameters* parameters;
    const CullingNodeList* list;
    CullingOutput* output;
    JobRange ranges[kMaxJobRanges];
    int rangeCounts[kMaxJobRanges];
    int rangeCount;
};

bool PassesLayerDistance(const CullingParameters& p, const AABB& box, int layer)
{
    const float distance = p.layerFarDistances[layer];
    switch (p.layerCullMode)
    {
        case kLayerCullingPlanar:
        {
            // The far plane moved to the layer's distance.
            const Plane& far = p.cullingPlanes[5];
            const Vector3f& n = far.normal;
            const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                                std::fabs(n.z) * box.m_Extent.z;
            return Dot(n, box.m_Center) + distance + reach >= 0.0f;
        }
        case kLayerCullingSpherical:
        {
            if (distance == 0.0f)
                return true;
            const float radius = Magnitude(box.m_Extent);
            const float reach = distance + radius;
            return SqrMagnitude(box.m_Center - p.lodPosition) <= reach * reach;
        }
        default:
            return true;
    }
}

void CullRangeJob(void* userData, unsigned index)
{
    auto& data = *static_cast<NodeListCullJobData*>(userData);
    const JobRange& range = data.ranges[index];
    data.rangeCounts[index] =
        CullRange(*data.parameters, *data.list, int(range.start), int(range.count),
                  data.output->visible + range.start);
}

void CullRangeCombine(void* userData)
{
    auto* data = static_cast<NodeListCullJobData*>(userData);
    int* visible = data->output->visible;
    int total = data->rangeCounts[0];
    for (int i = 1; i < data->rangeCount; ++i)
    {
        std::memmove(visible + total, visible + data->ranges[i].start,
                     sizeof(int) * size_t(data->rangeCounts[i]));
        total += data->rangeCounts[i];
    }
    data->output->visibleCount = total;
    TAVIX_DELETE(data, kMemTempJobAlloc);
}
}  // namespace

int CullRange(const CullingParameters& parameters, const CullingNodeList& list, int start, int count,
              int* visible)
{
    int kept = 0;
    for (int i = start; i < start + count; ++i)
    {
        const SceneNode& node = list.nodes[i];
        if (node.renderer == nullptr || node.pendingRemoval)
            continue;
        if ((parameters.cullingMask & (1u << (node.layer & 31))) == 0)
            continue;
        const AABB& box = list.bounds[i];
        if (!IntersectAABBPlaneBounds(box, parameters.cullingPlanes, parameters.cullingPlaneCount))
            continue;
        if (!PassesLayerDistance(parameters, box, node.layer & 31))
            continue;
        visible[kept++] = i;
    }
    return kept;
}

int CountNonEmptyLists(const CullingNodeList* lists)
{
    int count = 0;
    for (int k = 0; k < kCullingSourceCount; ++k)
        count += lists[k].count != 0 ? 1 : 0;
    return count;
}

void ScheduleJobs(JobFence& listGroupFence, const CullingParameters& parameters,
                  const CullingNodeList* lists, CullingOutput* outputs)
{
    JobFenceList* group = CreateJobFenceList(listGroupFence, CountNonEmptyLists(lists));
    for (int k = 0; k < kCullingSourceCount; ++k)
    {
        outputs[k].visibleCount = 0;
        if (lists[k].count == 0)
            continue;
        auto* data = TAVIX_NEW(NodeListCullJobData, kMemTempJobAlloc)();
        data->parameters = &parameters;
        data->list = &lists[k];
        data->output = &outputs[k];
        data->rangeCount = SplitIntoJobRanges(data->ranges, size_t(lists[k].count), kMinimumNodesPerJob);
        ScheduleJobForEachIntoList(group, &CullRangeJob, data, data->rangeCount, JobFence(),
                                   &CullRangeCombine);
    }
    ScheduleJobFenceListWait(listGroupFence, group);
}
}  // namespace CullSceneNodes
