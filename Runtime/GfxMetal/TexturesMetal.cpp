/*
 * Keeps the Metal texture behind each texture ID and builds, fills, binds and destroys those
 * textures and the render surfaces that use them. An ID leads through TextureIdMap to a pooled
 * record, which holds one reference to the texture and the sampling parameters. Uploads and
 * surface creation put a texture into the record, and binding reads it back and gets a matching
 * sampler from the cache. Sampling parameters can only be set once the ID has a record, so
 * registration comes first. The map, the pool and the Metal state are shared and used here without
 * a lock.
 */
#include "Runtime/GfxMetal/TexturesMetal.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

// With 8-byte pointers the slots take 4080 bytes and the three fields after them 10, which padding
// rounds up to exactly 4096. A free slot stores the index of the next free slot in its first byte,
// so the free list needs no memory of its own.
struct TextureRecordPoolMetal::Block
{
    TextureRecordMetal slots[kSlotsPerBlock];
    Block* next;
    uint8_t firstFree;
    uint8_t freeCount;
};

TextureRecordPoolMetal::~TextureRecordPoolMetal()
{
    for (Block* block = m_First; block != nullptr;)
    {
        // The link lies inside the block, so it has to be read before the block is freed.
        Block* next = block->next;
        TAVIX_FREE(kMemGfxDevice, block);
        block = next;
    }
}

TextureRecordPoolMetal::Block* TextureRecordPoolMetal::NewBlock()
{
    static_assert(sizeof(Block) <= kBlockBytes);
    void* memory = TAVIX_MALLOC_ALIGNED(kMemGfxDevice, kBlockBytes, 16);
    Block* block = static_cast<Block*>(memory);
    std::memset(memory, 0, kBlockBytes);
    // Chains the slots in order: slot 0 names 1, and slot 254 names 255, which is no slot. That
    // end value is never followed, because freeCount reaches 0 at the same moment.
    for (int i = 0; i < kSlotsPerBlock; ++i)
        reinterpret_cast<uint8_t*>(&block->slots[i])[0] = uint8_t(i + 1);
    block->firstFree = 0;
    block->freeCount = kSlotsPerBlock;
    // Appending at the tail keeps the older blocks first in the searches of Allocate and Free.
    Block** link = &m_First;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = block;
    return block;
}

// Tries the block that served the last allocation, then the first block with room, and only then
// adds a new one. Blocks are not returned before the pool is destroyed, so a record's address
// stays fixed while it is in use.
TextureRecordMetal* TextureRecordPoolMetal::Allocate()
{
    Block* block =
        m_LastAllocated != nullptr && m_LastAllocated->freeCount != 0 ? m_LastAllocated : nullptr;
    for (Block* b = m_First; block == nullptr && b != nullptr; b = b->next)
        if (b->freeCount != 0)
            block = b;
    if (block == nullptr)
        block = NewBlock();
    TextureRecordMetal* record = &block->slots[block->firstFree];
    // The link to the next free slot must be taken before the memset below wipes it.
    block->firstFree = reinterpret_cast<uint8_t*>(record)[0];
    --block->freeCount;
    m_LastAllocated = block;
    std::memset(static_cast<void*>(record), 0, sizeof(TextureRecordMetal));
    return record;
}

// Finds the owning block by address range, trying the block of the last free first. A pointer that
// lies in none of the blocks is ignored. The record's texture is not released here, so the caller
// has to clear it beforehand, as DeleteTextureMetal does.
void TextureRecordPoolMetal::Free(TextureRecordMetal* record)
{
    auto holds = [record](Block* block)
    { return record >= block->slots && record < block->slots + kSlotsPerBlock; };
    Block* block = m_LastFreed != nullptr && holds(m_LastFreed) ? m_LastFreed : nullptr;
    for (Block* b = m_First; block == nullptr && b != nullptr; b = b->next)
        if (holds(b))
            block = b;
    if (block == nullptr)
        return;
    // Pushes the slot on the front of the free list, so the slot freed last in a block is the
    // first one reused. Freeing slot 3 while firstFree is 7 writes 7 into slot 3 and sets
    // firstFree to 3.
    reinterpret_cast<uint8_t*>(record)[0] = block->firstFree;
    block->firstFree = uint8_t(record - block->slots);
    ++block->freeCount;
    m_LastFreed = block;
}

int TextureRecordPoolMetal::BlockCount() const
{
    int count = 0;
    for (Block* b = m_First; b != nullptr; b = b->next)
        ++count;
    return count;
}

TextureRecordPoolMetal& GetTextureRecordPoolMetal()
{
    static TextureRecordPoolMetal pool;
    return pool;
}

namespace
{
// Packs the reserved word and the four parameter bytes into one integer. The reserved word takes
// part in the key, so it must stay at the zero that Allocate gives it, or equal parameters would
// no longer share a sampler.
uint64_t SamplerKey(const TextureRecordMetal& record)
{
    uint64_t key;
    std::memcpy(&key, &record.reserved, sizeof(key));
    return key;
}

void SetRecordTexture(TextureRecordMetal& record, Metal::Texture* texture)
{
    // Retaining the new texture before releasing the old one matters when both are the same
    // object: the other order could drop its last reference in between.
    if (texture != nullptr)
        texture->Retain();
    if (record.texture != nullptr)
        record.texture->Release();
    record.texture = texture;
}

// Negative widths and heights become 0, while depth, levels and samples are raised to at least 1.
// The result is null when no descriptor could be made, and NewTexture passes that on as a null
// texture.
Metal::Ref<Metal::TextureDescriptor> NewTextureDescriptor(uint64_t type, uint64_t format, int width,
                                                          int height, int depth, int levels,
                                                          int samples)
{
    Metal::Ref<Metal::TextureDescriptor> d =
        NewMetalDescriptor<Metal::TextureDescriptor>(kMTLTextureDescriptor);
    if (!d)
        return nullptr;
    d->textureType = type;
    d->pixelFormat = format;
    d->width = uint64_t(std::max(width, 0));
    d->height = uint64_t(std::max(height, 0));
    d->depth = uint64_t(std::max(depth, 1));
    d->arrayLength = 1;
    d->mipmapLevelCount = uint64_t(std::max(levels, 1));
    d->sampleCount = uint64_t(std::max(samples, 1));
    return d;
}

Metal::Ref<Metal::Texture> NewTexture(const Metal::TextureDescriptor* descriptor)
{
    Metal::Device* device = GetMetalState().device.Get();
    if (device == nullptr || descriptor == nullptr)
        return nullptr;
    return device->NewTextureWithDescriptor(*descriptor);
}
}  // namespace

// The cache owns the returned sampler, so the pointer holds until Clear or the cache's
// destruction. When the descriptor or the device is missing nothing is stored, and a later call
// tries again.
Metal::SamplerState* SamplerCacheMetal::GetSampler(const TextureRecordMetal& record)
{
    const uint64_t key = SamplerKey(record);
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second.Get();
    Metal::Ref<Metal::SamplerDescriptor> d =
        NewMetalDescriptor<Metal::SamplerDescriptor>(kMTLSamplerDescriptor);
    Metal::Device* device = GetMetalState().device.Get();
    if (!d || device == nullptr)
        return nullptr;
    // Filter 0 samples nearest throughout, 1 is linear within a level but picks the nearest level,
    // and 2 is linear in both.
    const uint64_t minMag =
        record.filter == 0 ? Metal::kSamplerMinMagFilterNearest : Metal::kSamplerMinMagFilterLinear;
    d->minFilter = d->magFilter = minMag;
    d->mipFilter =
        record.filter == 2 ? Metal::kSamplerMipFilterLinear : Metal::kSamplerMipFilterNearest;
    const uint64_t address =
        record.wrap == 0 ? Metal::kSamplerAddressModeRepeat : Metal::kSamplerAddressModeClampToEdge;
    d->sAddressMode = d->tAddressMode = d->rAddressMode = address;
    // Zero leaves the descriptor's own default in place. Larger values are cut to 16, the highest
    // Metal accepts, but the key keeps the raw value, so 16 and 32 give two cache entries with the
    // same setting.
    if (record.anisotropy != 0)
        d->maxAnisotropy = std::min<uint64_t>(record.anisotropy, 16);
    char label[64];
    // The label leaves out anisotropy and the mip flag, so different samplers can carry the same
    // one. Filter 2 with wrap 1 gives "Sampler_flt2_wrap1".
    std::snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i", int(record.filter),
                  int(record.wrap));
    d->SetLabel(label);
    Metal::Ref<Metal::SamplerState> sampler = device->NewSamplerStateWithDescriptor(*d);
    m_Samplers[key] = sampler;
    return sampler.Get();
}

// The map stores the record's address as an integer. The pointer is good only until
// DeleteTextureMetal for this ID, after which the pool may hand the slot to another one.
TextureRecordMetal* GetTextureRecordMetal(TextureID id)
{
    if (!TextureIdMap::Exists())
        return nullptr;
    return reinterpret_cast<TextureRecordMetal*>(TextureIdMap::Find(id));
}

void RegisterTextureMetal(TextureID id, Metal::Texture* texture)
{
    if (TextureRecordMetal* record = GetTextureRecordMetal(id))
    {
        // Only the texture is exchanged here: the filter, wrap and anisotropy set earlier for this
        // ID stay in force.
        SetRecordTexture(*record, texture);
        return;
    }
    TextureIdMap::Create();
    // A new record is all zeros, which means point filtering, repeat and no anisotropy until
    // SetTextureParamsMetal is called.
    TextureRecordMetal* record = GetTextureRecordPoolMetal().Allocate();
    SetRecordTexture(*record, texture);
    TextureIdMap::Insert(id, reinterpret_cast<intptr_t>(record));
}

Metal::Texture* GetTextureMetal(TextureID id)
{
    TextureRecordMetal* record = GetTextureRecordMetal(id);
    return record != nullptr ? record->texture : nullptr;
}

void DeleteTextureMetal(TextureID id)
{
    TextureRecordMetal* record = GetTextureRecordMetal(id);
    if (record == nullptr)
        return;
    // The reference has to go before the slot does, because Free overwrites the first byte of the
    // record, which is part of the texture pointer.
    SetRecordTexture(*record, nullptr);
    GetTextureRecordPoolMetal().Free(record);
    TextureIdMap::Erase(id);
}

void SetTextureParamsMetal(TextureID id, int filter, int wrap, int anisotropy, bool hasMipChain)
{
    TextureRecordMetal* record = GetTextureRecordMetal(id);
    if (record == nullptr)
        return;
    record->filter = uint8_t(filter);
    record->wrap = uint8_t(wrap);
    // Clamping keeps large values from wrapping in the byte: 300 becomes 255 instead of 44, and -1
    // becomes 0. Filter and wrap are narrowed without a clamp, so callers must pass values that
    // fit. Without a record the call does nothing.
    record->anisotropy = uint8_t(std::clamp(anisotropy, 0, 255));
    record->flags = hasMipChain ? 1 : 0;
}

bool BindTextureMetal(SamplerCacheMetal& samplers, int stage, int textureIndex, int samplerIndex,
                      TextureID id)
{
    TextureRecordMetal* record = GetTextureRecordMetal(id);
    if (record == nullptr)
        return false;
    // The sampler comes before the encoder check, so a bind without an open encoder still fills
    // the cache.
    Metal::SamplerState* sampler = samplers.GetSampler(*record);
    Metal::RenderCommandEncoder* encoder = GetMetalState().renderEncoder.Get();
    if (encoder == nullptr)
        return true;
    if (stage == kShaderFragment)
    {
        encoder->SetFragmentTexture(record->texture, uint64_t(textureIndex));
        encoder->SetFragmentSamplerState(sampler, uint64_t(samplerIndex));
    }
    else if (stage == kShaderVertex)
    {
        encoder->SetVertexTexture(record->texture, uint64_t(textureIndex));
        encoder->SetVertexSamplerState(sampler, uint64_t(samplerIndex));
    }
    return true;
}

MetalUploadFormat TextureFormatToMetal(int format, bool sRGB)
{
    // In Metal's numbering the sRGB variant directly follows the linear format for the formats
    // that add s below. The other formats ignore the sRGB flag.
    const uint64_t s = sRGB ? 1 : 0;
    switch (format)
    {
        case kTexFormatAlpha8:
            return {Metal::kPixelFormatA8Unorm, format};
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444:
            // Both 4444 layouts share one Metal format. ARGB4444 data is therefore converted
            // first, while RGBA4444 matches uploadedFormat and goes up as it is.
            return {Metal::kPixelFormatABGR4Unorm, kTexFormatRGBA4444};
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatBGR24:
            // The 24-bit formats and ARGB32 are expanded or reordered to RGBA32, and RGBA32 itself
            // needs no conversion.
            return {Metal::kPixelFormatRGBA8Unorm + s, kTexFormatRGBA32};
        case kTexFormatARGBFloat:
        case kTexFormatRGBAFloat:
            return {Metal::kPixelFormatRGBA32Float, format};
        case kTexFormatRGB565:
            return {Metal::kPixelFormatB5G6R5Unorm, format};
        case kTexFormatLuminanceAlpha16:
            return {Metal::kPixelFormatR16Unorm, format};
        case kTexFormatBGRA32:
            return {Metal::kPixelFormatBGRA8Unorm + s, format};
        case kTexFormatRHalf:
            return {Metal::kPixelFormatR16Float, format};
        case kTexFormatRGHalf:
            return {Metal::kPixelFormatRG16Float, format};
        case kTexFormatRGBAHalf:
            return {Metal::kPixelFormatRGBA16Float, format};
        case kTexFormatRFloat:
            return {Metal::kPixelFormatR32Float, format};
        case kTexFormatRGFloat:
            return {Metal::kPixelFormatRG32Float, format};
        case kTexFormatPVRTC_RGB_2BPP:
            return {Metal::kPixelFormatPVRTC_RGB_2BPP + s, format};
        case kTexFormatPVRTC_RGBA_2BPP:
            return {Metal::kPixelFormatPVRTC_RGBA_2BPP + s, format};
        case kTexFormatPVRTC_RGB_4BPP:
            return {Metal::kPixelFormatPVRTC_RGB_4BPP + s, format};
        case kTexFormatPVRTC_RGBA_4BPP:
            return {Metal::kPixelFormatPVRTC_RGBA_4BPP + s, format};
        case kTexFormatEAC_R11:
            return {Metal::kPixelFormatEAC_R11Unorm, format};
        case kTexFormatEAC_R11_SIGNED:
            return {Metal::kPixelFormatEAC_R11Snorm, format};
        case kTexFormatEAC_RG11:
            return {Metal::kPixelFormatEAC_RG11Unorm, format};
        case kTexFormatEAC_RG11_SIGNED:
            return {Metal::kPixelFormatEAC_RG11Snorm, format};
        case kTexFormatETC2_RGB8:
            return {Metal::kPixelFormatETC2_RGB8 + s, format};
        case kTexFormatETC2_RGB8_A1:
            return {Metal::kPixelFormatETC2_RGB8A1 + s, format};
        case kTexFormatETC2_RGBA8:
            return {Metal::kPixelFormatEAC_RGBA8 + s, format};
        default:
            return {Metal::kPixelFormatInvalid, format};
    }
}

// Not a true inverse of TextureFormatToMetal: the sRGB distinction is lost, and a pixel format
// without a case of its own is reported as BGRA32.
int MetalToTextureFormat(uint64_t pixelFormat)
{
    switch (pixelFormat)
    {
        case Metal::kPixelFormatRGBA8Unorm:
        case Metal::kPixelFormatRGBA8Unorm_sRGB:
            return kTexFormatRGBA32;
        case Metal::kPixelFormatRGBA16Float:
            return kTexFormatRGBAHalf;
        case Metal::kPixelFormatRGBA32Float:
            return kTexFormatRGBAFloat;
        default:
            return kTexFormatBGRA32;
    }
}

// A pair of equal numbers ignores the sRGB flag, and a pair of zeros marks a code without a pixel
// format. Code 7 gives 70, or 71 with sRGB, and code 22 is already out of range.
uint64_t RenderTextureFormatToMetal(int format, bool sRGB)
{
    // Render texture format code -> linear and sRGB pixel formats.
    static const uint64_t kFormats[22][2] = {
        {80, 81}, {0, 0},     {115, 115}, {0, 0},     {40, 40},   {42, 42}, {41, 41}, {70, 71},
        {90, 90}, {92, 92},   {0, 0},     {125, 125}, {105, 105}, {65, 65}, {55, 55}, {25, 25},
        {10, 11}, {123, 123}, {103, 103}, {53, 53},   {80, 81},   {0, 0}};
    if (format < 0 || format >= 22)
        return Metal::kPixelFormatInvalid;
    return kFormats[format][sRGB ? 1 : 0];
}

void UploadTextureMetal(TextureID id, int dimension, const uint8_t* data, int64_t dataSize,
                        int faceStride, int width, int height, int depth, int format, int mipCount,
                        int colorSpace)
{
    const MetalUploadFormat upload = TextureFormatToMetal(format, colorSpace == 1);
    const bool cube = dimension == kTexDimCube;
    const bool pvrtc = format >= kTexFormatPVRTC_RGB_2BPP && format <= kTexFormatPVRTC_RGBA_4BPP;
    // PVRTC at 4 bits per pixel uses a larger smallest mip for cube maps than the format's usual
    // minimum.
    const int blockSize =
        cube && (format == kTexFormatPVRTC_RGB_4BPP || format == kTexFormatPVRTC_RGBA_4BPP)
            ? 16
            : TextureFormatMinimumMipSize(format);
    // Drops the mips smaller than a block, where k is the mip count of one block-sized image. If k
    // is 3 for a block of 4, then 9 mips become 7, and a 256 pixel texture ends at 4x4. At least
    // one level is kept.
    const int k = CalculateMipMapCount3D(blockSize, blockSize, 1);
    const int levels = mipCount > k - 1 ? mipCount - (k - 1) : 1;

    // A texture already registered for the ID is filled as it stands. The size, format and
    // dimension given here shape a texture only when one has to be created.
    Metal::Texture* texture = GetTextureMetal(id);
    if (GetTextureRecordMetal(id) == nullptr || texture == nullptr)
    {
        const uint64_t type =
            cube ? Metal::kTextureTypeCube
                 : (dimension == kTexDim3D ? Metal::kTextureType3D : Metal::kTextureType2D);
        Metal::Ref<Metal::TextureDescriptor> d =
            NewTextureDescriptor(type, upload.pixelFormat, width, height, depth, levels, 1);
        Metal::Ref<Metal::Texture> created = NewTexture(d.Get());
        RegisterTextureMetal(id, created.Get());
        if (!created)
        {
            // Registration has already made a record by now, so a failed creation removes it
            // again. The ID then has no record, and binding it returns false.
            DeleteTextureMetal(id);
            return;
        }
        // The local reference ends with this block, and the record's own reference keeps the
        // texture alive for the loops below.
        texture = created.Get();
    }

    const bool convert = upload.uploadedFormat != format;
    const uint8_t* end = dataSize >= 0 ? data + dataSize : nullptr;
    const int faces = cube ? 6 : 1;
    for (int face = 0; face < faces; ++face)
    {
        const uint8_t* source = data + int64_t(face) * faceStride;
        // A face ends where the next one starts.
        const uint8_t* faceEnd = end;
        if (end != nullptr && faceStride > 0 && end - source > faceStride)
            faceEnd = source + faceStride;
        dynamic_array<uint8_t> scratch(kMemTexture);
        // Sized for level 0, the largest image, so each smaller level and each slice can reuse the
        // same buffer.
        if (convert)
            scratch.resize_uninitialized(
                size_t(CalculateImageSize(width, height, upload.uploadedFormat)));
        // Running out of data ends the remaining slices and levels of this face only. The next
        // face starts again from its own offset.
        bool exhausted = false;
        for (int level = 0; level < levels && !exhausted; ++level)
        {
            const int w = std::max(width >> level, 1);
            const int h = std::max(height >> level, 1);
            // Depth halves along with the other sides, so a volume 8 slices deep has 4 slices at
            // level 1.
            const int d = std::max(depth >> level, 1);
            const int64_t rowBytes = TextureRowBytes(w, upload.uploadedFormat);
            const int64_t imageBytes = CalculateImageSize(w, h, upload.uploadedFormat);
            // The step through the source uses the caller's format, not the uploaded one: a 2x2
            // image has 12 bytes as RGB24 but 16 as RGBA32.
            const int64_t sourceImageBytes = CalculateImageSize(w, h, format);
            for (int z = 0; z < d; ++z)
            {
                // Never past the end of the data the caller gave.
                if (faceEnd != nullptr && (source < data || faceEnd - source < sourceImageBytes))
                {
                    exhausted = true;
                    break;
                }
                const uint8_t* bytes = source;
                if (convert)
                {
                    ImageReference from(w, h, TextureRowBytes(w, format), format,
                                        const_cast<uint8_t*>(source));
                    ImageReference to(w, h, int32_t(rowBytes), upload.uploadedFormat,
                                      scratch.data());
                    to.BlitImage(from);
                    bytes = scratch.data();
                }
                // Metal expects zero for the row and image sizes of PVRTC data, which is not laid
                // out in rows.
                texture->ReplaceRegion(
                    Metal::MakeRegion(0, 0, uint32_t(z), uint32_t(w), uint32_t(h), 1),
                    uint32_t(level), uint32_t(face), bytes, pvrtc ? 0 : uint64_t(rowBytes),
                    pvrtc ? 0 : uint64_t(imageBytes));
                source += sourceImageBytes;
            }
        }
    }
}

// Writes level 0 only and converts nothing, so the data must already have the layout of the
// texture's pixel format and the region must fit inside the texture. Rows are tightly packed: 16
// pixels of 4 bytes give a pitch of 64. An ID without a texture or an empty region is ignored.
void UploadTextureSubRegionMetal(TextureID id, const uint8_t* data, int x, int y, int width,
                                 int height, int format)
{
    Metal::Texture* texture = GetTextureMetal(id);
    if (texture == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0)
        return;
    texture->ReplaceRegion(
        Metal::MakeRegion(uint32_t(x), uint32_t(y), 0, uint32_t(width), uint32_t(height), 1), 0,
        data, uint64_t(width) * TextureFormatBytesPerPixel(format));
}

// Allocates a surface when none is given and otherwise resets the one passed in. No texture is
// created here; the two Create functions below do that.
RenderSurfaceMetal* InitRenderSurfaceMetal(RenderSurfaceMetal* record, bool color, TextureID id,
                                           uint32_t flags, int width, int height, int samples,
                                           bool backBuffer)
{
    if (record == nullptr)
        record = TAVIX_NEW(RenderSurfaceMetal, kMemGfxDevice)();
    else
        *record = RenderSurfaceMetal();
    record->colorSurface = color ? 1 : 0;
    record->width = width;
    record->height = height;
    // A placeholder keeps only its size, its kind and this one flag. The ID, the sample count and
    // the other flags passed in are dropped.
    if (flags & kSurfacePlaceholder)
    {
        record->samples = 1;
        record->flags = kSurfacePlaceholder;
        return record;
    }
    record->flags = flags;
    // Later steps read the sample count from the surface, not from the argument: 0 becomes 1 and 8
    // becomes 4.
    record->samples = std::clamp(samples, 1, 4);
    record->backBuffer = backBuffer ? 1 : 0;
    record->textureID = id;
    return record;
}

namespace
{
Metal::Ref<Metal::TextureDescriptor> SurfaceDescriptor(uint64_t format, int dimension,
                                                       uint32_t flags, int width, int height,
                                                       int samples)
{
    const uint64_t type = dimension == kTexDimCube ? Metal::kTextureTypeCube
                          : samples < 2            ? Metal::kTextureType2D
                                                   : Metal::kTextureType2DMultisample;
    const int levels = (flags & kSurfaceMipmapped) ? CalculateMipMapCount3D(width, height, 1) : 1;
    return NewTextureDescriptor(type, format, width, height, 1, levels, std::min(samples, 4));
}
}  // namespace

RenderSurfaceMetal* CreateRenderColorSurfaceMetal(int format, TextureID id, int dimension,
                                                  uint32_t flags, int width, int height,
                                                  int samples)
{
    const uint64_t pixelFormat = RenderTextureFormatToMetal(format, (flags & kSurfaceSRGB) != 0);
    RenderSurfaceMetal* surface =
        InitRenderSurfaceMetal(nullptr, true, id, flags, width, height, samples);
    if (flags & kSurfacePlaceholder)
        return surface;
    Metal::Ref<Metal::TextureDescriptor> d =
        SurfaceDescriptor(pixelFormat, dimension, flags, width, height, surface->samples);
    // The surface holds one reference to the texture, and the record of its ID, if it has one,
    // holds another.
    surface->texture = NewTexture(d.Get());
    if (surface->textureID != 0)
        RegisterTextureMetal(surface->textureID, surface->texture.Get());
    // A multisampled colour surface gets a second texture of the same size and format with one
    // sample per pixel. The descriptor is copied, and type and sample count change together
    // because Metal's multisample type does not go with a single sample.
    if (surface->samples > 1 && d)
    {
        Metal::Ref<Metal::TextureDescriptor> resolve = d->Copy();
        resolve->sampleCount = 1;
        resolve->textureType = Metal::kTextureType2D;
        surface->secondTexture = NewTexture(resolve.Get());
    }
    return surface;
}

RenderSurfaceMetal* CreateRenderDepthSurfaceMetal(int depthFormat, TextureID id, int dimension,
                                                  uint32_t flags, int width, int height,
                                                  int samples)
{
    const uint64_t pixelFormat = depthFormat != 0 ? uint64_t(Metal::kPixelFormatDepth32Float)
                                                  : uint64_t(Metal::kPixelFormatInvalid);
    RenderSurfaceMetal* surface =
        InitRenderSurfaceMetal(nullptr, false, id, flags, width, height, samples);
    if (flags & kSurfacePlaceholder)
        return surface;
    Metal::Ref<Metal::TextureDescriptor> d =
        SurfaceDescriptor(pixelFormat, dimension, flags, width, height, surface->samples);
    surface->texture = NewTexture(d.Get());
    if (surface->textureID != 0)
        RegisterTextureMetal(surface->textureID, surface->texture.Get());
    // Format 2 keeps stencil in a texture of its own, with the size and sample count of the depth
    // texture. The secondTexture field thus means stencil on a depth surface but the single-sample
    // copy on a colour surface.
    if (depthFormat == 2 && d)
    {
        Metal::Ref<Metal::TextureDescriptor> stencil = d->Copy();
        stencil->pixelFormat = Metal::kPixelFormatStencil8;
        surface->secondTexture = NewTexture(stencil.Get());
    }
    return surface;
}

// Frees the surface itself, so it must be one that InitRenderSurfaceMetal allocated, not a record
// owned by the caller. Null is accepted.
void DestroyRenderSurfaceMetal(GfxDevice& device, RenderSurfaceMetal* surface)
{
    if (surface == nullptr)
        return;
    if (surface->textureID != 0)
    {
        device.UnregisterNativeTexture(surface->textureID);
        // This drops the record's reference; the surface's own references go with the resets
        // below.
        DeleteTextureMetal(surface->textureID);
    }
    surface->texture.Reset();
    surface->secondTexture.Reset();
    TAVIX_DELETE(surface, kMemGfxDevice);
}

// Can be called again after the surface receives another texture: the ID stays the same, and its
// record then points to the new one.
TextureID RegisterBackBufferTextureMetal(GfxDevice& device, RenderSurfaceMetal& surface)
{
    if (surface.textureID == 0)
        surface.textureID = device.CreateTextureID();
    RegisterTextureMetal(surface.textureID, surface.texture.Get());
    return surface.textureID;
}

void CreatePlaceholderTextureMetal(TextureID id)
{
    // One 4x4 texture serves each ID passed in, and each record adds its own reference. If
    // creation fails the reference stays null, and the next call tries again.
    static Metal::Ref<Metal::Texture> placeholder;
    if (!placeholder)
    {
        Metal::Ref<Metal::TextureDescriptor> d = NewTextureDescriptor(
            Metal::kTextureType2D, Metal::kPixelFormatBGRA8Unorm, 4, 4, 1, 1, 1);
        placeholder = NewTexture(d.Get());
    }
    RegisterTextureMetal(id, placeholder.Get());
    // Bilinear, clamped, anisotropy 1 and no mip chain.
    SetTextureParamsMetal(id, 1, 1, 1, false);
}

// The kind of surface is not checked, so a depth surface reports its depth format.
uint64_t SurfaceColorFormatMetal(const RenderSurfaceMetal* surface)
{
    if (surface == nullptr || (surface->flags & kSurfacePlaceholder) || !surface->texture)
        return Metal::kPixelFormatInvalid;
    return surface->texture->PixelFormat();
}

uint64_t SurfaceStencilFormatMetal(const RenderSurfaceMetal* surface)
{
    // Colour surfaces are ruled out first, because their second texture is not a stencil texture.
    if (surface == nullptr || surface->colorSurface || !surface->secondTexture)
        return Metal::kPixelFormatInvalid;
    return surface->secondTexture->PixelFormat();
}
