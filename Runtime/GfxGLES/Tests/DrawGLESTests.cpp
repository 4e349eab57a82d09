/*
 * These tests draw coloured quads through the OpenGL ES device and compare the 8x4 display pixel
 * by pixel. They cover plain, indexed, batched and chunked draws, then the writes to the vertex
 * buffers behind them. The fixtures build on each other: the base sets up a layout and channel
 * assignment, and derived ones switch a device capability to force the other code path.
 * Capabilities live in the shared device state, so whoever changes one saves it first and puts it
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxGLES/DataBufferGLES.h"
#include "Runtime/GfxGLES/DrawBufferGLES.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"

namespace
{
// Three floats take 12 bytes, so the colour starts at offset 12 and the stride is 16. The layouts
// in the tests repeat these numbers and must change with this struct.
struct Vertex
{
    float x, y, z;
    uint8_t rgba[4];
};

class DrawGLESTest : public GfxDeviceGLESTest
{
protected:
    // Without a device the rest stays unset. Otherwise both channels come from stream 0, and
    // BeginDrawing runs last, once the declaration and assignment exist.
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (device == nullptr)
            return;
        VertexChannelsLayout layout;
        layout.channels[kShaderChannelVertex] = {0, 0, 0, 3};
        layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        declaration = device->GetVertexDeclaration(layout);
        channels.Bind(kShaderChannelVertex, kVertexInputPosition);
        channels.Bind(kShaderChannelColor, kVertexInputColor);
        // No program is set: the device draws in fixed-function mode, the
        // position and the colour read from the inputs fed by the mesh's
        // vertex and colour channels.
        BeginDrawing();
    }

    // A quad over [x0, x1] of the display's width in one colour.
    static void AddQuad(std::vector<Vertex>& vertices, float x0, float x1, uint32_t rgba)
    {
        Vertex corner{0.0f, 0.0f, 0.0f, {}};
        // The packed colour is copied byte for byte, so it can be compared directly with the
        // packed pixels that ReadDisplay returns.
        memcpy(corner.rgba, &rgba, 4);
        // The corners come out as (x0,-1), (x1,-1), (x0,1), (x1,1). This order works directly as a
        // triangle strip, and the index list 0, 1, 2, 2, 1, 3 splits it into two triangles. A quad
        // primitive needs the last two swapped.
        for (float y : {-1.0f, 1.0f})
            for (float x : {x0, x1})
            {
                corner.x = x;
                corner.y = y;
                vertices.push_back(corner);
            }
    }
    // The caller deletes the buffer through the device.
    VertexBuffer* MakeVertexBuffer(const std::vector<Vertex>& vertices)
    {
        VertexBuffer* buffer = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(buffer, kGfxBufferStatic, kGfxBufferModeImmutable,
                                   vertices.size() * sizeof(Vertex), vertices.data(), 0);
        return buffer;
    }

    VertexDeclaration* declaration = nullptr;
    ChannelAssigns channels;
};

TEST_F(DrawGLESTest, IndexedRangesDrawTheirQuadsAndCountOneDrawCall)
{
    std::vector<Vertex> vertices;
    AddQuad(vertices, -1.0f, 0.0f, RGBA(255, 0, 0, 255));
    AddQuad(vertices, 0.0f, 1.0f, RGBA(0, 0, 255, 255));
    VertexBuffer* vertexBuffer = MakeVertexBuffer(vertices);
    // The second six indices name vertices 4 to 7 directly, so neither range needs a base vertex.
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    IndexBuffer* indexBuffer = device->CreateIndexBuffer();
    device->UpdateIndexBuffer(indexBuffer, kGfxBufferStatic, kGfxBufferModeImmutable,
                              sizeof(indices), indices, 0);

    VertexStreamSource stream{vertexBuffer, sizeof(Vertex), 0};
    DrawBuffersRange ranges[2];
    ranges[0].indexCount = 6;
    ranges[0].vertexCount = 4;
    // The start is in bytes: six 16-bit indices of the first range take 12.
    ranges[1].firstIndexByte = 12;
    ranges[1].indexCount = 6;
    ranges[1].vertexCount = 4;
    // The counters are cleared just before the draw, so that they hold this call alone. Two ranges
    // of six indices make four triangles from eight vertices, yet count as one draw call.
    device->GetFrameStats().Reset();
    device->DrawBuffers(indexBuffer, &stream, 1, ranges, 2, declaration, &channels);

    const GfxDeviceStats& stats = device->GetFrameStats();
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.ranges, 2u);
    EXPECT_EQ(stats.primitives, 4u);
    EXPECT_EQ(stats.vertices, 8u);
    std::vector<uint32_t> pixels = ReadDisplay();
    // The quads meet at x = 0, the middle of the display, so columns 0 to 3 are red and 4 to 7
    // blue.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[y * 8 + x], x < 4 ? RGBA(255, 0, 0, 255) : RGBA(0, 0, 255, 255))
                << x << "," << y;
    EXPECT_TRUE(device->VertexColorBound());

    // The GPU now reads both buffers: rewriting one whole moves it to another
    // GL buffer instead of waiting for the GPU.
    DataBufferGLES* drawn = static_cast<VertexBufferGLES*>(vertexBuffer)->GetDataBuffer();
    EXPECT_TRUE(drawn->IsInFlight());
    EXPECT_TRUE(static_cast<IndexBufferGLES*>(indexBuffer)->GetDataBuffer()->IsInFlight());
    device->UpdateVertexBuffer(vertexBuffer, kGfxBufferStatic, kGfxBufferModeImmutable,
                               vertices.size() * sizeof(Vertex), vertices.data(), 0);
    // A write of the whole buffer needs none of the old contents, which is what allows the move.
    // PartialWriteKeepsTheRestEvenWhileInFlight shows the opposite case.
    EXPECT_NE(static_cast<VertexBufferGLES*>(vertexBuffer)->GetDataBuffer(), drawn);

    device->DeleteIndexBuffer(indexBuffer);
    device->DeleteVertexBuffer(vertexBuffer);
}

TEST_F(DrawGLESTest, NonIndexedStripFromAFirstVertex)
{
    std::vector<Vertex> vertices;
    AddQuad(vertices, -1.0f, -0.5f, RGBA(255, 0, 0, 255));
    AddQuad(vertices, -1.0f, 1.0f, RGBA(0, 255, 0, 255));
    VertexBuffer* vertexBuffer = MakeVertexBuffer(vertices);
    VertexStreamSource stream{vertexBuffer, sizeof(Vertex), 0};
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangleStrip;
    // Starting at vertex 4 skips the red quad. A strip of four vertices makes two triangles, as
    // the primitive count below confirms.
    range.firstVertex = 4;
    range.vertexCount = 4;
    device->GetFrameStats().Reset();
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, &channels);
    // The display has 8 x 4 = 32 pixels, and all must be green.
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(0, 255, 0, 255)));
    EXPECT_EQ(device->GetFrameStats().primitives, 2u);
    device->DeleteVertexBuffer(vertexBuffer);
}

TEST_F(DrawGLESTest, AMissingColourChannelReadsTheConstantDefaultStream)
{
    // The assignment feeds the colour input from a colour channel that the
    // layout places in the stream past the given ones: the device's default
    // stream gives it opaque white, and the draw counts as vertex-coloured.
    std::vector<Vertex> vertices;
    AddQuad(vertices, -1.0f, 1.0f, RGBA(255, 0, 0, 255));
    VertexBuffer* vertexBuffer = MakeVertexBuffer(vertices);
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    // Only stream 0 is passed to the draw, so stream 1 is the one just past the end.
    layout.channels[kShaderChannelColor] = {1, 4, kChannelFormatColor, 4};
    VertexStreamSource stream{vertexBuffer, sizeof(Vertex), 0};
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangleStrip;
    range.vertexCount = 4;
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                        &channels);
    // The vertices themselves hold red, so white proves that their colour bytes were not read.
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(255, 255, 255, 255)));
    EXPECT_TRUE(device->VertexColorBound());

    // Without a declaration nothing is drawn.
    device->Clear(kGfxClearColor, ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, &channels);
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(0, 0, 0, 255)));
    device->DeleteVertexBuffer(vertexBuffer);
}

TEST_F(DrawGLESTest, TheColourFlagFollowsTheAssignmentNotTheLayout)
{
    std::vector<Vertex> vertices;
    AddQuad(vertices, -1.0f, 1.0f, RGBA(255, 0, 0, 255));
    VertexBuffer* vertexBuffer = MakeVertexBuffer(vertices);
    VertexStreamSource stream{vertexBuffer, sizeof(Vertex), 0};
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangleStrip;
    range.vertexCount = 4;

    // The layout has a colour channel, but no input reads it.
    ChannelAssigns positionOnly;
    positionOnly.Bind(kShaderChannelVertex, kVertexInputPosition);
    // The flag is read after each draw, because every draw sets it anew from the assignment it was
    // given. The same declaration serves all three draws, which leaves the assignment as the only
    // difference.
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, &positionOnly);
    EXPECT_FALSE(device->VertexColorBound());
    // The colour input fed from another channel is no vertex colour either.
    ChannelAssigns fromTexCoord = positionOnly;
    // The copy keeps the position input and adds a colour input fed by a channel that this layout
    // does not have.
    fromTexCoord.Bind(kShaderChannelTexCoord0, kVertexInputColor);
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, &fromTexCoord);
    EXPECT_FALSE(device->VertexColorBound());
    // The usual assignment turns the flag on again. The pixels are checked only now, since this
    // draw covers the whole display.
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, &channels);
    EXPECT_TRUE(device->VertexColorBound());
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(255, 0, 0, 255)));
    device->DeleteVertexBuffer(vertexBuffer);
}

TEST_F(DrawGLESTest, ADynamicBatchOfTwoColouredQuads)
{
    // One quad over the left half, drawn as is and moved to the right half.
    std::vector<Vertex> red, blue;
    AddQuad(red, -1.0f, 0.0f, RGBA(255, 0, 0, 255));
    AddQuad(blue, -1.0f, 0.0f, RGBA(0, 0, 255, 255));
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    // The batch source points into the vector's memory without owning it, so the vectors must stay
    // alive and unchanged while the batch uses them. Both are locals of the test and outlast it.
    auto source = [](const std::vector<Vertex>& vertices)
    {
        BatchVertexSource made;
        made.data = reinterpret_cast<const uint8_t*>(vertices.data());
        made.channels.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        made.channels.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        made.streamStrides[0] = sizeof(Vertex);
        return made;
    };
    // Shifting by 1 moves the quad from x in [-1, 0] to [0, 1], the right half.
    Matrix4x4f identity, right;
    identity.SetIdentity();
    right.SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));

    device->GetFrameStats().Reset();
    // The mask names the two channels each batched vertex carries. The totals given to
    // BeginDynamicBatching cover both meshes: 2 x 4 = 8 vertices and 2 x 6 = 12 indices.
    uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    ASSERT_TRUE(device->BeginDynamicBatching(&channels, mask, sizeof(Vertex), declaration, 8, 12,
                                             kPrimitiveTriangles));
    device->DynamicBatchMesh(identity, source(red), 0, 4, indices, 6, 0);
    // Both meshes use the same indices 0 to 3, each counted from its own first vertex. If the
    // batch did not account for the four vertices already added, this mesh would draw the red quad
    // again.
    device->DynamicBatchMesh(right, source(blue), 0, 4, indices, 6, 0);
    device->EndDynamicBatching(0);

    std::vector<uint32_t> pixels = ReadDisplay();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[y * 8 + x], x < 4 ? RGBA(255, 0, 0, 255) : RGBA(0, 0, 255, 255))
                << x << "," << y;
    // Both meshes go out in one draw call, and their two triangles each add up to four batched
    // primitives.
    EXPECT_EQ(device->GetFrameStats().drawCalls, 1u);
    EXPECT_EQ(device->GetFrameStats().dynamicBatchedPrimitives, 4u);
}

// Indexed ranges with a base vertex, drawn by the base-vertex entry point or,
// without one, from streams moved by the base vertex.
class BaseVertexGLESTest : public DrawGLESTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The parameter chooses between the native entry point and the moved streams. The capability
    // is a reference into the device's state, so assigning it changes what later draws do.
    void SetUp() override
    {
        DrawGLESTest::SetUp();
        if (device == nullptr)
            return;
        bool& native = device->GL().Caps().gles.supportsBaseVertex;
        // Saved before the possible skip, because TearDown still runs after a skip and writes this
        // value back.
        saved = native;
        // The native run needs both capabilities from the context, while the other run can be
        // forced on any context by turning the flag off.
        if (GetParam() && !(native && device->GL().Caps().supportsInstancing))
            GTEST_SKIP() << "no base-vertex draws on this context";
        native = GetParam();
    }
    // The capability is restored while the device still exists, before the base fixture tears it
    // down.
    void TearDown() override
    {
        if (device != nullptr)
            device->GL().Caps().gles.supportsBaseVertex = saved;
        DrawGLESTest::TearDown();
    }

    bool saved = false;
};

TEST_P(BaseVertexGLESTest, IndexedRangesReadFromTheirBaseVertex)
{
    // Quad 0 would cover everything in red; the ranges' base vertices pick
    // quads 1 (left half, green) and 2 (right half, blue) with one index list.
    std::vector<Vertex> vertices;
    AddQuad(vertices, -1.0f, 1.0f, RGBA(255, 0, 0, 255));
    AddQuad(vertices, -1.0f, 0.0f, RGBA(0, 255, 0, 255));
    AddQuad(vertices, 0.0f, 1.0f, RGBA(0, 0, 255, 255));
    VertexBuffer* vertexBuffer = MakeVertexBuffer(vertices);
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    IndexBuffer* indexBuffer = device->CreateIndexBuffer();
    device->UpdateIndexBuffer(indexBuffer, kGfxBufferStatic, kGfxBufferModeImmutable,
                              sizeof(indices), indices, 0);
    VertexStreamSource stream{vertexBuffer, sizeof(Vertex), 0};
    DrawBuffersRange ranges[2];
    for (int i = 0; i < 2; ++i)
    {
        ranges[i].indexCount = 6;
        ranges[i].vertexCount = 4;
        // The bases are 4 and 8, so index 3 reads vertex 7 in the first range and vertex 11 in the
        // second. Both ranges start at the same first index.
        ranges[i].baseVertex = uint32_t(4 + 4 * i);
    }
    device->DrawBuffers(indexBuffer, &stream, 1, ranges, 2, declaration, &channels);
    std::vector<uint32_t> pixels = ReadDisplay();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixels[y * 8 + x], x < 4 ? RGBA(0, 255, 0, 255) : RGBA(0, 0, 255, 255))
                << x << "," << y;

    // The next draw starts from the streams as given.
    DrawBuffersRange whole;
    // With no base vertex set, this draw must read quad 0 and turn everything red. If the previous
    // draw left its streams moved, another quad would appear.
    whole.indexCount = 6;
    whole.vertexCount = 4;
    device->DrawBuffers(indexBuffer, &stream, 1, &whole, 1, declaration, &channels);
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(255, 0, 0, 255)));
    device->DeleteIndexBuffer(indexBuffer);
    device->DeleteVertexBuffer(vertexBuffer);
}

INSTANTIATE_TEST_SUITE_P(Draws, BaseVertexGLESTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Native" : "MovedStreams"; });

// Chunks of a dynamic vertex buffer, each a quad over one pixel column: as
// indexed triangles, as quads without indices, or as indexed quads.
enum class ChunkKind
{
    kIndexedTriangles,
    kQuads,
    kIndexedQuads,
};

class DynamicChunkGLESTest : public DrawGLESTest
{
protected:
    // Red grows by 40 per column and wraps in its 8 bits after column 5: column 6 gives 280,
    // stored as 24. Green falls by 30 each time, from 255 to 45 at column 7, so no two columns
    // share a colour.
    static uint32_t ColumnColor(int column)
    {
        return RGBA(uint8_t(40 * (column + 1)), uint8_t(255 - 30 * column),
                    uint8_t(column & 1) * 255, 255);
    }

    // One chunk goes through reserve, fill, commit and draw in that order. The method returns void
    // because ASSERT_TRUE needs that, and a failed reservation ends only this helper, not the
    // calling test.
    void DrawColumn(DynamicVBO& vbo, int column, ChunkKind kind)
    {
        SCOPED_TRACE(testing::Message() << "column " << column);
        std::vector<Vertex> quad;
        // The display spans 2 units over 8 columns, so each is 0.25 wide. Column 3 covers x from
        // -0.25 to 0.
        const float x0 = -1.0f + 0.25f * float(column);
        AddQuad(quad, x0, x0 + 0.25f, ColumnColor(column));
        const bool quads = kind != ChunkKind::kIndexedTriangles;
        // AddQuad's order would cross over as a quad primitive. After the swap the corners run
        // (x0,-1), (x1,-1), (x1,1), (x0,1).
        if (quads)
            std::swap(quad[2], quad[3]);  // corners around the quad
        const uint16_t triangles[] = {0, 1, 2, 2, 1, 3};
        const uint16_t corners[] = {0, 1, 2, 3};
        // Two triangles need six indices and an indexed quad four. Zero asks for a chunk without
        // indices, and then the index pointer is not written through below.
        const uint32_t indexCount = kind == ChunkKind::kIndexedTriangles ? 6
                                    : kind == ChunkKind::kIndexedQuads   ? 4
                                                                         : 0;
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(vbo.ReserveChunk(sizeof(Vertex), 4, indexCount,
                                     quads ? kPrimitiveQuads : kPrimitiveTriangles, &vertices,
                                     &indices));
        memcpy(vertices, quad.data(), 4 * sizeof(Vertex));
        if (indexCount != 0)
            memcpy(indices, quads ? corners : triangles, indexCount * sizeof(uint16_t));
        // The counts committed equal those reserved, so the chunk is used in full.
        vbo.CommitChunk(4, indexCount);
        vbo.DrawCommittedChunk(&channels, declaration);
    }

    // Columns [first, end) in their colours, the others black.
    void ExpectColumns(int first, int end)
    {
        // Black columns are checked as well, so a chunk drawn in the wrong place fails too.
        std::vector<uint32_t> pixels = ReadDisplay();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(pixels[y * 8 + x],
                          x >= first && x < end ? ColumnColor(x) : RGBA(0, 0, 0, 255))
                    << x << "," << y;
    }
};

TEST_F(DynamicChunkGLESTest, TheDevicesChunksFollowEachOtherInOneGLBuffer)
{
    auto& vbo = static_cast<GenericDynamicVBO&>(device->GetDynamicVBO());
    const ChunkKind kinds[] = {ChunkKind::kIndexedTriangles, ChunkKind::kQuads,
                               ChunkKind::kIndexedQuads};
    // The first chunk is drawn before the buffers are looked up, so the names recorded below
    // belong to buffers that already hold data.
    DrawColumn(vbo, 0, kinds[0]);
    auto* vertexBuffer = static_cast<VertexBufferGLES*>(vbo.GetVertexBuffer());
    auto* indexBuffer = static_cast<IndexBufferGLES*>(vbo.GetIndexBuffer());
    const uint32_t vertexName = vertexBuffer->GetGLBuffer();
    const uint32_t indexName = indexBuffer->GetGLBuffer();
    // Two frames of chunks: none takes another GL buffer, though the GPU
    // reads the buffers.
    for (int column = 1; column < 8; ++column)
    {
        // The first frame's four columns are checked before the frame ends. BeginDrawing then
        // starts the second on a black display, which is why the last check expects columns 0 to 3
        // to be black.
        if (column == 4)
        {
            ExpectColumns(0, 4);
            device->EndFrame();
            BeginDrawing();
        }
        // The kinds rotate, so chunks with and without indices follow one another: column 1 has
        // quads, column 2 indexed quads, column 3 indexed triangles.
        DrawColumn(vbo, column, kinds[column % 3]);
        EXPECT_EQ(vertexBuffer->GetGLBuffer(), vertexName) << column;
        EXPECT_EQ(indexBuffer->GetGLBuffer(), indexName) << column;
    }
    ExpectColumns(4, 8);
}

// The fixture Base with GL buffer mapping on (where the context has it) or
// off, by the test's parameter.
template <class Base>
class MappingChoiceGLESTest : public Base, public ::testing::WithParamInterface<bool>
{
protected:
    // Members of Base are reached through this, because Base depends on the template parameter and
    // plain names would not be looked up there.
    void SetUp() override
    {
        Base::SetUp();
        if (this->device == nullptr)
            return;
        bool& mapping = this->device->GL().Caps().gles.supportsMapBufferRange;
        savedMapping = mapping;
        // The parameter can turn mapping off but never on. Where the context lacks it, both runs
        // take the path without mapping.
        mapping = this->GetParam() && mapping;
    }
    // The saved value goes back before the base fixture runs its own teardown.
    void TearDown() override
    {
        if (this->device != nullptr)
            this->device->GL().Caps().gles.supportsMapBufferRange = savedMapping;
        Base::TearDown();
    }

    bool savedMapping = false;
};

// A small appending buffer on the device: chunks that wrap overwrite what
// earlier draws of the frame read.
using WrappingChunkGLESTest = MappingChoiceGLESTest<DynamicChunkGLESTest>;

TEST_P(WrappingChunkGLESTest, WrappedChunksLeaveEarlierDrawsIntact)
{
    // 256 vertex bytes hold three 64-byte chunks before the fourth starts over;
    // 64 index bytes hold five 12-byte chunks before the sixth starts over.
    GenericDynamicVBO vbo(*device, GenericDynamicVBO::kModeAppend, 256, 64);
    // Seven chunks of four 16-byte vertices need 448 bytes, more than the 256 there are, so vertex
    // space has to be used again within the frame.
    for (int column = 0; column < 7; ++column)
        DrawColumn(vbo, column, column % 2 == 0 ? ChunkKind::kIndexedTriangles : ChunkKind::kQuads);
    // The display is read only after all the draws. A column whose vertices were overwritten
    // before the GPU read them would show here.
    ExpectColumns(0, 7);
    // Sizes equal to those given at construction show that the buffers did not grow to avoid
    // wrapping.
    EXPECT_EQ(vbo.GetVertexBuffer()->GetBufferSize(), 256u);
    EXPECT_EQ(vbo.GetIndexBuffer()->GetBufferSize(), 64u);
}

INSTANTIATE_TEST_SUITE_P(Mapping, WrappingChunkGLESTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Mapped" : "Staged"; });

// Buffers, with GL buffer mapping on and off.
class DrawBufferGLESTest : public MappingChoiceGLESTest<GfxDeviceGLESTest>
{
protected:
    // The contents of the buffer's GL buffer.
    std::vector<uint8_t> Contents(VertexBuffer* buffer, size_t size)
    {
        // The bytes are read from the GL buffer itself and not from a staging copy, so a write
        // that never reached GL is noticed. If mapping fails, the result stays all zero, which
        // none of the callers expect.
        GLCalls& gl = device->GL();
        uint32_t name = static_cast<VertexBufferGLES*>(buffer)->GetGLBuffer();
        std::vector<uint8_t> bytes(size);
        const void* mapped =
            gl.MapBufferRange(name, kGLBufferArray, 0, intptr_t(size), GL_MAP_READ_BIT);
        if (mapped != nullptr)
            memcpy(bytes.data(), mapped, size);
        gl.UnmapBuffer(name);
        return bytes;
    }
    VertexBuffer* BufferOf16Bytes(int usage)
    {
        // Each byte holds its own index, so a lost or shifted byte is easy to tell.
        std::vector<uint8_t> data(16);
        for (int i = 0; i < 16; ++i)
            data[i] = uint8_t(i);
        VertexBuffer* buffer = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(buffer, usage, kGfxBufferModeDynamic, 16, data.data(), 0);
        return buffer;
    }
};

TEST_P(DrawBufferGLESTest, PartialWriteKeepsTheRestEvenWhileInFlight)
{
    VertexBuffer* buffer = BufferOf16Bytes(kGfxBufferDynamic);
    auto* gles = static_cast<VertexBufferGLES*>(buffer);
    // Marks the buffer as used by the GPU without a draw, which is enough to make it count as in
    // flight.
    gles->GetDataBuffer()->MarkGPUUse();
    DataBufferGLES* before = gles->GetDataBuffer();

    // The returned pointer is the start of the requested range and not of the buffer, so the fill
    // below lands on bytes 4 to 7.
    uint8_t* memory = static_cast<uint8_t*>(device->BeginVertexBufferWrite(buffer, 4, 4));
    ASSERT_NE(memory, nullptr);
    memset(memory, 0xAA, 4);
    device->EndVertexBufferWrite(buffer, 4);

    // The GL buffer must stay the same, since the other 12 bytes live only in it as far as the
    // caller knows.
    EXPECT_EQ(gles->GetDataBuffer(), before);
    std::vector<uint8_t> expected = {0, 1, 2,  3,  0xAA, 0xAA, 0xAA, 0xAA,
                                     8, 9, 10, 11, 12,   13,   14,   15};
    EXPECT_EQ(Contents(buffer, 16), expected);
    device->DeleteVertexBuffer(buffer);
}

TEST_P(DrawBufferGLESTest, WritesOutsideTheBufferAreRefused)
{
    VertexBuffer* buffer = BufferOf16Bytes(kGfxBufferDynamic);
    struct Case
    {
        uint64_t offset, size;
        bool accepted;
    };
    // A size of zero is accepted at offsets inside the buffer but not at its end, where no bytes
    // are left. In the last two cases a 64-bit sum of offset and size wraps round to 1, so a check
    // on the sum alone would let them through.
    const Case cases[] = {
        {0, 0, true},   {8, 0, true},   {12, 4, true},     {16, 0, false},        {16, 1, false},
        {12, 8, false}, {0, 17, false}, {~0ull, 2, false}, {4, ~0ull - 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset << " + " << c.size);
        void* memory = device->BeginVertexBufferWrite(buffer, c.offset, c.size);
        EXPECT_EQ(memory != nullptr, c.accepted);
        // Each accepted write is closed before the next begins, with zero bytes reported as
        // written. The last byte is then checked to still hold 15.
        if (memory != nullptr)
            device->EndVertexBufferWrite(buffer, 0);
    }
    EXPECT_EQ(Contents(buffer, 16)[15], 15);
    device->DeleteVertexBuffer(buffer);
}

TEST_P(DrawBufferGLESTest, WholeWriteOfSizeZeroCoversTheBuffer)
{
    VertexBuffer* buffer = BufferOf16Bytes(kGfxBufferDynamic);
    // A size of zero at offset 0 gives access to all 16 bytes, which the fill then relies on.
    uint8_t* memory = static_cast<uint8_t*>(device->BeginVertexBufferWrite(buffer, 0, 0));
    ASSERT_NE(memory, nullptr);
    memset(memory, 7, 16);
    device->EndVertexBufferWrite(buffer, 16);
    EXPECT_EQ(Contents(buffer, 16), std::vector<uint8_t>(16, 7));
    device->DeleteVertexBuffer(buffer);
}

INSTANTIATE_TEST_SUITE_P(Mapping, DrawBufferGLESTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Mapped" : "Staged"; });

TEST_F(GfxDeviceGLESTest, BuffersKeepOrDropTheirGLBufferByUsageAndSize)
{
    VertexBuffer* buffer = device->CreateVertexBuffer();
    auto* gles = static_cast<VertexBufferGLES*>(buffer);
    // A new buffer counts as static before its first update sets a usage.
    EXPECT_EQ(gles->GetUsageKind(), kDataBufferStaticVertex);
    // Null data gives the buffer its size without any contents.
    device->UpdateVertexBuffer(buffer, kGfxBufferDynamic, kGfxBufferModeDynamic, 256, nullptr, 0);
    DataBufferGLES* first = gles->GetDataBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gles->GetUsageKind(), kDataBufferDynamicVertex);

    // Same usage, smaller size, not in flight: the same GL buffer.
    device->UpdateVertexBuffer(buffer, kGfxBufferDynamic, kGfxBufferModeDynamic, 100, nullptr, 0);
    // The pool would not hand out 256 bytes for a request of 100, being at least twice as much.
    // The match therefore shows that the buffer kept what it had.
    EXPECT_EQ(gles->GetDataBuffer(), first);
    // A new usage drops it even though the size fits.
    device->UpdateVertexBuffer(buffer, kGfxBufferStatic, kGfxBufferModeDynamic, 100, nullptr, 0);
    EXPECT_NE(gles->GetDataBuffer(), first);
    EXPECT_EQ(gles->GetUsageKind(), kDataBufferStaticVertex);
    device->DeleteVertexBuffer(buffer);

    struct Case
    {
        int usage;
        int vertexKind;
        int indexKind;
    };
    // Stream usage shares the dynamic kinds. Usage written by the GPU has a kind of its own for
    // vertices but falls to dynamic for indices, and the bare value 9 ends up as dynamic in both
    // mappers.
    const Case cases[] = {
        {kGfxBufferStatic, kDataBufferStaticVertex, kDataBufferStaticIndex},
        {kGfxBufferDynamic, kDataBufferDynamicVertex, kDataBufferDynamicIndex},
        {kGfxBufferStream, kDataBufferDynamicVertex, kDataBufferDynamicIndex},
        {kGfxBufferWrittenByGPU, kDataBufferGPUVertex, kDataBufferDynamicIndex},
        {9, kDataBufferDynamicVertex, kDataBufferDynamicIndex},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(VertexBufferUsageMapperGLES::Kind(c.usage), c.vertexKind) << c.usage;
        EXPECT_EQ(IndexBufferUsageMapperGLES::Kind(c.usage), c.indexKind) << c.usage;
    }
}

TEST_F(GfxDeviceGLESTest, StagedWritesKeepTheCopyOnlyForDynamicBuffers)
{
    bool& mapping = device->GL().Caps().gles.supportsMapBufferRange;
    bool saved = mapping;
    // With mapping off, a write must go through a copy in memory, whatever the context supports.
    mapping = false;
    for (int usage : {kGfxBufferStatic, kGfxBufferDynamic})
    {
        VertexBuffer* buffer = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(buffer, usage, kGfxBufferModeDynamic, 32, nullptr, 0);
        void* memory = device->BeginVertexBufferWrite(buffer, 0, 32);
        ASSERT_NE(memory, nullptr);
        memset(memory, 1, 32);
        device->EndVertexBufferWrite(buffer, 32);
        // The copy is dropped once a static buffer's write ends, while a dynamic buffer keeps it
        // for later writes.
        EXPECT_EQ(static_cast<VertexBufferGLES*>(buffer)->HasStaging(), usage != kGfxBufferStatic);
        device->DeleteVertexBuffer(buffer);
    }
    // The capability belongs to the device and not to this test, so it is put back.
    mapping = saved;
}
}  // namespace
