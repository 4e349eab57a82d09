/*
 * Wraps the front end's OpenGL ES objects in engine render surfaces and directs drawing to them.
 * The front end creates or resets a color and a depth surface, registers its framebuffer for the
 * pair, and then makes the pair current. Most functions go through DeviceGLES and do nothing
 * without an OpenGL ES device. The GL objects stay the front end's property, so releasing a
 * surface removes only the engine's record and texture ID.
 */
#include "Runtime/Platform/iPhone/RenderSurfaces.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GLES/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Platform/iPhone/ScreenManagerIPhone.h"
#include "Runtime/Utilities/DynamicArray.h"

namespace
{
// The OpenGL ES device in use, or null (no device, or another kind).
GfxDeviceGLES* DeviceGLES()
{
    return IsGfxDevice() ? ActiveDeviceStateGLES : nullptr;
}

RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}

// Registration and lookup both build their key here, so MakeBackBufferCurrent finds the
// framebuffer that SetDefaultFramebufferGLES stored for the same two surfaces.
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
    // Saved first, because the assignment below resets every field. Callers then decide whether
    // the kept ID is reused or dropped.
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
    // The mapping goes before the ID is given back, so a freed ID no longer leads to the old GL
    // texture.
    TextureIdMap::Erase(surface.textureID);
    device.FreeTextureID(surface.textureID);
    surface.textureID = 0;
}
}  // namespace

bool HasDisplayDevice()
{
    return DeviceGLES() != nullptr;
}

// A texture other than 0 makes a surface that can be sampled through a texture ID; with 0 only the
// renderbuffer is recorded. Without a device the argument comes back unchanged, so null stays
// null.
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
        // A surface reset in place keeps its ID and just gets the new GL texture behind it.
        if (record->textureID == 0)
            record->textureID = device->CreateTextureID();
        device->RegisterNativeTexture(record->textureID, intptr_t(texture));
    }
    else
    {
        // The surface may have had a texture before the reset, and its old ID must not outlive
        // that.
        DropTextureID(*device, *record);
    }
    return record;
}

RenderSurfaceBase* CreateDummyRenderSurface(RenderSurfaceBase* surface, bool color,
                                            const RenderSurfaceSize& size)
{
    GfxDeviceGLES* device = DeviceGLES();
    if (device == nullptr)
        return surface;
    // Dropped before the reset, which would otherwise carry the ID over into the dummy.
    if (surface != nullptr)
        DropTextureID(*device, *surface);
    RenderSurfaceGLES* record = ResetSurface(surface, color, size);
    record->flags |= kRenderSurfaceDummy;
    return record;
}

void ReleaseRenderSurface(RenderSurfaceBase* surface)
{
    GfxDeviceGLES* device = DeviceGLES();
    if (device == nullptr || surface == nullptr)
        return;
    // The framebuffer manager and DropTextureID still use the record, so deleting it comes last.
    // The label matches the allocation in ResetSurface.
    device->Framebuffers().DestroySurface(AsGLES(surface), false);
    DropTextureID(*device, *surface);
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

// Goes through the general device interface, so it works with any kind of graphics device.
void SetDisplayRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!IsGfxDevice())
        return;
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    GetGfxDevice().SetRenderTargets(setup);
}

void MakeBackBufferCurrent(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES* device = DeviceGLES();
    if (device == nullptr || color == nullptr || depth == nullptr)
        return;
    const uint32_t framebuffer = device->Framebuffers().GetFramebuffer(PairSetup(color, depth));
    device->UseFrontEndDisplay(*color, *depth, framebuffer);
}

// Draws the engine's color surface over the whole system surface. The blit texture is pointed at
// the GL texture the engine rendered into, so no pixels are copied beforehand.
void BlitToSystemBuffer(RenderSurfaceBase* engineColor, RenderSurfaceBase* systemColor,
                        RenderSurfaceBase* systemDepth)
{
    GfxDeviceGLES* device = DeviceGLES();
    Texture* blit = GetScreenManager().GetLowerResBlitTexture();
    if (device == nullptr || blit == nullptr || engineColor == nullptr)
        return;
    const intptr_t native = TextureIdMap::Find(engineColor->textureID);
    auto& texture = static_cast<LowerResBlitTexture&>(*blit);
    texture.SetDataSize(engineColor->width, engineColor->height);
    // The texel size is the inverse of the surface size: a width of 960 gives 1 / 960.
    texture.SetTexelSize(1.0f / float(engineColor->width), 1.0f / float(engineColor->height));
    device->RegisterNativeTexture(texture.GetTextureID(), native);
    SetDisplayRenderTarget(systemColor, systemDepth);
    device->SetViewport({0, 0, systemColor->width, systemColor->height});
    // The new target has to be in effect before the clear and the draw, or they could land in the
    // previous one.
    device->Framebuffers().ApplyPending();
    device->Clear(kGfxClearColor, ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device->DrawScreenBlit(texture.GetTextureID());
}

void OnMainSurfaceRecreated(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Has no effect if either surface is null, while the screen size below needs just the color
    // surface.
    MakeBackBufferCurrent(color, depth);
    if (color != nullptr)
        GetScreenManagerIPhone().SetCurrentScreenSize(color->width, color->height);
    SetDisplayRenderTarget(color, depth);
}

void DetachCamerasFromSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Waits until the GL commands issued so far are complete before any camera lets go of the
    // surfaces.
    if (DeviceGLES() != nullptr)
        DeviceGLES()->GL().gl.glFinish();
    dynamic_array<Object*> cameras(kMemTempAlloc);
    Object::FindAllDerivedObjects(ClassID(Camera), &cameras, false);
    for (Object* object : cameras)
    {
        Camera& camera = static_cast<Camera&>(*object);
        // The null checks matter: without them a null argument would match a camera whose own
        // buffer is null and take away its target texture.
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
    // Without an OpenGL ES device the answer is false for any name.
    return device != nullptr && device->GL().HasExtension(name);
}

int GetSelectedRenderingAPI()
{
    return TavixSelectedRenderingAPI();
}
