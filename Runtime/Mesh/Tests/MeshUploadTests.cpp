/*
 * Checks what a mesh sends to the graphics device and what a draw then asks of it. Edits mark
 * vertices or indices dirty, an upload sends the dirty parts, and the tests compare the recording
 * device's call log or the bytes its buffers hold. Strips and quads also get a triangle version
 * behind the source indices, and draw ranges choose between the two. Tests that look at one step
 * clear the log just before it. Device capabilities are changed before the mesh is loaded, because
 * loading is when channels are converted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using MeshUpload = MeshTest;

// The 16-bit indices the device holds in the mesh's index buffer.
std::vector<uint16_t> UploadedIndices(RecordingGfxDevice& device, const Mesh& mesh)
{
    IndexBuffer* buffer = mesh.GetIndexBuffer();
    if (buffer == nullptr)
        return {};
    // Recording is off while the buffer is read, so that the helper adds no calls to the log a
    // test is about to check. It must be on again before returning.
    device.SetRecording(false);
    const uint64_t size = buffer->GetBufferSize();
    auto* data = static_cast<const uint16_t*>(device.BeginIndexBufferWrite(buffer, 0, size));
    device.SetRecording(true);
    // The size is in bytes and an index takes 2, so half of it is the number of elements.
    return std::vector<uint16_t>(data, data + size / 2);
}

TEST_F(MeshUpload, UploadsEveryStreamAndTheIndicesNamedAfterTheMesh)
{
    Mesh& mesh = *NewMesh();
    mesh.SetName("Board");
    mesh.SetVertices(kQuadVertices, 4);
    const int32_t triangles[] = {0, 1, 2, 0, 2, 3};
    mesh.SetTrianglesChecked(triangles, 6, 0);
    mesh.MarkDynamic();
    mesh.UploadToGfxDevice();
    // The whole list is compared, so the order counts too. Four positions of 12 bytes make 48, and
    // six indices of 2 bytes make 12. The shared data is released last, after both buffers have
    // been filled from it.
    const RecordingGfxDevice::CallList expected = {
        "CreateVertexBuffer()",
        "UpdateVertexBuffer(#1, 1, 0, 48, #2, 1)",
        "SetVertexBufferName(#1, \"Board\")",
        "CreateIndexBuffer()",
        "UpdateIndexBuffer(#3, 1, 0, 12, #4, 1)",
        "SetIndexBufferName(#3, \"Board\")",
        "ReleaseSharedData(#5)",
    };
    EXPECT_EQ(m_Device.GetCalls(), expected);
    EXPECT_EQ(UploadedIndices(m_Device, mesh), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // The device's reference went back.
    EXPECT_EQ(mesh.GetSharedMeshData().GetRefCount(), 1);

    // Nothing dirty: nothing to do.
    m_Device.ClearCalls();
    mesh.UploadToGfxDevice();
    EXPECT_TRUE(m_Device.GetCalls().empty());
}

TEST_F(MeshUpload, AnIndexOnlyChangeUploadsOnlyTheIndices)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    const int32_t triangles[] = {0, 1, 2, 0, 2, 3};
    mesh.SetTrianglesChecked(triangles, 6, 0);
    mesh.UploadToGfxDevice();
    MeshVertexFormat* format = mesh.GetVertexFormat();
    VertexBuffer* vertices = mesh.GetVertexStream(0).buffer;

    m_Device.ClearCalls();
    // Passes the same array with a count of 3, which changes the indices and leaves the vertices
    // clean.
    mesh.SetTrianglesChecked(triangles, 3, 0);
    mesh.UploadToGfxDevice();
    EXPECT_EQ(m_Device.GetCalls("UpdateIndexBuffer").size(), 1u);
    EXPECT_TRUE(m_Device.GetCalls("UpdateVertexBuffer").empty());
    EXPECT_TRUE(m_Device.GetCalls("CreateVertexBuffer").empty());
    // The same pointers show that the format and the vertex buffer were reused, not made again
    // with equal contents.
    EXPECT_EQ(mesh.GetVertexFormat(), format);
    EXPECT_EQ(mesh.GetVertexStream(0).buffer, vertices);
    EXPECT_EQ(UploadedIndices(m_Device, mesh), (std::vector<uint16_t>{0, 1, 2}));
}

// The last field lists the triangle indices that must follow the source indices in the uploaded
// buffer. It is empty when no triangle is left.
struct TriangulationCase
{
    const char* name;
    int topology;
    std::vector<int32_t> indices;
    std::vector<uint16_t> appended;
};

class MeshTriangulation : public MeshTest, public ::testing::WithParamInterface<TriangulationCase>
{
};

TEST_P(MeshTriangulation, StripsAndQuadsUploadTheirTriangles)
{
    const TriangulationCase& c = GetParam();
    Mesh& mesh = *NewMesh();
    const Vector3f eight[8] = {};
    mesh.SetVertices(eight, 8);
    mesh.SetSubMeshCount(2, false);
    // A sub-mesh in front gives the tested one a start other than zero, so an offset counted from
    // the wrong place would show.
    const int32_t lead[] = {5, 6, 7};
    ASSERT_TRUE(mesh.SetTrianglesChecked(lead, 3, 0));
    ASSERT_TRUE(mesh.SetIndices(c.indices.data(), uint32_t(c.indices.size()), 1, c.topology, 0));
    mesh.UploadToGfxDevice();

    std::vector<uint16_t> expected = {5, 6, 7};
    expected.insert(expected.end(), c.indices.begin(), c.indices.end());
    expected.insert(expected.end(), c.appended.begin(), c.appended.end());
    EXPECT_EQ(UploadedIndices(m_Device, mesh), expected);
    // A temporary copy: the device must not keep the pointer.
    const auto updates = m_Device.GetCalls("UpdateIndexBuffer");
    ASSERT_EQ(updates.size(), 1u);
    const std::string update = updates[0].c_str();
    // The last argument of the recorded call is 0 here, while a plain upload without triangulation
    // records 1.
    EXPECT_EQ(update.substr(update.size() - 4), ", 0)") << update;

    const SubMesh& subMesh = mesh.GetSubMesh(1);
    EXPECT_EQ(subMesh.triangulatedIndexCount, c.appended.size());
    // The triangles start behind all source indices. For the strip that is 2 x (3 + 4) = byte 14,
    // and for the two quads 2 x (3 + 8) = byte 22.
    EXPECT_EQ(subMesh.triangulatedFirstByte, 2 * (3 + c.indices.size()));
}

// In the degenerate strip, both triangles, 0, 1, 1 and 1, 1, 2, repeat a corner, so neither is
// uploaded.
INSTANTIATE_TEST_SUITE_P(
    Topologies, MeshTriangulation,
    ::testing::Values(
        TriangulationCase{"Strip", kPrimitiveTriangleStrip, {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        TriangulationCase{"DegenerateStrip", kPrimitiveTriangleStrip, {0, 1, 1, 2}, {}},
        TriangulationCase{"TwoQuads",
                          kPrimitiveQuads,
                          {0, 1, 2, 3, 4, 5, 6, 7},
                          {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}}),
    [](const ::testing::TestParamInfo<TriangulationCase>& info) { return info.param.name; });

TEST_F(MeshUpload, QuadsDrawAsTheirTrianglesAndStripsOnlyUnderTessellation)
{
    Mesh& mesh = *NewMesh();
    const Vector3f eight[8] = {};
    mesh.SetVertices(eight, 8);
    mesh.SetSubMeshCount(2, false);
    const int32_t quads[] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int32_t strip[] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh.SetIndices(quads, 8, 0, kPrimitiveQuads, 0));
    ASSERT_TRUE(mesh.SetIndices(strip, 4, 1, kPrimitiveTriangleStrip, 0));
    mesh.UploadToGfxDevice();

    struct Case
    {
        int subMesh;
        bool tessellation;
        int topology;
        uint32_t firstByte;
        uint32_t count;
    };
    // Index data: 8 quad indices, 4 strip indices, then 12 and 6 triangulated ones.
    for (const Case& c :
         {Case{0, false, kPrimitiveTriangles, 24, 12}, Case{0, true, kPrimitiveQuads, 0, 8},
          Case{1, false, kPrimitiveTriangleStrip, 16, 4},
          Case{1, true, kPrimitiveTriangles, 48, 6}})
    {
        // The 12 source indices take 24 bytes, so the quads' triangles start at byte 24. Their 12
        // indices take another 24 bytes, which puts the strip's triangles at 48. The strip's own
        // indices start at 16, after the 8 quad indices.
        const DrawBuffersRange range = mesh.GetSubMeshDrawRange(c.subMesh, c.tessellation);
        EXPECT_EQ(range.topology, c.topology) << c.subMesh << c.tessellation;
        EXPECT_EQ(range.firstIndexByte, c.firstByte) << c.subMesh << c.tessellation;
        EXPECT_EQ(range.indexCount, c.count) << c.subMesh << c.tessellation;
        EXPECT_EQ(range.vertexCount, c.subMesh == 0 ? 8u : 4u);
    }
}

// Half-float texture coordinates as the stored form would hold them.
void SetHalfUVs(Mesh& mesh, const uint16_t (&halves)[8])
{
    mesh.SetChannelFormat(kShaderChannelTexCoord0, kChannelFormatFloat16, 2);
    // Two half floats fill 4 bytes, so one 32-bit value holds a vertex's pair, with the first
    // coordinate in the low half.
    auto uv = mesh.GetChannelIterator<uint32_t>(kShaderChannelTexCoord0, kChannelFormatFloat16, 2);
    for (int v = 0; v < 4; ++v)
        uv[v] = uint32_t(halves[2 * v]) | uint32_t(halves[2 * v + 1]) << 16;
}

// 0.5, 0.25, 1, 0, 0, 1, -2, 8
const uint16_t kHalfUVs[8] = {0x3800, 0x3400, 0x3C00, 0, 0, 0x3C00, 0xC000, 0x4800};

TEST_F(MeshUpload, LoadingConvertsChannelsTheDeviceCannotRead)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    SetHalfUVs(mesh, kHalfUVs);
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.SetNormals(normals, 4);
    mesh.SetChannelFormat(kShaderChannelNormal, kChannelFormatByte, 4);
    // Both capabilities go off before the load hook runs, since that is where the formats are
    // compared with the device. The fixture restores them afterwards.
    GetGraphicsCaps().supportsHalfFloatVertices = false;
    GetGraphicsCaps().supportsSignedByteVertices = false;

    mesh.OnAfterLoad(kDidLoadFromDisk);
    const VertexData& data = mesh.GetVertexData();
    const ChannelInfo& uvInfo = data.GetChannel(kShaderChannelTexCoord0);
    EXPECT_EQ(uvInfo.format, kChannelFormatFloat);
    EXPECT_EQ(uvInfo.dimension, 2);
    float back[8];
    mesh.CopyUVChannelAsFloats(0, back, 2);
    EXPECT_EQ(std::vector<float>(back, back + 8),
              (std::vector<float>{0.5f, 0.25f, 1, 0, 0, 1, -2, 8}));
    const ChannelInfo& normalInfo = data.GetChannel(kShaderChannelNormal);
    EXPECT_EQ(normalInfo.format, kChannelFormatFloat);
    // The byte normal had four components but comes back with three, so conversion changes the
    // dimension as well as the format.
    EXPECT_EQ(normalInfo.dimension, 3);
    auto normal = mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    EXPECT_EQ(normal[3].z, 1.0f);
}

TEST_F(MeshUpload, DevicesWithHalfVerticesKeepThem)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    SetHalfUVs(mesh, kHalfUVs);
    // Set explicitly, so the result does not depend on what the recording device supports by
    // default.
    GetGraphicsCaps().supportsHalfFloatVertices = true;
    mesh.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(mesh.GetVertexData().GetChannel(kShaderChannelTexCoord0).format,
              kChannelFormatFloat16);
}

TEST_F(MeshUpload, AMeshWithoutVerticesGivesNoBuffers)
{
    Mesh& mesh = *NewMesh();
    MeshBuffers buffers;
    // A leftover value from an earlier use. The failed call must reset it, or a caller could walk
    // streams that do not exist.
    buffers.streamCount = 3;
    EXPECT_FALSE(mesh.GetMeshBuffers(buffers, 1));
    EXPECT_EQ(buffers.indexBuffer, nullptr);
    EXPECT_EQ(buffers.streamCount, 0u);
    EXPECT_EQ(buffers.vertexDeclaration, nullptr);
    EXPECT_TRUE(m_Device.GetCalls("CreateVertexBuffer").empty());
}

TEST_F(MeshUpload, BuffersOfADrawCarryTheStreamsAndTheDeclaration)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    const int32_t triangles[] = {0, 1, 2};
    mesh.SetTrianglesChecked(triangles, 3, 0);
    MeshBuffers buffers;
    // No upload was made beforehand: asking for the buffers brings the dirty mesh to the device
    // first. The mask of 1 asks for positions alone.
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, 1));
    EXPECT_EQ(buffers.indexBuffer, mesh.GetIndexBuffer());
    ASSERT_EQ(buffers.streamCount, 1u);
    EXPECT_EQ(buffers.streams[0].buffer, mesh.GetVertexStream(0).buffer);
    EXPECT_EQ(buffers.streams[0].stride, 12u);
    EXPECT_EQ(buffers.vertexDeclaration, mesh.GetVertexFormat()->GetVertexDeclaration(1));

    // A second mesh's streams follow the first one's.
    Mesh& extra = *NewMesh();
    extra.SetVertices(kQuadVertices, 4);
    // The extra mesh is uploaded by hand before its streams are added to the first mesh's.
    extra.UploadToGfxDevice();
    ASSERT_TRUE(mesh.GetMeshBuffers(buffers, 1, &extra));
    ASSERT_EQ(buffers.streamCount, 2u);
    EXPECT_EQ(buffers.streams[1].buffer, extra.GetVertexStream(0).buffer);
}

using MeshDraw = MeshTest;

TEST_F(MeshDraw, ASubMeshIndexBeyondTheLastDrawsTheLast)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    mesh.SetSubMeshCount(2, false);
    const int32_t first[] = {0, 1, 2};
    const int32_t second[] = {0, 2, 3};
    mesh.SetTrianglesChecked(first, 3, 0);
    mesh.SetTrianglesChecked(second, 3, 1);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);

    // One index lies past the end, one is negative and one is the last itself. All three must give
    // the same draw.
    for (int subMesh : {5, -1, 1})
    {
        m_Device.ClearCalls();
        DrawMeshRaw(channels, mesh, subMesh, nullptr);
        const auto draws = m_Device.GetCalls("DrawBuffers");
        ASSERT_EQ(draws.size(), 1u) << subMesh;
        // Byte 6 is where the second sub-mesh starts, after three 2-byte indices. Its indices 0, 2
        // and 3 span vertices 0 to 3, hence a count of 4.
        EXPECT_NE(draws[0].find("{topology 0, firstIndexByte 6, indexCount 3, baseVertex 0, "
                                "firstVertex 0, vertexCount 4, instanceCount 0}"),
                  EngineString::npos)
            << draws[0];
    }
}

TEST_F(MeshDraw, NothingIsDrawnWithoutIndices)
{
    Mesh& mesh = *NewMesh();
    mesh.SetVertices(kQuadVertices, 4);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);
    DrawMeshRaw(channels, mesh, 0, nullptr);  // no index buffer
    mesh.SetSubMeshCount(2, false);
    const int32_t triangle[] = {0, 1, 2};
    mesh.SetTrianglesChecked(triangle, 3, 0);
    DrawMeshRaw(channels, mesh, 1, nullptr);  // an empty sub-mesh
    mesh.SetSubMeshCount(0, false);
    MeshBuffers buffers;
    mesh.GetMeshBuffers(buffers, 1);
    // With no sub-meshes there is no last one to fall back on, so the draw has to stop before it
    // picks a range.
    DrawMeshBuffersRaw(buffers, mesh, channels, 0);  // no sub-mesh at all
    // One check at the end covers all three attempts, as the log is not cleared between them.
    EXPECT_TRUE(m_Device.GetCalls("DrawBuffers").empty());
}
}  // namespace
