/*
 * Follows a Metal device from creation to a finished frame: a missing system device, the caps
 * table, the state after construction, then one frame through clear, present, final blit and
 * completion. The creation tests do without the device fixture, because they check steps that come
 * before a working device. The frame test replaces the front end's present through ScopedPresent,
 * so the test's own callback blits, presents the drawable and commits. Results are read from the
 * log of recorded Metal calls, from the shared Metal state and from the pixels of the back buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/DisplayPresent.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/GfxMetal/Tests/MetalTestDevice.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// The front end's present replaced for one test.
class ScopedPresent
{
public:
    // The exchange saves the installed entries and puts Run in their place in one step. The entry
    // is a plain function without an object, so the callable has to sit in a static member. For
    // that reason two of these must not be alive at once: the inner one's destructor would leave
    // the outer one with an empty callable.
    explicit ScopedPresent(std::function<void(const PresentedFrame&)> present)
        : m_Saved(std::exchange(g_DisplayPresentCalls.EntriesForTests(), {&Run}))
    {
        s_Present = std::move(present);
    }
    ~ScopedPresent()
    {
        // The saved entries go back first, so Run is no longer installed when its callable is
        // cleared. Calling an empty std::function throws.
        g_DisplayPresentCalls.EntriesForTests() = m_Saved;
        s_Present = nullptr;
    }
    // A copy would restore the entries a second time and clear the callable while the first object
    // still needs it.
    ScopedPresent(const ScopedPresent&) = delete;
    ScopedPresent& operator=(const ScopedPresent&) = delete;

private:
    static void Run(const PresentedFrame& frame) { s_Present(frame); }
    static inline std::function<void(const PresentedFrame&)> s_Present;
    DisplayPresentCalls m_Saved;
};

TEST(MetalDeviceCreation, WithoutADefaultDeviceThereIsNoneAndOnlyTheScreenSizeIsPrinted)
{
    ResetMetalFrontEnd();
    SetMainDisplaySize(320, 480);
    // The window rectangle lives in a global registry and creation overwrites it, so it is saved
    // here and put back at the end for later tests.
    const Rectf savedWindow = GetRenderRegistry().GetWindowRect();
    ConsoleCapture console;
    EXPECT_EQ(CreateGfxDevice(RendererForRenderingAPI(kRenderingAPIMetal), kGfxCreateDirect),
              nullptr);
    // The whole list is compared, so the caps message must not appear: creation stops before the
    // caps are filled in.
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{"Requesting Resolution: 320x480\n",
                                                         "Init: screen size 320x480\n"}));
    // The window takes the display's size even though no device came out of the creation.
    const Rectf window = GetRenderRegistry().GetWindowRect();
    EXPECT_EQ(window.width, 320.0f);
    EXPECT_EQ(window.height, 480.0f);
    GetRenderRegistry().SetWindowRect(savedWindow);
    ResetMetalFrontEnd();
}

TEST(MetalDeviceCreation, CapsAreTheMetalTable)
{
    Metal::Ref<Metal::Device> metal = Metal::MakeRef<Metal::Device>("Stand-in GPU");
    GraphicsCaps caps;
    // An untouched instance to compare with, so the checks on unset fields still hold when a
    // default changes.
    const GraphicsCaps defaults;
    ConsoleCapture console;
    InitMetalCaps(caps, *metal);
    EXPECT_EQ(console.Text(), "Initializing Metal device caps\n");
    EXPECT_STREQ(caps.deviceName.c_str(), "Stand-in GPU");
    EXPECT_STREQ(caps.deviceVendor.c_str(), "Apple");
    EXPECT_STREQ(caps.apiVersionText.c_str(), "Metal");
    EXPECT_STREQ(caps.driverText.c_str(), "Metal");
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_EQ(caps.defaultVertexChannels, 0u);
    EXPECT_EQ(caps.maxAnisotropy, 16);
    EXPECT_EQ(caps.maxTextureImageUnits, 16);
    EXPECT_EQ(caps.maxTextureSize, 4096);
    EXPECT_EQ(caps.maxRenderTargetSize, 4096);
    EXPECT_EQ(caps.maxColorAttachments, 4);
    EXPECT_EQ(caps.npotRenderTextureSupport, 2);
    EXPECT_TRUE(caps.supportsMultisampling);
    EXPECT_TRUE(caps.immediateUsesDynamicVBO);
    EXPECT_TRUE(caps.isPowerVRGPU);
    EXPECT_FALSE(caps.clearsThroughDevice);
    EXPECT_FALSE(caps.isDesktopClass);
    EXPECT_FALSE(caps.isESLevel1);
    // Left at their defaults.
    EXPECT_EQ(caps.supportsComputeShaders, defaults.supportsComputeShaders);
    EXPECT_EQ(caps.supportsInstancing, defaults.supportsInstancing);
    EXPECT_EQ(caps.supportsDXTCompression, defaults.supportsDXTCompression);
    EXPECT_EQ(caps.supportsShadowMaps, defaults.supportsShadowMaps);
    EXPECT_EQ(caps.usesLinearRendering, defaults.usesLinearRendering);
    for (int format = 0; format < kTexFormatCount; ++format)
    {
        // Supported formats come in blocks. The gaps are 9, 21 to 29, 34 to 40 and everything
        // above 47.
        const bool expected = format <= 8 || (format >= 10 && format <= 20) ||
                              (format >= 30 && format <= 33) || (format >= 41 && format <= 47);
        EXPECT_EQ(caps.supportsTextureFormat[format], expected) << format;
    }
    // Sample counts as bit n for n samples: 1, 2 and 4.
    for (int format = 0; format < kRTFormatCount; ++format)
    {
        // Format 10 and those from 20 up are unsupported, and for them both sample masks must be 0
        // as well. The others get 2 + 4 + 16 = 0x16.
        const bool supported = format != 10 && format < 20;
        EXPECT_EQ(caps.supportsRenderTextureFormat[format], supported) << format;
        EXPECT_EQ(caps.renderTextureSampleCounts[format], supported ? 0x16u : 0u) << format;
        EXPECT_EQ(caps.renderTextureSampleCountsSRGB[format], supported ? 0x16u : 0u) << format;
    }
    for (uint32_t mask : caps.depthFormatSampleCounts)
        EXPECT_EQ(mask, 0x16u);
}

TEST(MetalDeviceCreation, GraphicsMemoryIsAQuarterOfThePowerOfTwoAtOrAboveTheInstalledMemory)
{
    // 1000 rounds up to 1024 and gives 256, while 1025 already rounds up to 2048 and gives 512.
    // The quarter is a whole number: 3 becomes 4 and gives 1, but 2 stays 2 and gives 0. Zero
    // memory gives zero.
    const int cases[][2] = {{1000, 256}, {1024, 256}, {1025, 512}, {3, 1}, {2, 0}, {1, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GraphicsMemoryForPhysicalMemory(c[0]), float(c[1])) << c[0];
}

TEST_F(MetalDeviceTest, ConstructionLoadsTheClassesAndSetsTheBaseFields)
{
    MetalState& state = GetMetalState();
    for (int i = 0; i < kMetalDescriptorClassCount; ++i)
    {
        // The assertion ends the test at a class that was not loaded, before the next line
        // dereferences it. Classes and names share one index, so their order must match.
        ASSERT_NE(state.descriptorClasses[i], nullptr) << i;
        EXPECT_EQ(state.descriptorClasses[i]->Name(), kMetalDescriptorClassNames[i]);
    }
    EXPECT_EQ(state.device.Get(), m_Metal.Get());
    EXPECT_EQ(m_Device->GetRenderer(), int(kGfxRendererMetal));
    EXPECT_EQ(m_Device->GetDeviceVariant(), 2);
    EXPECT_EQ(m_Device->GetDeviceOption(), -1);
    EXPECT_TRUE(m_Device->IsThreadable());
    EXPECT_FALSE(m_Device->UsesOpenGLConventions());
    EXPECT_EQ(m_Device->GetLastBegunFrame(), -1);
    EXPECT_EQ(m_Device->GetNativeDevicePointer(), m_Metal.Get());
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), &state.backBufferColor);
    EXPECT_EQ(m_Device->GetBackBufferDepthSurface(), &state.backBufferDepth);
    // Both surfaces are marked as back buffers, and the colorSurface flag tells them apart.
    EXPECT_TRUE(state.backBufferColor.backBuffer && state.backBufferColor.colorSurface);
    EXPECT_TRUE(state.backBufferDepth.backBuffer && !state.backBufferDepth.colorSurface);
    EXPECT_EQ(state.backBufferColor.samples, 1);
    // The first constant block.
    ConstantBufferRingMetal& ring = m_Device->GetConstantRing();
    // Taking the first block leaves the ring at slot 1, yet the buffer there is labelled
    // ConstBuffer_0, so the number in a label is not the slot.
    EXPECT_EQ(ring.CurrentIndex(), 1);
    ASSERT_NE(ring.CurrentBuffer(), nullptr);
    EXPECT_EQ(ring.CurrentBuffer()->Length(), 524288u);
    EXPECT_EQ(ring.CurrentBuffer()->Label(), "ConstBuffer_0");
    // The default stream: (1, 1, 1, 1) read as stream 4.
    ASSERT_NE(m_Device->GetDefaultStreamBuffer(), nullptr);
    const float* ones = static_cast<const float*>(m_Device->GetDefaultStreamBuffer()->Contents());
    EXPECT_EQ(std::vector<float>(ones, ones + 4), std::vector<float>(4, 1.0f));
    const ChannelInfo& channel = m_Device->GetDefaultChannel();
    EXPECT_EQ(channel.stream, 4);
    EXPECT_EQ(channel.dimension, 4);
    EXPECT_EQ(channel.format, 0);
}

TEST_F(MetalDeviceTest, AFrameIsStartedOnceClearedPresentedBlittedAndCompleted)
{
    int displayFrameStarts = 0;
    // Counts how often the display's frame is started, which the repeated BeginFrame below must
    // not increase.
    SetStartFrameRenderingHook([&] { ++displayFrameStarts; });
    // The front end's layer: a drawable of the screen's size.
    Metal::TextureDescriptor drawableDescriptor;
    drawableDescriptor.pixelFormat = Metal::kPixelFormatBGRA8Unorm;
    drawableDescriptor.width = kScreenWidth;
    drawableDescriptor.height = kScreenHeight;
    Metal::Ref<Metal::Texture> drawableTexture =
        m_Metal->NewTextureWithDescriptor(drawableDescriptor);
    drawableTexture->SetLabel("drawable");
    Metal::Ref<Metal::Drawable> drawable = Metal::MakeRef<Metal::Drawable>(drawableTexture);
    RenderSurfaceMetal drawableSurface;
    drawableSurface.texture = drawableTexture;
    drawableSurface.width = kScreenWidth;
    drawableSurface.height = kScreenHeight;
    drawableSurface.colorSurface = 1;
    drawableSurface.backBuffer = 1;

    int presents = 0;
    // Starts with a value other than the expected one, so the later check cannot pass unless the
    // callback has run.
    MetalEncoderState stateAtPresent = kMetalPassPending;
    Metal::Ref<Metal::CommandBuffer> committed;
    const TextureID backBufferID = GetMainDisplayColorSurface()->textureID;
    // The callback refers to the locals above. It is declared after them and so destroyed before
    // them, which means it never outlives what it uses.
    const ScopedPresent present(
        [&](const PresentedFrame& stats)
        {
            ++presents;
            stateAtPresent = GetMetalState().encoderState;
            EXPECT_EQ(stats.screenWidth, kScreenWidth);
            // The order matters. The target is chosen first, Prepare then makes a pipeline for
            // that surface's pixel format, and Blit draws with it. The log below shows the
            // drawable's encoder being opened after the pipeline is built, so setting the target
            // does not open it yet.
            Target(&drawableSurface);
            GetFinalBlitMetal().Prepare(*m_Device, &drawableSurface);
            GetFinalBlitMetal().Blit(*m_Device, backBufferID);
            // The drawable has to be scheduled on the command buffer before the commit, since
            // Metal takes no more commands for a buffer after that.
            MetalGetCommandBuffer()->PresentDrawable(drawable.Get());
            committed = MetalEndFrame();
            committed->Commit();
        });

    m_Metal->ClearCalls();
    MetalStartFrame(GetMainDisplayColorSurface(), GetMainDisplayDepthSurface());
    m_Device->BeginFrame();
    // The second call in the same frame must have no effect on the display.
    m_Device->BeginFrame();
    EXPECT_EQ(displayFrameStarts, 1);
    EXPECT_TRUE(m_Device->IsInsideFrame());
    m_Device->Clear(kGfxClearAll, ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->EndFrame();
    m_Device->PresentFrame();
    EXPECT_EQ(presents, 1);
    // The back buffer's pass has to be closed before the callback runs, because the blit samples
    // that texture in a pass of its own.
    EXPECT_EQ(stateAtPresent, kMetalEncoderEnded);
    ASSERT_TRUE(committed);
    // The completed frame is advanced by the command buffer's handler, so the counter may be read
    // only after this wait.
    committed->WaitUntilCompleted();
    EXPECT_EQ(GetMetalState().completedFrameIndex.load(std::memory_order_acquire), 1);

    // The first pass belongs to the back buffer and the second to the drawable. The drawable is
    // opened with load action 0, which leaves its old content undefined, and store action 1, which
    // keeps the result. The draw uses primitive type 3, triangles, with 6 indices, so the blit is
    // two triangles.
    EXPECT_TRUE(CallsInOrder(
        m_Metal->Calls(),
        {"commandBuffer",
         "renderCommandEncoderWithDescriptor: color0 #",  // the back buffer
         "endEncoding", "newLibraryWithSource:options:error:", "newFunctionWithName: vprog",
         "newFunctionWithName: fshader", "newRenderPipelineStateWithDescriptor:error: Final Blit",
         "renderCommandEncoderWithDescriptor: color0 drawable level 0 slice 0 load 0 store 1",
         "setRenderPipelineState: Final Blit", "setCullMode: 0",
         "setVertexBuffer:offset:atIndex: #", "setFragmentTexture:atIndex: #",
         "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset: 3 6 0",
         "endEncoding", "presentDrawable: drawable", "addCompletedHandler:", "commit"}));
    // The clear became the pass's load action: no draw, and the back buffer is red.
    EXPECT_EQ(m_Metal->CountCalls("renderCommandEncoderWithDescriptor:"), 2);
    EXPECT_EQ(m_Metal->CountCalls("drawIndexedPrimitives"), 1);
    const uint8_t* pixel = GetMainDisplayColorSurface()->texture->Image(0, 0);
    // The bytes are in BGRA order, so opaque red reads 0, 0, 255, 255.
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    // The blit read the engine's back buffer.
    auto* blit = static_cast<Metal::RenderCommandEncoder*>(committed->Encoders().back().Get());
    EXPECT_EQ(blit->FragmentTexture(0), GetMainDisplayColorSurface()->texture.Get());
    // The next frame starts the display's frame again.
    MetalStartFrame(GetMainDisplayColorSurface(), GetMainDisplayDepthSurface());
    m_Device->BeginFrame();
    EXPECT_EQ(displayFrameStarts, 2);
    EXPECT_EQ(m_Device->GetLastBegunFrame(), 2);
}

TEST_F(MetalDeviceTest, FinalBlitBuildsAPipelinePerTargetPixelFormat)
{
    // Makes a 4x4 surface that differs from the others in its pixel format alone.
    auto surfaceOf = [&](uint64_t format)
    {
        RenderSurfaceMetal surface;
        Metal::TextureDescriptor d;
        d.pixelFormat = format;
        d.width = d.height = 4;
        surface.texture = m_Metal->NewTextureWithDescriptor(d);
        return surface;
    };
    RenderSurfaceMetal first = surfaceOf(Metal::kPixelFormatBGRA8Unorm);
    RenderSurfaceMetal same = surfaceOf(Metal::kPixelFormatBGRA8Unorm);
    RenderSurfaceMetal other = surfaceOf(Metal::kPixelFormatRGBA16Float);
    FinalBlitMetal& blit = GetFinalBlitMetal();
    blit.Prepare(*m_Device, &first);
    blit.Prepare(*m_Device, &same);
    // The first two surfaces are different objects with the same format, so the second Prepare
    // must find the existing pipeline. The key is the format and not the surface.
    EXPECT_EQ(m_Metal->CountCalls("newRenderPipelineStateWithDescriptor:error:"), 1);
    EXPECT_EQ(m_Metal->CountCalls("newLibraryWithSource:options:error:"), 1);
    blit.Prepare(*m_Device, &other);
    EXPECT_EQ(m_Metal->CountCalls("newRenderPipelineStateWithDescriptor:error:"), 2);
    ASSERT_NE(blit.GetPipeline(), nullptr);
    EXPECT_EQ(blit.GetPipeline()->ColorPixelFormat(0), uint64_t(Metal::kPixelFormatRGBA16Float));
}

TEST_F(MetalDeviceTest, ARefusedFinalBlitPipelineIsReportedAndStaysEmpty)
{
    RenderSurfaceMetal target;
    Metal::TextureDescriptor d;
    d.pixelFormat = Metal::kPixelFormatBGRA8Unorm;
    target.texture = m_Metal->NewTextureWithDescriptor(d);
    // Makes the recording device refuse pipelines, to reach the error path without a broken
    // shader.
    m_Metal->SetPipelineCreationFails(true);
    ConsoleCapture console;
    GetFinalBlitMetal().Prepare(*m_Device, &target);
    EXPECT_EQ(console.Text(), "Metal: Error creating pipeline state: Pipeline creation failed\n"
                              "The stand-in was told to fail\n");
    // Null is the sign of the failure here, so a reader of GetPipeline has to expect it.
    EXPECT_EQ(GetFinalBlitMetal().GetPipeline(), nullptr);
}

TEST_F(MetalDeviceTest, TheBlitSourceCompilesWithBothEntries)
{
    Metal::Ref<Metal::Library> library =
        m_Metal->NewLibraryWithSource(FinalBlitMetal::kShaderSource, nullptr);
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->NewFunctionWithName("vprog"));
    EXPECT_TRUE(library->NewFunctionWithName("fshader"));
    const std::string source = FinalBlitMetal::kShaderSource;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // source begins with the text.
    EXPECT_EQ(source.rfind("#include <metal_stdlib>\nusing namespace metal;\nstruct AppData\n", 0),
              0u);
    // Clamping keeps samples at the border from wrapping to the opposite edge, and linear
    // filtering smooths the image when target and source differ in size.
    EXPECT_NE(source.find(
                  "constexpr sampler blit_tex_sampler(address::clamp_to_edge, filter::linear);\n"),
              std::string::npos);
}

TEST_F(MetalDeviceTest, TheConstantAnswers)
{
    EXPECT_TRUE(m_Device->IsValidState());
    EXPECT_TRUE(m_Device->IsReadyToRender());
    EXPECT_FALSE(m_Device->GetRenderFlag());
    EXPECT_FALSE(m_Device->SetTargetDisplay(1));
    EXPECT_TRUE(m_Device->IsCombineModeSupported(0x1234));
    // Init answers false on a device that has just reported itself valid and ready, so its result
    // says nothing about the device's health.
    EXPECT_FALSE(m_Device->Init(0, 0));
    EXPECT_EQ(m_Device->GetCurrentFramebufferInfo(), 0u);
    EXPECT_EQ(m_Device->QueryAlwaysFalse(), 0);
}
}  // namespace
