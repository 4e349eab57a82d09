/*
 * Finds, for each visible node, the active lights that reach it, and sorts them by importance.
 * PrepareObjectLightLists marks the nodes that need a list, splits the nodes into ranges and
 * schedules one job per range. Each job fills its own array of pairs, so the jobs need no lock
 * between them. A combine job then joins the arrays: the pairs of node n run from offsets[n] up to
 * offsets[n + 1]. The nodes, lights and both output arrays are borrowed by pointer and must stay
 * alive and in place until the fence has completed.
 */
#include "Runtime/Camera/ObjectLightLists.h"

#include <algorithm>
#include <new>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCalls.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"

namespace
{
// About this many node-light tests per job.
constexpr int64_t kTestsPerJob = 500;
// Lightmap indices from this value up count as having no baked lightmap.
constexpr uint16_t kFirstNoLightmapIndex = 0xFFFE;

struct LightListRange
{
    int start;
    int count;
    dynamic_array<LightPair> pairs{kMemTempJobAlloc};
};

// What the jobs of one call share. The bit and offset arrays belong to it and are freed with it by
// the combine job; the nodes, lights, pairs and offsets belong to the caller.
struct ObjectLightsJobData
{
    VisibleNode* nodes;
    const ActiveLights* lights;
    dynamic_array<LightPair>* pairs;
    dynamic_array<int>* offsets;
    int nodeCount;
    int renderingPath;
    bool directionalLightmaps;
    bool probesHaveProbes;
    bool probesHaveData;
    // One bit per node: it needs a list.
    uint32_t* needsList;
    // Per node, its first pair in its range's array.
    int* nodeOffsets;
    LightListRange ranges[kMaxJobRanges];
    int rangeCount;
};

bool NeedsList(const ObjectLightsJobData& data, int node)
{
    // Node 37, for example, is bit 5 of word 1.
    return (data.needsList[node >> 5] & (1u << (node & 31))) != 0;
}

// The light's frustum around the node's local box.
bool IsInSpotFrustum(const Light& light, const VisibleNode& node)
{
    const float range = light.GetRange();
    Matrix4x4f toClip;
    // The near plane grows with the range but not below 0.0001: a range of 100 gives 0.001, a
    // range of 5 gives the floor. With aspect 1 the frustum is a square pyramid around the cone,
    // so a box near its corners can pass without touching the cone.
    toClip.SetPerspective(light.GetSpotAngle(), 1.0f, std::max(range * 0.00001f, 0.0001f), range);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    toClip *= flip;
    toClip *= light.GetWorldToLocalMatrix();
    // Ending the product with the node's world matrix puts the extracted planes in the node's
    // local space, so the local box is tested as it is, without being transformed.
    toClip *= node.transformInfo.worldMatrix;
    Plane planes[6];
    ExtractProjectionPlanes(toClip, planes);
    return IntersectAABBFrustum(node.transformInfo.localAABB, planes);
}

// The cheap test of the world boxes or sphere comes first, and the tighter test with the local box
// runs only when it passes. Directional lights fall to the default case and reach every node.
bool ReachesNode(int group, const ActiveLight& light, const VisibleNode& node)
{
    const TransformInfo& info = node.transformInfo;
    switch (group)
    {
        case kOnScreenSpotLights:
        case kOffScreenSpotLights:
            return IntersectAABBAABB(info.worldAABB, light.boundingBox) &&
                   IsInSpotFrustum(*light.light, node);
        case kOnScreenPointLights:
        case kOffScreenPointLights:
            return IntersectAABBSphere(info.worldAABB, light.boundingSphere) &&
                   IntersectTransformedAABBSphere(info.localAABB, info.worldMatrix,
                                                  info.transformType, light.boundingSphere);
        default:
            return true;
    }
}

float Importance(int group, const ActiveLight& active, const VisibleNode& node)
{
    const Light& light = *active.light;
    float importance = active.importanceBase;
    if (group == kDirectionalLights)
    {
        if (light.GetShadows() != 0)
            importance *= 16.0f;
    }
    else
    {
        importance *= light.ComputeAttenuation(
            SqrMagnitude(node.transformInfo.worldAABB.m_Center - light.GetWorldPosition()));
    }
    // The render mode's bias is added last, so neither the shadow factor nor the attenuation
    // scales it. A shadowed directional light with base 2 gets 32 plus the bias.
    return importance + Light::GetRenderModeImportanceBias(light.GetRenderMode());
}

void ComputeObjectLightsJob(void* userData, unsigned index)
{
    ObjectLightsJobData& data = *static_cast<ObjectLightsJobData*>(userData);
    LightListRange& range = data.ranges[index];
    const ActiveLights& lights = *data.lights;
    for (int n = range.start; n < range.start + range.count; ++n)
    {
        VisibleNode& node = data.nodes[n];
        const int first = int(range.pairs.size());
        // Set before the skip below, so a node without a list still has a valid offset; it equals
        // the next node's, which makes its list empty.
        data.nodeOffsets[n] = first;
        node.litByOffscreenLights = 0;
        if (!NeedsList(data, n))
            continue;

        const BaseRenderer& renderer = *node.renderer;
        const uint32_t layerBit = 1u << (renderer.GetLayer() & 31);
        const bool baked =
            renderer.GetLightmapIndex() < kFirstNoLightmapIndex ||
            (renderer.UsesLightProbesNow(data.probesHaveProbes, data.probesHaveData) &&
             !data.directionalLightmaps && data.renderingPath != kRenderPathVertex);
        const bool skipBakedLights = baked && !data.directionalLightmaps;

        bool offscreen = false;
        // The lights lie group after group in one array, so this index runs on across the groups:
        // with counts 1 and 2, group 0 is light 0 and group 1 is lights 1 and 2. The pairs store
        // this index into the whole array.
        int lightIndex = 0;
        for (int group = 0; group < kActiveLightGroupCount; ++group)
        {
            const int end = lightIndex + lights.groupCounts[group];
            for (; lightIndex < end; ++lightIndex)
            {
                const ActiveLight& light = lights.lights[size_t(lightIndex)];
                if (skipBakedLights && light.lightmappingClass == 1)
                    continue;
                if ((light.cullingMask & layerBit) == 0)
                    continue;
                if (!ReachesNode(group, light, node))
                    continue;
                range.pairs.push_back(LightPair{lightIndex, Importance(group, light, node)});
                // The comparison relies on the off-screen groups coming after the on-screen ones
                // in the group order.
                offscreen |= group >= kOffScreenSpotLights;
            }
        }
        node.litByOffscreenLights = offscreen ? 1 : 0;
        // Sorts only this node's part of the range's array, most important first. Lights of equal
        // importance may end up in either order.
        std::sort(range.pairs.begin() + first, range.pairs.end(),
                  [](const LightPair& a, const LightPair& b)
                  { return a.importance > b.importance; });
    }
}

void CombineObjectLightsJob(void* userData)
{
    ObjectLightsJobData* data = static_cast<ObjectLightsJobData*>(userData);
    dynamic_array<LightPair>& pairs = *data->pairs;
    dynamic_array<int>& offsets = *data->offsets;
    size_t total = 0;
    for (int r = 0; r < data->rangeCount; ++r)
        total += data->ranges[r].pairs.size();
    pairs.reserve(pairs.size() + total);
    // The entries start uninitialized: the loop below writes one for each node in the ranges, and
    // the extra last one is written after it.
    offsets.resize_uninitialized(size_t(data->nodeCount) + 1);
    for (int r = 0; r < data->rangeCount; ++r)
    {
        LightListRange& range = data->ranges[r];
        // Node offsets count from the start of their range's array and are moved by what is
        // already in the output. If the first range gave 3 pairs into an empty output, an offset
        // of 1 in the second becomes 4.
        const int base = int(pairs.size());
        for (int n = range.start; n < range.start + range.count; ++n)
            offsets[size_t(n)] = data->nodeOffsets[n] + base;
        for (const LightPair& pair : range.pairs)
            pairs.push_back(pair);
    }
    // The closing entry gives the last node an end, so its length is found like that of the
    // others.
    offsets[size_t(data->nodeCount)] = int(pairs.size());

    TAVIX_FREE(kMemTempJobAlloc, data->needsList);
    TAVIX_FREE(kMemTempJobAlloc, data->nodeOffsets);
    TAVIX_DELETE(data, kMemTempJobAlloc);
}
}  // namespace

void PrepareObjectLightLists(JobFence& fence, int renderingPath, dynamic_array<VisibleNode>& nodes,
                             const ActiveLights& lights, dynamic_array<LightPair>& pairs,
                             dynamic_array<int>& offsets)
{
    const int nodeCount = int(nodes.size());
    const int lightCount = int(lights.lights.size());
    // Nothing is scheduled in this case, and pairs and offsets keep whatever they held before.
    if (nodeCount == 0 || lightCount == 0)
        return;

    auto* data = TAVIX_NEW(ObjectLightsJobData, kMemTempJobAlloc)();
    data->nodes = nodes.data();
    data->lights = &lights;
    data->pairs = &pairs;
    data->offsets = &offsets;
    data->nodeCount = nodeCount;
    data->renderingPath = renderingPath;
    // The settings are read once here and copied as flags, so the jobs do not look up the manager
    // themselves.
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    data->directionalLightmaps = settings != nullptr && settings->GetLightmapsMode() == 1;
    data->probesHaveProbes = settings != nullptr && settings->LightProbesHaveProbes();
    data->probesHaveData = settings != nullptr && settings->LightProbesHaveData();

    const size_t words = (size_t(nodeCount) + 31) / 32;
    data->needsList =
        static_cast<uint32_t*>(TAVIX_MALLOC(kMemTempJobAlloc, words * sizeof(uint32_t)));
    data->nodeOffsets =
        static_cast<int*>(TAVIX_MALLOC(kMemTempJobAlloc, size_t(nodeCount) * sizeof(int)));
    const bool deferred =
        renderingPath == kRenderPathPrePass || renderingPath == kRenderPathDeferred;
    // The memory comes uncleared from the allocator, and the loop below only sets bits.
    for (size_t w = 0; w < words; ++w)
        data->needsList[w] = 0;
    // Without the shader library every node gets a list.
    const auto nodeNeedsLightList = g_CameraShaderCalls->nodeNeedsLightList;
    // Outside the two deferred paths every node gets a list; in them the callback decides. It is
    // asked here, before scheduling, and the jobs only read the bits.
    for (int n = 0; n < nodeCount; ++n)
        if (!deferred || nodeNeedsLightList == nullptr ||
            nodeNeedsLightList(*nodes[size_t(n)].renderer, renderingPath))
            data->needsList[n >> 5] |= 1u << (n & 31);

    // The product in 64 bits: many nodes times many lights must not wrap.
    const int64_t jobs = (int64_t(nodeCount) * lightCount + kTestsPerJob - 1) / kTestsPerJob;
    // 1000 nodes and 20 lights make 20000 tests, so 40 jobs of at least 25 nodes. With more jobs
    // than nodes the division gives 0, which is raised to 1. Both counts are above zero here, so
    // jobs is at least 1.
    const int minimumPerJob = std::max(int(nodeCount / jobs), 1);
    JobRange ranges[kMaxJobRanges];
    data->rangeCount = SplitIntoJobRanges(ranges, size_t(nodeCount), minimumPerJob);
    for (int r = 0; r < data->rangeCount; ++r)
    {
        data->ranges[r].start = int(ranges[r].start);
        data->ranges[r].count = int(ranges[r].count);
        // Room for five lights per node is only a starting size; the array grows when a range
        // finds more.
        data->ranges[r].pairs.reserve(size_t(ranges[r].count) * 5);
    }
    // From here the data belongs to the jobs, and the combine job deletes it, so nothing after
    // this call may use it.
    ScheduleJobForEach(fence, &ComputeObjectLightsJob, data, data->rangeCount,
                       &CombineObjectLightsJob);
}
