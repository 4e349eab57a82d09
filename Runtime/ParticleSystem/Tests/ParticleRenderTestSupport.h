/*
 * Renders particle systems into memory, so a test can read back the vertices, indices and matrices
 * of a draw. The fixture's device makes itself current and hands out a dynamic buffer that takes
 * each chunk through reserve, commit and draw, and appends a copy to a list at the draw. Tests
 * make a system, write particles straight into its arrays and call Draw, which empties the list,
 * renders once and returns the new chunks. The list belongs to the buffer and is shared by all
 * draws, so a test that calls a render function itself has to empty it first.
 */
#pragma once
// What the particle drawing tests share: a recording device whose dynamic
// buffer keeps every chunk drawn (with the view and world matrices of its
// draw), particle systems with their renderers placed by hand, cameras, and
// meshes made through the object model.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

// The tolerance holds for each axis by itself, not for the distance between the two vectors. A
// failed axis does not end the test.
inline void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected,
                             const std::string& what = "", float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct DrawnChunk
{
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t primitive = 0;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    Matrix4x4f view;
    Matrix4x4f world;

    // A billboard particle owns four consecutive vertices, so particle 2, corner 1 is vertex 9.
    // The bytes are read as ParticleVertex whatever the stride says: chunks of mesh particles have
    // another layout and must be read by byte offset.
    const ParticleVertex& Quad(size_t particle, int corner) const
    {
        return reinterpret_cast<const ParticleVertex*>(vertices.data())[particle * 4 + corner];
    }
};

class ChunkKeepingVBO : public DynamicVBO
{
public:
    explicit ChunkKeepingVBO(GfxDevice& device) : m_Device(device) {}

    // The pointers handed out lead into the vectors of m_Pending, which the next successful
    // reservation replaces. A refusal returns before the outputs or the pending chunk are touched.
    bool ReserveChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t mode,
                      void** outVertices, void** outIndices) override
    {
        if (refusals > 0)
        {
            --refusals;
            return false;
        }
        m_Pending = DrawnChunk();
        m_Pending.stride = stride;
        m_Pending.primitive = mode;
        // A byte the renderer leaves unwritten reads back as 0xCD instead of passing for a
        // plausible zero.
        m_Pending.vertices.assign(size_t(stride) * maxVertices, 0xCD);
        m_Pending.indices.assign(maxIndices, 0);
        *outVertices = m_Pending.vertices.data();
        if (outIndices != nullptr)
            *outIndices = m_Pending.indices.data();
        return true;
    }
    void CommitChunk(uint32_t vertexCount, uint32_t indexCount) override
    {
        m_Pending.vertexCount = vertexCount;
        m_Pending.indexCount = indexCount;
        // The reservation was an upper bound. Cutting it to the committed counts lets tests walk
        // the whole vectors without meeting unused entries.
        m_Pending.vertices.resize(size_t(m_Pending.stride) * vertexCount);
        m_Pending.indices.resize(indexCount);
    }
    void DrawCommittedChunk(const ChannelAssigns*, VertexDeclaration*) override
    {
        // The matrices are taken at the draw, since the renderer changes the device's view for the
        // draw and puts it back afterwards.
        m_Pending.view = m_Device.GetViewMatrix();
        m_Pending.world = m_Device.GetWorldMatrix();
        drawn.push_back(m_Pending);
    }

    std::vector<DrawnChunk> drawn;
    // How many of the coming reservations fail. It counts itself down, so 1 refuses a single chunk
    // and the next one succeeds.
    int refusals = 0;

private:
    GfxDevice& m_Device;
    DrawnChunk m_Pending;
};

// Current for its lifetime.
class ParticleTestDevice : public RecordingGfxDevice
{
public:
    // The previous device is read in the initializer, before the body replaces it.
    ParticleTestDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(this); }
    ~ParticleTestDevice() override
    {
        // The buffer holds a reference to this device, so it has to go while the device is still
        // whole and current.
        ReleaseDynamicVBO();
        SetGfxDevice(m_Previous);
    }
    DynamicVBO* CreateDynamicVBO() override { return new ChunkKeepingVBO(*this); }
    // The cast holds because CreateDynamicVBO makes no other type.
    ChunkKeepingVBO& Buffer() { return static_cast<ChunkKeepingVBO&>(GetDynamicVBO()); }

private:
    GfxDevice* m_Previous;
};

// One particle as the tests place it.
struct TestParticle
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    float size = 1.0f;
    float rotation = 0.0f;
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    ColorRGBA32 color{255, 255, 255, 255};
    // What is left of startLifetime: equal values mean a newborn particle, and 0.25 left of 1
    // means an age of 0.75.
    float lifetime = 1.0f;
    float startLifetime = 1.0f;
    uint32_t seed = 1;
};

class ParticleDrawTest : public CameraScene
{
protected:
    ParticleDrawTest()
    {
        // Other tests of this program resolve the message handlers again with
        // only their own: the particle classes' mesh messages come back here.
        ParticleSystem::InitializeClass();
        ParticleSystemRenderer::InitializeClass();
        ResolveMessageHandlers();
        // All five inputs are bound, so mesh chunks carry every channel their meshes call for. A
        // test that wants narrower vertices passes its own assignments.
        m_Channels.Bind(kShaderChannelVertex, kVertexInputPosition);
        m_Channels.Bind(kShaderChannelNormal, kVertexInputNormal);
        m_Channels.Bind(kShaderChannelColor, kVertexInputColor);
        m_Channels.Bind(kShaderChannelTexCoord0, kVertexInputTexCoord0);
        m_Channels.Bind(kShaderChannelTangent, kVertexInputGeneric0);
        Matrix4x4f identity;
        m_Device.SetViewMatrix(identity.SetIdentity());
        m_Device.SetWorldMatrix(identity);
    }
    ~ParticleDrawTest() override
    {
        GetRenderRegistry().SetCurrentCamera(nullptr);
        // A test may have deleted a mesh itself. The stored pointer is therefore only compared
        // with what its ID finds now, and not followed unless both agree.
        for (size_t i = 0; i < m_Meshes.size(); ++i)
            if (Object::IDToPointer(m_MeshIDs[i]) == m_Meshes[i])
                DestroySingleObject(m_Meshes[i]);
    }

    // A system that plays nothing by itself, with its renderer.
    ParticleSystem& NewSystem(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f),
                              Transform* parent = nullptr, bool withRenderer = true)
    {
        GameObject& gameObject = NewGameObject("Particles");
        if (parent != nullptr)
            gameObject.GetTransform()->SetParent(parent);
        // Set after the parent, so the position given is the one in the world, not an offset from
        // the parent.
        gameObject.GetTransform()->SetPosition(position);
        EngineString error;
        auto* system =
            static_cast<ParticleSystem*>(AddComponent(gameObject, ClassID(ParticleSystem), &error));
        // Adding the system has already brought a renderer along; a system without one needs it
        // taken away again.
        if (!withRenderer)
            DestroyObjectImmediate(system->GetRenderer());
        MinMaxCurve& rate = system->GetEmissionModule().GetRate();
        rate.scalar = 0.0f;
        rate.BuildPolynomials();
        return *system;
    }
    // Needs a system that still has its renderer, so not one made with withRenderer false.
    static ParticleSystemRenderer& RendererOf(ParticleSystem& system)
    {
        return *system.GetRenderer();
    }
    static void Place(ParticleSystem& system, const std::vector<TestParticle>& particles)
    {
        ParticleSystemParticles& p = system.GetParticles();
        // Sizes the arrays before they are written. A second call replaces the particles of the
        // first.
        p.SetUsedSize(particles.size());
        for (size_t i = 0; i < particles.size(); ++i)
        {
            const TestParticle& t = particles[i];
            p.position[i] = t.position;
            p.velocity[i] = t.velocity;
            // Cleared so that the velocity given by the test is the only one that counts.
            p.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            p.rotation[i] = t.rotation;
            p.size[i] = t.size;
            p.color[i] = t.color;
            p.randomSeed[i] = t.seed;
            p.lifetime[i] = t.lifetime;
            p.startLifetime[i] = t.startLifetime;
        }
    }
    // count equal particles along x.
    static void PlaceMany(ParticleSystem& system, size_t count)
    {
        std::vector<TestParticle> particles(count);
        for (size_t i = 0; i < count; ++i)
            particles[i].position = Vector3f(float(i), 0.0f, -5.0f);
        Place(system, particles);
    }
    // The chunks drawn by one Render of the system's renderer.
    std::vector<DrawnChunk> Draw(ParticleSystem& system)
    {
        // Without this the chunks of earlier draws would be returned too. The result is a copy, so
        // it outlives the next draw.
        m_Device.Buffer().drawn.clear();
        RendererOf(system).Render(0, m_Channels);
        return m_Device.Buffer().drawn;
    }
    Camera& PerspectiveCamera()
    {
        // Only the registry learns of the camera. The device keeps its identity view until the
        // test sets the camera's matrix.
        Camera& camera = NewCamera();
        GetRenderRegistry().SetCurrentCamera(&camera);
        return camera;
    }
    Mesh& NewMesh()
    {
        auto* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh);
        // Kept beside the pointer because a deleted mesh can no longer be asked for its ID.
        m_MeshIDs.push_back(mesh->GetInstanceID());
        return *mesh;
    }
    // A mesh of the vertices and one triangle list.
    Mesh& NewMesh(const std::vector<Vector3f>& vertices, const std::vector<int32_t>& triangles)
    {
        Mesh& mesh = NewMesh();
        mesh.SetVertices(vertices.data(), uint32_t(vertices.size()));
        mesh.SetSubMeshCount(1, false);
        mesh.SetTrianglesChecked(triangles.data(), uint32_t(triangles.size()), 0);
        return mesh;
    }

    // Members are built in this order and destroyed in reverse, so the time manager outlasts the
    // device.
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    ParticleTestDevice m_Device;
    ChannelAssigns m_Channels;
    std::vector<Mesh*> m_Meshes;
    std::vector<int> m_MeshIDs;
};
