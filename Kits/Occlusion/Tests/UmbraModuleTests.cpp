// The occlusion module over a kit that keeps no baked data: what culling can
// rely on when nothing is ever occluded.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CullSceneNodes.h"
#include "Runtime/Camera/IUmbra.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The module made and freed through the module lifecycle lists.
class UmbraModuleTest : public ::testing::Test
{
protected:
    // Registration and creation are separate steps: InitializeModules fills the lists, and only
    // invoking initialize makes the module.
    UmbraModuleTest()
    {
        InitializeModules(m_Lifecycle);
        m_Lifecycle.initialize.Invoke();
    }
    // Empties the interface slot again, which the lifecycle test depends on when it expects null
    // at its start.
    ~UmbraModuleTest() override { m_Lifecycle.cleanup.Invoke(); }

    // Dereferences the slot unchecked, so it is valid only between the fixture's initialize and
    // cleanup.
    IUmbra& Umbra() { return *GetIUmbra(); }

    ModuleLifecycleCallbacks m_Lifecycle;
};

std::vector<int32_t> Range(const UmbraIndexRange& range)
{
    // Copies the window [first, first + count), so entries outside it never take part in a
    // comparison.
    return std::vector<int32_t>(range.indices + range.first,
                                range.indices + range.first + range.count);
}

TEST(UmbraModuleLifecycle, TheSlotHoldsTheModuleFromCreationToDestruction)
{
    EXPECT_EQ(GetIUmbra(), nullptr);
    ModuleLifecycleCallbacks lifecycle;
    InitializeModules(lifecycle);
    // Still null: registering the callbacks must not create the module by itself.
    EXPECT_EQ(GetIUmbra(), nullptr);
    lifecycle.initialize.Invoke();
    EXPECT_NE(GetIUmbra(), nullptr);
    lifecycle.cleanup.Invoke();
    EXPECT_EQ(GetIUmbra(), nullptr);
}

TEST_F(UmbraModuleTest, NoDataIsAcceptedAndWithoutATomeEverythingIsEmpty)
{
    const uint8_t bytes[] = {1, 2, 3, 4};
    // Null bytes or a zero size return before the kit is asked, so neither call may log the
    // warning expected further down.
    EXPECT_EQ(Umbra().LoadTome(nullptr, 4), nullptr);
    EXPECT_EQ(Umbra().LoadTome(bytes, 0), nullptr);
    EXPECT_TRUE(TestLog::Reports().empty()) << "no bytes: no warning";

    TestLog::ExpectWarning("Loading deprecated Occlusion Culling is not supported. Please rebake "
                           "the occlusion culling data.");
    EXPECT_EQ(Umbra().LoadTome(bytes, sizeof(bytes)), nullptr);

    Umbra().UnloadTome(nullptr);
    EXPECT_EQ(Umbra().GetTomeSize(nullptr), 0u);
    EXPECT_EQ(Umbra().GetStaticObjectCount(nullptr), 0);
    // The null tome makes SetPortalState return before it touches the word; 0xA5 has bit 0 set and
    // others clear, so a wrong overwrite would show.
    uint32_t gates = 0xA5u;
    Umbra().SetPortalState(nullptr, &gates, 0, true);
    EXPECT_EQ(gates, 0xA5u);
    EXPECT_EQ(Umbra().CreateGateStates(), nullptr);
}

TEST_F(UmbraModuleTest, EveryCullKeepsEveryIndex)
{
    // Without a tome both counts are 0, yet the lists, their arrays and the buffer are still
    // allocated and must be destroyed.
    UmbraVisibility* visibility = Umbra().CreateVisibility(nullptr, nullptr, kMemCulling);
    ASSERT_NE(visibility, nullptr);
    EXPECT_EQ(visibility->objects->size, 0);
    EXPECT_EQ(visibility->objects->capacity, 0);
    EXPECT_EQ(visibility->clusters->capacity, 0);

    const AABB boxes[] = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)),
                          AABB(Vector3f(1e6f, 0, 0), Vector3f(0, 0, 0)),
                          AABB(Vector3f(0, -5, 9), Vector3f(2, 2, 2))};
    // The values index boxes, and their unsorted order shows that culling compacts the list
    // without sorting it.
    int32_t storage[] = {2, 0, 1};
    IndexList list{storage, 3};
    Umbra().CullNodesByOcclusionBuffer(boxes, Umbra().GetOcclusionBuffer(visibility), list);
    EXPECT_EQ(std::vector<int32_t>(storage, storage + list.size), (std::vector<int32_t>{2, 0, 1}));
    CullSceneNodes::UmbraQuery(boxes, visibility->occlusionBuffer, list);
    EXPECT_EQ(list.size, 3);

    // The portal query answers "no data": occlusion is off for that frame.
    CullingParameters parameters{};
    // True stands for "no data" here, not for a successful query.
    EXPECT_TRUE(Umbra().QueryPortalVisibility(visibility, parameters, 0, 0, 1));

    UmbraShadowCullingData* shadow = Umbra().CreateShadowCullingData();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(shadow) % 16, 0u);
    const float direction[3] = {0, -1, 0};
    // The expected 0 is kStatusOk. Null receiver bounds go with a pair count of 0.
    EXPECT_EQ(Umbra().PrepareShadowCulling(shadow, visibility, parameters, direction, nullptr, 0),
              0);
    // The outer 9s lie outside the range that starts at 1 and spans 3 entries. Taken as indices
    // they would read past the three boxes.
    int32_t casters[] = {9, 2, 0, 1, 9};
    // The two lists take different paths: static casters go to the kit's query as a whole, dynamic
    // ones are tested box by box.
    for (int nodeList : {kCullStaticRenderers, kCullDynamicRenderers})
    {
        // Built anew in each pass because CullShadowCasters writes the new count back into it.
        UmbraIndexRange range{casters, 1, 3};
        const UmbraShadowCasterCullingJob job{nodeList, boxes, shadow, nullptr, nullptr};
        EXPECT_EQ(Umbra().CullShadowCasters(job, range, 0), 3) << nodeList;
        EXPECT_EQ(Range(range), (std::vector<int32_t>{2, 0, 1})) << nodeList;
    }
    Umbra().DestroyShadowCullingData(shadow);
    // True because CreateVisibility was given no object array and allocated one itself.
    Umbra().DestroyVisibility(visibility, true, kMemCulling);
    Umbra().DestroyVisibility(nullptr, true, kMemCulling);

    // The camera's own visibility over an object array it does not own.
    int32_t objects[4];
    // Here the array is on the stack: the visibility borrows it, and passing false below keeps it
    // from being freed.
    UmbraVisibility* camera = Umbra().CreateVisibility(nullptr, objects, kMemCulling);
    EXPECT_EQ(camera->objects->indices, objects);
    Umbra().DestroyVisibility(camera, false, kMemCulling);
}

TEST_F(UmbraModuleTest, CulledLightsKeepTheFlaggedOnesFirst)
{
    UmbraVisibility* visibility = Umbra().CreateVisibility(nullptr, nullptr, kMemCulling);
    UmbraCullingOutput output{nullptr, 0, 0, visibility, false};
    const float spheres[5][4] = {
        {0, 0, 0, 1}, {5, 0, 0, 2}, {0, 5, 0, 1}, {0, 0, 5, 3}, {9, 9, 9, 1}};
    // Indexed by light, not by position in the range: lights 1 and 3 are flagged.
    const int32_t flags[5] = {0, 1, 0, 1, 0};
    const UmbraLightCullingJob job{&output, nullptr, nullptr, spheres, flags};

    // The leading 7 sits before the range and has no sphere or flag, so it must be neither read
    // nor moved.
    int32_t lights[] = {7, 0, 1, 2, 3, 4};
    UmbraIndexRange range{lights, 1, 5};
    Umbra().CullLights(job, range);
    EXPECT_EQ(Range(range), (std::vector<int32_t>{0, 1, 2, 3, 4})) << "occlusion off: unchanged";

    // The job points at output, so the same job sees this change.
    output.useOcclusion = true;
    Umbra().CullLights(job, range);
    // Flagged 1 and 3 move to the front in their order; 0, 2 and 4 follow in theirs.
    EXPECT_EQ(Range(range), (std::vector<int32_t>{1, 3, 0, 2, 4}));
    EXPECT_EQ(lights[0], 7);
    Umbra().DestroyVisibility(visibility, true, kMemCulling);
}

TEST_F(UmbraModuleTest, CombinedVisibilityListsEachIndexOnceInTheOrderFound)
{
    // The first array receives the union, so it has room for 8 entries although only 3 are in use.
    int32_t first[8] = {4, 1, 6};
    int32_t second[3] = {6, 2, 4};
    int32_t third[2] = {0, 2};
    int32_t clusters[3][4] = {{1, 0}, {1, 3}, {2}};
    UmbraIndexList objectLists[3] = {{first, 3, 8}, {second, 3, 3}, {third, 2, 2}};
    UmbraIndexList clusterLists[3] = {
        {clusters[0], 2, 4}, {clusters[1], 2, 4}, {clusters[2], 1, 4}};
    // Lends its one occlusion buffer to all three visibilities, since combining dereferences every
    // job's buffer.
    UmbraVisibility* made = Umbra().CreateVisibility(nullptr, nullptr, kMemCulling);
    UmbraVisibility visibilities[3];
    UmbraVisibility* jobs[3];
    for (int j = 0; j < 3; ++j)
    {
        visibilities[j] = UmbraVisibility{&objectLists[j], made->occlusionBuffer, &clusterLists[j]};
        jobs[j] = &visibilities[j];
    }

    // With a single job nothing is merged; visibleCount goes from 0 to the size of the first list.
    UmbraCullingOutput one{first, 0, 8, &visibilities[0], true};
    Umbra().CombineVisibility(one, nullptr, jobs, 1);
    EXPECT_EQ(one.visibleCount, 3);
    EXPECT_EQ(std::vector<int32_t>(first, first + 3), (std::vector<int32_t>{4, 1, 6}));

    UmbraCullingOutput all{first, 0, 8, &visibilities[0], true};
    Umbra().CombineVisibility(all, nullptr, jobs, 3);
    // From {6, 2, 4} only 2 is new, and from {0, 2} only 0, so 4, 1, 6 grows by 2 and then 0.
    EXPECT_EQ(std::vector<int32_t>(first, first + all.visibleCount),
              (std::vector<int32_t>{4, 1, 6, 2, 0}));
    // The new size must reach the visibility's own list too, not just visibleCount.
    EXPECT_EQ(objectLists[0].size, 5);
    // With no tome the first list's capacity of 4 bounds the cluster indices; 3 comes from the
    // second job and 2 from the third.
    EXPECT_EQ(std::vector<int32_t>(clusters[0], clusters[0] + clusterLists[0].size),
              (std::vector<int32_t>{1, 0, 3, 2}));

    Umbra().DestroyVisibility(made, true, kMemCulling);
}
}  // namespace
