// The registry of enabled lights: enabling order, re-adding, removal and the
// lights of a type on a layer.

#include <gtest/gtest.h>

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"

namespace
{
// The lights from first to next, checked against the registry's array.
std::vector<Light*> Walk(const LightRegistry& registry)
{
    // Follows the links from light to light; the array is a second view of the same registry, and
    // both must agree in content and order after every change.
    std::vector<Light*> lights;
    for (Light* light = registry.GetFirst(); light != nullptr;
         light = LightRegistry::GetNext(*light))
        lights.push_back(light);
    const std::vector<Light*> array(registry.GetLightArray(),
                                    registry.GetLightArray() + registry.GetCount());
    EXPECT_EQ(lights, array);
    return lights;
}

TEST(LightRegistry, KeepsEnablingOrderAndMovesARepeatedAddToTheEnd)
{
    TestLights lights;
    Light& a = lights.New();
    Light& b = lights.New();
    Light& c = lights.New();
    // Declared after the lights, so it is destroyed before them.
    LightRegistry registry;
    registry.Add(a);
    registry.Add(b);
    registry.Add(c);
    EXPECT_EQ(Walk(registry), (std::vector<Light*>{&a, &b, &c}));
    // A repeated add unlinks the light before appending it, so the count stays at 3.
    registry.Add(a);
    EXPECT_EQ(Walk(registry), (std::vector<Light*>{&b, &c, &a}));
    EXPECT_EQ(registry.GetCount(), 3u);

    // The middle, the last, one not in, then the only one.
    registry.Remove(c);
    EXPECT_EQ(Walk(registry), (std::vector<Light*>{&b, &a}));
    registry.Remove(a);
    // The second removal finds the light already out and must change nothing.
    registry.Remove(a);
    EXPECT_FALSE(a.IsInRegistry());
    EXPECT_EQ(Walk(registry), (std::vector<Light*>{&b}));
    registry.Remove(b);
    EXPECT_EQ(registry.GetFirst(), nullptr);
    EXPECT_EQ(registry.GetCount(), 0u);
    // A light removed earlier can join again, which needs its old links cleared.
    registry.Add(c);
    EXPECT_EQ(Walk(registry), (std::vector<Light*>{&c}));
}

// A light matches when its type is equal and its culling mask has the layer's bit. One whose mask
// is left at the default matches every layer.
TEST(LightRegistry, LightsOfATypeOnALayer)
{
    TestLights lights;
    Light& spotAll = lights.New();
    Light& pointLayer3 = lights.New();
    Light& spotLayer3 = lights.New();
    Light& spotLayer0 = lights.New();
    spotAll.SetType(kLightSpot);
    pointLayer3.SetCullingMask(1u << 3);
    spotLayer3.SetType(kLightSpot);
    spotLayer3.SetCullingMask(1u << 3);
    spotLayer0.SetType(kLightSpot);
    spotLayer0.SetCullingMask(1u);
    LightRegistry registry;
    // Added in an order other than that of creation, so the expected lists show that results
    // follow the registry.
    for (Light* light : {&spotLayer3, &pointLayer3, &spotAll, &spotLayer0})
        registry.Add(*light);

    struct Case
    {
        int type, layer;
        std::vector<Light*> expected;
    };
    // Layer 35 behaves as 35 - 32 = 3. The empty lists cover a layer outside the point light's
    // mask and a type that was never added.
    const Case cases[] = {
        {kLightSpot, 3, {&spotLayer3, &spotAll}},
        {kLightSpot, 35, {&spotLayer3, &spotAll}},  // layer modulo 32
        {kLightSpot, 0, {&spotAll, &spotLayer0}},
        {kLightPoint, 3, {&pointLayer3}},
        {kLightPoint, 4, {}},
        {kLightDirectional, 3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registry.GetLights(c.type, c.layer), c.expected) << c.type << " " << c.layer;
}

// The light outlives the registry here, so a link left behind would point into a destroyed object.
TEST(LightRegistry, ALightStillInWhenTheRegistryGoesIsUnlinked)
{
    TestLights lights;
    Light& light = lights.New();
    {
        LightRegistry registry;
        registry.Add(light);
    }
    EXPECT_FALSE(light.IsInRegistry());
}

TEST(LightRegistry, ALightBelongsToOneRegistryAndLeavesItWhenDestroyed)
{
    TestLights lights;
    Light& a = lights.New();
    Light& b = lights.New();
    LightRegistry first, second;
    first.Add(a);
    first.Add(b);
    // Another registry's removal leaves the light where it is.
    second.Remove(a);
    EXPECT_EQ(first.GetFirst(), &a);
    EXPECT_EQ(first.GetCount(), 2u);
    EXPECT_EQ(second.GetCount(), 0u);
    // Adding it elsewhere moves it.
    second.Add(a);
    EXPECT_EQ(first.GetFirst(), &b);
    EXPECT_EQ(first.GetCount(), 1u);
    EXPECT_EQ(second.GetFirst(), &a);

    // A light destroyed while listed is unlinked.
    Light* c = static_cast<Light*>(
        CreateObjectFromClassID(ClassID(Light), 0, kMemBaseObject, kCreateObjectDefault));
    first.Add(*c);
    DestroySingleObject(c);
    EXPECT_EQ(first.GetCount(), 1u);
    // The destroyed light stood right after this one, so its link must now be null instead of
    // pointing at freed memory.
    EXPECT_EQ(LightRegistry::GetNext(b), nullptr);
    second.Remove(a);
    first.Remove(b);
}
}  // namespace
