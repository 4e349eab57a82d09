// What the deferred loops share: the stencil bits of the layers that lights
// exclude, and the two node orders.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Checks how layers that lights exclude are mapped to stencil bits, and the two comparison
// functions that sort render nodes. Layers turns layer numbers into a mask for both stencil tests:
// the first test fills a table from a fixed mask and queries it with culling masks, the second
// collects the excluded layers from lights in the registry. The order test starts two nodes from
// the same Node() baseline, changes a key in each, and compares them in both directions, so a tie
// can be told from a wrong order.
constexpr uint32_t Layers(std::initializer_list<int> layers)
{
    uint32_t mask = 0;
    for (int layer : layers)
        mask |= 1u << layer;
    return mask;
}

TEST(LightLayerStencil, TheFirstFourExcludedLayersGetBitsThreeToZero)
{
    // Bits are handed out in ascending layer order, so 2, 5, 9 and 12 get 3, 2, 1 and 0. Layer 20
    // comes fifth and gets -1, yet it stays in excludedMask and in the count of 5.
    LightLayerStencilTable table;
    BuildLightLayerStencilTable(table, Layers({2, 5, 9, 12, 20}));
    EXPECT_EQ(table.excludedMask, Layers({2, 5, 9, 12, 20}));
    EXPECT_EQ(table.excludedCount, 5);
    for (int layer = 0; layer < 32; ++layer)
    {
        const int expected = layer == 2    ? 3
                             : layer == 5  ? 2
                             : layer == 9  ? 1
                             : layer == 12 ? 0
                                           : -1;
        EXPECT_EQ(table.layerBits[layer], expected) << layer;
    }

    struct Case
    {
        // A light's bits are those of the excluded layers its culling mask lacks. Without layers 2
        // and 12 that is bit 3 and bit 0, so 9; a mask of 0 lacks all four layers that have a bit,
        // so 0xF.
        uint32_t cullingMask;
        uint32_t bits;
    } cases[] = {
        {~0u, 0},           {~Layers({5}), 1u << 2}, {~Layers({2, 12}), (1u << 3) | 1u},
        {~Layers({20}), 0},  // the fifth excluded layer has no bit: the light lights it
        {~Layers({7}), 0},   // a layer no light excludes
        {0, 0xFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLightLayerStencilBits(c.cullingMask, table), c.bits)
            << std::hex << c.cullingMask;
}

TEST(LightLayerStencil, LightsExcludeTheLayersOutsideTheirMasks)
{
    // Only a registry made here is destroyed at the end. One that already exists must hold no
    // excluding lights, or the check for 0 fails.
    const bool madeRegistry = GetLightRegistryPtr() == nullptr;
    if (madeRegistry)
        CreateLightRegistry();
    EXPECT_EQ(GetExcludedLightLayers(), 0u) << "no lights";
    {
        TestLights lights;
        // The result is the union over the lights: nothing from ~0u, layer 3, then layers 4 and
        // 30. The mask 0u would add all 32 layers if it were not skipped.
        const uint32_t masks[] = {~0u, ~Layers({3}), 0u, ~Layers({4, 30})};
        for (uint32_t mask : masks)
        {
            Light& light = lights.New();
            light.SetCullingMask(mask);
            GetLightRegistryPtr()->Add(light);
        }
        // The light that lights nothing excludes nothing.
        EXPECT_EQ(GetExcludedLightLayers(), Layers({3, 4, 30}));
        for (Light* light = GetLightRegistryPtr()->GetFirst(); light != nullptr;)
        {
            // The next light is read before Remove, because the walk can't rely on the links of a
            // light that has left the list.
            Light* next = LightRegistry::GetNext(*light);
            GetLightRegistryPtr()->Remove(*light);
            light = next;
        }
    }
    if (madeRegistry)
        DestroyLightRegistry();
}

// The shared baseline: two fresh nodes tie on every key, so a case's result comes from the fields
// it sets itself.
RenderNodeData Node()
{
    RenderNodeData node{};
    node.queue = 2000;
    node.distanceKey = -10.0f;
    return node;
}

TEST(DeferredNodeOrder, EachKeyDecidesWhenTheEarlierOnesAreEqual)
{
    // Two materials whose instance IDs order them.
    Material* first = Material::NewMaterialObject();
    Material* second = Material::NewMaterialObject();
    // The material case needs the lower instance ID in first, and creation order is not relied on
    // for that.
    if (second->GetInstanceID() < first->GetInstanceID())
        std::swap(first, second);

    struct Case
    {
        const char* key;
        void (*makeA)(RenderNodeData&);  // a, which must come first
        void (*makeB)(RenderNodeData&);
        bool coarse;
        // Set when DeferredLess ignores the key: it must then return false both ways, which means
        // a tie.
        bool prePassOnly;
    };
    // The lambdas below must convert to plain function pointers, so they can't capture. Static
    // locals can be used without a capture.
    static Material* s_First;
    static Material* s_Second;
    s_First = first;
    s_Second = second;
    // Where a case sets a second field, that field argues for b, which proves the named key is
    // compared first. In the material case a is farther (-9 against -1) and would lose on
    // distance.
    const Case cases[] = {
        {"sorting word", [](RenderNodeData& n) { n.sortingKey = 1; },
         [](RenderNodeData& n) { n.sortingKey = 2; }, false, false},
        {"queue", [](RenderNodeData& n) { n.queue = 1000; },
         [](RenderNodeData& n) { n.queue = 2000; }, false, false},
        // Coarse distance: the far node's key bits are larger, so it comes
        // later, before the lightmaps decide.
        {"coarse distance", [](RenderNodeData& n) { n.distanceKey = -1.0f, n.lightmapIndices = 5; },
         [](RenderNodeData& n) { n.distanceKey = -1000.0f, n.lightmapIndices = 1; }, true, false},
        {"lightmaps", [](RenderNodeData& n) { n.lightmapIndices = 1; },
         [](RenderNodeData& n) { n.lightmapIndices = 2; }, false, false},
        {"larger batch mesh first", [](RenderNodeData& n) { n.batchMeshID = 9; },
         [](RenderNodeData& n) { n.batchMeshID = 3; }, false, false},
        {"material", [](RenderNodeData& n) { n.material = s_First, n.distanceKey = -9.0f; },
         [](RenderNodeData& n) { n.material = s_Second, n.distanceKey = -1.0f; }, false, false},
        {"nearest first", [](RenderNodeData& n) { n.distanceKey = -1.0f; },
         [](RenderNodeData& n) { n.distanceKey = -5.0f; }, false, false},
        {"larger custom order first", [](RenderNodeData& n) { n.customOrder = 7; },
         [](RenderNodeData& n) { n.customOrder = 2; }, false, true},
    };
    for (const Case& c : cases)
    {
        RenderNodeData a = Node(), b = Node();
        c.makeA(a);
        c.makeB(b);
        EXPECT_TRUE(RenderLoopSort::PrePassLess(c.coarse, a, b)) << c.key;
        EXPECT_FALSE(RenderLoopSort::PrePassLess(c.coarse, b, a)) << c.key;
        EXPECT_EQ(RenderLoopSort::DeferredLess(c.coarse, a, b), !c.prePassOnly) << c.key;
        EXPECT_FALSE(RenderLoopSort::DeferredLess(c.coarse, b, a)) << c.key;
    }
    DestroySingleObject(first);
    DestroySingleObject(second);
}
}  // namespace
