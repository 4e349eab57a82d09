/*
 * Runs the render passes of the Metal device: choosing targets, opening and ending the encoder,
 * clearing, and reading or copying pixels back. Choosing targets only records them; the pass opens
 * at the first clear or draw, so that a clear can become a load action. The encoder state in the
 * shared MetalState links these steps and decides whether a clear starts a pass or is drawn.
 * Reading pixels commits the command buffer and waits for it, after which the caller must continue
 * in a new one. Operations that interrupt a pass first set the targets to load, so that drawing
 * resumes on the same contents.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Runtime/GfxDevice/GfxGraphicsCalls.h"
#include "Runtime/GfxMetal/GfxDeviceMetal.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
RenderSurfaceMetal* AsMetal(RenderSurfaceHandle surface)
{
    // The cast is unchecked: the handle must come from this device. Null stays null.
    return static_cast<RenderSurfaceMetal*>(surface);
}

// The surfaces' load actions and the setup's: load, so that the next pass
// keeps what was read.
void KeepContentsForNextPass()
{
    // Covers the first colour target and depth only; further colour targets keep their load
    // actions.
    RenderTargetSetup& setup = GetMetalState().renderTargets;
    if (setup.color[0] != nullptr)
        setup.color[0]->loadAction = 0;
    if (setup.depth != nullptr)
        setup.depth->loadAction = 0;
    // BeginRenderPass reads the setup's actions, not the surfaces', so both copies have to be
    // changed. Otherwise an earlier clear or discard setting of 2 would throw away the picture
    // when drawing resumes.
    setup.colorLoadAction[0] = 0;
    setup.depthLoadAction = 0;
}

void DropOpenEncoder()
{
    MetalState& state = GetMetalState();
    // Ends the encoder but leaves encoderState and the targets alone, unlike EndRenderEncoder. A
    // caller that goes on drawing must set the state to pending itself, or EnsureRenderEncoder
    // would believe that an encoder is still open.
    if (state.renderEncoder)
    {
        state.renderEncoder->EndEncoding();
        state.renderEncoder.Reset();
    }
}

// Read-back continues the frame in a new command buffer.
void ContinueInNewCommandBuffer()
{
    MetalState& state = GetMetalState();
    // A committed command buffer takes no more encoders, and MetalEnsureCommandBuffer makes a new
    // one only when there is none, so the old reference goes first.
    state.commandBuffer.Reset();
    MetalEnsureCommandBuffer();
    state.encoderState = kMetalPassPending;
}

// Cuts [start, start + size) to [0, limit); the amount cut at the start is
// added to the shift. False when nothing is left.
bool ClipSpan(int& start, int& size, int limit, int& shift)
{
    // The sum is taken in 64 bits so that a huge size can't overflow. With start -10, size 100 and
    // limit 64 the span is cut to 0 to 64: start becomes 0, size 64, and 10 is added to the shift.
    // On failure nothing is changed.
    int64_t begin = start, end = int64_t(start) + size;
    begin = std::max<int64_t>(begin, 0);
    end = std::min<int64_t>(end, limit);
    if (size <= 0 || end <= begin)
        return false;
    shift += int(begin - start);
    start = int(begin);
    size = int(end - begin);
    return true;
}
}  // namespace

void ApplyRenderTargets(const RenderTargetSetup& setup)
{
    // Must come before the new setup is stored: it makes mipmaps for the old first colour target
    // and then clears the first colour and depth pointers in the shared setup.
    EndRenderEncoder();
    MetalState& state = GetMetalState();
    state.renderTargets = setup;
    state.encoderState = kMetalPassPending;
    const RenderSurfaceBase* color = setup.color[0];
    // The viewport covers the chosen mip level: a surface 256 wide at level 2 gives 64. Without a
    // colour target the size is 0.
    const int width = color != nullptr ? color->width >> setup.mipLevel : 0;
    const int height = color != nullptr ? color->height >> setup.mipLevel : 0;
    state.viewport = state.scissor = RectInt{0, 0, width, height};
}

void BeginRenderPass(uint32_t flags, const ColorRGBA& color, float depth, int stencil)
{
    MetalState& state = GetMetalState();
    const RenderTargetSetup& setup = state.renderTargets;
    // After a read-back or at the first use there may be no command buffer yet.
    if (!state.commandBuffer)
        MetalEnsureCommandBuffer();
    Metal::Ref<Metal::RenderPassDescriptor> pass =
        NewMetalDescriptor<Metal::RenderPassDescriptor>(kMTLRenderPassDescriptor);
    // On this return no encoder exists and the state is unchanged, so the next request tries
    // again.
    if (!state.commandBuffer || !pass)
        return;
    // Targets that aren't cube faces also pass here; a negative face becomes slice 0.
    const uint64_t slice = uint64_t(std::clamp(setup.cubemapFace, 0, 5));
    for (int i = 0; i < std::min<int>(setup.colorCount, kMaxSupportedRenderTargets); ++i)
    {
        const RenderSurfaceMetal* surface = AsMetal(setup.color[i]);
        // A missing target leaves a gap, and later targets keep their own attachment index.
        if (surface == nullptr || !surface->texture)
            continue;
        Metal::Ref<Metal::RenderPassColorAttachmentDescriptor> a =
            NewMetalDescriptor<Metal::RenderPassColorAttachmentDescriptor>(
                kMTLRenderPassColorAttachmentDescriptor);
        a->texture = surface->texture;
        a->slice = slice;
        a->clearColor = {color.r, color.g, color.b, color.a};
        a->level = uint64_t(std::max(setup.mipLevel, 0));
        // A clear wins over the setup's action. Without one, 2 drops the old contents and anything
        // else loads them. The clear flag applies to all colour targets at once.
        a->loadAction = (flags & kGfxClearColor)        ? Metal::kLoadActionClear
                        : setup.colorLoadAction[i] == 2 ? Metal::kLoadActionDontCare
                                                        : Metal::kLoadActionLoad;
        if (setup.colorStoreAction[i] == 1)
            a->storeAction = Metal::kStoreActionDontCare;
        else if (surface->samples <= 1)
            a->storeAction = Metal::kStoreActionStore;
        // For multisampled targets this replaces whatever was chosen above, even the request not
        // to store: the samples are resolved into the second texture, which is where read-back and
        // grabbing look for the picture.
        if (surface->samples >= 2)
        {
            a->storeAction = Metal::kStoreActionMultisampleResolve;
            a->resolveTexture = surface->secondTexture;
        }
        pass->colorAttachments[i] = a;
    }
    const RenderSurfaceMetal* depthSurface = AsMetal(setup.depth);
    // Depth and stencil share one load action in the setup but have separate clear bits, so one
    // can be cleared while the other is loaded.
    auto depthLoad = [&](uint32_t clearBit)
    {
        return (flags & clearBit)           ? Metal::kLoadActionClear
               : setup.depthLoadAction == 2 ? Metal::kLoadActionDontCare
                                            : Metal::kLoadActionLoad;
    };
    // Multisampled depth is not kept after the pass, whatever the setup asks for. Depth and
    // stencil use the same store action.
    const uint64_t depthStore =
        depthSurface != nullptr && (setup.depthStoreAction == 1 || depthSurface->samples >= 2)
            ? Metal::kStoreActionDontCare
            : Metal::kStoreActionStore;
    if (depthSurface != nullptr && depthSurface->texture)
    {
        Metal::Ref<Metal::RenderPassDepthAttachmentDescriptor> a =
            NewMetalDescriptor<Metal::RenderPassDepthAttachmentDescriptor>(
                kMTLRenderPassDepthAttachmentDescriptor);
        a->texture = depthSurface->texture;
        a->slice = slice;
        a->clearDepth = depth;
        a->loadAction = depthLoad(kGfxClearDepth);
        a->storeAction = depthStore;
        pass->depthAttachment = a;
    }
    // Stencil has its own texture and is attached only when the surface has one, independently of
    // the depth texture.
    if (depthSurface != nullptr && depthSurface->secondTexture)
    {
        Metal::Ref<Metal::RenderPassStencilAttachmentDescriptor> a =
            NewMetalDescriptor<Metal::RenderPassStencilAttachmentDescriptor>(
                kMTLRenderPassStencilAttachmentDescriptor);
        a->texture = depthSurface->secondTexture;
        a->slice = slice;
        a->clearStencil = uint32_t(stencil);
        a->loadAction = depthLoad(kGfxClearStencil);
        a->storeAction = depthStore;
        pass->stencilAttachment = a;
    }
    state.renderEncoder = state.commandBuffer->MakeRenderCommandEncoder(*pass);
    // The state becomes encoding only once an encoder exists.
    if (!state.renderEncoder)
        return;
    state.encoderState = kMetalEncoding;
    const RectInt& v = state.viewport;
    // A new encoder knows nothing of the last one's viewport and scissor, so both are sent again
    // from the shared state. The depth range is fixed at 0 to 1.
    state.renderEncoder->SetViewport(
        {double(v.x), double(v.y), double(v.width), double(v.height), 0.0, 1.0});
    const RectInt& s = state.scissor;
    // Negative values are raised to 0 first; cast directly, -5 would turn into a number above four
    // billion.
    state.renderEncoder->SetScissorRect({uint32_t(std::max(s.x, 0)), uint32_t(std::max(s.y, 0)),
                                         uint32_t(std::max(s.width, 0)),
                                         uint32_t(std::max(s.height, 0))});
}

void EnsureRenderEncoder()
{
    // With no clear flags, the colour, depth and stencil values passed here have no effect.
    if (GetMetalState().encoderState != kMetalEncoding)
        BeginRenderPass(0, ColorRGBA(0, 0, 0, 0), 1.0f, 0);
}

void EndRenderEncoder()
{
    MetalState& state = GetMetalState();
    // With no open encoder nothing is done, so the targets stay set and a pending clear can still
    // become a load action.
    if (state.encoderState != kMetalEncoding)
        return;
    DropOpenEncoder();
    const RenderSurfaceMetal* color = AsMetal(state.renderTargets.color[0]);
    const uint32_t mips = kSurfaceMipmapped | kSurfaceGenerateMips;
    // Both flags are needed. The mipmaps are made after the encoder has ended, since a command
    // buffer allows one open encoder at a time and the top level must be finished first.
    if (color != nullptr && color->texture && (color->flags & mips) == mips && state.commandBuffer)
    {
        if (Metal::Ref<Metal::BlitCommandEncoder> blit =
                state.commandBuffer->MakeBlitCommandEncoder())
        {
            blit->GenerateMipmapsForTexture(color->texture.Get());
            blit->EndEncoding();
        }
    }
    state.encoderState = kMetalEncoderEnded;
    // With these pointers gone, SetRenderTargets sees a difference when the same surfaces are set
    // again and starts a new pass instead of returning early.
    state.renderTargets.color[0] = nullptr;
    state.renderTargets.depth = nullptr;
}

void MetalClear(uint32_t flags, const ColorRGBA& color, float depth, int stencil)
{
    // Even with no flags set, a pending pass is begun here. Once a pass has been opened its load
    // actions are fixed, so a later clear has to be drawn, and is left out when no callback is
    // set.
    if (GetMetalState().encoderState == kMetalPassPending)
        BeginRenderPass(flags, color, depth, stencil);
    else if (auto clearWithQuad = g_GfxGraphicsCalls->clearWithQuad)
        clearWithQuad(flags, color);
}

bool MetalReadPixels(const RenderSurfaceMetal* surface, int& x, int& y, int& width, int& height,
                     MetalReadback& out)
{
    // Reading happens in a fixed order: mark the targets to be loaded again, end the encoder,
    // commit, wait, then copy. An open encoder would forbid the commit, and without the wait the
    // pixels might not be drawn yet.
    KeepContentsForNextPass();
    DropOpenEncoder();
    MetalState& state = GetMetalState();
    // This is done even for a null surface, and before every early return below. Callers must
    // therefore move to a new command buffer whether or not the read succeeds.
    if (state.commandBuffer)
    {
        state.commandBuffer->Commit();
        state.commandBuffer->WaitUntilCompleted();
    }
    if (surface == nullptr)
        return false;
    // The CPU can't read multisampled texels, so the resolved texture is taken when there is one.
    Metal::Texture* texture =
        surface->secondTexture ? surface->secondTexture.Get() : surface->texture.Get();
    if (texture == nullptr)
        return false;
    // Script input: only what lies on the surface is read.
    int unusedX = 0, unusedY = 0;
    // The caller's rectangle is cut in place, so callers keep the old values when they need to
    // know how far it moved. If only the second cut fails, x and width may already have changed.
    if (!ClipSpan(x, width, int(texture->Width()), unusedX) ||
        !ClipSpan(y, height, int(texture->Height()), unusedY))
        return false;
    out.format = MetalToTextureFormat(texture->PixelFormat());
    out.width = width;
    out.height = height;
    // Rows are packed without padding.
    out.rowBytes = width * TextureFormatBytesPerPixel(out.format);
    out.pixels.resize_uninitialized(size_t(out.rowBytes) * size_t(height));
    // The engine counts y from the bottom and Metal from the top. With a texture 100 high, y 10
    // and height 20, reading starts at row 70. The rows arrive top first, which is why the
    // screenshot and image read-back flip them afterwards.
    const uint32_t top = texture->Height() - uint32_t(y) - uint32_t(height);
    texture->GetBytes(out.pixels.data(), uint64_t(out.rowBytes),
                      Metal::MakeRegion(uint32_t(x), top, 0, uint32_t(width), uint32_t(height), 1),
                      0);
    return true;
}

// GfxDeviceMetal operations.

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil)
{
    MetalClear(clearFlags, color, depth, stencil);
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderColorSurface(TextureID texture, int width,
                                                             int height, int samples, int,
                                                             int dimension, int format,
                                                             uint32_t createFlags)
{
    return CreateRenderColorSurfaceMetal(format, texture, dimension, createFlags, width, height,
                                         samples);
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderDepthSurface(TextureID texture, int width,
                                                             int height, int samples, int dimension,
                                                             int depthFormat, uint32_t createFlags)
{
    return CreateRenderDepthSurfaceMetal(depthFormat, texture, dimension, createFlags, width,
                                         height, samples);
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceHandle surface)
{
    // Back buffers belong to the shared state and are not destroyed through this call.
    if (surface == nullptr || surface->backBuffer)
        return;
    RenderTargetSetup& setup = GetMetalState().renderTargets;
    // The setup holds plain pointers, so each mention of the surface is removed before it is
    // destroyed. Otherwise the next pass or mipmap step would use freed memory.
    for (RenderSurfaceHandle& color : setup.color)
        if (color == surface)
            color = nullptr;
    if (setup.depth == surface)
        setup.depth = nullptr;
    DestroyRenderSurfaceMetal(*this, AsMetal(surface));
}

void GfxDeviceMetal::SetRenderTargets(const RenderTargetSetup& setup)
{
    const RenderTargetSetup& current = GetMetalState().renderTargets;
    // Only the fields before flags are compared; a setup that differs in flags or later fields
    // counts as the same and is not applied.
    if (std::memcmp(&setup, &current, offsetof(RenderTargetSetup, flags)) == 0)
        return;
    ++m_Stats.renderTargetChanges;
    InvalidateState();
    ApplyRenderTargets(setup);
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source,
                                         RenderSurfaceHandle destination)
{
    RenderSurfaceMetal* from = AsMetal(source);
    RenderSurfaceMetal* to = AsMetal(destination);
    if (from == nullptr || to == nullptr)
        return;
    // No pixels are copied: the pass has already resolved the samples through its store action,
    // and the destination now shares that texture.
    to->texture = from->secondTexture;
    // The id has to be registered again because a different texture now stands behind it.
    if (to->textureID != 0)
        RegisterTextureMetal(to->textureID, to->texture.Get());
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle surface)
{
    if (surface != nullptr)
        surface->loadAction = 2;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index)
{
    // The first entry is also null after EndRenderEncoder, until targets are set again.
    if (index < 0 || index >= kMaxSupportedRenderTargets)
        return nullptr;
    return GetMetalState().renderTargets.color[index];
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface()
{
    return GetMetalState().renderTargets.depth;
}

int GfxDeviceMetal::GetActiveRenderTargetCount()
{
    return GetMetalState().renderTargets.colorCount;
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name)
{
    RenderSurfaceMetal* metal = AsMetal(surface);
    // Placeholder surfaces keep whatever label their textures have.
    if (metal == nullptr || (metal->flags & kSurfacePlaceholder))
        return;
    const char* label = name != nullptr ? name : "";
    if (metal->texture)
        metal->texture->SetLabel(label);
    if (metal->secondTexture)
        metal->secondTexture->SetLabel(label);
}

int GfxDeviceMetal::GetCurrentTargetWidth()
{
    const RenderSurfaceBase* color = GetMetalState().renderTargets.color[0];
    // This is the surface's full width, not reduced by the mip level as the viewport is.
    return color != nullptr ? color->width : 0;
}

int GfxDeviceMetal::GetCurrentTargetHeight()
{
    const RenderSurfaceBase* color = GetMetalState().renderTargets.color[0];
    return color != nullptr ? color->height : 0;
}

bool GfxDeviceMetal::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba)
{
    // MetalReadPixels cuts the rectangle in place; the original values are needed to place the
    // result.
    const int requestedX = x, requestedY = y, requestedWidth = width;
    MetalReadback read;
    const bool any = MetalReadPixels(&GetMetalState().backBufferColor, x, y, width, height, read);
    if (any && rgba != nullptr)
    {
        ImageReference source(read.width, read.height, read.rowBytes, read.format,
                              read.pixels.data());
        // After the flip the first row is the bottom one, matching the y direction of the request.
        source.FlipImageY();
        // The clipped rectangle lands where it lies in the requested one.
        const int rowBytes = requestedWidth * 4;
        // If x was -10 and is cut to 0, the pixels start 10 * 4 = 40 bytes into each row. The
        // buffer's rows are as wide as the request, and bytes outside the cut rectangle are left
        // untouched.
        uint8_t* origin = rgba + int64_t(y - requestedY) * rowBytes + int64_t(x - requestedX) * 4;
        ImageReference destination(read.width, read.height, rowBytes, kTexFormatRGBA32, origin);
        destination.BlitImage(source);
    }
    // Needed after a failed read as well, since the old command buffer has been committed either
    // way.
    ContinueInNewCommandBuffer();
    return any;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int x, int y, int width, int height,
                                   int destX, int destY)
{
    // What fits both the surface and the destination image.
    const RenderSurfaceMetal* surface = AsMetal(GetMetalState().renderTargets.color[0]);
    bool any = width > 0 && height > 0;
    if (any)
    {
        int shiftX = 0, shiftY = 0;
        // The first of two cuts, against the destination image. With destX -5 and width 20, destX
        // becomes 0, width 15, and the shift moves the source x by 5 so that the same pixels still
        // meet.
        any = ClipSpan(destX, width, image.GetWidth(), shiftX) &&
              ClipSpan(destY, height, image.GetHeight(), shiftY);
        x += shiftX;
        y += shiftY;
    }
    MetalReadback read;
    // Saved after the first cut, so the difference later shows only what the surface's edge took
    // away.
    const int sourceX = x, sourceY = y;
    if (any)
        any = MetalReadPixels(surface, x, y, width, height, read);
    else
        MetalReadPixels(nullptr, x, y, width, height, read);
    if (any)
    {
        // The second cut, against the surface, moves the destination by the same amount.
        destX += x - sourceX;
        destY += y - sourceY;
        ImageReference source(read.width, read.height, read.rowBytes, read.format,
                              read.pixels.data());
        source.FlipImageY();
        const int bytesPerPixel = TextureFormatBytesPerPixel(image.GetFormat());
        // Writes directly into the caller's image, using its row size and format; the blit
        // converts from the surface's format.
        ImageReference destination(read.width, read.height, image.GetRowBytes(), image.GetFormat(),
                                   image.GetRowPtr(destY) + int64_t(destX) * bytesPerPixel);
        destination.BlitImage(source);
    }
    GetMetalState().encoderState = kMetalPassPending;
    ContinueInNewCommandBuffer();
    // The next encoder starts without the state set on the last one, so cached settings must be
    // sent again.
    InvalidateState();
    return any;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x,
                                           int y, int width, int height)
{
    MetalState& state = GetMetalState();
    RenderSurfaceMetal* destination = AsMetal(color);
    const RenderSurfaceMetal* current = AsMetal(state.renderTargets.color[0]);
    // Without an open encoder, or a texture to copy to, nothing is changed.
    if (!state.renderEncoder || destination == nullptr || !destination->texture ||
        current == nullptr)
        return;
    Metal::Texture* source =
        current->secondTexture ? current->secondTexture.Get() : current->texture.Get();
    KeepContentsForNextPass();
    Metal::Texture* target = destination->texture.Get();
    // A blit copies texels unconverted, so it is used only for equal pixel formats. It stays in
    // the current command buffer and avoids waiting for the GPU.
    if (source != nullptr && source->PixelFormat() == target->PixelFormat())
    {
        int shift = 0;
        int unused = 0;
        // Inside the source, then inside the destination from its origin.
        if (ClipSpan(x, width, int(source->Width()), unused) &&
            ClipSpan(y, height, int(source->Height()), shift))
        {
            // The copy lands at the destination's origin, so limiting the size is enough: 200
            // pixels into a texture 128 wide become 128.
            width = std::min<int>(width, int(target->Width()));
            height = std::min<int>(height, int(target->Height()));
            // The render encoder must end before a blit encoder can be made on the same command
            // buffer.
            DropOpenEncoder();
            if (Metal::Ref<Metal::BlitCommandEncoder> blit =
                    state.commandBuffer->MakeBlitCommandEncoder())
            {
                blit->CopyFromTexture(source, 0, 0, {uint32_t(x), uint32_t(y), 0},
                                      {uint32_t(width), uint32_t(height), 1}, target, 0, 0,
                                      {0, 0, 0});
                blit->EndEncoding();
            }
        }
    }
    else
    {
        // Differing formats go through memory, which commits the frame so far and waits for it.
        MetalReadback read;
        width = std::min<int>(width, int(target->Width()));
        height = std::min<int>(height, int(target->Height()));
        // When nothing can be read the destination keeps its contents, yet the new command buffer
        // below is still needed.
        if (MetalReadPixels(current, x, y, width, height, read))
        {
            // Converted to the destination's own format.
            const int format = MetalToTextureFormat(target->PixelFormat());
            ImageBuffer converted(read.width, read.height, format);
            converted.BlitImage(ImageReference(read.width, read.height, read.rowBytes, read.format,
                                               read.pixels.data()));
            target->ReplaceRegion(
                Metal::MakeRegion(0, 0, 0, uint32_t(read.width), uint32_t(read.height), 1), 0, 0,
                converted.GetImageData(), uint64_t(converted.GetRowBytes()),
                uint64_t(converted.GetRowBytes()) * uint64_t(read.height));
        }
        ContinueInNewCommandBuffer();
    }
    // The blit path leaves encoderState at encoding after dropping the encoder. Pending makes the
    // next draw open a pass, which loads the contents kept above.
    state.encoderState = kMetalPassPending;
    InvalidateState();
}
