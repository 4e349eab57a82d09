// Billboards: the asset's stored form, the batch manager's groups, materials,
// camera values and batches, and the renderer's placement, bounds and runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/BillboardAsset.h"
#include "Runtime/Graphics/BillboardBatchManager.h"
#include "Runtime/Graphics/BillboardRenderer.h"
#include "Runtime/Graphics/Tests/LineTrailTestScene.h"
#include "Runtime/Graphics/Tests/RendererStoredForm.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Follows billboards from the asset to the recorded draw: the batch manager places an asset in a
// group, builds its mesh and the group's materials, and turns instances into dynamic batches,
// while a renderer registers its asset and hands over its placement. The manager is shared by all
// the tests, so references added here are dropped again at the end. Game objects go first, then
// those references, then the assets and materials themselves. Batch contents are checked through
// the counts in recorded calls and through the bytes in the dynamic buffers.
class BillboardTest : public LineTrailScene
{
protected:
    ~BillboardTest() override
    {
        // The renderers on these objects use the manager's entries, so they go before the
        // references and assets below.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it);
        m_GameObjects.clear();
        for (int id : m_Added)
            Manager().RemoveAsset(id);
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }

    static BillboardBatchManager& Manager() { return GetBillboardBatchManager(); }

    Material& NewMaterial(float cutoff = 0.5f)
    {
        Material* material = Material::NewMaterialObject();
        material->SetFloat(FastPropertyName::NameToIndex("_Cutoff"), cutoff);
        m_Objects.push_back(material);
        return *material;
    }
    // An asset of images images over a mesh of vertices corners and indices indices.
    BillboardAsset& NewAsset(Material* material, int images, int vertices = 4, int indices = 6)
    {
        auto* asset = NewObjectOfClass<BillboardAsset>();
        // Assets go to the front and materials to the back, so the destructor removes an asset
        // before the material it points to.
        m_Objects.insert(m_Objects.begin(), asset);
        asset->SetName("Tree");
        asset->width = 2.0f;
        asset->bottom = 0.5f;
        asset->height = 4.0f;
        for (int i = 0; i < images; ++i)
        {
            // The first component differs between images and the rotated flag alternates, so the
            // images of one asset are distinguishable.
            asset->imageTexCoords.push_back(Vector4f(0.1f * float(i), 0.2f, 0.3f, 0.4f));
            asset->rotated.push_back(uint8_t(i % 2));
        }
        for (int i = 0; i < vertices; ++i)
            asset->vertices.push_back(Vector2f(float(i % 2), float(i / 2)));
        for (int i = 0; i < indices; ++i)
            asset->indices.push_back(uint16_t(i % vertices));
        asset->material = PPtr<Material>(material);
        return *asset;
    }
    // Adds a reference that the fixture drops again.
    void Add(const BillboardAsset& asset)
    {
        Manager().AddAsset(asset.GetInstanceID());
        m_Added.push_back(asset.GetInstanceID());
    }
    void Remove(const BillboardAsset& asset)
    {
        Manager().RemoveAsset(asset.GetInstanceID());
        // Erases a single mention, matching the one reference dropped above. The asset must have
        // gone through Add before, because erasing the end iterator is undefined.
        m_Added.erase(std::find(m_Added.begin(), m_Added.end(), asset.GetInstanceID()));
    }
    // Throws if the manager has no entry for the asset. An asset that could not be placed still
    // has an entry, with a null group.
    const BillboardBatchEntry& Entry(const BillboardAsset& asset)
    {
        return Manager().GetEntries().at(asset.GetInstanceID());
    }

    BillboardRenderer& NewRenderer(BillboardAsset& asset)
    {
        BillboardRenderer& renderer = NewRendererObject<BillboardRenderer>("BillboardRenderer");
        renderer.SetBillboard(PPtr<BillboardAsset>(&asset));
        // Handles the changed renderer at once, so a test can ask for its mesh and material right
        // after this call.
        Renderer::UpdateDirtyRenderers();
        return renderer;
    }

    std::vector<Object*> m_Objects;
    std::vector<int> m_Added;
};

// (vertex count, index count) of every dynamic batch begun.
std::vector<std::pair<int, int>> BillboardBatches(const RecordingGfxDevice& device)
{
    std::vector<std::pair<int, int>> batches;
    for (const EngineString& call : device.GetCalls("BeginDynamicBatching"))
    {
        std::string text(call.c_str());
        std::vector<std::string> arguments;
        size_t start = text.find('(') + 1;
        // Each pass stores the text in front of the next ", ", so the last argument, which has no
        // comma behind it, is left out. The two counts are arguments 4 and 5 and are followed by
        // more, so both are present.
        for (size_t comma; (comma = text.find(", ", start)) != std::string::npos; start = comma + 2)
            arguments.push_back(text.substr(start, comma - start));
        batches.emplace_back(std::stoi(arguments[4]), std::stoi(arguments[5]));
    }
    return batches;
}
}  // namespace

TEST_F(BillboardTest, AssetStoredFormPadsTheByteAndIndexArrays)
{
    auto* asset = NewObjectOfClass<BillboardAsset>();
    m_Objects.push_back(asset);
    asset->SetName("Oak");
    asset->width = 1.5f;
    asset->bottom = -0.5f;
    asset->height = 3.0f;
    asset->imageTexCoords.push_back(Vector4f(0, 0.25f, 0.5f, 1));
    const uint8_t rotated[] = {1, 0, 1};
    const Vector2f vertices[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    const uint16_t indices[] = {0, 1, 2};
    asset->rotated.assign(rotated, rotated + 3);
    asset->vertices.assign(vertices, vertices + 3);
    asset->indices.assign(indices, indices + 3);
    CheckObjectStoredForm(*asset,
                          [](ByteBuilder& b)
                          {
                              b.String("Oak").F32(1.5f).F32(-0.5f).F32(3.0f);
                              b.U32(1).F32(0).F32(0.25f).F32(0.5f).F32(1);
                              // Three bytes and one pad byte keep the next count on a four-byte
                              // boundary. The three 16-bit indices below take 6 bytes and need two
                              // more for the same reason.
                              b.U32(3).U8(1).U8(0).U8(1).U8(0);  // one pad byte
                              b.U32(3).F32(0).F32(0).F32(1).F32(0).F32(0).F32(1);
                              b.U32(3).U16(0).U16(1).U16(2).U16(0);  // two pad bytes
                              b.Reference(0, 0);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*asset, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "rotated", &flags), "vector");
    // The alignment flag is expected on the vector node and on the Array node inside it.
    EXPECT_NE(flags & kFieldAlignAfter, 0u);
    EXPECT_EQ(NodeAt(tree, "rotated.Array", &flags), "Array");
    EXPECT_NE(flags & kFieldAlignAfter, 0u);
    EXPECT_EQ(NodeAt(tree, "material"), "PPtr<Material>");

    // Nothing but the counts when the arrays are empty.
    auto* empty = NewObjectOfClass<BillboardAsset>();
    m_Objects.push_back(empty);
    CheckObjectStoredForm(*empty,
                          [](ByteBuilder& b)
                          {
                              b.String("").F32(0).F32(0).F32(0);
                              // An empty array ends on a four-byte boundary after its count, so no
                              // padding follows.
                              b.U32(0).U32(0).U32(0).U32(0).Reference(0, 0);
                          });
}

TEST_F(BillboardTest, AssetsOfOneKeyShareGroupsOfFourAssetsAndThirtyTwoImages)
{
    // One material serves all the assets, so the member and image limits alone decide where a new
    // group starts.
    Material& material = NewMaterial();
    struct Case
    {
        const char* name;
        std::vector<int> images;
        std::vector<int> groupOf;
    } cases[] = {
        {"five of four images", {4, 4, 4, 4, 4}, {0, 0, 0, 0, 1}},
        {"two of twenty images", {20, 20}, {0, 1}},
        {"thirty-two images fill a group", {32, 1}, {0, 1}},
        {"room left", {16, 16}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        std::vector<BillboardAsset*> assets;
        for (int images : c.images)
        {
            assets.push_back(&NewAsset(&material, images));
            Add(*assets.back());
        }
        std::vector<const BillboardBatchGroup*> groups;
        for (size_t i = 0; i < assets.size(); ++i)
        {
            const BillboardBatchGroup* group = Entry(*assets[i]).group;
            ASSERT_NE(group, nullptr) << c.name;
            // Groups are numbered by first appearance, so an expected number equal to the list's
            // size announces a new group. If the manager had reused an old group there, the
            // pointer would be listed twice and the group count below would not match.
            if (size_t(c.groupOf[i]) == groups.size())
                groups.push_back(group);
            EXPECT_EQ(group, groups[size_t(c.groupOf[i])]) << c.name << " " << i;
        }
        EXPECT_EQ(Manager().GetGroupCount(), groups.size()) << c.name;
        // The next case uses the same key, so groups left over would offer room and change its
        // result.
        for (BillboardAsset* asset : assets)
            Remove(*asset);
        EXPECT_EQ(Manager().GetGroupCount(), 0u) << c.name;
    }
}

TEST_F(BillboardTest, TooManyImagesAreReportedAndLeaveTheAssetUnplaced)
{
    Material& material = NewMaterial();
    BillboardAsset& fits = NewAsset(&material, 32);
    Add(fits);
    EXPECT_NE(Entry(fits).group, nullptr);
    BillboardAsset& tooMany = NewAsset(&material, 33);
    // The expectation has to be set before Add, which is the call that reports the error.
    TestLog::ExpectError("Tree 'Tree' have too many billboard images (max 32).");
    Add(tooMany);
    // The asset keeps an entry without a group, and callers get null for its mesh and material.
    EXPECT_EQ(Entry(tooMany).group, nullptr);
    EXPECT_EQ(Manager().GetMeshForAsset(tooMany.GetInstanceID()), nullptr);
    EXPECT_EQ(Manager().GetRendererMaterialForAsset(tooMany.GetInstanceID()), nullptr);
}

TEST_F(BillboardTest, ARemovedMemberLeavesAHoleThatTheNextAssetFills)
{
    Material& material = NewMaterial();
    std::vector<BillboardAsset*> assets;
    for (int i = 0; i < 4; ++i)
    {
        assets.push_back(&NewAsset(&material, 2));
        Add(*assets.back());
    }
    const BillboardBatchGroup* group = Entry(*assets[0]).group;
    // Three members remain, so the group survives and the pointer taken above stays usable.
    Remove(*assets[1]);
    EXPECT_EQ(group->members[1], nullptr);
    BillboardAsset& next = NewAsset(&material, 2);
    Add(next);
    EXPECT_EQ(group->members[1], &Entry(next));
    // The other members keep their slots. They may not be moved up, since each one's batch mesh
    // has its slot written into its vertices.
    EXPECT_EQ(group->members[0], &Entry(*assets[0]));
    EXPECT_EQ(group->members[3], &Entry(*assets[3]));
    // The batch mesh carries the slot in its colours' alpha.
    std::vector<ColorRGBA32> colors(4);
    Entry(next).mesh->GetColors32(colors.data());
    // The alpha is the slot number itself as a byte: the new asset took slot 1.
    EXPECT_EQ(colors[0], ColorRGBA32(0, 0, 0, 1));
}

TEST_F(BillboardTest, GroupMaterialsAreMadeOnDemandAndShared)
{
    Material& material = NewMaterial();
    BillboardAsset& first = NewAsset(&material, 2);
    BillboardAsset& second = NewAsset(&material, 3);
    Add(first);
    Add(second);
    // Asking for the material is what creates it, and the second asset of the group then receives
    // the same object.
    Material* batch = Manager().GetRendererMaterialForAsset(first.GetInstanceID());
    ASSERT_NE(batch, nullptr);
    EXPECT_STREQ(batch->GetName(), "BillboardBatchManager Material");
    EXPECT_EQ(batch->GetHideFlags(), 61);
    // Built once until a member changes; the refresh keeps it while nothing did.
    EXPECT_EQ(Manager().GetRendererMaterialForAsset(second.GetInstanceID()), batch);
    // The group's other material is a separate object, so the two getters cannot be swapped for
    // one another.
    EXPECT_NE(Manager().GetMaterialForAsset(first.GetInstanceID()), batch);
}

TEST_F(BillboardTest, CameraValuesAndTheRefreshThatLayerThirtyOneAloneSkips)
{
    Camera& camera = *GetRenderRegistry().GetCurrentCamera();
    // Looking straight down: the tangent falls back to the first column.
    camera.GetGameObject().GetTransform()->SetRotation(
        EulerToQuaternion(Vector3f(1.5707964f, 0, 0)));
    Manager().OnBeforeCameraRender(camera);
    const PropertyBlock& block = Manager().GetCameraProperties();
    const float* tangent = block.FindVector(FastPropertyName::NameToIndex("_BillboardTangent"));
    ASSERT_NE(tangent, nullptr);
    const Matrix4x4f c = camera.GetCameraToWorldMatrix();
    EXPECT_EQ(tangent[0], c.Get(0, 0));
    EXPECT_EQ(tangent[1], c.Get(1, 0));
    EXPECT_EQ(tangent[2], c.Get(2, 0));

    // An asset without a material is placed by the first refresh after it has one.
    BillboardAsset& asset = NewAsset(nullptr, 2);
    Add(asset);
    EXPECT_EQ(Entry(asset).group, nullptr);
    // The field is written directly and the manager is not told, so the asset stays unplaced until
    // a refresh looks at it again.
    asset.material = PPtr<Material>(&NewMaterial());
    // This mask has bit 31 alone. Such a camera still has its properties set, but the refresh of
    // the entries is skipped.
    camera.SetCullingMask(0x80000000u);
    Manager().OnBeforeCameraRender(camera);
    EXPECT_EQ(Entry(asset).group, nullptr);
    EXPECT_NE(Manager().GetCameraProperties().FindVector(
                  FastPropertyName::NameToIndex("_BillboardNormal")),
              nullptr);
    // With other layers in the mask the refresh runs and the waiting asset gets its group.
    camera.SetCullingMask(0xFFFFFFFFu);
    Manager().OnBeforeCameraRender(camera);
    EXPECT_NE(Entry(asset).group, nullptr);
}

TEST_F(BillboardTest, BatchVerticesCarryTheInstancesAndIndicesTheirBase)
{
    Material& material = NewMaterial();
    BillboardAsset& odd = NewAsset(&material, 2, 3, 3);
    Add(odd);
    Material* batch = Manager().GetRendererMaterialForAsset(odd.GetInstanceID());
    // The batch is opened for a group through its renderer material, not for one asset, so
    // instances of any member could follow.
    ASSERT_TRUE(Manager().BeginBatch(batch, &m_Channels));
    const int id = odd.GetInstanceID();
    Manager().AddInstance(id, Vector3f(1, 2, 3), 2.0f, 3.0f, 0.5f, 0.0f);
    // An instance without a positive width or height is left out, and so is one whose asset is not
    // in the group. Two of the five calls below therefore count: 2 * 3 vertices and 2 * 3 indices.
    Manager().AddInstance(id, Vector3f(9, 9, 9), 0.0f, 1.0f, 0.0f, 0.0f);   // no width
    Manager().AddInstance(id, Vector3f(9, 9, 9), 1.0f, -1.0f, 0.0f, 0.0f);  // no height
    Manager().AddInstance(id, Vector3f(4, 5, 6), 1.0f, 1.0f, 0.25f, 7.0f);
    Manager().AddInstance(id + 1000, Vector3f(9, 9, 9), 1.0f, 1.0f, 0, 0);  // not a member
    Manager().EndBatch();
    EXPECT_EQ(BillboardBatches(m_Device), (std::vector<std::pair<int, int>>{{6, 6}}));

    // 40-byte vertices: position, slot word, corner, the instance's four values;
    // the second instance's indices raised by the first one's three vertices.
    auto& vbo = static_cast<GenericDynamicVBO&>(m_Device.GetDynamicVBO());
    std::vector<float> words(6 * 10);
    // The base class is named explicitly to get at the buffer memory without passing through the
    // recording device's own version of the call. Six vertices of 40 bytes make 240.
    std::memcpy(words.data(),
                m_Device.NullGfxDevice::BeginVertexBufferWrite(vbo.GetVertexBuffer(), 0, 240), 240);
    // The second instance starts at word 30, after three vertices of ten words. Its fourth word is
    // the slot, 0 for the first member, and the next two are corner (0,0).
    const float second[10] = {4, 5, 6, 0, 0, 0, 1, 1, 0.25f, 7};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(words[30 + size_t(i)], second[i]) << i;
    EXPECT_EQ(words[0], 1.0f);
    // Word 14 is word 4 of the second vertex, as each vertex takes ten. Words 16 and 17 are the
    // same vertex's first two instance values, 2 and 3.
    EXPECT_EQ(words[14], 1.0f);  // the first instance's second corner: x 1
    EXPECT_EQ(words[16], 2.0f);
    EXPECT_EQ(words[17], 3.0f);
    std::vector<uint16_t> indices(6);
    std::memcpy(indices.data(),
                m_Device.NullGfxDevice::BeginIndexBufferWrite(vbo.GetIndexBuffer(), 0, 12), 12);
    // The asset's indices are 0, 1, 2; adding 3 for the second instance gives 3, 4, 5.
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
}

// Fills billboard batches only when their fence is waited on or Play is
// called, as a threaded device's worker does some time after the call.
class LateFillDevice : public RecordingGfxDevice
{
public:
    // Keeps a pointer and copies nothing, so the caller's instances have to stay unchanged until
    // Play reads them.
    void DynamicBatchBillboards(const BillboardInstances& instances) override
    {
        m_Pending = &instances;
    }
    // Does nothing yet, because the batch must not end before it is filled. Play makes both calls
    // in the right order.
    void EndDynamicBatching(int) override {}
    // Announces the number that the next InsertCommandFence will return, without using it up.
    uint32_t GetNextCommandFence() override { return m_Fence + 1; }
    uint32_t InsertCommandFence() override { return ++m_Fence; }
    // The fence number is ignored: any wait plays the pending batch.
    void WaitOnCommandFence(uint32_t) override { Play(); }
    void Play()
    {
        // Calling Play again, or waiting with nothing pending, has no effect. There is room for
        // one pending batch, so a second one handed over without a wait would replace the first.
        if (m_Pending == nullptr)
            return;
        RecordingGfxDevice::DynamicBatchBillboards(*m_Pending);
        RecordingGfxDevice::EndDynamicBatching(0);
        m_Pending = nullptr;
    }

private:
    const BillboardInstances* m_Pending = nullptr;
    uint32_t m_Fence = 0;
};

// The next batch begins before the device has filled the last one: the fill
// still finds the last batch's instances.
TEST_F(BillboardTest, ALateFillFindsTheInstancesOfItsOwnBatch)
{
    LateFillDevice device;
    SetGfxDevice(&device);
    // Declared after the device, so it is destroyed first and makes the fixture's device current
    // again while the local one still exists.
    struct Restore
    {
        GfxDevice* device;
        ~Restore() { SetGfxDevice(device); }
    } restore{&m_Device};
    Material& material = NewMaterial();
    BillboardAsset& asset = NewAsset(&material, 1);
    Add(asset);
    const int id = asset.GetInstanceID();
    Material* batch = Manager().GetRendererMaterialForAsset(id);
    ASSERT_TRUE(Manager().BeginBatch(batch, &m_Channels));
    Manager().AddInstance(id, Vector3f(1, 2, 3), 1.0f, 1.0f, 0.0f, 0.0f);
    Manager().AddInstance(id, Vector3f(4, 5, 6), 1.0f, 1.0f, 0.0f, 0.0f);
    Manager().EndBatch();
    // The first batch has not been filled at this point, as nothing has called Play on the test's
    // side.
    ASSERT_TRUE(Manager().BeginBatch(batch, &m_Channels));
    Manager().AddInstance(id, Vector3f(7, 8, 9), 1.0f, 1.0f, 0.0f, 0.0f);
    Manager().EndBatch();
    // The last batch has nobody waiting on it, so the test plays it itself.
    device.Play();

    const auto draws = device.GetCalls("DrawBuffers");
    ASSERT_EQ(draws.size(), 2u);
    // Two instances of four corners. Had the second batch overwritten the stored instances before
    // the fill, the first draw would not have these 8 vertices.
    EXPECT_NE(std::string(draws[0].c_str()).find("vertexCount 8"), std::string::npos)
        << draws[0].c_str();
    EXPECT_NE(std::string(draws[1].c_str()).find("vertexCount 4"), std::string::npos)
        << draws[1].c_str();
}

TEST_F(BillboardTest, RendererPlacementScaleYawAndBounds)
{
    Material& material = NewMaterial();
    BillboardAsset& asset = NewAsset(&material, 2);
    BillboardRenderer& renderer = NewRenderer(asset);
    // Casting and receiving shadows are both off on a new billboard renderer.
    EXPECT_EQ(renderer.GetCastShadows(), 0);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_TRUE(renderer.IsRegistered());
    EXPECT_NE(renderer.GetCurrentMaterial(), nullptr);
    EXPECT_NE(renderer.GetCurrentMesh(), nullptr);
    EXPECT_TRUE(renderer.CanBatch());

    Transform& transform = *renderer.GetGameObject().GetTransform();
    transform.SetPosition(Vector3f(1, 2, 3));
    // The z scale of 4 differs from the x scale on purpose of the checks below: it must not appear
    // in the matrix or the bounds.
    transform.SetLocalScale(Vector3f(2, 3, 4));
    transform.SetRotation(EulerToQuaternion(Vector3f(0, 7.853982f, 0)));  // 450 degrees
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    EXPECT_NEAR(renderer.GetWidthScale(), 2.0f, 1e-5f);
    EXPECT_NEAR(renderer.GetHeightScale(), 3.0f, 1e-5f);
    // 450 degrees come back as 90, so the yaw is reduced by a full turn.
    EXPECT_NEAR(renderer.GetYaw(), 1.5707964f, 1e-5f);
    const TransformInfo& info = renderer.GetTransformInfo();
    // The asset reaches from 0.5 to 4.5, so the centre is 0.5 + 4 / 2 = 2.5 and the vertical half
    // size 2.
    EXPECT_EQ(info.localAABB.m_Center, Vector3f(0, 2.5f, 0));
    EXPECT_EQ(info.localAABB.m_Extent, Vector3f(1, 2, 2));
    EXPECT_EQ(info.worldMatrix.Get(0, 0), renderer.GetWidthScale());
    EXPECT_EQ(info.worldMatrix.Get(1, 1), renderer.GetHeightScale());
    EXPECT_EQ(info.worldMatrix.Get(2, 2), renderer.GetWidthScale());  // depth: the width scale
    // The yaw is handed on as a value of its own, so the matrix holds scale and position alone.
    EXPECT_EQ(info.worldMatrix.Get(0, 2), 0.0f);                      // no rotation
    EXPECT_EQ(info.worldMatrix.GetPosition(), Vector3f(1, 2, 3));
    // The lossy scale of a turned transform is exact to a few units in the last place.
    EXPECT_NEAR(bounds.m_Center.y, 2 + 7.5f, 1e-5f);
    EXPECT_NEAR(bounds.m_Extent.x, 2.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_Extent.y, 6.0f, 1e-5f);
    // The local half depth 2 times the width scale 2, not times the z scale.
    EXPECT_NEAR(bounds.m_Extent.z, 4.0f, 1e-5f);
}

TEST_F(BillboardTest, DisablingTheLastUserDestroysTheEntryMeshAndMaterials)
{
    Material& material = NewMaterial();
    BillboardAsset& asset = NewAsset(&material, 2);
    BillboardRenderer& renderer = NewRenderer(asset);
    // The IDs are noted while the objects exist, since the pointers must not be used after the
    // renderer is disabled.
    const int meshID = renderer.GetCurrentMesh()->GetInstanceID();
    const int materialID = renderer.GetCurrentMaterial()->GetInstanceID();
    // This renderer holds the one reference to the asset, so disabling it removes the entry at
    // once. The asset itself stays alive.
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsRegistered());
    EXPECT_EQ(Manager().GetEntries().count(asset.GetInstanceID()), 0u);
    EXPECT_EQ(Object::IDToPointer(meshID), nullptr);
    EXPECT_EQ(Object::IDToPointer(materialID), nullptr);
    // With no mesh and material left there is nothing to batch.
    EXPECT_FALSE(renderer.CanBatch());
}

TEST_F(BillboardTest, RunsEndAtTheIndexLimitAndBeforePassingTheVertexLimit)
{
    struct Case
    {
        const char* name;
        int vertices, indices, nodes;
        bool dynamicBatching;
        std::vector<std::pair<int, int>> batches;
        size_t singleDraws;
    } cases[] = {
        {"index limit",
         4,
         6,
         12000,
         true,
         {{5334 * 4, 5334 * 6}, {5334 * 4, 5334 * 6}, {1332 * 4, 1332 * 6}},
         0},
        {"no dynamic batching", 4, 6, 5, false, {}, 5},
        {"vertex limit", 30000, 3, 5, true, {{60000, 6}, {60000, 6}}, 1},
    };
    for (const Case& c : cases)
    {
        Material& material = NewMaterial(float(c.vertices));
        BillboardAsset& asset = NewAsset(&material, 1, c.vertices, c.indices);
        BillboardRenderer& renderer = NewRenderer(asset);
        ASSERT_NE(renderer.GetCurrentMesh(), nullptr) << c.name;
        std::vector<BatchInstanceData> nodes(size_t(c.nodes));
        // All nodes share one renderer, because the limits depend on the number of nodes and the
        // size of the asset's mesh.
        for (BatchInstanceData& node : nodes)
        {
            node.worldMatrix.SetIdentity();
            node.renderer = &renderer;
            node.subsetIndex = 0;
            node.transformType = 0;
        }
        m_Device.ClearCalls();
        renderer.RenderBatch(BatchDescription{nodes.data(), c.nodes, c.dynamicBatching},
                             m_Channels);
        EXPECT_EQ(BillboardBatches(m_Device), c.batches) << c.name;
        // Each batch ends in one DrawBuffers and each node outside a batch adds its own.
        EXPECT_EQ(m_Device.GetCalls("DrawBuffers").size(), c.batches.size() + c.singleDraws)
            << c.name;
    }
}

TEST_F(BillboardTest, RendererStoredFormEndsWithTheAssetReference)
{
    auto* renderer = NewObjectOfClass<BillboardRenderer>();
    m_Objects.push_back(renderer);
    EXPECT_EQ(renderer->GetLightProbeUsage(), 0u);
    EXPECT_EQ(renderer->GetReflectionProbeUsage(), 0);
    SetUpStoredFormRenderer(*renderer);
    // Both probe usages start at 0 on a billboard renderer and are raised to 1 here to agree with
    // the common renderer fields written below.
    renderer->SetLightProbeUsage(1);
    renderer->SetReflectionProbeUsage(1);
    CheckObjectStoredForm(*renderer,
                          [](ByteBuilder& b)
                          {
                              RendererFields(b, true);
                              // The asset reference is the one field that follows the common ones,
                              // and it is null because no billboard was set.
                              b.Reference(0, 0);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*renderer, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "m_Billboard"), "PPtr<BillboardAsset>");
}
