// The mesh filter and mesh renderer: the mesh handed from filter to renderer,
// the cached mesh and its messages, local bounds (static batches included),
// drawing on a recording device and both stored forms.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Tests/RendererStoredForm.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
// Centre and extent are compared axis by axis with the small tolerance for floats, and the label
// tells which case and axis failed.
void ExpectBox(const AABB& actual, const AABB& expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(actual.m_Center[i], expected.m_Center[i]) << what << " centre " << i;
        EXPECT_FLOAT_EQ(actual.m_Extent[i], expected.m_Extent[i]) << what << " extent " << i;
    }
}

// The fixture installs its recording device for each test and remembers what it creates by
// instance ID.
class MeshRendererTest : public ::testing::Test
{
protected:
    MeshRendererTest() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(&m_Device); }
    ~MeshRendererTest() override
    {
        // Tests destroy some objects themselves. Looking each ID up again skips those, where a
        // stored pointer would dangle. The reverse order takes the latest objects first.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectImmediate(object);
        Renderer::UpdateDirtyRenderers();
        SetGfxDevice(m_Previous);
    }

    // One sub-mesh per box: a triangle from the box's minimum to its maximum.
    Mesh& NewMesh(const std::vector<AABB>& boxes)
    {
        auto& mesh = *static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh.GetInstanceID());
        std::vector<Vector3f> vertices;
        for (const AABB& box : boxes)
        {
            vertices.push_back(box.GetMin());
            vertices.push_back(box.GetMax());
            // The third corner takes its coordinates from the minimum and maximum, so it never
            // widens the box. The sub-mesh bounds are therefore exactly the box it was made from.
            vertices.push_back(Vector3f(box.GetMin().x, box.GetMax().y, box.GetMin().z));
        }
        mesh.SetVertices(vertices.data(), uint32_t(vertices.size()));
        // The sub-meshes must exist before the loop below fills them by index.
        mesh.SetSubMeshCount(uint32_t(boxes.size()), false);
        for (uint32_t s = 0; s < boxes.size(); ++s)
        {
            // Sub-mesh s owns three vertices of its own: sub-mesh 2 uses indices 6, 7 and 8. No
            // vertex is shared, so no sub-mesh's box is affected by another.
            const int32_t triangle[3] = {int32_t(s * 3), int32_t(s * 3 + 1), int32_t(s * 3 + 2)};
            EXPECT_TRUE(mesh.SetTrianglesChecked(triangle, 3, s));
        }
        mesh.RecalculateBounds();
        return mesh;
    }

    GameObject& NewGameObject(std::vector<const char*> components)
    {
        GameObject& gameObject =
            CreateGameObjectWithHideFlags("M", true, 0, components.data(), int(components.size()));
        m_Objects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    static MeshFilter& FilterOf(GameObject& go)
    {
        return *static_cast<MeshFilter*>(go.QueryComponentExactClass(ClassID(MeshFilter)));
    }
    static MeshRenderer& RendererOf(GameObject& go)
    {
        return *static_cast<MeshRenderer*>(go.QueryComponentExactClass(ClassID(MeshRenderer)));
    }
    // Local bounds after the transform-info update, dirty flags cleared.
    static AABB LocalBounds(MeshRenderer& renderer)
    {
        // The world box is requested for its side effect, which brings the transform info up to
        // date; the box itself is dropped and the local one is returned.
        AABB world;
        renderer.GetWorldAABB(world);
        return renderer.GetTransformInfo().localAABB;
    }
    size_t DrawsOf(MeshRenderer& renderer, int subMesh)
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexInputPosition);
        // Clearing the calls first makes the result the draws of this render alone: 1 when the
        // sub-mesh was drawn, 0 when there is no mesh to draw.
        m_Device.ClearCalls();
        renderer.Render(subMesh, channels);
        return m_Device.GetCalls("DrawBuffers").size();
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous;
    std::vector<int> m_Objects;
};

// The two boxes differ in centre and in extent, so bounds left over from one mesh cannot pass for
// those of the other.
const AABB kBoxA(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
const AABB kBoxB(Vector3f(10, 0, 0), Vector3f(1, 2, 3));
}  // namespace

TEST_F(MeshRendererTest, TheFiltersMeshReachesTheRendererAndOnlyAnotherMeshResetsIt)
{
    // The first mesh has two sub-meshes, so the swapped subset indices set below both name a
    // sub-mesh that exists.
    Mesh& a = NewMesh({kBoxA, kBoxA});
    Mesh& b = NewMesh({kBoxB});
    GameObject& go = NewGameObject({"Transform", "MeshFilter", "MeshRenderer"});
    MeshFilter& filter = FilterOf(go);
    MeshRenderer& renderer = RendererOf(go);
    filter.SetSharedMesh(&a);
    ASSERT_EQ(renderer.GetMesh(), &a);
    EXPECT_TRUE(a.HasObjectUsers());

    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(0, 1);
    renderer.SetSubsetIndex(1, 0);
    // Pending updates are flushed and the bounds computed so that the dirty flags are clear. Only
    // then does a clean flag after the next call show that setting the same mesh changed nothing.
    Renderer::UpdateDirtyRenderers();
    LocalBounds(renderer);
    ASSERT_FALSE(renderer.IsBoundsDirty());

    filter.SetSharedMesh(&a);
    EXPECT_EQ(renderer.GetMesh(), &a);
    EXPECT_FALSE(renderer.IsBoundsDirty());
    EXPECT_FALSE(renderer.IsTransformDirty());
    EXPECT_EQ(renderer.GetSubsetIndices().size(), 2u);
    // The subset indices are tied to the mesh they were set for. Its ID stays while the same mesh
    // is set again, and goes to 0 together with the indices when another mesh arrives.
    EXPECT_EQ(renderer.GetStaticBatchMeshID(), a.GetInstanceID());

    filter.SetSharedMesh(&b);
    EXPECT_EQ(renderer.GetMesh(), &b);
    EXPECT_TRUE(renderer.GetSubsetIndices().empty());
    EXPECT_EQ(renderer.GetStaticBatchMeshID(), 0);
    EXPECT_TRUE(renderer.IsBoundsDirty());
    EXPECT_TRUE(renderer.IsTransformDirty());
    EXPECT_FALSE(a.HasObjectUsers());
    EXPECT_TRUE(b.HasObjectUsers());
    ExpectBox(LocalBounds(renderer), kBoxB, "new mesh");

    // An edit of the mesh reaches the renderer through its messages.
    const Vector3f moved[3] = {{-5, 0, 0}, {5, 0, 0}, {0, 1, 0}};
    // The renderer is not told directly here. The new vertices span (-5, 0, 0) to (5, 1, 0), which
    // gives centre (0, 0.5, 0) and extent (5, 0.5, 0).
    b.SetVertices(moved, 3);
    b.RecalculateBounds();
    EXPECT_TRUE(renderer.IsBoundsDirty());
    ExpectBox(LocalBounds(renderer), AABB(Vector3f(0, 0.5f, 0), Vector3f(5, 0.5f, 0)), "edited");
}

TEST_F(MeshRendererTest, LocalBoundsFollowTheSubMeshesOfAStaticBatch)
{
    // These boxes become sub-meshes 4, 5 and 6, behind four copies of the first box, so an index
    // mistaken for a material slot would pick a wrong box.
    const AABB four(Vector3f(-10, 0, 0), Vector3f(1, 1, 1));
    const AABB five(Vector3f(0, 8, 0), Vector3f(2, 1, 1));
    const AABB six(Vector3f(0, 0, 20), Vector3f(1, 1, 3));
    Mesh& mesh = NewMesh({kBoxA, kBoxA, kBoxA, kBoxA, four, five, six});
    struct Case
    {
        const char* what;
        std::vector<int> remap;  // empty: not statically batched
        AABB expected;
    };
    // With three materials the result is the union of the mapped boxes. Along x they reach from
    // -11 to 2, giving centre -4.5 and extent 6.5; along y from -1 to 9, giving 4 and 5; along z
    // from -1 to 23, giving 11 and 12.
    const Case cases[] = {
        {"three apart", {4, 5, 6}, AABB(Vector3f(-4.5f, 4, 11), Vector3f(6.5f, 5, 12))},
        {"one material", {5}, five},
        {"no static batch", {}, mesh.GetBounds()},
        // Sub-meshes the mesh lacks count as zero boxes.
        {"one missing of three", {4, 99, 6}, AABB(Vector3f(-5, 0, 11), Vector3f(6, 1, 12))},
        {"missing, one material", {-3}, AABB::zero},
    };
    for (const Case& c : cases)
    {
        GameObject& go = NewGameObject({"Transform", "MeshRenderer"});
        MeshRenderer& renderer = RendererOf(go);
        renderer.SetSharedMesh(&mesh);
        // The unbatched case gets two materials and no subset indices, and must use the bounds of
        // the whole mesh. The others get one material per mapped sub-mesh.
        renderer.SetMaterialCount(c.remap.empty() ? 2 : int(c.remap.size()));
        for (size_t i = 0; i < c.remap.size(); ++i)
            renderer.SetSubsetIndex(int(i), c.remap[i]);
        ExpectBox(LocalBounds(renderer), c.expected, c.what);
    }
}

TEST_F(MeshRendererTest, ADestroyedMeshIsForgottenUntilTheFilterSetsOneAgain)
{
    Mesh& mesh = NewMesh({kBoxB});
    GameObject& go = NewGameObject({"Transform", "MeshFilter", "MeshRenderer"});
    MeshRenderer& renderer = RendererOf(go);
    FilterOf(go).SetSharedMesh(&mesh);
    EXPECT_EQ(DrawsOf(renderer, 0), 1u);
    // The ID is read while the mesh still exists, because it is needed after the destruction.
    const int id = mesh.GetInstanceID();

    DestroyObjectImmediate(&mesh);
    // The cached pointer is dropped at once, but the stored reference keeps the old ID. Drawing,
    // bounds and sort key must go by the cached mesh and give nothing, a zero box and 0.
    EXPECT_EQ(renderer.GetMesh(), nullptr);
    EXPECT_EQ(renderer.GetSharedMeshPPtr().GetInstanceID(), id);
    EXPECT_EQ(DrawsOf(renderer, 0), 0u);
    ExpectBox(LocalBounds(renderer), AABB::zero, "destroyed");
    EXPECT_EQ(renderer.GetMeshSortKey(), 0);

    Mesh& other = NewMesh({kBoxA});
    // Setting a mesh through the filter fills the cache again, and drawing and bounds work as
    // before without a new renderer.
    FilterOf(go).SetSharedMesh(&other);
    EXPECT_EQ(DrawsOf(renderer, 0), 1u);
    ExpectBox(LocalBounds(renderer), kBoxA, "set again");
    EXPECT_EQ(renderer.GetMeshSortKey(), int(other.GetSortKey()));

    // The renderer leaves the mesh's users when it is destroyed.
    DestroyObjectImmediate(&renderer);
    EXPECT_FALSE(other.HasObjectUsers());
}

TEST_F(MeshRendererTest, ARendererAddedAfterTheFilterGetsItsMeshAtOnce)
{
    Mesh& mesh = NewMesh({kBoxA});
    // The filter already holds its mesh when the renderer is added, so no later change of the
    // filter could deliver it. The renderer has to receive it during the adding itself.
    GameObject& go = NewGameObject({"Transform", "MeshFilter"});
    FilterOf(go).SetSharedMesh(&mesh);
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(go, ClassID(MeshRenderer), nullptr));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMesh(), &mesh);
    EXPECT_EQ(renderer->GetSharedMeshPPtr(), PPtr<Mesh>(&mesh));
}

TEST_F(MeshRendererTest, RenderingDrawsTheSubMeshWithThePropertyBlockAndExtraStreams)
{
    Mesh& mesh = NewMesh({kBoxA, kBoxB});
    Mesh& extra = NewMesh({kBoxA, kBoxB});
    GameObject& go = NewGameObject({"Transform", "MeshRenderer"});
    MeshRenderer& renderer = RendererOf(go);
    renderer.SetSharedMesh(&mesh);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);

    m_Device.ClearCalls();
    renderer.Render(1, channels);
    // The indices take two bytes each, so the three of the first sub-mesh end at byte 6, where the
    // second one starts.
    RecordingGfxDevice::CallList draws = m_Device.GetCalls("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u);
    // Sub-mesh 1 starts after the three indices of sub-mesh 0.
    EXPECT_NE(draws[0].find("firstIndexByte 6, indexCount 3"), EngineString::npos) << draws[0];
    // Without a property block the render sets no shaders of its own accord; the later render with
    // a block is expected to do so exactly once.
    EXPECT_TRUE(m_Device.GetCalls("SetShaders").empty());

    // Only the existence of the block matters here, so it stays empty and the returned value is
    // not used.
    renderer.GetOrCreatePropertyBlock();
    renderer.SetAdditionalVertexStreams(&extra);
    m_Device.ClearCalls();
    renderer.Render(1, channels);
    EXPECT_EQ(m_Device.GetCalls("SetShaders").size(), 1u);
    draws = m_Device.GetCalls("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u);
    // Two vertex streams: the mesh's and the additional mesh's.
    EXPECT_NE(draws[0].find(", 2, ["), EngineString::npos) << draws[0];
}

TEST_F(MeshRendererTest, AFilterStoredUnderItsFormerFieldNameLoadsItsMesh)
{
    Mesh& mesh = NewMesh({kBoxA});
    // This filter has no game object and is not in the fixture's list, so it is destroyed by hand
    // below.
    auto* filter = NewObjectOfClass<MeshFilter>();
    ReadFormerMeshFieldForm(*filter, &mesh);
    EXPECT_EQ(filter->GetSharedMeshPPtr(), PPtr<Mesh>(&mesh));
    DestroySingleObject(filter);
}

TEST_F(MeshRendererTest, StoredFormsInEveryBackend)
{
    auto* filter = NewObjectOfClass<MeshFilter>();
    // A new filter stores just two references, both empty, with the mesh last.
    CheckObjectStoredForm(*filter, [](ByteBuilder& b) { b.Reference(0, 0).Reference(0, 0); });
    TypeTree tree;
    GenerateObjectTypeTree(*filter, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_Mesh", &flags), "PPtr<Mesh>");
    EXPECT_EQ(flags, uint32_t(kFieldScript));
    DestroySingleObject(filter);

    auto* renderer = NewObjectOfClass<MeshRenderer>();
    SetUpStoredFormRenderer(*renderer);
    CheckObjectStoredForm(*renderer,
                          [](ByteBuilder& b)
                          {
                              // The mesh drawn is not part of the renderer's stored form: after
                              // the common renderer fields comes only the reference to the
                              // additional vertex streams.
                              RendererFields(b, true);
                              b.Reference(0, 0);
                          });
    // The tree still holds the filter's nodes, so it starts empty again before the renderer's are
    // generated.
    tree = TypeTree();
    GenerateObjectTypeTree(*renderer, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "m_AdditionalVertexStreams", &flags), "PPtr<Mesh>");
    EXPECT_EQ(flags, uint32_t(kFieldHidden));
    DestroySingleObject(renderer);
}
