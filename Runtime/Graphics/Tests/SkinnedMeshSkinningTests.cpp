// The skinned mesh renderer with bones: its skinning record, drawing from the
// skinned vertex buffer, the visible-skinned list and bounds that follow the
// bones or the root.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshSkinning.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/IPhysics.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/NullPhysics.h"

namespace
{
// Position and normal of one vertex of stream 0.
struct SkinnedVertex
{
    // The two fields must match the first 24 bytes of a vertex in stream 0, position at offset 0
    // and normal at 12, because whole structs are copied out of the raw buffer. Anything beyond
    // them in the stride is ignored.
    Vector3f position;
    Vector3f normal;
};

// Runs the renderer against a recording device, so tests can count draw calls and read back
// buffers without a real GPU. The helpers build a mesh, a renderer and two bones with round
// numbers, so that expected positions can be worked out by hand. Objects are remembered by
// instance ID, which lets a test destroy some of them itself.
class SkinnedMeshTest : public ::testing::Test
{
protected:
    // Skinning jobs run on two workers.
    SkinnedMeshTest() : m_Previous(GetGfxDevicePtr())
    {
        // The device is swapped in before any object exists, so that the buffers the tests create
        // belong to it; the previous one was saved in the initializer list.
        SetGfxDevice(&m_Device);
        CreateJobQueue(2);
    }
    ~SkinnedMeshTest() override
    {
        // Goes backwards, so renderers and bones go before the mesh they were built on. IDs are
        // looked up again because a test may already have destroyed a bone, and a stored pointer
        // would then dangle.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectImmediate(object);
        // Pending renderer updates are flushed while the job queue and the recording device are
        // still in place; both are taken away only afterwards.
        Renderer::UpdateDirtyRenderers();
        DestroyJobQueue();
        SetGfxDevice(m_Previous);
    }

    // Three vertices facing +z, every one weighted (0.5, 0.5) on bones 0 and
    // 1, identity bind poses.
    Mesh& NewSkinnedMesh(bool withWeights = true)
    {
        auto& mesh = *static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh.GetInstanceID());
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const Vector3f normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh.SetVertices(positions, 3);
        mesh.SetNormals(normals, 3);
        const int32_t triangle[3] = {0, 1, 2};
        EXPECT_TRUE(mesh.SetTrianglesChecked(triangle, 3, 0));
        // Without weights the mesh also gets no bind poses and no bone names, which makes it a
        // plain mesh for the tests of boneless renderers.
        if (withWeights)
        {
            Matrix4x4f poses[2];
            poses[0].SetIdentity();
            poses[1].SetIdentity();
            mesh.SetBindposes(poses, 2);
            // The last two influences have weight 0 and index 0, so skinning with four bones must
            // give the same result as with two.
            BoneInfluence influence = {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}};
            const BoneInfluence skin[3] = {influence, influence, influence};
            mesh.SetBoneWeights(skin, 3);
            const uint32_t names[2] = {11, 12};
            mesh.GetBoneNameHashes().assign(names, names + 2);
        }
        // The three positions give a box from (0, 0, 0) to (1, 1, 0), the starting point of the
        // numbers in the bounds test.
        mesh.RecalculateBounds();
        return mesh;
    }

    GameObject& NewGameObject(const std::vector<const char*>& components,
                              const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags(
            "S", true, 0, const_cast<const char**>(components.data()), int(components.size()));
        m_Objects.push_back(gameObject.GetInstanceID());
        gameObject.GetTransform()->SetPosition(position);
        return gameObject;
    }

    // A renderer at position whose two bones stand at (2, 0, 0) and (0, 2, 0).
    SkinnedMeshRenderer& NewRenderer(Mesh& mesh, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject& go = NewGameObject({"Transform", "SkinnedMeshRenderer"}, position);
        auto& renderer = *static_cast<SkinnedMeshRenderer*>(
            go.QueryComponentExactClass(ClassID(SkinnedMeshRenderer)));
        // Each call overwrites m_Bones, so after two renderers it holds the bones of the second.
        // The bones are not parented to the renderer's object, so their positions are world
        // positions and stay put when the renderer moves.
        m_Bones[0] = NewGameObject({"Transform"}, Vector3f(2, 0, 0)).GetTransform();
        m_Bones[1] = NewGameObject({"Transform"}, Vector3f(0, 2, 0)).GetTransform();
        const PPtr<Transform> bones[2] = {m_Bones[0], m_Bones[1]};
        renderer.SetBones(bones, 2);
        renderer.SetMesh(&mesh);
        return renderer;
    }

    // The vertices the renderer's skinned buffer holds.
    std::vector<SkinnedVertex> SkinnedVertices(SkinnedMeshRenderer& renderer)
    {
        VertexBuffer* buffer = renderer.GetSkinnedVertexBuffer();
        EXPECT_NE(buffer, nullptr);
        if (buffer == nullptr)
            return {};
        // The qualified call goes straight to the base device's version and past any override in
        // the recording device, so reading the buffer back is not itself recorded as a call.
        const auto* bytes = static_cast<const uint8_t*>(
            m_Device.NullGfxDevice::BeginVertexBufferWrite(buffer, 0, buffer->GetBufferSize()));
        // The stride comes from the mesh the renderer has cached, and the vertex count from the
        // buffer's size divided by it, so a buffer of the wrong size shows up in the tests' size
        // checks.
        const uint32_t stride = renderer.GetCachedMesh()->GetVertexData().GetStream(0).stride;
        std::vector<SkinnedVertex> vertices(buffer->GetBufferSize() / stride);
        for (size_t v = 0; v < vertices.size(); ++v)
            std::memcpy(&vertices[v], bytes + v * stride, sizeof(SkinnedVertex));
        return vertices;
    }

    size_t Draw(SkinnedMeshRenderer& renderer)
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexInputPosition);
        // Clearing first makes the returned count cover this one draw, whatever was recorded
        // earlier; 0 means the renderer drew nothing.
        m_Device.ClearCalls();
        renderer.Render(0, channels);
        return m_Device.GetCalls("DrawBuffers").size();
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous;
    std::vector<int> m_Objects;
    Transform* m_Bones[2] = {};
};

// Compares axis by axis, so a failure names both the checked quantity and the axis, 0 to 2.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " " << i;
}
}  // namespace

// Works on the record directly, without a vertex buffer or a job. Vertex 0 lies at the origin, so
// the bones' positions alone decide where it lands: (2, 0, 0) and (0, 2, 0) at half weight each
// give (1, 1, 0). Its normal is half of +z plus half of +x, (0.5, 0, 0.5), whose length is about
// 0.71, so a renormalising step would fail the test.
TEST_F(SkinnedMeshTest, BonesBlendTheVerticesAndTheNormalsAreNotRenormalised)
{
    Mesh& mesh = NewSkinnedMesh();
    // Bone 1 also turns a quarter about y: +z becomes +x.
    SkinnedMeshRenderer& renderer = NewRenderer(mesh, Vector3f(0, 0, 0));
    // Sine and cosine of 45 degrees are both the root of one half, and a quaternion holds half the
    // angle, hence a quarter turn about y.
    const float half = std::sqrt(0.5f);
    m_Bones[1]->SetRotation(Quaternionf(0, half, 0, half));
    const struct
    {
        int quality;
        Vector3f position, normal;
    } cases[] = {
        // One bone: the first index only.
        {1, {2, 0, 0}, {0, 0, 1}},
        {2, {1, 1, 0}, {0.5f, 0, 0.5f}},
        {4, {1, 1, 0}, {0.5f, 0, 0.5f}},
    };
    for (const auto& c : cases)
    {
        renderer.SetQuality(c.quality);
        SkinningRecord* record =
            SkinnedMeshRenderer::BuildSkinningRecord(renderer, kSkinningLeaveVertexBuffer);
        ASSERT_NE(record, nullptr) << c.quality;
        EXPECT_EQ(record->bonesPerVertex, c.quality);
        // The record was built to leave the vertex buffer alone, so the test supplies the
        // destination: three vertices at the record's own stride. The memory has to stay alive
        // until the deformation has run.
        std::vector<uint8_t> out(size_t(record->destinationStride) * 3);
        record->destination = out.data();
        DeformSkinnedVertices(*record);
        // The record belongs to the caller and is freed on each pass, after its last use.
        FreeSkinningRecord(record);
        SkinnedVertex first;
        std::memcpy(&first, out.data(), sizeof(first));
        ExpectNear(first.position, c.position, "position");
        ExpectNear(first.normal, c.normal, "normal");
    }
}

// Checks the whole path from draw to buffer, then the failure path. Vertex 1 starts at (1, 0, 0);
// bone 0 takes it to (3, 0, 0) and bone 1 to (1, 2, 0), and the mean is (2, 1, 0).
TEST_F(SkinnedMeshTest, ADrawSkinsIntoTheRenderersBufferAndAFailedSkinningKeepsIt)
{
    Mesh& mesh = NewSkinnedMesh();
    SkinnedMeshRenderer& renderer = NewRenderer(mesh);
    renderer.SetQuality(2);
    EXPECT_EQ(Draw(renderer), 1u);
    std::vector<SkinnedVertex> skinned = SkinnedVertices(renderer);
    ASSERT_EQ(skinned.size(), 3u);
    ExpectNear(skinned[1].position, Vector3f(2, 1, 0), "vertex 1");
    // A skinning done by the draw itself leaves no upload pending, unlike the frame's step, which
    // leaves a handle other than 0.
    EXPECT_EQ(renderer.GetSkinUploadHandle(), 0u);

    // A bone index past the bind poses: the message, and the buffer as it was.
    BoneInfluence bad = {{0.5f, 0.5f, 0, 0}, {0, 2, 0, 0}};
    const BoneInfluence skin[3] = {bad, bad, bad};
    mesh.SetBoneWeights(skin, 3);
    // Bone 0 is moved so that a skinning that went through by mistake could be told from the old
    // contents: vertex 1 would then be at (4.5, 1, 0) with the former weights, not (2, 1, 0).
    m_Bones[0]->SetPosition(Vector3f(7, 0, 0));
    renderer.OnBecameVisible();  // asks for skinning at the next draw
    TestLog::ExpectError("Bone influences do not match bones.");
    // The failed skinning also suppresses the draw, so the old vertices are kept but not shown.
    EXPECT_EQ(Draw(renderer), 0u);
    ExpectNear(SkinnedVertices(renderer)[1].position, Vector3f(2, 1, 0), "kept");
}

TEST_F(SkinnedMeshTest, ARendererWithoutItsBonesIsNotSkinnedOrDrawsTheMeshAsItIs)
{
    Mesh& mesh = NewSkinnedMesh();
    SkinnedMeshRenderer& renderer = NewRenderer(mesh);
    // Fewer transforms than bind poses.
    const PPtr<Transform> one[1] = {m_Bones[0]};
    // One transform for two bind poses leaves bone 1 without a matrix, so no record is built.
    renderer.SetBones(one, 1);
    EXPECT_EQ(SkinnedMeshRenderer::BuildSkinningRecord(renderer, kSkinningLeaveVertexBuffer),
              nullptr);
    // Listed, but none resolves.
    const PPtr<Transform> gone[2] = {m_Bones[0], m_Bones[1]};
    renderer.SetBones(gone, 2);
    // The renderer still lists two bones, but both references now point to destroyed objects. The
    // raw pointers in m_Bones dangle from here on and must not be used again in this test.
    DestroyObjectImmediate(m_Bones[0]->GetGameObjectPtr());
    DestroyObjectImmediate(m_Bones[1]->GetGameObjectPtr());
    EXPECT_EQ(SkinnedMeshRenderer::BuildSkinningRecord(renderer, kSkinningLeaveVertexBuffer),
              nullptr);

    // No bones listed and no animator to drive them: the mesh is drawn undeformed.
    renderer.SetBones(nullptr, 0);
    EXPECT_EQ(Draw(renderer), 1u);
    const std::vector<SkinnedVertex> vertices = SkinnedVertices(renderer);
    ASSERT_EQ(vertices.size(), 3u);
    ExpectNear(vertices[1].position, Vector3f(1, 0, 0), "undeformed");
    // Its bounds stay zero: a skinned mesh without bones has none.
    renderer.UpdateTransformInfo();
    ExpectNear(renderer.GetLocalAABB().m_Extent, Vector3f(0, 0, 0), "extent");
    // The flag stays set because no bounds were worked out, whereas a mesh without bone weights
    // clears it.
    EXPECT_TRUE(renderer.GetDirtyAABB());
}

// Follows the list of visible skinned renderers through becoming visible, being disabled and
// enabled, and becoming invisible. The renderers are made visible in the reverse of their creation
// order, so the expected list shows that joining decides the order. Being enabled and being
// visible are separate conditions, and a renderer is listed only while both hold.
TEST_F(SkinnedMeshTest, VisibleRenderersJoinTheSkinnedListInOrderWhileEnabled)
{
    Mesh& mesh = NewSkinnedMesh();
    SkinnedMeshRenderer& a = NewRenderer(mesh);
    SkinnedMeshRenderer& b = NewRenderer(mesh);
    // Takes a fresh copy of the list at each call, so every check sees the state at that moment.
    auto listed = []()
    {
        std::vector<SkinnedMeshRenderer*> renderers;
        GetVisibleSkinnedRenderers().ForEach([&](SkinnedMeshRenderer* r)
                                             { renderers.push_back(r); });
        return renderers;
    };
    b.OnBecameVisible();
    a.OnBecameVisible();
    EXPECT_EQ(listed(), (std::vector<SkinnedMeshRenderer*>{&b, &a}));
    EXPECT_TRUE(a.GetNeedsSkin());
    // The first draw after becoming visible skins.
    EXPECT_EQ(Draw(a), 1u);
    EXPECT_FALSE(a.GetNeedsSkin());

    // The frame's skinning step prepares every listed renderer.
    b.OnBecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1);
    EXPECT_FALSE(b.GetNeedsSkin());
    // The step starts the work and returns with an upload still pending, so the need is already
    // cleared although the vertices may not be ready.
    EXPECT_NE(b.GetSkinUploadHandle(), 0u);
    // The buffer may be read only after this wait, because the skinning runs on worker threads.
    SkinnedMeshRenderer::WaitForSkinning(b);
    ExpectNear(SkinnedVertices(b)[0].position, Vector3f(1, 1, 0), "skinned by the step");

    b.SetEnabled(false);
    // The change of the enabled state is applied to the list through this update, so it comes
    // before the check.
    b.UpdateRenderer();
    EXPECT_EQ(listed(), (std::vector<SkinnedMeshRenderer*>{&a}));
    a.OnBecameInvisible();
    EXPECT_TRUE(listed().empty());
    // Still visible: enabled again, it joins again.
    b.SetEnabled(true);
    b.UpdateRenderer();
    EXPECT_EQ(listed(), (std::vector<SkinnedMeshRenderer*>{&b}));
    b.OnBecameInvisible();
    EXPECT_TRUE(listed().empty());
}

// Follows one set of bounds through the cached case, the recomputed case and a mesh without
// weights. No root bone is set, so the root is the renderer's own transform, at (5, 0, 0). The box
// of the vertices, moved by the bones, spans (2, 0, 0) to (3, 1, 0) and (0, 2, 0) to (1, 3, 0),
// and together their centre is (1.5, 1.5, 0) in the world and -3.5 along x from the root.
TEST_F(SkinnedMeshTest, BoundsMoveWithTheRootAndFollowTheBonesOnlyWhenUpdatedOffscreen)
{
    Mesh& mesh = NewSkinnedMesh();
    SkinnedMeshRenderer& renderer = NewRenderer(mesh, Vector3f(5, 0, 0));
    // A reference, so each UpdateTransformInfo below is seen through it without fetching it again.
    const TransformInfo& info = renderer.GetTransformInfo();
    // Each bone's box is the vertices' box moved by the bone: together
    // (0, 0, 0) to (3, 3, 0) in the world, kept in the root's space.
    renderer.UpdateTransformInfo();
    EXPECT_FALSE(renderer.GetDirtyAABB());
    ExpectNear(renderer.GetLocalAABB().m_Center, Vector3f(-3.5f, 1.5f, 0), "root space");
    ExpectNear(info.worldAABB.m_Center, Vector3f(1.5f, 1.5f, 0), "world");
    ExpectNear(info.worldAABB.m_Extent, Vector3f(1.5f, 1.5f, 0), "world extent");

    // Moving a bone leaves the bounds; moving the root moves them.
    m_Bones[0]->SetPosition(Vector3f(10, 0, 0));
    renderer.UpdateTransformInfo();
    ExpectNear(info.worldAABB.m_Center, Vector3f(1.5f, 1.5f, 0), "bone moved");
    // The cached local centre -3.5 plus the new root position 6 gives 2.5: the box moves with the
    // root although the bones have not moved.
    renderer.GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(6, 0, 0));
    renderer.UpdateTransformInfo();
    ExpectNear(info.worldAABB.m_Center, Vector3f(2.5f, 1.5f, 0), "root moved");

    // Updated offscreen: from the bones every time.
    renderer.SetUpdateWhenOffscreen(true);
    renderer.UpdateTransformInfo();
    ExpectNear(info.worldAABB.m_Center, Vector3f(5.5f, 1.5f, 0), "from the bones");
    ExpectNear(info.worldAABB.m_Extent, Vector3f(5.5f, 1.5f, 0), "from the bones");
    ExpectNear(info.localAABB.m_Center, Vector3f(-0.5f, 1.5f, 0), "local");

    // A mesh without bone weights keeps its own bounds.
    Mesh& plain = NewSkinnedMesh(false);
    renderer.SetMesh(&plain);
    // Marks the bounds as stale, so the new mesh's own box, centred on (0.5, 0.5, 0), has to
    // replace those taken from the bones. The two bones are still listed, so the missing weights
    // decide the case.
    renderer.SetDirtyAABB(true);
    renderer.UpdateTransformInfo();
    ExpectNear(renderer.GetLocalAABB().m_Center, plain.GetBounds().m_Center, "mesh bounds");
    EXPECT_FALSE(renderer.GetDirtyAABB());
}

// A renderer quality of 0 means no choice of its own, so the number of bones per vertex comes from
// the current quality level. The level is changed between records and each new record must follow
// it, so the value is read when a record is built.
TEST_F(SkinnedMeshTest, QualityZeroTakesTheQualityLevelsBlendWeights)
{
    ScopedManager<QualitySettings> quality(kQualitySettingsSlot);
    Mesh& mesh = NewSkinnedMesh();
    SkinnedMeshRenderer& renderer = NewRenderer(mesh);
    renderer.SetQuality(0);
    for (int bones : {1, 2, 4})
    {
        quality->m_QualitySettings[size_t(quality->GetCurrentIndex())].blendWeights = bones;
        SkinningRecord* record =
            SkinnedMeshRenderer::BuildSkinningRecord(renderer, kSkinningLeaveVertexBuffer);
        ASSERT_NE(record, nullptr) << bones;
        EXPECT_EQ(record->bonesPerVertex, bones);
        // Compares addresses, not contents: the record borrows the mesh's own influence array for
        // that bone count, so the mesh has to outlive the record and keep its weights meanwhile.
        EXPECT_EQ(record->boneInfluences, mesh.GetBoneWeights(bones)) << bones;
        FreeSkinningRecord(record);
    }
}

namespace
{
// A cloth kit that keeps what each cloth is handed and answers fixed bounds.
class ClothPhysics : public NullPhysics
{
public:
    // One entry per hand-off. The position is copied out and the normals are reduced to whether
    // they were given, so an entry stays valid when the renderer's array is overwritten later.
    struct Handed
    {
        Cloth* cloth;
        Vector3f firstPosition;
        bool withNormals;
        int stride;
        bool first;
    };

    // Registers itself as the physics interface for its own lifetime, so a test needs just a local
    // variable. Copying is deleted because the registration holds the address of this one object.
    ClothPhysics() { SetIPhysics(this); }
    ~ClothPhysics() override { SetIPhysics(nullptr); }
    ClothPhysics(const ClothPhysics&) = delete;
    ClothPhysics& operator=(const ClothPhysics&) = delete;

    void SetClothSkinnedVertices(Cloth& cloth, const void* vertices, const void* normals,
                                 const void*, int stride, bool first) override
    {
        Handed h{&cloth, Vector3f(0, 0, 0), normals != nullptr, stride, first};
        // Reads the first three floats of the vertex array, so the position must lie at the start
        // of each vertex.
        std::memcpy(&h.firstPosition, vertices, sizeof(Vector3f));
        handed.push_back(h);
    }
    // The same world box for every cloth, with three different extents so that swapped axes would
    // be noticed.
    AABB GetClothWorldBounds(Cloth&) override { return bounds; }

    std::vector<Handed> handed;
    AABB bounds = AABB(Vector3f(10, 0, 0), Vector3f(1, 2, 3));
};

// Stands for a cloth component, which only the physics module knows.
Cloth* ClothAt(void* storage)
{
    // The storage holds no object. The pointer serves as an identity to pass along and compare,
    // and must never be dereferenced.
    return static_cast<Cloth*>(storage);
}
}  // namespace

// Follows a cloth renderer through one frame: skinning hands the vertices to physics, physics
// changes them, and the upload step sends them to the vertex buffer. A second renderer without
// cloth shows that the two steps divide the visible list between them. The argument 0 selects the
// cloth step and 1 the frame's step.
TEST_F(SkinnedMeshTest, TheClothStepSkinsClothRenderersForTheirClothsAndUploadsTheResult)
{
    ClothPhysics physics;
    alignas(16) char clothStorage[16];
    Mesh& mesh = NewSkinnedMesh();
    // m_Bones are the second renderer's.
    SkinnedMeshRenderer& plain = NewRenderer(mesh);
    SkinnedMeshRenderer& withCloth = NewRenderer(mesh);
    withCloth.OnBecameVisible();
    plain.OnBecameVisible();

    // A cloth attached before the mesh: the mesh is skinned for it at once.
    withCloth.SetCloth(ClothAt(clothStorage));
    // The new mesh has the same layout as the first, so the stride check further down can use
    // either. With a cloth already attached, this call alone causes the first hand-off, before any
    // step has run.
    withCloth.SetMesh(&NewSkinnedMesh());
    ASSERT_EQ(physics.handed.size(), 1u);
    EXPECT_TRUE(physics.handed[0].first);
    ExpectNear(physics.handed[0].firstPosition, Vector3f(1, 1, 0), "first hand-off");

    // The cloth step takes only the renderers with cloth, the frame's step the others.
    dynamic_array<SkinnedMeshRenderer*> prepared(kMemTempAlloc);
    // Moves a bone of the cloth renderer, so the next hand-off must be skinned anew: (4, 0, 0) and
    // (0, 2, 0) at half weight give (2, 1, 0).
    m_Bones[0]->SetPosition(Vector3f(4, 0, 0));
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(0, &prepared);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0], &withCloth);
    ASSERT_EQ(physics.handed.size(), 2u);
    EXPECT_FALSE(physics.handed[1].first);
    EXPECT_TRUE(physics.handed[1].withNormals);
    EXPECT_EQ(physics.handed[1].stride, int(mesh.GetVertexData().GetStream(0).stride));
    ExpectNear(physics.handed[1].firstPosition, Vector3f(2, 1, 0), "step hand-off");
    // Emptied so that the next count covers the frame's step alone.
    prepared.clear();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, &prepared);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0], &plain);
    // The frame's step has left work running for this renderer; waiting here ends it before the
    // scene is changed further.
    SkinnedMeshRenderer::WaitForSkinning(plain);

    // The simulated array goes to the vertex buffer, the cloth's bounds into the root's space.
    const Vector3f simulated(9, 8, 7);
    // Plays the part of the simulation by overwriting vertex 0 in the array that the cloth was
    // handed.
    std::memcpy(withCloth.GetCPUSkinnedVertices().data(), &simulated, sizeof(simulated));
    // Puts the root off the origin, so the bounds show a change of space: the world centre (10, 0,
    // 0) becomes (9, 0, 0), and the extent stays the same under a pure move. The vertices are
    // uploaded as they stand.
    withCloth.GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(1, 0, 0));
    SkinnedMeshRenderer* renderers[] = {&withCloth};
    SkinnedMeshRenderer::UploadClothSkinnedVertices(renderers, 1);
    ExpectNear(SkinnedVertices(withCloth)[0].position, simulated, "uploaded");
    ExpectNear(withCloth.GetLocalAABB().m_Center, Vector3f(9, 0, 0), "cloth bounds");
    ExpectNear(withCloth.GetLocalAABB().m_Extent, Vector3f(1, 2, 3), "cloth extent");
    EXPECT_FALSE(withCloth.GetDirtyAABB());
}

// With no bones, the root's matrix takes the place of the bone matrices, and here it carries only
// the scale (2, 3, 4). Vertex 1 goes from (1, 0, 0) to (2, 0, 0) in both cases. With the shape at
// full weight, vertex 0 is first moved to (0, 0, 1) and then scaled to (0, 0, 4), so the shape has
// to be applied before the matrix.
TEST_F(SkinnedMeshTest, AClothWithoutBonesIsPlacedByItsRootsScaleWithOrWithoutBlendShapes)
{
    ClothPhysics physics;
    alignas(16) char clothStorage[16];
    // No bone weights; one channel moving vertex 0 by (0, 0, 1) at weight 100.
    Mesh& mesh = NewSkinnedMesh(false);
    BlendShapeData& shapes = mesh.GetBlendShapeData();
    shapes.vertices.push_back({Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0});
    shapes.shapes.push_back({0, 1, false, false});
    BlendShapeChannel channel;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    // The full weight of the single frame, so setting 100 applies the whole offset and 0 none of
    // it.
    shapes.fullWeights.push_back(100);

    GameObject& go = NewGameObject({"Transform", "SkinnedMeshRenderer"});
    go.GetTransform()->SetLocalScale(Vector3f(2, 3, 4));
    auto& renderer = *static_cast<SkinnedMeshRenderer*>(
        go.QueryComponentExactClass(ClassID(SkinnedMeshRenderer)));
    renderer.SetCloth(ClothAt(clothStorage));
    const struct
    {
        float weight;
        Vector3f vertex1, vertex0;
    } cases[] = {
        {0, {2, 0, 0}, {0, 0, 0}},
        // The active shape keeps the slot of the placing matrix.
        {100, {2, 0, 0}, {0, 0, 4}},
    };
    for (const auto& c : cases)
    {
        // Clearing the mesh first makes the next SetMesh a real change, so each case starts anew
        // and not from the arrays of the one before.
        renderer.SetMesh(PPtr<Mesh>());
        renderer.SetMesh(&mesh);
        renderer.SetBlendShapeWeight(0, c.weight);
        // Setting a mesh while a cloth is attached can hand vertices over by itself. Clearing
        // afterwards leaves only the hand-off of the explicit call to be counted.
        physics.handed.clear();
        SkinnedMeshRenderer::SkinForCloth(renderer);
        ASSERT_EQ(physics.handed.size(), 1u) << c.weight;
        ExpectNear(physics.handed[0].firstPosition, c.vertex0, "vertex 0");
        Vector3f second;
        // The fake physics keeps just the first position, so vertex 1 is read from the renderer's
        // own array, one stride further on.
        std::memcpy(&second, renderer.GetCPUSkinnedVertices().data() + physics.handed[0].stride,
                    sizeof(second));
        ExpectNear(second, c.vertex1, "vertex 1");
    }
}
