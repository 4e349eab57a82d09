// The terrain component and the terrain manager: per-camera renderer sets
// (made, found, expired, destroyed on changes of the data or the position),
// the lightmap settings, the camera pass over every terrain, height sampling,
// additive scene loads and the stored form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Testing/LogCapture.h"

using namespace terraintest;

namespace
{
// The shaders the terrain engine asks for by name, each one plain pass.
std::string PlainShader(const char* name, const char* tags = "", const char* tail = "")
{
    // The tags land inside the SubShader's Tags block and the tail after the SubShader, just
    // before the closing brace of the shader, so either can be added without touching the rest of
    // the text.
    return std::string("Shader \"") + name +
           "\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} "
           "_Control (\"C\", 2D) = \"black\" {} _Splat0 (\"S\", 2D) = \"white\" {} } "
           "SubShader { Tags { " +
           tags + " } Pass { } } " + tail + "}";
}

// The helpers record what they make in the lists below and the destructor destroys it. A test that
// destroys a terrain's game object itself must also take it off m_GameObjects, because that list
// holds raw pointers; data may be destroyed freely, since it is listed by ID.
class TerrainComponentTest : public CameraScene
{
protected:
    TerrainComponentTest()
    {
        // The shaders go in before the manager starts and before any data or terrain is made, so
        // that a lookup by name from either finds them.
        m_Shaders.Add(PlainShader("Diffuse"));
        m_Shaders.Add(
            PlainShader("Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "\"SplatCount\"=\"4\""));
        m_Shaders.Add(PlainShader("Nature/Terrain/Diffuse", "\"SplatCount\"=\"4\""));
        m_Shaders.Add(PlainShader("Hidden/TerrainEngine/Details/BillboardWavingDoublePass"));
        m_Shaders.Add(PlainShader("Hidden/TerrainEngine/Details/Vertexlit"));
        m_Shaders.Add(PlainShader("Hidden/TerrainEngine/Details/WavingDoublePass"));
        for (const char* text : kMeshTreeShaderTexts)
            m_Shaders.Add(text);
        TerrainManager::ModuleStartup();
        m_Manager = static_cast<TerrainManager*>(GetITerrainManager());
        m_Data = NewData();
    }
    ~TerrainComponentTest() override
    {
        // Terrains go first, newest first, while the manager and their data both still exist: a
        // terrain that is switched off leaves the manager's list and its data's users.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it);
        m_GameObjects.clear();
        // Comes after the last terrain is gone and before the data is destroyed, so no terrain is
        // left to hear of the data's end.
        TerrainManager::ModuleShutdown();
        // A test may have destroyed some already.
        for (int id : m_DataIDs)
            if (Object* data = Object::IDToPointer(id))
                DestroyObjectImmediate(data);
        // The trees' prefabs outlive the data that copied their materials.
        for (auto it = m_TreeObjects.rbegin(); it != m_TreeObjects.rend(); ++it)
            DestroyObjectImmediate(Object::IDToPointer(*it));
    }

    // A mesh-tree prefab 2 m high of the tree shader.
    GameObject& NewTreePrefab()
    {
        // The bark's ID is recorded before the prefab is built. The destructor walks m_TreeObjects
        // backwards, so the material is destroyed after anything listed behind it.
        Material* bark =
            Material::CreateMaterial(m_Shaders.GetMapper().FindShader("Test/Tree Bark"), 0);
        m_TreeObjects.push_back(bark->GetInstanceID());
        // The box is given as centre and extent: 1 m up with an extent of 1 m spans y from 0 to 2,
        // which is the 2 m height.
        return MakeMeshTreePrefab(bark, AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), m_TreeObjects);
    }

    // A 64 × 64 terrain of 16 levels-0 patches, its heights rising along x.
    TerrainData* NewData()
    {
        // Level 2 means 4 × 4 patches of 16 cells, so 65 samples a side. The highest column is 64
        // * 100 = 6400, which fits int16_t.
        TerrainData* data = ReadTerrainData(
            TerrainBytes(MakeHeightmap(2, [](int x, int) { return int16_t(x * 100); })));
        m_DataIDs.push_back(data->GetInstanceID());
        return data;
    }

    // Data, position, layer and material type are all set before Activate, so the component starts
    // up with its final state. Several terrains may share one data object, and a null position
    // offset puts the corner, not the middle, at the origin.
    Terrain& NewTerrain(TerrainData* data, const Vector3f& position = Vector3f(0, 0, 0),
                        int layer = 0)
    {
        const char* components[] = {"Transform", "Terrain"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Terrain", false, 0, components, 2);
        m_GameObjects.push_back(&gameObject);
        gameObject.SetLayer(layer);
        gameObject.GetTransform()->SetPosition(position);
        auto& terrain =
            *static_cast<Terrain*>(gameObject.QueryComponentExactClass(ClassID(Terrain)));
        terrain.SetTerrainData(PPtr<TerrainData>(data));
        terrain.m_MaterialType = 1;  // diffuse: the shaders above
        gameObject.Activate();
        return terrain;
    }

    // Looking down at the terrain from above its middle.
    Camera& NewTopCamera(uint32_t mask = ~0u)
    {
        // (32, 32) is the middle of a 64 m terrain placed at the origin. The rotation is 90
        // degrees about x (0.7071068 is both the sine and the cosine of 45 degrees), which turns
        // the view from +z to straight down.
        Camera& camera = NewCamera(Vector3f(32.0f, 80.0f, 32.0f));
        camera.GetGameObject().GetTransform()->SetRotation(
            Quaternionf(0.7071068f, 0.0f, 0.0f, 0.7071068f));
        camera.SetCullingMask(mask);
        return camera;
    }

    // One camera pass; answers the one-frame renderers it made, emptied after.
    size_t Pass(Camera& camera)
    {
        // CullAllTerrains takes a mask but no camera, so the camera reaches it through the
        // registry. The renderers are counted before they are released, and the current camera is
        // cleared so that nothing later runs under it by accident.
        GetRenderRegistry().SetCurrentCamera(&camera);
        m_Manager->CullAllTerrains(camera.GetCullingMask());
        const size_t count = camera.GetIntermediateRenderers().size();
        camera.ReleaseIntermediateRenderers();
        GetRenderRegistry().SetCurrentCamera(nullptr);
        return count;
    }

    // The answer points into the terrain's own list of sets, so it must not be kept across a pass
    // or a change that adds or removes sets. Null means that the camera has no set.
    static const Terrain::Renderers* SetOf(const Terrain& terrain, const Camera& camera)
    {
        for (const Terrain::Renderers& set : terrain.GetRendererSets())
            if (set.camera == &camera)
                return &set;
        return nullptr;
    }

    CombinerTestDevice m_Device;  // the tree shaders' billboard dependency resolves on it
    // Members are destroyed after the destructor's body and in reverse order, so the shaders, and
    // then the device, outlive the terrains, the data and the trees destroyed there.
    ShaderAssetScope m_Shaders;
    // Its Update moves the frame on, which is how a test makes renderer sets grow old.
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    TerrainManager* m_Manager = nullptr;
    TerrainData* m_Data = nullptr;
    // IDs instead of pointers: looking up the ID of a destroyed object gives null, so the
    // destructor can skip data that a test has already destroyed.
    std::vector<int> m_DataIDs;
    std::vector<int> m_TreeObjects;
};

// The blind camera must leave no trace on the terrain, not even by flushing its pending change.
// The seeing camera then shows that the same change is flushed as soon as a pass really reaches
// the terrain.
TEST_F(TerrainComponentTest, ALayerOutsideTheMaskGetsNoSetNoFlushNorDrawAndSetsExpire)
{
    Terrain& terrain = NewTerrain(m_Data, Vector3f(0, 0, 0), 8);
    // Clears bit 8 alone, the terrain's layer, and keeps every other layer visible.
    Camera& blind = NewTopCamera(~(1u << 8));
    Camera& seeing = NewTopCamera();
    terrain.OnTerrainChanged(TerrainChangedFlags::DelayedHeightmapUpdate);

    EXPECT_EQ(Pass(blind), 0u);
    EXPECT_TRUE(terrain.GetRendererSets().empty());
    EXPECT_EQ(terrain.GetPendingChanges(), uint32_t(TerrainChangedFlags::DelayedHeightmapUpdate));
    EXPECT_TRUE(m_Manager->GetVisibleTerrains().empty());

    EXPECT_GT(Pass(seeing), 0u);
    EXPECT_EQ(terrain.GetPendingChanges(), 0u);
    ASSERT_EQ(terrain.GetRendererSets().size(), 1u);

    // The seeing camera stops; a second one that sees the terrain keeps
    // passing. The first set goes once more than 100 frames passed.
    Camera& other = NewTopCamera();
    // The first set was last used before the loop. After 100 updates its age is 100 and it is
    // still there; after the 101st it is gone. Testing every frame catches a limit that is off by
    // one in either direction.
    for (int frame = 1; frame <= 101; ++frame)
    {
        m_Time->Update();
        Pass(other);
        EXPECT_EQ(SetOf(terrain, seeing) != nullptr, frame <= 100) << frame;
    }
    // Age counts per camera: the set of the camera that kept passing survives the removal of the
    // other.
    EXPECT_NE(SetOf(terrain, other), nullptr);
}

TEST_F(TerrainComponentTest, SettingTheSameDataKeepsTheSetsAndAnotherDestroysThem)
{
    // Setting the data already in use must do nothing, as a rebuild would throw away every
    // camera's set for no change.
    Terrain& terrain = NewTerrain(m_Data);
    Camera& camera = NewTopCamera();
    Pass(camera);
    ASSERT_EQ(terrain.GetRendererSets().size(), 1u);
    terrain.SetTerrainData(PPtr<TerrainData>(m_Data));
    EXPECT_EQ(terrain.GetRendererSets().size(), 1u);

    // The new data has the same heights as the old, so it is the object that counts, not its
    // contents.
    TerrainData* other = NewData();
    terrain.SetTerrainData(PPtr<TerrainData>(other));
    EXPECT_TRUE(terrain.GetRendererSets().empty());
    // The game object moved from the old data's users to the new one's.
    EXPECT_FALSE(m_Data->HasUser(terrain.GetGameObjectPtr()));
    EXPECT_TRUE(other->HasUser(terrain.GetGameObjectPtr()));
    // SetTerrainData destroys the sets but makes none; the next pass builds one for the new data.
    Pass(camera);
    ASSERT_EQ(terrain.GetRendererSets().size(), 1u);
    EXPECT_EQ(terrain.GetRendererSets()[0].patches->GetTerrainData(), PPtr<TerrainData>(other));
}

TEST_F(TerrainComponentTest, LightmapIndicesAreStoredCheckedAndHandedToTheRenderers)
{
    Terrain& terrain = NewTerrain(m_Data);
    Camera& camera = NewTopCamera();
    Pass(camera);
    // This reference stays good through the whole test because lightmap changes are written into
    // the existing renderers and do not rebuild the set.
    const TerrainRenderer& patches = *terrain.GetRendererSets()[0].patches;
    // The index is stored in 16 bits with 0xFFFF for unset. So -1 and 65535 both mean unset and
    // pass quietly, 65534 is the highest real index, and 65536 and -2 are out of range: they log
    // an error and are stored as unset.
    const struct
    {
        int value;
        uint16_t stored;
        bool error;
    } cases[] = {{5, 5, false},         {-1, 0xFFFF, false},   {65535, 0xFFFF, false},
                 {65534, 65534, false}, {65536, 0xFFFF, true}, {-2, 0xFFFF, true}};
    for (const auto& c : cases)
    {
        // Puts a known other value in first. Several cases in a row end as 0xFFFF, and without
        // this a call that did nothing would go unnoticed.
        terrain.SetLightmapIndex(7, 0);
        if (c.error)
            TestLog::ExpectError("Lightmap index must be less than 65535");
        terrain.SetLightmapIndex(c.value, 0);
        EXPECT_EQ(patches.GetLightmapIndex(0), c.stored) << c.value;
    }

    // An unset baked index stays unset after an additive load's offset.
    terrain.SetLightmapIndex(-1, 0);
    // Plain 16-bit addition would turn 0xFFFF + 3 into 2, a valid index to the wrong lightmap, so
    // unset has to be tested before adding.
    terrain.OffsetLightmapIndex(3);
    EXPECT_EQ(terrain.GetLightmapIndex(0), -1);
    terrain.SetLightmapIndex(2, 0);
    terrain.OffsetLightmapIndex(3);
    EXPECT_EQ(terrain.GetLightmapIndex(0), 5);
    EXPECT_EQ(patches.GetLightmapIndex(0), 5);

    // The dynamic placement includes the extra scale and offset.
    terrain.m_DynamicUVST = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    // The scales multiply: 2 * 0.5 = 1 and 4 * 0.25 = 1. The extra offset is scaled before it is
    // added: 2 * 0.1 + 1 = 1.2 and 4 * 0.2 + 3 = 3.8.
    terrain.SetLightmapST(Vector4f(2.0f, 4.0f, 1.0f, 3.0f), 1);
    const Vector4f dynamic = terrain.GetLightmapST(1);
    EXPECT_EQ(dynamic, Vector4f(1.0f, 1.0f, 1.2f, 3.8f));
    EXPECT_EQ(patches.GetLightmapST(1), dynamic);
}

TEST_F(TerrainComponentTest, ChangeFlagsAreKeptForTheFlushOrDestroyTheSets)
{
    // A change that the sets can absorb stays pending as its own bit until a pass flushes it.
    // Everything and AboutToBeDestroyed destroy the sets at once and leave nothing pending, even
    // when a lesser flag comes along, since the next pass builds from scratch.
    const struct
    {
        int flags;
        bool setsSurvive;
        uint32_t pending;
    } cases[] = {
        {TerrainChangedFlags::Heightmap, true, 1},
        {TerrainChangedFlags::DelayedHeightmapUpdate, true, 4},
        {TerrainChangedFlags::RemoveDirtyDetailsImmediately, true, 16},
        {TerrainChangedFlags::Everything, false, 0},
        {TerrainChangedFlags::Everything | TerrainChangedFlags::RemoveDirtyDetailsImmediately,
         false, 0},
        {TerrainChangedFlags::AboutToBeDestroyed, false, 0},
    };
    Camera& camera = NewTopCamera();
    for (const auto& c : cases)
    {
        Terrain& terrain = NewTerrain(m_Data);
        // Makes the set that the change either keeps or destroys; without it the size check below
        // would prove nothing.
        Pass(camera);
        ASSERT_EQ(terrain.GetRendererSets().size(), 1u);
        terrain.OnTerrainChanged(c.flags);
        EXPECT_EQ(terrain.GetRendererSets().size(), c.setsSurvive ? 1u : 0u) << c.flags;
        EXPECT_EQ(terrain.GetPendingChanges(), c.pending) << c.flags;
        // The next pass flushes and draws again.
        EXPECT_GT(Pass(camera), 0u) << c.flags;
        EXPECT_EQ(terrain.GetPendingChanges(), 0u);
        // Each case needs a terrain of its own, as an old one would add its renderers to the next
        // pass. The pop keeps the destructor from destroying this game object a second time.
        DestroyObjectImmediate(&terrain.GetGameObject());
        m_GameObjects.pop_back();
    }
}

TEST_F(TerrainComponentTest, DestroyingTheDataWhileATerrainDrawsLeavesNothingBehind)
{
    Terrain& terrain = NewTerrain(m_Data);
    Camera& camera = NewTopCamera();
    GetRenderRegistry().SetCurrentCamera(&camera);
    // Culled by hand and not through Pass, which would release the one-frame renderers; here they
    // must still exist when the data goes.
    m_Manager->CullAllTerrains(~0u);
    ASSERT_FALSE(camera.GetIntermediateRenderers().empty());
    // The data's clean-up tells its users first: their sets go before it
    // frees what they point at.
    DestroyObjectImmediate(m_Data);
    EXPECT_TRUE(terrain.GetRendererSets().empty());
    camera.ReleaseIntermediateRenderers();
    // The terrain is still enabled, but without data a pass draws nothing for it and makes no set.
    EXPECT_EQ(Pass(camera), 0u);
    EXPECT_TRUE(terrain.GetRendererSets().empty());
}

TEST_F(TerrainComponentTest, MovingTheGameObjectRebuildsItsSetsOnTheNextPass)
{
    Terrain& terrain = NewTerrain(m_Data);
    Camera& camera = NewTopCamera();
    Pass(camera);
    ASSERT_EQ(terrain.GetRendererSets().size(), 1u);
    EXPECT_EQ(terrain.GetRendererSets()[0].patches->GetPosition(), Vector3f(0, 0, 0));
    // Sets hold the position they were built with, so a move makes them out of date. The set is
    // fetched again after the next pass, as the earlier one may be gone.
    terrain.GetGameObject().GetTransform()->SetPosition(Vector3f(5.0f, 1.0f, 2.0f));
    Pass(camera);
    ASSERT_EQ(terrain.GetRendererSets().size(), 1u);
    EXPECT_EQ(terrain.GetRendererSets()[0].patches->GetPosition(), Vector3f(5.0f, 1.0f, 2.0f));
    // The heightmap's bounds are local to the terrain, so the world bounds are the same box moved
    // by the game object's position.
    EXPECT_EQ(terrain.GetWorldBounds().m_Center,
              m_Data->GetHeightmap().GetBounds().m_Center + Vector3f(5.0f, 1.0f, 2.0f));
}

TEST_F(TerrainComponentTest, WhatAPassDrawsFollowsTheDrawSettings)
{
    // The detail work is read from the renderer's own counter, since the second case expects no
    // one-frame renderers and yet one detail render. In the last case the camera is about 80 m up,
    // far beyond a detail distance of 0.001, so the patches are drawn alone.
    const struct
    {
        bool heightmap;
        bool foliage;
        float detailDistance;
        bool patchesDrawn;
        int detailRenders;
    } cases[] = {{true, true, 80.0f, true, 1},
                 {false, true, 80.0f, false, 1},
                 {true, false, 80.0f, true, 0},
                 {true, true, 0.001f, true, 0}};
    Camera& camera = NewTopCamera();
    for (const auto& c : cases)
    {
        Terrain& terrain = NewTerrain(m_Data);
        terrain.m_DrawHeightmap = c.heightmap;
        terrain.m_DrawTreesAndFoliage = c.foliage;
        terrain.m_DetailObjectDistance = c.detailDistance;
        EXPECT_EQ(Pass(camera) > 0, c.patchesDrawn) << c.heightmap << c.foliage;
        // The settings choose what is drawn, not whether the camera gets a set.
        ASSERT_EQ(terrain.GetRendererSets().size(), 1u);
        EXPECT_EQ(terrain.GetRendererSets()[0].details->GetRenderCounter(), c.detailRenders);
        DestroyObjectImmediate(&terrain.GetGameObject());
        m_GameObjects.pop_back();
    }
}

TEST_F(TerrainComponentTest, TreesAreDrawnAndCollectedWhileTheTerrainDrawsThem)
{
    // Tree positions are fractions of the terrain's size: on 64 m these trees stand at x = 32 and
    // x = 16, both at z = 32.
    PlantMeshTrees(*m_Data, NewTreePrefab(),
                   {Vector3f(0.5f, 0.0f, 0.5f), Vector3f(0.25f, 0.0f, 0.5f)});
    // From 80 m up the trees are about 80 and 82 m away, so a distance of 100 takes both and 0.001
    // takes neither. Switching foliage off drops them whatever the distance is.
    const struct
    {
        bool foliage;
        float treeDistance;
        size_t collected;
    } cases[] = {{true, 100.0f, 2}, {true, 0.001f, 0}, {false, 100.0f, 0}};
    Camera& camera = NewTopCamera();
    for (const auto& c : cases)
    {
        Terrain& terrain = NewTerrain(m_Data);
        terrain.m_DrawTreesAndFoliage = c.foliage;
        terrain.m_TreeDistance = c.treeDistance;
        // The steps of Pass are spelled out because CollectTreeRenderers also takes no camera and
        // has to run while this one is still current.
        GetRenderRegistry().SetCurrentCamera(&camera);
        m_Manager->CullAllTerrains(~0u);
        dynamic_array<SceneNode> entries(kMemTempAlloc);
        dynamic_array<AABB> bounds(kMemTempAlloc);
        m_Manager->CollectTreeRenderers(entries, bounds);
        EXPECT_EQ(entries.size(), c.collected) << c.foliage << " " << c.treeDistance;
        EXPECT_EQ(bounds.size(), entries.size());
        ASSERT_EQ(terrain.GetRendererSets().size(), 1u);
        TerrainTreeRenderer& trees = *terrain.GetRendererSets()[0].trees;
        EXPECT_EQ(trees.GetMeshList().size(), c.collected);
        // Moved trees reach the renderer through the flush.
        terrain.OnTerrainChanged(TerrainChangedFlags::TreeInstances);
        // Flushed directly and not by a further pass, so the request can be read straight after
        // the flush.
        terrain.FlushDirty();
        EXPECT_TRUE(trees.IsRebuildRequested());
        camera.ReleaseIntermediateRenderers();
        GetRenderRegistry().SetCurrentCamera(nullptr);
        DestroyObjectImmediate(&terrain.GetGameObject());
        m_GameObjects.pop_back();
    }
}

TEST_F(TerrainComponentTest, ACamerasCullListsTheTreesItSees)
{
    // Trees at z = 16 and 48 m; the camera at z = 32 looks along +z.
    PlantMeshTrees(*m_Data, NewTreePrefab(),
                   {Vector3f(0.5f, 0.5f, 0.25f), Vector3f(0.5f, 0.5f, 0.75f)});
    Terrain& terrain = NewTerrain(m_Data);
    // The unrotated camera looks along +z from the middle of the terrain, with one tree 16 m ahead
    // of it and one 16 m behind.
    Camera& camera = NewCamera(Vector3f(32.0f, 1.0f, 32.0f));
    GetRenderRegistry().SetCurrentCamera(&camera);
    {
        // The visible nodes point at renderers, so the results are confined to this block and are
        // gone before the camera's one-frame renderers are released.
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(terrain.GetRendererSets().size(), 1u);
        const TerrainTreeRenderer& trees = *terrain.GetRendererSets()[0].trees;
        // Renderers are numbered like the planted trees: 1 is the tree at z = 48, ahead of the
        // camera, and 0 the one behind it.
        const BaseRenderer* ahead = trees.GetMeshTreeRenderer(1);
        ASSERT_NE(ahead, nullptr);
        int seenAhead = 0, seenBehind = 0;
        // Counting, and not stopping at the first match, also catches a tree that is listed twice.
        for (const VisibleNode& node : results.visibleNodes)
        {
            seenAhead += node.renderer == ahead;
            seenBehind += node.renderer == trees.GetMeshTreeRenderer(0);
        }
        EXPECT_EQ(seenAhead, 1);
        EXPECT_EQ(seenBehind, 0);
        // The visited flags cover the camera's tree list.
        EXPECT_EQ(m_Manager->GetVisitedFlags().size(), 2u);
        results.SyncFences();
    }
    GetRenderRegistry().SetCurrentCamera(nullptr);
    camera.ReleaseIntermediateRenderers();
}

TEST_F(TerrainComponentTest, TheLODSelectionTakesTheTreeRenderersManagers)
{
    // This ordinary mesh tree serves as the one detail level of the group prefab made below.
    GameObject& level = NewTreePrefab();
    const char* components[] = {"Transform", "LODGroup"};
    GameObject& prefab = CreateGameObjectWithHideFlags("group", false, 0, components, 2);
    prefab.SetIsPersistent(true);
    // Listed after the level's objects and so destroyed before them, as the group refers to the
    // level's renderer.
    m_TreeObjects.push_back(prefab.GetInstanceID());
    auto& group = *static_cast<LODGroup*>(prefab.QueryComponentExactClass(ClassID(LODGroup)));
    group.m_LODs.resize(1);
    group.m_LODs[0].renderers.push_back(LODRenderer{PPtr<Renderer>(
        static_cast<Renderer*>(level.QueryComponentExactClass(ClassID(MeshRenderer))))});
    PlantMeshTrees(*m_Data, prefab, {Vector3f(0.5f, 0.5f, 0.5f)});
    // The LODGroup on the prefab's root decides the kind; the rest of the test means nothing if
    // the tree was taken for a plain mesh tree.
    ASSERT_EQ(m_Data->GetTreeDatabase().GetPrototypeData()[0].kind, TreeKind::LODTree);
    Terrain& terrain = NewTerrain(m_Data);
    Camera& camera = NewTopCamera();
    Pass(camera);
    ASSERT_EQ(terrain.GetRendererSets().size(), 1u);
    LODGroupManager& trees = terrain.GetRendererSets()[0].trees->GetLODGroupManager();
    EXPECT_EQ(trees.GetRecordCount(), 2);
    dynamic_array<LODGroupManager*> managers(kMemTempAlloc);
    CalculateLODMasksForCamera(camera, managers, 0);
    // The list is indexed by manager ID, with the scene's own manager in slot 0. Its length must
    // be checked first, since it need not reach a given ID.
    ASSERT_GT(managers.size(), size_t(trees.GetManagerID()));
    EXPECT_EQ(managers[size_t(trees.GetManagerID())], &trees);
    EXPECT_EQ(managers[0], &GetLODGroupManager());
    // Bit 0 leaves the terrains out; so does a camera without a set.
    managers.clear();
    CalculateLODMasksForCamera(camera, managers, 1);
    // A list too short for the ID and a null entry in its slot both mean that the manager was left
    // out, so the two are folded into one null.
    EXPECT_EQ(managers.size() > size_t(trees.GetManagerID())
                  ? managers[size_t(trees.GetManagerID())]
                  : nullptr,
              nullptr);
    managers.clear();
    // This camera has never passed, so the terrain has no set for it and offers no tree manager.
    CalculateLODMasksForCamera(NewTopCamera(), managers, 0);
    EXPECT_EQ(managers.size() > size_t(trees.GetManagerID())
                  ? managers[size_t(trees.GetManagerID())]
                  : nullptr,
              nullptr);
}

TEST_F(TerrainComponentTest, NeighboursStitchAcrossTerrainsOfOneCamera)
{
    Terrain& left = NewTerrain(m_Data);
    // The left terrain covers x from 0 to 64, so the two share the edge at x = 64.
    Terrain& right = NewTerrain(m_Data, Vector3f(64.0f, 0.0f, 0.0f));
    // The first argument is the left neighbour and the second the right one. Each side has to be
    // told, as a link set on one terrain is not made on the other.
    left.SetNeighbors(nullptr, &right, nullptr, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    Camera& camera = NewTopCamera();
    Pass(camera);
    // Neighbours are terrains, but the stitching links the patch renderers of the same camera.
    // Both pointers are used again after the second pass, which keeps the sets.
    const TerrainRenderer* leftPatches = left.GetRendererSets()[0].patches;
    const TerrainRenderer* rightPatches = right.GetRendererSets()[0].patches;
    EXPECT_EQ(leftPatches->GetNeighbor(TerrainRenderer::kNeighborRight), rightPatches);
    EXPECT_EQ(rightPatches->GetNeighbor(TerrainRenderer::kNeighborLeft), leftPatches);
    EXPECT_EQ(leftPatches->GetNeighbor(TerrainRenderer::kNeighborLeft), nullptr);
    // A neighbour that does not draw its heightmap is no neighbour.
    right.m_DrawHeightmap = false;
    // The links are renewed by a pass, so changing the setting needs another one before it shows.
    Pass(camera);
    EXPECT_EQ(leftPatches->GetNeighbor(TerrainRenderer::kNeighborRight), nullptr);
}

TEST_F(TerrainComponentTest, HeightSamplingAnswersInsideTheTerrainOnly)
{
    // Not zero on any axis, so an offset left out of x, z or the resulting height is noticed.
    const Vector3f position(10.0f, 2.0f, 20.0f);
    const Vector3f size = m_Data->GetHeightmap().GetSize();
    // Both edges belong to the terrain: 0 and 1 are inside. With a size of 64, u = 1.001 gives x =
    // 10 + 64.064 = 74.064, just past the edge at 74, and is refused.
    const struct
    {
        float u, v;
        bool inside;
    } cases[] = {{0.0f, 0.0f, true},     {1.0f, 1.0f, true},    {1.0f, 0.5f, true},
                 {0.5f, 1.0f, true},     {1.001f, 0.5f, false}, {0.5f, 1.001f, false},
                 {-0.001f, 0.5f, false}, {0.5f, -0.001f, false}};
    for (const auto& c : cases)
    {
        // The point's own height of 100 plays no part in the answer; x and z alone choose the
        // sample.
        const Vector3f point(position.x + c.u * size.x, 100.0f, position.z + c.v * size.z);
        float height = -1.0f;
        EXPECT_EQ(m_Manager->GetInterpolatedHeight(m_Data, position, point, height), c.inside)
            << c.u << " " << c.v;
        if (c.inside)
        {
            EXPECT_FLOAT_EQ(height,
                            position.y + m_Data->GetHeightmap().GetInterpolatedHeight(c.u, c.v));
        }
    }
    float height = 0.0f;
    EXPECT_FALSE(m_Manager->GetInterpolatedHeight(nullptr, position, position, height));
    // The data arrives as a general object, so one of another class has to be refused like null
    // and not read as terrain data.
    EXPECT_FALSE(m_Manager->GetInterpolatedHeight(m_Time.get(), position, position, height));
}

TEST_F(TerrainComponentTest, OnlyAnAdditiveLoadOffsetsTheLoadedTerrainsLightmaps)
{
    ScopedManager<LightmapSettings> current{kLightmapSettingsSlot};
    // Two current lightmaps against one loaded make the source of the offset plain: 1 + 2 = 3,
    // where adding the loaded count would give 2.
    current->m_Lightmaps.resize_initialized(2, LightmapData());
    LightmapSettings* loaded = NewObjectOfClass<LightmapSettings>();
    loaded->Reset();
    loaded->m_Lightmaps.resize_initialized(1, LightmapData());
    // Modes 1 and 5 add to the open scenes, so the loaded indices move behind the lightmaps
    // already there. Modes 0 and 2 leave the index at 1.
    const struct
    {
        int loadMode;
        int expected;
    } cases[] = {{0, 1}, {1, 3}, {5, 3}, {2, 1}};
    for (const auto& c : cases)
    {
        Terrain& terrain = NewTerrain(m_Data);
        terrain.SetLightmapIndex(1, 0);
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*loaded);
        // The queue stands for the objects of the loaded scene; the offset applies to terrains
        // found in it, not to those already open.
        queue.Add(terrain);
        TerrainManager::OnScenesLoaded("level", queue, c.loadMode);
        EXPECT_EQ(terrain.GetLightmapIndex(0), c.expected) << c.loadMode;
    }
    DestroySingleObject(loaded);
}

TEST_F(TerrainComponentTest, TheManagerListsTerrainsWhileTheyAreEnabled)
{
    Terrain& first = NewTerrain(m_Data);
    Terrain& second = NewTerrain(m_Data);
    EXPECT_EQ(m_Manager->GetActiveTerrain(), &first);
    ASSERT_EQ(m_Manager->GetActiveTerrains()->size(), 2u);
    // Disabling a terrain takes it off the manager's list and its data's users and drops its splat
    // materials. The next terrain in the list becomes the active one.
    first.SetEnabled(false);
    EXPECT_EQ(m_Manager->GetActiveTerrain(), &second);
    EXPECT_FALSE(m_Data->HasUser(first.GetGameObjectPtr()));
    EXPECT_EQ(first.GetSplatMaterials(), nullptr);
    first.SetEnabled(true);
    // Enabling adds at the end, so the terrain does not get its former first place back.
    EXPECT_EQ((*m_Manager->GetActiveTerrains())[1], &first);
    EXPECT_TRUE(m_Data->HasUser(first.GetGameObjectPtr()));

    // A terrain that its data lost is registered again.
    m_Data->RemoveUser(second.GetGameObjectPtr());
    m_Manager->ReconnectTerrains();
    EXPECT_TRUE(m_Data->HasUser(second.GetGameObjectPtr()));
    // Reconnecting mends the data's users without listing a terrain twice.
    EXPECT_EQ(m_Manager->GetActiveTerrains()->size(), 2u);

    EXPECT_EQ(m_Manager->GetSplatBaseMapMaterial(first),
              first.GetSplatMaterials()->GetBaseMapMaterial());
    EXPECT_EQ(m_Manager->GetGIProxyMesh(first), first.GetGIProxyMesh());
    // Terrain data is not a terrain, so the manager answers null instead of a mesh.
    EXPECT_EQ(m_Manager->GetGIProxyMesh(*m_Data), nullptr);
}

TEST_F(TerrainComponentTest, TheGIProxyMeshIsAUnitQuadOfTwoTriangles)
{
    Terrain& terrain = NewTerrain(m_Data);
    Mesh* mesh = terrain.GetGIProxyMesh();
    ASSERT_NE(mesh, nullptr);
    // The mesh is made once and kept: a second call gives the same object.
    EXPECT_EQ(terrain.GetGIProxyMesh(), mesh);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh->GetTriangles(triangles);
    // Four vertices and two triangles sharing the edge between 1 and 2. The second lists that edge
    // the other way round, so both face the same side.
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.end()),
              (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(0.5f, 0.0f, 0.5f));
}

TEST_F(TerrainComponentTest, StoredFormInEveryBackend)
{
    Terrain* terrain = NewObjectOfClass<Terrain>();
    terrain->Reset();
    // The references 9 and 11 need no living objects, as only their IDs are stored.
    terrain->SetTerrainData(PPtr<TerrainData>(9));
    terrain->m_HeightmapMaximumLOD = 2;
    terrain->m_DrawTreesAndFoliage = false;
    terrain->m_MaterialType = 3;
    terrain->SetMaterialTemplate(PPtr<Material>(11));
    terrain->SetLightmapIndex(4, 0);
    CheckObjectStoredForm(*terrain,
                          [](ByteBuilder& b)
                          {
                              // The game object reference and the enabled flag come first; the
                              // single flag byte is padded to four.
                              b.Reference(0, 0).U8(1).Align();
                              b.Reference(9, 0);
                              b.F32(5000.0f).F32(50.0f).F32(5.0f).I32(50).F32(80.0f).F32(1.0f);
                              // Three flag bytes and one of padding. The 0 is the foliage switch
                              // turned off above, and the 2 before them is the maximum heightmap
                              // LOD.
                              b.F32(5.0f).F32(1000.0f).I32(2).U8(1).U8(1).U8(0).Align();
                              b.I32(1).I32(3).U8(127).U8(127).U8(127).U8(255).F32(0.078125f);
                              // The baked index 4 and the unset dynamic one as 0xFFFF. Two 16-bit
                              // values fill four bytes, so no padding follows.
                              b.Reference(11, 0).U16(4).U16(0xFFFF);
                              b.F32(1).F32(1).F32(0).F32(0).F32(1).F32(1).F32(0).F32(0);
                              b.U8(1).Align();
                              b.F32(1).F32(1).F32(0).F32(0).F32(1).F32(1).F32(0).F32(0);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*terrain, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 3);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_LegacySpecular.rgba"), "unsigned int");
    EXPECT_EQ(NodeAt(tree, "m_LightmapIndex", &flags), "UInt16");
    EXPECT_EQ(flags, 0x800001u);
    EXPECT_EQ(NodeAt(tree, "m_ChunkDynamicUVST", &flags), "Vector4f");
    // Only these two bits are compared, because a vector field may carry others as well.
    EXPECT_EQ(flags & 0x800001u, 0x800001u);
    // Made outside the fixture's lists, so the test has to destroy it.
    DestroySingleObject(terrain);
}
}  // namespace
