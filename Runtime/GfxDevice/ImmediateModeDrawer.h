#pragma once
// The state of a device's immediate-mode drawer: vertices are written into a
// chunk of 768 vertices and drawn when the chunk is full or the primitive ends.

#include <cstdint>

class ChannelAssigns;
class IndexBuffer;
class VertexBuffer;

struct ImmediateVertexData
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertexData) == 88);

struct ImmediateModeDrawer
{
    enum : uint32_t
    {
        kChunkVertices = 768,
        kChunkBytes = kChunkVertices * sizeof(ImmediateVertexData),
        kQuadIndexCount = kChunkVertices / 4 * 6,
    };

    const ChannelAssigns* channels = nullptr;  // the assignment in use
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* quadIndexBuffer = nullptr;
    uint8_t* writePointer = nullptr;  // null outside Begin/End
    ImmediateVertexData current = {};
    ImmediateVertexData saved = {};  // second-to-last vertex of a full strip chunk
    int32_t primitiveType = 0;
    uint32_t vertexCount = 0;
    bool useDynamicVBO = false;
};
