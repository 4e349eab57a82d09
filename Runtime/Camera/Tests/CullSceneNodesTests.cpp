// The scene-node filters: visibility by layer, removal and LOD level, planes,
// per-layer cull distances, shadow casters and the shadow culling region.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CullSceneNodes.h"
#include "Runtime/Camera/Tests/StubRenderer.h"

namespace
{
// A renderer placed by its world matrix around a local box.
void Place(StubRenderer& renderer, const Matrix4x4f& world, const AABB& local)
{
    // Sets both the world matrix and the local box, because the spot-light filter tests the
    // renderer's own box in addition to the world bounds passed in.
    TransformInfo info{};
    info.worldMatrix = world;
    info.localAABB = local;
    renderer.SetTransformInfo(info);
}

// The braces fill SceneNode by position, so a reordered field there would silently shift these
// values. A lod of 0 has no level bits and means no LOD group.
SceneNode Node(BaseRenderer* renderer, int layer, uint64_t lod = 0, bool removed = false)
{
    return SceneNode{renderer, layer, -1, lod, 0, false, removed};
}

// Packs the data set into bits 0 to 15, the group into bits 16 to 31 and the level bits above
// them: LOD(1, 2, 0x02) is 0x200020001. Data set and group must stay below 65536 or they spill
// into the next part.
uint64_t LOD(int dataSet, int group, uint32_t levels)
{
    return uint64_t(dataSet) | (uint64_t(group) << 16) | (uint64_t(levels) << 32);
}

// Starts with every layer visible, no planes and no layer distances, so a test culls only by the
// limits it adds.
CullingParameters Parameters()
{
    CullingParameters p{};
    p.cullingMask = 0xFFFFFFFFu;
    p.layerCullMode = kLayerCullingNone;
    return p;
}

// Copies only the first size entries; what a compaction leaves behind them in the storage is
// stale.
std::vector<int> Indices(const IndexList& list)
{
    return std::vector<int>(list.indices, list.indices + list.size);
}

TEST(CullSceneNodes, VisibilityByLayerRendererRemovalAndLODLevel)
{
    StubRenderer r;
    // Data set 1, group 2 has levels 0 and 1 selected.
    const uint8_t set0[] = {0x01};
    const uint8_t set1[] = {0x00, 0x00, 0x03};
    // The data set picks the array and the group picks the byte in it, so LOD(1, 2, ...) is
    // compared with the 0x03 in set1.
    const uint8_t* const masks[] = {set0, set1};
    CullingParameters p = Parameters();
    p.cullingMask = ~(1u << 4);
    p.lodSelectedMasks = masks;
    struct Case
    {
        const char* name;
        SceneNode node;
        bool visible;
    } cases[] = {
        {"plain", Node(&r, 0), true},
        {"layer outside the mask", Node(&r, 4), false},
        {"empty slot", Node(nullptr, 0), false},
        {"removed while locked", Node(&r, 0, 0, true), false},
        {"no LOD group", Node(&r, 0, LOD(1, 2, 0)), true},
        {"selected level", Node(&r, 0, LOD(1, 2, 0x02)), true},
        {"level not selected", Node(&r, 0, LOD(1, 2, 0x04)), false},
        {"only the low 8 bits count", Node(&r, 0, LOD(1, 2, 0x300)), false},
        {"other data set", Node(&r, 0, LOD(0, 0, 0x01)), true},
        {"other group", Node(&r, 0, LOD(1, 0, 0x01)), false},
    };
    // A node in a LOD group is visible if its level bits meet the group's byte: 0x02 & 0x03
    // passes, 0x04 & 0x03 does not. Level bits of 0x300 are not zero, so the node still counts as
    // grouped, yet no bit matches.
    for (const Case& c : cases)
        EXPECT_EQ(CullSceneNodes::IsNodeVisible(c.node, p), c.visible) << c.name;
}

// Node 1 fails by layer, node 2 by its empty slot and node 3 by the plane, so each filter leaves a
// different set of indices.
TEST(CullSceneNodes, CompactionsKeepOrderAndSetTheCount)
{
    StubRenderer r;
    const SceneNode nodes[] = {Node(&r, 0), Node(&r, 4), Node(nullptr, 0),
                               Node(&r, 0), Node(&r, 0), Node(&r, 0)};
    const AABB bounds[] = {
        AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(-9, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(-0.5f, 0, 0), Vector3f(1, 1, 1))};
    CullingParameters p = Parameters();
    p.cullingMask = ~(1u << 4);
    p.cullingPlanes[0] = Plane{Vector3f(1, 0, 0), 2.0f};  // x >= -2
    p.cullingPlaneCount = 1;
    // Has to follow the changes to the planes and their count, since the SIMD copy is derived from
    // them.
    UpdateSimdCullingPlanes(p);

    int storage[6] = {-1, -1, -1, -1, -1, -1};
    IndexList list{storage, 0};
    // The range is half open: indices 1 to 5 are looked at, and node 0 is missing although it is
    // visible.
    CullSceneNodes::CollectVisibleInRange(p, nodes, 1, 6, list);
    EXPECT_EQ(Indices(list), (std::vector<int>{3, 4, 5}));
    CullSceneNodes::ByPlanes(p, bounds, list);
    EXPECT_EQ(Indices(list), (std::vector<int>{4, 5}));

    // Fills the list afresh from the range and tests planes alone, so nodes 1 and 2 return in
    // spite of their layer and missing renderer.
    CullSceneNodes::ByPlanesInRange(list, p, bounds, 0, 6);
    EXPECT_EQ(Indices(list), (std::vector<int>{0, 1, 2, 4, 5}));

    // The whole job: visible, then planes, then distance.
    const CullingNodeList source{nodes, bounds, 6};
    EXPECT_EQ(CullSceneNodes::CullRange(p, source, 0, 6, storage), 3);
    EXPECT_EQ(std::vector<int>(storage, storage + 3), (std::vector<int>{0, 4, 5}));
}

// Spherical mode measures from the LOD position to the box centre, so a centre at 10.5 fails a
// distance of 10. Planar mode tests the whole box against the far plane pulled in to that
// distance, so the same box, reaching back to 9.5, passes.
TEST(CullSceneNodes, LayerCullDistances)
{
    StubRenderer r;
    CullingParameters p = Parameters();
    p.lodPosition = Vector3f(0, 0, 0);
    p.layerFarDistances[1] = 10.0f;
    // Plane 5 is the far plane, z up to 100 here; planar mode takes its direction and puts the
    // layer's distance in place of its own.
    p.cullingPlanes[5] = Plane{Vector3f(0, 0, -1), 100.0f};
    const AABB near(Vector3f(0, 0, 9.5f), Vector3f(1, 1, 1));
    const AABB far(Vector3f(0, 0, 10.5f), Vector3f(1, 1, 1));
    const AABB veryFar(Vector3f(0, 0, 5000), Vector3f(1, 1, 1));
    struct Case
    {
        const char* name;
        int mode, layer;
        AABB box;
        bool passes;
    } cases[] = {
        {"spherical, distance 0: no limit", kLayerCullingSpherical, 0, veryFar, true},
        {"spherical, centre within", kLayerCullingSpherical, 1, near, true},
        {"spherical, centre beyond", kLayerCullingSpherical, 1, far, false},
        // The far plane moved to z = 10: the box reaching back to 9.5 still touches it.
        {"planar, reaching the layer's plane", kLayerCullingPlanar, 1, far, true},
        {"planar, beyond the layer's plane", kLayerCullingPlanar, 1,
         AABB(Vector3f(0, 0, 11.5f), Vector3f(1, 1, 1)), false},
        {"no mode", kLayerCullingNone, 1, veryFar, true},
    };
    for (const Case& c : cases)
    {
        p.layerCullMode = c.mode;
        const SceneNode node = Node(&r, c.layer);
        EXPECT_EQ(CullSceneNodes::PassesLayerCullDistance(node, c.box, p), c.passes) << c.name;
        EXPECT_EQ(CullSceneNodes::PassesVisibilityAndCullDistance(node, c.box, p), c.passes)
            << c.name;
    }

    p.layerCullMode = kLayerCullingSpherical;
    // Index 0 falls to its distance, index 3 to its missing renderer; index 2 is far away but on a
    // layer without a limit.
    const SceneNode nodes[] = {Node(&r, 1), Node(&r, 1), Node(&r, 0), Node(nullptr, 0)};
    const AABB bounds[] = {far, near, veryFar, near};
    int storage[] = {0, 1, 2, 3};
    IndexList list{storage, 4};
    CullSceneNodes::ByVisibilityAndCullDistance(p, nodes, bounds, list);
    EXPECT_EQ(Indices(list), (std::vector<int>{1, 2}));
    // Lists only nodes that have a renderer, as distance is the one thing this filter is asked to
    // decide.
    int again[] = {0, 1, 2};
    IndexList distanceOnly{again, 3};
    CullSceneNodes::ByLayerCullDistance(p, nodes, bounds, distanceOnly);
    EXPECT_EQ(Indices(distanceOnly), (std::vector<int>{1, 2}));
}

TEST(ShadowCasterFilters, LightmapMaskAndDistance)
{
    ShadowCullData data;
    data.casterPosition = Vector3f(0, 0, 0);
    data.layerCullDistances[2] = 10.0f;
    // The distance of 0 is a base: the planar test adds the layer's distance and the offset to it.
    // A box centred at 15.5 reaches back to 14.5 and passes the plane at 15; one at 17 reaches
    // only 16 and fails.
    data.farPlane = Plane{Vector3f(0, 0, -1), 0.0f};
    data.farPlaneDistanceOffset = 5.0f;

    StubRenderer caster, nonCaster, lightmapped;
    nonCaster.SetCastShadows(0);
    lightmapped.SetLightmapIndexInt(3);
    ShadowCasterFilter filter{};
    filter.cullData = &data;
    filter.excludeLightmapped = true;
    filter.casterLayerMask = ~(1u << 3);

    const AABB nearBox(Vector3f(0, 0, 8), Vector3f(1, 1, 1));
    const AABB farBox(Vector3f(0, 0, 17), Vector3f(1, 1, 1));
    struct Case
    {
        const char* name;
        bool spherical;
        SceneNode node;
        AABB box;
        bool casts;
    } cases[] = {
        {"caster", false, Node(&caster, 0), farBox, true},
        {"casting off", false, Node(&nonCaster, 0), nearBox, false},
        {"lightmapped", false, Node(&lightmapped, 0), nearBox, false},
        {"layer outside the mask", false, Node(&caster, 3), nearBox, false},
        {"spherical, within", true, Node(&caster, 2), nearBox, true},
        {"spherical, beyond", true, Node(&caster, 2), farBox, false},
        // Planar: the far plane at 10 + 5.
        {"planar, within", false, Node(&caster, 2), AABB(Vector3f(0, 0, 15.5f), Vector3f(1, 1, 1)),
         true},
        {"planar, beyond", false, Node(&caster, 2), farBox, false},
    };
    for (const Case& c : cases)
    {
        // The filter holds a pointer to data, so this change takes effect without rebuilding the
        // filter.
        data.layerCullSpherical = c.spherical;
        EXPECT_EQ(IsShadowCaster(filter, c.node, c.box), c.casts) << c.name;
    }
    filter.excludeLightmapped = false;
    EXPECT_TRUE(IsShadowCaster(filter, Node(&lightmapped, 0), nearBox));

    // Compactions: all, then also the sphere.
    data.layerCullSpherical = false;
    // Covers z from 16 to 24: the far box, from 16 to 18, touches it, while those around 8 and 40
    // do not.
    filter.sphere = Sphere{Vector3f(0, 0, 20), 4.0f};
    const SceneNode nodes[] = {Node(&caster, 0), Node(&nonCaster, 0), Node(&caster, 0),
                               Node(&caster, 0)};
    const AABB bounds[] = {nearBox, nearBox, farBox, AABB(Vector3f(0, 0, 40), Vector3f(1, 1, 1))};
    int storage[] = {0, 1, 2, 3};
    IndexList list{storage, 4};
    CullShadowCasters(list, nodes, bounds, filter);
    EXPECT_EQ(Indices(list), (std::vector<int>{0, 2, 3}));
    // Works on the list already compacted above, so its entries are node indices and no longer
    // match their positions in the list.
    CullShadowCastersBySphere(list, nodes, bounds, filter);
    EXPECT_EQ(Indices(list), (std::vector<int>{2}));
}

// A caster must pass with both boxes. At z = 10 the 30 degree cone is about 2.7 wide to each side:
// the second renderer's own box starts at x = 5 and fails, while the third node reuses a good
// renderer but has world bounds at x = 30.
TEST(ShadowCasterFilters, SpotLightsTestTheWorldAndTheLocalBox)
{
    ShadowCullData data;
    StubRenderer inCone, besideCone;
    const AABB local(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Matrix4x4f place;
    place.SetTranslate(Vector3f(0, 0, 10));
    Place(inCone, place, local);
    // Beside the cone, while its world box below still lies inside it.
    place.SetTranslate(Vector3f(6, 0, 10));
    Place(besideCone, place, local);

    ShadowCasterFilter filter{};
    filter.cullData = &data;
    filter.casterLayerMask = 0xFFFFFFFFu;
    filter.worldToLight.SetScale(Vector3f(1, 1, -1));  // the light looks down +z
    filter.projection.SetPerspective(30.0f, 1.0f, 0.1f, 50.0f);
    // The product includes the world-to-light matrix, so the planes extracted from it are in world
    // space and fit the world bounds directly.
    Matrix4x4f toClip = filter.projection;
    toClip *= filter.worldToLight;
    ExtractProjectionPlanes(toClip, filter.frustumPlanes);

    const SceneNode nodes[] = {Node(&inCone, 0), Node(&besideCone, 0), Node(&inCone, 0)};
    const AABB bounds[] = {AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)),
                           AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)),
                           AABB(Vector3f(30, 0, 10), Vector3f(1, 1, 1))};
    int storage[] = {0, 1, 2};
    IndexList list{storage, 3};
    CullShadowCastersByFrustum(list, nodes, bounds, filter);
    EXPECT_EQ(Indices(list), (std::vector<int>{0}));
}

TEST(ShadowCasterFilters, ShadowCullRegion)
{
    ShadowCullData data;
    data.farPlane = Plane{Vector3f(0, 0, -1), 10.0f};
    EXPECT_TRUE(IntersectsShadowCullRegion(data, AABB(Vector3f(0, 0, 10.5f), Vector3f(1, 1, 1))));
    // The box starts at 10.5, past the far plane at z = 10; the one before starts at 9.5 and still
    // crosses it.
    EXPECT_FALSE(IntersectsShadowCullRegion(data, AABB(Vector3f(0, 0, 11.5f), Vector3f(1, 1, 1))));

    data.useSphereCulling = true;
    data.cullSphere = Sphere{Vector3f(0, 0, 0), 5.0f};
    // Kept squared: 16 stands for an inner radius of 4, within the sphere's 5. The point box at
    // 3.9 lies inside it; the others depend on their nearest face, 4.5 touching the sphere and 5.5
    // missing it.
    data.cullSqrInnerRadius = 16.0f;
    // Inside the inner radius at once; otherwise the box against the sphere.
    EXPECT_TRUE(IntersectsShadowCullRegion(data, AABB(Vector3f(3.9f, 0, 0), Vector3f(0, 0, 0))));
    EXPECT_TRUE(IntersectsShadowCullRegion(data, AABB(Vector3f(5.5f, 0, 0), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IntersectsShadowCullRegion(data, AABB(Vector3f(6.5f, 0, 0), Vector3f(1, 1, 1))));
}
}  // namespace
