/*
 * Wraps pixel buffers in textures of the selected API and passes the objects around as void
 * pointers to their Metal::Object base. Going back from a handle is a checked cast, so a null
 * handle or one of another class ends as null, 0 or false. Two users build on this: a display
 * surface whose render target is a pixel buffer, and CMVideoSampling, which holds the latest
 * frame's image and texture. Both own the references in their fields and give them back through
 * ReleaseCVObject.
 */
#include "Classes/FrontEnd/Tavix/CVTextureCache.h"

#include <GLES3/gl3.h>

#include "Classes/EntryPoints/RenderSurfaces.h"
#include "Classes/FrontEnd/Tavix/DisplayManager.h"
#include "Classes/FrontEnd/Tavix/DisplaySurface.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Platform/Media/VideoBuffers.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"

namespace
{
const char kSamplingSourceFile[] = "Classes/FrontEnd/Tavix/CMVideoSampling.cpp";

bool MetalSelected()
{
    return GetSelectedRenderingAPI() == apiMetal;
}

// Handles are the objects' base pointers.
void* Handle(Metal::Object* object)
{
    // The parameter has already converted the object to its base. A void pointer must be cast back
    // to the type it came from, and As relies on that being Metal::Object.
    return object;
}

// The static_cast cannot be checked, so the handle must have been made from a Metal::Object
// pointer; the dynamic_cast then answers null for an object of another class.
template <typename T>
T* As(void* handle)
{
    return dynamic_cast<T*>(static_cast<Metal::Object*>(handle));
}

// One reference handed to the caller.
template <typename T>
void* Give(Media::Ref<T> object)
{
    if (!object)
        return nullptr;
    // This reference belongs to the caller and stays when the Ref parameter lets go of its own.
    object->Retain();
    return Handle(object.Get());
}
}  // namespace

// Null is accepted, so owners can release their fields without testing them.
void ReleaseCVObject(void* object)
{
    if (object != nullptr)
        static_cast<Metal::Object*>(object)->Release();
}

Media::PixelBuffer* CVPixelBufferOf(void* image)
{
    return As<Media::PixelBuffer>(image);
}

// The cache is bound to the default Metal device or to the main display's GL context, so the
// rendering API must be selected before this is called.
void* CreateTextureCache()
{
    int32_t result = Media::kCVReturnSuccess;
    Media::Ref<Media::TextureCache> cache =
        MetalSelected() ? Media::TextureCache::CreateMetal(GetDefaultMetalDevice(), &result)
                        : Media::TextureCache::CreateGLES(GetMainDisplayContext(), &result);
    if (result != Media::kCVReturnSuccess)
    {
        PrintfConsole("Error at CVOpenGLESTextureCacheCreate: %d", int(result));
        return nullptr;
    }
    return Give(cache);
}

void FlushTextureCache(void* cache)
{
    if (Media::TextureCache* textureCache = As<Media::TextureCache>(cache))
        textureCache->Flush();
}

void* CreateTextureFromImage(void* cache, void* image, unsigned width, unsigned height)
{
    Media::TextureCache* textureCache = As<Media::TextureCache>(cache);
    Media::PixelBuffer* pixelBuffer = As<Media::PixelBuffer>(image);
    // Starts as a failure, so a null or foreign handle skips the creation and takes the same error
    // path as a cache that refuses.
    int32_t result = Media::kCVReturnInvalidArgument;
    Media::Ref<Media::CacheTexture> texture;
    if (textureCache != nullptr && pixelBuffer != nullptr)
        texture = textureCache->CreateTextureFromImage(*pixelBuffer, width, height, &result);
    if (result != Media::kCVReturnSuccess)
    {
        PrintfConsole("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", int(result));
        return nullptr;
    }
    return Give(texture);
}

unsigned GetGLTextureFromCVTextureCache(void* texture)
{
    TAVIX_ASSERT(TavixSelectedRenderingAPI() != apiMetal &&
                 "TavixSelectedRenderingAPI() != apiMetal");
    const Media::CacheTexture* cacheTexture = As<Media::CacheTexture>(texture);
    return cacheTexture != nullptr ? cacheTexture->GLName() : 0;
}

Metal::Texture* GetMetalTextureFromCVTextureCache(void* texture)
{
    TAVIX_ASSERT(TavixSelectedRenderingAPI() == apiMetal &&
                 "TavixSelectedRenderingAPI() == apiMetal");
    const Media::CacheTexture* cacheTexture = As<Media::CacheTexture>(texture);
    return cacheTexture != nullptr ? cacheTexture->MetalTexture() : nullptr;
}

// Widens the GL name or the Metal pointer to one integer type; 0 means no texture in both cases.
uintptr_t GetNativeTextureFromCVTexture(void* texture)
{
    if (MetalSelected())
        return reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return GetGLTextureFromCVTextureCache(texture);
}

void* CreatePixelBuffer(unsigned width, unsigned height)
{
    return Give(Media::PixelBuffer::Create(width, height, Media::kPixelFormat32BGRA));
}

// The caller owns two references, the buffer and the texture. When the texture alone fails the
// answer is null, but *pixelBuffer still has to be released; when the buffer fails, both are null.
void* CreatePixelBufferWithTexture(void* cache, unsigned width, unsigned height, void** pixelBuffer)
{
    *pixelBuffer = CreatePixelBuffer(width, height);
    return CreateTextureFromImage(cache, *pixelBuffer, width, height);
}

bool IsCVTextureFlipped(void* texture)
{
    const Media::CacheTexture* cacheTexture = As<Media::CacheTexture>(texture);
    return cacheTexture != nullptr && cacheTexture->IsFlipped();
}

// True means the surface needs a target of its own, not that a texture was made: rendering
// 1024x768 for a 2048x1536 screen without useTextureCache answers true and creates no cache. The
// handle fields are overwritten without a release, so ReleaseTextureCacheTarget comes before a
// second call on the same surface.
bool MakeTextureCacheTarget(TavixDisplaySurfaceBase* surface)
{
    if (surface->renderWidth == surface->screenWidth &&
        surface->renderHeight == surface->screenHeight && !surface->useTextureCache)
        return false;
    if (surface->useTextureCache)
        surface->cvTextureCache = CreateTextureCache();
    // Also skips the target when CreateTextureCache failed and left null.
    if (surface->cvTextureCache != nullptr)
        surface->cvTextureCacheTexture =
            CreatePixelBufferWithTexture(surface->cvTextureCache, surface->renderWidth,
                                         surface->renderHeight, &surface->cvPixelBuffer);
    return true;
}

void ReleaseTextureCacheTarget(TavixDisplaySurfaceBase* surface)
{
    // Released from the dependent object down: the texture, the buffer it lies over, then the
    // cache that made it.
    ReleaseCVObject(surface->cvTextureCacheTexture);
    ReleaseCVObject(surface->cvPixelBuffer);
    ReleaseCVObject(surface->cvTextureCache);
    surface->cvTextureCacheTexture = surface->cvPixelBuffer = surface->cvTextureCache = nullptr;
}

// Sampling.

void InitVideoSampling(CMVideoSampling* sampling)
{
    *sampling = CMVideoSampling();
    // Null if the cache cannot be made; each SampleVideoBuffer call then answers 0. A struct
    // already in use must go through ReleaseVideoSampling first, since its handles have just been
    // overwritten.
    sampling->cvTextureCache = CreateTextureCache();
}

// The reset leaves null handles, so a second release does nothing and GetLastSampledTexture
// answers 0.
void ReleaseVideoSampling(CMVideoSampling* sampling)
{
    ReleaseCVObject(sampling->cvImageBuffer);
    ReleaseCVObject(sampling->cvTextureCacheTexture);
    ReleaseCVObject(sampling->cvTextureCache);
    *sampling = CMVideoSampling();
}

#define SAMPLING_GL_CHK(call) GLES_CALL_REPORTED(kSamplingSourceFile, call)

uintptr_t SampleVideoBuffer(CMVideoSampling* sampling, void* sampleBuffer, int* width, int* height)
{
    ReleaseCVObject(sampling->cvImageBuffer);
    sampling->cvImageBuffer = nullptr;
    const Media::SampleBuffer* sample = As<Media::SampleBuffer>(sampleBuffer);
    Media::PixelBuffer* image = sample != nullptr ? sample->ImageBuffer() : nullptr;
    if (image != nullptr)
    {
        // The sampling keeps its own reference, so the pixels can still be read after the sample
        // buffer has gone.
        image->Retain();
        sampling->cvImageBuffer = Handle(image);
    }
    *width = image != nullptr ? int(image->Width()) : 0;
    *height = image != nullptr ? int(image->Height()) : 0;
    if (sampling->cvTextureCacheTexture != nullptr)
    {
        // Back to the cache, which may then recycle it.
        ReleaseCVObject(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
        FlushTextureCache(sampling->cvTextureCache);
    }
    // Without an image the handle is null and the size 0 by 0, so this prints an error and the
    // function answers 0.
    sampling->cvTextureCacheTexture = CreateTextureFromImage(
        sampling->cvTextureCache, sampling->cvImageBuffer, unsigned(*width), unsigned(*height));
    if (sampling->cvTextureCacheTexture == nullptr)
        return 0;
    const uintptr_t texture = GetNativeTextureFromCVTexture(sampling->cvTextureCacheTexture);
    if (!MetalSelected())
    {
        // The cast needs no test here: a texture was just made, so the handle is a texture cache.
        ContextScope scope(As<Media::TextureCache>(sampling->cvTextureCache)->Context());
        SAMPLING_GL_CHK(glBindTexture(GL_TEXTURE_2D, GLuint(texture)));
        // The GL default minifying filter expects mipmaps, and a texture without them would be
        // incomplete and sample as black. The parameters belong to the texture object, and each
        // frame may bring a different one.
        SAMPLING_GL_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        SAMPLING_GL_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        SAMPLING_GL_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        SAMPLING_GL_CHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        // Leaves the 2D binding of the active unit at 0, not at what was bound before.
        SAMPLING_GL_CHK(glBindTexture(GL_TEXTURE_2D, 0));
    }
    return texture;
}

// No reference is added: the result holds until the next SampleVideoBuffer or the release. It is 0
// when no frame has been sampled or the last one gave no texture.
uintptr_t GetLastSampledTexture(CMVideoSampling* sampling)
{
    if (sampling->cvTextureCacheTexture == nullptr)
        return 0;
    return GetNativeTextureFromCVTexture(sampling->cvTextureCacheTexture);
}
