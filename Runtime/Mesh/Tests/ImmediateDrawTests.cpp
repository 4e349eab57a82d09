// Immediate draws on the recording device: a whole mesh at a matrix, small
// meshes through the dynamic buffer, and procedural geometry with its
// refusals and statistics.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Keeps what is copied into it.
class KeepingDynamicVBO : public DynamicVBO
{
public:
    // Hands out pointers into the vectors below, zeroed and sized for the requested maximum, so a
    // test can read afterwards what the caller wrote. The pointers hold only until the next
    // reserve, since assign may reallocate. A caller without indices may pass null for outIndices.
    bool ReserveChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t,
                      void** outVertices, void** outIndices) override
    {
        vertices.assign(size_t(stride) * maxVertices, 0);
        indices.assign(maxIndices, 0);
        *outVertices = vertices.data();
        if (outIndices != nullptr)
            *outIndices = indices.data();
        return true;
    }
    void CommitChunk(uint32_t vertexCount, uint32_t indexCount) override
    {
        // The vectors keep their reserved size here; only the counts show how much of the
        // reservation was used.
        committedVertices = vertexCount;
        committedIndices = indexCount;
    }
    // Counts the draw and passes nothing on, so a draw through this buffer leaves no "DrawBuffers"
    // entry in the device's record.
    void DrawCommittedChunk(const ChannelAssigns*, VertexDeclaration*) override { ++draws; }

    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    uint32_t committedVertices = 0, committedIndices = 0;
    int draws = 0;
};

// A recording device of a chosen renderer type with a keeping dynamic buffer.
class RendererTypeDevice : public RecordingGfxDevice
{
public:
    explicit RendererTypeDevice(int renderer) { m_Renderer = renderer; }
    // Releases the buffer while the object is still a RendererTypeDevice; in a base class
    // destructor, virtual calls no longer reach the overrides made here.
    ~RendererTypeDevice() override { ReleaseDynamicVBO(); }
    DynamicVBO* CreateDynamicVBO() override { return new KeepingDynamicVBO; }
    // The downcast is valid only because CreateDynamicVBO above makes no other kind of buffer.
    KeepingDynamicVBO& Buffer() { return static_cast<KeepingDynamicVBO&>(GetDynamicVBO()); }
};

class ImmediateDraw : public MeshTest
{
protected:
    // A quad mesh with three one-triangle sub-meshes.
    Mesh& ThreeSubMeshes()
    {
        // Each sub-mesh holds three 16-bit indices, 6 bytes, so they begin at index bytes 0, 6 and
        // 12. The draw tests recognise a sub-mesh by that offset.
        Mesh& mesh = *NewMesh();
        mesh.SetVertices(kQuadVertices, 4);
        mesh.SetSubMeshCount(3, false);
        const int32_t triangles[3][3] = {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}};
        for (int i = 0; i < 3; ++i)
            mesh.SetTrianglesChecked(triangles[i], 3, uint32_t(i));
        return mesh;
    }
    ChannelAssigns Positions()
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexInputPosition);
        return channels;
    }
};

bool Same(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Compares bit patterns, so 0 and -0 count as different. That suits a matrix that must come
    // back as an exact copy.
    return std::memcmp(&a, &b, sizeof(Matrix4x4f)) == 0;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetTR(Vector3f(x, y, z), Quaternionf::Identity());
    return matrix;
}

TEST_F(ImmediateDraw, EverySubMeshInOrderAndTheMatricesPutBack)
{
    Mesh& mesh = ThreeSubMeshes();
    // Neither matrix is the identity and they differ from each other, so a restore to a default,
    // or a mix-up of the two, would show.
    const Matrix4x4f view = Translation(0.0f, 0.0f, -3.0f), world = Translation(5.0f, 0.0f, 0.0f);
    m_Device.SetViewMatrix(view);
    m_Device.SetWorldMatrix(world);

    const char* components[] = {"Transform", "Camera"};
    GameObject& cameraObject = CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
    // Ten units back, against three for the device's view, so the camera's view matrix cannot
    // equal the old one and views[0] and views[1] must differ.
    cameraObject.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    auto* camera = static_cast<Camera*>(cameraObject.QueryComponentExactClass(ClassID(Camera)));
    GetRenderRegistry().SetCurrentCamera(camera);

    // Drops the SetViewMatrix call made during setup; otherwise the count of two below would be
    // off.
    m_Device.ClearCalls();
    // A sub-mesh of -1 draws all of them, which gives the three calls checked next.
    DrawMeshNow(Positions(), mesh, Translation(1.0f, 2.0f, 3.0f), -1);
    const auto draws = m_Device.GetCalls("DrawBuffers");
    ASSERT_EQ(draws.size(), 3u);
    // The comma in the search text ends the number, so offset 6 cannot match a longer number that
    // begins with 6.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(draws[size_t(i)].find("firstIndexByte " + std::to_string(6 * i) + ","),
                  EngineString::npos)
            << draws[size_t(i)];
    // The camera's view was set before the draws, then the old one again.
    const auto views = m_Device.GetCalls("SetViewMatrix");
    ASSERT_EQ(views.size(), 2u);
    EXPECT_NE(views[0], views[1]);
    EXPECT_TRUE(Same(m_Device.GetViewMatrix(), view));
    EXPECT_TRUE(Same(m_Device.GetWorldMatrix(), world));

    // One sub-mesh; without a camera the view is left as it is.
    GetRenderRegistry().SetCurrentCamera(nullptr);
    // The registry's pointer is cleared before this, so it never refers to a destroyed camera.
    DestroyObjectImmediate(&cameraObject);
    m_Device.ClearCalls();
    DrawMeshNow(Positions(), mesh, Vector3f(1.0f, 0.0f, 0.0f), Quaternionf::Identity(), 1);
    ASSERT_EQ(m_Device.GetCalls("DrawBuffers").size(), 1u);
    EXPECT_NE(m_Device.GetCalls("DrawBuffers")[0].find("firstIndexByte 6,"), EngineString::npos);
    EXPECT_EQ(m_Device.GetCalls("SetViewMatrix").size(), 1u);  // only the restore
    EXPECT_TRUE(Same(m_Device.GetWorldMatrix(), world));
}

TEST_F(ImmediateDraw, SmallMeshesGoThroughTheDynamicBufferOnlyOnSomeRenderers)
{
    Mesh& mesh = ThreeSubMeshes();
    const VertexData& data = mesh.GetVertexData();
    // Four vertices of 12 bytes, three position floats each: 48 bytes to compare with the dynamic
    // buffer.
    const std::vector<uint8_t> bytes(data.GetDataPtr(), data.GetDataPtr() + 4 * 12);
    // Buffers and declarations are made on the shared test device first.
    mesh.UploadToGfxDevice();
    GetMeshVertexFormatManager()
        .GetFormat(data.GetChannels())
        ->GetVertexDeclaration(mesh.GetChannelMask());
    // Types 0 and 18 take the dynamic buffer, while 11 draws from the mesh's own buffers.
    for (int renderer : {0, 18, 11})
    {
        SCOPED_TRACE(renderer);
        RendererTypeDevice device(renderer);
        // The local device is destroyed at the end of the pass, so the shared one has to be
        // current again before that.
        SetGfxDevice(&device);
        DrawMeshThroughDynamicVBO(Positions(), mesh, mesh.GetChannelMask());
        if (renderer == 11)
        {
            EXPECT_EQ(device.Buffer().draws, 0);
            // One call from byte 0 for the mesh, where DrawMeshNow with -1 makes one call per
            // sub-mesh.
            ASSERT_EQ(device.GetCalls("DrawBuffers").size(), 1u);
            EXPECT_NE(device.GetCalls("DrawBuffers")[0].find("firstIndexByte 0,"),
                      EngineString::npos);
        }
        else
        {
            EXPECT_EQ(device.Buffer().draws, 1);
            // Vector equality compares sizes too, so exactly 48 bytes must have been reserved.
            EXPECT_EQ(device.Buffer().vertices, bytes);
            // The index lists of the three sub-meshes are joined in order, so a single draw of 9
            // indices covers the mesh.
            EXPECT_EQ(device.Buffer().indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 1, 2, 3}));
            EXPECT_EQ(device.Buffer().committedVertices, 4u);
            EXPECT_EQ(device.Buffer().committedIndices, 9u);
            EXPECT_TRUE(device.GetCalls("DrawBuffers").empty());
        }
        SetGfxDevice(&m_Device);
    }
}

TEST_F(ImmediateDraw, ProceduralDrawsNeedInstancingOnlyForSeveralInstances)
{
    struct Case
    {
        bool instancing;
        int instances;
        bool drawn;
    };
    // Without instancing, one instance is drawn and two are refused. Zero instances are not
    // refused either: the device call is still made, but it adds nothing to the vertex count.
    for (const Case& c :
         {Case{false, 1, true}, Case{false, 2, false}, Case{true, 2, true}, Case{false, 0, true}})
    {
        SCOPED_TRACE(testing::Message() << c.instancing << " " << c.instances);
        GetGraphicsCaps().supportsInstancing = c.instancing;
        m_Device.ClearCalls();
        m_Device.GetFrameStats().Reset();
        // The expected error is announced before the call that logs it.
        if (!c.drawn)
            TestLog::ExpectError("Can't do instanced Graphics.DrawProcedural");
        Graphics::DrawProcedural(kPrimitiveTriangles, 6, c.instances);
        EXPECT_EQ(m_Device.GetCalls("DrawNullGeometry").size(), c.drawn ? 1u : 0u);
        const GfxDeviceStats& stats = m_Device.GetFrameStats();
        EXPECT_EQ(stats.drawCalls, c.drawn ? 1u : 0u);
        // The same number is expected in all three counters: vertices times instances, 12 for two
        // instances of 6. The primitive counters are not divided by three for triangles.
        const uint32_t count = c.drawn ? uint32_t(6 * c.instances) : 0u;
        EXPECT_EQ(stats.primitives, count);
        EXPECT_EQ(stats.primitives2, count);
        EXPECT_EQ(stats.vertices, count);
    }
}

TEST_F(ImmediateDraw, IndirectProceduralDrawsAndTheirRefusals)
{
    struct Case
    {
        bool instancing, indirect;
        uint32_t buffer;
        const char* error;
    };
    // Both capabilities are needed, and lacking either gives the same message. Buffer 0 is refused
    // even when both are present.
    const Case cases[] = {
        {true, true, 7, nullptr},
        {false, true, 7, "Can't do indirect Graphics.DrawProcedural"},
        {true, false, 7, "Can't do indirect Graphics.DrawProcedural"},
        {true, true, 0, "Graphics.DrawProcedural with invalid buffer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.instancing << c.indirect << c.buffer);
        // The capabilities are global and keep the previous case's values, so both are set on each
        // pass.
        GetGraphicsCaps().supportsInstancing = c.instancing;
        GetGraphicsCaps().supportsIndirectDraw = c.indirect;
        m_Device.ClearCalls();
        m_Device.GetFrameStats().Reset();
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        Graphics::DrawProceduralIndirect(kPrimitiveTriangles, c.buffer, 16);
        const auto draws = m_Device.GetCalls("DrawNullGeometryIndirect");
        EXPECT_EQ(draws.size(), c.error == nullptr ? 1u : 0u);
        // An accepted indirect draw adds a fixed 1 to the vertex statistic, and a refused one
        // leaves it at 0.
        EXPECT_EQ(m_Device.GetFrameStats().vertices, c.error == nullptr ? 1u : 0u);
    }
}
}  // namespace
