/*
 * Checks how a mesh's channel table becomes a vertex declaration for the current device. The
 * fixture installs a recording device, whose call log shows whether a declaration was made or
 * taken from the cache. Tests set the process-wide mask of defaultable channels first and ask for
 * declarations after that, since the mask decides what fills a missing channel. The cases cover
 * shared formats, borrowed texture coordinates, default streams, a second format's streams and a
 * change of device.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Mesh/VertexData.h"

namespace
{
constexpr uint32_t kNormal = 1u << kShaderChannelNormal;
constexpr uint32_t kColor = 1u << kShaderChannelColor;
constexpr uint32_t kUV0 = 1u << kShaderChannelTexCoord0;
constexpr uint32_t kUV1 = 1u << kShaderChannelTexCoord1;
constexpr uint32_t kUV2 = 1u << kShaderChannelTexCoord2;
constexpr uint32_t kUV3 = 1u << kShaderChannelTexCoord3;
constexpr uint32_t kTangent = 1u << kShaderChannelTangent;

// A recording device as the current one, with a chosen defaultable mask.
class MeshVertexFormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mask is process-wide state that the tests overwrite, so its value is kept here and
        // put back in TearDown.
        m_SavedDefaultable = GetGraphicsCaps().defaultVertexChannels;
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The device is a member of the fixture and dies with it, so it must stop being the
        // current one before that.
        SetGfxDevice(nullptr);
        GetGraphicsCaps().defaultVertexChannels = m_SavedDefaultable;
    }

    // Packs the channels into one stream with the default formats. The position bit is added to
    // whatever is asked: Layout(kColor) has the position at byte 0 and the colour at byte 12.
    static VertexChannelsLayout Layout(uint32_t mask)
    {
        VertexChannelsLayout layout;
        BuildChannelLayoutForMask(mask | 1u, kDefaultChannelFormats, layout.channels);
        return layout;
    }
    static ChannelInfo Entry(VertexDeclaration* declaration, int channel)
    {
        return declaration->GetLayout().channels[channel];
    }

    RecordingGfxDevice m_Device;
    uint32_t m_SavedDefaultable = 0;
};

// Compares stream, offset, format and dimension at once, byte by byte.
bool Same(const ChannelInfo& a, const ChannelInfo& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

TEST_F(MeshVertexFormatTest, EqualTablesShareOneFormat)
{
    MeshVertexFormatManager manager;
    VertexChannelsLayout layout = Layout(kColor);
    MeshVertexFormat* first = manager.GetFormat(layout);
    EXPECT_EQ(first->GetFormatID(), 1u);
    EXPECT_EQ(manager.GetFormat(Layout(kColor)), first);
    EXPECT_EQ(manager.GetFormatForChannels(1u | kColor), first);
    VertexChannelsLayout other = layout;
    // The packed offset is 12, after three position floats. One differing byte in the table is
    // enough to need a second format.
    other.channels[kShaderChannelColor].offset = 13;
    MeshVertexFormat* second = manager.GetFormat(other);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetFormatID(), 2u);
    EXPECT_EQ(first->GetAvailableChannels(), 1u | kColor);
    EXPECT_EQ(&GetMeshVertexFormatManager(), &GetMeshVertexFormatManager());
}

TEST_F(MeshVertexFormatTest, MissingTexCoordsReadTheNearestLowerSet)
{
    // With nothing defaultable, a missing channel cannot come from a default stream, so what UV1
    // reads must be borrowed from UV0.
    GetGraphicsCaps().defaultVertexChannels = 0;
    MeshVertexFormat format(1, Layout(kUV0), false);
    VertexDeclaration* declaration = format.GetVertexDeclaration(1u | kUV0 | kUV1);
    EXPECT_TRUE(Same(Entry(declaration, kShaderChannelTexCoord1),
                     Entry(declaration, kShaderChannelTexCoord0)));
    EXPECT_TRUE(Same(Entry(declaration, kShaderChannelTexCoord0),
                     format.GetChannels().channels[kShaderChannelTexCoord0]));
    // Channels outside the available and defaultable ones are dropped.
    EXPECT_FALSE(
        Entry(format.GetVertexDeclaration(1u | kNormal | kColor), kShaderChannelNormal).IsValid());
}

TEST_F(MeshVertexFormatTest, WithoutALowerSetTexCoordsTakeTheDefaultStream)
{
    // The mesh has only UV1 besides its position. UV0 has no lower set to borrow from and depends
    // on the defaultable mask, while UV2 and UV3 read UV1 in both rounds.
    for (uint32_t defaultable : {0u, kUV0})
    {
        SCOPED_TRACE(defaultable);
        GetGraphicsCaps().defaultVertexChannels = defaultable;
        MeshVertexFormat format(1, Layout(kUV1), false);
        VertexDeclaration* declaration = format.GetVertexDeclaration(kUV0 | kUV2 | kUV3);
        ChannelInfo uv0 = Entry(declaration, kShaderChannelTexCoord0);
        if (defaultable != 0)
            EXPECT_TRUE(Same(uv0, ChannelInfo{1, 0, kChannelFormatColor, 4}));
        else
            EXPECT_FALSE(uv0.IsValid());
        const ChannelInfo& uv1 = format.GetChannels().channels[kShaderChannelTexCoord1];
        EXPECT_TRUE(Same(Entry(declaration, kShaderChannelTexCoord2), uv1));
        EXPECT_TRUE(Same(Entry(declaration, kShaderChannelTexCoord3), uv1));
        EXPECT_FALSE(Entry(declaration, kShaderChannelTexCoord1).IsValid());  // not asked for
    }
}

TEST_F(MeshVertexFormatTest, NormalAndTangentShareOneDefaultStream)
{
    GetGraphicsCaps().defaultVertexChannels = kNormal | kColor | kTangent;
    VertexChannelsLayout twoStreams = Layout(kUV0);
    // Gives the mesh streams 0 and 1, so the default streams are numbered from 2.
    twoStreams.channels[kShaderChannelTexCoord0].stream = 1;
    MeshVertexFormat format(1, twoStreams, false);
    uint32_t asked = 1u | kNormal | kColor | kUV0 | kTangent;
    // Both normal and tangent point into the kind 1 stream, the tangent at byte 0 and the normal
    // at byte 4, which is why its stride is 8.
    VertexDeclaration* declaration = format.GetVertexDeclaration(asked);
    // Kind 1 is needed first (normal), kind 0 next (colour).
    EXPECT_TRUE(
        Same(Entry(declaration, kShaderChannelNormal), ChannelInfo{2, 4, kChannelFormatColor, 4}));
    EXPECT_TRUE(
        Same(Entry(declaration, kShaderChannelTangent), ChannelInfo{2, 0, kChannelFormatColor, 4}));
    EXPECT_TRUE(
        Same(Entry(declaration, kShaderChannelColor), ChannelInfo{3, 4, kChannelFormatColor, 4}));

    MeshBuffers buffers;
    buffers.streamCount = 2;
    // The buffers must be appended in the order in which the declaration numbered its streams,
    // kind 1 at 2 and kind 0 at 3. In another order the colour would be read from the normal's
    // buffer.
    MeshBuffers::AddDefaultStreams(buffers, 6, asked, format.GetAvailableChannels());
    ASSERT_EQ(buffers.streamCount, 4u);
    EXPECT_EQ(buffers.streams[2].buffer, m_Device.GetDefaultVertexStream(1, 6));
    EXPECT_EQ(buffers.streams[3].buffer, m_Device.GetDefaultVertexStream(0, 6));
    EXPECT_EQ(buffers.streams[2].stride, 8u);

    // Normal and tangent alone: exactly one kind-1 buffer.
    MeshBuffers normalsOnly;
    normalsOnly.streamCount = 1;
    GeometryVertexCounts geometry;
    // The counts of the geometry are summed: 2 + 3 gives the default stream for 5 vertices checked
    // below.
    geometry.counts[0] = 2;
    geometry.counts[2] = 3;
    AddDefaultVertexStreamsForGeometry(normalsOnly, geometry, kNormal | kTangent, 1u);
    ASSERT_EQ(normalsOnly.streamCount, 2u);
    EXPECT_EQ(normalsOnly.streams[1].buffer, m_Device.GetDefaultVertexStream(1, 5));
}

TEST_F(MeshVertexFormatTest, DeclarationsAreMadeOncePerMaskAndSecondFormat)
{
    GetGraphicsCaps().defaultVertexChannels = 0;
    MeshVertexFormatManager manager;
    MeshVertexFormat* format = manager.GetFormat(Layout(kUV0));
    MeshVertexFormat* second = manager.GetFormat(Layout(kColor));
    VertexDeclaration* first = format->GetVertexDeclaration(1u | kUV0);
    EXPECT_EQ(format->GetVertexDeclaration(1u | kUV0), first);
    // Bits dropped by the mask give the same key.
    EXPECT_EQ(format->GetVertexDeclaration(1u | kUV0 | kNormal), first);
    EXPECT_EQ(m_Device.GetCalls("GetVertexDeclaration").size(), 1u);

    // The second format's streams follow; its entries override. Channels
    // that neither this format has nor the device defaults are not asked for.
    MeshVertexFormat* colors = manager.GetFormat(Layout(kColor));
    // The second format's stream 0 becomes stream 1 behind the colour stream. Its position
    // replaces the one in stream 0, and UV1, which neither format has, reads the UV0 entry of the
    // second.
    VertexDeclaration* merged = colors->GetVertexDeclaration(1u | kColor | kUV0 | kUV1, format);
    EXPECT_NE(merged, first);
    EXPECT_EQ(colors->GetVertexDeclaration(1u | kColor | kUV0 | kUV1, format), merged);
    EXPECT_EQ(m_Device.GetCalls("GetVertexDeclaration").size(), 2u);
    EXPECT_TRUE(Same(Entry(merged, kShaderChannelColor), ChannelInfo{0, 12, 2, 4}));
    EXPECT_TRUE(Same(Entry(merged, kShaderChannelVertex), ChannelInfo{1, 0, 0, 3}));
    EXPECT_TRUE(Same(Entry(merged, kShaderChannelTexCoord0), ChannelInfo{1, 12, 0, 2}));
    EXPECT_TRUE(Same(Entry(merged, kShaderChannelTexCoord1), ChannelInfo{1, 12, 0, 2}));
    // With the roles swapped, a colour that only the second format has is not picked up, unlike
    // the texture coordinates above.
    EXPECT_FALSE(
        Entry(format->GetVertexDeclaration(1u | kColor, second), kShaderChannelColor).IsValid());
}
}  // namespace

TEST_F(MeshVertexFormatTest, ADeviceMadeLaterGetsItsOwnDeclarations)
{
    // The process-wide format outlives each device; the second device must
    // make its own declaration instead of reading the first one's freed one.
    GetGraphicsCaps().defaultVertexChannels = 0;
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetFormat(Layout(kUV0 | kColor));
    const uint32_t mask = 1u | kColor | kUV0;
    VertexChannelsLayout expected;
    {
        RecordingGfxDevice first;
        SetGfxDevice(&first);
        // The layout is copied by value, because the declaration belongs to a device that ends
        // with this block.
        expected = format->GetVertexDeclaration(mask)->GetLayout();
        SetGfxDevice(nullptr);
    }
    // Two rounds, because the second local device can land at the address of the first; telling
    // devices apart by pointer alone could then return a stale declaration.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        RecordingGfxDevice next;
        SetGfxDevice(&next);
        VertexDeclaration* declaration = format->GetVertexDeclaration(mask);
        // One call shows that the format made a declaration for this device; the same count after
        // the second request shows that it was then cached.
        EXPECT_EQ(next.GetCalls("GetVertexDeclaration").size(), 1u);
        EXPECT_EQ(std::memcmp(&declaration->GetLayout(), &expected, sizeof(expected)), 0);
        EXPECT_EQ(format->GetVertexDeclaration(mask), declaration);
        EXPECT_EQ(next.GetCalls("GetVertexDeclaration").size(), 1u);
        SetGfxDevice(nullptr);
    }
    // Makes the fixture's device current again, as SetUp left it.
    SetGfxDevice(&m_Device);
}
