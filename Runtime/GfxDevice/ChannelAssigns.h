#pragma once
// ChannelAssigns: which mesh channel (ShaderChannel) feeds each vertex input
// of a shader, and which channels a draw reads at all.

#include <cstdint>

// Vertex inputs of a shader: 0 position, 1 colour, 2 normal, 3 a texture
// coordinate without a set, 4-11 texture coordinates 0-7, 12-27 generic
// attributes 0-15.
enum ShaderVertexInput : int32_t
{
    kVertexInputPosition = 0,
    kVertexInputColor = 1,
    kVertexInputNormal = 2,
    kVertexInputTexCoord = 3,
    kVertexInputTexCoord0 = 4,
    kVertexInputGeneric0 = 12,
    kVertexInputCount = 28,
};

class ChannelAssigns
{
public:
    enum : uint8_t
    {
        kNone = 255
    };

    ChannelAssigns() { Reset(); }

    void Reset();
    // Feeds input target from the source channel; a target of -1 only marks
    // the source as read.
    void Bind(int source, int target);
    void Unbind(int target);

    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    // The channel feeding the input, or kNone.
    int GetSourceForTarget(int target) const { return m_Channels[target]; }
    bool IsEmpty() const { return m_TargetMap == 0; }

    bool operator==(const ChannelAssigns& other) const;

private:
    uint32_t m_TargetMap;
    uint32_t m_SourceMap;
    uint8_t m_Channels[kVertexInputCount];
};
static_assert(sizeof(ChannelAssigns) == 36);

// The channel a vertex channel name stands for, compared in upper case
// ("VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1" to "TEXCOORD3",
// "TANGENT"); -1 for any other name.
int ShaderChannelFromName(const char* name);
