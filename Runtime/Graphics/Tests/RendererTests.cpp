// The renderer component: sorting keys, scene membership through the
// dirty-renderer list, lightmap indices, materials and the stored form.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/Animation/Assets/AnimationClipRecords.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Tests/RendererStoredForm.h"
#include "Runtime/Graphics/Tests/TestBoxRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/IEnlighten.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

// NewRenderer asks for a "ParticleRenderer" component and casts what it finds to TestBoxRenderer,
// so in this program the class ID of ParticleRenderer has to create a TestBoxRenderer. The cast
// there is unchecked and relies on it.
TAVIX_IMPLEMENT_CLASS(TestBoxRenderer);

namespace
{
// Owns the game objects a test makes and leaves the state shared by all renderers empty for the
// next test. Objects made with NewObjectOfClass are not in its list, so the tests that make them
// destroy them themselves.
class RendererTest : public ::testing::Test
{
protected:
    ~RendererTest() override
    {
        // Last made goes first. The dirty list and s_Updated are static and outlive the test, so
        // both are emptied once the objects are gone; otherwise the next test could find this
        // one's entries, and s_Updated would hold pointers to destroyed renderers.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it);
        Renderer::UpdateDirtyRenderers();
        TestBoxRenderer::s_Updated.clear();
    }

    // The new renderer has not been through UpdateDirtyRenderers yet, so it is not in the scene on
    // return. Tests that need it there flush the list first. With active false the game object is
    // created inactive.
    TestBoxRenderer& NewRenderer(bool active = true)
    {
        const char* components[] = {"Transform", "ParticleRenderer"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("R", active, 0, components, 2);
        m_GameObjects.push_back(&gameObject);
        return *static_cast<TestBoxRenderer*>(
            gameObject.QueryComponentExactClass(ClassID(ParticleRenderer)));
    }

    // Records the object events of a renderer, with whether it was in the scene.
    static void RecordEvent(void* user, Object* object, int kind)
    {
        // The user pointer is the vector given to AddEvent. Reading IsInScene inside the callback
        // shows the order of things: "1 out" means the renderer had already left the scene when
        // event 1 was sent.
        auto* events = static_cast<std::vector<std::string>*>(user);
        auto* renderer = static_cast<Renderer*>(object);
        events->push_back(std::to_string(kind) + (renderer->IsInScene() ? " in" : " out"));
    }

    // In order of creation, which the destructor walks backwards.
    std::vector<GameObject*> m_GameObjects;
};

// The key holds the layer in its upper and the order in its lower sixteen bits, each raised by
// 32768 so that negative values sort below positive ones as unsigned numbers. Layer 1 gives 0x8001
// and order -5 gives 0x7FFB, together 0x80017FFB.
TEST(RendererSortingKey, KeysFollowLayerThenOrderAsUnsignedNumbers)
{
    struct Case
    {
        int layer, order;
        uint32_t key;
    };
    const Case cases[] = {
        {0, -32768, 0x80000000u}, {0, 32767, 0x8000FFFFu}, {-1, 0, 0x7FFF8000u},
        {0, 0, 0x80008000u},      {1, -5, 0x80017FFBu},    {-32768, -32768, 0x00000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Renderer::MakeSortingKey(c.layer, c.order), c.key) << c.layer << " " << c.order;
    std::vector<std::pair<int, int>> pairs = {{1, -5}, {-1, 7}, {0, 32767}, {0, -32768}, {-1, -7}};
    std::vector<std::pair<int, int>> byKey = pairs;
    // std::pair compares the layer first and then the signed order, which is the wanted order.
    // Sorting the same pairs by key must give the same list: (-1,-7), (-1,7), (0,-32768),
    // (0,32767), (1,-5).
    std::sort(pairs.begin(), pairs.end());
    std::sort(byKey.begin(), byKey.end(),
              [](auto a, auto b)
              {
                  return Renderer::MakeSortingKey(a.first, a.second) <
                         Renderer::MakeSortingKey(b.first, b.second);
              });
    EXPECT_EQ(byKey, pairs);
}

TEST_F(RendererTest, SortingOrderKeepsItsLowSixteenBits)
{
    TestBoxRenderer& r = NewRenderer();
    EXPECT_EQ(r.GetSortingKey(), 0x80008000u);
    // 40000 does not fit a signed sixteen-bit number and wraps to 40000 - 65536 = -25536. The key
    // is built from the wrapped value, not from the argument.
    r.SetSortingOrder(40000);
    EXPECT_EQ(r.GetSortingOrder(), -25536);
    EXPECT_EQ(r.GetSortingKey(), Renderer::MakeSortingKey(0, -25536));
    // This is 105536, whose low sixteen bits are 40000 again, so the stored order stays -25536.
    r.SetSortingOrder(-25536 + 65536 * 2);
    EXPECT_EQ(r.GetSortingOrder(), -25536);
}

// Leaving and entering are not symmetric. SetEnabled(false) takes the renderer out of the scene
// within the call, while SetEnabled(true) only queues it, and it enters when UpdateDirtyRenderers
// runs. Code that enables a renderer can't rely on its scene handle before that.
TEST_F(RendererTest, DisablingLeavesTheSceneAtOnceAndEnablingWaitsForTheDirtyList)
{
    TestBoxRenderer& r = NewRenderer();
    Renderer::UpdateDirtyRenderers();
    ASSERT_TRUE(r.IsInScene());
    EXPECT_EQ(GetRendererScene().GetNode(r.GetSceneHandle()).renderer, &r);
    std::vector<std::string> events;
    r.AddEvent(&RecordEvent, &events);

    r.SetEnabled(false);
    EXPECT_FALSE(r.IsInScene());
    EXPECT_EQ(events, std::vector<std::string>{"1 out"});

    r.SetEnabled(true);
    EXPECT_FALSE(r.IsInScene());
    EXPECT_TRUE(r.IsDirtyQueued());
    Renderer::UpdateDirtyRenderers();
    EXPECT_TRUE(r.IsInScene());
    EXPECT_FALSE(r.IsDirtyQueued());
    // The renderer lives until the fixture's destructor, after this local vector is gone. A
    // callback left registered could then write into a dead vector.
    r.RemoveEvent(&RecordEvent, &events);
}

// Leaving the scene sends the invisible call only if the renderer was marked visible.
// RendererBecameVisible is called by hand here, since nothing is culled in the test; after the
// second entry it is not called, so the count stays at 1.
TEST_F(RendererTest, AVisibleRendererLeavingTheSceneBecomesInvisible)
{
    TestBoxRenderer& r = NewRenderer();
    Renderer::UpdateDirtyRenderers();
    r.RendererBecameVisible();
    EXPECT_TRUE(r.IsVisible());
    r.SetVisible(false);
    EXPECT_EQ(r.invisibleCalls, 1);
    EXPECT_FALSE(r.IsVisible());
    // Not visible any more: leaving again sends nothing.
    r.SetVisible(true);
    Renderer::UpdateDirtyRenderers();
    r.SetVisible(false);
    EXPECT_EQ(r.invisibleCalls, 1);
}

TEST_F(RendererTest, TheLastQueuedIsUpdatedFirstAndNoneIsQueuedTwice)
{
    TestBoxRenderer& a = NewRenderer();
    TestBoxRenderer& b = NewRenderer();
    // Both new renderers are taken off the list first and the record is cleared, so s_Updated
    // holds just the updates caused by the calls below.
    Renderer::UpdateDirtyRenderers();
    TestBoxRenderer::s_Updated.clear();
    a.SetEnabled(false);
    b.SetEnabled(false);
    a.SetEnabled(true);
    b.SetEnabled(true);
    // The renderer a was queued before b. If this call queued it again, it would appear twice or
    // move ahead of b; the expected result b, a shows that it keeps its single, older place.
    a.SetGameObjectActive(true);  // already queued
    Renderer::UpdateDirtyRenderers();
    EXPECT_EQ(TestBoxRenderer::s_Updated, (std::vector<TestBoxRenderer*>{&b, &a}));
}

TEST_F(RendererTest, RenderersWithoutAnActiveGameObjectNeverEnter)
{
    TestBoxRenderer& inactive = NewRenderer(false);
    Renderer::UpdateDirtyRenderers();
    EXPECT_FALSE(inactive.IsInScene());

    // A renderer with no game object at all. SetVisible and UpdateRenderer are called directly, so
    // it is the update itself that has to refuse the scene, not just a missing place in the dirty
    // list.
    auto* loose = NewObjectOfClass<TestBoxRenderer>();
    loose->SetVisible(true);
    loose->UpdateRenderer();
    EXPECT_FALSE(loose->IsInScene());
    DestroySingleObject(loose);
}

// Moving the transform only marks the renderer. The first GetWorldAABB does the transform update
// and clears both flags, and the second answers from the stored box, so the update count rises by
// one over two calls.
TEST_F(RendererTest, WorldBoundsFollowTheTransformAndClearBothFlags)
{
    TestBoxRenderer& r = NewRenderer();
    Renderer::UpdateDirtyRenderers();
    r.GetGameObject().GetTransform()->SetPosition(Vector3f(5, 0, 0));
    EXPECT_TRUE(r.IsTransformDirty());
    const int updates = r.transformUpdates;
    AABB bounds;
    r.GetWorldAABB(bounds);
    EXPECT_EQ(bounds.m_Center, Vector3f(5, 0, 0));
    EXPECT_FALSE(r.IsTransformDirty());
    EXPECT_FALSE(r.IsBoundsDirty());
    r.GetWorldAABB(bounds);
    EXPECT_EQ(r.transformUpdates, updates + 1);
    // The move queued the scene's bounds refresh.
    EXPECT_TRUE(GetRendererScene().GetNode(r.GetSceneHandle()).boundsDirty);
}

// Covers two functions: GetRendererWorldBounds answers in world space and GetRendererBounds in the
// object's own space. Both return false and write a zero box when there is nothing to bound, so a
// caller's old values never remain.
TEST_F(RendererTest, RendererBoundsOfAGameObjectInWorldAndInItsOwnSpace)
{
    const AABB zero(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    const char* components[] = {"Transform"};
    GameObject& bare = CreateGameObjectWithHideFlags("Bare", true, 0, components, 1);
    m_GameObjects.push_back(&bare);
    // Filled with nines so that the zeros checked below must have been written by the call. The
    // extent is refilled before the second function for the same reason.
    AABB box(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(GetRendererWorldBounds(bare, box));
    EXPECT_EQ(box.m_Center, zero.m_Center);
    EXPECT_EQ(box.m_Extent, zero.m_Extent);
    box.m_Extent = Vector3f(9, 9, 9);
    EXPECT_FALSE(bare.GetRendererBounds(box));
    EXPECT_EQ(box.m_Extent, zero.m_Extent);

    TestBoxRenderer& r = NewRenderer();
    Transform& transform = *r.GetGameObject().GetTransform();
    transform.SetPosition(Vector3f(5, 0, 0));
    transform.SetLocalScale(Vector3f(2, 3, 4));
    ASSERT_TRUE(GetRendererWorldBounds(r.GetGameObject(), box));
    // The default local box is centred on the origin with half-extents of 1, so position 5 moves
    // the centre and the scale (2, 3, 4) becomes the extent directly.
    EXPECT_EQ(box.m_Center, Vector3f(5, 0, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(2, 3, 4));
    EXPECT_EQ(GetRendererWorldBounds(r.GetGameObject()).m_Extent, Vector3f(2, 3, 4));

    // The object-space form refreshes a moved renderer first.
    r.localBox = AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 1, 1));
    // The move marks the renderer dirty, so the new local box is picked up by the refresh. In
    // world space the centre is -5 + 2 * 1 = -3 with x extent 2 * 0.5 = 1; taken back, (-3 + 5) /
    // 2 = 1 and 1 / 2 = 0.5.
    transform.SetPosition(Vector3f(-5, 0, 0));
    ASSERT_TRUE(r.IsTransformDirty());
    ASSERT_TRUE(r.GetGameObject().GetRendererBounds(box));
    EXPECT_FALSE(r.IsTransformDirty());
    EXPECT_NEAR(box.m_Center.x, 1.0f, 1e-6f);
    EXPECT_NEAR(box.m_Extent.x, 0.5f, 1e-6f);
    EXPECT_NEAR(box.m_Extent.z, 1.0f, 1e-6f);

    // A box of zero extent counts as having no bounds. The renderer is there, but both functions
    // answer false as they did for the object without one.
    r.localBox = zero;
    transform.SetPosition(Vector3f(1, 0, 0));
    EXPECT_FALSE(r.GetGameObject().GetRendererBounds(box));
    EXPECT_EQ(box.m_Center, zero.m_Center);
    EXPECT_FALSE(GetRendererWorldBounds(r.GetGameObject(), box));
}

// The result is the union of the listed renderers' world boxes, brought into the group's own
// space. It is computed anew on each call and replaces what the box held, so one box can be reused
// throughout.
TEST_F(RendererTest, LODGroupLocalBoundsHoldEveryLevelsRenderers)
{
    const char* components[] = {"Transform", "LODGroup"};
    GameObject& groupObject = CreateGameObjectWithHideFlags("Group", false, 0, components, 2);
    m_GameObjects.push_back(&groupObject);
    auto& group = *static_cast<LODGroup*>(groupObject.QueryComponentExactClass(ClassID(LODGroup)));
    // Starts from no levels, whatever a new group holds, so the first call sees nothing to add.
    group.m_LODs.clear();
    // An empty box has a minimum of plus infinity and a maximum of minus infinity, the values that
    // any first point replaces. The bit patterns are compared, so a very large finite number does
    // not pass for infinity.
    auto isEmpty = [](const MinMaxAABB& box)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            uint32_t low, high;
            std::memcpy(&low, &box.m_Min[axis], 4);
            std::memcpy(&high, &box.m_Max[axis], 4);
            if (low != 0x7F800000u || high != 0xFF800000u)
                return false;
        }
        return true;
    };
    MinMaxAABB box(Vector3f(1, 1, 1), Vector3f(2, 2, 2));
    LODGroup::CalculateLocalBounds(box, group);
    EXPECT_TRUE(isEmpty(box));

    // Unresolved references and renderers without bounds add nothing.
    TestBoxRenderer& flat = NewRenderer();
    flat.localBox = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // One reference that names no renderer and one renderer whose box is zero. If the zero box
    // were added, the result would grow to include the origin instead of staying empty.
    group.m_LODs.emplace_back().renderers = {LODRenderer{PPtr<Renderer>()},
                                             LODRenderer{PPtr<Renderer>(&flat)}};
    LODGroup::CalculateLocalBounds(box, group);
    EXPECT_TRUE(isEmpty(box));

    TestBoxRenderer& r = NewRenderer();
    r.localBox = AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 1, 1));
    r.GetGameObject().GetTransform()->SetPosition(Vector3f(3, 0, 0));
    group.m_LODs.emplace_back().renderers = {LODRenderer{PPtr<Renderer>(&r)}};
    LODGroup::CalculateLocalBounds(box, group);
    // Local centre 1 plus position 3 gives 4, and half-extent 0.5 gives 3.5 to 4.5. The group is
    // still at the origin with scale 1, so its space equals world space.
    EXPECT_EQ(box.m_Min, Vector3f(3.5f, -1, -1));
    EXPECT_EQ(box.m_Max, Vector3f(4.5f, 1, 1));
    // Listed in a second level: the same box.
    group.m_LODs.emplace_back().renderers = {LODRenderer{PPtr<Renderer>(&r)}};
    LODGroup::CalculateLocalBounds(box, group);
    EXPECT_EQ(box.m_Min, Vector3f(3.5f, -1, -1));
    EXPECT_EQ(box.m_Max, Vector3f(4.5f, 1, 1));

    // In the group's own space: moved and scaled with it.
    groupObject.GetTransform()->SetPosition(Vector3f(10, 0, 0));
    groupObject.GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    LODGroup::CalculateLocalBounds(box, group);
    // The world box does not move; the group does. (3.5 - 10) / 2 = -3.25, (4.5 - 10) / 2 = -2.75,
    // and the y maximum of 1 becomes 1 / 2 = 0.5.
    EXPECT_NEAR(box.m_Min.x, -3.25f, 1e-5f);
    EXPECT_NEAR(box.m_Max.x, -2.75f, 1e-5f);
    EXPECT_NEAR(box.m_Max.y, 0.5f, 1e-5f);
}

// Usage 0 uses no probes, usage 1 depends on the first argument of UsesLightProbesNow and usage 2
// on the second. A static or a dynamic lightmap rules probes out whatever the usage; -1 and 0xFFFE
// both count as having no lightmap, while index 0 is a real one.
TEST_F(RendererTest, LightProbesAreUsedOnlyWithoutLightmapsAndWithWhatTheUsageNeeds)
{
    struct Case
    {
        int lightmap, dynamicLightmap;
        uint32_t usage;
        bool probes, data, uses;
    } cases[] = {
        {-1, -1, 1, true, false, true}, {-1, -1, 1, false, true, false},
        {-1, -1, 2, false, true, true}, {-1, -1, 2, true, false, false},
        {-1, -1, 0, true, true, false}, {0xFFFE, 0xFFFE, 1, true, true, true},
        {3, -1, 1, true, true, false},  {-1, 0, 2, true, true, false},
    };
    TestBoxRenderer& r = NewRenderer();
    for (const Case& c : cases)
    {
        // Both indices and the usage are set for each case, so one renderer serves them all
        // without a value carried over.
        r.SetLightmapIndexInt(c.lightmap, 0);
        r.SetLightmapIndexInt(c.dynamicLightmap, 1);
        r.SetLightProbeUsage(c.usage);
        EXPECT_EQ(r.UsesLightProbesNow(c.probes, c.data), c.uses)
            << c.lightmap << " " << c.dynamicLightmap << " " << c.usage << " " << c.probes
            << c.data;
    }
}

// Indices are stored in sixteen bits with 0xFFFF for none, which GetLightmapIndexInt gives back as
// -1. Both 65535 and -1 ask for none and are accepted quietly; 65536, 70000 and -2 log an error
// and also end up as none.
TEST_F(RendererTest, LightmapIndicesOutsideSixteenBitsStoreNone)
{
    TestBoxRenderer& r = NewRenderer();
    EXPECT_EQ(r.GetLightmapIndexInt(0), -1);
    EXPECT_EQ(r.GetLightmapIndexInt(1), -1);
    EXPECT_EQ(r.GetLightmapST(0).x, 1.0f);
    EXPECT_EQ(r.GetLightmapST(1).z, 0.0f);
    struct Case
    {
        int value;
        uint16_t stored;
        bool error;
    };
    const Case cases[] = {{3, 3, false},         {65535, 0xFFFF, false}, {-1, 0xFFFF, false},
                          {65536, 0xFFFF, true}, {70000, 0xFFFF, true},  {-2, 0xFFFF, true}};
    for (const Case& c : cases)
    {
        // A valid index first, so that 0xFFFF afterwards must come from the call under test. The
        // expected error has to be announced before the call that logs it.
        r.SetLightmapIndex(7, 1);
        if (c.error)
            TestLog::ExpectError("Lightmap index must be less than 65535");
        r.SetLightmapIndex(c.value, 1);
        EXPECT_EQ(r.GetLightmapIndex(1), c.stored) << c.value;
        // Index 0 is never written here and has to stay at none while index 1 changes.
        EXPECT_EQ(r.GetLightmapIndex(0), 0xFFFF);
    }
}

TEST_F(RendererTest, MaterialCountsAndTheStaticBatchRemap)
{
    TestBoxRenderer& r = NewRenderer();
    ASSERT_EQ(r.GetMaterialCount(), 1);  // a new renderer has one slot
    r.SetMaterialCount(3);
    r.SetSubsetIndex(1, 7);
    // Only slot 1 was set; slots 0 and 2 map to the sub-mesh of their own number. Shrinking to two
    // slots cuts the remap, and growing it to four fills the new entries the same way, so slot 3
    // maps to 3.
    EXPECT_EQ(std::vector<uint32_t>(r.GetSubsetIndices().begin(), r.GetSubsetIndices().end()),
              (std::vector<uint32_t>{0, 7, 2}));
    EXPECT_EQ(r.GetSubsetIndex(1), 7);
    r.SetSubsetIndex(9, 1);  // out of range: nothing stored
    EXPECT_EQ(r.GetSubsetIndex(2), 2);
    r.SetMaterialCount(2);
    EXPECT_EQ(r.GetSubsetIndices().size(), 2u);
    r.SetMaterialCount(4);
    EXPECT_EQ(r.GetSubsetIndex(3), 3);

    // The flush leaves the scene node with clean bounds. Without that, the check after the
    // repeated count could not tell a new mark from an old one.
    Renderer::UpdateDirtyRenderers();
    ASSERT_FALSE(GetRendererScene().GetNode(r.GetSceneHandle()).boundsDirty);
    r.SetMaterialCount(4);  // same count: no dirty mark
    EXPECT_FALSE(GetRendererScene().GetNode(r.GetSceneHandle()).boundsDirty);
    // Statically batched without a root: the shared identity placement.
    EXPECT_NE(r.GetPlacementTransform(), r.GetGameObject().GetTransform());
    EXPECT_NE(r.GetPlacementTransform(), nullptr);
    // The remap is what makes the renderer count as statically batched. Once it is cleared,
    // placement goes back to the object's own transform.
    r.ClearSubsetIndices();
    EXPECT_EQ(r.GetPlacementTransform(), r.GetGameObject().GetTransform());
}

// Checks the bytes first and then the names, types and flags of the type tree. The probe byte is
// expected as 1 although SetUpStoredFormRenderer never sets a usage, so a new renderer starts with
// light probes on.
TEST_F(RendererTest, StoredFormInEveryBackend)
{
    auto* r = NewObjectOfClass<TestBoxRenderer>();
    SetUpStoredFormRenderer(*r);
    // The type-tree reader stops before the trailing alignment.
    CheckObjectStoredForm(
        *r, [](ByteBuilder& b) { RendererFields(b, true); }, true);
    TypeTree tree;
    GenerateObjectTypeTree(*r, tree, kNoTransferOptions);

    // Children carry their parent's flags.
    constexpr uint32_t kInherited = ~0u;
    struct Node
    {
        const char* path;
        const char* type;
        uint32_t flags;
    };
    const Node nodes[] = {
        {"m_Enabled", "bool", kFieldHidden | kFieldAlignAfter},
        {"m_CastShadows", "UInt8", 0},
        {"m_ReceiveShadows", "bool", kFieldAlignAfter},
        {"m_LightmapIndex", "UInt16", 0x800001},
        {"m_LightmapIndexDynamic", "UInt16", 0x800001},
        {"m_LightmapTilingOffset", "Vector4f", 0x800001 | kFieldVectorOrColor},
        {"m_LightmapTilingOffsetDynamic", "Vector4f", 0x800001 | kFieldVectorOrColor},
        {"m_LightmapTilingOffset.x", "float", kInherited},
        {"m_Materials", "vector", 0},
        {"m_Materials.Array.data", "PPtr<Material>", kInherited},
        {"m_SubsetIndices", "vector", kFieldHidden},
        {"m_SubsetIndices.Array.data", "unsigned int", kInherited},
        {"m_StaticBatchRoot", "PPtr<Transform>", kFieldHidden},
        {"m_UseLightProbes", "bool", kFieldAlignAfter},
        {"m_ReflectionProbeUsage", "int", 0},
        {"m_ProbeAnchor", "PPtr<Transform>", kFieldAlignAfter},
        {"m_SortingLayerID", "int", kFieldHidden},
        {"m_SortingOrder", "SInt16", kFieldHidden | kFieldAlignAfter},
    };
    for (const Node& n : nodes)
    {
        uint32_t flags = 0;
        EXPECT_EQ(NodeAt(tree, n.path, &flags), n.type) << n.path;
        if (n.flags != kInherited)
        {
            // kFieldAnyChildAligned is masked out before comparing, so the table has to list only
            // the other flags.
            EXPECT_EQ(flags & ~uint32_t(kFieldAnyChildAligned), n.flags) << n.path;
        }
    }
    DestroySingleObject(r);
}

// The usage is a number in memory but one byte in the stored form. A stored 0 reads back as usage
// 0, and usage 2 is written as 0 too, so it does not survive storing.
TEST_F(RendererTest, TheLightProbeWordIsStoredAsOneBool)
{
    auto* r = NewObjectOfClass<TestBoxRenderer>();
    r->SetMaterialCount(2);
    r->SetSubsetIndex(0, 1);
    r->SetSubsetIndex(1, 0);
    r->SetCastShadows(2);
    r->SetReceiveShadows(false);
    r->SetLightmapIndex(5);
    r->SetLightmapST(Vector4f(2, 2, 0.5f, 0.25f));
    r->SetSortingOrder(-10);
    ByteBuilder stored(false);
    RendererFields(stored, false);
    ReadObjectStream<BinaryReadTransfer>(stored.Get(), *r);
    EXPECT_EQ(r->GetLightProbeUsage(), 0u);

    r->SetLightProbeUsage(2);
    // Writing also changes the object: the usage was 2 before this line and is 0 after it. The
    // bytes equal those read above, since every other field was left alone.
    EXPECT_EQ(WriteObjectStream(*r), stored.Get());
    EXPECT_EQ(r->GetLightProbeUsage(), 0u);
    DestroySingleObject(r);
}
}  // namespace

namespace
{
// What a renderer binding's Bind stored, as the animation module keeps it.
BoundProperty BoundOn(IAnimationBinding& binding, Renderer& renderer, const GenericBinding& generic,
                      int32_t* valueType = nullptr)
{
    BoundProperty bound;
    const int32_t type = binding.Bind(renderer, generic, bound.m_Value);
    if (valueType != nullptr)
        *valueType = type;
    bound.m_Kind = generic.customType;
    bound.m_Binding = &binding;
    bound.m_Target = &renderer;
    return bound;
}

// Adds the two bindings, a test device and shaders to the renderer fixture. The destructor body
// frees the materials while the device and shaders members still exist; the base destructor runs
// last and destroys the renderers.
class RendererBindingTest : public RendererTest
{
protected:
    ~RendererBindingTest() override
    {
        for (Material* material : m_Materials)
            DestroySingleObject(material);
    }
    // The fixture keeps the material and destroys it, so a test must not do so.
    Material& NewMaterial()
    {
        auto* material = static_cast<Material*>(
            CreateObjectFromClassID(ClassID(Material), 0, kMemBaseObject, kCreateObjectDefault));
        m_Materials.push_back(material);
        return *material;
    }
    // The generic binding of a curve attribute; false when the binding refuses it.
    static bool Make(IAnimationBinding& binding, const char* attribute, bool reference,
                     GenericBinding& generic)
    {
        // Starts from a fresh binding each time, so an attribute left from the previous case can't
        // pass for a result. The custom type follows the curve kind, not the binding passed in.
        generic = GenericBinding();
        generic.customType =
            uint8_t(reference ? int(RendererAnimationBinding::kCustomType)
                              : int(RendererMaterialAnimationBinding::kCustomType));
        generic.isPPtrCurve = reference ? 1 : 0;
        return binding.MakeGenericBinding(attribute, reference, generic);
    }

    RendererAnimationBinding slots;
    RendererMaterialAnimationBinding properties;
    // Outlive the materials.
    CombinerTestDevice device;
    ShaderAssetScope shaders;
    std::vector<Material*> m_Materials;
};

// The number in the brackets is read leniently: a plus sign is allowed, characters after the
// digits are skipped ("7x" is 7) and empty brackets give 0. The closing bracket is required, and a
// float curve is refused even if the path is right.
TEST_F(RendererBindingTest, MaterialSlotAttributesNameASlotOnReferenceCurves)
{
    const struct
    {
        const char* attribute;
        bool reference;
        bool made;
        uint32_t slot;
    } cases[] = {
        {"m_Materials.Array.data[2]", true, true, 2},
        {"m_Materials.Array.data[2]", false, false, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},
        {"m_Materials.Array.data[+3]", true, true, 3},
        {"m_Materials.Array.data[7x]", true, true, 7},
        {"m_Materials.Array.data[]", true, true, 0},
        {"m_Materials.Array.data[4", true, false, 0},
        {"m_Materials.Array.size]", true, false, 0},
        {"m_Other.Array.data[1]", true, false, 0},
    };
    for (const auto& c : cases)
    {
        GenericBinding generic;
        EXPECT_EQ(Make(slots, c.attribute, c.reference, generic), c.made) << c.attribute;
        if (c.made)
        {
            EXPECT_EQ(generic.attribute, c.slot) << c.attribute;
        }
    }
}

TEST_F(RendererBindingTest, MaterialSlotsAreReadAndWrittenOnlyWithinTheCount)
{
    TestBoxRenderer& r = NewRenderer();
    Material& first = NewMaterial();
    Material& second = NewMaterial();
    r.SetMaterialCount(2);
    r.SetMaterialAt(PPtr<Material>(&first), 0);

    GenericBinding generic;
    ASSERT_TRUE(Make(slots, "m_Materials.Array.data[1]", true, generic));
    int32_t valueType = 0;
    // Slot 1 exists but holds no material, so it first reads as 0. The value type of a reference
    // curve is the class ID of what it points at, here Material.
    BoundProperty bound = BoundOn(slots, r, generic, &valueType);
    EXPECT_EQ(valueType, ClassID(Material));
    EXPECT_EQ(slots.GetObjectReference(bound), 0);
    slots.SetObjectReference(bound, second.GetInstanceID());
    EXPECT_EQ(r.GetMaterialID(1).GetInstanceID(), second.GetInstanceID());
    EXPECT_EQ(slots.GetObjectReference(bound), second.GetInstanceID());
    EXPECT_EQ(slots.GetFloat(bound), 0.0f);
    // An object that is no material is not written into a slot.
    slots.SetObjectReference(bound, r.GetInstanceID());
    EXPECT_EQ(r.GetMaterialID(1).GetInstanceID(), second.GetInstanceID());

    // Past the count, and below zero: read as none, writes ignored.
    for (const char* attribute : {"m_Materials.Array.data[2]", "m_Materials.Array.data[-2]"})
    {
        ASSERT_TRUE(Make(slots, attribute, true, generic)) << attribute;
        bound = BoundOn(slots, r, generic);
        EXPECT_EQ(slots.GetObjectReference(bound), 0) << attribute;
        slots.SetObjectReference(bound, second.GetInstanceID());
        EXPECT_EQ(r.GetMaterialCount(), 2) << attribute;
        EXPECT_EQ(r.GetMaterialID(0).GetInstanceID(), first.GetInstanceID()) << attribute;
    }
}

// The single letter after the last dot picks the kind: r or a makes a colour component, x or z a
// vector component, and the place of the letter gives the number, so ".a" is 3 and ".z" is 2. No
// dot means a float. Any other ending, an empty one included, is refused.
TEST_F(RendererBindingTest, MaterialPropertyAttributesCarryNameComponentAndKind)
{
    using B = RendererMaterialAnimationBinding;
    const struct
    {
        const char* attribute;
        bool made;
        const char* name;
        int component;
        B::Kind kind;
    } cases[] = {
        {"material._Color.a", true, "_Color", 3, B::kColorComponent},
        {"material._Color.r", true, "_Color", 0, B::kColorComponent},
        {"material._Offset.z", true, "_Offset", 2, B::kVectorComponent},
        {"material._Offset.x", true, "_Offset", 0, B::kVectorComponent},
        {"material._Glossiness", true, "_Glossiness", 0, B::kFloat},
        {"material.", true, "", 0, B::kFloat},
        {"material._Color.ab", false, "", 0, B::kFloat},
        {"material._Color.q", false, "", 0, B::kFloat},
        {"material._Color.", false, "", 0, B::kFloat},
        {"materials._Color", false, "", 0, B::kFloat},
    };
    for (const auto& c : cases)
    {
        GenericBinding generic;
        EXPECT_EQ(Make(properties, c.attribute, false, generic), c.made) << c.attribute;
        if (c.made)
        {
            // Name hash, component and kind all travel in the one attribute value. The name is
            // hashed without "material." and without the component letter.
            EXPECT_EQ(generic.attribute,
                      B::MakeAttribute(FastPropertyName::HashName(c.name), c.component, c.kind))
                << c.attribute;
        }
    }
    GenericBinding generic;
    EXPECT_FALSE(properties.MakeGenericBinding("material._Color", true, generic));
}

// A read looks in the renderer's property block first and then in its materials, and gives 0 if
// neither has the property. A write goes to the block alone, so materials shared with other
// renderers stay unchanged.
TEST_F(RendererBindingTest, WritesGoToTheBlockAndReadsFallBackToTheMaterials)
{
    TestBoxRenderer& r = NewRenderer();
    Material& first = NewMaterial();
    Material& second = NewMaterial();
    Shader* shader = shaders.Add("Shader \"Test/Gloss\" {"
                                 " Properties { _Glossiness (\"Gloss\", Float) = 0.5 }"
                                 " SubShader { Pass { } } }");
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    second.SetShader(shader);
    const int gloss = FastPropertyName::NameToIndex("_Glossiness");
    // Differs from the shader's default of 0.5, so the 0.75 read below can only be the material's
    // own value.
    second.SetFloat(gloss, 0.75f);
    r.SetMaterialCount(2);
    r.SetMaterialAt(PPtr<Material>(&first), 0);
    r.SetMaterialAt(PPtr<Material>(&second), 1);

    GenericBinding generic;
    ASSERT_TRUE(Make(properties, "material._Glossiness", false, generic));
    int32_t valueType = 0;
    BoundProperty glossiness = BoundOn(properties, r, generic, &valueType);
    EXPECT_EQ(valueType, kBoundFloatValue);
    EXPECT_EQ(properties.GetFloat(glossiness), 0.75f);  // only the second material has it
    ASSERT_TRUE(Make(properties, "material._Missing", false, generic));
    EXPECT_EQ(properties.GetFloat(BoundOn(properties, r, generic)), 0.0f);
    // Reading must not create a block; the first write below does that.
    EXPECT_EQ(r.GetPropertyBlock(), nullptr);

    ASSERT_TRUE(Make(properties, "material._Tint.g", false, generic));
    BoundProperty tintGreen = BoundOn(properties, r, generic);
    properties.SetFloat(tintGreen, 0.5f);
    const PropertyBlock* block = r.GetPropertyBlock();
    ASSERT_NE(block, nullptr);
    ColorRGBA tint;
    ASSERT_TRUE(block->GetColor(FastPropertyName::NameToIndex("_Tint"), tint));
    // Only green was written. The block had no _Tint before, so the other components start from 0
    // and not from a material's colour.
    EXPECT_EQ(Vector4f(tint.r, tint.g, tint.b, tint.a), Vector4f(0, 0.5f, 0, 0));
    EXPECT_EQ(properties.GetFloat(tintGreen), 0.5f);
    EXPECT_FALSE(first.HasProperty(FastPropertyName::NameToIndex("_Tint")));
    // Taken between the two writes. The hash has to change when a value is added, or code
    // comparing hashes would miss the new value.
    const uint32_t hash = block->GetHash();

    properties.SetFloat(glossiness, 0.25f);  // the block now wins over the material
    EXPECT_EQ(properties.GetFloat(glossiness), 0.25f);
    EXPECT_EQ(second.GetFloat(gloss), 0.75f);
    EXPECT_NE(block->GetHash(), hash);
}

// Stands in for the global illumination module and keeps each emission update with its renderer,
// so a test can count the calls and check the colour sent.
class RecordingGI : public IEnlighten
{
public:
    void UpdateDynamicEmission(Renderer& renderer, const ColorRGBA& color) override
    {
        updates.push_back({&renderer, color});
    }
    bool MarkRendererSystemDirty(int) override { return false; }
    std::vector<std::pair<Renderer*, ColorRGBA>> updates;
};

// A colour curve arrives as four separate writes, one per component. Only the blue one passes the
// colour on, so four writes cause one update and not four. The renderer must also have a dynamic
// lightmap index, and the property must be _EmissionColor.
TEST_F(RendererBindingTest, OnlyTheBlueOfTheEmissionColourOnARealtimeLightmapReachesTheGI)
{
    RecordingGI gi;
    SetIEnlighten(&gi);
    TestBoxRenderer& r = NewRenderer();
    auto write = [&](const char* attribute, float value)
    {
        GenericBinding generic;
        ASSERT_TRUE(Make(properties, attribute, false, generic));
        properties.SetFloat(BoundOn(properties, r, generic), value);
    };
    write("material._EmissionColor.b", 0.5f);  // dynamic lightmap index 0xFFFF
    EXPECT_TRUE(gi.updates.empty());
    r.SetLightmapIndexInt(3, 1);
    write("material._EmissionColor.r", 0.25f);
    write("material._EmissionColor.g", 0.5f);
    write("material._EmissionColor.a", 1.0f);
    write("material._Other.b", 1.0f);
    EXPECT_TRUE(gi.updates.empty());
    // Red, green and alpha are already in the block from the writes above, so this one completes
    // the colour and sends (0.25, 0.5, 0.75, 1). The earlier blue of 0.5 was stored but not sent,
    // and is replaced here.
    write("material._EmissionColor.b", 0.75f);
    ASSERT_EQ(gi.updates.size(), 1u);
    EXPECT_EQ(gi.updates[0].first, &r);
    const ColorRGBA& c = gi.updates[0].second;
    EXPECT_EQ(Vector4f(c.r, c.g, c.b, c.a), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    // The module pointer is global and gi is a local, so it has to be taken back before the test
    // returns.
    SetIEnlighten(nullptr);
}

// Notes what is registered and answers everything else with false or null. The binding pointers
// are not owned; they are only good until the matching cleanup call.
class RecordingAnimation : public IAnimation
{
public:
    bool GetSkeletonIndices(Animator&, const uint32_t*, int, uint16_t*) override { return false; }
    JobFence& GetAnimatorJobFence(Animator&) override { return fence; }
    Animator* AsAnimator(Component&) override { return nullptr; }
    void RegisterBinding(int classID, int customType, IAnimationBinding* binding) override
    {
        registered.push_back({classID, customType});
        bindings.push_back(binding);
    }
    std::vector<std::pair<int, int>> registered;
    std::vector<IAnimationBinding*> bindings;
    JobFence fence;
};

TEST(RendererAnimationBindings, RegisteredForRenderersOnlyWhenTheModuleIsThere)
{
    // The test needs to start without a module, so that the first registration call really takes
    // the path where there is none.
    ASSERT_EQ(GetIAnimation(), nullptr);
    RegisterRendererAnimationBindings();  // no module: nothing to do
    RecordingAnimation animation;
    SetIAnimation(&animation);
    RegisterRendererAnimationBindings();
    // Taken back before the checks: a failing ASSERT returns at once and would otherwise leave the
    // global pointer on a dead local.
    SetIAnimation(nullptr);
    EXPECT_EQ(animation.registered,
              (std::vector<std::pair<int, int>>{{ClassID(Renderer), 21}, {ClassID(Renderer), 22}}));
    ASSERT_EQ(animation.bindings.size(), 2u);
    EXPECT_NE(dynamic_cast<RendererAnimationBinding*>(animation.bindings[0]), nullptr);
    EXPECT_NE(dynamic_cast<RendererMaterialAnimationBinding*>(animation.bindings[1]), nullptr);
    CleanupRendererAnimationBindings();
}

TEST(RendererAnimationBindings, BlendShapesAndSpritesRegisterForTheirClassesWithTheModule)
{
    InitializeBlendShapeAnimationBinding();  // no module: nothing is made
    InitializeSpriteRendererAnimationBinding();
    RecordingAnimation animation;
    SetIAnimation(&animation);
    InitializeBlendShapeAnimationBinding();
    InitializeSpriteRendererAnimationBinding();
    SetIAnimation(nullptr);
    // Each binding is registered for its own class and not for Renderer, with custom types 20 and
    // 23, which differ from the 21 and 22 of the bindings registered for Renderer.
    EXPECT_EQ(animation.registered,
              (std::vector<std::pair<int, int>>{{ClassID(SkinnedMeshRenderer), 20},
                                                {ClassID(SpriteRenderer), 23}}));
    ASSERT_EQ(animation.bindings.size(), 2u);
    EXPECT_NE(dynamic_cast<BlendshapePropertyBinding*>(animation.bindings[0]), nullptr);
    EXPECT_NE(dynamic_cast<SpriteRendererAnimationBinding*>(animation.bindings[1]), nullptr);
    CleanupBlendShapeAnimationBinding();
    CleanupBlendShapeAnimationBinding();  // a second cleanup is harmless
    CleanupSpriteRendererAnimationBinding();
}

// The CRC32 of the name's characters without the ending zero. It serves both as the channels'
// nameHash and as the expected attribute, and binding works only while the two are computed alike.
uint32_t NameCRC(const char* name)
{
    return CRC32Done(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
}

// A curve carries only the hash of the shape's name. Bind looks that hash up among the channels of
// the renderer's mesh, so the same curve can bind to different channel numbers on different
// meshes.
TEST(RendererAnimationBindings, BlendShapeCurvesBindTheChannelOfTheirNamesHash)
{
    Mesh* mesh = NewObjectOfClass<Mesh>();
    for (const char* name : {"blink", "smile", "frown", "wink", "sneer"})
    {
        BlendShapeChannel channel;
        channel.name.Assign(name, kMemTempAlloc);
        // The channel is built by hand, so its hash must be set too; Bind compares hashes and
        // would not find the channel by its name alone.
        channel.nameHash = NameCRC(name);
        mesh->GetBlendShapeData().channels.push_back(channel);
    }
    auto* renderer = NewObjectOfClass<SkinnedMeshRenderer>();
    BlendshapePropertyBinding binding;
    GenericBinding generic;
    EXPECT_FALSE(binding.MakeGenericBinding("blendShape.smile", true, generic));
    EXPECT_FALSE(binding.MakeGenericBinding("material._Color", false, generic));
    ASSERT_TRUE(binding.MakeGenericBinding("blendShape.smile", false, generic));
    EXPECT_EQ(generic.attribute, NameCRC("smile"));

    void* value = nullptr;
    EXPECT_EQ(binding.Bind(*renderer, generic, value), -1);  // no mesh yet
    renderer->SetMesh(PPtr<Mesh>(mesh));
    ASSERT_EQ(binding.Bind(*renderer, generic, value), kBoundFloatValue);
    BoundProperty bound;
    bound.m_Value = value;
    bound.m_Target = renderer;
    binding.SetFloat(bound, 60.0f);
    // "smile" is the second of the five channels, so the weight must land at index 1.
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 60.0f);
    EXPECT_EQ(binding.GetFloat(bound), 60.0f);
    GenericBinding unmatched;
    // The attribute is well formed, so making the binding succeeds. That no channel has this hash
    // shows only at Bind, which answers -1 as it did without a mesh.
    ASSERT_TRUE(binding.MakeGenericBinding("blendShape.grin", false, unmatched));
    EXPECT_EQ(binding.Bind(*renderer, unmatched, value), -1);

    // Turns a channel number back into a name through the mesh: entry 3 is "wink". Number 5 is
    // past the five channels, and an object that is not a skinned renderer has no such path, so
    // both give an empty string.
    EXPECT_EQ(binding.PropertyPathToAttribute(*renderer, "m_BlendShapeWeights.Array.data[3]"),
              "blendShape.wink");
    EXPECT_EQ(binding.PropertyPathToAttribute(*renderer, "m_BlendShapeWeights.Array.data[5]"), "");
    EXPECT_EQ(binding.PropertyPathToAttribute(*mesh, "m_BlendShapeWeights.Array.data[0]"), "");
    GenericBinding seventh;
    // The way back takes the attribute as the channel number itself. No renderer is passed, so no
    // hash could be looked up here.
    seventh.attribute = 7;
    EXPECT_EQ(binding.AttributeToPropertyPath(seventh), "m_BlendShapeWeights.Array.data[7]");
    DestroySingleObject(renderer);
    DestroySingleObject(mesh);
}

TEST(RendererAnimationBindings, SpriteCurvesAssignTheRenderersSprite)
{
    SpriteRendererAnimationBinding binding;
    GenericBinding generic;
    EXPECT_FALSE(binding.MakeGenericBinding("m_Sprite", false, generic));
    EXPECT_FALSE(binding.MakeGenericBinding("m_Color.r", true, generic));
    // Set to something other than 0, so the check below proves that MakeGenericBinding overwrites
    // it. There is only one sprite to bind, so the attribute carries no information.
    generic.attribute = 9;
    ASSERT_TRUE(binding.MakeGenericBinding("m_Sprite", true, generic));
    EXPECT_EQ(generic.attribute, 0u);

    Sprite* sprite = NewObjectOfClass<Sprite>();
    auto* renderer = NewObjectOfClass<SpriteRenderer>();
    void* value = nullptr;
    EXPECT_EQ(binding.Bind(*renderer, generic, value), ClassID(Sprite));
    BoundProperty bound;
    // Only the target is filled in. Reading and writing the sprite go through the renderer and
    // don't need the value from Bind.
    bound.m_Target = renderer;
    binding.SetObjectReference(bound, sprite->GetInstanceID());
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), sprite->GetInstanceID());
    EXPECT_EQ(binding.GetObjectReference(bound), sprite->GetInstanceID());
    EXPECT_EQ(binding.GetFloat(bound), 0.0f);
    DestroySingleObject(renderer);
    DestroySingleObject(sprite);
}
}  // namespace
