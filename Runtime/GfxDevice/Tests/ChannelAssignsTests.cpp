/*
 * Checks the two-way bookkeeping of channel assignments: one map holds the vertex inputs that are
 * fed, the other the shader channels that are read. A binding sets both maps, an unbinding clears
 * just the input's side, and a reset makes the object equal to a new one. The other tests pin the
 * name lookup and the fixed assignment that the null device hands out for immediate drawing.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

TEST(ChannelAssigns, BindUnbindAndSourceOnlyBindings)
{
    ChannelAssigns channels;
    EXPECT_TRUE(channels.IsEmpty());
    for (int input = 0; input < kVertexInputCount; ++input)
        EXPECT_EQ(channels.GetSourceForTarget(input), ChannelAssigns::kNone);

    channels.Bind(kShaderChannelColor, kVertexInputColor);
    channels.Bind(kShaderChannelTexCoord1, kVertexInputTexCoord0 + 3);
    // A target of -1 marks the channel as read without touching the target map.
    channels.Bind(kShaderChannelTangent, -1);  // read, feeds no input
    // Input 7 is kVertexInputTexCoord0 + 3, so the first texture coordinate input is 4.
    EXPECT_EQ(channels.GetTargetMap(), (1u << kVertexInputColor) | (1u << 7));
    EXPECT_EQ(channels.GetSourceMap(), (1u << kShaderChannelColor) |
                                           (1u << kShaderChannelTexCoord1) |
                                           (1u << kShaderChannelTangent));
    EXPECT_EQ(channels.GetSourceForTarget(7), kShaderChannelTexCoord1);

    channels.Unbind(kVertexInputColor);
    EXPECT_EQ(channels.GetTargetMap(), 1u << 7);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexInputColor), ChannelAssigns::kNone);
    // The source map keeps what was read.
    EXPECT_TRUE(channels.GetSourceMap() & (1u << kShaderChannelColor));

    channels.Reset();
    EXPECT_EQ(channels, ChannelAssigns());
}

TEST(ChannelAssigns, ShaderChannelFromName)
{
    // Matching ignores case but takes whole names: the first texture coordinate goes by the bare
    // name, so TEXCOORD0 is refused. Null, empty and overlong names answer -1 as well.
    const struct
    {
        const char* name;
        int channel;
    } cases[] = {
        {"VERTEX", kShaderChannelVertex},
        {"normal", kShaderChannelNormal},
        {"Color", kShaderChannelColor},
        {"TEXCOORD", kShaderChannelTexCoord0},
        {"texcoord1", kShaderChannelTexCoord1},
        {"TEXCOORD2", kShaderChannelTexCoord2},
        {"TexCoord3", kShaderChannelTexCoord3},
        {"tangent", kShaderChannelTangent},
        {"TEXCOORD0", -1},
        {"TEXCOORD4", -1},
        {"", -1},
        {"POSITION", -1},
        {"VERTEXVERTEXVERTEXVERTEX", -1},
        {nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShaderChannelFromName(c.name), c.channel) << (c.name ? c.name : "null");
}

TEST(ChannelAssigns, TheImmediateDrawersAssignment)
{
    NullGfxDevice device;
    const ChannelAssigns& channels = device.GetImmediateChannelAssigns();
    // Indexed by vertex input; input 3 has no source, and the loop expects none for inputs from 8
    // upwards.
    const int expected[kVertexInputCount] = {kShaderChannelVertex,    kShaderChannelColor,
                                             kShaderChannelNormal,    ChannelAssigns::kNone,
                                             kShaderChannelTexCoord0, kShaderChannelTexCoord1,
                                             kShaderChannelTexCoord2, kShaderChannelTexCoord3};
    for (int input = 0; input < kVertexInputCount; ++input)
        EXPECT_EQ(channels.GetSourceForTarget(input),
                  input < 8 ? expected[input] : int(ChannelAssigns::kNone))
            << input;
    // Seven channels feed the inputs above, which sets bits 0 to 6; the tangent is not among them.
    EXPECT_EQ(channels.GetSourceMap(), 0x7Fu);
}
