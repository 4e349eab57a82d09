// The per-object light lists: which lights reach which node, in what order,
// and the flat arrays the combine step makes, whatever the worker count.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCalls.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/ObjectLightLists.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Camera/Tests/StubRenderer.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"

namespace
{
// Derives the world box from the local box and the matrix, so the two always agree. The node
// stores a pointer to the renderer, which must outlive it.
VisibleNode MakeNode(BaseRenderer& renderer, const Matrix4x4f& world, const AABB& local,
                     uint32_t type)
{
    VisibleNode node{};
    node.renderer = &renderer;
    node.transformInfo.worldMatrix = world;
    node.transformInfo.localAABB = local;
    node.transformInfo.transformType = type;
    TransformAABB(local, world, node.transformInfo.worldAABB);
    // 7 is a marker: the jobs write 0 or 1 here, so a 7 that is still present afterwards shows
    // that no job touched the node.
    node.litByOffscreenLights = 7;
    return node;
}

// The box has its centre at the position and reaches 1 unit to each side, so it is 2 units wide.
// Several distances in the tests below depend on that.
VisibleNode UnitNodeAt(BaseRenderer& renderer, const Vector3f& position)
{
    Matrix4x4f world;
    world.SetTranslate(position);
    return MakeNode(renderer, world, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0);
}

// Lights made in one place and added group by group, in group order.
class LightSet
{
public:
    // m_Lights keeps the light, so the reference is good for as long as the set lives.
    Light& NewLight(int type) { return m_Lights.New(type); }
    // The records form one flat array and groupCounts only says how many belong to each group, so
    // a light added out of group order would be counted into the wrong range. The index that the
    // results report is the position in the order of these calls.
    void Add(int group, Light& light, float importance, int lightmappingClass = 0,
             uint32_t mask = ~0u)
    {
        ActiveLight record{};
        record.light = &light;
        record.lightmappingClass = lightmappingClass;
        record.cullingMask = mask;
        record.importanceBase = importance;
        // Position and range are copied now. A light has to be placed and given its range before
        // it is added, or the bounds will not match it.
        const Vector3f p = light.GetWorldPosition();
        const float range = light.GetRange();
        record.boundingSphere = Sphere{p, range};
        // A cube around the full range, also for spots, so it is much larger than the cone. That
        // makes it a coarse first test and leaves the cone to the exact one.
        record.boundingBox = AABB(p, Vector3f(range, range, range));
        active.lights.push_back(record);
        active.groupCounts[group]++;
        active.numLights++;
    }

    ActiveLights active;

private:
    TestLights m_Lights;
};

// The flat result. Node i owns the pairs from offsets[i] up to but not including offsets[i + 1],
// so there is one offset more than there are nodes. With offsets {0, 2, 3}, node 0 has pairs 0 and
// 1, and node 1 has pair 2.
struct Lists
{
    std::vector<int> offsets;
    std::vector<LightPair> pairs;

    // The light indices of node i, in order.
    std::vector<int> Of(int i) const
    {
        std::vector<int> lights;
        for (int k = offsets[size_t(i)]; k < offsets[size_t(i) + 1]; ++k)
            lights.push_back(pairs[size_t(k)].lightIndex);
        return lights;
    }
};

// Runs the whole preparation and waits for it, turning the engine's arrays into plain vectors. A
// job queue must exist. The nodes are in and out: the jobs set litByOffscreenLights in them.
Lists Compute(int path, std::vector<VisibleNode>& nodes, const ActiveLights& lights)
{
    dynamic_array<VisibleNode> visible(kMemCulling);
    for (const VisibleNode& n : nodes)
        visible.push_back(n);
    dynamic_array<LightPair> pairs(kMemCulling);
    dynamic_array<int> offsets(kMemCulling);
    JobFence fence;
    PrepareObjectLightLists(fence, path, visible, lights, pairs, offsets);
    // The jobs fill the local arrays, so nothing may be read, and the function may not return,
    // before the fence is done.
    SyncJobFence(fence);
    // Copies the nodes back so that the caller sees the flag that the jobs wrote.
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i] = visible[i];
    return Lists{std::vector<int>(offsets.begin(), offsets.end()),
                 std::vector<LightPair>(pairs.begin(), pairs.end())};
}

// Each test gets a fresh queue with three workers, and the queue is gone before the next test
// starts.
class ObjectLightListsTest : public ::testing::Test
{
protected:
    ObjectLightListsTest() { CreateJobQueue(3); }
    ~ObjectLightListsTest() override { DestroyJobQueue(); }
};

// Covers the two early exits, first no lights and then no nodes. In both, the output arrays must
// stay exactly as the caller passed them.
TEST_F(ObjectLightListsTest, NothingHappensWithoutNodesOrLights)
{
    StubRenderer r;
    LightSet lights;
    dynamic_array<VisibleNode> nodes(kMemCulling);
    nodes.push_back(UnitNodeAt(r, Vector3f(0, 0, 0)));
    dynamic_array<LightPair> pairs(kMemCulling);
    dynamic_array<int> offsets(kMemCulling);
    // A leftover element shows whether the call touches the array: clearing it would give size 0,
    // and filling it for one node size 2.
    offsets.push_back(42);
    JobFence fence;
    PrepareObjectLightLists(fence, kRenderPathForward, nodes, lights.active, pairs, offsets);
    SyncJobFence(fence);
    EXPECT_EQ(offsets.size(), 1u);
    EXPECT_EQ(nodes[0].litByOffscreenLights, 7) << "no job ran";

    lights.Add(kDirectionalLights, lights.NewLight(kLightDirectional), 1.0f);
    dynamic_array<VisibleNode> none(kMemCulling);
    PrepareObjectLightLists(fence, kRenderPathForward, none, lights.active, pairs, offsets);
    SyncJobFence(fence);
    EXPECT_EQ(offsets.size(), 1u);
    EXPECT_TRUE(pairs.empty());
}

TEST_F(ObjectLightListsTest, BakedLightsSkipNodesThatAlreadyHaveBakedLighting)
{
    // The stub's arguments are the layer, the lightmap index with -1 for none, and the probe
    // setting. So the second renderer uses lightmap 2, and the last one sits on layer 5.
    StubRenderer dynamicNode, lightmapped(0, 2), probed(0, -1, 1), otherLayer(5);
    LightSet lights;
    lights.Add(kDirectionalLights, lights.NewLight(kLightDirectional), 1.0f,
               1);  // baked and real time
    // Light 1 has lightmapping class 0, so baked lighting never leaves it out, but its mask lacks
    // bit 5. Light 0 is the reverse: class 1 and a full mask.
    lights.Add(kDirectionalLights, lights.NewLight(kLightDirectional), 0.5f, 0, ~(1u << 5));

    // The render loops treat every lightmap as non-directional, also when the
    // scene's settings store mode 1, and no probe data is read yet: a
    // lightmapped node leaves out the baked light.
    struct Case
    {
        const char* name;
        bool settings;
        int path;
        std::vector<int> dynamicLights, lightmappedLights, probedLights;
    } cases[] = {
        {"forward", false, kRenderPathForward, {0, 1}, {1}, {0, 1}},
        {"forward, stored mode 1", true, kRenderPathForward, {0, 1}, {1}, {0, 1}},
        {"vertex lit", false, kRenderPathVertex, {0, 1}, {1}, {0, 1}},
    };
    for (const Case& c : cases)
    {
        // Optional, so that settings occupy the slot only in the case that asks for them and leave
        // it again at the end of each round.
        std::optional<ScopedManager<LightmapSettings>> settings;
        if (c.settings)
        {
            settings.emplace(kLightmapSettingsSlot);
            (*settings)->m_LightmapsMode = 1;
        }
        std::vector<VisibleNode> nodes = {
            UnitNodeAt(dynamicNode, Vector3f(0, 0, 0)), UnitNodeAt(lightmapped, Vector3f(0, 0, 0)),
            UnitNodeAt(probed, Vector3f(0, 0, 0)), UnitNodeAt(otherLayer, Vector3f(0, 0, 0))};
        const Lists lists = Compute(c.path, nodes, lights.active);
        // Light 0 comes first because its importance is 1.0 against 0.5. The lightmapped node
        // drops it as already baked, while the probed node keeps both.
        EXPECT_EQ(lists.Of(0), c.dynamicLights) << c.name;
        EXPECT_EQ(lists.Of(1), c.lightmappedLights) << c.name;
        EXPECT_EQ(lists.Of(2), c.probedLights) << c.name;
        EXPECT_EQ(lists.Of(3), std::vector<int>{0}) << c.name << ": the mask lacks layer 5";
        // The last offset closes the last node's range, so it must equal the total number of
        // pairs.
        EXPECT_EQ(lists.offsets.back(), int(lists.pairs.size()));
    }
}

// All five lights reach the node, so only the sorting is at work. The base importances are chosen
// so that the order differs both from the order of adding and from the order of the bases.
TEST_F(ObjectLightListsTest, MostImportantFirst)
{
    StubRenderer r;
    LightSet lights;
    Light& plain = lights.NewLight(kLightDirectional);
    Light& shadowed = lights.NewLight(kLightDirectional);
    shadowed.SetShadows(1);
    Light& important = lights.NewLight(kLightDirectional);
    important.SetRenderMode(kLightRenderModeImportant);
    Light& notImportant = lights.NewLight(kLightDirectional);
    notImportant.SetRenderMode(kLightRenderModeNotImportant);
    Light& bright = lights.NewLight(kLightDirectional);
    lights.Add(kDirectionalLights, plain, 1.0f);
    lights.Add(kDirectionalLights, shadowed, 1.0f);
    lights.Add(kDirectionalLights, important, 0.01f);
    lights.Add(kDirectionalLights, notImportant, 500.0f);
    lights.Add(kDirectionalLights, bright, 50.0f);

    std::vector<VisibleNode> nodes = {UnitNodeAt(r, Vector3f(0, 0, 0))};
    const Lists lists = Compute(kRenderPathForward, nodes, lights.active);
    // The final values are 1000.01 for light 2, 50 for light 4, 16 for light 1, 1 for light 0 and
    // -500 for light 3. The render mode outweighs the base: 0.01 marked important beats 50, and
    // 500 marked not important comes last.
    EXPECT_EQ(lists.Of(0), (std::vector<int>{2, 4, 1, 0, 3}));
    EXPECT_FLOAT_EQ(lists.pairs[0].importance, 1000.01f);
    EXPECT_FLOAT_EQ(lists.pairs[2].importance, 16.0f)
        << "a shadowed directional light counts 16 times";
    EXPECT_FLOAT_EQ(lists.pairs[4].importance, -500.0f);
    // Directional lights do not count as off-screen, so the marker 7 has been overwritten with 0.
    EXPECT_EQ(nodes[0].litByOffscreenLights, 0);
}

// The coarse bounds let more nodes through than the lights really reach. Nodes 1 and 3 pass a
// coarse test and must still end up with empty lists.
TEST_F(ObjectLightListsTest, SpotAndPointLightsNeedTheExactTest)
{
    StubRenderer r;
    LightSet lights;
    // A spot at the origin along +z, range 20, a 30 degree cone; a point at
    // the origin with range 5, attenuated by distance.
    Light& spot = lights.NewLight(kLightSpot);
    spot.SetRange(20.0f);
    Light& point = lights.NewLight(kLightPoint);
    point.SetRange(5.0f);
    Light& offscreenPoint = lights.NewLight(kLightPoint);
    offscreenPoint.SetRange(5.0f);
    // These calls fix the indices used below: 0 is the spot, 1 the on-screen point, 2 the
    // off-screen point.
    lights.Add(kOnScreenSpotLights, spot, 1.0f);
    lights.Add(kOnScreenPointLights, point, 1.0f);
    lights.Add(kOffScreenPointLights, offscreenPoint, 0.5f);

    // Long and thin along (1, -1), centred at (4, 4): its world box reaches
    // the point light's sphere, the box itself stays 5.36 away.
    Matrix4x4f thin;
    // Turned by -45 degrees about z, with half lengths 4 and 0.3. Its centre is 5.66 from the
    // origin, and less 0.3 that leaves 5.36, outside the range of 5. The world box has half width
    // (4 + 0.3) · 0.707 = 3.04, so its near corner is at (0.96, 0.96), well inside the range.
    thin.SetTRS(Vector3f(4, 4, 0), Quaternionf(0, 0, -0.38268343f, 0.92387953f),
                Vector3f(4, 0.3f, 1));
    std::vector<VisibleNode> nodes = {
        UnitNodeAt(r, Vector3f(0, 0, 10)),  // in the cone, beyond the point lights
        UnitNodeAt(r, Vector3f(5, 0, 10)),  // beside the cone, inside its bounding box
        UnitNodeAt(r, Vector3f(0, 3, 0)),   // near the point lights
        MakeNode(r, thin, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), kNonUniformScaleTransform),
    };
    // These two checks guard the setup. If a coarse test already rejected the node, an empty list
    // would say nothing about the exact one.
    ASSERT_TRUE(
        IntersectAABBSphere(nodes[3].transformInfo.worldAABB, Sphere{Vector3f(0, 0, 0), 5.0f}));
    ASSERT_TRUE(
        IntersectAABBAABB(nodes[1].transformInfo.worldAABB, lights.active.lights[0].boundingBox));

    const Lists lists = Compute(kRenderPathForward, nodes, lights.active);
    EXPECT_EQ(lists.Of(0), std::vector<int>{0});
    // The cone opens 15 degrees to each side, so at z = 11, the far face of the node, its radius
    // is about 2.9. The node begins at x = 4.
    EXPECT_EQ(lists.Of(1), std::vector<int>{});
    // Both points lie 3 from the node's centre, so both are weakened by the same factor of 10. The
    // bases 1.0 and 0.5 become 0.1 and 0.05, which puts light 1 first.
    EXPECT_EQ(lists.Of(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(lists.Of(3), std::vector<int>{});
    // 1 / (1 + 25 · 9 / 25)
    EXPECT_FLOAT_EQ(lists.pairs[size_t(lists.offsets[2])].importance, 0.1f);
    EXPECT_EQ(nodes[0].litByOffscreenLights, 0);
    // Light 2 from an off-screen group reaches this node, so the flag is 1. Node 0 has only the
    // on-screen spot and gets 0.
    EXPECT_EQ(nodes[2].litByOffscreenLights, 1);
}

// With no function installed to ask whether a node's material needs the lists, the deferred path
// must treat every node as needing them.
TEST_F(ObjectLightListsTest, DeferredPathsWithoutTheMaterialTestListEveryNode)
{
    StubRenderer r;
    LightSet lights;
    lights.Add(kDirectionalLights, lights.NewLight(kLightDirectional), 1.0f);
    std::vector<VisibleNode> nodes = {UnitNodeAt(r, Vector3f(0, 0, 0))};
    // Takes the function out and keeps it for the last line. The check in between is an EXPECT,
    // which lets the test go on after a failure, so the function is put back either way.
    const auto installed =
        std::exchange(g_CameraShaderCalls.EntriesForTests().nodeNeedsLightList, nullptr);
    EXPECT_EQ(Compute(kRenderPathDeferred, nodes, lights.active).Of(0), std::vector<int>{0});
    g_CameraShaderCalls.EntriesForTests().nodeNeedsLightList = installed;
}

// Many nodes and every group: the jobs split the nodes, the combine step
// joins them.
TEST(ObjectLightListsWorkers, SameListsWithAnyWorkerCount)
{
    // Held by pointer because the nodes store the renderers' addresses, which must not move while
    // the vector grows.
    std::vector<std::unique_ptr<StubRenderer>> renderers;
    std::vector<VisibleNode> nodes;
    for (int i = 0; i < 700; ++i)
    {
        // Layers 0 to 2 in turn, and every seventh node lightmapped, so that masks and baked
        // lights give neighbouring nodes lists of different lengths.
        renderers.push_back(std::make_unique<StubRenderer>(i % 3, i % 7 == 0 ? 1 : -1));
        // A grid of 35 by 20 nodes at z = 8, with x from -17 to 17 and y from -10 to 9.
        nodes.push_back(UnitNodeAt(*renderers.back(),
                                   Vector3f(float(i % 35) - 17.0f, float(i / 35) - 10.0f, 8.0f)));
    }
    LightSet lights;
    const Vector3f positions[] = {Vector3f(0, 0, 0),   Vector3f(-5, 2, 0), Vector3f(3, 3, 6),
                                  Vector3f(-8, -4, 7), Vector3f(10, 0, 0), Vector3f(2, -6, 9)};
    lights.Add(kDirectionalLights, lights.NewLight(kLightDirectional), 0.7f);
    Light& shadowed = lights.NewLight(kLightDirectional);
    shadowed.SetShadows(2);
    lights.Add(kDirectionalLights, shadowed, 0.2f, 1);
    const int groups[] = {kOnScreenSpotLights,  kOnScreenSpotLights,  kOnScreenPointLights,
                          kOnScreenPointLights, kOffScreenSpotLights, kOffScreenPointLights};
    // These become lights 2 to 7, after the two directional ones. The groups array is already in
    // group order, as Add needs.
    for (int k = 0; k < 6; ++k)
    {
        const bool spot = groups[k] == kOnScreenSpotLights || groups[k] == kOffScreenSpotLights;
        Light& light = lights.NewLight(spot ? kLightSpot : kLightPoint);
        light.SetRange(12.0f);
        light.SetSpotAngle(60.0f);
        Matrix4x4f toLocal;
        // The inverse of a pure translation. Without a rotation the spots keep facing along +z,
        // towards the grid.
        toLocal.SetTranslate(-positions[k]);
        // Must come before Add, which copies the light's position.
        light.SetPlacement(positions[k], toLocal);
        // The lightmapping classes alternate between 0 and 1, and the light with k = 3 leaves out
        // layer 1, since ~2u clears bit 1.
        lights.Add(groups[k], light, 1.0f + 0.1f * float(k), k % 2, k == 3 ? ~2u : ~0u);
    }

    std::vector<Lists> results;
    for (int workers : {0, 1, 7})
    {
        // The queue is made anew for each worker count, which is why this test does not use the
        // fixture with its fixed three workers. With 0 workers the lists must come out complete as
        // well.
        CreateJobQueue(workers);
        // Compute writes into the nodes, so each run starts from an untouched copy.
        std::vector<VisibleNode> copy = nodes;
        results.push_back(Compute(kRenderPathForward, copy, lights.active));
        DestroyJobQueue();
    }
    ASSERT_EQ(results[0].offsets.size(), nodes.size() + 1);
    int spotOrPoint = 0, offscreen = 0;
    for (const LightPair& pair : results[0].pairs)
    {
        // Index 2 is the first spot and index 6, at k = 4, the first off-screen light.
        spotOrPoint += pair.lightIndex >= 2;
        offscreen += pair.lightIndex >= 6;
    }
    // Makes sure that the scene exercises the exact tests at all; equal but nearly empty lists
    // would prove little.
    EXPECT_GT(spotOrPoint, 100);
    EXPECT_GT(offscreen, 10);
    for (size_t w = 1; w < results.size(); ++w)
    {
        EXPECT_EQ(results[w].offsets, results[0].offsets) << w;
        ASSERT_EQ(results[w].pairs.size(), results[0].pairs.size()) << w;
        for (size_t k = 0; k < results[0].pairs.size(); ++k)
        {
            ASSERT_EQ(results[w].pairs[k].lightIndex, results[0].pairs[k].lightIndex)
                << w << " " << k;
            // Exact equality, not a tolerance: how the nodes are split among jobs must not change
            // the arithmetic for any single node.
            ASSERT_EQ(results[w].pairs[k].importance, results[0].pairs[k].importance)
                << w << " " << k;
        }
    }
    // Sorted within each node.
    for (size_t n = 0; n < nodes.size(); ++n)
        for (int k = results[0].offsets[n] + 1; k < results[0].offsets[n + 1]; ++k)
            EXPECT_GE(results[0].pairs[size_t(k) - 1].importance,
                      results[0].pairs[size_t(k)].importance);
}
}  // namespace
