#pragma once
// The scene-node filters the culling jobs are made of, and the node-culling
// jobs of a camera cull: each non-empty node list is split into ranges of at
// least 256 nodes; each range keeps the nodes that pass the visibility, the
// frustum and the per-layer distance tests, and a combine step moves the
// survivors of all ranges together, in node order. With occlusion, query
// jobs over the scene's occlusion data run first: list 0 (the data's static
// objects) is what they find visible, and the other lists' boxes are tested in
// the query's occlusion buffer too; a failing query turns occlusion off for
// the cull, and list 0 is then culled like the others.
//
// The compactions keep the surviving indices in order at the front of the
// list and set its size; none allocates. They have no shared state and run on
// any worker.

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Intersection.h"

struct CullingNodeList;
struct CullingOcclusion;
struct CullingOutput;
struct CullingParameters;
struct SceneNode;
struct ShadowCullData;
struct UmbraVisibility;
namespace OcclusionKit
{
struct OcclusionBuffer;
}

// Node indices with their count.
struct IndexList
{
    int* indices;
    int size;
};

namespace CullSceneNodes
{
// Moves the survivors of each range (counts[i] indices written from
// ranges[i].start) down behind those of the ranges before it; the total.
int CompactJobRanges(int* indices, const JobRange* ranges, const int* counts, int rangeCount);
// The layer is in the culling mask, the node has a renderer and is not
// disabled, and it is in no LOD group or its group's selected levels share
// one of the low 8 bits of its level mask.
bool IsNodeVisible(const SceneNode& node, const CullingParameters& parameters);
// The indices in [first, last) that pass IsNodeVisible.
void CollectVisibleInRange(const CullingParameters& parameters, const SceneNode* nodes, int first,
                           int last, IndexList& list);
// The indices in [first, last) whose box passes the culling planes.
void ByPlanesInRange(IndexList& list, const CullingParameters& parameters, const AABB* bounds,
                     int first, int last);
void ByPlanes(const CullingParameters& parameters, const AABB* bounds, IndexList& list);
// Spherical: within the layer's distance of the camera (0: no limit).
// Planar: not behind the far plane moved to the layer's distance.
bool PassesLayerCullDistance(const SceneNode& node, const AABB& box,
                             const CullingParameters& parameters);
void ByLayerCullDistance(const CullingParameters& parameters, const SceneNode* nodes,
                         const AABB* bounds, IndexList& list);
bool PassesVisibilityAndCullDistance(const SceneNode& node, const AABB& box,
                                     const CullingParameters& parameters);
void ByVisibilityAndCullDistance(const CullingParameters& parameters, const SceneNode* nodes,
                                 const AABB* bounds, IndexList& list);

// Forwards a culling job's occlusion query to the occlusion module: the listed
// nodes whose boxes the buffer shows. Without the module the list stays.
void UmbraQuery(const AABB* bounds, const OcclusionKit::OcclusionBuffer* buffer, IndexList& list);

// The number of occlusion query jobs: 6 with more than 2 workers, else 1.
int OcclusionQueryJobCount();

// Schedules the jobs over the lists (kCullingSourceCount of them) and returns
// the fence of the whole group in listGroupFence. With occlusion on, the
// query jobs write occlusionFence and the list jobs wait for it.
void ScheduleJobs(JobFence& occlusionFence, JobFence& listGroupFence,
                  const CullingParameters& parameters, const CullingNodeList* lists,
                  CullingOutput* outputs, CullingOcclusion& occlusion);
int CountNonEmptyLists(const CullingNodeList* lists);

// The node tests over indices [start, start + count) of a list: the survivors
// are written to visible; their number is returned. A visibility adds its
// occlusion buffer's test.
int CullRange(const CullingParameters& parameters, const CullingNodeList& list, int start,
              int count, int* visible, const UmbraVisibility* visibility = nullptr);
}  // namespace CullSceneNodes

// Which nodes may cast shadows for one light.
struct ShadowCasterFilter
{
    const ShadowCullData* cullData;
    bool excludeLightmapped;  // only renderers without a lightmap
    uint32_t casterLayerMask;
    Sphere sphere;            // point lights
    Matrix4x4f worldToLight;  // spot lights: view, projection and planes
    Matrix4x4f projection;
    Plane frustumPlanes[6];
};

// The renderer casts shadows, is not lightmapped when that is asked, its layer
// is in the caster mask, and it lies within its layer's shadow distance.
bool IsShadowCaster(const ShadowCasterFilter& filter, const SceneNode& node, const AABB& box);
// Directional lights.
void CullShadowCasters(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                       const ShadowCasterFilter& filter);
// Point lights: also reaching the filter's sphere.
void CullShadowCastersBySphere(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                               const ShadowCasterFilter& filter);
// Spot lights: also inside the light's frustum, by world and by local box.
void CullShadowCastersByFrustum(IndexList& list, const SceneNode* nodes, const AABB* bounds,
                                const ShadowCasterFilter& filter);
// The box is in the shadow culling region: its sphere, or in front of the far plane.
bool IntersectsShadowCullRegion(const ShadowCullData& data, const AABB& box);
