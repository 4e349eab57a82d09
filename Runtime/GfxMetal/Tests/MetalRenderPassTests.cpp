/*
 * Runs render passes on the test device and checks when an encoder opens and ends, which load and
 * store actions it gets and which pixels result. Setting targets only marks a pass as pending; a
 * clear or BeforeDrawCall opens the encoder, and EndRenderEncoder or different targets end it. The
 * test textures hold real bytes, so clears, resolves, mipmaps, readbacks, screenshots and grabs
 * are compared by content. Readback and screenshots count rows from the bottom while textures
 * store them from the top, and FillRows gives every row its own value to make this visible.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/GfxMetal/Tests/MetalTestDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
using MetalRenderPasses = MetalDeviceTest;

// Every channel differs, so swapped channels show. In bytes it is 64, 128, 191, 255 as RGBA and
// 191, 128, 64, 255 in a BGRA texture.
const ColorRGBA kClearColor(0.25f, 0.5f, 0.75f, 1.0f);

// Fills row r of level 0 of a BGRA8 texture with the byte 10 x (r + 1).
void FillRows(Metal::Texture& texture)
{
    const uint32_t rowBytes = texture.Width() * 4;
    std::vector<uint8_t> rows(rowBytes * texture.Height());
    // Four rows hold 10, 20, 30 and 40 from the top. memset keeps the low 8 bits, so in a taller
    // texture the 32nd row has 320 - 256 = 64.
    for (uint32_t r = 0; r < texture.Height(); ++r)
        std::memset(rows.data() + r * rowBytes, int(10 * (r + 1)), rowBytes);
    texture.ReplaceRegion(Metal::MakeRegion(0, 0, 0, texture.Width(), texture.Height(), 1), 0,
                          rows.data(), rowBytes);
}

// While the pass is only pending, a clear costs no draw: it becomes the load action of the encoder
// that it opens.
TEST_F(MetalRenderPasses, AClearRightAfterSettingTargetsIsThePassLoadActionAndReadsBackExactly)
{
    RenderSurfaceMetal* color = MakeColorSurface(8, 4);
    Target(color);
    EXPECT_EQ(GetMetalState().encoderState, kMetalPassPending);
    m_Device->Clear(kGfxClearColor, kClearColor, 1.0f, 0);
    // Held by reference, so the checks at the end see what the readback has changed in it.
    MetalState& state = GetMetalState();
    EXPECT_EQ(state.encoderState, kMetalEncoding);
    ASSERT_TRUE(state.renderEncoder);
    EXPECT_EQ(state.renderEncoder->ColorAttachment(0).loadAction,
              uint64_t(Metal::kLoadActionClear));
    EXPECT_EQ(state.renderEncoder->ColorAttachment(0).storeAction,
              uint64_t(Metal::kStoreActionStore));
    EXPECT_EQ(state.renderEncoder->DrawCount(), 0);
    EXPECT_EQ(state.renderEncoder->GetViewport().width, 8.0);

    ImageBuffer image(8, 4, kTexFormatRGBA32);
    EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, 8, 4, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* p = image.GetRowPtr(y) + x * 4;
            // The surface stores BGRA and the image is RGBA, so this also checks the channel swap.
            ASSERT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{64, 128, 191, 255}))
                << x << "," << y;
        }
    // The next pass keeps what was read.
    EXPECT_EQ(state.encoderState, kMetalPassPending);
    EXPECT_EQ(state.renderTargets.colorLoadAction[0], 0);
    m_Device->DestroyRenderSurface(color);
}

// Actions matter only when a pass begins, so changing them for the same targets must not split the
// pass that is open.
TEST_F(MetalRenderPasses, ASetupDifferingOnlyInActionsOrTheSecondExtraValueEndsNoPass)
{
    RenderSurfaceMetal* color = MakeColorSurface(4, 4);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kGfxClearColor, kClearColor, 1.0f, 0);
    // Taken after the first setup, so the later comparisons count only changes made by the two
    // setups that follow.
    const uint32_t changes = m_Device->GetFrameStats().renderTargetChanges;
    Metal::RenderCommandEncoder* encoder = GetMetalState().renderEncoder.Get();

    RenderTargetSetup same = setup;
    same.colorLoadAction[0] = 2;
    same.colorStoreAction[0] = 1;
    same.depthLoadAction = 2;
    same.depthStoreAction = 1;
    same.flags = 5;
    m_Device->SetRenderTargets(same);
    EXPECT_EQ(GetMetalState().encoderState, kMetalEncoding);
    // The same encoder, not a new one with equal targets.
    EXPECT_EQ(GetMetalState().renderEncoder.Get(), encoder);
    EXPECT_EQ(m_Device->GetFrameStats().renderTargetChanges, changes);

    RenderTargetSetup other = setup;
    // Another slice means another attachment image, so the open pass has to end.
    other.depthSlice = 1;  // the first extra value is compared
    m_Device->SetRenderTargets(other);
    EXPECT_EQ(GetMetalState().encoderState, kMetalPassPending);
    EXPECT_TRUE(encoder->Ended());
    EXPECT_EQ(m_Device->GetFrameStats().renderTargetChanges, changes + 1);
    m_Device->DestroyRenderSurface(color);
}

TEST_F(MetalRenderPasses, AMultisampledSurfaceResolvesEvenWhenItsContentsAreNotNeeded)
{
    RenderSurfaceMetal* color = MakeColorSurface(4, 4, 4);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    // The action says the contents are not needed, yet the pass resolves: the samples must still
    // reach the single-sampled second texture, which is where the result is read.
    setup.colorStoreAction[0] = 1;
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kGfxClearColor, kClearColor, 1.0f, 0);
    const Metal::PassAttachment& attachment = GetMetalState().renderEncoder->ColorAttachment(0);
    EXPECT_EQ(attachment.storeAction, uint64_t(Metal::kStoreActionMultisampleResolve));
    EXPECT_EQ(attachment.resolveTexture.Get(), color->secondTexture.Get());
    EndRenderEncoder();
    // Read after the encoder has ended, because the resolve is part of ending the pass.
    const uint8_t* pixel = color->secondTexture->Image(0, 0);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{191, 128, 64, 255}));
    m_Device->DestroyRenderSurface(color);
}

TEST_F(MetalRenderPasses, CubeFacesAreClampedToTheSlices)
{
    RenderSurfaceMetal* cube = MakeColorSurface(4, 4, 1, kTexDimCube);
    ASSERT_EQ(cube->texture->TextureType(), uint64_t(Metal::kTextureTypeCube));
    // Pairs of requested face and expected slice. A cube has slices 0 to 5, so 7 becomes 5 and -1
    // becomes 0.
    const int faces[][2] = {{7, 5}, {-1, 0}, {3, 3}};
    for (const auto& face : faces)
    {
        RenderTargetSetup setup;
        setup.color[0] = cube;
        setup.colorCount = 1;
        setup.cubemapFace = face[0];
        m_Device->SetRenderTargets(setup);
        m_Device->Clear(kGfxClearColor, kClearColor, 1.0f, 0);
        EXPECT_EQ(GetMetalState().renderEncoder->ColorAttachment(0).slice, uint64_t(face[1]))
            << face[0];
        EndRenderEncoder();
    }
    // Slice 5 was cleared through the request for face 7, while slice 4 was never a target and
    // still has alpha 0.
    EXPECT_EQ(cube->texture->Image(0, 5)[3], 255);
    EXPECT_EQ(cube->texture->Image(0, 4)[3], 0);
    m_Device->DestroyRenderSurface(cube);
}

TEST_F(MetalRenderPasses, AnAutoMipmappedTargetGetsItsMipmapsWhenThePassEnds)
{
    RenderSurfaceMetal* color =
        MakeColorSurface(4, 4, 1, kTexDim2D, kSurfaceMipmapped | kSurfaceGenerateMips);
    // Sizes 4, 2 and 1 make three levels.
    ASSERT_EQ(color->texture->MipmapLevelCount(), 3u);
    Target(color);
    m_Device->Clear(kGfxClearColor, kClearColor, 1.0f, 0);
    // With the encoder still open only level 0 has been cleared; the smaller levels are filled
    // when the pass ends.
    EXPECT_EQ(color->texture->Image(2, 0)[0], 0);
    EndRenderEncoder();
    EXPECT_EQ(m_Metal->CountCalls("generateMipmapsForTexture:"), 1);
    const uint8_t* smallest = color->texture->Image(2, 0);
    EXPECT_EQ(std::vector<uint8_t>(smallest, smallest + 4),
              (std::vector<uint8_t>{191, 128, 64, 255}));
    // The ended pass forgets colour 0 and depth.
    EXPECT_EQ(GetMetalState().encoderState, kMetalEncoderEnded);
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), nullptr);

    // Mipmapped alone, or generating alone, makes none.
    RenderSurfaceMetal* mipmapped = MakeColorSurface(4, 4, 1, kTexDim2D, kSurfaceMipmapped);
    Target(mipmapped);
    m_Device->Clear(kGfxClearColor, kClearColor, 1.0f, 0);
    EndRenderEncoder();
    // The count still includes the first surface's call, so 1 means that this pass added none.
    EXPECT_EQ(m_Metal->CountCalls("generateMipmapsForTexture:"), 1);
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(mipmapped);
}

// The built-in clear shader as a shader asset.
class MetalClearQuads : public MetalDeviceTest
{
protected:
    // The device comes first, then the scope that holds the asset, and last the global clear
    // shader taken from that scope.
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        m_Scope = std::make_unique<ShaderAssetScope>();
        Shader::SetClearShader(m_Scope->Add(BuiltinShaderText("Internal-Clear.shader")));
    }
    // Undone in reverse: the global pointer is reset before the scope goes, so it never refers to
    // a released shader, and the device outlives both.
    void TearDown() override
    {
        Shader::SetClearShader(nullptr);
        m_Scope.reset();
        MetalDeviceTest::TearDown();
    }

    std::unique_ptr<ShaderAssetScope> m_Scope;
};

// Once the encoder is open, a clear can no longer be a load action, so it is drawn as a quad whose
// pipeline and depth-stencil state restrict it to the requested parts.
TEST_F(MetalClearQuads, ASecondClearInThePassDrawsOneQuadWithTheFlagsPass)
{
    struct Case
    {
        uint32_t flags;
        // A clear of depth alone draws the same quad with mask 0, so the colour stays as it was.
        uint64_t writeMask;
        bool depthWrite;
        bool stencil;  // replaced
    };
    const Case cases[] = {
        {kGfxClearColor, 15, false, false},
        {kGfxClearDepth, 0, true, false},
        {kGfxClearAll, 15, true, true},
    };
    for (const Case& c : cases)
    {
        // Adds the flags to every failure message inside this iteration.
        SCOPED_TRACE(c.flags);
        RenderSurfaceMetal* color = MakeColorSurface(4, 4);
        auto* depth = static_cast<RenderSurfaceMetal*>(
            m_Device->CreateRenderDepthSurface(0, 4, 4, 1, kTexDim2D, 2, 0));
        Target(color, depth);
        // Opens the encoder and is absorbed into its load actions, which leaves the draw count at
        // 0.
        m_Device->Clear(c.flags, kClearColor, 1.0f, 0);
        Metal::RenderCommandEncoder* encoder = GetMetalState().renderEncoder.Get();
        ASSERT_NE(encoder, nullptr);
        EXPECT_EQ(encoder->DrawCount(), 0);

        // Forgets the calls of the first clear, so the counts below belong to the second alone.
        m_Metal->ClearCalls();
        m_Device->Clear(c.flags, ColorRGBA(1, 0, 0, 1), 0.5f, 1);
        EXPECT_EQ(GetMetalState().renderEncoder.Get(), encoder);
        EXPECT_EQ(m_Metal->CountCalls("renderCommandEncoderWithDescriptor:"), 0);
        EXPECT_EQ(encoder->DrawCount(), 1);
        // Primitive type 3 is triangles, and six indices make the two triangles of the quad.
        EXPECT_EQ(m_Metal->CountCalls("drawIndexedPrimitives:indexCount:indexType:indexBuffer:"
                                      "indexBufferOffset: 3 6 "),
                  1);

        // The clear shader's Metal programs, reading position and colour.
        const Metal::RenderPipelineState* pipeline = encoder->PipelineState();
        ASSERT_NE(pipeline, nullptr);
        EXPECT_EQ(pipeline->VertexFunction()->FunctionName(), "xlatMtlMain");
        EXPECT_EQ(pipeline->ColorAttachment(0)->writeMask, c.writeMask);
        const Metal::VertexDescriptor* vertices = pipeline->GetVertexDescriptor();
        EXPECT_TRUE(vertices->attributes[0]);
        EXPECT_TRUE(vertices->attributes[1]);
        const Metal::DepthStencilDescriptor& depthStencil =
            encoder->GetDepthStencilState()->Descriptor();
        // The always function lets the quad write its depth whatever value is already there.
        EXPECT_EQ(depthStencil.depthCompareFunction, 7u);
        EXPECT_EQ(depthStencil.depthWriteEnabled, c.depthWrite);
        // A stencil descriptor is present in all three cases; only its pass operation tells
        // whether the stencil is replaced or kept.
        ASSERT_TRUE(depthStencil.frontFaceStencil);
        EXPECT_EQ(depthStencil.frontFaceStencil->depthStencilPassOperation,
                  c.stencil ? 2u : 0u);  // replace, keep

        EndRenderEncoder();
        m_Device->DestroyRenderSurface(color);
        m_Device->DestroyRenderSurface(depth);
    }
}

TEST_F(MetalRenderPasses, DepthAndStencilAttachmentsFollowTheSetup)
{
    RenderSurfaceMetal* color = MakeColorSurface(4, 4);
    auto* depth = static_cast<RenderSurfaceMetal*>(
        m_Device->CreateRenderDepthSurface(0, 4, 4, 1, kTexDim2D, 2, 0));
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    // The clear below does not include colour, so this don't-care action has to reach the
    // attachment unchanged, while depth and stencil switch to clearing.
    setup.colorLoadAction[0] = 2;
    setup.depthStoreAction = 1;
    m_Device->SetRenderTargets(setup);
    m_Device->Clear(kGfxClearDepth | kGfxClearStencil, kClearColor, 0.5f, 3);
    Metal::RenderCommandEncoder* encoder = GetMetalState().renderEncoder.Get();
    EXPECT_EQ(encoder->ColorAttachment(0).loadAction, uint64_t(Metal::kLoadActionDontCare));
    EXPECT_EQ(encoder->DepthAttachment().loadAction, uint64_t(Metal::kLoadActionClear));
    EXPECT_EQ(encoder->DepthAttachment().storeAction, uint64_t(Metal::kStoreActionDontCare));
    // The stencil lives in the second texture of the depth surface.
    EXPECT_EQ(encoder->StencilAttachment().texture.Get(), depth->secondTexture.Get());
    EXPECT_EQ(encoder->StencilAttachment().loadAction, uint64_t(Metal::kLoadActionClear));
    float cleared;
    // Read before the pass ends, since depth has a don't-care store action and its contents are
    // undefined afterwards. The copy turns the four bytes into a float.
    std::memcpy(&cleared, depth->texture->Image(0, 0), 4);
    EXPECT_EQ(cleared, 0.5f);
    EXPECT_EQ(depth->secondTexture->Image(0, 0)[0], 3);
    EndRenderEncoder();
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
}

TEST_F(MetalRenderPasses, ReadbackOfTheBottomRowsReadsTheLastTextureRowsFlipped)
{
    RenderSurfaceMetal* color = MakeColorSurface(4, 4);
    FillRows(*color->texture);
    Target(color);
    // Half the height of the surface, so reading from the wrong end would give 10 and 20 instead
    // of 40 and 30.
    ImageBuffer image(4, 2, kTexFormatRGBA32);
    EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, 4, 2, 0, 0));
    // Engine rows 0 and 1 are texture rows 3 and 2.
    EXPECT_EQ(image.GetRowPtr(0)[0], 40);
    EXPECT_EQ(image.GetRowPtr(1)[0], 30);
    m_Device->DestroyRenderSurface(color);
}

// The source rectangle is in surface coordinates from the bottom left, and destX and destY place
// its corner in the image. The answer is false when clipping leaves no pixel.
struct ReadCase
{
    const char* name;
    int x, y, width, height, destX, destY;
    bool answer;
    // Per pixel of the 4 x 4 destination (row 0 first): the surface row it
    // shows, counted from the bottom from 1; -1 untouched.
    int rows[16];
};

// Clipping on one side must shift the other side as well. Reading from (-2, -1) leaves image
// columns 0 and 1 and row 0 untouched, and image pixel (2, 1) shows the surface's bottom left
// pixel.
TEST_F(MetalRenderPasses, ReadbackRectanglesAreClippedToTheSurfaceAndTheImage)
{
    const ReadCase cases[] = {
        {"inside", 0, 0, 4, 4, 0, 0, true, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}},
        {"left and below the surface",
         -2,
         -1,
         4,
         4,
         0,
         0,
         true,
         {-1, -1, -1, -1, -1, -1, 1, 1, -1, -1, 2, 2, -1, -1, 3, 3}},
        {"past the top right",
         2,
         2,
         4,
         4,
         0,
         0,
         true,
         {3, 3, -1, -1, 4, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"destination past the image",
         0,
         0,
         4,
         4,
         3,
         3,
         true,
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1}},
        {"destination before the image",
         0,
         0,
         4,
         4,
         -3,
         -3,
         true,
         {4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"wholly outside the surface",
         10,
         10,
         2,
         2,
         0,
         0,
         false,
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"wholly outside the image",
         0,
         0,
         2,
         2,
         4,
         0,
         false,
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"empty",
         0,
         0,
         0,
         4,
         0,
         0,
         false,
         {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    RenderSurfaceMetal* color = MakeColorSurface(4, 4);
    FillRows(*color->texture);
    for (const ReadCase& c : cases)
    {
        Target(color);
        // The image inside a guarded block, so that a write outside shows.
        std::vector<uint8_t> block(16 + 4 * 4 * 4 + 16, 0xEE);
        // Starts 16 bytes into the block and uses 16 bytes per row, which leaves 16 guard bytes at
        // each end.
        ImageReference image(4, 4, 16, kTexFormatRGBA32, block.data() + 16);
        EXPECT_EQ(m_Device->ReadbackImage(image, c.x, c.y, c.width, c.height, c.destX, c.destY),
                  c.answer)
            << c.name;
        for (int i = 0; i < 16; ++i)
        {
            // Turns a row counted from the bottom into its fill: row 1 gives 10 x (4 - 1 + 1) = 40
            // and row 4 gives 10.
            const int expected = c.rows[i] < 0 ? 0xEE : 10 * (4 - c.rows[i] + 1);
            EXPECT_EQ(block[16 + i * 4], expected) << c.name << " pixel " << i;
        }
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(block[i], 0xEE) << c.name;
            EXPECT_EQ(block[block.size() - 1 - i], 0xEE) << c.name;
        }
        // Clipping has to happen before Metal is called, so the test device must not have refused
        // anything.
        EXPECT_TRUE(m_Metal->Refusals().empty()) << c.name;
    }
    m_Device->DestroyRenderSurface(color);
}

TEST_F(MetalRenderPasses, ScreenshotsAreClippedToTheBackBuffer)
{
    // Starting the frame sets up the back buffer texture that the next line fills.
    MetalStartFrame(GetMainDisplayColorSurface(), GetMainDisplayDepthSurface());
    FillRows(*GetMetalState().backBufferColor.texture);
    // Room for 4 x 4 pixels and four guard bytes behind them.
    std::vector<uint8_t> rgba(4 * 4 * 4 + 4, 0xEE);
    // Two columns and the bottom row lie outside.
    EXPECT_TRUE(m_Device->CaptureScreenshot(kScreenWidth - 2, -1, 4, 4, rgba.data()));
    EXPECT_EQ(rgba[0], 0xEE);                      // (0, 0) below the screen
    EXPECT_EQ(rgba[4 * 4 + 0], uint8_t(10 * 32));  // row 1 = the screen's bottom row
    EXPECT_EQ(rgba[4 * 4 + 2 * 4], 0xEE);          // column 2 past the right edge
    EXPECT_EQ(rgba[rgba.size() - 1], 0xEE);
    // Starts exactly at the right edge, so no column is left and the answer is false.
    EXPECT_FALSE(m_Device->CaptureScreenshot(kScreenWidth, 0, 4, 4, rgba.data()));
    // After a capture, drawing can go on: a pass is pending and a command buffer is available.
    EXPECT_EQ(GetMetalState().encoderState, kMetalPassPending);
    EXPECT_TRUE(MetalGetCommandBuffer() != nullptr);
}

TEST_F(MetalRenderPasses, GrabbingCopiesEqualFormatsAndConvertsOthers)
{
    RenderSurfaceMetal* source = MakeColorSurface(4, 4);
    FillRows(*source->texture);
    RenderSurfaceMetal* same = MakeColorSurface(2, 2);
    RenderSurfaceMetal* half = MakeColorSurface(2, 2, 1, kTexDim2D, 0, 2);  // RGBA16Float
    // Without an open encoder nothing happens.
    Target(source);
    // The pass is still pending here, and a grab takes effect only while an encoder is open, so
    // the destination stays zero.
    m_Device->GrabIntoRenderTexture(same, nullptr, 0, 0, 2, 2);
    EXPECT_EQ(same->texture->Image(0, 0)[0], 0);

    m_Device->BeforeDrawCall();
    // Here y counts texture rows directly: the rectangle at (1, 2) covers rows 2 and 3, which hold
    // 30 and 40 and arrive in that order.
    m_Device->GrabIntoRenderTexture(same, nullptr, 1, 2, 2, 2);
    EXPECT_EQ(m_Metal->CountCalls("copyFromTexture:"), 1);
    EXPECT_EQ(same->texture->Image(0, 0)[0], 30);
    // Two pixels of four bytes make a row, so this is the start of the second one.
    EXPECT_EQ(same->texture->Image(0, 0)[2 * 4], 40);
    EXPECT_EQ(GetMetalState().encoderState, kMetalPassPending);

    // The previous grab ended its pass, so an encoder has to be opened again before the next grab.
    Target(source);
    m_Device->BeforeDrawCall();
    m_Device->GrabIntoRenderTexture(half, nullptr, 0, 0, 2, 2);
    uint16_t value;
    std::memcpy(&value, half->texture->Image(0, 0), 2);
    EXPECT_NE(value, 0);  // a half float, converted from the bottom rows
    for (RenderSurfaceMetal* surface : {source, same, half})
        m_Device->DestroyRenderSurface(surface);
}
}  // namespace
