// Skinned mesh renderers on the OpenGL ES 3 device: the frame's skinning step
// skins on the GPU by transform feedback when the player settings allow it and
// no blend shape is active, and gives the positions that skinning on the CPU
// gives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/DrawBufferGLES.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Streaming/PlayerSettings.h"

namespace
{
class SkinnedMeshGLESTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(device);
        CreateJobQueue(2);
        m_Settings = std::make_unique<ScopedManager<PlayerSettings>>(kPlayerSettingsSlot);
        (*m_Settings)->gpuSkinning = true;
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                if (Object* object = Object::IDToPointer(*it))
                    DestroyObjectImmediate(object);
            Renderer::UpdateDirtyRenderers();
            m_Settings.reset();
            DestroyJobQueue();
            SetGfxDevice(m_Previous);
        }
        GfxDeviceGLESTest::TearDown();
    }

    // A strip of four vertices along x, blended from bone 0 at one end to
    // bone 1 at the other; one channel of blend shapes moves every vertex.
    Mesh& NewStrip()
    {
        auto& mesh = *static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh.GetInstanceID());
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
        const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        mesh.SetVertices(positions, 4);
        mesh.SetNormals(normals, 4);
        const int32_t triangles[6] = {0, 1, 2, 1, 3, 2};
        EXPECT_TRUE(mesh.SetTrianglesChecked(triangles, 6, 0));
        Matrix4x4f poses[2];
        poses[0].SetIdentity();
        poses[1].SetIdentity();
        mesh.SetBindposes(poses, 2);
        const BoneInfluence skin[4] = {{{1, 0, 0, 0}, {0, 1, 0, 0}},
                                       {{0.75f, 0.25f, 0, 0}, {0, 1, 0, 0}},
                                       {{0.25f, 0.75f, 0, 0}, {0, 1, 0, 0}},
                                       {{0, 1, 0, 0}, {0, 1, 0, 0}}};
        mesh.SetBoneWeights(skin, 4);
        const uint32_t names[2] = {21, 22};
        mesh.GetBoneNameHashes().assign(names, names + 2);
        BlendShapeData& shapes = mesh.GetBlendShapeData();
        shapes.shapes.push_back({0, 4, false, false});
        for (uint32_t v = 0; v < 4; ++v)
            shapes.vertices.push_back({Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0), v});
        BlendShapeChannel channel;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100);
        return mesh;
    }

    // Bone 0 stays, bone 1 is raised by 2 and turned a quarter about z.
    SkinnedMeshRenderer& NewRenderer(Mesh& mesh)
    {
        const char* components[] = {"Transform", "SkinnedMeshRenderer"};
        GameObject& go = CreateGameObjectWithHideFlags("strip", true, 0, components, 2);
        m_Objects.push_back(go.GetInstanceID());
        auto& renderer = *static_cast<SkinnedMeshRenderer*>(
            go.QueryComponentExactClass(ClassID(SkinnedMeshRenderer)));
        PPtr<Transform> bones[2];
        for (int i = 0; i < 2; ++i)
        {
            const char* transform[] = {"Transform"};
            GameObject& bone = CreateGameObjectWithHideFlags("bone", true, 0, transform, 1);
            m_Objects.push_back(bone.GetInstanceID());
            bones[i] = bone.GetTransform();
        }
        const float half = std::sqrt(0.5f);
        bones[1]->SetPosition(Vector3f(0, 2, 0));
        bones[1]->SetRotation(Quaternionf(0, 0, half, half));
        renderer.SetBones(bones, 2);
        renderer.SetMesh(&mesh);
        renderer.SetQuality(2);
        renderer.OnAfterLoad(kDefaultAwakeFromLoad);  // the pose buffer
        return renderer;
    }

    // The positions the renderer's skinned vertex buffer holds.
    std::vector<Vector3f> Positions(SkinnedMeshRenderer& renderer)
    {
        VertexBuffer* buffer = renderer.GetSkinnedVertexBuffer();
        EXPECT_NE(buffer, nullptr);
        if (buffer == nullptr)
            return {};
        const uint32_t stride = renderer.GetCachedMesh()->GetVertexData().GetStream(0).stride;
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer();
        std::vector<Vector3f> positions(4, Vector3f(-99, -99, -99));
        if (data == nullptr)
            return positions;
        const auto* mapped =
            static_cast<const uint8_t*>(data->Map(0, int(stride * 4), GL_MAP_READ_BIT));
        if (mapped != nullptr)
        {
            for (size_t v = 0; v < 4; ++v)
                std::memcpy(&positions[v], mapped + v * stride, sizeof(Vector3f));
            data->Unmap();
        }
        return positions;
    }

    GfxDevice* m_Previous = nullptr;
    std::unique_ptr<ScopedManager<PlayerSettings>> m_Settings;
    std::vector<int> m_Objects;
};
}  // namespace

TEST_F(SkinnedMeshGLESTest, TheGPUSkinsTheStripWhereTheCPUDoesAndNeverWithABlendShape)
{
    if (!GetGraphicsCaps().supportsGPUSkinning)
        GTEST_SKIP() << "the device does not skin on the GPU";
    Mesh& mesh = NewStrip();
    SkinnedMeshRenderer& gpu = NewRenderer(mesh);
    SkinnedMeshRenderer& cpu = NewRenderer(mesh);

    // The frame's step: on the GPU; the first draw's skinning: on the CPU.
    GetGfxDevice().ResetFrameStats();
    gpu.OnBecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1);
    EXPECT_EQ(GetGfxDevice().GetFrameStats().gpuSkinnedVertices, 4u);
    ASSERT_NE(gpu.GetSkinnedVertexBuffer(), nullptr);
    EXPECT_EQ(gpu.GetSkinnedVertexBuffer()->GetUsage(), kGfxBufferWrittenByGPU);
    EXPECT_EQ(gpu.GetSkinUploadHandle(), 0u);
    ASSERT_TRUE(SkinnedMeshRenderer::SkinImmediately(cpu));
    SkinnedMeshRenderer::WaitForSkinning(cpu);
    EXPECT_EQ(cpu.GetSkinnedVertexBuffer()->GetUsage(), kGfxBufferDynamic);

    const std::vector<Vector3f> onGpu = Positions(gpu), onCpu = Positions(cpu);
    ASSERT_EQ(onGpu.size(), 4u);
    ASSERT_EQ(onCpu.size(), 4u);
    for (size_t v = 0; v < 4; ++v)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(onGpu[v][i], onCpu[v][i], 1e-4f) << "vertex " << v << " axis " << i;
    // The strip's far end follows bone 1: (3, 0, 0) turned a quarter and raised.
    EXPECT_NEAR(onCpu[3].x, 0.0f, 1e-5f);
    EXPECT_NEAR(onCpu[3].y, 5.0f, 1e-5f);

    // An active blend shape keeps the renderer on the CPU, the shape applied.
    gpu.SetBlendShapeWeight(0, 100);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1);
    EXPECT_NE(gpu.GetSkinUploadHandle(), 0u);
    SkinnedMeshRenderer::WaitForSkinning(gpu);
    EXPECT_EQ(gpu.GetSkinnedVertexBuffer()->GetUsage(), kGfxBufferDynamic);
    EXPECT_NEAR(Positions(gpu)[0].z, 1.0f, 1e-5f);
    // The frame statistics count only what the GPU skinned.
    EXPECT_EQ(GetGfxDevice().GetFrameStats().gpuSkinnedVertices, 4u);
}
