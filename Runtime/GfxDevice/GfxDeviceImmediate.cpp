// The immediate-mode drawer of the device base.

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImmediateModeDrawer.h"

namespace
{
// The one vertex stream of immediate geometry.
VertexChannelsLayout ImmediateVertexLayout()
{
    // Must agree with ImmediateVertexData, which is copied to the buffer byte for byte. Each
    // texture coordinate has three floats, so the units lie 12 bytes apart and unit 2 starts 24
    // bytes after unit 0.
    VertexChannelsLayout layout;
    const uint8_t kFloat = kChannelFormatFloat;
    layout.channels[kShaderChannelVertex] = {0, offsetof(ImmediateVertexData, position), kFloat, 3};
    layout.channels[kShaderChannelNormal] = {0, offsetof(ImmediateVertexData, normal), kFloat, 3};
    layout.channels[kShaderChannelColor] = {0, offsetof(ImmediateVertexData, color), kFloat, 4};
    for (uint8_t unit = 0; unit < 4; ++unit)
        layout.channels[kShaderChannelTexCoord0 + unit] = {
            0, static_cast<uint8_t>(offsetof(ImmediateVertexData, texCoords) + unit * 12), kFloat,
            3};
    return layout;
}

// Unit directions to the corners of a regular dodecahedron, and its twelve
// faces, counter-clockwise seen from outside.
const float kDodecahedronVertices[20][3] = {
    {-0.577350f, -0.577350f, -0.577350f}, {-0.577350f, -0.577350f, 0.577350f},
    {-0.577350f, 0.577350f, -0.577350f},  {-0.577350f, 0.577350f, 0.577350f},
    {0.577350f, -0.577350f, -0.577350f},  {0.577350f, -0.577350f, 0.577350f},
    {0.577350f, 0.577350f, -0.577350f},   {0.577350f, 0.577350f, 0.577350f},
    {0.000000f, -0.356822f, -0.934172f},  {-0.356822f, -0.934172f, 0.000000f},
    {-0.934172f, 0.000000f, -0.356822f},  {0.000000f, -0.356822f, 0.934172f},
    {-0.356822f, 0.934172f, 0.000000f},   {-0.934172f, 0.000000f, 0.356822f},
    {0.000000f, 0.356822f, -0.934172f},   {0.356822f, -0.934172f, 0.000000f},
    {0.934172f, 0.000000f, -0.356822f},   {0.000000f, 0.356822f, 0.934172f},
    {0.356822f, 0.934172f, 0.000000f},    {0.934172f, 0.000000f, 0.356822f},
};
// Corners run around the rim, so a fan from the first one covers the face: the first row gives
// 15,9,0, then 15,0,8 and 15,8,4. The order also sets the winding of the triangles.
const uint8_t kDodecahedronFaces[12][5] = {
    {15, 9, 0, 8, 4},   {13, 10, 0, 9, 1},  {14, 8, 0, 10, 2},  {5, 11, 1, 9, 15},
    {3, 12, 2, 10, 13}, {3, 13, 1, 11, 17}, {6, 14, 2, 12, 18}, {5, 15, 4, 16, 19},
    {6, 16, 4, 8, 14},  {18, 12, 3, 17, 7}, {19, 16, 6, 18, 7}, {17, 11, 5, 19, 7},
};
// Circumradius of the dodecahedron whose inscribed sphere has radius 1.
const float kDodecahedronCircumradius = 1.258408f;

// Corners of the cube's six faces, each counter-clockwise seen from outside.
const int8_t kCubeFaces[6][4][3] = {
    {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
    {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},
    {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
    {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
};
}  // namespace

// ImmediateBegin calls this last, so a normal, colour or texture coordinate set before
// ImmediateBegin is lost. The defaults are opaque white and zero for everything else.
void GfxDevice::ResetImmediateVertex()
{
    ImmediateVertexData& vertex = m_Immediate->current;
    std::memset(&vertex, 0, sizeof(vertex));
    for (float& c : vertex.color)
        c = 1.0f;
}

// Starts a primitive sequence; ImmediateVertex then fills the chunk and ImmediateEnd draws what is
// left. A non-null writePointer means a sequence is open, and a second begin is then ignored,
// keeping the first type and channels.
void GfxDevice::ImmediateBegin(int type, const ChannelAssigns* channels)
{
    ImmediateModeDrawer& drawer = *m_Immediate;
    if (drawer.writePointer != nullptr)
        return;
    // The private vertex buffer is made on first use and kept for later sequences. It is given its
    // full size without data, as each chunk is written from the start.
    if (!drawer.useDynamicVBO && drawer.vertexBuffer == nullptr)
    {
        drawer.vertexBuffer = CreateVertexBuffer();
        if (drawer.vertexBuffer != nullptr)
            UpdateVertexBuffer(drawer.vertexBuffer, kGfxBufferDynamic, kGfxBufferModeDynamic,
                               ImmediateModeDrawer::kChunkBytes, nullptr, 0);
    }
    // The channels and the type are stored before the chunk is opened, since ImmediateOpenChunk
    // passes the type on when reserving.
    drawer.channels = channels != nullptr ? channels : &m_ImmediateChannels;
    drawer.primitiveType = type;
    ImmediateOpenChunk();
    ResetImmediateVertex();
}

// Gets room for kChunkVertices vertices, from the shared dynamic buffer or the private one. On
// failure writePointer stays null, which makes ImmediateVertex and ImmediateEnd do nothing.
void GfxDevice::ImmediateOpenChunk()
{
    ImmediateModeDrawer& drawer = *m_Immediate;
    void* vertices = nullptr;
    if (drawer.useDynamicVBO)
    {
        if (!GetDynamicVBO().ReserveChunk(sizeof(ImmediateVertexData),
                                          ImmediateModeDrawer::kChunkVertices, 0,
                                          drawer.primitiveType, &vertices, nullptr))
            vertices = nullptr;
    }
    else if (drawer.vertexBuffer != nullptr)
    {
        vertices = BeginVertexBufferWrite(drawer.vertexBuffer, 0, ImmediateModeDrawer::kChunkBytes);
    }
    drawer.writePointer = static_cast<uint8_t*>(vertices);
    drawer.vertexCount = 0;
}

// Emits a vertex made of this position and the current attributes, which carry over from vertex to
// vertex until changed. A full chunk is drawn at once, so a sequence may be longer than one chunk.
void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    ImmediateModeDrawer& drawer = *m_Immediate;
    if (drawer.writePointer == nullptr)
        return;
    drawer.current.position[0] = x;
    drawer.current.position[1] = y;
    drawer.current.position[2] = z;
    std::memcpy(drawer.writePointer, &drawer.current, sizeof(ImmediateVertexData));
    drawer.writePointer += sizeof(ImmediateVertexData);
    ++drawer.vertexCount;

    // The next-to-last vertex of the chunk is kept here because the chunk's memory is given up
    // when it closes. The last one is still in current at that time.
    bool strip = drawer.primitiveType == kPrimitiveTriangleStrip;
    if (strip && drawer.vertexCount == ImmediateModeDrawer::kChunkVertices - 1)
        drawer.saved = drawer.current;
    if (drawer.vertexCount < ImmediateModeDrawer::kChunkVertices)
        return;

    // The chunk is full: draw it and go on in a new one; a strip restarts
    // from its last two vertices.
    ImmediateCloseChunk();
    // Only strips carry vertices over. For separate primitives, kChunkVertices must be a multiple
    // of their vertex count, or the one at the boundary would be split. For strips, an even size
    // keeps the winding across the cut.
    ImmediateOpenChunk();
    if (strip && drawer.writePointer != nullptr)
    {
        std::memcpy(drawer.writePointer, &drawer.saved, sizeof(ImmediateVertexData));
        std::memcpy(drawer.writePointer + sizeof(ImmediateVertexData), &drawer.current,
                    sizeof(ImmediateVertexData));
        drawer.writePointer += 2 * sizeof(ImmediateVertexData);
        // The two repeated vertices count as part of the new chunk, so the next vertex completes a
        // triangle with them.
        drawer.vertexCount = 2;
    }
}

// Changes only the current vertex state; vertices already emitted keep their normal.
void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    float* normal = m_Immediate->current.normal;
    normal[0] = x;
    normal[1] = y;
    normal[2] = z;
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    float* color = m_Immediate->current.color;
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

// Gives all four units the same coordinate, whereas ImmediateTexCoord changes a single one.
void GfxDevice::ImmediateTexCoordAll(float u, float v, float w)
{
    for (float* texCoord : m_Immediate->current.texCoords)
    {
        texCoord[0] = u;
        texCoord[1] = v;
        texCoord[2] = w;
    }
}

void GfxDevice::ImmediateTexCoord(int unit, float u, float v, float w)
{
    // A unit outside 0 to 3 is ignored, as texCoords has four entries.
    if (unit < 0 || unit >= 4)
        return;
    float* texCoord = m_Immediate->current.texCoords[unit];
    texCoord[0] = u;
    texCoord[1] = v;
    texCoord[2] = w;
}

// Does nothing when no chunk is open, as after a begin that could not get memory.
void GfxDevice::ImmediateEnd()
{
    if (m_Immediate->writePointer != nullptr)
        ImmediateCloseChunk();
}

// Ends the write, draws the chunk and leaves the drawer closed. ImmediateVertex calls it for each
// full chunk and ImmediateEnd for the last, partly filled one.
void GfxDevice::ImmediateCloseChunk()
{
    ImmediateModeDrawer& drawer = *m_Immediate;
    // Taken before the drawer is reset below, since both paths need the count afterwards.
    uint32_t count = drawer.vertexCount;
    uint32_t primitives = GetPrimitiveCount(count, drawer.primitiveType);
    drawer.writePointer = nullptr;
    drawer.vertexCount = 0;
    VertexDeclaration* declaration = GetVertexDeclaration(ImmediateVertexLayout());

    if (drawer.useDynamicVBO)
    {
        DynamicVBO& vbo = GetDynamicVBO();
        // The reservation is committed even if too few vertices arrived for a primitive; only the
        // draw is skipped. The private buffer below is handled the same way.
        vbo.CommitChunk(count, 0);
        if (primitives > 0)
            vbo.DrawCommittedChunk(drawer.channels, declaration);
        return;
    }

    // Must come before the draw, and passes the bytes really written, not the size of the chunk.
    EndVertexBufferWrite(drawer.vertexBuffer, uint64_t(count) * sizeof(ImmediateVertexData));
    if (primitives == 0)
        return;
    VertexStreamSource stream;
    stream.buffer = drawer.vertexBuffer;
    stream.stride = sizeof(ImmediateVertexData);
    DrawBuffersRange range;
    range.vertexCount = count;
    IndexBuffer* indices = nullptr;
    // From the private buffer, quads are drawn as indexed triangles; other types use the vertices
    // in order without an index buffer.
    if (drawer.primitiveType == kPrimitiveQuads)
    {
        // Built once for a full chunk and reused, because the pattern depends only on the quad
        // number; shorter chunks use its beginning. The second quad gets 5,6,4,6,7,4, which keeps
        // the corner order and so the winding.
        if (drawer.quadIndexBuffer == nullptr)
        {
            uint16_t quadIndices[ImmediateModeDrawer::kQuadIndexCount];
            for (uint32_t quad = 0; quad < ImmediateModeDrawer::kChunkVertices / 4; ++quad)
            {
                const uint16_t pattern[6] = {1, 2, 0, 2, 3, 0};
                for (int i = 0; i < 6; ++i)
                    quadIndices[quad * 6 + i] = static_cast<uint16_t>(pattern[i] + quad * 4);
            }
            drawer.quadIndexBuffer = CreateIndexBuffer();
            if (drawer.quadIndexBuffer != nullptr)
                UpdateIndexBuffer(drawer.quadIndexBuffer, kGfxBufferStatic, kGfxBufferModeImmutable,
                                  sizeof(quadIndices), quadIndices, 0);
        }
        indices = drawer.quadIndexBuffer;
        range.topology = kPrimitiveTriangles;
        // Leftover vertices that do not fill a quad are not drawn: 10 vertices give 12 indices,
        // which is two quads.
        range.indexCount = count / 4 * 6;
    }
    else
    {
        range.topology = drawer.primitiveType;
    }
    DrawBuffers(indices, &stream, 1, &range, 1, declaration, drawer.channels);
}

// Draws a whole solid around x, y, z with the default channels. It opens and closes its own
// sequence, so it must not be called between ImmediateBegin and ImmediateEnd: its begin would be
// ignored and its end would close the outer sequence.
void GfxDevice::ImmediateShape(int shape, float x, float y, float z, float size)
{
    switch (shape)
    {
        // Here size is half the edge: a size of 2 gives a cube 4 units wide, from 24 vertices.
        case kImmediateShapeCube:
            ImmediateBegin(kPrimitiveQuads, nullptr);
            ImmediateNormal(0.0f, 0.0f, 0.0f);
            for (const auto& face : kCubeFaces)
                for (const auto& corner : face)
                    ImmediateVertex(x + corner[0] * size, y + corner[1] * size,
                                    z + corner[2] * size);
            ImmediateEnd();
            break;
        case kImmediateShapeDodecahedron:
        {
            // Scaling by the circumradius puts the faces, not the corners, at distance size, as
            // with the cube. For size 1 the corners lie about 1.258 from the centre.
            float radius = kDodecahedronCircumradius * size;
            ImmediateBegin(kPrimitiveTriangles, nullptr);
            ImmediateNormal(0.0f, 0.0f, 0.0f);
            for (const auto& face : kDodecahedronFaces)
            {
                // A fan of three triangles over the pentagon.
                for (int triangle = 0; triangle < 3; ++triangle)
                {
                    // The first corner is shared by the three triangles, so each face takes 9
                    // vertices and the solid 108.
                    const int corners[3] = {face[0], face[triangle + 1], face[triangle + 2]};
                    for (int corner : corners)
                    {
                        const float* d = kDodecahedronVertices[corner];
                        ImmediateVertex(x + d[0] * radius, y + d[1] * radius, z + d[2] * radius);
                    }
                }
            }
            ImmediateEnd();
            break;
        }
        // An unknown shape is logged and nothing is drawn.
        default:
            ErrorString("Unknown ImmediateShape");
            break;
    }
}
