/*
 * Runs batches on a recording device and checks the result from three sides: the logged calls, the
 * bytes left in the dynamic vertex and index buffers, and the frame statistics. Each batch is
 * begun with a channel mask, a vertex stride and its vertex and index totals, then filled with
 * meshes, sprites or billboards, and drawn when it is ended. The chunk is read back after the end,
 * from the start of both buffers, so a test must use a fresh device and read before another chunk
 * is written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TransformVertices.h"

namespace
{
// What the device drew last, read back from its dynamic vertex buffer.
template <class Vertex>
std::vector<Vertex> ChunkVertices(NullGfxDevice& device, uint32_t count)
{
    // The cast holds because the null device's dynamic buffer is a GenericDynamicVBO; a device
    // with another kind of buffer could not be passed here.
    auto& vbo = static_cast<GenericDynamicVBO&>(device.GetDynamicVBO());
    std::vector<Vertex> vertices(count);
    // Naming NullGfxDevice explicitly bypasses the recording override, so reading back adds no
    // entry to the log and the counts of buffer writes stay those of the batch.
    std::memcpy(vertices.data(),
                device.NullGfxDevice::BeginVertexBufferWrite(vbo.GetVertexBuffer(), 0,
                                                             count * sizeof(Vertex)),
                count * sizeof(Vertex));
    return vertices;
}

std::vector<uint16_t> ChunkIndices(NullGfxDevice& device, uint32_t count)
{
    auto& vbo = static_cast<GenericDynamicVBO&>(device.GetDynamicVBO());
    // Indices are 16-bit, hence two bytes for each in the lock and in the copy.
    std::vector<uint16_t> indices(count);
    std::memcpy(indices.data(),
                device.NullGfxDevice::BeginIndexBufferWrite(vbo.GetIndexBuffer(), 0, count * 2),
                count * 2);
    return indices;
}

struct PositionNormal
{
    Vector3f position;
    Vector3f normal;
};

// A cube of 24 vertices (four per face) and 36 indices.
struct Cube
{
    Cube()
    {
        for (int face = 0; face < 6; ++face)
        {
            // Faces come in pairs along an axis, the odd one pointing to the negative side. Face
            // 3, for example, has axis 1 and normal (0, -1, 0), with u along z and v along x.
            Vector3f normal(0, 0, 0);
            normal[face / 2] = face % 2 ? -1.0f : 1.0f;
            Vector3f u(0, 0, 0), v(0, 0, 0);
            u[(face / 2 + 1) % 3] = 1.0f;
            v[(face / 2 + 2) % 3] = 1.0f;
            for (int corner = 0; corner < 4; ++corner)
            {
                // Bit 0 of the corner picks the side along u and bit 1 the side along v. On face
                // 3, corner 1 gives a = 1 and b = -1, so the position is (-1, -1, 1).
                float a = corner & 1 ? 1.0f : -1.0f, b = corner & 2 ? 1.0f : -1.0f;
                vertices.push_back({normal + u * a + v * b, normal});
            }
            // With corners numbered by bits, 3 lies diagonally opposite 0, and both triangles
            // share that diagonal.
            const uint16_t quad[6] = {0, 1, 3, 0, 3, 2};
            for (uint16_t i : quad)
                indices.push_back(uint16_t(face * 4 + i));
        }
        // Taken after the last push_back, since growing the vector moves its storage. The source
        // points into this cube's own vector, so the cube must stay alive and unchanged while it
        // is batched.
        source.data = reinterpret_cast<const uint8_t*>(vertices.data());
        // Both channels lie in stream 0 as three floats; the normal starts at byte 12, right
        // behind the position.
        source.channels.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        source.channels.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
        source.streamStrides[0] = sizeof(PositionNormal);
    }
    std::vector<PositionNormal> vertices;
    std::vector<uint16_t> indices;
    BatchVertexSource source;
};

Matrix4x4f Transform(const Vector3f& position, const Vector3f& euler, const Vector3f& scale)
{
    Matrix4x4f matrix;
    matrix.SetTRS(position, EulerToQuaternion(euler), scale);
    return matrix;
}

void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f);
}
}  // namespace

TEST(DynamicBatching, TwoCubesBecomeOneDraw)
{
    RecordingGfxDevice device;
    Cube cube;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);
    channels.Bind(kShaderChannelNormal, kVertexInputNormal);
    const Matrix4x4f matrices[2] = {
        Transform(Vector3f(1, 2, 3), Vector3f(0.3f, 0.2f, 0.1f), Vector3f(1, 1, 1)),
        Transform(Vector3f(-4, 0, 2), Vector3f(0, 1.0f, 0), Vector3f(2, 2, 2))};

    // Mask 0x3 selects position and normal, which take 24 bytes a vertex. The totals are those of
    // both cubes together: 2 * 24 vertices and 2 * 36 indices.
    ASSERT_TRUE(
        device.BeginDynamicBatching(&channels, 0x3, 24, nullptr, 48, 72, kPrimitiveTriangles));
    for (const Matrix4x4f& matrix : matrices)
        device.DynamicBatchMesh(matrix, cube.source, 0, 24, cube.indices.data(), 36, 0);
    // Emptying the log here leaves just the calls made by ending the batch, so the draw and the
    // world matrix found below belong to that step. A draw made earlier would still show in the
    // drawCalls statistic.
    device.ClearCalls();
    device.EndDynamicBatching(0);

    RecordingGfxDevice::CallList draws = device.GetCalls("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("{topology 0, firstIndexByte 0, indexCount 72, baseVertex 0, "
                            "firstVertex 0, vertexCount 48, instanceCount 0}"),
              EngineString::npos)
        << draws[0];
    // Drawn in world space.
    Matrix4x4f identity;
    identity.SetIdentity();
    RecordingGfxDevice::CallList world = device.GetCalls("SetWorldMatrixAndType");
    ASSERT_EQ(world.size(), 1u);
    // Finding the text at position 0 makes this a prefix test; the first six elements are enough
    // to tell the identity from either cube's matrix.
    EXPECT_EQ(world[0].find("SetWorldMatrixAndType([1, 0, 0, 0, 0, 1"), 0u) << world[0];

    std::vector<PositionNormal> drawn = ChunkVertices<PositionNormal>(device, 48);
    for (int i = 0; i < 48; ++i)
    {
        // Vertices lie in the order in which the meshes were added: 0 to 23 from the first cube,
        // 24 to 47 from the second.
        const Matrix4x4f& matrix = matrices[i / 24];
        const PositionNormal& in = cube.vertices[size_t(i % 24)];
        ExpectNear(drawn[size_t(i)].position, matrix.MultiplyPoint3(in.position));
        // Without flags a normal goes through the plain matrix and is not normalised, so those of
        // the second cube, scaled by 2, have length 2.
        ExpectNear(drawn[size_t(i)].normal, matrix.MultiplyVector3(in.normal));
    }
    std::vector<uint16_t> indices = ChunkIndices(device, 72);
    for (int i = 0; i < 36; ++i)
    {
        EXPECT_EQ(indices[size_t(i)], cube.indices[size_t(i)]);
        // The second mesh's indices are moved up by the 24 vertices written before it, as the
        // single draw has base vertex 0.
        EXPECT_EQ(indices[size_t(i) + 36], cube.indices[size_t(i)] + 24);
    }

    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.dynamicBatches, 1u);
    EXPECT_EQ(stats.dynamicBatchedObjects, 2u);
    // 72 indices make 24 triangles.
    EXPECT_EQ(stats.dynamicBatchedPrimitives, 24u);
    EXPECT_EQ(stats.dynamicBatchedVertices, 48u);
}

TEST(DynamicBatching, IndicesByTopology)
{
    // Each mesh: four vertices from vertex 2 of the source, its indices.
    const struct
    {
        // The expected indices are each mesh's own, less its first vertex 2, plus the vertices
        // already in the chunk. For the lines, {4, 5} of the second mesh becomes 2, 3 and then 6,
        // 7, because all four vertices of the first mesh are written although it uses two. A quad
        // a, b, c, d becomes a, b, c, a, c, d. For strips the joining indices form triangles
        // without area, and repeating the last index of an odd strip lets the next one start at an
        // even place, which keeps its winding.
        int topology;
        std::vector<std::vector<uint16_t>> meshes;
        std::vector<uint16_t> expected;
        // A strip of 10 indices counts as 8 primitives, the empty joining triangles included.
        uint32_t primitives;
    } cases[] = {
        // Strips joined by the last index of one and the first of the next.
        {kPrimitiveTriangleStrip, {{2, 3, 4, 5}, {2, 3, 4, 5}}, {0, 1, 2, 3, 3, 4, 4, 5, 6, 7}, 8},
        // An odd strip repeats its last index.
        {kPrimitiveTriangleStrip, {{2, 3, 4}, {2, 3, 4}}, {0, 1, 2, 2, 2, 4, 4, 5, 6, 6}, 8},
        {kPrimitiveQuads, {{2, 3, 4, 5}, {5, 4, 3, 2}}, {0, 1, 2, 0, 2, 3, 7, 6, 5, 7, 5, 4}, 4},
        {kPrimitiveLines, {{2, 3}, {4, 5}}, {0, 1, 6, 7}, 2},
    };
    for (const auto& c : cases)
    {
        RecordingGfxDevice device;
        Cube cube;
        uint32_t indexTotal = 0;
        // Three spare indices a mesh cover the largest growth here: a strip's repeated last index
        // and the two that join it to the next. A quad grows by two, from 4 to 6.
        for (const auto& mesh : c.meshes)
            indexTotal += uint32_t(mesh.size()) + 3;
        ASSERT_TRUE(
            device.BeginDynamicBatching(nullptr, 0x1, 12, nullptr, 8, indexTotal, c.topology));
        Matrix4x4f identity;
        identity.SetIdentity();
        // The source now has positions alone, but its stride stays 24, so they are still read from
        // every 24th byte.
        cube.source.channels.channels[kShaderChannelNormal] = {};
        for (const auto& mesh : c.meshes)
            device.DynamicBatchMesh(identity, cube.source, 2, 4, mesh.data(), uint32_t(mesh.size()),
                                    0);
        device.EndDynamicBatching(0);
        EXPECT_EQ(ChunkIndices(device, uint32_t(c.expected.size())), c.expected) << c.topology;
        EXPECT_EQ(device.GetFrameStats().dynamicBatchedPrimitives, c.primitives) << c.topology;
        RecordingGfxDevice::CallList draws = device.GetCalls("DrawBuffers");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_NE(draws[0].find(FormatString("indexCount %zu,", c.expected.size())),
                  EngineString::npos)
            << draws[0];
        // Only the positions of the mask are written.
        std::vector<Vector3f> positions = ChunkVertices<Vector3f>(device, 8);
        // Vertex 4 is the first one of the second mesh. It must equal the source's vertex 2, which
        // shows that the first-vertex argument is applied to the vertices and not just to the
        // indices.
        ExpectNear(positions[4], cube.vertices[2].position);
    }
}

TEST(DynamicBatching, ColourAndTextureCoordinatesAreCopiedAndNormalsFollowTheFlag)
{
    // Position, normal, colour, uv0 and uv1 in one stream; the batch takes all
    // but uv1.
    struct Vertex
    {
        Vector3f position;
        Vector3f normal;
        uint32_t color;
        float uv0[2];
        float uv1[2];
    };
    // The 9s of uv1 would turn up in the output if the unselected channel were copied or an offset
    // were wrong.
    const Vertex vertices[2] = {
        {Vector3f(1, 2, 3), Vector3f(0, 1, 0), 0x11223344u, {0.25f, 0.5f}, {9, 9}},
        {Vector3f(0, 0, 1), Vector3f(1, 0, 0), 0xAABBCCDDu, {1, 0}, {9, 9}}};
    BatchVertexSource source;
    source.data = reinterpret_cast<const uint8_t*>(vertices);
    source.channels.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    source.channels.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    source.channels.channels[kShaderChannelColor] = {0, 24, kChannelFormatColor, 4};
    source.channels.channels[kShaderChannelTexCoord0] = {0, 28, kChannelFormatFloat, 2};
    source.channels.channels[kShaderChannelTexCoord1] = {0, 36, kChannelFormatFloat, 2};
    source.streamStrides[0] = sizeof(Vertex);
    struct Out
    {
        Vector3f position;
        Vector3f normal;
        uint32_t color;
        float uv0[2];
    };
    // Scaling by (1, 2, 1): the inverse transpose halves y of the normal.
    Matrix4x4f matrix = Transform(Vector3f(10, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 2, 1));
    // Three indices over two vertices make a triangle without area, which is enough to fill the
    // batch; the checks look at vertices alone.
    const uint16_t indices[3] = {0, 1, 0};
    // The same input runs with and without the flag, on a new device each time, so that the chunk
    // is again at the start of the buffer.
    for (uint32_t flags : {0u, uint32_t(kTransformVerticesInverseTransposeNormals)})
    {
        RecordingGfxDevice device;
        // Mask 0x0F stands for position, normal, colour and uv0, packed in that order as in Out:
        // 12 + 12 + 4 + 8 = 36 bytes against 44 in the source.
        ASSERT_TRUE(device.BeginDynamicBatching(nullptr, 0x0F, sizeof(Out), nullptr, 2, 3,
                                                kPrimitiveTriangles));
        device.DynamicBatchMesh(matrix, source, 0, 2, indices, 3, flags);
        device.EndDynamicBatching(0);
        std::vector<Out> out = ChunkVertices<Out>(device, 2);
        ExpectNear(out[0].position, Vector3f(11, 4, 3));
        // The normal (0, 1, 0) becomes 2 in y by the plain matrix and 1 / 2 by the inverse
        // transpose; neither result is normalised.
        ExpectNear(out[0].normal, Vector3f(0, flags ? 0.5f : 2.0f, 0));
        EXPECT_EQ(out[0].color, 0x11223344u);
        EXPECT_EQ(out[0].uv0[0], 0.25f);
        EXPECT_EQ(out[1].color, 0xAABBCCDDu);
        EXPECT_EQ(out[1].uv0[0], 1.0f);
    }
}

TEST(DynamicBatching, TwoSpritesInOneChunk)
{
    RecordingGfxDevice device;
    // Each row is a corner's x, y, z, u, v.
    const float quad[4][5] = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}, {1, 0, 0, 1, 0}};
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    const uint32_t color = 0xFF8040C0u;
    Matrix4x4f second = Transform(Vector3f(5, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1));

    // Mask 0x0D leaves out the normal: position, colour and uv take 12 + 4 + 8 = 24 bytes.
    ASSERT_TRUE(
        device.BeginDynamicBatching(nullptr, 0x0D, 24, nullptr, 8, 12, kPrimitiveTriangles));
    // A null matrix leaves the positions as given. The colour is one value for the whole sprite
    // and is written to each of its vertices.
    device.DynamicBatchSprite(nullptr, quad, 4, indices, 6, color);
    device.DynamicBatchSprite(&second, quad, 4, indices, 6, color);
    EXPECT_TRUE(device.GetCalls("DrawBuffers").empty());
    device.EndDynamicBatching(0);

    // Both sprites went into one lock of the vertex buffer; a lock for each sprite would give two
    // entries.
    EXPECT_EQ(device.GetCalls("BeginVertexBufferWrite").size(), 1u);
    EXPECT_EQ(device.GetCalls("DrawBuffers").size(), 1u);
    EXPECT_EQ(ChunkIndices(device, 12),
              (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    struct SpriteVertex
    {
        Vector3f position;
        uint32_t color;
        float uv[2];
    };
    std::vector<SpriteVertex> vertices = ChunkVertices<SpriteVertex>(device, 8);
    for (const SpriteVertex& vertex : vertices)
        EXPECT_EQ(vertex.color, color);
    // Vertex 6 is corner 2 of the second sprite: (1, 1, 0) moved by 5 along x.
    ExpectNear(vertices[6].position, Vector3f(6, 1, 0));
    EXPECT_EQ(vertices[6].uv[0], 1.0f);
    EXPECT_EQ(device.GetFrameStats().dynamicBatchedObjects, 2u);
    EXPECT_EQ(device.GetFrameStats().dynamicBatchedPrimitives, 4u);
}

TEST(DynamicBatching, BillboardsWriteAtTheBatchPositions)
{
    // Writes its vertices at the pointer it is handed and counts its indices from baseVertex, then
    // reports how much it wrote. Those counts place the next writer: after two vertices the second
    // call gets base 2 and writes the indices 2 and 3.
    struct TwoPoints : BillboardInstances
    {
        void Write(void* vertices, uint16_t* indices, uint32_t baseVertex, uint32_t& vertexCount,
                   uint32_t& indexCount) const override
        {
            const Vector3f points[2] = {Vector3f(1, 1, 1), Vector3f(2, 2, 2)};
            std::memcpy(vertices, points, sizeof(points));
            indices[0] = uint16_t(baseVertex);
            indices[1] = uint16_t(baseVertex + 1);
            vertexCount = 2;
            indexCount = 2;
        }
    };
    RecordingGfxDevice device;
    ASSERT_TRUE(device.BeginDynamicBatching(nullptr, 0x1, 12, nullptr, 4, 4, kPrimitiveLines));
    // The temporary ends with this statement, so its Write has to run during the call and not when
    // the batch ends.
    device.DynamicBatchBillboards(TwoPoints());
    device.DynamicBatchBillboards(TwoPoints());
    device.EndDynamicBatching(0);
    EXPECT_EQ(ChunkIndices(device, 4), (std::vector<uint16_t>{0, 1, 2, 3}));
    ExpectNear(ChunkVertices<Vector3f>(device, 4)[3], Vector3f(2, 2, 2));
    EXPECT_EQ(device.GetFrameStats().dynamicBatchedPrimitives, 2u);
}

TEST(DynamicBatching, NoChunkNoBatch)
{
    RecordingGfxDevice device;
    // With no vertices and indices to reserve, beginning fails; the result must be checked before
    // anything is added, and a refused batch is not ended here.
    EXPECT_FALSE(device.BeginDynamicBatching(nullptr, 0x1, 12, nullptr, 0, 0, kPrimitiveTriangles));
}
