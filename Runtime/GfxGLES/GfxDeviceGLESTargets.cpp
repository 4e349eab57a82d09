// Render surfaces, render targets, resolves, grabs and readback of the OpenGL
// ES device.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxGLES/FramebufferManagerGLES.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/TextureFormatGLES.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/IVRDevice.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

namespace
{
// The code creates and destroys the surfaces that the device renders into, selects them as
// targets, and copies their pixels to textures or CPU images. CreateSurface backs a surface with a
// GL texture when it gets a texture ID and otherwise with a renderbuffer; DestroyRenderSurface
// releases both kinds. Target changes go to the framebuffer manager as a pending setup, so code
// that reads pixels calls ApplyPending first to have them bound. Grabs and readbacks clip their
// rectangle, bind the draw framebuffer for reading, resolve through a temporary surface where
// NeedsResolve asks for it, and restore the bindings before that temporary is destroyed.
constexpr int kFilterBilinear = 1;
constexpr int kWrapClamp = 1;

// NeedsResolve compares the answers for source and destination, so a format missing from this list
// counts as non-float on both sides.
bool IsFloatFormat(uint32_t format)
{
    switch (format)
    {
        case GL_R16F:
        case GL_R32F:
        case GL_RG16F:
        case GL_RG32F:
        case GL_RGBA32F:
        case GL_RGB32F:
        case GL_RGBA16F:
        case GL_RGB16F:
            return true;
        default:
            return false;
    }
}

// The render texture format of a temporary surface with the GL format.
int RenderTextureFormatOfGLFormat(uint32_t format)
{
    // ResolveToTemporary passes the result to CreateRenderColorSurface, which turns it into a GL
    // format again, so these numbers must agree with GLColorFormatOfRenderTextureFormat.
    // GL_RGBA16F gives 2, for example, while an unlisted format such as GL_RGBA8 gives 0.
    switch (format)
    {
        case GL_RGB565:
            return 4;
        case GL_RGBA4:
            return 5;
        case GL_RGB5_A1:
            return 6;
        case GL_RGB10_A2:
            return 8;
        case GL_RGBA32F:
            return 11;
        case GL_RGBA16F:
            return 2;
        case GL_RG32F:
            return 12;
        case GL_RG16F:
            return 13;
        case GL_R32F:
            return 14;
        case GL_R16F:
            return 15;
        case GL_R8:
            return 16;
        case GL_RGBA32I:
            return 17;
        case GL_RG32I:
            return 18;
        case GL_R32I:
            return 19;
        case GL_BGRA8_EXT:
            return 20;
        default:
            return 0;
    }
}

// Bytes per pixel of the image formats a readback fills; 0 for the others.
int ReadbackBytesPerPixel(int format)
{
    // A result of 0 makes ReadbackImage return false before it touches GL, so a newly supported
    // format needs its size here. The size also locates the first destination pixel and decides
    // whether rows are tightly packed.
    switch (format)
    {
        case kTexFormatAlpha8:
            return 1;
        case kTexFormatRGB24:
            return 3;
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
            return 4;
        case kTexFormatARGBFloat:
        case kTexFormatRGBAFloat:
            return 16;
        case kTexFormatRGB565:
            return 2;
        case kTexFormatRGBAHalf:
            return 8;
        default:
            return 0;
    }
}

// Cuts [start, start + length) to [0, limit), moving other along with start.
void ClipSpan(int& start, int& length, int& other, int limit)
{
    // With start -3, length 10, other 0 and limit 5, the length drops to 7, other becomes 3 and
    // start 0, and the limit then cuts the length to 5. A span entirely outside ends with a length
    // of zero or less: start 8 with limit 5 gives at most -3. Callers therefore have to test the
    // length before using it.
    if (start < 0)
    {
        length += start;
        other -= start;
        start = 0;
    }
    length = std::min(length, limit - start);
}

RenderSurfaceGLES* AsGLES(RenderSurfaceHandle surface)
{
    // The cast is unchecked, so the handle must come from this device. A null handle stays null,
    // and callers test for that afterwards.
    return static_cast<RenderSurfaceGLES*>(surface);
}
}  // namespace

// Surfaces.

uint32_t GfxDeviceGLES::EnsureTextureName(TextureID texture, int dimension)
{
    // The GL name is generated on first use and registered under the ID, so later lookups of the
    // same ID find the same texture. ID 0 means no texture and gets no new name.
    uint32_t name = GLTextureName(texture);
    if (name == 0 && texture != 0)
    {
        name = m_GL.GenTexture(dimension);
        RegisterNativeTexture(texture, intptr_t(name));
    }
    return name;
}

void GfxDeviceGLES::AllocateSurfaceStorage(RenderSurfaceGLES& surface, uint32_t texture)
{
    const GraphicsCaps& caps = m_GL.Caps();
    const int dimension = surface.dimension;
    const bool mips = (surface.flags & kSurfaceMipmapped) != 0;
    // Depth counts for 3D textures alone; for the other dimensions it is forced to 1 so that it
    // can't lengthen the mip chain.
    const int depth = dimension == kGLTexDim3D ? std::max(surface.depth, 1) : 1;
    const int levels = mips ? CalculateMipMapCount3D(surface.width, surface.height, depth) : 1;
    const uint32_t format = surface.glFormat;

    if (dimension == kGLTexDim2D && surface.samples >= 2 && caps.gles.supportsMultisampledTextures)
    {
        // Multisampled storage lives on a target of its own.
        m_GL.gl.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
        // GL_TRUE asks for fixed sample locations, the same for every texel. Multisampled textures
        // have no mip levels and no filter state, so the function returns before the sampling
        // setup below.
        m_GL.gl.glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, surface.samples, format,
                                          surface.width, surface.height, GL_TRUE);
        m_GL.gl.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        return;
    }
    const ScopedTextureBinding binding(m_GL, texture, dimension);
    GLenum target = m_GL.Enums().TextureTarget(dimension);
    // glTexStorage allocates all levels at once and makes the texture immutable: its size and
    // format can't be specified again, so a surface of another size needs a new texture.
    if (caps.gles.supportsTextureStorage)
    {
        if (dimension == kGLTexDim3D)
            m_GL.gl.glTexStorage3D(target, levels, format, surface.width, surface.height, depth);
        else
            m_GL.gl.glTexStorage2D(target, levels, format, surface.width, surface.height);
        // The maximum level is an index, hence the minus one: 9 levels end at index 8, and a
        // texture without mips gets 0.
        if (caps.supportsMaxMipLevel)
            m_GL.gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }
    else
    {
        // Without texture storage GL wants a pixel format and type even though no data is passed.
        // The null pointer reserves memory and leaves the contents undefined.
        GLPixelFormat pixel = GLPixelFormatOf(format, caps);
        GLint imageFormat = GLint(GLTexImageInternalFormat(format, caps));
        if (dimension == kGLTexDim3D)
            m_GL.gl.glTexImage3D(target, 0, imageFormat, surface.width, surface.height, depth, 0,
                                 pixel.format, pixel.type, nullptr);
        else
            for (int face = 0; face < (dimension == kGLTexDimCube ? 6 : 1); ++face)
                m_GL.gl.glTexImage2D(dimension == kGLTexDimCube
                                         ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face)
                                         : target,
                                     0, imageFormat, surface.width, surface.height, 0, pixel.format,
                                     pixel.type, nullptr);
        // The calls above define level 0 alone. Generating mips here allocates the remaining
        // levels, without which a mipmapped filter would find the texture incomplete.
        if (mips)
            m_GL.gl.glGenerateMipmap(target);
    }
    if (dimension == kGLTexDim2D)
        m_GL.SetTextureSampling(dimension, kFilterBilinear, kWrapClamp, 0, mips);
}

RenderSurfaceGLES* GfxDeviceGLES::CreateSurface(bool color, TextureID texture, int width,
                                                int height, int depth, int samples, int dimension,
                                                uint32_t glFormat, uint32_t flags)
{
    const GraphicsCaps& caps = m_GL.Caps();
    RenderSurfaceGLES* surface = TAVIX_NEW(RenderSurfaceGLES, kMemGfxDevice)();
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->colorSurface = color ? 1 : 0;
    // A placeholder keeps its size and kind but drops its other flags and gets no GL object. It
    // returns before the texture ID is stored, so destroying it leaves that texture alone.
    if ((flags & kSurfacePlaceholder) != 0)
    {
        surface->flags = kSurfacePlaceholder;
        return surface;
    }
    surface->textureID = texture;
    surface->flags = flags;
    // The count is held between 1 and the device maximum, and a reported maximum of 0 is treated
    // as 1. With a maximum of 4, a request for 8 becomes 4 and a request for 0 becomes 1.
    surface->samples = std::max(1, std::min(samples, std::max(caps.gles.maxSamples, 1)));
    surface->dimension = dimension;
    surface->glFormat = glFormat;
    if (width <= 0 || height <= 0 || glFormat == 0)
        return surface;  // nothing to render into: a record only

    // The texture ID decides the kind of storage: a surface with a texture can be sampled later,
    // while one without gets a renderbuffer and has to be resolved into a texture first.
    uint32_t name = texture != 0 ? EnsureTextureName(texture, dimension) : 0;
    if (name != 0)
    {
        // The VR device may supply the storage of its surfaces itself.
        IVRDevice* vr = (flags & kSurfaceVRStorage) != 0 ? GetIVRDevice() : nullptr;
        // The name is registered before the VR device is asked, so the ID already resolves to a GL
        // texture when CreateTexture runs. When there is no VR device, or it returns false, the
        // storage is allocated here.
        if (vr == nullptr ||
            !vr->CreateTexture(VRTextureDescription{texture, width, height, depth, surface->samples,
                                                    dimension, glFormat, flags}))
            AllocateSurfaceStorage(*surface, name);
        if (!color && (flags & kSurfaceShadowMap) != 0 &&
            (samples < 2 || caps.gles.supportsMultisampledTextures))
        {
            const ScopedTextureBinding binding(m_GL, name, dimension);
            GLenum target = m_GL.Enums().TextureTarget(dimension);
            // With comparison enabled, a shadow sampler returns the result of the depth test
            // instead of the stored depth. GL_LEQUAL passes where the reference is not greater
            // than the stored value.
            m_GL.gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            m_GL.gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    else
        surface->renderbuffer = m_GL.CreateRenderbuffer(surface->samples, glFormat, width, height);
    return surface;
}

RenderSurfaceHandle GfxDeviceGLES::CreateRenderColorSurface(TextureID texture, int width,
                                                            int height, int samples, int depth,
                                                            int dimension, int format,
                                                            uint32_t createFlags)
{
    // The sRGB flag overrides the requested format: the surface then takes the device's sRGB
    // format with alpha, whatever format was passed.
    uint32_t glFormat = (createFlags & kSurfaceSRGB) != 0
                            ? m_GL.Caps().gles.srgbAlphaFormat
                            : GLColorFormatOfRenderTextureFormat(format);
    return CreateSurface(true, texture, width, height, depth, samples, dimension, glFormat,
                         createFlags);
}

RenderSurfaceHandle GfxDeviceGLES::CreateRenderDepthSurface(TextureID texture, int width,
                                                            int height, int samples, int dimension,
                                                            int depthFormat, uint32_t createFlags)
{
    // Depth surfaces are one layer deep. If the kind maps to format 0, CreateSurface returns a
    // record without GL storage.
    return CreateSurface(false, texture, width, height, 1, samples, dimension,
                         GLDepthFormatOfKind(depthFormat), createFlags);
}

uint32_t GfxDeviceGLES::GLDepthFormatOfKind(int kind) const
{
    const GraphicsCaps& caps = m_GL.Caps();
    const GraphicsCapsGLES& gles = caps.gles;
    if (kind == kDepthFormatNone)
        return 0;
    // Depth with stencil falls back in steps: 24-bit depth with stencil, then 24-bit depth alone,
    // then the 16-bit formats below. A caller may thus get a surface without stencil. Other kinds
    // except none go straight to 16 bits.
    if (kind == kDepthFormatDepthStencil)
    {
        if (caps.supportsStencilBits)
            return GL_DEPTH24_STENCIL8;
        if (gles.supportsDepth24)
            return GL_DEPTH_COMPONENT24;
    }
    return gles.supportsDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
}

void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceHandle handle)
{
    RenderSurfaceGLES* surface = AsGLES(handle);
    // Back buffer surfaces are left alone here, and a null handle is accepted.
    if (surface == nullptr || surface->backBuffer)
        return;
    // The framebuffer manager is told first, while the record and its GL objects still exist.
    // Deleting them earlier would leave it holding a dangling surface pointer.
    Framebuffers().DestroySurface(surface);
    // The surface owns its texture: this also deletes the GL texture, and the ID stops resolving
    // to a name.
    if (surface->textureID != 0)
        UnregisterNativeTexture(surface->textureID);
    if (surface->renderbuffer != 0)
        m_GL.DeleteRenderbuffer(surface->renderbuffer);
    // The memory label must match the one CreateSurface allocated with.
    TAVIX_DELETE(surface, kMemGfxDevice);
}

// Targets.

void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    FramebufferSetupGLES framebuffer = FramebufferSetupGLES::Make();
    // The clamp keeps the loop inside the color array when the caller asks for more targets than
    // supported. Slots past the count keep the values that Make gave them.
    framebuffer.colorCount = std::clamp(setup.colorCount, 0, int(kMaxSupportedRenderTargets));
    for (int i = 0; i < framebuffer.colorCount; ++i)
        framebuffer.color[i] = AsGLES(setup.color[i]);
    framebuffer.depth = AsGLES(setup.depth);
    framebuffer.mipLevel = setup.mipLevel;
    framebuffer.cubeFace = setup.cubemapFace;
    FramebufferManagerGLES& framebuffers = Framebuffers();
    // Setting the same targets again returns before the counter, so the statistic counts real
    // changes. The comparison is with the pending setup, which may not be bound yet.
    if (framebuffer.SameBytes(framebuffers.Pending()))
        return;
    m_Stats.renderTargetChanges++;
    framebuffers.SetTargets(framebuffer);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle surface)
{
    if (surface != nullptr)
        Framebuffers().Discard(AsGLES(surface));
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index)
{
    // The getters report the pending targets, that is, what was last requested, even if no draw
    // has bound them yet.
    return Framebuffers().PendingColor(index);
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface()
{
    return Framebuffers().PendingDepth();
}

int GfxDeviceGLES::GetActiveRenderTargetCount()
{
    return Framebuffers().PendingColorCount();
}

bool GfxDeviceGLES::CanResolve() const
{
    const GraphicsCapsGLES& gles = m_GL.Caps().gles;
    // Either feature is enough for a color resolve. Depth resolves need the framebuffer blit.
    return gles.supportsBlitFramebuffer || gles.supportsAppleMultisample;
}

bool GfxDeviceGLES::NeedsResolve(const RenderSurfaceGLES* source,
                                 const RenderSurfaceGLES* destination)
{
    if (source == nullptr || !CanResolve())
        return false;
    // A direct copy can't convert between float and fixed-point formats, so such a pair goes
    // through a resolve even with one sample per pixel. A GL_RGBA16F source with a GL_RGBA8
    // destination returns true here.
    if (m_GL.Caps().gles.supportsBlitFramebuffer && destination != nullptr &&
        IsFloatFormat(source->glFormat) != IsFloatFormat(destination->glFormat))
        return true;
    if (!source->backBuffer)
        return source->samples > 1;
    GLint sampleBuffers = 0;
    // For the back buffer the sample count is taken from GL instead of the record. The query
    // describes the bound draw framebuffer, so the back buffer has to be bound when this is
    // called.
    m_GL.gl.glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    return sampleBuffers > 0;
}

void GfxDeviceGLES::ResolveColorInto(RenderSurfaceGLES* destination)
{
    if (!CanResolve())
        return;
    FramebufferManagerGLES& framebuffers = Framebuffers();
    // A pending discard of the depth is carried out now, while its framebuffer is still the
    // current one, and clearing the flag marks it as done.
    RenderSurfaceGLES* depth = framebuffers.Current().depth;
    if (depth != nullptr && depth->discardPending)
    {
        framebuffers.Invalidate(0, true);
        depth->discardPending = 0;
    }
    // The source is whatever framebuffer is bound for drawing, so callers must have applied their
    // targets. It is read before the destination's framebuffer is fetched, so that the fetch can't
    // change the answer.
    uint32_t source = m_GL.GetFramebufferBinding(0);
    uint32_t target = framebuffers.GetFramebufferForColor(destination);
    m_GL.ResolveFramebuffer(source, target, destination->width, destination->height, 0);
    framebuffers.FlushDiscards();
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle sourceHandle,
                                        RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES* source = AsGLES(sourceHandle);
    RenderSurfaceGLES* destination = AsGLES(destinationHandle);
    if (source == nullptr || destination == nullptr || !source->colorSurface ||
        !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    // The source must have a renderbuffer, which CreateSurface makes for surfaces without a
    // texture. A surface that renders straight into its texture is turned away here with the
    // warning.
    if (source->renderbuffer == 0 || GLTextureName(destination->textureID) == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    // Earlier writes to the destination texture must be finished before it is used as a
    // framebuffer attachment, so the barrier is issued at once and not left for the next draw.
    m_Barriers.Immediate(m_GL, kBarrierFramebuffer, TextureWriteStamp(destination->textureID));
    // The source is resolved from where it is bound: bound here when it is
    // not the target, and the target restored after.
    FramebufferManagerGLES& framebuffers = Framebuffers();
    // The setup is held by value, because SetTargets below replaces the pending one. Viewport and
    // scissor are saved with it and are set again after the targets.
    FramebufferSetupGLES previous = framebuffers.Pending();
    RectInt viewport = framebuffers.RequestedViewport();
    RectInt scissor = framebuffers.RequestedScissor();
    if (framebuffers.Pending().colorCount < 1 || framebuffers.Pending().color[0] != source)
        framebuffers.SetTargets(FramebufferSetupGLES::OfColor(source));
    framebuffers.ApplyPending();
    ResolveColorInto(destination);
    // If the source was already the first color target, nothing was switched and there is nothing
    // to restore.
    if (!previous.SameBytes(framebuffers.Pending()))
    {
        framebuffers.SetTargets(previous);
        framebuffers.SetViewport(viewport);
        framebuffers.SetScissor(scissor);
    }
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    // The first handle is ignored: the depth comes from the framebuffer that ApplyPending binds,
    // so the depth to copy must belong to the current targets.
    RenderSurfaceGLES* destination = AsGLES(depthHandle);
    if (destination == nullptr || GLTextureName(destination->textureID) == 0)
        return;
    m_Barriers.Immediate(m_GL, kBarrierFramebuffer, TextureWriteStamp(destination->textureID));
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.ApplyPending();
    if (!m_GL.Caps().gles.supportsBlitFramebuffer)
        return;
    uint32_t source = m_GL.GetFramebufferBinding(0);
    // Both rectangles have the destination's size, so pixels are copied one to one without
    // scaling.
    m_GL.BlitFramebuffer(source, framebuffers.GetFramebufferForDepth(destination), 0, 0, 0,
                         destination->width, destination->height, 0, 0, destination->width,
                         destination->height, 1);
    // Fetching the destination's framebuffer and blitting may leave other bindings behind, so the
    // current targets are bound again for the draws that follow.
    framebuffers.Bind(FramebufferManagerGLES::kCurrent);
}

RenderSurfaceGLES* GfxDeviceGLES::ResolveToTemporary(RenderSurfaceGLES* source)
{
    // A source without a recorded format is treated as GL_RGBA8, which maps to render texture
    // format 0. The temporary has the source's size and a single sample, so it can be read or
    // copied directly.
    uint32_t format = source->glFormat != 0 ? source->glFormat : GL_RGBA8;
    RenderSurfaceGLES* temporary =
        AsGLES(CreateRenderColorSurface(CreateTextureID(), source->width, source->height, 1, 1,
                                        kGLTexDim2D, RenderTextureFormatOfGLFormat(format), 0));
    ResolveColorInto(temporary);
    // The temporary becomes the read framebuffer, so the caller's next copy or read takes the
    // resolved pixels. The caller must restore the bindings and destroy the returned surface.
    m_GL.BindFramebuffer(1, Framebuffers().GetFramebufferForColor(temporary));
    return temporary;
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle,
                                          int x, int y, int width, int height)
{
    RenderSurfaceGLES* destination = AsGLES(colorHandle);
    if (destination == nullptr || destination->backBuffer)
        return;
    uint32_t texture = GLTextureName(destination->textureID);
    if (texture == 0)
        return;
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.ApplyPending();
    RenderSurfaceGLES* source = framebuffers.PendingColor(0);
    if (source == nullptr)
        return;
    // The copy stays inside the source and the destination.
    int destX = 0, destY = 0;
    // Cutting the start of the source also shifts the destination: x of -3 with width 10 becomes x
    // 0, width 7 and destX 3, so the remaining pixels keep their place.
    ClipSpan(x, width, destX, source->width);
    ClipSpan(y, height, destY, source->height);
    width = std::min(width, destination->width);
    height = std::min(height, destination->height);
    if (width <= 0 || height <= 0)
        return;

    uint32_t draw = m_GL.GetFramebufferBinding(0);
    uint32_t read = m_GL.GetFramebufferBinding(1);
    // glCopyTexSubImage2D takes its pixels from the read framebuffer, so the one being drawn to is
    // bound there too. The earlier read binding is kept for restoring.
    m_GL.BindFramebuffer(1, draw);
    const bool resolve = NeedsResolve(source, destination);
    // When the whole source goes to a destination of equal size, one resolve writes it directly. A
    // partial rectangle or a different size needs the temporary, because ResolveColorInto works on
    // full surfaces.
    if (resolve && x == 0 && y == 0 && width == source->width && height == source->height &&
        width == destination->width && height == destination->height)
    {
        ResolveColorInto(destination);
        m_GL.BindFramebuffer(1, read);
        m_GL.BindFramebuffer(0, draw);
        return;
    }
    RenderSurfaceGLES* temporary = resolve ? ResolveToTemporary(source) : nullptr;
    {
        const ScopedTextureBinding binding(m_GL, texture, kGLTexDim2D);
        m_GL.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, destX, destY, x, y, width, height);
    }
    m_GL.BindFramebuffer(1, read);
    if (temporary != nullptr)
    {
        // The resolve may have changed the draw binding as well. It is put back before the
        // temporary is destroyed, so that the temporary's framebuffer is no longer bound at that
        // point.
        m_GL.BindFramebuffer(0, draw);
        DestroyRenderSurface(temporary);
    }
}

// Reading pixels back.

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int x, int y, int width, int height,
                                  int destX, int destY)
{
    const int imageFormat = image.GetFormat();
    const int bytesPerPixel = ReadbackBytesPerPixel(imageFormat);
    // Unsupported formats and images without memory are refused before any GL state changes.
    if (bytesPerPixel == 0 || image.GetImageData() == nullptr)
        return false;
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.ApplyPending();
    RenderSurfaceGLES* surface = framebuffers.PendingColor(0);
    // A placeholder has no storage behind it, so there are no pixels to read.
    if (surface == nullptr || (surface->flags & kSurfacePlaceholder) != 0)
        return false;

    // The rectangle may come from scripts: keep it inside the surface and the image.
    if (surface->width > 0 && surface->height > 0)
    {
        ClipSpan(x, width, destX, surface->width);
        ClipSpan(y, height, destY, surface->height);
    }
    // The second pass clips against the image and moves the source along. With destX -4, width 16,
    // x 0 and an image 10 wide, x becomes 4, destX 0 and the width 10.
    ClipSpan(destX, width, x, image.GetWidth());
    ClipSpan(destY, height, y, image.GetHeight());
    if (width <= 0 || height <= 0)
        return false;

    uint32_t draw = m_GL.GetFramebufferBinding(0);
    uint32_t read = m_GL.GetFramebufferBinding(1);
    m_GL.BindFramebuffer(1, draw);
    RenderSurfaceGLES* temporary = NeedsResolve(surface, framebuffers.Current().color[0])
                                       ? ResolveToTemporary(surface)
                                       : nullptr;

    const GraphicsCaps& caps = m_GL.Caps();
    // Rows are written without padding. Five RGB24 pixels take 15 bytes, but under GL's default
    // alignment of 4 the next row would start at byte 16 and the data would be skewed.
    m_GL.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // ARGB32 has a channel order that the direct read doesn't offer. The zero format fails the
    // test below and sends it through the converting path.
    GLPixelFormat wanted = imageFormat == kTexFormatARGB32
                               ? GLPixelFormat{0, 0}
                               : GLPixelFormatOf(GLInternalFormat(imageFormat, false, caps), caps);
    GLint readFormat = 0, readType = 0;
    // The offered format and type depend on the framebuffer bound for reading, so they are queried
    // after the resolve has chosen it.
    m_GL.gl.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    m_GL.gl.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);

    uint8_t* destination = image.GetRowPtr(destY) + destX * bytesPerPixel;
    // Drivers may name half floats by the ES 3 enum in an ES 2 context too.
    const bool halfType = uint32_t(readType) == caps.gles.halfFloatType ||
                          readType == GL_HALF_FLOAT || readType == GL_HALF_FLOAT_OES;
    const bool floatRead = halfType || readType == GL_FLOAT;
    // A direct read needs the implementation's own format and type, and rows as long as the
    // image's. Reading 32 pixels into a 64-pixel RGBA32 image compares 256 row bytes with 128 and
    // takes the other path, since GL would pack the rows together.
    if (wanted.format != 0 && uint32_t(readFormat) == wanted.format &&
        uint32_t(readType) == wanted.type && image.GetRowBytes() == width * bytesPerPixel)
        m_GL.gl.glReadPixels(x, y, width, height, wanted.format, wanted.type, destination);
    else
    {
        // Through an image of the read's size in a format GL always reads:
        // float surfaces only read as floats, whatever the image holds, or as
        // the half floats the implementation offers (all that ES 2 reads).
        const bool halfRead = halfType && readFormat == GL_RGBA;
        int temporaryFormat =
            halfRead ? kTexFormatRGBAHalf : (floatRead ? kTexFormatRGBAFloat : kTexFormatRGBA32);
        // These sizes must match the temporary format chosen above. A 100 by 50 rectangle takes
        // 20000 bytes as RGBA32, 40000 as half floats and 80000 as floats.
        int pixelBytes = halfRead ? 8 : (floatRead ? 16 : 4);
        dynamic_array<uint8_t> pixels(kMemTempAlloc);
        // Casting the width first makes the whole product size_t; 16384 by 16384 pixels of 16
        // bytes would overflow an int.
        pixels.resize_uninitialized(size_t(width) * height * pixelBytes);
        // For half floats the driver's own enum is passed back, because the ES 2 extension and ES
        // 3 use different values for the same type.
        const GLenum type =
            halfRead ? GLenum(readType) : (floatRead ? GLenum(GL_FLOAT) : GLenum(GL_UNSIGNED_BYTE));
        m_GL.gl.glReadPixels(x, y, width, height, GL_RGBA, type, pixels.data());
        ImageReference source(width, height, width * pixelBytes, temporaryFormat, pixels.data());
        // The clipped view limits the write to the destination rectangle, and the blit converts
        // from the temporary format to the image's.
        image.ClipImage(destX, destY, width, height).BlitImage(source);
    }
    m_GL.BindFramebuffer(1, read);
    if (temporary != nullptr)
    {
        m_GL.BindFramebuffer(0, draw);
        DestroyRenderSurface(temporary);
    }
    return true;
}

bool GfxDeviceGLES::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba)
{
    // The buffer must hold width * height * 4 bytes, 20000 for 100 by 50. Where the rectangle
    // reaches outside the surface, the matching bytes keep their old contents.
    if (rgba == nullptr || width <= 0 || height <= 0)
        return false;
    ImageReference image(width, height, width * 4, kTexFormatRGBA32, rgba);
    return ReadbackImage(image, x, y, width, height, 0, 0);
}

// Textures.

void GfxDeviceGLES::SetTexture(int, int unit, int, TextureID texture, int dimension, float)
{
    if (unit < 0 || unit >= TextureUnitBindingsGLES::kUnitCount)
        return;
    // A texture written earlier needs a barrier before it is sampled. The empty test skips the
    // stamp lookup while no writes are recorded.
    if (texture != 0 && !m_TextureWriteStamps.empty())
        m_Barriers.Require(kBarrierTextureFetch, TextureWriteStamp(texture));
    m_TextureUnits.BindTexture(m_GL, GLTextureName(texture), dimension, unit, kGLSamplerNone);
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    uint32_t name = GLTextureName(texture);
    if (name == 0)
        return;
    // The scan stops at the smaller of the device's unit count and the cached array, so it can't
    // run past the array.
    int units =
        std::min<int>(m_GL.Caps().maxTextureImageUnits, TextureUnitBindingsGLES::kUnitCount);
    // GL may hand out a deleted name again. A unit that still remembered it would take the new
    // texture as already bound and skip the bind.
    for (int i = 0; i < units; ++i)
        if (m_TextureUnits.units[i].texture == int32_t(name))
            TextureUnitBindingsGLES::ForgetUnit(m_TextureUnits.units[i]);
    // The ID mapping and write stamp go together with the texture, so nothing recorded under this
    // ID is applied to a later one.
    TextureIdMap::Erase(texture);
    m_TextureWriteStamps.erase(texture);
    m_GL.DeleteTexture(name);
}

void* GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    // The pointer carries the GL name as its value and must not be dereferenced. A name of 0 comes
    // back as null.
    return reinterpret_cast<void*>(uintptr_t(GLTextureName(texture)));
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    uint32_t glName = GLTextureName(texture);
    if (glName != 0 && name != nullptr)
        m_GL.SetObjectLabel(kGLLabelTexture, glName, -1, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceHandle handle, const char* name)
{
    RenderSurfaceGLES* surface = AsGLES(handle);
    if (surface == nullptr || name == nullptr || !m_GL.Caps().gles.supportsDebugLabel ||
        (surface->flags & kSurfacePlaceholder) != 0)
        return;
    // The label goes to the object that holds the pixels: the renderbuffer if there is no texture
    // ID, otherwise the texture. A surface that is a record only has neither and is skipped.
    if (surface->textureID == 0)
    {
        if (surface->renderbuffer != 0)
            m_GL.SetObjectLabel(kGLLabelRenderbuffer, surface->renderbuffer, -1, name);
    }
    else
        SetTextureName(surface->textureID, name);
}
