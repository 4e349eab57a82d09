#pragma once
// Video frames and pixel-buffer targets as textures of the selected rendering
// API, through the texture caches (Platform/Media): caches, textures from
// images, pixel buffers, and CMVideoSampling, which turns a stream of frames
// into one current texture. Handles are opaque and owned as the names say
// (Create... gives one reference to the caller). A native texture is the GL
// name on OpenGL ES, the Metal texture's pointer on Metal. Main thread only.

#include <cstdint>

namespace Metal
{
class Texture;
}
namespace Media
{
class PixelBuffer;
}

void* CreateTextureCache();
void FlushTextureCache(void* cache);
// Null (and the error printed) when the cache cannot make it.
void* CreateTextureFromImage(void* cache, void* image, unsigned width, unsigned height);
unsigned GetGLTextureFromCVTextureCache(void* texture);
Metal::Texture* GetMetalTextureFromCVTextureCache(void* texture);
uintptr_t GetNativeTextureFromCVTexture(void* texture);
void* CreatePixelBuffer(unsigned width, unsigned height);
// The new pixel buffer goes to *pixelBuffer, the texture over it is answered.
void* CreatePixelBufferWithTexture(void* cache, unsigned width, unsigned height,
                                   void** pixelBuffer);
bool IsCVTextureFlipped(void* texture);
// Drops one reference to a cache, texture, pixel buffer or sample buffer.
void ReleaseCVObject(void* object);
// The pixel buffer behind an image handle, or null.
Media::PixelBuffer* CVPixelBufferOf(void* image);

struct CMVideoSampling
{
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    void* cvImageBuffer;  // retained
};

void InitVideoSampling(CMVideoSampling* sampling);
void ReleaseVideoSampling(CMVideoSampling* sampling);
// The frame of the sample buffer as the current texture: the previous image
// and texture are let go first. Width and height are the frame's.
uintptr_t SampleVideoBuffer(CMVideoSampling* sampling, void* sampleBuffer, int* width, int* height);
uintptr_t GetLastSampledTexture(CMVideoSampling* sampling);
