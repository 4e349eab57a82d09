// Mesh renderers draw through a camera on the OpenGL ES device: a quad mesh
// and a cube mesh of one material, merged into one dynamic batch when the
// build allows it and drawn one by one otherwise, read back from the 8 x 4
// display.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxGLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Streaming/BuildSettings.h"

namespace
{
// Owns the materials, meshes and game objects of a test through m_Objects and puts its own
// BuildSettings into the manager slot, so that a test can switch dynamic batching. A null device
// after SetUpFrame means there is nothing to draw with; SetUp, TearDown and the test body then
// each pass over their work.
class MeshRendererGLES : public CameraFrameGLESTest
{
protected:
    void SetUp() override
    {
        SetUpFrame(8, 4);
        if (device == nullptr)
            return;
        // The current settings are remembered before the slot is overwritten, so TearDown can put
        // them back.
        m_PreviousSettings = GetManagerPtrFromContext(kBuildSettingsSlot);
        m_Settings = NewObjectOfClass<BuildSettings>();
        SetManagerInContext(kBuildSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            // Newest first: a game object is added after the mesh and material it uses, so it is
            // gone before they are.
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                DestroyObjectImmediate(*it);
            m_Objects.clear();
            Renderer::UpdateDirtyRenderers();
            // The slot gets its former object back before m_Settings is destroyed, so it does not
            // point at a dead object.
            SetManagerInContext(kBuildSettingsSlot, m_PreviousSettings);
            DestroySingleObject(m_Settings);
        }
        CameraFrameGLESTest::TearDown();
    }

    Material* NewMaterial(const ColorRGBA& color)
    {
        Material* material =
            Material::CreateMaterial(m_Scope->Add(TestShader("ZWrite On", "_Color")), 0);
        material->SetColor(FastPropertyName::NameToIndex("_Color"), color);
        m_Objects.push_back(material);
        return material;
    }
    Mesh* NewMesh(const std::vector<Vector3f>& vertices, const std::vector<int32_t>& triangles)
    {
        auto* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        // Vertices come first because the triangles index them, and the bounds are computed last
        // from the finished mesh.
        mesh->SetVertices(vertices.data(), uint32_t(vertices.size()));
        EXPECT_TRUE(mesh->SetTrianglesChecked(triangles.data(), uint32_t(triangles.size()), 0));
        mesh->RecalculateBounds();
        return mesh;
    }
    // A unit square of half size 1 in the z = 0 plane.
    Mesh* NewQuad()
    {
        return NewMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 1, 2, 0, 2, 3});
    }
    // A cube of half size 1: 24 vertices, four per face.
    Mesh* NewCube()
    {
        std::vector<Vector3f> vertices;
        std::vector<int32_t> triangles;
        for (int face = 0; face < 6; ++face)
        {
            Vector3f normal(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
            // face / 2 picks the axis and face % 2 the sign, with u and v on the next two axes in
            // turn. Face 3 has its normal on -y, u on z and v on x.
            normal[face / 2] = face % 2 ? -1.0f : 1.0f;
            u[(face / 2 + 1) % 3] = 1.0f;
            v[(face / 2 + 2) % 3] = 1.0f;
            // Bit 0 of corner chooses the side along u and bit 1 the side along v. Corner 1 of
            // face 3 is -y + z - x, so (-1, -1, 1).
            for (int corner = 0; corner < 4; ++corner)
                vertices.push_back(normal + u * (corner & 1 ? 1.0f : -1.0f) +
                                   v * (corner & 2 ? 1.0f : -1.0f));
            // Corners 0, 1, 3, 2 run around the face, so the two triangles share the diagonal from
            // 0 to 3. Face 3 uses vertices 12 to 15.
            for (int i : {0, 1, 3, 0, 3, 2})
                triangles.push_back(face * 4 + i);
        }
        return NewMesh(vertices, triangles);
    }
    // The mesh and material must already be in m_Objects when this is called, since the reverse
    // order of destruction relies on it.
    void AddMeshObject(Mesh* mesh, const Vector3f& position, Material* material)
    {
        const char* components[] = {"Transform", "MeshFilter", "MeshRenderer"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Mesh", true, 0, components, 3);
        m_Objects.push_back(&gameObject);
        gameObject.GetTransform()->SetPosition(position);
        static_cast<MeshFilter*>(gameObject.QueryComponentExactClass(ClassID(MeshFilter)))
            ->SetSharedMesh(mesh);
        static_cast<MeshRenderer*>(gameObject.QueryComponentExactClass(ClassID(MeshRenderer)))
            ->SetMaterialAt(material, 0);
    }

    // Owned by the fixture and null when there is no device.
    BuildSettings* m_Settings = nullptr;
    // Borrowed: only put back into the slot, not destroyed here.
    Object* m_PreviousSettings = nullptr;
};

TEST_P(MeshRendererGLES, AQuadAndACubeOfOneMaterialDrawAsOneDynamicBatchOrOneByOne)
{
    if (device == nullptr)
        return;
    NewCamera();
    Material* green = NewMaterial(ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    // The quad over x -3..-1, the cube's front face over x 1..3, both y -1..1:
    // pixels 1..2 and 5..6 of rows 1 and 2.
    AddMeshObject(NewQuad(), Vector3f(-2.0f, 0.0f, 0.0f), green);
    AddMeshObject(NewCube(), Vector3f(2.0f, 0.0f, 0.0f), green);
    Renderer::UpdateDirtyRenderers();

    // The same scene is drawn both ways and must give the same picture; only the counters tell
    // which path was taken.
    for (bool batching : {true, false})
    {
        m_Settings->enableDynamicBatching = batching;
        device->BeginFrame();
        // Zeroed for each round, so the counts belong to this frame alone.
        device->GetFrameStats() = GfxDeviceStats();
        GetFrameStep(FrameStep::RenderCameras)();
        const GfxDeviceStats& stats = device->GetFrameStats();
        EXPECT_EQ(stats.dynamicBatches, batching ? 1u : 0u);
        EXPECT_EQ(stats.dynamicBatchedObjects, batching ? 2u : 0u);

        // Read back before EndFrame, while the frame is still open.
        const std::vector<uint32_t> pixels = ReadDisplay();
        device->EndFrame();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
            {
                // Rows 1 and 2 lie symmetrically in the four rows, so the check holds whether row
                // 0 is the top or the bottom.
                const bool inside = y >= 1 && y <= 2 && ((x >= 1 && x <= 2) || (x >= 5 && x <= 6));
                uint8_t rgba[4];
                // Copying the bytes gives red, green, blue and alpha in memory order, whatever the
                // byte order of the machine.
                std::memcpy(rgba, &pixels[size_t(y * 8 + x)], 4);
                EXPECT_EQ(rgba[0], 0) << x << ", " << y << " batching " << batching;
                EXPECT_EQ(rgba[1], inside ? 255 : 0) << x << ", " << y << " batching " << batching;
                EXPECT_EQ(rgba[2], 0) << x << ", " << y << " batching " << batching;
            }
    }
}

TAVIX_INSTANTIATE_GLES_VERSIONS(MeshRendererGLES);
}  // namespace
