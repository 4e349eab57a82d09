/*
 * Issues draws through the Metal device with one small pair of programs and checks what reaches
 * the encoder and what is skipped because it is already set. The fixture builds the programs,
 * their parameters, one vertex stream and default states; SetShaders then supplies the values and
 * Draw sends the ranges. Tests that count the calls of a draw clear the log just before it.
 * Constants are checked in the ring buffer itself, at the offset taken from the recorded binding,
 * so the order of shaders, log clearing and draw matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxMetal/GpuProgramMetal.h"
#include "Runtime/GfxMetal/Tests/MetalTestDevice.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Calls of the log that start with the prefix.
std::vector<std::string> CallsStartingWith(const Metal::Device& device, const std::string& prefix)
{
    std::vector<std::string> found;
    // A backward search from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const std::string& call : device.Calls())
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
    return found;
}

// The words of a recorded call.
std::vector<std::string> Words(const std::string& call)
{
    // Splits at white space. In "setVertexBuffer:offset:atIndex: Block0 64 0" word 1 is the
    // buffer, word 2 the offset and the last word the index. A buffer name with a space in it
    // would shift these positions.
    std::istringstream in(call);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

class MetalDraws : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because everything below uses its device.
        MetalDeviceTest::SetUp();
        m_Vertex = CreateGpuProgramMetal(
            "metal_vs\nvertex float4 xlatMtlMain(uint v [[vertex_id]]) { return 0; }\n");
        m_Fragment =
            CreateGpuProgramMetal("metal_fs\nfragment half4 xlatMtlMain() { return 0; }\n");
        // The block's 80 bytes are 16 for the colour at offset 0 and 64 for the 4x4 matrix at
        // offset 16.
        const int buffer = m_VertexParams.AddConstantBuffer(1, 80, 0);
        m_VertexParams.AddVectorParam(0, kMetalValueFloat, 4, "_Color", buffer, nullptr);
        m_VertexParams.AddMatrixParam(16, kMetalValueFloat, "glstate_matrix_mvp", 4, 4, buffer,
                                      nullptr);
        m_VertexParams.Finalize();
        m_FragmentParams.AddTextureParam(0, 0, "_MainTex", kTexDim2D, nullptr);
        m_FragmentParams.Finalize();

        VertexChannelsLayout layout;
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        m_Declaration = m_Device->GetVertexDeclaration(layout);
        m_Channels.Bind(kShaderChannelVertex, kVertexInputGeneric0);
        m_Vertices = m_Device->CreateVertexBuffer();
        // Twelve vertices of three floats, 144 bytes in all. That covers the largest draw below,
        // which takes 9 vertices.
        const std::vector<float> positions(3 * 12, 0.5f);
        m_Device->UpdateVertexBuffer(m_Vertices, kGfxBufferStatic, 0, positions.size() * 4,
                                     positions.data(), 0);
        m_Stream.buffer = m_Vertices;
        m_Stream.stride = 12;
        GfxRasterState raster;
        // A draw depends on raster, depth and blend state, so defaults are set here and a test
        // changes only the one it is about.
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        m_Device->SetDepthState(m_Device->CreateDepthState(GfxDepthState()));
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()), 0.0f);
    }
    void TearDown() override
    {
        // The objects made here are released while the device still exists. The base fixture goes
        // last.
        m_Device->DeleteVertexBuffer(m_Vertices);
        TAVIX_DELETE(m_Vertex, kMemGfxDevice);
        TAVIX_DELETE(m_Fragment, kMemGfxDevice);
        MetalDeviceTest::TearDown();
    }

    // The pass's programs with the colour as the vertex program's value.
    void SetShaders(float red)
    {
        // Only the colour is passed. The matrix of the same block comes from the device's own
        // transforms, as the first test shows.
        const float color[4] = {red, 0.0f, 0.0f, 1.0f};
        TextureBinding texture;
        texture.texture = m_Texture;
        texture.flags = kTexDim2D;
        GpuProgram* programs[kShaderStageCount] = {m_Vertex, m_Fragment};
        GpuProgramParameters* params[kShaderStageCount] = {&m_VertexParams, &m_FragmentParams};
        // One value stream per stage, holding that stage's parameters. Both point at locals of
        // this function, so the values are valid only until the call below returns.
        const uint8_t* buffers[kShaderStageCount] = {reinterpret_cast<const uint8_t*>(color),
                                                     reinterpret_cast<const uint8_t*>(&texture)};
        m_Device->SetShadersThreadable(programs, params, buffers);
    }
    void Draw(const std::vector<DrawBuffersRange>& ranges)
    {
        // Without an index buffer the device issues drawPrimitives calls, which is what the tests
        // look for in the log.
        m_Device->DrawBuffers(nullptr, &m_Stream, 1, ranges.data(), int(ranges.size()),
                              m_Declaration, &m_Channels);
    }
    static DrawBuffersRange Range(int topology, uint32_t vertexCount, uint32_t baseVertex = 0)
    {
        DrawBuffersRange range;
        range.topology = topology;
        range.vertexCount = vertexCount;
        range.baseVertex = baseVertex;
        return range;
    }
    // The constant block bound at vertex index 0 by the call.
    const float* BoundVertexConstants(const std::string& call)
    {
        // The offset is applied to the ring's current buffer, so this is right only as long as the
        // ring has not moved on since the call was recorded. The test with large blocks keeps its
        // own buffer pointer for that reason.
        const std::vector<std::string> words = Words(call);
        return reinterpret_cast<const float*>(
            static_cast<const uint8_t*>(m_Device->GetConstantRing().CurrentBuffer()->Contents()) +
            std::stoull(words[2]));
    }
    std::vector<std::string> ConstantBindings()
    {
        // Vertex index 0 holds the constant block, while the vertex stream is bound at index 1.
        std::vector<std::string> found;
        for (const std::string& call : CallsStartingWith(*m_Metal, "setVertexBuffer:"))
            if (Words(call).back() == "0")
                found.push_back(call);
        return found;
    }

    GpuProgramMetal* m_Vertex = nullptr;
    GpuProgramMetal* m_Fragment = nullptr;
    GpuProgramParameters m_VertexParams;
    GpuProgramParameters m_FragmentParams;
    VertexDeclaration* m_Declaration = nullptr;
    ChannelAssigns m_Channels;
    VertexBuffer* m_Vertices = nullptr;
    VertexStreamSource m_Stream;
    // Stays 0 until a test creates a texture, and SetShaders reads it anew at each call.
    TextureID m_Texture = 0;
};

TEST_F(MetalDraws, TwoDrawsBindTwoOffsetsWithEqualConstants)
{
    Matrix4x4f projection;
    projection.SetIdentity();
    m_Device->SetProjectionMatrix(projection);
    Matrix4x4f world;
    world.SetIdentity();
    // Row 0, column 3 is the translation along x. With identity view and projection it must arrive
    // unchanged in the combined matrix.
    world.Get(0, 3) = 3.0f;
    m_Device->SetViewMatrix(projection);
    m_Device->SetWorldMatrix(world);
    SetShaders(0.25f);
    m_Metal->ClearCalls();
    Draw({Range(kPrimitiveTriangles, 3)});
    Draw({Range(kPrimitiveTriangles, 3)});
    const std::vector<std::string> bindings = ConstantBindings();
    ASSERT_EQ(bindings.size(), 2u);
    // The second draw needs its own copy of the block, because the GPU may not have read the first
    // one yet. Writing in place would change the values of a draw already recorded.
    EXPECT_NE(Words(bindings[0])[2], Words(bindings[1])[2]);
    const float* first = BoundVertexConstants(bindings[0]);
    const float* second = BoundVertexConstants(bindings[1]);
    // The shaders were set once, so the colour of the second block can only have come from the
    // copy made after the first draw.
    EXPECT_EQ(std::memcmp(first, second, 80), 0);
    EXPECT_EQ(first[0], 0.25f);
    EXPECT_EQ(first[3], 1.0f);
    // The model-view-projection's translation, depth mapped to 0..1.
    EXPECT_EQ(first[4 + 12], 3.0f);
    EXPECT_EQ(first[4 + 15], 1.0f);
    EXPECT_EQ(m_Metal->CountCalls("drawPrimitives:vertexStart:vertexCount: 3 0 3"), 2);
}

TEST_F(MetalDraws, ABlockThatDoesNotFitMovesToTheNextRingBufferWithItsValues)
{
    // Two blocks of this size never share a ring buffer.
    constexpr int kBytes = 300000;
    // The second vector sits in the last 16 bytes, from 299984, so checking it shows that the
    // block's tail was carried over too.
    constexpr int kFarOffset = kBytes - 16;
    GpuProgramParameters large;
    const int buffer = large.AddConstantBuffer(1, kBytes, 0);
    large.AddVectorParam(0, kMetalValueFloat, 4, "_Near", buffer, nullptr);
    large.AddVectorParam(kFarOffset, kMetalValueFloat, 4, "_Far", buffer, nullptr);
    large.Finalize();
    // The value stream is dense: 16 bytes for the first parameter, then 16 for the second, even
    // though they end up almost 300000 bytes apart in the block.
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    GpuProgram* programs[kShaderStageCount] = {m_Vertex, m_Fragment};
    GpuProgramParameters* params[kShaderStageCount] = {&large, &m_FragmentParams};
    TextureBinding texture;
    const uint8_t* buffers[kShaderStageCount] = {reinterpret_cast<const uint8_t*>(values),
                                                 reinterpret_cast<const uint8_t*>(&texture)};
    // Set once, before the loop. The second and third draw therefore live on the values copied
    // from the block before.
    m_Device->SetShadersThreadable(programs, params, buffers);
    const ConstantBufferRingMetal& ring = m_Device->GetConstantRing();
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // Named so that the binding shows which buffer it took.
        Metal::Buffer* current = ring.CurrentBuffer();
        const std::string name = "Block" + std::to_string(i);
        current->SetLabel(name);
        const int index = ring.CurrentIndex();
        m_Metal->ClearCalls();
        Draw({Range(kPrimitiveTriangles, 3)});
        const std::vector<std::string> bindings = ConstantBindings();
        ASSERT_EQ(bindings.size(), 1u);
        const std::vector<std::string> words = Words(bindings[0]);
        EXPECT_EQ(words[1], name);
        // The first block may start behind constants the ring has already handed out. The later
        // ones open a new buffer and must start at 0.
        if (i > 0)
        {
            EXPECT_EQ(words[2], "0");
        }
        // Read through the saved pointer, because the draw has already moved the ring to its next
        // buffer.
        const uint8_t* block =
            static_cast<const uint8_t*>(current->Contents()) + std::stoull(words[2]);
        EXPECT_EQ(std::memcmp(block, values, 16), 0);
        EXPECT_EQ(std::memcmp(block + kFarOffset, values + 4, 16), 0);
        // Its copy for the next draw did not fit behind it.
        EXPECT_EQ(ring.CurrentIndex(), (index + 1) % ConstantBufferRingMetal::kBufferCount);
    }
}

TEST_F(MetalDraws, ADrawWithAKeySeenBeforeBuildsNoPipeline)
{
    SetShaders(1.0f);
    // Differs from the default in its blend factors alone, which is enough to need a second
    // pipeline.
    GfxBlendState additive;
    additive.srcBlend = additive.dstBlend = kBlendOne;
    const DeviceBlendState* blends[] = {m_Device->CreateBlendState(GfxBlendState()),
                                        m_Device->CreateBlendState(additive)};
    const char kBuild[] = "newRenderPipelineStateWithDescriptor:";
    std::string pipelines[2];
    for (int i = 0; i < 2; ++i)
    {
        m_Device->SetBlendState(blends[i], 0.0f);
        m_Metal->ClearCalls();
        Draw({Range(kPrimitiveTriangles, 3)});
        EXPECT_EQ(m_Metal->CountCalls(kBuild), 1) << i;
        // The recorded call names the pipeline, so comparing the text compares the objects. If
        // nothing was recorded, at() throws and the test fails.
        pipelines[i] = CallsStartingWith(*m_Metal, "setRenderPipelineState:").at(0);
    }
    EXPECT_NE(pipelines[0], pipelines[1]);
    // Back to the first key: its pipeline again, set on the encoder, not built.
    m_Device->SetBlendState(blends[0], 0.0f);
    m_Metal->ClearCalls();
    Draw({Range(kPrimitiveTriangles, 3)});
    // The second draw finds the pipeline already set on the encoder, so two draws leave a single
    // call in the log.
    Draw({Range(kPrimitiveTriangles, 3)});
    EXPECT_EQ(m_Metal->CountCalls(kBuild), 0);
    EXPECT_EQ(CallsStartingWith(*m_Metal, "setRenderPipelineState:"),
              std::vector<std::string>{pipelines[0]});
    EXPECT_EQ(m_Device->GetStateCaches().PipelineCount(), 2u);
}

TEST_F(MetalDraws, RangesOfOneBaseVertexSetTheStreamsOnce)
{
    SetShaders(1.0f);
    m_Metal->ClearCalls();
    // Three ranges share base vertex 0 and the last one uses 2. With a stride of 12 its stream
    // moves to offset 2 * 12 = 24, so the base vertex is applied through the stream's binding.
    Draw({Range(kPrimitiveTriangles, 3), Range(kPrimitiveTriangles, 3),
          Range(kPrimitiveTriangles, 3), Range(kPrimitiveTriangles, 3, 2)});
    std::vector<std::string> streams;
    for (const std::string& call : CallsStartingWith(*m_Metal, "setVertexBuffer:"))
        if (Words(call).back() == "1")
            streams.push_back(Words(call)[2]);
    EXPECT_EQ(streams, (std::vector<std::string>{"0", "24"}));
    EXPECT_EQ(m_Metal->CountCalls("drawPrimitives:"), 4);
    // Each range is a draw call of its own, while the ranges counter rises by one for the whole
    // DrawBuffers call.
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, 4u);
    EXPECT_EQ(m_Device->GetFrameStats().ranges, 1u);
    // The next draw with the same base vertex sets nothing again.
    m_Metal->ClearCalls();
    // The stream is still bound at offset 24 from the last range, so only a new constant block has
    // to be bound.
    Draw({Range(kPrimitiveTriangles, 3, 2)});
    EXPECT_EQ(m_Metal->CountCalls("setVertexBuffer:"), 1);  // the constants only
    EXPECT_EQ(m_Metal->CountCalls("setRenderPipelineState:"), 0);
}

TEST_F(MetalDraws, PrimitivesAreCountedByTopology)
{
    SetShaders(1.0f);
    const struct
    {
        int topology;
        uint32_t count;
        uint64_t metalType;
        uint32_t primitives;
    } cases[] = {
        {kPrimitiveTriangles, 9, 3, 3}, {kPrimitiveTriangleStrip, 6, 4, 4},
        {kPrimitiveQuads, 8, 3, 4},     {kPrimitiveLines, 6, 1, 3},
        {kPrimitiveLineStrip, 5, 2, 4}, {kPrimitivePoints, 7, 0, 7},
    };
    for (const auto& c : cases)
    {
        m_Device->ResetFrameStats();
        m_Metal->ClearCalls();
        Draw({Range(c.topology, c.count)});
        EXPECT_EQ(m_Device->GetFrameStats().primitives, c.primitives) << c.topology;
        // Vertices are counted as the caller passed them, so 8 for the quads as well.
        EXPECT_EQ(m_Device->GetFrameStats().vertices, c.count) << c.topology;
        EXPECT_EQ(m_Metal->CountCalls("drawPrimitives:vertexStart:vertexCount: " +
                                      std::to_string(c.metalType) + " 0 "),
                  1)
            << c.topology;
    }
}

TEST_F(MetalDraws, TexturesAreBoundAgainAfterTheStateIsInvalidated)
{
    m_Texture = m_Device->CreateTextureID();
    const uint8_t pixels[16] = {};
    m_Device->UploadTexture2D(m_Texture, kTexDim2D, pixels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0);
    // The texture was created after the fixture's set-up, so the shaders have to be set again for
    // the binding to pick it up.
    SetShaders(1.0f);
    Draw({Range(kPrimitiveTriangles, 3)});
    EXPECT_EQ(m_Device->GetBoundTexture(kShaderFragment, 0), m_Texture);
    m_Metal->ClearCalls();
    // The same texture in the same slot must not be sent to the encoder a second time.
    SetShaders(1.0f);
    Draw({Range(kPrimitiveTriangles, 3)});
    EXPECT_EQ(m_Metal->CountCalls("setFragmentTexture:atIndex:"), 0);

    // A new pass: every bound texture again, on the new encoder.
    Target(MakeColorSurface(16, 16));
    m_Metal->ClearCalls();
    SetShaders(1.0f);
    Draw({Range(kPrimitiveTriangles, 3)});
    EXPECT_EQ(m_Metal->CountCalls("setFragmentTexture:atIndex: "), 1);
    EXPECT_EQ(m_Metal->CountCalls("setRenderPipelineState:"), 1);
    EXPECT_EQ(m_Metal->CountCalls("setDepthStencilState:"), 1);
    m_Device->DestroyRenderSurface(GetMetalState().renderTargets.color[0]);
}

TEST_F(MetalDraws, CullAndWindingFollowTheRasterStateAndTheFlags)
{
    SetShaders(1.0f);
    // Unknown as the forced mode leaves the raster state's mode in force, and any other value
    // replaces it, as in the second case. An odd negative scale mirrors the triangles, so the
    // winding flips from 0 to 1. With culling off it stays 0 even then.
    const struct
    {
        CullMode rasterCull;
        CullMode forcedCull;
        bool oddNegativeScale;
        const char* cull;
        const char* winding;
    } cases[] = {
        {kCullBack, kCullUnknown, false, "setCullMode: 2", "setFrontFacingWinding: 0"},
        {kCullBack, kCullFront, false, "setCullMode: 1", "setFrontFacingWinding: 0"},
        {kCullBack, kCullUnknown, true, "setCullMode: 2", "setFrontFacingWinding: 1"},
        {kCullOff, kCullUnknown, true, "setCullMode: 0", "setFrontFacingWinding: 0"},
    };
    for (const auto& c : cases)
    {
        GfxRasterState raster;
        raster.cullMode = c.rasterCull;
        raster.depthBias = 2;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        m_Device->SetForceCullMode(c.forcedCull);
        m_Device->SetOddNegativeScale(c.oddNegativeScale);
        m_Metal->ClearCalls();
        Draw({Range(kPrimitiveTriangles, 3)});
        EXPECT_EQ(m_Metal->CountCalls(c.cull), 1) << c.cull << " " << c.forcedCull;
        EXPECT_EQ(m_Metal->CountCalls(c.winding), 1) << c.winding << " " << c.forcedCull;
        EXPECT_EQ(m_Metal->CountCalls("setDepthBias:slopeScale:clamp: 2 0 0"), 1);
        EXPECT_EQ(m_Metal->CountCalls("setTriangleFillMode: 0"), 1);
    }
    // Unchanged state is not applied again.
    m_Metal->ClearCalls();
    // Nothing has changed since the last case, so this draw must leave the cull mode alone.
    Draw({Range(kPrimitiveTriangles, 3)});
    EXPECT_EQ(m_Metal->CountCalls("setCullMode:"), 0);
}

TEST_F(MetalDraws, ADrawWithoutADeclarationDrawsNothing)
{
    SetShaders(1.0f);
    m_Metal->ClearCalls();
    const DrawBuffersRange range = Range(kPrimitiveTriangles, 3);
    // The declaration is the sixth argument. Without it the call returns no error, records no draw
    // and leaves the draw counter at 0.
    m_Device->DrawBuffers(nullptr, &m_Stream, 1, &range, 1, nullptr, &m_Channels);
    EXPECT_EQ(m_Metal->CountCalls("draw"), 0);
    EXPECT_EQ(m_Device->GetFrameStats().drawCalls, 0u);
}

TEST_F(MetalDraws, ViewportAndScissorReachTheOpenEncoder)
{
    RenderSurfaceMetal* target = MakeColorSurface(16, 8);
    Target(target);
    SetShaders(1.0f);
    // Larger than the 16x8 target on purpose of the check: the rectangle must reach the encoder as
    // given, and without waiting for a draw.
    m_Device->SetViewport(RectInt{1, 2, 30, 20});
    m_Device->SetScissorRect(RectInt{3, 4, 5, 6});
    EXPECT_EQ(m_Metal->CountCalls("setViewport: 1 2 30 20"), 1);
    EXPECT_EQ(m_Metal->CountCalls("setScissorRect: 3 4 5 6"), 1);
    m_Device->DisableScissor();
    // Metal has no switch for the scissor test, so turning it off means setting a rectangle that
    // covers the whole 16x8 target.
    EXPECT_EQ(m_Metal->Calls().back(), "setScissorRect: 0 0 16 8");
    // The device keeps the caller's rectangle while the scissor is off, and only the enabled flag
    // changes.
    EXPECT_EQ(m_Device->GetScissorRect().width, 5);
    EXPECT_FALSE(m_Device->IsScissorEnabled());
    m_Device->DestroyRenderSurface(target);
}
}  // namespace
