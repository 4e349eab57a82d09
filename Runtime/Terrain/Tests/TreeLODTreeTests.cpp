// The tree renderer's LOD trees: one renderer per listed mesh renderer with
// its levels' mask and the billboard of the last level, all in one group of
// the renderer's own LOD manager; disabled trees of no width; a wind record
// per tree of a prototype with a tree wind asset; the light-probe range; the
// runs of billboard batches; and the LOD data the camera's selection takes.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/BillboardAsset.h"
#include "Runtime/Graphics/BillboardRenderer.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/SpeedTreeWindAsset.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassSetup.h"

using namespace terraintest;

namespace
{
// Sets up in the constructor and cleans up in the destructor, whose body runs before the members
// and the camera scene are torn down, so device and shaders are still there when the objects go.
class TreeLODTreeTest : public CameraScene
{
protected:
    TreeLODTreeTest()
    {
        for (const char* text : kMeshTreeShaderTexts)
            m_Shaders.Add(text);
        // The default quality of 3 applies unless NewMaterial overrides it.
        m_Shaders.Add("Shader \"Test/Speed Tree\" { Properties { _WindQuality (\"Q\", Float) = 3 "
                      "} SubShader { Pass { } } }");
        // A flat terrain, so trees stand at y = 0. It is 1000 m wide: a normalised position of 0.5
        // lands at 500 m.
        m_Data = ReadTerrainData(TerrainBytes(MakeHeightmap(
            0, [](int, int) { return 0; }, Vector3f(62.5f, 10.0f, 62.5f))));
    }
    ~TreeLODTreeTest() override
    {
        DestroyObjectImmediate(m_Data);
        // Goes backwards through the creation order and skips IDs whose object no longer exists.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectImmediate(object);
    }
    TreeDatabase& Trees() { return m_Data->GetTreeDatabase(); }

    // A negative wind quality means that the shader's default is kept. Zero is a real setting and
    // is written to the material.
    Material* NewMaterial(const char* shader, float windQuality = -1.0f)
    {
        Material* material = Material::CreateMaterial(m_Shaders.GetMapper().FindShader(shader), 0);
        m_Objects.push_back(material->GetInstanceID());
        if (windQuality >= 0.0f)
            material->SetFloat(FastPropertyName::NameToIndex("_WindQuality"), windQuality);
        return material;
    }
    GameObject& NewPrefab(const char* name, std::vector<const char*> components)
    {
        GameObject& object = CreateGameObjectWithHideFlags(name, false, 0, components.data(),
                                                           int(components.size()));
        // Without this the database would refuse the prefab as not being an asset, and no LOD tree
        // would come out.
        object.SetIsPersistent(true);
        m_Objects.push_back(object.GetInstanceID());
        return object;
    }
    // A level's mesh: a prefab of a mesh filter and renderer (and a tree
    // component when it carries the wind asset), at the local position.
    MeshRenderer& NewLevelMesh(Material* material, const Vector3f& at,
                               SpeedTreeWindAsset* wind = nullptr)
    {
        GameObject& prefab =
            MakeMeshTreePrefab(material, AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), m_Objects);
        // The offset inside the prefab is carried into the world matrix of each tree's renderer,
        // which lets a test tell the levels apart.
        prefab.GetTransform()->SetLocalPosition(at);
        if (wind != nullptr)
        {
            auto* tree =
                static_cast<Tree*>(AddComponentWithoutChecks(prefab, ClassID(Tree), nullptr));
            // The wind asset hangs on the tree component of the level's prefab, not on the LOD
            // group; the renderer finds it through the level's mesh renderer.
            tree->SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset>(wind));
        }
        return *static_cast<MeshRenderer*>(prefab.QueryComponentExactClass(ClassID(MeshRenderer)));
    }
    // A LOD group prefab of the levels; the last one the billboard, when given.
    void PlantLODTrees(const std::vector<std::vector<Renderer*>>& levels,
                       const std::vector<TreeInstance>& instances)
    {
        GameObject& prefab = NewPrefab("group", {"Transform", "LODGroup"});
        LODGroup& group =
            *static_cast<LODGroup*>(prefab.QueryComponentExactClass(ClassID(LODGroup)));
        group.m_Size = 2.0f;
        group.m_LODs.clear();
        for (const auto& level : levels)
        {
            LOD& lod = group.m_LODs.emplace_back();
            // The new level is already counted by size(), so the heights run 0.5, 0.25, 0.167 and
            // so on, falling from level to level, with no division by zero.
            lod.screenRelativeHeight = 0.5f / float(group.m_LODs.size());
            for (Renderer* renderer : level)
                lod.renderers.push_back(LODRenderer{PPtr<Renderer>(renderer)});
        }
        TreePrototype prototype;
        prototype.prefab = PPtr<GameObject>(&prefab);
        Trees().m_TreePrototypes.push_back(prototype);
        // The instances keep their default prototype index, so this helper is meant to be called
        // once per test.
        for (const TreeInstance& instance : instances)
            Trees().m_Instances.push_back(instance);
        // Has to come after the prototype is added and before a TerrainTreeRenderer is
        // constructed, since the renderer works from the derived records.
        Trees().RebuildPrototypeData();
        // A failed ASSERT leaves only this helper; the calling test would go on running.
        ASSERT_EQ(Trees().GetPrototypeData()[0].kind, TreeKind::LODTree);
    }
    BillboardRenderer& NewBillboard()
    {
        GameObject& card = NewPrefab("card", {"Transform", "BillboardRenderer"});
        auto* asset = NewObjectOfClass<BillboardAsset>();
        // The asset is an object of its own, not part of the card, so it needs its own entry for
        // cleanup.
        m_Objects.push_back(asset->GetInstanceID());
        auto& billboard = *static_cast<BillboardRenderer*>(
            card.QueryComponentExactClass(ClassID(BillboardRenderer)));
        billboard.SetBillboard(PPtr<BillboardAsset>(asset));
        return billboard;
    }
    // x and z are normalised terrain positions. A width of 0 asks for a disabled tree, and the
    // rotation is a quarter turn so that a lost rotation shows up in the matrices.
    static TreeInstance Instance(float x, float z, float width = 1.0f)
    {
        TreeInstance instance;
        instance.position = Vector3f(x, 0.0f, z);
        instance.widthScale = width;
        instance.heightScale = 1.0f;
        instance.rotation = 1.5707964f;
        return instance;
    }

    // Declared before the shaders and therefore destroyed after them.
    CombinerTestDevice m_Device;
    ShaderAssetScope m_Shaders;
    TerrainData* m_Data = nullptr;
    std::vector<int> m_Objects;
};

TEST_F(TreeLODTreeTest, EachLevelsMeshAndTheBillboardShareTheInstancesGroup)
{
    Material* bark = NewMaterial("Test/Tree Bark");
    MeshRenderer& a = NewLevelMesh(bark, Vector3f(0, 0, 0));
    MeshRenderer& b = NewLevelMesh(bark, Vector3f(0, 1, 0));
    BillboardRenderer& card = NewBillboard();
    // Three levels and two trees, the second of width 0, should give 2 * 3 = 6 entries.
    PlantLODTrees({{&a}, {&b}, {&card}}, {Instance(0.5f, 0.5f), Instance(0.25f, 0.5f, 0.0f)});
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    const dynamic_array<SceneNode>& entries = renderer.GetLODEntries();
    ASSERT_EQ(entries.size(), 6u);
    const int manager = renderer.GetLODGroupManager().GetManagerID();
    EXPECT_NE(manager, 0);
    for (size_t instance = 0; instance < 2; ++instance)
    {
        const int first = renderer.GetFirstLODEntry(instance);
        // Entries are laid out tree by tree, so the second tree starts at 3. Other checks find an
        // entry as tree * renderers per tree + renderer.
        ASSERT_EQ(first, int(3 * instance));
        // One bit per level: 1 << 0, 1 << 1 and 1 << 2.
        const uint32_t masks[3] = {1, 2, 4};
        for (int k = 0; k < 3; ++k)
        {
            const SceneNode& entry = entries[size_t(first + k)];
            EXPECT_EQ(GetLODLevelMask(entry), masks[k]) << instance << " " << k;
            EXPECT_EQ(GetLODDataSet(entry), manager);
            // Group indices start at 1, so tree 0 has group 1. All three entries of a tree share
            // it, which makes the levels switch together.
            EXPECT_EQ(GetLODGroup(entry), int(instance) + 1);
        }
        auto* level = static_cast<TreeIntermediateRenderer*>(entries[size_t(first)].renderer);
        EXPECT_EQ(level->GetKind(), TreeIntermediateRenderer::kLODTreeMesh);
        EXPECT_EQ(
            static_cast<TreeIntermediateRenderer*>(entries[size_t(first + 2)].renderer)->GetKind(),
            TreeIntermediateRenderer::kLODTreeBillboard);
    }
    // The second level's mesh stands 1 m up in the prefab, on a tree turned a
    // quarter about y at (500, 0, 500).
    const Matrix4x4f& world = entries[1].renderer->GetTransformInfo().worldMatrix;
    // The tree's normalised 0.5 becomes 500 m, and the quarter turn leaves the offset along y
    // untouched.
    EXPECT_NEAR(world.GetPosition().x, 500.0f, 1e-4f);
    EXPECT_NEAR(world.GetPosition().y, 1.0f, 1e-4f);
    // Row 0, column 2 is the sine of the angle, 1 for a quarter turn: the mesh's z axis points
    // along world x.
    EXPECT_NEAR(world.Get(0, 2), 1.0f, 1e-5f);
    // A tree of no width has every renderer, all disabled; the billboard
    // waits for the batcher's material and mesh.
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(renderer.IsLODEntryDisabled(k), k >= 2) << k;
    // Two trees plus one, which fits group indices that start at 1. The tree of no width has its
    // record as well.
    EXPECT_EQ(renderer.GetLODGroupManager().GetRecordCount(), 3);
    EXPECT_TRUE(renderer.GetWindRecords().empty());
    ASSERT_EQ(renderer.GetBillboardAssetUses().size(), 1u);
    // One asset is used by both trees. The numbers are entry indices: the third renderer of each
    // tree, 2 and 3 + 2 = 5.
    EXPECT_EQ(renderer.GetBillboardAssetUses().front().entries, std::vector<int>({2, 5}));

    dynamic_array<SceneNode> collected(kMemTempAlloc);
    dynamic_array<AABB> bounds(kMemTempAlloc);
    renderer.CollectRenderers(collected, bounds);
    // Only enabled entries are handed out, which leaves the two mesh levels of the first tree.
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0].renderer, entries[0].renderer);
    EXPECT_EQ(collected[1].renderer, entries[1].renderer);
}

TEST_F(TreeLODTreeTest, AWindAssetGivesEachTreeAWindRecordAndNoWindQualityNoWind)
{
    auto* asset = NewObjectOfClass<SpeedTreeWindAsset>();
    m_Objects.push_back(asset->GetInstanceID());
    // The asset was created in memory rather than loaded, so the step that follows loading is
    // called by hand.
    asset->OnAfterLoad(kDefaultAwakeFromLoad);
    MeshRenderer& windy =
        NewLevelMesh(NewMaterial("Test/Speed Tree", 3.0f), Vector3f(0, 0, 0), asset);
    // Quality 0 and no asset of its own, although it shares the group with a windy level.
    MeshRenderer& calm = NewLevelMesh(NewMaterial("Test/Speed Tree", 0.0f), Vector3f(0, 0, 0));
    PlantLODTrees({{&windy}, {&calm}}, {Instance(0.5f, 0.5f), Instance(0.6f, 0.5f)});
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    ASSERT_EQ(renderer.GetLODPrototypeInfo().size(), 1u);
    // The prototype's asset comes from the level that carries one; the level without it doesn't
    // clear it.
    EXPECT_EQ(renderer.GetLODPrototypeInfo()[0].windAssetRef, asset->GetInstanceID());
    // One record per tree, not per renderer: two trees with two renderers each make two records.
    ASSERT_EQ(renderer.GetWindRecords().size(), 2u);
    EXPECT_EQ(renderer.GetWindRecords()[0].meshProperties.GetWordCount(), 61u);
    const dynamic_array<SceneNode>& entries = renderer.GetLODEntries();
    ASSERT_EQ(entries.size(), 4u);
    auto* first = static_cast<LODTreeInstanceRenderer*>(entries[0].renderer);
    auto* second = static_cast<LODTreeInstanceRenderer*>(entries[1].renderer);
    // Record indices follow the trees: entry 0 belongs to tree 0 and entry 2 to tree 1. A renderer
    // without wind has -1.
    EXPECT_EQ(first->GetWindRecord(), 0);
    EXPECT_TRUE(second->GetNoWind());
    EXPECT_EQ(second->GetWindRecord(), -1);
    EXPECT_EQ(static_cast<LODTreeInstanceRenderer*>(entries[2].renderer)->GetWindRecord(), 1);

    // The visible renderers' wind, once per collection.
    dynamic_array<SceneNode> collected(kMemTempAlloc);
    dynamic_array<AABB> bounds(kMemTempAlloc);
    renderer.CollectRenderers(collected, bounds);
    // One flag per collected renderer, so wind already worked out in this collection isn't
    // computed again.
    std::vector<uint8_t> done(collected.size(), 0);
    // Indices into the collected array. The last renderer is left out on purpose, and its flag
    // must stay 0.
    const int visible[] = {0, 1, 2};
    TerrainTreeRenderer::UpdateVisibleWind(visible, 3, collected.data(), done.data());
    // The calm renderer at index 1 is marked as done too, although it has no record to update.
    EXPECT_EQ(done, std::vector<uint8_t>({1, 1, 1, 0}));
    EXPECT_EQ(renderer.GetWindRecords()[0].flags & TreeWindRecord::kUpdatedThisFrame,
              TreeWindRecord::kUpdatedThisFrame);
    // The renderer points at the block inside its tree's record instead of holding a copy, so the
    // record must stay in place while the renderer is drawn.
    EXPECT_EQ(first->GetPropertyBlock(), &renderer.GetWindRecords()[0].meshProperties);
    EXPECT_EQ(second->GetPropertyBlock(), nullptr);
    EXPECT_FALSE(first->HasWind());  // a calm asset without zones
    EXPECT_TRUE(first->CanBatch());
    renderer.CollectRenderers(collected, bounds);
    // Collecting starts a new frame and clears the mark, so the order is collect first, then
    // update the visible wind.
    EXPECT_EQ(renderer.GetWindRecords()[0].flags, 0);
}

TEST_F(TreeLODTreeTest, ATreeInTheWindThisFrameIsDrawnAlone)
{
    // Declared first and so destroyed last among the locals, which keeps the time manager there
    // for the whole test.
    ScopedManager<TimeManager> time{kTimeManagerSlot};
    SpeedTreeWindAsset* asset = &MakeMovingWindAsset(m_Objects);
    const char* components[] = {"Transform", "WindZone"};
    GameObject& wind = CreateGameObjectWithHideFlags("Wind", false, 0, components, 2);
    m_Objects.push_back(wind.GetInstanceID());
    static_cast<WindZone*>(wind.QueryComponentExactClass(ClassID(WindZone)))
        ->SetMode(kWindZoneDirectional);
    // The object is created inactive. The zone takes part only once it is active, and without it
    // the test would match the calm case above.
    wind.Activate();
    MeshRenderer& windy =
        NewLevelMesh(NewMaterial("Test/Speed Tree", 3.0f), Vector3f(0, 0, 0), asset);
    PlantLODTrees({{&windy}}, {Instance(0.5f, 0.5f)});
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    SpeedTreeWindManager& manager = *GetSpeedTreeWindManager();
    dynamic_array<SceneNode> collected(kMemTempAlloc);
    dynamic_array<AABB> bounds(kMemTempAlloc);
    auto* tree = static_cast<LODTreeInstanceRenderer*>(renderer.GetLODEntries()[0].renderer);
    for (int frame = 1; frame <= 3; ++frame)
    {
        // Time moves on by 0.1 before each collection, so the wind has advanced when the visible
        // renderers are updated.
        manager.Update(manager.GetTime() + 0.1f);
        // Both arrays are emptied so that index 0 is this frame's renderer.
        collected.clear();
        bounds.clear();
        renderer.CollectRenderers(collected, bounds);
        // Fresh flags for each frame; keeping the old ones would mark the renderer as done and
        // skip its update.
        std::vector<uint8_t> done(collected.size(), 0);
        const int visible[] = {0};
        TerrainTreeRenderer::UpdateVisibleWind(visible, 1, collected.data(), done.data());
    }
    EXPECT_TRUE(tree->HasWind());
    // The opposite of the calm case: the wind values belong to this tree alone, so it can't share
    // a batch with others.
    EXPECT_FALSE(tree->CanBatch());
    // Fatal on purpose, since the next check dereferences the block.
    ASSERT_NE(tree->GetPropertyBlock(), nullptr);
    EXPECT_EQ(*tree->GetPropertyBlock()->FindFloat(FastPropertyName::NameToIndex("_WindEnabled")),
              1.0f);
}

TEST_F(TreeLODTreeTest, TheProbeRangeGivesTheFirstTreesTheirProbes)
{
    Material* bark = NewMaterial("Test/Tree Bark");
    MeshRenderer& lit = NewLevelMesh(bark, Vector3f(0, 0, 0));
    lit.SetLightProbeUsage(1);
    MeshRenderer& unlit = NewLevelMesh(bark, Vector3f(0, 0, 0));
    unlit.SetLightProbeUsage(0);
    std::vector<TreeInstance> instances;
    for (int i = 0; i < 4; ++i)
        instances.push_back(Instance(0.1f + 0.2f * float(i), 0.5f));
    // Both renderers are in the same level, so each tree has the lit one at an even entry index
    // and the unlit one right after it.
    PlantLODTrees({{&lit, &unlit}}, instances);
    TerrainTreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    // The range starts at slot 10 and covers 3 trees: trees 0 to 2 get slots 10, 11 and 12, while
    // tree 3 lies outside.
    renderer.SetLightProbeRange(10, 3);
    const dynamic_array<SceneNode>& entries = renderer.GetLODEntries();
    ASSERT_EQ(entries.size(), 8u);
    // The last case is the tree past the range: it falls back to usage 1 and has no slot, written
    // as -1.
    const struct
    {
        int instance;
        uint32_t usage;
        int probe;
    } cases[] = {{0, 2, 10}, {2, 2, 12}, {3, 1, -1}};
    for (const auto& c : cases)
    {
        const BaseRenderer& tree = *entries[size_t(2 * c.instance)].renderer;
        EXPECT_EQ(tree.GetLightProbeUsage(), c.usage) << c.instance;
        EXPECT_EQ(tree.GetLightProbeSlot(), c.probe) << c.instance;
        // The mesh renderer without light probes stays without them.
        EXPECT_EQ(entries[size_t(2 * c.instance + 1)].renderer->GetLightProbeUsage(), 0u);
    }
    // Without probes every tree interpolates.
    renderer.SetLightProbeRange(-1, 0);
    // Entry 0 had usage 2 and slot 10 a moment ago. The call changes the existing renderers in
    // place, in either direction, without a rebuild.
    EXPECT_EQ(entries[0].renderer->GetLightProbeUsage(), 1u);
    EXPECT_EQ(entries[0].renderer->GetLightProbeSlot(), -1);
}

TEST(TreeBillboardRuns, ARunEndsWithTheNodeThatReachesALimit)
{
    // Each value in ends is the index after a run's last node, so {2, 3} means nodes 0 and 1
    // together and node 2 alone. The node that reaches a limit still belongs to the run it closes:
    // 65532 + 4 = 65536 vertices end a run after node 1. 16000 + 16000 = 32000 indices don't, so
    // node 2 joins that run. Without batching each node is its own run.
    const struct
    {
        std::vector<uint32_t> vertices, indices;
        bool batching;
        std::vector<int> ends;
    } cases[] = {
        {{4, 4, 4}, {6, 6, 6}, false, {1, 2, 3}},
        {{4, 4, 4}, {6, 6, 6}, true, {3}},
        // 16000 + 16001 indices reach 32001: the second closes the run.
        {{4, 4, 4}, {16000, 16001, 6}, true, {2, 3}},
        {{4, 4, 4}, {16000, 16000, 6}, true, {3}},
        {{65532, 4, 4}, {6, 6, 6}, true, {2, 3}},
    };
    for (const auto& c : cases)
    {
        dynamic_array<int> ends(kMemTempAlloc);
        // Both arrays must have as many elements as the count, which is taken from the vertices.
        // The final run is closed by the end of the list even when no limit is reached.
        BillboardTreeInstanceRenderer::CutRuns(c.vertices.data(), c.indices.data(),
                                               int(c.vertices.size()), c.batching, ends);
        EXPECT_EQ(std::vector<int>(ends.begin(), ends.end()), c.ends);
    }
}
}  // namespace
