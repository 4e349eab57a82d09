// The scene settings with a scripted occlusion module: the stored form with
// and without occlusion data, refused data, the type-tree read that lacks the
// data, the renderer scene's rebinding after a load, the portals' gate
// indices, and a camera cull that queries the bound data.

#include <gtest/gtest.h>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/OcclusionComponents.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Camera/Tests/ScriptedUmbra.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
const char kDeprecatedData[] =
    "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling "
    "data.";

struct SceneSettingsTest : CameraScene
{
    ScriptedUmbra umbra;

    ~SceneSettingsTest() override
    {
        // Runs before umbra is destroyed. Invalidating drops the binding, and the rebuild without
        // hooks uses up the pending request, so the next test finds the shared scene unbound. The
        // counts reach 0 provided that each test destroys the settings it loaded.
        RendererScene& scene = GetRendererScene();
        scene.InvalidateOcclusion();
        scene.SetOcclusionHooks(nullptr);
        scene.RebuildOcclusionIfNeeded();
        EXPECT_EQ(umbra.loadedTomes, 0);
        EXPECT_EQ(umbra.liveVisibilities.load(), 0);
    }

    // Settings in the scene's slot, loaded with the tome's bytes.
    SceneSettings& LoadScene(const std::vector<uint8_t>& tome)
    {
        auto* settings = NewObjectOfClass<SceneSettings>();
        settings->LoadOcclusionData(tome.data(), tome.size());
        // The settings take the slot before OnAfterLoad, which asks the renderer scene to rebind;
        // the binding itself waits for BeginCameraRender. The caller destroys the returned object.
        SetManagerInContext(kSceneSettingsSlot, settings);
        settings->OnAfterLoad(kDidLoadFromDisk);
        return *settings;
    }
};

TEST_F(SceneSettingsTest, StoredFormWithAndWithoutOcclusionData)
{
    auto* settings = NewObjectOfClass<SceneSettings>();
    // Two objects and one portal, so the counts tell the two arrays apart in the stored bytes.
    // Neither makes HasSceneData true; the occlusion data does.
    settings->SetPVSObjects(dynamic_array<PPtr<Object>>(2, kMemTempAlloc));
    settings->SetPVSPortals(dynamic_array<PPtr<OcclusionPortal>>(1, kMemTempAlloc));
    EXPECT_FALSE(settings->HasOcclusionData());
    EXPECT_FALSE(settings->HasSceneData());
    CheckObjectStoredForm(*settings,
                          [](ByteBuilder& b)
                          {
                              b.I32(0).Align();
                              b.I32(2).Reference(0, 0).Reference(0, 0);
                              b.I32(1).Reference(0, 0);
                          });

    const std::vector<uint8_t> tome = ScriptedUmbra::TomeBytes(3);
    settings->LoadOcclusionData(tome.data(), tome.size());
    EXPECT_TRUE(settings->HasOcclusionData());
    EXPECT_TRUE(settings->HasSceneData());
    CheckObjectStoredForm(*settings,
                          [&](ByteBuilder& b)
                          {
                              b.I32(int32_t(tome.size())).Raw(tome.data(), tome.size()).Align();
                              b.I32(2).Reference(0, 0).Reference(0, 0);
                              b.I32(1).Reference(0, 0);
                          });
    EXPECT_EQ(umbra.loadedTomes, 1);

    TypeTree tree;
    GenerateObjectTypeTree(*settings, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "m_PVSData"), "vector");
    EXPECT_EQ(NodeAt(tree, "m_PVSData.Array.data"), "UInt8");
    // The element type is stored as Renderer although the setter takes references to Object.
    EXPECT_EQ(NodeAt(tree, "m_PVSObjectsArray.Array.data"), "PPtr<Renderer>");
    EXPECT_EQ(NodeAt(tree, "m_PVSPortalsArray.Array.data"), "PPtr<OcclusionPortal>");
    DestroySingleObject(settings);
}

TEST_F(SceneSettingsTest, RefusedDataLeavesNoTomeAndWritesNoBytes)
{
    auto* settings = NewObjectOfClass<SceneSettings>();
    const std::vector<uint8_t> tome = ScriptedUmbra::TomeBytes(2);
    // Good data comes first, so the refused read has an old tome to drop.
    settings->LoadOcclusionData(tome.data(), tome.size());
    ByteBuilder old(false);
    // Five data bytes, padding, then two empty arrays. The layout is well formed, and the bytes
    // themselves are what gets refused.
    old.I32(5).U8(1).U8(2).U8(3).U8(4).U8(5).Align().I32(0).I32(0);
    TestLog::ExpectWarning(kDeprecatedData);
    ReadObjectStream(old.Get(), *settings);
    EXPECT_FALSE(settings->HasOcclusionData());
    EXPECT_EQ(umbra.loadedTomes, 0);
    ByteBuilder none(false);
    none.I32(0).Align().I32(0).I32(0);
    // The refused bytes are not kept for writing either: the stored count is 0, not 5.
    EXPECT_EQ(WriteObjectStream(*settings), none.Get());
    DestroySingleObject(settings);
}

TEST_F(SceneSettingsTest, ATypeTreeReadWithoutTheDataKeepsTheLoadedData)
{
    auto* settings = NewObjectOfClass<SceneSettings>();
    const std::vector<uint8_t> tome = ScriptedUmbra::TomeBytes(4);
    settings->LoadOcclusionData(tome.data(), tome.size());
    const UmbraTome* loaded = settings->GetUmbraTome();
    TypeTree tree;
    GenerateObjectTypeTree(*settings, tree, kNoTransferOptions);
    const TypeTree old = TreeWithout(tree, {"m_PVSData"});
    ByteBuilder stored(false);
    // One object reference and no portals, without the byte count in front, to match the reduced
    // tree.
    stored.I32(1).Reference(0, 0).I32(0);
    ReadObjectByTypeTree(old, stored.Get(), *settings);
    // The same pointer shows that the tome was kept, not loaded anew, while the object array from
    // the stream did arrive.
    EXPECT_EQ(settings->GetUmbraTome(), loaded);
    EXPECT_EQ(settings->GetPVSObjects().size(), 1u);

    // With the data stored, even empty, the read replaces the tome.
    ByteBuilder empty(false);
    empty.I32(0).Align().I32(0).I32(0);
    ReadObjectByTypeTree(tree, empty.Get(), *settings);
    EXPECT_FALSE(settings->HasOcclusionData());
    DestroySingleObject(settings);
}

TEST_F(SceneSettingsTest, TheRendererSceneRebindsAtTheNextCameraRenderAfterALoad)
{
    RendererScene& scene = GetRendererScene();
    SceneSettings& first = LoadScene(ScriptedUmbra::TomeBytes(2));
    // Loading leaves the scene unbound; BeginCameraRender performs the rebuild.
    EXPECT_EQ(scene.GetOcclusionData(), nullptr);
    scene.BeginCameraRender();
    EXPECT_EQ(scene.GetOcclusionData(), first.GetUmbraTome());
    // No renderer list: each object is an empty static node.
    EXPECT_EQ(scene.GetStaticNodeCount(), 2);

    // The next scene: the old settings go, the new ones bind later.
    DestroySingleObject(&first);
    // The scene lets go at once and does not wait for the next camera, as the tome it refers to
    // goes away with its settings.
    EXPECT_EQ(scene.GetOcclusionData(), nullptr);
    SceneSettings& second = LoadScene(ScriptedUmbra::TomeBytes(3));
    EXPECT_EQ(scene.GetOcclusionData(), nullptr);
    EXPECT_EQ(scene.GetStaticNodeCount(), 0);
    scene.BeginCameraRender();
    EXPECT_EQ(scene.GetOcclusionData(), second.GetUmbraTome());
    EXPECT_EQ(scene.GetStaticNodeCount(), 3);

    // Settings not bound leave the binding alone when destroyed.
    auto* other = NewObjectOfClass<SceneSettings>();
    const std::vector<uint8_t> tome = ScriptedUmbra::TomeBytes(1);
    // This object has data but was never put in the slot or bound, so its destruction must not
    // unbind second.
    other->LoadOcclusionData(tome.data(), tome.size());
    DestroySingleObject(other);
    EXPECT_EQ(scene.GetOcclusionData(), second.GetUmbraTome());
    DestroySingleObject(&second);
    EXPECT_EQ(scene.GetOcclusionData(), nullptr);
}

TEST_F(SceneSettingsTest, ABoundSceneSeesNoObjectsOnceTheModuleIsGone)
{
    SceneSettings& settings = LoadScene(ScriptedUmbra::TomeBytes(3));
    RendererScene& scene = GetRendererScene();
    scene.BeginCameraRender();
    EXPECT_EQ(scene.GetStaticNodeCount(), 3);
    // No call to the scene comes between here and the next line: the static count falls to 0 by
    // the module's absence alone, and the rebuild below then binds nothing.
    SetIUmbra(nullptr);
    EXPECT_EQ(scene.GetStaticNodeCount(), 0);
    scene.InvalidateOcclusion();
    scene.BeginCameraRender();
    EXPECT_EQ(scene.GetOcclusionData(), nullptr);
    // The module returns before the settings are destroyed, so the tome it loaded can be released
    // and the fixture finds the count at 0.
    SetIUmbra(&umbra);
    DestroySingleObject(&settings);
}

TEST_F(SceneSettingsTest, GatesFindTheirPortalsByUserIDPastTheRenderers)
{
    OcclusionPortal& open = NewPortal(true, true);
    OcclusionPortal& unused = NewPortal(true, true);
    OcclusionPortal& closed = NewPortal(true, false);
    OcclusionPortal& inactive = NewPortal(false, false);
    // Ten renderers, so gate user ID 12 is portal 2; 10 is portal 0, 13
    // portal 3, and 99 names none.
    SceneSettings& settings = LoadScene(ScriptedUmbra::TomeBytes({}, {12, 10, 99, 13}));
    // Allowed after the load because the gates are matched in BeginCameraRender. The ten null
    // references matter by their number alone: user ID minus 10 gives the place in the portal
    // list.
    settings.SetPVSObjects(dynamic_array<PPtr<Object>>(10, kMemTempAlloc));
    dynamic_array<PPtr<OcclusionPortal>> portals(kMemTempAlloc);
    for (OcclusionPortal* portal : {&open, &unused, &closed, &inactive})
        portals.push_back(PPtr<OcclusionPortal>(portal));
    settings.SetPVSPortals(portals);
    RendererScene& scene = GetRendererScene();
    scene.BeginCameraRender();

    // A portal's index is its gate's place in the tome: gate 0 has ID 12, hence portal 2, closed.
    // unused would need an ID of 11 and gets -1.
    EXPECT_EQ(closed.GetPortalIndex(), 0);
    EXPECT_EQ(open.GetPortalIndex(), 1);
    EXPECT_EQ(inactive.GetPortalIndex(), 3);
    EXPECT_EQ(unused.GetPortalIndex(), -1);
    struct Gate
    {
        int index;
        bool open;
    } gates[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    // Gate 2 has no portal and reads as closed. Gate 3 reads as open although its portal was made
    // closed, because that portal is inactive.
    for (const Gate& gate : gates)
        EXPECT_EQ(scene.IsGateOpen(gate.index), gate.open) << gate.index;

    // Deactivating the closed portal opens its gate; loading it again closes it.
    closed.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_TRUE(scene.IsGateOpen(0));
    closed.GetGameObject().Activate();
    closed.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_FALSE(scene.IsGateOpen(0));
    DestroySingleObject(&settings);
}

TEST_F(SceneSettingsTest, ACameraWithOcclusionCullingQueriesTheBoundData)
{
    SceneSettings& settings = LoadScene(ScriptedUmbra::TomeBytes(5));
    GetRendererScene().BeginCameraRender();
    Camera& camera = NewBoardCamera();
    for (bool occlusionCulling : {true, false})
    {
        camera.SetUseOcclusionCulling(occlusionCulling);
        // Reset in each round, since the counter runs on across culls.
        umbra.queryJobs = 0;
        {
            // The inner scope ends the results before the check below that no visibility is left
            // alive.
            CullResults results;
            camera.Cull(results);
            EXPECT_EQ(results.occlusion.useOcclusion, occlusionCulling);
            // The five static nodes are offered to the cull in both rounds; the setting decides
            // whether the tome and its query jobs are used.
            EXPECT_EQ(results.sources[kCullStaticRenderers].count, 5);
            // The objects name no renderer: nothing of them is drawn.
            EXPECT_EQ(results.outputs[kCullStaticRenderers].visibleCount, 0);
            EXPECT_EQ(results.parameters.umbraTome,
                      occlusionCulling ? settings.GetUmbraTome() : nullptr);
        }
        EXPECT_EQ(umbra.queryJobs.load(),
                  occlusionCulling ? CullSceneNodes::OcclusionQueryJobCount() : 0);
        EXPECT_EQ(umbra.liveVisibilities.load(), 0);
    }
    DestroySingleObject(&settings);
}
}  // namespace
