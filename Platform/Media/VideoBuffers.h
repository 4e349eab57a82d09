#pragma once
// Stand-ins for video frames and their texture caches: pixel buffers in
// memory (BGRA only), sample buffers (a frame and its presentation time), and
// texture caches of two families that turn a pixel buffer into a texture of
// the OpenGL ES context or the Metal device they were made for. Mesa cannot
// alias a buffer's memory: the OpenGL ES family uploads the pixels into a GL
// texture of the context (a copy); the Metal family copies them into a
// stand-in texture. Textures are never flipped. A texture made by a cache goes
// back to it when released; a flush deletes what went back. Results are the
// CoreVideo codes (0 success).

#include <cstdint>
#include <vector>

#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalObject.h"

struct EAGLContext;

namespace Media
{
using Metal::MakeRef;
using Metal::Object;
using Metal::Ref;

enum : int32_t
{
    kCVReturnSuccess = 0,
    kCVReturnInvalidArgument = -6661,
    kCVReturnAllocationFailed = -6662,
    kCVReturnInvalidPixelFormat = -6680,
};

// 'BGRA', the one pixel format.
constexpr uint32_t kPixelFormat32BGRA = 0x42475241;

// A time as value / timescale; flags bit 0 marks it valid.
struct Time
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;
};
constexpr uint32_t kTimeFlagsValid = 1;
Time MakeTime(int64_t value, int32_t timescale);
// CMTimeMakeWithSeconds: seconds rounded to the nearest tick of the timescale.
Time MakeTimeWithSeconds(double seconds, int32_t timescale);
Time ZeroTime();
double TimeSeconds(const Time& time);
// -1, 0 or 1; an invalid time is earlier than every valid one.
int CompareTime(const Time& a, const Time& b);

class PixelBuffer : public Object
{
public:
    // Null for a size of 0 or another pixel format.
    static Ref<PixelBuffer> Create(uint32_t width, uint32_t height, uint32_t pixelFormat,
                                   int32_t* result = nullptr);
    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    uint32_t PixelFormat() const { return kPixelFormat32BGRA; }
    uint64_t BytesPerRow() const { return m_BytesPerRow; }
    // CVPixelBufferLockBaseAddress / Unlock; the address is null while unlocked.
    void LockBaseAddress(bool readOnly);
    void UnlockBaseAddress();
    uint8_t* BaseAddress() { return m_Locks > 0 ? m_Bytes.data() : nullptr; }
    int LockCount() const { return m_Locks; }
    // The bytes without a lock (the stand-ins' own access).
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    PixelBuffer(uint32_t width, uint32_t height);
    uint32_t m_Width, m_Height;
    uint64_t m_BytesPerRow;
    int m_Locks = 0;
    std::vector<uint8_t> m_Bytes;
};

// A decoded or captured frame.
class SampleBuffer : public Object
{
public:
    SampleBuffer(Ref<PixelBuffer> image, Time presentationTime)
        : m_Image(std::move(image)), m_Time(presentationTime)
    {
    }
    PixelBuffer* ImageBuffer() const { return m_Image.Get(); }
    Time PresentationTime() const { return m_Time; }

private:
    Ref<PixelBuffer> m_Image;
    Time m_Time;
};

class TextureCache;

// A texture over a pixel buffer: a GL texture name or a Metal texture.
class CacheTexture : public Object
{
public:
    ~CacheTexture() override;
    uint32_t GLName() const { return m_Name; }
    Metal::Texture* MetalTexture() const { return m_Texture.Get(); }
    bool IsFlipped() const { return false; }
    PixelBuffer* Image() const { return m_Image.Get(); }

private:
    friend class TextureCache;
    CacheTexture(TextureCache& cache, PixelBuffer& image);
    Ref<TextureCache> m_Cache;
    Ref<PixelBuffer> m_Image;
    uint32_t m_Name = 0;
    Ref<Metal::Texture> m_Texture;
};

class TextureCache : public Object
{
public:
    // CVOpenGLESTextureCacheCreate and CVMetalTextureCacheCreate: null with
    // kCVReturnInvalidArgument without a context or device.
    static Ref<TextureCache> CreateGLES(EAGLContext* context, int32_t* result);
    static Ref<TextureCache> CreateMetal(Metal::Device* device, int32_t* result);
    ~TextureCache() override;

    bool IsMetal() const { return m_Device.Get() != nullptr; }
    EAGLContext* Context() const { return m_Context; }
    Metal::Device* Device() const { return m_Device.Get(); }

    // The texture of plane 0 of the image at width x height; a size other than
    // the image's is refused (kCVReturnInvalidArgument).
    Ref<CacheTexture> CreateTextureFromImage(PixelBuffer& image, uint32_t width, uint32_t height,
                                             int32_t* result);
    // Deletes the GL textures released since the last flush.
    void Flush();
    // GL textures released and not flushed yet; textures alive.
    int PendingReleases() const { return int(m_Released.size()); }
    int LiveTextures() const { return m_Live; }

private:
    friend class CacheTexture;
    TextureCache() = default;
    // A new cache when it has its context or device, else none.
    static Ref<TextureCache> Create(bool owned, int32_t* result);
    void TextureReleased(uint32_t name);

    EAGLContext* m_Context = nullptr;
    Ref<Metal::Device> m_Device;
    std::vector<uint32_t> m_Released;
    int m_Live = 0;
};
}  // namespace Media
