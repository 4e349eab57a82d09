/*
 * Manages the Metal textures of a display surface and its passage through a frame. The screen's
 * texture exists only with a drawable, so BindEngineBuffersMTL installs placeholders where it is
 * needed and BeginFrameMTL fills them in each frame. A frame runs through BeginFrameMTL,
 * rendering, PreparePresentMTL, PresentSurfaceMTL and EndFrameMTL, in that order, since the
 * drawable is taken in the first and dropped in the last. System, target and depth textures are
 * created before binding.
 */
#include "Classes/EntryPoints/RenderSurfaces.h"
#include "Classes/FrontEnd/Tavix/CVTextureCache.h"
#include "Classes/FrontEnd/Tavix/DisplaySurface.h"
#include "Foundation/Utilities/Assert.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/GfxMetal/MetalState.h"

namespace
{
// The descriptor class, found once by name in the framework bundle and kept
// for the process.
Metal::Class* TextureDescriptorClass()
{
    static const Metal::Ref<Metal::Class> cls =
        GetMetalBundle()->ClassNamed("MTLTextureDescriptor");
    return cls.Get();
}

Metal::Ref<Metal::TextureDescriptor> NewDescriptor()
{
    return Metal::NewInstance<Metal::TextureDescriptor>(TextureDescriptorClass());
}

// texture2DDescriptorWithPixelFormat:width:height:mipmapped: (not mipmapped).
Metal::Ref<Metal::TextureDescriptor> Texture2DDescriptor(uint64_t format, uint32_t width,
                                                         uint32_t height)
{
    Metal::Ref<Metal::TextureDescriptor> d = NewDescriptor();
    if (d)
    {
        d->textureType = Metal::kTextureType2D;
        d->pixelFormat = format;
        d->width = width;
        d->height = height;
        d->mipmapLevelCount = 1;
    }
    return d;
}

// An empty descriptor or a missing device gives an empty texture instead of a failure. Code
// further on tests the textures themselves, so an empty one selects the path without it.
Metal::Ref<Metal::Texture> NewTexture(TavixDisplaySurfaceMTL* surface,
                                      const Metal::Ref<Metal::TextureDescriptor>& d)
{
    if (!d || !surface->device)
        return nullptr;
    return surface->device->NewTextureWithDescriptor(*d);
}

// Depth and stencil: multisampled along with the colour.
Metal::Ref<Metal::Texture> NewDepthTexture(TavixDisplaySurfaceMTL* surface, uint64_t format)
{
    Metal::Ref<Metal::TextureDescriptor> d =
        Texture2DDescriptor(format, surface->renderWidth, surface->renderHeight);
    // Attachments of one render pass need equal sample counts. With a sampleCount of 4 this
    // becomes a multisample texture of 4 samples; with 1 it stays the plain 2D texture made above.
    if (d && surface->sampleCount > 1)
    {
        d->textureType = Metal::kTextureType2DMultisample;
        d->sampleCount = uint64_t(surface->sampleCount);
    }
    return NewTexture(surface, d);
}

// The single source of the colour format for the layer and for the colour textures made here.
// Metal resolves only between equal pixel formats, so they must not drift apart.
uint64_t ColorFormat(const TavixDisplaySurfaceMTL* surface)
{
    return surface->srgbTarget ? Metal::kPixelFormatBGRA8Unorm_sRGB : Metal::kPixelFormatBGRA8Unorm;
}

// A colour texture of the rendering size: 2D, or 2D multisample with more
// than one sample.
Metal::Ref<Metal::TextureDescriptor> ColorDescriptor(const TavixDisplaySurfaceMTL* surface,
                                                     int samples)
{
    Metal::Ref<Metal::TextureDescriptor> d = NewDescriptor();
    if (d)
    {
        d->textureType = samples > 1 ? Metal::kTextureType2DMultisample : Metal::kTextureType2D;
        d->width = surface->renderWidth;
        d->height = surface->renderHeight;
        d->depth = 1;
        d->pixelFormat = ColorFormat(surface);
        d->arrayLength = 1;
        d->mipmapLevelCount = 1;
        d->sampleCount = uint64_t(samples);
    }
    return d;
}

RenderSurfaceSize RenderSize(const TavixDisplaySurfaceMTL* surface)
{
    return {int(surface->renderWidth), int(surface->renderHeight), surface->sampleCount};
}

RenderSurfaceSize ScreenSize(const TavixDisplaySurfaceMTL* surface)
{
    return {int(surface->screenWidth), int(surface->screenHeight), 1};
}

void Label(const Metal::Ref<Metal::Texture>& texture, const char* label)
{
    if (texture)
        texture->SetLabel(label);
}
}  // namespace

void CreateSystemBuffersMTL(TavixDisplaySurfaceMTL* surface)
{
    surface->systemColorTexture.Reset();
    Metal::Layer& layer = *surface->layer;
    layer.SetPresentsWithTransaction(false);
    layer.SetDrawsAsynchronously(true);
    layer.SetBackgroundColor({0.0, 0.0, 0.0, 1.0});
    // The layer needs its device before it can hand out drawables in BeginFrameMTL.
    layer.SetDevice(surface->device.Get());
    // Stored on the surface first, then given to the layer, so both hold the same value.
    surface->colorFormat = uint32_t(ColorFormat(surface));
    layer.SetPixelFormat(surface->colorFormat);
    // Copies and screenshots read the drawable's texture.
    layer.SetFramebufferOnly(false);
}

void DestroySystemBuffersMTL(TavixDisplaySurfaceMTL* surface)
{
    surface->systemColorTexture.Reset();
}

void CreateTargetBuffersMTL(TavixDisplaySurfaceMTL* surface)
{
    // Clears the old textures first; the test of targetColorRT below depends on it being empty
    // unless the cache has just filled it.
    DestroyTargetBuffersMTL(surface);
    if (MakeTextureCacheTarget(surface))
    {
        if (surface->cvTextureCacheTexture != nullptr)
            surface->targetColorRT =
                GetMetalTextureFromCVTextureCache(surface->cvTextureCacheTexture);
        // Without a cache (or its texture) an ordinary texture.
        if (!surface->targetColorRT)
            surface->targetColorRT = NewTexture(surface, ColorDescriptor(surface, 1));
        Label(surface->targetColorRT, "targetColorRT");
    }
    // Independent of the target: without one, the antialiased texture is resolved straight into
    // the drawable.
    if (surface->sampleCount > 1)
    {
        surface->targetAAColorRT =
            NewTexture(surface, ColorDescriptor(surface, surface->sampleCount));
        Label(surface->targetAAColorRT, "targetAAColorRT");
    }
}

void DestroyTargetBuffersMTL(TavixDisplaySurfaceMTL* surface)
{
    // The surface's own references are dropped before the cache target they may come from is
    // released.
    surface->targetColorRT.Reset();
    surface->targetAAColorRT.Reset();
    ReleaseTextureCacheTarget(surface);
}

void CreateDepthBufferMTL(TavixDisplaySurfaceMTL* surface)
{
    DestroyDepthBufferMTL(surface);
    // Always both: Metal does not look at noDepthAndStencil.
    surface->depthTexture = NewDepthTexture(surface, Metal::kPixelFormatDepth32Float);
    surface->stencilTexture = NewDepthTexture(surface, Metal::kPixelFormatStencil8);
}

void DestroyDepthBufferMTL(TavixDisplaySurfaceMTL* surface)
{
    surface->depthTexture.Reset();
    surface->stencilTexture.Reset();
}

// With an antialiased texture and a target, the engine draws into the first and resolves into the
// second. With the antialiased texture alone the resolve texture is null for now, and
// BeginFrameMTL supplies the drawable's. With neither, a dummy stands in until then.
void BindEngineBuffersMTL(TavixDisplaySurfaceMTL* surface)
{
    if (surface->targetAAColorRT)
        surface->engineColorBuffer =
            CreateColorSurfaceMTL(surface->engineColorBuffer, surface->targetAAColorRT.Get(),
                                  surface->targetColorRT.Get(), RenderSize(surface));
    else if (surface->targetColorRT)
        surface->engineColorBuffer = CreateColorSurfaceMTL(
            surface->engineColorBuffer, surface->targetColorRT.Get(), nullptr, RenderSize(surface));
    else  // the drawable's texture is attached at each frame start
        surface->engineColorBuffer =
            CreateDummyRenderSurface(surface->engineColorBuffer, true, ScreenSize(surface));
    surface->engineDepthBuffer =
        CreateDepthSurfaceMTL(surface->engineDepthBuffer, surface->depthTexture.Get(),
                              surface->stencilTexture.Get(), RenderSize(surface));
    // Screen surfaces of their own are needed only for the copy out of a target. Both start as
    // dummies, and only the colour one is replaced each frame.
    if (surface->targetColorRT)
    {
        surface->systemColorBuffer =
            CreateDummyRenderSurface(surface->systemColorBuffer, true, ScreenSize(surface));
        surface->systemDepthBuffer =
            CreateDummyRenderSurface(surface->systemDepthBuffer, false, ScreenSize(surface));
    }
    else
    {
        ReleaseSystemSurfaces(surface);
    }
}

void ReleaseEngineBuffersMTL(TavixDisplaySurfaceMTL* surface)
{
    ReleaseEngineSurfaces(surface);
}

void BeginFrameMTL(TavixDisplaySurfaceMTL* surface)
{
    // Released before the next one is requested: the layer has a small pool, and holding an old
    // drawable while asking could make NextDrawable wait.
    surface->drawable.Reset();
    surface->drawable = surface->layer->NextDrawable();
    // Without a drawable the frame has nothing to show, and PresentSurfaceMTL skips it for the
    // same reason.
    if (!surface->drawable)
        return;
    surface->systemColorTexture = surface->drawable->GetTexture();
    if (!surface->systemColorTexture)
    {
        DetachCamerasFromSurfaces(surface->engineColorBuffer, surface->engineDepthBuffer);
        return;
    }
    // Each drawable brings its own texture, so the surface is rebuilt every frame. With a target
    // it becomes the screen surface for the copy; with antialiasing only, the resolve texture;
    // otherwise the engine draws into it directly.
    if (surface->targetColorRT)
        surface->systemColorBuffer =
            CreateColorSurfaceMTL(surface->systemColorBuffer, surface->systemColorTexture.Get(),
                                  nullptr, ScreenSize(surface));
    else if (surface->targetAAColorRT)
        surface->engineColorBuffer =
            CreateColorSurfaceMTL(surface->engineColorBuffer, surface->targetAAColorRT.Get(),
                                  surface->systemColorTexture.Get(), RenderSize(surface));
    else
        surface->engineColorBuffer =
            CreateColorSurfaceMTL(surface->engineColorBuffer, surface->systemColorTexture.Get(),
                                  nullptr, RenderSize(surface));
}

// Gives the drawable back to the layer. It has to come after PresentSurfaceMTL, which does nothing
// once the drawable is empty.
void EndFrameMTL(TavixDisplaySurfaceMTL* surface)
{
    surface->systemColorTexture.Reset();
    surface->drawable.Reset();
}

// There is no explicit resolve as in GLES, because the resolve texture was given to the engine's
// colour surface together with the multisampled one.
void PreparePresentMTL(TavixDisplaySurfaceMTL* surface)
{
    const DisplayPresentHooks& hooks = GetDisplayPresentHooks();
    if (surface->screenshotAllowed && hooks.isScreenshotRequested != nullptr &&
        hooks.isScreenshotRequested() && hooks.takePendingScreenshot != nullptr)
    {
        // Makes the engine's buffers the current target, so the screenshot is taken from them and
        // not from whatever was bound last.
        SetDisplayRenderTarget(surface->engineColorBuffer, surface->engineDepthBuffer);
        hooks.takePendingScreenshot();
    }
    if (surface->targetColorRT)
    {
        TAVIX_ASSERT(surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0 &&
                     "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        BlitToSystemBuffer(surface->engineColorBuffer, surface->systemColorBuffer,
                           surface->systemDepthBuffer);
    }
    // Here the hook runs after the copy to the screen, whereas the GLES path calls it before; a
    // hook must not depend on either.
    if (hooks.onFrameResolved != nullptr)
        hooks.onFrameResolved();
}

void PresentSurfaceMTL(TavixDisplaySurfaceMTL* surface)
{
    if (!surface->drawable)
        return;
    // Presentation is queued on the command buffer, so the drawable appears only after the work
    // recorded there. Without a command buffer nothing is presented.
    if (Metal::CommandBuffer* buffer = MetalGetCommandBuffer())
        buffer->PresentDrawable(surface->drawable.Get());
}

namespace
{
class PresenterMTL final : public DisplayPresenter
{
public:
    void PreparePresent(TavixDisplaySurfaceBase& surface) const override
    {
        // The unchecked cast requires a Metal surface.
        PreparePresentMTL(static_cast<TavixDisplaySurfaceMTL*>(&surface));
    }
    void Present(TavixDisplaySurfaceBase& surface) const override
    {
        PresentSurfaceMTL(static_cast<TavixDisplaySurfaceMTL*>(&surface));
    }
};
}  // namespace

// The presenter holds no state, so one constant instance serves every surface.
const DisplayPresenter& DisplayPresenterMTL()
{
    static const PresenterMTL presenter;
    return presenter;
}
