// The scenes' navigation settings: loading their data under the scene name,
// merging additive scenes, unloading on destruction, the old reference of
// version-1 files, and the obsolete asset's stored form.

#include <gtest/gtest.h>

#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/Tests/NavMeshSceneFixture.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The tree of a version-1 file: the current one with m_NavMesh, a reference
// to the obsolete asset, after m_NavMeshData.
TypeTree VersionOneTree(const TypeTree& tree)
{
    // The copy already holds the current fields. The loop then appends a second m_NavMeshData
    // subtree below the root, renamed to the old reference. It lands right after m_NavMeshData
    // because the settings store no other field.
    TypeTree old = tree;
    old.GetNode(0).version = 1;
    // Stack of the copied nodes on the way down, indexed by level, with the root at 0.
    std::vector<int> parents = {0};
    bool copying = false;
    for (int i = 1; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        if (node.level == 1)
            copying = std::string(tree.GetFieldName(i)) == "m_NavMeshData";
        if (!copying)
            continue;
        // Cuts the stack back so that its last entry is the parent. A node of level 2 leaves two
        // entries, the root and the copied reference, and hangs below the latter.
        parents.resize(size_t(node.level));
        const int copy = old.AddChildNode(parents.back());
        // Assigned before the names are set, since it replaces the whole node.
        old.GetNode(copy) = node;
        old.SetTypeName(copy, node.level == 1 ? "PPtr<NavMeshObsolete>" : tree.GetTypeName(i));
        old.SetFieldName(copy, node.level == 1 ? "m_NavMesh" : tree.GetFieldName(i));
        parents.push_back(copy);
    }
    return old;
}

class NavMeshSettingsTest : public NavMeshSceneTest
{
protected:
    // Runs before the base destructor, so settings go while their data and the manager's surfaces
    // still exist. An instance ID gives null for settings a test has destroyed, where a kept
    // pointer would dangle.
    ~NavMeshSettingsTest() override
    {
        for (int instanceID : m_SettingsIDs)
            if (Object* settings = Object::IDToPointer(instanceID))
                DestroySingleObject(settings);
    }

    // Only sets the reference; nothing is loaded until OnAfterLoad or a merge. Null data gives an
    // empty reference.
    NavMeshSettings& NewSettings(NavMeshData* data)
    {
        NavMeshSettings* settings = NewObjectOfClass<NavMeshSettings>();
        settings->SetNavMeshData(PPtr<NavMeshData>(data));
        m_SettingsIDs.push_back(settings->GetInstanceID());
        return *settings;
    }

    std::vector<int> m_SettingsIDs;
};

TEST_F(NavMeshSettingsTest, TheOnlySettingsLoadTheirSceneAndUnloadItWhenDestroyed)
{
    NavMeshData& data = NewFloor();
    NavMeshSettings& settings = NewSettings(&data);
    // OnAfterLoad loads only for the sole live settings, so any left over from elsewhere would
    // make the call below do nothing.
    ASSERT_EQ(NavMeshSettings::GetLiveCount(), 1);
    settings.OnAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(Manager().GetSurfaceCount(), 1);
    ASSERT_EQ(settings.GetLoadedSurfaces().size(), 1u);
    EXPECT_EQ(settings.GetLoadedSurfaces().begin()->first, GetCurrentSceneName());
    EXPECT_TRUE(settings.HasSceneData());

    DestroySingleObject(&settings);
    EXPECT_EQ(NavMeshSettings::GetLiveCount(), 0);
    EXPECT_EQ(Manager().GetSurfaceCount(), 0);
    EXPECT_EQ(Manager().GetNavMesh(), nullptr);
}

TEST_F(NavMeshSettingsTest, ASceneWithoutDataClearsEverythingLoadedAlsoWhatOthersMerged)
{
    NavMeshData& data = NewFloor();
    NavMeshSettings& active = NewSettings(&data);
    active.OnAfterLoad(kDidLoadFromDisk);
    // Tile 3 covers x from 12 to 16, clear of the floor's 0 to 8, so both can be loaded together.
    NavMeshSettings& additive = NewSettings(&NewData({FloorTile(3)}));
    // Two live settings: the additive one does nothing on its own.
    additive.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(Manager().GetSurfaceCount(), 1);
    // The surface now belongs to the active settings under this name, and the additive ones lose
    // their reference. Destroying the active settings later unloads both surfaces.
    active.MergeLoadedSettings("Extra", additive);
    EXPECT_EQ(Manager().GetSurfaceCount(), 2);
    EXPECT_TRUE(additive.GetNavMeshData().IsNull());
    DestroySingleObject(&additive);
    DestroySingleObject(&active);
    EXPECT_EQ(Manager().GetSurfaceCount(), 0);

    // Merged again and then replaced by a scene without data.
    NavMeshSettings& first = NewSettings(&data);
    first.OnAfterLoad(kDidLoadFromDisk);
    NavMeshSettings& merged = NewSettings(&NewData({FloorTile(3)}));
    first.MergeLoadedSettings("Extra", merged);
    // Has to go before the next OnAfterLoad: with two live settings that call would do nothing and
    // the surfaces would stay.
    DestroySingleObject(&merged);
    ASSERT_EQ(Manager().GetSurfaceCount(), 2);
    first.SetNavMeshData(PPtr<NavMeshData>());
    first.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(Manager().GetSurfaceCount(), 0);
    EXPECT_EQ(Manager().GetNavMesh(), nullptr);
}

TEST_F(NavMeshSettingsTest, TwoAdditiveLoadsOfOneSceneLoadItOnce)
{
    NavMeshSettings& active = NewSettings(&NewFloor());
    active.OnAfterLoad(kDidLoadFromDisk);
    NavMeshData& extra = NewData({FloorTile(3)});
    // The second round finds the name already loaded and adds no surface, yet still takes the
    // reference away from the loaded settings.
    for (int load = 0; load < 2; ++load)
    {
        NavMeshSettings& loaded = NewSettings(&extra);
        active.MergeLoadedSettings("Extra", loaded);
        EXPECT_TRUE(loaded.GetNavMeshData().IsNull());
        DestroySingleObject(&loaded);
    }
    EXPECT_EQ(Manager().GetSurfaceCount(), 2);
    EXPECT_EQ(active.GetLoadedSurfaces().size(), 2u);
}

TEST_F(NavMeshSettingsTest, TheModuleMergesAnAdditiveScenesSettingsAndDestroysThem)
{
    NavMeshSettings& active = NewSettings(&NewFloor());
    active.OnAfterLoad(kDidLoadFromDisk);
    // The merge function isn't passed the active settings; it gets them through this slot.
    SetManagerInContext(kNavMeshSettingsSlot, &active);
    // Single and first-scene loads leave the queued settings alone. Mode 5 merges just as the
    // additive mode does.
    const struct
    {
        int mode;
        bool merged;
    } cases[] = {{kSceneLoadSingle, false},
                 {kSceneLoadFirstScene, false},
                 {kSceneLoadAdditive, true},
                 {5, true}};
    int surfaces = 1;
    for (const auto& c : cases)
    {
        // The tile number follows the surface count: 4 for the first three rounds, as the first
        // two load nothing, then 5. So no two loaded tiles share a place.
        NavMeshSettings& loaded = NewSettings(&NewData({FloorTile(3 + surfaces)}));
        const int id = loaded.GetInstanceID();
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(loaded);
        const std::string name = "Scene" + std::to_string(c.mode);
        MergeAdditiveSceneNavMeshSettings(name.c_str(), queue, c.mode);
        EXPECT_EQ(Object::IDToPointer(id) == nullptr, c.merged) << c.mode;
        if (c.merged)
            ++surfaces;
        EXPECT_EQ(Manager().GetSurfaceCount(), surfaces) << c.mode;
    }
    // Cleared before the fixture destroys the settings, so the slot isn't left pointing at them.
    SetManagerInContext(kNavMeshSettingsSlot, nullptr);
}

// Data that only the manager holds after a merge counts as used by the
// settings; data nothing loaded is unloaded.
TEST_F(NavMeshSettingsTest, UnloadingUnusedAssetsKeepsEveryDataTheManagerHolds)
{
    NavMeshSettings& active = NewSettings(&NewFloor());
    active.OnAfterLoad(kDidLoadFromDisk);
    SetManagerInContext(kNavMeshSettingsSlot, &active);
    NavMeshSettings& loaded = NewSettings(&NewData({FloorTile(3)}));
    active.MergeLoadedSettings("Extra", loaded);
    // From here on the active settings' loaded surfaces are what keeps the merged data in use.
    DestroySingleObject(&loaded);
    const int merged = m_DataIDs[1];
    const int loose = NewData({FloorTile(4)}).GetInstanceID();

    UnloadUnusedAssets(false);
    EXPECT_NE(Object::IDToPointer(m_DataIDs[0]), nullptr);
    EXPECT_NE(Object::IDToPointer(merged), nullptr);
    EXPECT_EQ(Object::IDToPointer(loose), nullptr);
    EXPECT_EQ(Manager().GetSurfaceCount(), 2);
    SetManagerInContext(kNavMeshSettingsSlot, nullptr);
}

TEST_F(NavMeshSettingsTest, SceneDataIsFalseForADestroyedAsset)
{
    NavMeshData* data = &NewFloor();
    NavMeshSettings& settings = NewSettings(data);
    EXPECT_TRUE(settings.HasSceneData());
    // The settings keep a reference whose target is gone, which has to count as no data, just like
    // a null one.
    DestroySingleObject(data);
    EXPECT_FALSE(settings.HasSceneData());
}

TEST_F(NavMeshSettingsTest, DestroyingSettingsWhoseLoadsFailedChangesNothing)
{
    NavMeshSettings& loaded = NewSettings(&NewFloor());
    loaded.OnAfterLoad(kDidLoadFromDisk);
    NavMeshParams other = FloorParams();
    // One differing bake parameter is enough for the data to be refused beside the floor.
    other.walkableClimb += 1.0f;
    NavMeshSettings& failing = NewSettings(&NewData({FloorTile(3)}, other));
    TestLog::ExpectError("Loading additional NavMesh failed. NavMeshes must be baked using "
                         "identical bake settings.");
    loaded.MergeLoadedSettings("Broken", failing);
    NavMeshSettings& owner = NewSettings(nullptr);
    // A failed load leaves the name out, so a later call tries again.
    TestLog::ExpectError("Loading additional NavMesh failed. NavMeshes must be baked using "
                         "identical bake settings.");
    owner.AddNavMeshData("Broken", PPtr<NavMeshData>(m_Data.back()));
    EXPECT_TRUE(owner.GetLoadedSurfaces().empty());
    // Neither of these two holds a surface, so destroying them must leave the floor loaded for the
    // settings that own it.
    DestroySingleObject(&owner);
    DestroySingleObject(&failing);
    EXPECT_EQ(Manager().GetSurfaceCount(), 1);
    EXPECT_EQ(loaded.GetLoadedSurfaces().size(), 1u);
}

TEST_F(NavMeshSettingsTest, StoredFormAndTheOldReferenceOfVersionOne)
{
    NavMeshSettings& settings = NewSettings(nullptr);
    CheckObjectStoredForm(settings, [](ByteBuilder& b) { b.Reference(0, 0); });

    TypeTree tree;
    GenerateObjectTypeTree(settings, tree, kNoTransferOptions);
    const TypeTree old = VersionOneTree(tree);
    // The message needs a version 1 tree and a non-null old reference. The version 2 tree has no
    // such field, so its 41 is never written.
    const struct
    {
        const char* name;
        const TypeTree* tree;
        int obsolete;
        bool message;
    } cases[] = {
        {"version 1, null", &old, 0, false},
        {"version 1, an obsolete asset", &old, 41, true},
        {"version 2", &tree, 41, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteBuilder b;
        b.Reference(0, 0);
        if (c.tree == &old)
            b.Reference(c.obsolete, c.obsolete);
        if (c.message)
            TestLog::ExpectError(
                "NavMesh asset format has changed. Please rebake the NavMesh data.");
        NavMeshSettings& read = NewSettings(nullptr);
        ReadObjectByTypeTree(*c.tree, b.Get(), read);
        // Whatever the old reference holds, it doesn't end up as the new data reference.
        EXPECT_TRUE(read.GetNavMeshData().IsNull());
    }
}

TEST_F(NavMeshSettingsTest, TheObsoleteAssetStoresOnlyItsName)
{
    NavMeshObsolete& obsolete = *NewObjectOfClass<NavMeshObsolete>();
    obsolete.SetName("Old");
    CheckObjectStoredForm(obsolete, [](ByteBuilder& b) { b.String("Old"); });
    DestroySingleObject(&obsolete);
}
}  // namespace
