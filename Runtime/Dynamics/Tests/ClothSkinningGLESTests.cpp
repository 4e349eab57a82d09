// Cloth behind a skinned mesh renderer on the headless OpenGL ES 3 device:
// the frame's cloth step skins the mesh by its bone, simulates it and writes
// the cloth's particles into the renderer's vertex buffer.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/JobQueue.h"
#include "Kits/Physics3DKit/Cloth.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxGLES/DrawBufferGLES.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
constexpr int kBannerSide = 3;
constexpr int kBannerVertices = kBannerSide * kBannerSide;

class ClothSkinningGLESTest : public dynamicstest::PhysicsModuleTest
{
protected:
    void SetUp() override
    {
        PhysicsModuleTest::SetUp();
        const char* reason = nullptr;
        if (!PrepareHeadlessGL(&reason))
            GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
        ASSERT_TRUE(CreateHeadlessMainGLESContext(kEAGLRenderingAPIOpenGLES3));
        SetTavixSelectedRenderingAPI(kRenderingAPIOpenGLES3);
        {
            ConsoleCapture quiet;
            m_Device = CreateGfxDeviceGLES(kGLContextLevelESHighest);
        }
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(m_Device->CreateOffscreenDisplay(8, 4));
        m_PreviousDevice = GetGfxDevicePtr();
        SetGfxDevice(m_Device);
        CreateJobQueue(2);
    }
    void TearDown() override
    {
        PhysicsModuleTest::TearDown();
        if (m_Device == nullptr)
            return;
        for (GameObject* bone : m_Bones)
            DestroyObjectImmediate(bone);
        Renderer::UpdateDirtyRenderers();
        DestroyJobQueue();
        SetGfxDevice(m_PreviousDevice);
        TAVIX_DELETE(m_Device, kMemGfxDevice);
        DestroyMainGLESContext();
    }

    // A 3 x 3 grid one unit apart hanging in the x-y plane, its top row at
    // y = 0, every vertex wholly on bone 0 (bind pose identity).
    Mesh& HangingGrid()
    {
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        for (int row = 0; row < kBannerSide; ++row)
            for (int column = 0; column < kBannerSide; ++column)
                positions.push_back(Vector3f(float(column), -float(row), 0));
        for (int row = 0; row + 1 < kBannerSide; ++row)
            for (int column = 0; column + 1 < kBannerSide; ++column)
            {
                const uint16_t a = uint16_t(row * kBannerSide + column), b = uint16_t(a + 1),
                               c = uint16_t(a + kBannerSide), d = uint16_t(c + 1);
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        Mesh& mesh = NewMesh("Banner", positions, {{kPrimitiveTriangles, indices}});
        Matrix4x4f pose;
        pose.SetIdentity();
        mesh.SetBindposes(&pose, 1);
        std::vector<BoneInfluence> skin(kBannerVertices, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
        mesh.SetBoneWeights(skin.data(), kBannerVertices);
        mesh.RecalculateBounds();
        return mesh;
    }

    // The grid on a skinned mesh renderer at the origin, its bone at bonePosition,
    // and a cloth whose top row cannot move.
    Cloth& MakeBanner(const Vector3f& bonePosition)
    {
        GameObject& gameObject = Make("Banner", Vector3f(0, 0, 0), {"SkinnedMeshRenderer"});
        m_Renderer = &Get<SkinnedMeshRenderer>(gameObject);
        GameObject& bone = dynamicstest::MakeObject("Bone", bonePosition, {});
        m_Bones.push_back(&bone);
        m_Bone = bone.GetTransform();
        PPtr<Transform> bones[1] = {m_Bone};
        m_Renderer->SetBones(bones, 1);
        m_Renderer->SetMesh(&HangingGrid());
        m_Renderer->SetQuality(1);
        m_Renderer->OnAfterLoad(kDefaultAwakeFromLoad);
        m_Renderer->OnBecameVisible();
        Cloth& cloth =
            *static_cast<Cloth*>(AddComponentWithoutChecks(gameObject, ClassID(Cloth), nullptr));
        for (int i = 0; i < kBannerVertices; ++i)
            cloth.GetCoefficients()[size_t(i)].maxDistance = i < kBannerSide ? 0.0f : 10.0f;
        cloth.Initialize();
        return cloth;
    }

    // One frame as the player runs it: the late update, then the cloth step
    // with its skinning and upload.
    void Frame(Cloth& cloth)
    {
        m_Clock.Advance(1.0 / 30.0);
        m_Time->Update();
        cloth.LateUpdate();
        m_Manager->UpdateCloth();
        m_Manager->FinishClothSkinning();
    }

    // The positions the renderer's vertex buffer holds.
    std::vector<Vector3f> Drawn()
    {
        std::vector<Vector3f> positions(kBannerVertices, Vector3f(-99, -99, -99));
        VertexBuffer* buffer = m_Renderer->GetSkinnedVertexBuffer();
        EXPECT_NE(buffer, nullptr);
        if (buffer == nullptr)
            return positions;
        const uint32_t stride = m_Renderer->GetCachedMesh()->GetVertexData().GetStream(0).stride;
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer();
        if (data == nullptr)
            return positions;
        if (const auto* mapped = static_cast<const uint8_t*>(
                data->Map(0, int(stride * kBannerVertices), GL_MAP_READ_BIT)))
        {
            for (size_t v = 0; v < kBannerVertices; ++v)
                std::memcpy(&positions[v], mapped + v * stride, sizeof(Vector3f));
            data->Unmap();
        }
        return positions;
    }

    GfxDeviceGLES* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
    SkinnedMeshRenderer* m_Renderer = nullptr;
    Transform* m_Bone = nullptr;
    std::vector<GameObject*> m_Bones;
    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
};

TEST_F(ClothSkinningGLESTest, TheBoneCarriesThePinnedRowAndTheDeviceDrawsTheCloth)
{
    Cloth& cloth = MakeBanner(Vector3f(1, 3, 0));
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    cloth.SetExternalAcceleration(Vector3f(0, 0, 10));
    for (int frame = 0; frame < 30; ++frame)
        Frame(cloth);

    // What the device draws is what the cloth holds.
    const std::vector<Vector3f> drawn = Drawn();
    const physics3d::ClothParticle* particles = cloth.GetKitCloth()->lockParticleData();
    for (int i = 0; i < kBannerVertices; ++i)
    {
        const physics3d::ClothParticle& p = particles[i];
        EXPECT_EQ(drawn[size_t(i)], Vector3f(p.x, p.y, p.z)) << "vertex " << i;
    }
    cloth.GetKitCloth()->unlockParticleData();
    // The top row sits where the bone skins it; the rest is blown back
    // behind it, hanging no lower than the grid is long.
    for (int i = 0; i < kBannerVertices; ++i)
    {
        const Vector3f skinned(float(i % kBannerSide) + 1.0f, 3.0f - float(i / kBannerSide), 0.0f);
        if (i < kBannerSide)
        {
            EXPECT_EQ(drawn[size_t(i)], skinned) << "vertex " << i;
            continue;
        }
        EXPECT_GT(drawn[size_t(i)].z, 0.2f) << "vertex " << i;
        EXPECT_GT(drawn[size_t(i)].y, skinned.y - 1e-3f) << "vertex " << i;
    }

    // The bone moves: the pinned row follows it at the next frame, and the
    // renderer's bounds come from the cloth.
    m_Bone->SetPosition(Vector3f(-2, 1, 0));
    Frame(cloth);
    const std::vector<Vector3f> moved = Drawn();
    for (int i = 0; i < kBannerSide; ++i)
        EXPECT_EQ(moved[size_t(i)], Vector3f(float(i) - 2.0f, 1.0f, 0.0f)) << "vertex " << i;
    EXPECT_LT(m_Renderer->GetLocalAABB().m_Center.x, 0.0f);
}
}  // namespace
