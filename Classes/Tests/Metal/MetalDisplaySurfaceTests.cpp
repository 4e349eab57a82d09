// The Metal display surface over the stand-in device: which textures each
// setting makes, and a frame from its start to the commit as recorded calls.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Classes/EntryPoints/RenderSurfaces.h"
#include "Classes/EntryPoints/ScreenManagerIPhone.h"
#include "Classes/FrontEnd/Tavix/DisplayManager.h"
#include "Classes/FrontEnd/Tavix/DisplaySurface.h"
#include "Platform/GLContext/EAGLLayer.h"
#include "Platform/Host/HostScreens.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/DisplayPresent.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/GfxMetal/MetalState.h"
#include "Runtime/GfxMetal/Tests/MetalTestDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
// Builds the main display's Metal surface with different settings on a recording device, then
// checks the textures made, the order of the calls and the pixels drawn. Build makes the surface
// and hands its buffers to the engine; RunFrame then takes one frame through begin, clear, present
// and commit. The fixture links the device to the displays through two global hooks, so each test
// has to put them back. The cast here is unchecked and holds only for surfaces made by the Metal
// code.
RenderSurfaceMetal* AsMetal(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// The main screen's connection with a Metal surface, driven as the frame
// driver drives it: the device's frame start begins the displays' frames and
// its present presents them.
class MetalDisplayTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        // A fatal failure in the base set-up returns only from that method, so it has to be asked
        // for here before the device is used.
        if (HasFatalFailure())
            return;
        // Selected before the displays are initialised, so that the connection makes a Metal
        // surface.
        SetTavixSelectedRenderingAPI(kApiMetal);
        ResetRenderingFlags();
        EnableMultisampleMTL();
        InstallScreenManagerIPhone();
        CreateScreenManager();
        HostResetScreens();
        DisplayManager::Initialize();
        layer.boundsWidth = float(kScreenWidth);
        layer.boundsHeight = float(kScreenHeight);
        main = DisplayManager::Instance().MainDisplay();
        // The connection gets the address of the fixture's own layer, which lives until after
        // TearDown has shut the displays down.
        main->CreateWithLayer(&layer);
        SetStartFrameRenderingHook(&StartFrameRenderingOnDisplays);
        // Swaps in a table whose entry presents through the display manager, and keeps the old one
        // for TearDown.
        m_SavedPresent =
            std::exchange(g_DisplayPresentCalls.EntriesForTests(),
                          {[](const PresentedFrame&) { DisplayManager::Instance().Present(); }});
    }
    void TearDown() override
    {
        // The hooks go first, so that no frame can call into the displays once they are shut down.
        g_DisplayPresentCalls.EntriesForTests() = m_SavedPresent;
        SetStartFrameRenderingHook(nullptr);
        DisplayManager::Shutdown();
        HostResetScreens();
        ReleaseScreenManager();
        g_ScreenManagerCalls.EntriesForTests().makeScreenManager = nullptr;
        ResetScreenManagerIPhoneState();
        ResetRenderingFlags();
        MetalDeviceTest::TearDown();
        // Undoes the selection made in SetUp, as it is global and later tests would see it.
        SetTavixSelectedRenderingAPI(kApiOpenGLES3);
    }

    TavixDisplaySurfaceMTL* Build(const RenderingSurfaceParams& params)
    {
        main->RecreateSurface(params);
        TavixDisplaySurfaceMTL* s = main->SurfaceMTL();
        // Tells the engine about the new buffers; without it, its back buffer would not be this
        // surface's.
        OnMainSurfaceRecreated(s->engineColorBuffer, s->engineDepthBuffer);
        return s;
    }

    // One frame as the frame driver runs it, the engine clearing to red; the
    // frame's command buffer is waited for.
    void RunFrame()
    {
        TavixDisplaySurfaceMTL* s = main->SurfaceMTL();
        BeginFrameRendering(s->engineColorBuffer, s->engineDepthBuffer);
        // Calls the start-of-frame hook, which begins the displays' frames; PresentFrame below
        // calls the swapped-in present in the same way.
        m_Device->BeginFrame();
        m_Device->Clear(kGfxClearAll, ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->EndFrame();
        m_Device->PresentFrame();
        DisplayManager::Instance().EndFrameRendering();
        // Taken before the commit, because afterwards there is no current buffer to ask for. The
        // reference keeps it alive for the wait.
        Metal::Ref<Metal::CommandBuffer> buffer = MetalGetCommandBuffer();
        CommitFrameMTL();
        EXPECT_EQ(MetalGetCommandBuffer(), nullptr);
        if (buffer)
            buffer->WaitUntilCompleted();
    }

    // The four bytes as they lie in memory. The engine's red clear reads {0, 0, 255, 255}: blue
    // comes first and red third.
    static std::vector<uint8_t> FirstPixel(const Metal::Texture* texture)
    {
        const uint8_t* pixel = texture->Image(0, 0);
        return std::vector<uint8_t>(pixel, pixel + 4);
    }

    EAGLLayer layer;
    DisplayConnection* main = nullptr;
    DisplayPresentCalls m_SavedPresent{};
};

TEST_F(MetalDisplayTest, EachSettingGetsItsTextures)
{
    const int w = kScreenWidth;
    const int h = kScreenHeight;
    struct Case
    {
        const char* name;
        RenderingSurfaceParams params;
        bool target;
        uint64_t targetFormat;
        bool multisampled;
        uint64_t layerFormat;
    };
    // The parameters are samples, width, height, sRGB, no depth and stencil, and texture cache. A
    // separate target is made when the size differs from the layer's or the texture cache is used;
    // multisampling alone makes none. The last case still gets its depth and stencil textures.
    const Case cases[] = {
        {"screen size", {0, w, h, 0, 0, 0}, false, 0, false, 80},
        {"smaller", {0, w / 2, h / 2, 0, 0, 0}, true, 80, false, 80},
        {"4 samples", {4, w, h, 0, 0, 0}, false, 0, true, 80},
        {"4 samples smaller", {4, w / 2, h / 2, 0, 0, 0}, true, 80, true, 80},
        {"sRGB smaller", {0, w / 2, h / 2, 1, 0, 0}, true, 81, false, 81},
        {"sRGB through the texture cache", {0, w, h, 1, 0, 1}, true, 80, false, 81},
        {"no depth and stencil", {0, w, h, 0, 1, 0}, false, 0, false, 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TavixDisplaySurfaceMTL* s = Build(c.params);
        EXPECT_EQ(s->layer->PixelFormat(), c.layerFormat);
        EXPECT_EQ(s->colorFormat, c.layerFormat);
        EXPECT_FALSE(s->layer->FramebufferOnly());
        EXPECT_TRUE(s->layer->DrawsAsynchronously());
        EXPECT_FALSE(s->layer->PresentsWithTransaction());
        EXPECT_EQ(s->layer->BackgroundColor().alpha, 1.0);
        EXPECT_EQ(s->layer->GetDevice(), m_Metal.Get());
        // ASSERT, as the checks below follow the pointer.
        ASSERT_EQ(bool(s->targetColorRT), c.target);
        if (c.target)
        {
            EXPECT_EQ(s->targetColorRT->PixelFormat(), c.targetFormat);
            EXPECT_EQ(s->targetColorRT->Label(), "targetColorRT");
            EXPECT_EQ(int(s->targetColorRT->Width()), c.params.renderWidth);
        }
        EXPECT_EQ(s->cvTextureCache != nullptr, c.params.useTextureCache != 0);
        ASSERT_EQ(bool(s->targetAAColorRT), c.multisampled);
        if (c.multisampled)
        {
            EXPECT_EQ(s->targetAAColorRT->TextureType(),
                      uint64_t(Metal::kTextureType2DMultisample));
            EXPECT_EQ(s->targetAAColorRT->SampleCount(), 4u);
            EXPECT_EQ(s->targetAAColorRT->Label(), "targetAAColorRT");
        }
        // Depth and stencil always, multisampled along with the colour.
        ASSERT_TRUE(s->depthTexture && s->stencilTexture);
        EXPECT_EQ(s->depthTexture->PixelFormat(), uint64_t(Metal::kPixelFormatDepth32Float));
        EXPECT_EQ(s->stencilTexture->PixelFormat(), uint64_t(Metal::kPixelFormatStencil8));
        EXPECT_EQ(s->depthTexture->SampleCount(), c.multisampled ? 4u : 1u);

        // The engine draws into the multisampled texture (resolving into the
        // target, if any), else the target, else the drawable attached later.
        RenderSurfaceMetal* engine = AsMetal(s->engineColorBuffer);
        EXPECT_EQ(engine->texture.Get(),
                  c.multisampled ? s->targetAAColorRT.Get() : s->targetColorRT.Get());
        EXPECT_EQ(engine->secondTexture.Get(), c.multisampled ? s->targetColorRT.Get() : nullptr);
        // With neither a target nor multisampling, the engine's buffer has no texture of its own
        // until a frame's drawable is attached, and is marked as a dummy.
        EXPECT_EQ((engine->flags & kRenderSurfaceDummy) != 0, !c.target && !c.multisampled);
        EXPECT_EQ(AsMetal(s->engineDepthBuffer)->texture.Get(), s->depthTexture.Get());
        EXPECT_EQ(AsMetal(s->engineDepthBuffer)->secondTexture.Get(), s->stencilTexture.Get());
        // Only a separate target needs system buffers beside the engine's, to be copied into at
        // present.
        EXPECT_EQ(s->systemColorBuffer != nullptr, c.target);
        EXPECT_EQ(s->systemDepthBuffer != nullptr, c.target);
        // The device's back buffer is the engine's.
        EXPECT_EQ(GetMainDisplayColorSurface(), engine);
    }
}

TEST_F(MetalDisplayTest, MultisamplingWithoutATargetResolvesIntoTheDrawable)
{
    TavixDisplaySurfaceMTL* s = Build({4, kScreenWidth, kScreenHeight, 0, 0, 0});
    // Drops the calls that building the surface made, leaving only the frame's.
    m_Metal->ClearCalls();
    RunFrame();
    // The engine's single pass draws into the multisampled texture and resolves straight into the
    // drawable, so present has nothing left to copy.
    EXPECT_TRUE(CallsInOrder(
        m_Metal->Calls(),
        {"commandBuffer", "nextDrawable",
         "renderCommandEncoderWithDescriptor: color0 targetAAColorRT level 0 slice "
         "0 load 2 store 2 resolve drawable0",
         "endEncoding", "presentDrawable: drawable0", "addCompletedHandler:", "commit"}));
    EXPECT_EQ(m_Metal->CountCalls("renderCommandEncoderWithDescriptor:"), 1);  // nothing copied
    // The frame's drawable went back at its end; its texture holds the frame.
    EXPECT_FALSE(s->drawable);
    EXPECT_FALSE(s->systemColorTexture);
    Metal::Ref<Metal::Drawable> drawable = s->layer->NextDrawable();
    EXPECT_EQ(FirstPixel(drawable->GetTexture()), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST_F(MetalDisplayTest, ATargetIsCopiedIntoTheDrawableAtPresent)
{
    // Both sample counts must end in the same copy; with 4, the engine's pass first resolves into
    // the target.
    for (int samples : {0, 4})
    {
        SCOPED_TRACE(samples);
        TavixDisplaySurfaceMTL* s = Build({samples, kScreenWidth / 2, kScreenHeight / 2, 0, 0, 0});
        m_Metal->ClearCalls();
        RunFrame();
        const std::string enginePass =
            samples == 0 ? "renderCommandEncoderWithDescriptor: color0 targetColorRT "
                         : "renderCommandEncoderWithDescriptor: color0 targetAAColorRT level 0 "
                           "slice 0 load 2 store 2 resolve targetColorRT";
        // Two passes: the engine's into the target, then the blit, which reads the target and
        // draws into the drawable before it is presented.
        EXPECT_TRUE(CallsInOrder(
            m_Metal->Calls(),
            {"commandBuffer", "nextDrawable", enginePass, "endEncoding",
             "renderCommandEncoderWithDescriptor: color0 drawable0 level 0 slice 0 load 0 store 1",
             "setRenderPipelineState: Final Blit", "setFragmentTexture:atIndex: targetColorRT",
             "drawIndexedPrimitives", "endEncoding", "presentDrawable: drawable0",
             "addCompletedHandler:", "commit"}));
        EXPECT_EQ(FirstPixel(s->targetColorRT.Get()), (std::vector<uint8_t>{0, 0, 255, 255}));
        // Flipped on Metal: texel height negative.
        Texture* blit = GetScreenManager().GetLowerResBlitTexture();
        ASSERT_NE(blit, nullptr);
        EXPECT_LT(blit->GetTexelSizeY(), 0.0f);
    }
}

TEST_F(MetalDisplayTest, WithoutADrawableTheFrameRendersAndPresentsNothingThere)
{
    TavixDisplaySurfaceMTL* s = Build({0, kScreenWidth, kScreenHeight, 0, 0, 0});
    std::vector<Metal::Ref<Metal::Drawable>> held;
    // Takes every drawable the layer can give and holds on to them, so the frame finds none.
    for (int i = 0; i < Metal::Layer::kMaximumDrawableCount; ++i)
        held.push_back(s->layer->NextDrawable());
    m_Metal->ClearCalls();
    RunFrame();
    EXPECT_EQ(m_Metal->CountCalls("presentDrawable:"), 0);
    // The engine buffer kept its last binding: no texture of a drawable.
    EXPECT_FALSE(AsMetal(s->engineColorBuffer)->texture);
    // Still all zero, so the frame drew into none of the held drawables.
    for (const Metal::Ref<Metal::Drawable>& drawable : held)
        EXPECT_EQ(FirstPixel(drawable->GetTexture()), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(MetalDisplayTest, ADrawableWithoutTextureSendsTheSurfacesCamerasBackToTheBackBuffer)
{
    TavixDisplaySurfaceMTL* s = Build({0, kScreenWidth / 2, kScreenHeight / 2, 0, 0, 0});
    Camera* onSurface = NewObjectOfClass<Camera>();
    Camera* elsewhere = NewObjectOfClass<Camera>();
    RenderSurfaceMetal other;
    RenderSurfaceBase* colors[1] = {s->engineColorBuffer};
    onSurface->SetTargetBuffers(nullptr, 1, colors, s->engineDepthBuffer, nullptr);
    RenderSurfaceBase* otherColors[1] = {&other};
    // A camera on an unrelated surface, to show that only those drawing into this one are reset.
    elsewhere->SetTargetBuffers(nullptr, 1, otherColors, nullptr, nullptr);
    // With a size of zero the layer still gives a drawable, but one without a texture, which is a
    // different case from having no drawable.
    s->layer->SetDrawableSize(0, 0);
    BeginFrameMTL(s);
    EXPECT_TRUE(s->drawable);
    EXPECT_FALSE(s->systemColorTexture);
    EXPECT_EQ(onSurface->GetTargetColorBuffer(), nullptr);
    EXPECT_EQ(onSurface->GetTargetDepthBuffer(), nullptr);
    EXPECT_EQ(elsewhere->GetTargetColorBuffer(), &other);
    EndFrameMTL(s);
    // Destroyed while the local surface that one of them points to still exists.
    DestroySingleObject(onSurface);
    DestroySingleObject(elsewhere);
}

}  // namespace
