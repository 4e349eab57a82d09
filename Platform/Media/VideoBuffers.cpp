/*
 * Implements media times, pixel buffers in memory and the caches that copy a buffer's pixels into
 * a GL or Metal texture. A cache is made for one context or one device, and CreateTextureFromImage
 * branches on which it has. Each CacheTexture holds a reference to its cache, so the cache
 * outlives its textures. A destroyed GL texture only queues its name there; Flush, which the
 * cache's destructor also runs, deletes the queued names. Failed creation returns null and puts a
 * code in the result if one was passed.
 */
#include "Platform/Media/VideoBuffers.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cmath>

#include "Platform/GLContext/GLESContextGlue.h"

namespace Media
{
namespace
{
// The GL calls of the OpenGL ES family, looked up once.
struct GLCalls
{
    PFNGLGENTEXTURESPROC GenTextures = nullptr;
    PFNGLDELETETEXTURESPROC DeleteTextures = nullptr;
    PFNGLBINDTEXTUREPROC BindTexture = nullptr;
    PFNGLTEXIMAGE2DPROC TexImage2D = nullptr;
    PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
    PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
};

template <typename Function>
void Lookup(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
}

const GLCalls& GL()
{
    static const GLCalls calls = []
    {
        GLCalls c;
        Lookup(c.GenTextures, "glGenTextures");
        Lookup(c.DeleteTextures, "glDeleteTextures");
        Lookup(c.BindTexture, "glBindTexture");
        Lookup(c.TexImage2D, "glTexImage2D");
        Lookup(c.GetIntegerv, "glGetIntegerv");
        Lookup(c.PixelStorei, "glPixelStorei");
        return c;
    }();
    return calls;
}

void SetResult(int32_t* result, int32_t value)
{
    if (result != nullptr)
        *result = value;
}
}  // namespace

Time MakeTime(int64_t value, int32_t timescale)
{
    Time time;
    time.value = value;
    time.timescale = timescale;
    // A timescale of 0 or less leaves the valid flag off, and TimeSeconds then returns 0.0 instead
    // of dividing by it.
    time.flags = timescale > 0 ? kTimeFlagsValid : 0;
    return time;
}

Time MakeTimeWithSeconds(double seconds, int32_t timescale)
{
    // 0.1 seconds at timescale 600 gives value 60; half ticks round away from zero.
    return MakeTime(int64_t(std::llround(seconds * double(timescale))), timescale);
}

Time ZeroTime()
{
    return MakeTime(0, 1);
}

double TimeSeconds(const Time& time)
{
    if (!(time.flags & kTimeFlagsValid) || time.timescale <= 0)
        return 0.0;
    return double(time.value) / double(time.timescale);
}

int CompareTime(const Time& a, const Time& b)
{
    const bool aValid = (a.flags & kTimeFlagsValid) != 0;
    const bool bValid = (b.flags & kTimeFlagsValid) != 0;
    if (!aValid || !bValid)
        return aValid == bValid ? 0 : (aValid ? 1 : -1);
    // Cross-multiplied in 128 bits: exact for every timescale.
    const __int128 left = __int128(a.value) * b.timescale;
    // For 1/2 against 333/1000 this compares 1 * 1000 with 333 * 2, and 1000 > 666 gives 1.
    const __int128 right = __int128(b.value) * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Pixel buffers.

PixelBuffer::PixelBuffer(uint32_t width, uint32_t height)
    : m_Width(width), m_Height(height), m_BytesPerRow(uint64_t(width) * 4),
      m_Bytes(size_t(m_BytesPerRow) * height, 0)
{
}

Ref<PixelBuffer> PixelBuffer::Create(uint32_t width, uint32_t height, uint32_t pixelFormat,
                                     int32_t* result)
{
    // The format is tested first, so a wrong format with a zero size reports the format code.
    if (pixelFormat != kPixelFormat32BGRA)
    {
        SetResult(result, kCVReturnInvalidPixelFormat);
        return nullptr;
    }
    if (width == 0 || height == 0)
    {
        SetResult(result, kCVReturnInvalidArgument);
        return nullptr;
    }
    SetResult(result, kCVReturnSuccess);
    return Ref<PixelBuffer>(new PixelBuffer(width, height));
}

void PixelBuffer::LockBaseAddress(bool)
{
    ++m_Locks;
}

void PixelBuffer::UnlockBaseAddress()
{
    // Locks nest, and the count stops at 0: from -1, the next lock would only reach 0 and
    // BaseAddress would still be null.
    if (m_Locks > 0)
        --m_Locks;
}

// Textures over pixel buffers.

CacheTexture::CacheTexture(TextureCache& cache, PixelBuffer& image)
    : m_Cache(&cache), m_Image(&image)
{
    ++cache.m_Live;
}

CacheTexture::~CacheTexture()
{
    // Members are destroyed after this body, so m_Cache is still held here even when this is the
    // last reference to it. A name of 0, as in a Metal texture or after a failed creation, is not
    // queued.
    --m_Cache->m_Live;
    if (m_Name != 0)
        m_Cache->TextureReleased(m_Name);
}

// Caches.

Ref<TextureCache> TextureCache::CreateGLES(EAGLContext* context, int32_t* result)
{
    Ref<TextureCache> cache = Create(context != nullptr, result);
    // The context is kept as a plain pointer and must outlive the cache, whose destructor may
    // still delete names in it.
    if (cache)
        cache->m_Context = context;
    return cache;
}

Ref<TextureCache> TextureCache::CreateMetal(Metal::Device* device, int32_t* result)
{
    Ref<TextureCache> cache = Create(device != nullptr, result);
    if (cache)
        cache->m_Device = device;
    return cache;
}

Ref<TextureCache> TextureCache::Create(bool owned, int32_t* result)
{
    SetResult(result, owned ? kCVReturnSuccess : kCVReturnInvalidArgument);
    return owned ? Ref<TextureCache>(new TextureCache()) : nullptr;
}

TextureCache::~TextureCache()
{
    Flush();
}

Ref<CacheTexture> TextureCache::CreateTextureFromImage(PixelBuffer& image, uint32_t width,
                                                       uint32_t height, int32_t* result)
{
    if (width != image.Width() || height != image.Height())
    {
        SetResult(result, kCVReturnInvalidArgument);
        return nullptr;
    }
    Ref<CacheTexture> texture(new CacheTexture(*this, image));
    if (m_Device)
    {
        Metal::TextureDescriptor d;
        d.pixelFormat = Metal::kPixelFormatBGRA8Unorm;
        d.width = width;
        d.height = height;
        texture->m_Texture = m_Device->NewTextureWithDescriptor(d);
        if (!texture->m_Texture)
        {
            SetResult(result, kCVReturnAllocationFailed);
            return nullptr;
        }
        // The texture format has the buffer's byte order, so the rows go in unswapped.
        texture->m_Texture->ReplaceRegion(Metal::MakeRegion(0, 0, 0, width, height, 1), 0,
                                          image.Bytes().data(), image.BytesPerRow());
        SetResult(result, kCVReturnSuccess);
        return texture;
    }
    // BGRA rows to RGBA: the upload the OpenGL ES family makes on Mesa.
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t* from = image.Bytes().data() + y * image.BytesPerRow();
        uint8_t* to = rgba.data() + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, from += 4, to += 4)
        {
            // Bytes 10, 20, 30, 255 in BGRA order become 30, 20, 10, 255.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    const GLCalls& gl = GL();
    ContextScope scope(m_Context);
    GLint previous = 0;
    GLint unpack = 4;
    // The current binding and alignment are read here and put back after the upload, so other code
    // drawing in this context finds them unchanged.
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    gl.GetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    GLuint name = 0;
    gl.GenTextures(1, &name);
    gl.BindTexture(GL_TEXTURE_2D, name);
    // Rows in rgba are width * 4 bytes without padding, which alignment 4 fits at any width; with
    // 8, a width of 3 would be read at 16 bytes a row instead of 12.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, rgba.data());
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    gl.BindTexture(GL_TEXTURE_2D, GLuint(previous));
    if (name == 0)
    {
        SetResult(result, kCVReturnAllocationFailed);
        return nullptr;
    }
    texture->m_Name = name;
    SetResult(result, kCVReturnSuccess);
    return texture;
}

void TextureCache::TextureReleased(uint32_t name)
{
    m_Released.push_back(name);
}

void TextureCache::Flush()
{
    // This also keeps a Metal cache, which has no context and queues no names, away from the GL
    // calls.
    if (m_Released.empty())
        return;
    ContextScope scope(m_Context);
    GL().DeleteTextures(GLsizei(m_Released.size()), m_Released.data());
    m_Released.clear();
}
}  // namespace Media
