/*
 * Wraps display buffers made by the front end in render surface records that the graphics device
 * can use as targets, and carries a frame through them. Creation allocates a record or resets the
 * one passed in, so a pointer held elsewhere stays valid when the buffers behind it are rebuilt.
 * Most functions first ask whether Metal or OpenGL ES is in use, and that answer decides which
 * record type the common surface pointer is cast to. On OpenGL ES, an engine texture ID and a
 * framebuffer registered for the pair link the records to the GL objects.
 */
#include "Classes/EntryPoints/RenderSurfaces.h"

#include "Classes/EntryPoints/ScreenManagerIPhone.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxGLES/FramebufferManagerGLES.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxMetal/GfxDeviceMetal.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/GfxMetal/MetalState.h"
#include "Runtime/Graphics/RenderTargetClear.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
// The OpenGL ES device in use, or null (no device, or another kind).
GfxDeviceGLES* DeviceGLES()
{
    // The device test comes first, so the GL state is read only once a device exists.
    return IsGfxDevice() ? ActiveDeviceStateGLES : nullptr;
}

// Guards the casts to Metal records. The renderer is asked only after a device is known to exist,
// so this may be called before there is one.
bool MetalDeviceDraws()
{
    return IsGfxDevice() && GetRealGfxDevice().GetRenderer() == kGfxRendererMetal;
}

// The cast checks nothing at run time, so callers establish that Metal draws before they get here.
// Null stays null.
RenderSurfaceMetal* AsMetal(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// A new Metal record, or the given one reset in place.
RenderSurfaceMetal* ResetSurfaceMetal(RenderSurfaceBase* surface, bool color,
                                      const RenderSurfaceSize& size)
{
    // Reuse keeps the record's address, so targets and cameras that hold the pointer need no
    // update after a rebuild.
    RenderSurfaceMetal* record =
        surface != nullptr ? AsMetal(surface) : TAVIX_NEW(RenderSurfaceMetal, kMemGfxDevice)();
    *record = RenderSurfaceMetal();
    // The assignment above put every field back to its default, so whatever must survive or differ
    // is written after it.
    record->width = size.width;
    record->height = size.height;
    record->samples = size.samples;
    record->colorSurface = color ? 1 : 0;
    record->backBuffer = 1;  // its textures are the front end's
    return record;
}

// Shared by colour and depth: the second texture is the resolve texture for one and the stencil
// texture for the other. Without a Metal device the surface comes back untouched, null included.
RenderSurfaceBase* CreateSurfaceMTL(RenderSurfaceBase* surface, bool color, Metal::Texture* first,
                                    Metal::Texture* second, const RenderSurfaceSize& size)
{
    if (!MetalDeviceDraws())
        return surface;
    RenderSurfaceMetal* record = ResetSurfaceMetal(surface, color, size);
    record->texture = first;
    record->secondTexture = second;
    return record;
}

// Unchecked like AsMetal: the surface must have been made while an OpenGL ES device was in use.
RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}

// Registering and looking up a framebuffer both build their setup here, so a pair given to
// SetDefaultFramebufferGLES is described in the same way when MakeBackBufferCurrent asks for it.
FramebufferSetupGLES PairSetup(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FramebufferSetupGLES setup = FramebufferSetupGLES::OfColor(AsGLES(color));
    setup.depth = AsGLES(depth);
    return setup;
}

// A new record, or the given one reset in place (keeping its texture ID).
RenderSurfaceGLES* ResetSurface(RenderSurfaceBase* surface, bool color,
                                const RenderSurfaceSize& size)
{
    RenderSurfaceGLES* record =
        surface != nullptr ? AsGLES(surface) : TAVIX_NEW(RenderSurfaceGLES, kMemGfxDevice)();
    // The reset below would wipe the ID, so it is carried across. A new record just carries its
    // own default.
    const TextureID texture = record->textureID;
    *record = RenderSurfaceGLES();
    record->textureID = texture;
    record->width = size.width;
    record->height = size.height;
    record->samples = size.samples;
    record->colorSurface = color ? 1 : 0;
    record->backBuffer = 1;  // its GL objects are the front end's
    return record;
}

// Forgets the surface's texture ID without deleting the GL texture behind it.
void DropTextureID(GfxDevice& device, RenderSurfaceBase& surface)
{
    if (surface.textureID == 0)
        return;
    // The mapping is erased while the ID still belongs to this surface; only then is the ID given
    // back.
    TextureIdMap::Erase(surface.textureID);
    device.FreeTextureID(surface.textureID);
    // Zero means no ID, so a second call returns at the test above.
    surface.textureID = 0;
}
}  // namespace

bool HasDisplayDevice()
{
    return DeviceGLES() != nullptr;
}

bool HasMetalDisplayDevice()
{
    return MetalDeviceDraws();
}

RenderSurfaceBase* CreateColorSurfaceMTL(RenderSurfaceBase* surface, Metal::Texture* texture,
                                         Metal::Texture* resolve, const RenderSurfaceSize& size)
{
    return CreateSurfaceMTL(surface, true, texture, resolve, size);
}

RenderSurfaceBase* CreateDepthSurfaceMTL(RenderSurfaceBase* surface, Metal::Texture* depth,
                                         Metal::Texture* stencil, const RenderSurfaceSize& size)
{
    return CreateSurfaceMTL(surface, false, depth, stencil, size);
}

// The GL names are only recorded, not created. With no OpenGL ES device the surface is returned as
// it came, so a caller may store the result in either case.
RenderSurfaceBase* CreateRenderSurfaceGLES(RenderSurfaceBase* surface, bool color, uint32_t texture,
                                           uint32_t renderbuffer, uint32_t format,
                                           const RenderSurfaceSize& size)
{
    GfxDeviceGLES* device = DeviceGLES();
    if (device == nullptr)
        return surface;
    RenderSurfaceGLES* record = ResetSurface(surface, color, size);
    record->renderbuffer = renderbuffer;
    record->glFormat = format;
    if (texture != 0)
    {
        // A refreshed surface keeps its ID and only the mapping changes: if the GL texture goes
        // from 5 to 9, users of the engine ID reach 9 without being told.
        if (record->textureID == 0)
            record->textureID = device->CreateTextureID();
        device->RegisterNativeTexture(record->textureID, intptr_t(texture));
    }
    else
    {
        // A surface that changes from a texture to a renderbuffer must not keep an ID that still
        // leads to the old texture.
        DropTextureID(*device, *record);
    }
    return record;
}

RenderSurfaceBase* CreateDummyRenderSurface(RenderSurfaceBase* surface, bool color,
                                            const RenderSurfaceSize& size)
{
    if (MetalDeviceDraws())
    {
        // No texture is set after the reset, so the record has only its size and flags.
        RenderSurfaceMetal* record = ResetSurfaceMetal(surface, color, size);
        record->flags |= kRenderSurfaceDummy;
        return record;
    }
    GfxDeviceGLES* device = DeviceGLES();
    if (device == nullptr)
        return surface;
    // This must precede the reset, because ResetSurface would carry the ID over into a surface
    // that owns nothing.
    if (surface != nullptr)
        DropTextureID(*device, *surface);
    RenderSurfaceGLES* record = ResetSurface(surface, color, size);
    record->flags |= kRenderSurfaceDummy;
    return record;
}

void ReleaseRenderSurface(RenderSurfaceBase* surface)
{
    if (MetalDeviceDraws())
    {
        if (surface != nullptr)
            TAVIX_DELETE(AsMetal(surface), kMemGfxDevice);
        // Returning even for null keeps the Metal case out of the GL code below.
        return;
    }
    GfxDeviceGLES* device = DeviceGLES();
    if (device == nullptr || surface == nullptr)
        return;
    // The framebuffer manager gets the record while it is still whole; the ID goes next and the
    // memory last, since both earlier steps read the record.
    device->Framebuffers().DestroySurface(AsGLES(surface), false);
    DropTextureID(*device, *surface);
    // The memory label matches the one used in ResetSurface's allocation.
    TAVIX_DELETE(AsGLES(surface), kMemGfxDevice);
}

void SetDefaultFramebufferGLES(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                               uint32_t framebuffer)
{
    if (GfxDeviceGLES* device = DeviceGLES())
        device->Framebuffers().RegisterFramebuffer(PairSetup(color, depth), framebuffer);
}

void BindFramebufferGLES(int slot, uint32_t framebuffer)
{
    if (GfxDeviceGLES* device = DeviceGLES())
        device->GL().BindFramebuffer(slot, framebuffer);
}

void SetDisplayRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!IsGfxDevice())
        return;
    // Goes through the general device interface, so the same code serves each kind of device. The
    // pair is one colour buffer and one depth buffer.
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    GetGfxDevice().SetRenderTargets(setup);
}

void MakeBackBufferCurrent(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = DeviceGLES();
    // Both halves are needed, since they are dereferenced below and together identify the
    // framebuffer.
    if (device == nullptr || color == nullptr || depth == nullptr)
        return;
    const uint32_t framebuffer = device->Framebuffers().GetFramebuffer(PairSetup(color, depth));
    device->UseFrontEndDisplay(*color, *depth, framebuffer);
}

void BeginFrameRendering(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The second branch also covers having no device at all, because MakeBackBufferCurrent then
    // returns at once.
    if (MetalDeviceDraws())
        MetalStartFrame(AsMetal(color), AsMetal(depth));
    else
        MakeBackBufferCurrent(color, depth);
}

void CommitFrameMTL()
{
    if (!MetalDeviceDraws())
        return;
    // MetalEndFrame may answer with no buffer, and then there is nothing to commit.
    if (Metal::Ref<Metal::CommandBuffer> buffer = MetalEndFrame())
        buffer->Commit();
}

namespace
{
// The Metal form of the copy: the engine's colour texture (its resolved one
// when multisampled) through the blit texture onto the system colour surface,
// with the final blit's pipeline for the target's pixel format.
void BlitToSystemBufferMetal(RenderSurfaceBase* engineColor, RenderSurfaceBase* systemColor,
                             RenderSurfaceBase* systemDepth)
{
    Texture* blit = GetScreenManager().GetLowerResBlitTexture();
    if (blit == nullptr || engineColor == nullptr || systemColor == nullptr)
        return;
    GfxDevice& device = GetRealGfxDevice();
    const RenderSurfaceMetal* source = AsMetal(engineColor);
    Metal::Texture* native =
        source->secondTexture ? source->secondTexture.Get() : source->texture.Get();
    auto& texture = static_cast<LowerResBlitTexture&>(*blit);
    texture.SetDataSize(engineColor->width, engineColor->height);
    // The vertical step is negative here and positive on OpenGL ES. A 640 by 960 surface gives
    // 1/640 and -1/960.
    texture.SetTexelSize(1.0f / float(engineColor->width), -1.0f / float(engineColor->height));
    // The blit texture's ID is pointed at the engine's own texture, so no pixels are copied. It is
    // done for each blit because the engine surface may have been rebuilt since the last one.
    device.RegisterNativeTexture(texture.GetTextureID(), reinterpret_cast<intptr_t>(native));
    SetDisplayRenderTarget(systemColor, systemDepth);
    FinalBlitMetal& finalBlit = GetFinalBlitMetal();
    // The pipeline has to suit the system surface's format before the draw that uses it.
    finalBlit.Prepare(device, AsMetal(systemColor));
    finalBlit.Blit(device, texture.GetTextureID());
}
}  // namespace

void BlitToSystemBuffer(RenderSurfaceBase* engineColor, RenderSurfaceBase* systemColor,
                        RenderSurfaceBase* systemDepth)
{
    if (MetalDeviceDraws())
    {
        BlitToSystemBufferMetal(engineColor, systemColor, systemDepth);
        return;
    }
    GfxDeviceGLES* device = DeviceGLES();
    Texture* blit = GetScreenManager().GetLowerResBlitTexture();
    if (device == nullptr || blit == nullptr || engineColor == nullptr)
        return;
    // Turns the engine ID back into the GL texture that CreateRenderSurfaceGLES mapped to it.
    const intptr_t native = TextureIdMap::Find(engineColor->textureID);
    auto& texture = static_cast<LowerResBlitTexture&>(*blit);
    texture.SetDataSize(engineColor->width, engineColor->height);
    texture.SetTexelSize(1.0f / float(engineColor->width), 1.0f / float(engineColor->height));
    device->RegisterNativeTexture(texture.GetTextureID(), native);
    SetDisplayRenderTarget(systemColor, systemDepth);
    // The viewport takes the system surface's size, not the engine's, and this does the scaling: a
    // 640 by 960 image fills a 1280 by 1920 screen.
    device->SetViewport({0, 0, systemColor->width, systemColor->height});
    // The target change must reach GL before the clear, or the clear and the draw could land in
    // the framebuffer bound earlier.
    device->Framebuffers().ApplyPending();
    device->Clear(kGfxClearColor, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device->DrawScreenBlit(texture.GetTextureID());
}

void OnMainSurfaceRecreated(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (MetalDeviceDraws())
    {
        SetMainDisplaySurfaces(AsMetal(color), AsMetal(depth));
        MetalSetBackBuffers(AsMetal(color), AsMetal(depth));
    }
    else
    {
        MakeBackBufferCurrent(color, depth);
    }
    // Without a colour surface there is no size to read, so the screen manager keeps its last one.
    if (color != nullptr)
        GetScreenManagerIPhone().SetCurrentScreenSize(color->width, color->height);
    if (MetalDeviceDraws())
    {
        // The raw call takes an array of handles, so the single colour surface is passed as the
        // address of a local.
        RenderSurfaceHandle colorHandle = color;
        SetRenderTargetsRaw(GetRealGfxDevice(), 1, &colorHandle, depth, 0, -1, 0);
    }
    else
    {
        SetDisplayRenderTarget(color, depth);
    }
}

void DetachCamerasFromSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // glFinish returns only when the GL commands issued so far are complete, so none of them still
    // uses the surfaces when the cameras let go.
    if (DeviceGLES() != nullptr)
        DeviceGLES()->GL().gl.glFinish();
    dynamic_array<Object*> cameras(kMemTempAlloc);
    Object::FindAllDerivedObjects(ClassID(Camera), &cameras, false);
    for (Object* object : cameras)
    {
        Camera& camera = static_cast<Camera&>(*object);
        // A null argument matches no camera; without the null tests it would match those whose
        // buffer is null. One matching buffer is enough to detach the camera from both.
        if ((color != nullptr && camera.GetTargetColorBuffer() == color) ||
            (depth != nullptr && camera.GetTargetDepthBuffer() == depth))
            camera.SetTargetTexture(nullptr);
    }
}

void FinishGfxRendering()
{
    if (IsGfxDevice())
        GetGfxDevice().FinishRendering();
}

bool IsGLExtensionSupported(const char* name)
{
    GfxDeviceGLES* device = DeviceGLES();
    // With no device the answer is false, and the extension text is not consulted.
    return device != nullptr && device->GL().HasExtension(name);
}

int GetSelectedRenderingAPI()
{
    return TavixSelectedRenderingAPI();
}
