/*
 * Takes GenericDynamicVBO through reserve, fill, commit and draw on a recording device and checks
 * what reaches the device. Results are read in three places: the pure size function, the text log
 * of device calls, and the index bytes left in the buffer. The log also holds the calls made while
 * a chunk is written, so a test clears it just before the step it wants to compare. Chunk contents
 * are mostly zero, because the tests look at sizes, offsets and indices.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"

namespace
{
// The qualified call goes straight to the null device's version, so reading back adds nothing to
// the recorded log. byteOffset counts bytes while count counts 16-bit indices. If the lock yields
// null, the result is count zeros.
std::vector<uint16_t> BufferIndices(NullGfxDevice& device, IndexBuffer* buffer, uint32_t byteOffset,
                                    uint32_t count)
{
    std::vector<uint16_t> indices(count);
    const void* data = device.NullGfxDevice::BeginIndexBufferWrite(buffer, byteOffset, count * 2);
    if (data != nullptr)
        std::memcpy(indices.data(), data, count * 2);
    return indices;
}

// Writes count vertices of stride bytes and commits them.
void WriteChunk(DynamicVBO& vbo, uint32_t stride, uint32_t count, int topology,
                const std::vector<uint16_t>& indices = {})
{
    void* vertices = nullptr;
    void* indexOut = nullptr;
    // ASSERT_TRUE leaves only this helper, so the calling test still runs on after a failed
    // reserve.
    ASSERT_TRUE(
        vbo.ReserveChunk(stride, count, uint32_t(indices.size()), topology, &vertices, &indexOut));
    std::memset(vertices, 0, size_t(stride) * count);
    // Without indices indexOut is not touched.
    if (!indices.empty())
        std::memcpy(indexOut, indices.data(), indices.size() * 2);
    vbo.CommitChunk(count, uint32_t(indices.size()));
}
}  // namespace

TEST(GenericDynamicVBO, NewBufferSizes)
{
    // An expected 0 means the current buffer can stay. Mode 1 wants the exact size, so 2000
    // shrinks to 1000. Mode 2 grows to a power of two and keeps a buffer that is big enough: 1025
    // against 1024 gives 2048, while 1000 against 1024 gives 0. The mode 4 rows behave like mode
    // 1.
    const struct
    {
        uint32_t mode;
        uint64_t current, requested, expected;
    } cases[] = {
        {1, 2000, 1000, 1000}, {1, 1000, 1000, 0}, {1, 0, 0, 0},          {1, 0, 24, 24},
        {2, 0, 1000, 1024},    {2, 1024, 1000, 0}, {2, 1024, 1025, 2048}, {2, 64, 64, 0},
        {4, 5, 3, 3},          {4, 5, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GenericDynamicVBO::ComputeBufferSize(c.mode, c.current, c.requested), c.expected)
            << c.mode << " " << c.current << " " << c.requested;
}

TEST(GenericDynamicVBO, ExactModeRespecifiesToEachChunksSize)
{
    RecordingGfxDevice device;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeExact, 0, 0);
    WriteChunk(vbo, 20, 100, kPrimitiveTriangles);  // 2000 bytes
    device.ClearCalls();
    WriteChunk(vbo, 20, 50, kPrimitiveTriangles);  // 1000 bytes
    vbo.DrawCommittedChunk(nullptr, nullptr);

    // The first chunk left a 2000-byte buffer, and 50 vertices of 20 bytes need 1000, so the
    // buffer is specified again although it was large enough. Without indices the draw gets a null
    // index buffer and takes its extent from vertexCount.
    RecordingGfxDevice::CallList expected = {
        "UpdateVertexBuffer(#1, 1, 1, 1000, null, 0)",
        "BeginVertexBufferWrite(#1, 0, 1000)",
        "EndVertexBufferWrite(#1, 1000)",
        "DrawBuffers(null, [{#1, stride 20, offset 0}], 1, [{topology 0, firstIndexByte 0, "
        "indexCount 0, baseVertex 0, firstVertex 0, vertexCount 50, instanceCount 0}], 1, null, "
        "null)",
    };
    EXPECT_EQ(device.GetCalls(), expected);
}

TEST(GenericDynamicVBO, QuadsBecomeSixIndicesPerFourVertices)
{
    // A quad a, b, c, d becomes the triangles a, b, c and a, c, d. In the second case 3, 2, 1, 0
    // gives 3, 2, 1 and 3, 1, 0.
    const struct
    {
        std::vector<uint16_t> quadIndices;  // empty: the vertices in order
        std::vector<uint16_t> triangles;
    } cases[] = {
        {{}, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {{3, 2, 1, 0, 4, 6, 5, 7}, {3, 2, 1, 3, 1, 0, 4, 6, 5, 4, 5, 7}},
    };
    for (const auto& c : cases)
    {
        RecordingGfxDevice device;
        GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeExact, 0, 0);
        WriteChunk(vbo, 12, 8, kPrimitiveQuads, c.quadIndices);
        device.ClearCalls();
        vbo.DrawCommittedChunk(nullptr, nullptr);
        RecordingGfxDevice::CallList draws = device.GetCalls("DrawBuffers");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_NE(draws[0].find("{topology 0, firstIndexByte 0, indexCount 12, baseVertex 0, "
                                "firstVertex 0, vertexCount 8, instanceCount 0}"),
                  EngineString::npos)
            << draws[0];
        // Eight vertices or eight quad indices both make two quads, hence twelve indices from the
        // start of the buffer.
        EXPECT_EQ(BufferIndices(device, vbo.GetIndexBuffer(), 0, 12), c.triangles);
    }
}

TEST(GenericDynamicVBO, AppendModeFollowsChunksAndStartsOverWhenFull)
{
    RecordingGfxDevice device;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeAppend, 256, 64);
    WriteChunk(vbo, 16, 4, kPrimitiveTriangles, {0, 1, 2});  // vertices 0-63, indices 0-5
    WriteChunk(vbo, 12, 3, kPrimitiveTriangles, {0, 1, 2});  // rounded up to 72
    device.ClearCalls();
    vbo.DrawCommittedChunk(nullptr, nullptr);
    // The first chunk ends at byte 64. With stride 12 the next must start at a multiple of 12, so
    // it moves to 72, which is base vertex 6, and ends at 108. The indices pack without a gap:
    // three of two bytes each put the second chunk at byte 6.
    EXPECT_NE(device.GetCalls()[0].find("{topology 0, firstIndexByte 6, indexCount 3, baseVertex "
                                        "6, firstVertex 0, vertexCount 3"),
              EngineString::npos)
        << device.GetCalls()[0];

    // 200 more bytes do not fit after 108: the vertices start over at 0.
    WriteChunk(vbo, 20, 10, kPrimitiveTriangles, {0, 1, 2});
    device.ClearCalls();
    vbo.DrawCommittedChunk(nullptr, nullptr);
    // Only the vertices start over. The indices still have room and go on at byte 12, so the two
    // positions move independently.
    EXPECT_NE(device.GetCalls()[0].find("firstIndexByte 12, indexCount 3, baseVertex 0"),
              EngineString::npos)
        << device.GetCalls()[0];
}

TEST(GenericDynamicVBO, RefusedChunksDrawNothing)
{
    // A device whose index buffers never lock.
    class NoIndexLockDevice : public RecordingGfxDevice
    {
    public:
        void* BeginIndexBufferWrite(IndexBuffer*, uint64_t, uint64_t) override { return nullptr; }
    };
    NoIndexLockDevice device;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeExact, 0, 0);
    void* vertices = nullptr;
    void* indices = nullptr;
    // A chunk of zero vertices is refused even though it asks for indices.
    EXPECT_FALSE(vbo.ReserveChunk(12, 0, 3, kPrimitiveTriangles, &vertices, &indices));
    // The vertex lock is given back when the indices cannot be had.
    device.ClearCalls();
    EXPECT_FALSE(vbo.ReserveChunk(12, 3, 3, kPrimitiveTriangles, &vertices, &indices));
    EXPECT_EQ(device.GetCalls("EndVertexBufferWrite"),
              RecordingGfxDevice::CallList{"EndVertexBufferWrite(#1, 0)"});

    // Quads gather their indices on the CPU; the conversion then fails and
    // the chunk is empty.
    ASSERT_TRUE(vbo.ReserveChunk(12, 4, 0, kPrimitiveQuads, &vertices, &indices));
    vbo.CommitChunk(4, 0);
    device.ClearCalls();
    // Drawing after a failed conversion must be harmless, since CommitChunk returns nothing the
    // caller could check.
    vbo.DrawCommittedChunk(nullptr, nullptr);
    EXPECT_TRUE(device.GetCalls("DrawBuffers").empty());
}

TEST(GenericDynamicVBO, QuadIndicesPastTheReservedOnesAreNotRead)
{
    RecordingGfxDevice device;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeExact, 0, 0);
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(vbo.ReserveChunk(12, 8, 4, kPrimitiveQuads, &vertices, &indices));
    const uint16_t quad[4] = {0, 1, 2, 3};
    std::memcpy(indices, quad, sizeof(quad));
    // The commit claims eight indices where four were reserved. The count is held to the reserved
    // four, so one quad is converted and the draw has 6 indices, not 12.
    vbo.CommitChunk(8, 8);
    device.ClearCalls();
    vbo.DrawCommittedChunk(nullptr, nullptr);
    ASSERT_EQ(device.GetCalls("DrawBuffers").size(), 1u);
    EXPECT_NE(device.GetCalls("DrawBuffers")[0].find("indexCount 6,"), EngineString::npos);
}
