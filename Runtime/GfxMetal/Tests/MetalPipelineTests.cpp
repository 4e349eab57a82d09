/*
 * Asks the Metal state caches for pipelines and depth-stencil objects and checks the descriptors
 * that the test device kept for them. The fixture makes one vertex and one fragment program; the
 * pipeline tests combine these with a blend state, channel bindings and a vertex declaration into
 * a key, look the key up and read the resulting object back. Counts of creation calls on the test
 * device tell a cached object from a newly built one. The depth-stencil tests follow the same path
 * with their own key, and the last test checks the value translation functions with no device at
 * all.
 */
#include <gtest/gtest.h>

#include <string>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxMetal/GpuProgramMetal.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/GfxMetal/Tests/MetalTestDevice.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
class MetalPipelines : public MetalDeviceTest
{
protected:
    // The base class goes first because it provides the device. A failed ASSERT here makes gtest
    // skip the test body, so the tests use both programs without checking them again.
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        m_Vertex = GpuProgramMetal::Create(
            kShaderVertex, "vertex float4 vmain(uint v [[vertex_id]]) { return 0; }\n", "vmain");
        m_Fragment = GpuProgramMetal::Create(kShaderFragment,
                                             "fragment half4 fmain() { return 0; }\n", "fmain");
        ASSERT_NE(m_Vertex, nullptr);
        ASSERT_NE(m_Fragment, nullptr);
    }
    // Both programs are deleted while the device still exists. The system version setting goes
    // back to true because one test finishes with it false, and later tests would otherwise see
    // swapped stencil faces.
    void TearDown() override
    {
        TAVIX_DELETE(m_Vertex, kMemGfxDevice);
        TAVIX_DELETE(m_Fragment, kMemGfxDevice);
        SetSystemVersionAtLeast81(true);
        MetalDeviceTest::TearDown();
    }

    // A key for one BGRA8 target with the programs and the declaration.
    MetalPipelineKey Key(const GfxBlendState& blend, const ChannelAssigns& channels,
                         VertexDeclaration* declaration)
    {
        MetalPipelineKey key;
        key.vertexProgram = m_Vertex;
        key.fragmentProgram = m_Fragment;
        key.declaration = declaration;
        // Equal blend descriptions give the same state pointer, so two keys built from equal
        // arguments also agree in this field.
        key.blend = m_Device->CreateBlendState(blend);
        key.SetChannels(channels);
        // Stream 0 advances 24 bytes per vertex. The tests find this number again as the stride of
        // buffer layout 1.
        key.strides[0] = 24;
        key.colorFormats[0] = Metal::kPixelFormatBGRA8Unorm;
        key.sampleCount = 1;
        return key;
    }
    // Goes through the device's own caches, so lookups within a test share entries. The result is
    // null when the pipeline could not be created.
    Metal::RenderPipelineState* Pipeline(const MetalPipelineKey& key)
    {
        return m_Device->GetStateCaches().GetPipelineState(key, 1, m_Device->GetDefaultChannel());
    }

    GpuProgramMetal* m_Vertex = nullptr;
    GpuProgramMetal* m_Fragment = nullptr;
};

// Position (stream 0, float3 at 0) and colour (stream 0, colour at 12).
VertexDeclaration* PositionAndColor(GfxDevice& device)
{
    // Channels that are not filled in count as absent, which the tests use for the normal and
    // texture coordinate 0. The colour starts at 12 because three floats take 12 bytes.
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    return device.GetVertexDeclaration(layout);
}

TEST_F(MetalPipelines, EqualDescriptorsGiveOneStateObject)
{
    GfxBlendState blend;
    blend.srcBlend = kBlendSrcAlpha;
    // A copy at another address: getting the same state object for it proves that descriptions are
    // compared by content.
    GfxBlendState same = blend;
    EXPECT_EQ(m_Device->CreateBlendState(blend), m_Device->CreateBlendState(same));
    same.dstBlend = kBlendOneMinusSrcAlpha;
    EXPECT_NE(m_Device->CreateBlendState(blend), m_Device->CreateBlendState(same));
    GfxRasterState raster;
    EXPECT_EQ(m_Device->CreateRasterState(raster), m_Device->CreateRasterState(GfxRasterState()));
    GfxStencilState stencil;
    EXPECT_EQ(m_Device->CreateStencilState(stencil)->sourceState.readMask, 0xFF);
    EXPECT_EQ(m_Device->CreateDepthState(GfxDepthState()),
              m_Device->CreateDepthState(GfxDepthState()));
}

// One/zero blending counts as off only with the full mask 15: the same factors with mask 7 turn it
// on. An invalid colour format turns blending off whatever the factors, and the mask is then 15.
TEST_F(MetalPipelines, BlendingIsOffOnlyForOneZeroAddWritingEveryChannel)
{
    const struct
    {
        uint8_t src, dst, mask;
        uint64_t format;
        bool enabled;
        uint64_t writeMask;
    } cases[] = {
        {1, 0, 15, Metal::kPixelFormatBGRA8Unorm, false, 15},
        {1, 0, 7, Metal::kPixelFormatBGRA8Unorm, true, 7},
        // Source alpha, one minus source alpha.
        {5, 10, 15, Metal::kPixelFormatBGRA8Unorm, true, 15},
        {5, 10, 15, Metal::kPixelFormatInvalid, false, 15},
    };
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputGeneric0);
    VertexDeclaration* declaration = PositionAndColor(*m_Device);
    for (const auto& c : cases)
    {
        GfxBlendState blend;
        // Colour and alpha get the same factors, so checking one source and one destination factor
        // below covers both halves of the translation.
        blend.srcBlend = blend.srcBlendAlpha = BlendMode(c.src);
        blend.dstBlend = blend.dstBlendAlpha = BlendMode(c.dst);
        blend.renderTargetWriteMask = c.mask;
        MetalPipelineKey key = Key(blend, channels, declaration);
        // Replaces the BGRA8 format set by Key, which has to happen before the lookup because the
        // format is part of the key.
        key.colorFormats[0] = c.format;
        Metal::RenderPipelineState* pipeline = Pipeline(key);
        ASSERT_NE(pipeline, nullptr);
        const Metal::RenderPipelineColorAttachmentDescriptor* color = pipeline->ColorAttachment(0);
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->blendingEnabled, c.enabled) << int(c.src) << " " << int(c.mask);
        EXPECT_EQ(color->writeMask, c.writeMask) << int(c.src) << " " << int(c.mask);
        // Engine factors 5 and 10 become Metal's 4 and 5. The row with the invalid format is left
        // out, since its blending is off.
        if (c.src == 5 && c.enabled)
        {
            EXPECT_EQ(color->sourceRGBBlendFactor, 4u);
            EXPECT_EQ(color->destinationAlphaBlendFactor, 5u);
        }
    }
}

// Vertex stream 0 arrives in buffer 1. A channel that is bound but not in the declaration reads a
// default float4 from buffer 5 instead, so the shader input still has a source.
TEST_F(MetalPipelines, AnAbsentChannelReadsTheDefaultStreamThroughLayoutFive)
{
    // Generic attribute 0 from the position, 3 from the normal (absent).
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputGeneric0);
    channels.Bind(kShaderChannelNormal, kVertexInputGeneric0 + 3);
    Metal::RenderPipelineState* pipeline =
        Pipeline(Key(GfxBlendState(), channels, PositionAndColor(*m_Device)));
    ASSERT_NE(pipeline, nullptr);
    const Metal::VertexDescriptor* vertex = pipeline->GetVertexDescriptor();
    ASSERT_NE(vertex, nullptr);
    ASSERT_TRUE(vertex->attributes[0]);
    EXPECT_EQ(vertex->attributes[0]->format, 30u);  // float3
    EXPECT_EQ(vertex->attributes[0]->bufferIndex, 1u);
    ASSERT_TRUE(vertex->attributes[3]);
    EXPECT_EQ(vertex->attributes[3]->format, 31u);  // the default float4
    EXPECT_EQ(vertex->attributes[3]->bufferIndex, 5u);
    // Attribute 1 was never bound, so it gets no entry, unlike attribute 3, which was bound to an
    // absent channel.
    EXPECT_FALSE(vertex->attributes[1]);
    ASSERT_TRUE(vertex->layouts[1]);
    EXPECT_EQ(vertex->layouts[1]->stride, 24u);
    EXPECT_EQ(vertex->layouts[1]->stepFunction, Metal::kVertexStepFunctionPerVertex);
    ASSERT_TRUE(vertex->layouts[5]);
    // One float4 takes 16 bytes. The constant step function with rate 0 gives every vertex the
    // same value, so the default buffer needs no data per vertex.
    EXPECT_EQ(vertex->layouts[5]->stride, 16u);
    EXPECT_EQ(vertex->layouts[5]->stepFunction, Metal::kVertexStepFunctionConstant);
    EXPECT_EQ(vertex->layouts[5]->stepRate, 0u);
    EXPECT_FALSE(vertex->layouts[2]);
}

// With fixedFunctionChannels set, attributes are numbered by counting the bound inputs instead of
// by input number. Inputs 0, 1 and 4 therefore become attributes 0, 1 and 2.
TEST_F(MetalPipelines, FixedFunctionInputsArePackedInInputOrder)
{
    // Position to input 0, colour to input 1, no normal, texture coordinate 0
    // (absent in the declaration) to input 4.
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);
    channels.Bind(kShaderChannelColor, kVertexInputColor);
    channels.Bind(kShaderChannelTexCoord0, kVertexInputTexCoord0);
    MetalPipelineKey key = Key(GfxBlendState(), channels, PositionAndColor(*m_Device));
    key.fixedFunctionChannels = 1;
    Metal::RenderPipelineState* pipeline = Pipeline(key);
    ASSERT_NE(pipeline, nullptr);
    const Metal::VertexDescriptor* vertex = pipeline->GetVertexDescriptor();
    // Float3 for the position, the packed four-byte colour, and the default float4 for the absent
    // texture coordinate, which is why the last one reads buffer 5.
    const uint64_t formats[3] = {30, 9, 31};
    const uint64_t buffers[3] = {1, 1, 5};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(vertex->attributes[i]) << i;
        EXPECT_EQ(vertex->attributes[i]->format, formats[i]) << i;
        EXPECT_EQ(vertex->attributes[i]->bufferIndex, buffers[i]) << i;
    }
    EXPECT_EQ(vertex->attributes[1]->offset, 12u);
    // Nothing stays behind at the unpacked position: input 4 has moved down to attribute 2.
    EXPECT_FALSE(vertex->attributes[3]);
    EXPECT_FALSE(vertex->attributes[4]);
}

TEST_F(MetalPipelines, TheFragmentLabelNamesThePipelineAndEqualKeysShareIt)
{
    // The program is named before the first lookup, so the name is there when the pipeline gets
    // its label.
    m_Device->SetGpuProgramName(m_Fragment, "Hidden/Shade");
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputGeneric0);
    const MetalPipelineKey key = Key(GfxBlendState(), channels, PositionAndColor(*m_Device));
    Metal::RenderPipelineState* pipeline = Pipeline(key);
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->Label(), "Hidden/Shade");
    EXPECT_EQ(Pipeline(key), pipeline);
    // Two lookups with one key have made one creation call.
    EXPECT_EQ(m_Metal->CountCalls("newRenderPipelineStateWithDescriptor:"), 1);
}

TEST_F(MetalPipelines, KeysTakingTurnsKeepTheirOwnPipelinesUntilTheCacheIsCleared)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputGeneric0);
    VertexDeclaration* declaration = PositionAndColor(*m_Device);
    const MetalPipelineKey opaque = Key(GfxBlendState(), channels, declaration);
    // Differs from the first key in nothing but the stride, so two separate pipelines show that
    // the stride takes part in the comparison.
    MetalPipelineKey narrow = opaque;
    narrow.strides[0] = 12;
    Metal::RenderPipelineState* first = Pipeline(opaque);
    Metal::RenderPipelineState* second = Pipeline(narrow);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Each turn asks for one key twice and then for the other, which covers both a repeat of the
    // last key and a change of key. None of these lookups may create a pipeline.
    for (int turn = 0; turn < 3; ++turn)
    {
        EXPECT_EQ(Pipeline(opaque), first) << turn;
        EXPECT_EQ(Pipeline(opaque), first) << turn;
        EXPECT_EQ(Pipeline(narrow), second) << turn;
    }
    EXPECT_EQ(m_Metal->CountCalls("newRenderPipelineStateWithDescriptor:"), 2);

    m_Device->GetStateCaches().Clear();
    EXPECT_EQ(m_Device->GetStateCaches().PipelineCount(), 0u);
    // Only checked for null: clearing may have freed the old object, so a new one could have the
    // same address and comparing pointers would prove nothing.
    EXPECT_NE(Pipeline(narrow), nullptr);
    EXPECT_EQ(m_Metal->CountCalls("newRenderPipelineStateWithDescriptor:"), 3);
    // Only the narrow key was looked up after clearing, so the cache holds one pipeline although
    // three were created in total.
    EXPECT_EQ(m_Device->GetStateCaches().PipelineCount(), 1u);
}

// A failure is stored as a null entry. The second lookup finds it, so creation is not tried again
// and the message is not repeated for each draw with that key.
TEST_F(MetalPipelines, ARefusedPipelineIsLoggedOnceAndCachedAsNone)
{
    m_Metal->SetPipelineCreationFails(true);
    ChannelAssigns channels;
    const MetalPipelineKey key = Key(GfxBlendState(), channels, PositionAndColor(*m_Device));
    ConsoleCapture console;
    EXPECT_EQ(Pipeline(key), nullptr);
    EXPECT_EQ(Pipeline(key), nullptr);
    EXPECT_EQ(ConsoleCapture::Texts(),
              std::vector<std::string>{"Metal: Error creating pipeline state: Pipeline creation "
                                       "failed\nThe stand-in was told to fail\n"});
    EXPECT_EQ(m_Device->GetStateCaches().PipelineCount(), 1u);
}

TEST_F(MetalPipelines, DepthStencilObjectsAreNumberedAndBuildOnlyTheFacesThatTest)
{
    GfxStencilState stencil;
    stencil.stencilFuncFront = kFuncEqual;
    stencil.stencilPassOpFront = kStencilOpReplace;
    // A disabled compare function leaves that face out of the descriptor, as the check on the back
    // face shows.
    stencil.stencilFuncBack = kFuncDisabled;
    stencil.readMask = 0x0F;
    MetalDepthStencilKey first;
    first.depth = m_Device->CreateDepthState(GfxDepthState());
    first.stencil = m_Device->CreateStencilState(stencil);
    Metal::DepthStencilState* a = m_Device->GetStateCaches().GetDepthStencilState(first);
    ASSERT_NE(a, nullptr);
    // The number in the label counts from 0 within the cache, and the next new object becomes #1.
    EXPECT_EQ(a->Label(), "DepthState_#0");
    const Metal::DepthStencilDescriptor& d = a->Descriptor();
    EXPECT_EQ(d.depthCompareFunction, 3u);  // less or equal
    EXPECT_TRUE(d.depthWriteEnabled);
    ASSERT_TRUE(d.frontFaceStencil);
    EXPECT_EQ(d.frontFaceStencil->stencilCompareFunction, 2u);
    EXPECT_EQ(d.frontFaceStencil->depthStencilPassOperation, 2u);
    EXPECT_EQ(d.frontFaceStencil->readMask, 0x0Fu);
    EXPECT_FALSE(d.backFaceStencil);

    MetalDepthStencilKey second = first;
    // Same depth state without a stencil state: a distinct key, whose object has no face
    // descriptors.
    second.stencil = nullptr;
    Metal::DepthStencilState* b = m_Device->GetStateCaches().GetDepthStencilState(second);
    EXPECT_EQ(b->Label(), "DepthState_#1");
    EXPECT_FALSE(b->Descriptor().frontFaceStencil);
    EXPECT_EQ(m_Device->GetStateCaches().GetDepthStencilState(first), a);
}

// With an inverted projection, systems before 8.1 get the back function in the front descriptor.
// Front is equal (2) and back is not equal (5), so the number found tells which face was used.
TEST_F(MetalPipelines, OlderSystemsSwapTheFacesUnderAnInvertedProjection)
{
    GfxStencilState stencil;
    stencil.stencilFuncFront = kFuncEqual;
    stencil.stencilFuncBack = kFuncNotEqual;
    MetalDepthStencilKey key;
    key.depth = m_Device->CreateDepthState(GfxDepthState());
    key.stencil = m_Device->CreateStencilState(stencil);
    key.invertProjection = 1;
    const struct
    {
        bool atLeast81;
        uint64_t front;
    } cases[] = {{true, 2}, {false, 5}};
    for (const auto& c : cases)
    {
        SetSystemVersionAtLeast81(c.atLeast81);
        // The key is the same in both cases, so a shared cache would return the object built under
        // the first system version. A new cache forces a second build.
        StateCachesMetal caches;
        Metal::DepthStencilState* state = caches.GetDepthStencilState(key);
        ASSERT_TRUE(state->Descriptor().frontFaceStencil);
        EXPECT_EQ(state->Descriptor().frontFaceStencil->stencilCompareFunction, c.front)
            << c.atLeast81;
    }
}

TEST(MetalTranslationTables, EngineValuesMapToMetalValues)
{
    EXPECT_EQ(MetalBlendFactor(2), 6u);
    EXPECT_EQ(MetalBlendFactor(10), 5u);
    EXPECT_EQ(MetalBlendOperation(4), 4u);
    // An operation number outside the table falls back to 0, which is add in Metal.
    EXPECT_EQ(MetalBlendOperation(20), 0u);
    // Both 0 and 8 give 7, the function that always passes.
    EXPECT_EQ(MetalCompareFunction(0), 7u);
    EXPECT_EQ(MetalCompareFunction(8), 7u);
    EXPECT_EQ(MetalStencilOperation(8), 0u);
    // Metal has no quad primitive, so quads are drawn as triangles (3).
    EXPECT_EQ(MetalPrimitiveType(kPrimitiveQuads), 3u);
    EXPECT_EQ(MetalPrimitiveType(kPrimitivePoints), 0u);
    // A result of 0 is Metal's invalid format, given here for a single half float and for a 32-bit
    // integer. A colour is four normalized bytes even when its dimension says 1.
    const struct
    {
        int format, dimension;
        uint64_t metal;
    } formats[] = {
        {kChannelFormatFloat, 1, 28},  {kChannelFormatFloat, 4, 31}, {kChannelFormatFloat16, 2, 25},
        {kChannelFormatFloat16, 1, 0}, {kChannelFormatColor, 1, 9},  {kChannelFormatByte, 4, 3},
        {kChannelFormatUInt32, 1, 0},
    };
    for (const auto& f : formats)
        EXPECT_EQ(MetalVertexFormat(f.format, f.dimension), f.metal)
            << f.format << " " << f.dimension;
}
}  // namespace
