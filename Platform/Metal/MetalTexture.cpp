/*
 * Keeps a texture's pixels in CPU memory and uploads, reads back, clears, resolves and downsamples
 * them. Each mip level is one byte vector with its images in a row, ordered by slice and then by
 * depth, and Image turns that order into an address. Calls that take a region are logged on the
 * device first, then checked, and a refused one copies nothing. Uploads compute offsets in blocks,
 * so compressed and plain formats share the same copying.
 */
#include <algorithm>
#include <cstring>

#include "Platform/Metal/MetalDevice.h"

namespace Metal
{
// Depth counts for 3D textures alone and is 1 for the other types. The size helpers called in the
// body read these members, so they have to be set first.
Texture::Texture(Device& device, const TextureDescriptor& d)
    : DeviceObject(device), m_Type(d.textureType), m_PixelFormat(d.pixelFormat),
      m_Width(uint32_t(d.width)), m_Height(uint32_t(d.height)),
      m_Depth(d.textureType == kTextureType3D ? uint32_t(d.depth) : 1u),
      m_LevelCount(uint32_t(d.mipmapLevelCount)), m_SampleCount(uint32_t(d.sampleCount)),
      m_ArrayLength(uint32_t(d.arrayLength))
{
    // Storage starts as zeros and keeps its size. A 4 x 4 RGBA8Unorm cube map with one level, one
    // sample and array length 1 takes 64 bytes times 6 slices, so 384.
    m_Levels.resize(m_LevelCount);
    for (uint32_t level = 0; level < m_LevelCount; ++level)
        m_Levels[level].assign(ImageBytes(level) * SliceCount() * LevelDepth(level), 0);
}

uint32_t Texture::SliceCount() const
{
    return m_ArrayLength * (m_Type == kTextureTypeCube ? 6u : 1u);
}

// Halves per level, rounding down but not below 1: width 5 gives 5, 2, 1, 1. The level must be
// below 32 for the shift, so callers check it before asking.
uint32_t Texture::LevelWidth(uint32_t level) const
{
    return std::max(1u, m_Width >> level);
}

uint32_t Texture::LevelHeight(uint32_t level) const
{
    return std::max(1u, m_Height >> level);
}

uint32_t Texture::LevelDepth(uint32_t level) const
{
    return std::max(1u, m_Depth >> level);
}

// One image at one depth, with all samples of its pixels included.
uint64_t Texture::ImageBytes(uint32_t level) const
{
    return PixelFormatImageBytes(m_PixelFormat, LevelWidth(level), LevelHeight(level)) *
           m_SampleCount;
}

// For a compressed format this is the size of a block.
uint64_t Texture::PixelBytes() const
{
    return GetPixelFormatLayout(m_PixelFormat).blockBytes;
}

// Skips slice * depth + z whole images. In a 3D level of depth 4, slice 0 and z 3 lie 3 images in.
// The arguments are used as given, so callers keep them in range.
uint8_t* Texture::Image(uint32_t level, uint32_t slice, uint32_t z)
{
    return m_Levels[level].data() + (uint64_t(slice) * LevelDepth(level) + z) * ImageBytes(level);
}

// The cast is sound because the other overload only computes an address and changes nothing.
const uint8_t* Texture::Image(uint32_t level, uint32_t slice, uint32_t z) const
{
    return const_cast<Texture*>(this)->Image(level, slice, z);
}

// True when the region is not empty, lies within the level and fits the format's block grid.
bool Texture::RegionInside(const Region& r, uint32_t level) const
{
    // Has to come first, as the size helpers below shift by the level.
    if (level >= m_LevelCount)
        return false;
    // The parameters are 64 bits wide so that a large 32-bit origin plus size cannot wrap round
    // and seem to fit.
    auto fits = [](uint64_t origin, uint64_t size, uint64_t extent)
    { return size != 0 && origin + size <= extent; };
    if (!fits(r.origin.x, r.size.width, LevelWidth(level)) ||
        !fits(r.origin.y, r.size.height, LevelHeight(level)) ||
        !fits(r.origin.z, r.size.depth, LevelDepth(level)))
        return false;
    PixelFormatLayout layout = GetPixelFormatLayout(m_PixelFormat);
    // Block-compressed regions start on a block and end on one or at the edge.
    auto aligned = [](uint32_t origin, uint32_t size, uint32_t block, uint32_t extent)
    { return origin % block == 0 && ((origin + size) % block == 0 || origin + size == extent); };
    // On a level 10 wide with blocks of 4, origin 8 and size 2 pass because they end at the edge,
    // while origin 4 and size 2 end at 6 and fail. With 1 x 1 blocks all regions pass. The 32-bit
    // sums cannot wrap here, since fits has already bounded them.
    return aligned(r.origin.x, r.size.width, layout.blockWidth, LevelWidth(level)) &&
           aligned(r.origin.y, r.size.height, layout.blockHeight, LevelHeight(level));
}

void Texture::ReplaceRegion(const Region& r, uint32_t level, uint32_t slice, const void* bytes,
                            uint64_t bytesPerRow, uint64_t bytesPerImage)
{
    // Logged before the checks, so a refused call shows in the log as well.
    GetDevice().Record(
        "replaceRegion:mipmapLevel:slice:withBytes:bytesPerRow:bytesPerImage: " + Name() + " (" +
        std::to_string(r.origin.x) + "," + std::to_string(r.origin.y) + "," +
        std::to_string(r.origin.z) + ") " + std::to_string(r.size.width) + "x" +
        std::to_string(r.size.height) + "x" + std::to_string(r.size.depth) + " level " +
        std::to_string(level) + " slice " + std::to_string(slice) + " " +
        std::to_string(bytesPerRow) + " " + std::to_string(bytesPerImage));
    if (m_SampleCount > 1 || slice >= SliceCount() || !RegionInside(r, level) || bytes == nullptr)
    {
        GetDevice().Refuse("replaceRegion: outside " + Name());
        return;
    }
    PixelFormatLayout layout = GetPixelFormatLayout(m_PixelFormat);
    const uint64_t rowBytes = PixelFormatRowBytes(m_PixelFormat, r.size.width);
    // Rows of blocks, raised to the format's minimum just as the stored image size is: a 4 x 4
    // PVRTC_RGB_4BPP image has 2 rows.
    const uint64_t rows = std::max<uint64_t>(
        (r.size.height + layout.blockHeight - 1) / layout.blockHeight, layout.minBlocks);
    // Settled before the image stride, which is derived from it when that is 0 too.
    if (bytesPerRow == 0)
        bytesPerRow = rowBytes;
    if (bytesPerImage == 0)
        bytesPerImage = bytesPerRow * rows;
    const uint64_t levelRowBytes = PixelFormatRowBytes(m_PixelFormat, LevelWidth(level));
    // The sample count is 1 by now, so this gives the block rows stored for the level.
    const uint64_t levelRows = ImageBytes(level) / levelRowBytes;
    // x is a byte offset and y a block row: origin 8, 4 in ETC2_RGB8 gives x = 8 / 4 * 8 = 16 and
    // y = 1.
    const uint64_t x = r.origin.x / layout.blockWidth * layout.blockBytes;
    const uint64_t y = r.origin.y / layout.blockHeight;
    // The raised minimum can reach past the level's end, so both copy sizes are cut to what is
    // left. In a 16 x 16 PVRTC_RGB_4BPP level, a 4 x 4 region at y 12 counts 2 rows, but 4 - 3 = 1
    // remains.
    const uint64_t copyRows = std::min(rows, levelRows - y);
    const uint64_t copyBytes = std::min(rowBytes, levelRowBytes - x);
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    for (uint32_t z = 0; z < r.size.depth; ++z)
    {
        // The source advances by the caller's strides and the destination by the level's own row
        // size, so the source may have padding.
        uint8_t* image = Image(level, slice, r.origin.z + z);
        for (uint64_t row = 0; row < copyRows; ++row)
            std::memcpy(image + (y + row) * levelRowBytes + x,
                        source + z * bytesPerImage + row * bytesPerRow, copyBytes);
    }
}

void Texture::ReplaceRegion(const Region& r, uint32_t level, const void* bytes,
                            uint64_t bytesPerRow)
{
    GetDevice().Record("replaceRegion:mipmapLevel:withBytes:bytesPerRow: " + Name() + " (" +
                       std::to_string(r.origin.x) + "," + std::to_string(r.origin.y) + ") " +
                       std::to_string(r.size.width) + "x" + std::to_string(r.size.height) +
                       " level " + std::to_string(level) + " " + std::to_string(bytesPerRow));
    // There is no image stride in this form, so it takes a single depth layer.
    if (m_SampleCount > 1 || !RegionInside(r, level) || r.size.depth != 1 || bytes == nullptr)
    {
        GetDevice().Refuse("replaceRegion: outside " + Name());
        return;
    }
    const uint64_t rowBytes = PixelFormatRowBytes(m_PixelFormat, r.size.width);
    const uint64_t levelRowBytes = PixelFormatRowBytes(m_PixelFormat, LevelWidth(level));
    PixelFormatLayout layout = GetPixelFormatLayout(m_PixelFormat);
    const uint64_t x = r.origin.x / layout.blockWidth * layout.blockBytes;
    const uint64_t y = r.origin.y / layout.blockHeight;
    const uint64_t rows = (r.size.height + layout.blockHeight - 1) / layout.blockHeight;
    if (bytesPerRow == 0)
        bytesPerRow = rowBytes;
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    // The slice is fixed at 0, but origin.z still chooses the layer of a 3D texture.
    uint8_t* image = Image(level, 0, r.origin.z);
    for (uint64_t row = 0; row < rows; ++row)
        std::memcpy(image + (y + row) * levelRowBytes + x, source + row * bytesPerRow, rowBytes);
}

void Texture::GetBytes(void* bytes, uint64_t bytesPerRow, const Region& r, uint32_t level) const
{
    GetDevice().Record("getBytes:bytesPerRow:fromRegion:mipmapLevel: " + Name() + " (" +
                       std::to_string(r.origin.x) + "," + std::to_string(r.origin.y) + ") " +
                       std::to_string(r.size.width) + "x" + std::to_string(r.size.height) +
                       " level " + std::to_string(level) + " " + std::to_string(bytesPerRow));
    PixelFormatLayout layout = GetPixelFormatLayout(m_PixelFormat);
    // A block width other than 1 is refused, so the copy below can count in pixels.
    if (m_SampleCount > 1 || layout.blockWidth != 1 || !RegionInside(r, level) ||
        r.size.depth != 1 || bytes == nullptr)
    {
        GetDevice().Refuse("getBytes: outside " + Name());
        return;
    }
    const uint64_t rowBytes = uint64_t(r.size.width) * layout.blockBytes;
    const uint64_t levelRowBytes = PixelFormatRowBytes(m_PixelFormat, LevelWidth(level));
    const uint8_t* image = Image(level, 0, r.origin.z);
    uint8_t* out = static_cast<uint8_t*>(bytes);
    // bytesPerRow is used as given: a 0 is not replaced by the natural row size as it is in the
    // uploads.
    for (uint32_t row = 0; row < r.size.height; ++row)
        std::memcpy(out + row * bytesPerRow,
                    image + (r.origin.y + row) * levelRowBytes + r.origin.x * layout.blockBytes,
                    rowBytes);
}

// Writes all depth layers of the slice. A pixel of the wrong size, or an empty one from a format
// that cannot be encoded, leaves the contents as they are, with no refusal recorded.
void Texture::Fill(uint32_t level, uint32_t slice, const std::vector<uint8_t>& pixel)
{
    if (pixel.empty() || pixel.size() != PixelBytes() || level >= m_LevelCount ||
        slice >= SliceCount())
        return;
    for (uint32_t z = 0; z < LevelDepth(level); ++z)
    {
        uint8_t* image = Image(level, slice, z);
        // ImageBytes includes the samples, so each sample of a multisampled pixel gets the value.
        for (uint64_t at = 0; at < ImageBytes(level); at += pixel.size())
            std::memcpy(image + at, pixel.data(), pixel.size());
    }
}

void Texture::ResolveInto(Texture& destination, uint32_t level, uint32_t slice,
                          uint32_t destinationLevel, uint32_t destinationSlice) const
{
    // The two levels may have different numbers as long as their sizes match, so a small texture
    // can take the resolve of a lower level.
    if (destination.m_PixelFormat != m_PixelFormat || level >= m_LevelCount ||
        destinationLevel >= destination.m_LevelCount || slice >= SliceCount() ||
        destinationSlice >= destination.SliceCount() ||
        destination.LevelWidth(destinationLevel) != LevelWidth(level) ||
        destination.LevelHeight(destinationLevel) != LevelHeight(level))
    {
        GetDevice().Refuse("resolve into a texture of another format or size");
        return;
    }
    const uint64_t pixelBytes = PixelBytes();
    const uint64_t pixels = uint64_t(LevelWidth(level)) * LevelHeight(level);
    const uint8_t* source = Image(level, slice);
    uint8_t* out = destination.Image(destinationLevel, destinationSlice);
    // A pixel's samples lie side by side, so the source steps over all of them while the output is
    // packed. With 4 samples of RGBA8Unorm, pixel 3 is read at byte 48 and written at byte 12.
    for (uint64_t p = 0; p < pixels; ++p)
        std::memcpy(out + p * pixelBytes, source + p * pixelBytes * m_SampleCount, pixelBytes);
}

namespace
{
// Averages four pixels component by component for formats of 8-bit or
// 32-bit float components; other formats take the first pixel.
void AveragePixels(uint64_t format, const uint8_t* const pixels[4], uint8_t* out,
                   uint64_t pixelBytes)
{
    switch (format)
    {
        case kPixelFormatA8Unorm:
        case kPixelFormatR8Unorm:
        case kPixelFormatR8Unorm_sRGB:
        case kPixelFormatRGBA8Unorm:
        case kPixelFormatRGBA8Unorm_sRGB:
        case kPixelFormatBGRA8Unorm:
        case kPixelFormatBGRA8Unorm_sRGB:
            // Each byte is averaged by itself, so the channel order does not matter. The sum is an
            // int and cannot overflow, and the 2 rounds to nearest: 10, 10, 11, 11 give 44 / 4 =
            // 11.
            for (uint64_t c = 0; c < pixelBytes; ++c)
                out[c] =
                    uint8_t((pixels[0][c] + pixels[1][c] + pixels[2][c] + pixels[3][c] + 2) / 4);
            return;
        case kPixelFormatR32Float:
        case kPixelFormatRG32Float:
        case kPixelFormatRGBA32Float:
            for (uint64_t c = 0; c < pixelBytes; c += 4)
            {
                float sum = 0, value;
                for (int i = 0; i < 4; ++i)
                {
                    // Goes through memcpy because the storage is bytes, which may not be read
                    // directly as a float.
                    std::memcpy(&value, pixels[i] + c, 4);
                    sum += value;
                }
                sum *= 0.25f;
                std::memcpy(out + c, &sum, 4);
            }
            return;
        default:
            std::memcpy(out, pixels[0], pixelBytes);
    }
}
}  // namespace

// Builds each level from the one before it, so levels must be made in rising order; level 0 is the
// input and stays unchanged. A texture with one level passes through without work.
void Texture::GenerateMipmaps()
{
    if (GetPixelFormatLayout(m_PixelFormat).blockWidth != 1 || m_SampleCount > 1)
    {
        GetDevice().Refuse("generateMipmapsForTexture: " + Name());
        return;
    }
    const uint64_t pixelBytes = PixelBytes();
    for (uint32_t level = 1; level < m_LevelCount; ++level)
        for (uint32_t slice = 0; slice < SliceCount(); ++slice)
            for (uint32_t z = 0; z < LevelDepth(level); ++z)
            {
                const uint32_t sw = LevelWidth(level - 1), sh = LevelHeight(level - 1);
                // Depth is not averaged: layer z takes source layer z * 2 alone, held to the last
                // one.
                const uint8_t* source =
                    Image(level - 1, slice, std::min(z * 2, LevelDepth(level - 1) - 1));
                uint8_t* out = Image(level, slice, z);
                for (uint32_t y = 0; y < LevelHeight(level); ++y)
                    for (uint32_t x = 0; x < LevelWidth(level); ++x)
                    {
                        // The clamps matter once a side has shrunk to 1: both columns are then
                        // column 0, which counts twice. With an odd width such as 5, the next
                        // level is 2 wide and reads columns 0 to 3.
                        const uint32_t x0 = std::min(x * 2, sw - 1),
                                       x1 = std::min(x * 2 + 1, sw - 1);
                        const uint32_t y0 = std::min(y * 2, sh - 1),
                                       y1 = std::min(y * 2 + 1, sh - 1);
                        // Rows can be stepped by sw pixels because block formats and multisampling
                        // were refused above.
                        const uint8_t* pixels[4] = {source + (uint64_t(y0) * sw + x0) * pixelBytes,
                                                    source + (uint64_t(y0) * sw + x1) * pixelBytes,
                                                    source + (uint64_t(y1) * sw + x0) * pixelBytes,
                                                    source + (uint64_t(y1) * sw + x1) * pixelBytes};
                        AveragePixels(m_PixelFormat, pixels,
                                      out + (uint64_t(y) * LevelWidth(level) + x) * pixelBytes,
                                      pixelBytes);
                    }
            }
}
}  // namespace Metal
