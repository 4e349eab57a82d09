#pragma once
// Metal textures: every texture ID maps, through the process-wide texture-ID
// map, to a 16-byte record (the texture and the sampling parameters last set
// for it) from a pool of 4096-byte blocks. Upload with format mapping and
// conversion, the sampler cache, binding, and the render surfaces of render
// textures and the back buffer.

#include <cstdint>
#include <map>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxMetal/MetalState.h"

class GfxDevice;

struct TextureRecordMetal
{
    Metal::Texture* texture;  // strong: retained while the record holds it
    uint32_t reserved;
    // The sampler key: the eight bytes from here.
    uint8_t filter;      // 0 point, 1 bilinear, 2 trilinear
    uint8_t wrap;        // 0 repeat, 1 clamp
    uint8_t anisotropy;  // 0 off
    uint8_t flags;       // bit 0: has a mip chain
};
static_assert(sizeof(TextureRecordMetal) == 16);

// Blocks of 4096 bytes: 255 slots of 16 bytes, then the next block, the
// first free slot and the free count.
class TextureRecordPoolMetal
{
public:
    enum
    {
        kBlockBytes = 4096,
        kSlotsPerBlock = 255,
    };
    TextureRecordPoolMetal() = default;
    TextureRecordPoolMetal(const TextureRecordPoolMetal&) = delete;
    TextureRecordPoolMetal& operator=(const TextureRecordPoolMetal&) = delete;
    ~TextureRecordPoolMetal();

    // A zeroed record.
    TextureRecordMetal* Allocate();
    void Free(TextureRecordMetal* record);
    int BlockCount() const;

private:
    struct Block;
    Block* NewBlock();
    Block* m_First = nullptr;
    Block* m_LastAllocated = nullptr;
    Block* m_LastFreed = nullptr;
};
TextureRecordPoolMetal& GetTextureRecordPoolMetal();

// The sampler states, one per sampler key, for the device's life.
class SamplerCacheMetal
{
public:
    Metal::SamplerState* GetSampler(const TextureRecordMetal& record);
    size_t Size() const { return m_Samplers.size(); }
    void Clear() { m_Samplers.clear(); }

private:
    std::map<uint64_t, Metal::Ref<Metal::SamplerState>> m_Samplers;
};

void RegisterTextureMetal(TextureID id, Metal::Texture* texture);
Metal::Texture* GetTextureMetal(TextureID id);
TextureRecordMetal* GetTextureRecordMetal(TextureID id);
void DeleteTextureMetal(TextureID id);
void SetTextureParamsMetal(TextureID id, int filter, int wrap, int anisotropy, bool hasMipChain);
// Binds the texture and its sampler on the open render encoder (none: only
// the sampler is made); false when the ID has no record.
bool BindTextureMetal(SamplerCacheMetal& samplers, int stage, int textureIndex, int samplerIndex,
                      TextureID id);

// The pixel format a texture format is uploaded in, and the texture format
// its data is converted to first (the source format when none is needed).
struct MetalUploadFormat
{
    uint64_t pixelFormat;
    int uploadedFormat;
};
MetalUploadFormat TextureFormatToMetal(int format, bool sRGB);
int MetalToTextureFormat(uint64_t pixelFormat);
uint64_t RenderTextureFormatToMetal(int format, bool sRGB);

// Creates (or reuses) the texture of the ID and fills it: faces (6 for cube
// maps) from data + face x faceStride, levels, slices. It stops at the end of
// the data: dataSize bytes from data (negative: no bound).
void UploadTextureMetal(TextureID id, int dimension, const uint8_t* data, int64_t dataSize,
                        int faceStride, int width, int height, int depth, int format, int mipCount,
                        int colorSpace);
void UploadTextureSubRegionMetal(TextureID id, const uint8_t* data, int x, int y, int width,
                                 int height, int format);

RenderSurfaceMetal* InitRenderSurfaceMetal(RenderSurfaceMetal* record, bool color, TextureID id,
                                           uint32_t flags, int width, int height, int samples,
                                           bool backBuffer = false);
RenderSurfaceMetal* CreateRenderColorSurfaceMetal(int format, TextureID id, int dimension,
                                                  uint32_t flags, int width, int height,
                                                  int samples);
RenderSurfaceMetal* CreateRenderDepthSurfaceMetal(int depthFormat, TextureID id, int dimension,
                                                  uint32_t flags, int width, int height,
                                                  int samples);
// Unregisters its texture ID on the device, releases the textures and frees it.
void DestroyRenderSurfaceMetal(GfxDevice& device, RenderSurfaceMetal* surface);
// Registers the back buffer's texture under its texture ID, taking one from
// the device when it has none; the ID.
TextureID RegisterBackBufferTextureMetal(GfxDevice& device, RenderSurfaceMetal& surface);
void CreatePlaceholderTextureMetal(TextureID id);
// The pixel formats of a surface's texture and of its stencil texture (0 for
// a placeholder or without texture).
uint64_t SurfaceColorFormatMetal(const RenderSurfaceMetal* surface);
uint64_t SurfaceStencilFormatMetal(const RenderSurfaceMetal* surface);
