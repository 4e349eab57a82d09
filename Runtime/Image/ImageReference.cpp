/*
 * Views describe pixels by size, stride, format and pointer, and hand copying, conversion and
 * clearing to the blitter as a LayoutImage. A view that cannot be used holds a null pointer, which
 * the operations test before they start. ImageBuffer adds ownership, so its fields have to change
 * in step with the block they describe. The free functions build mip chains and pad or expand
 * images in memory the caller has already made large enough.
 */
#include "Runtime/Image/ImageReference.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"

bool ImageReference::IsValidImageFormat(int32_t format)
{
    return (format >= 1 && format < 9) || (format >= 13 && format <= 21) ||
           format == kTexFormatABGR32;
}

ImageReference::ImageReference(int32_t width, int32_t height, int32_t rowBytes, int32_t format,
                               void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    // Size, stride and format are kept even when the pointer is refused, so the getters alone
    // don't show that a view is usable; GetImageData does.
    if (data != nullptr && width >= 1 && height >= 1 && IsValidImageFormat(format))
        m_Data = static_cast<uint8_t*>(data);
}

LayoutImage ImageReference::AsLayoutImage() const
{
    LayoutImage image;
    if (m_Data == nullptr)
        return image;
    image.width = uint64_t(m_Width);
    image.height = uint64_t(m_Height);
    image.rowBytes = uint64_t(uint32_t(m_RowBytes));
    image.layout = GetPixelLayoutForFormat(m_Format);
    image.data = m_Data;
    return image;
}

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode) const
{
    if (m_Data == nullptr || source.m_Data == nullptr)
        return;
    // Any other mode value is treated as a copy, so the blitter receives one of three known modes.
    if (mode != kBlitModePoint && mode != kBlitModeBilinear)
        mode = kBlitModeCopy;
    BlitLayoutImage(AsLayoutImage(), source.AsLayoutImage(), mode);
}

void ImageReference::BlitImageAtPosition(int32_t x, int32_t y, const ImageReference& source) const
{
    if (m_Data == nullptr || source.m_Data == nullptr)
        return;
    BlitLayoutImageAtPosition(AsLayoutImage(), x, y, source.AsLayoutImage());
}

void ImageReference::ClearImage(const uint8_t rgba[4], uint32_t clearMode) const
{
    if (m_Data == nullptr)
        return;
    // Repacks the bytes into the 0xAARRGGBB word ClearLayoutImage takes: {255, 128, 0, 255}
    // becomes 0xFFFF8000.
    const uint32_t bgra = uint32_t(rgba[2]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[0]) << 16 |
                          uint32_t(rgba[3]) << 24;
    ClearLayoutImage(AsLayoutImage(), bgra, clearMode);
}

void ImageReference::FlipImageY() const
{
    if (m_Data != nullptr)
        ::FlipImageY(AsLayoutImage());
}

// The result shares this image's pixels and stride, so it must not be used after the block is
// freed.
ImageReference ImageReference::ClipImage(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    if (m_Data == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    // A negative origin moves to 0 while the requested size stays: x = -2 with width 5 covers
    // columns 0 to 4.
    const int64_t cx = x < 0 ? 0 : std::min(x, m_Width);
    const int64_t cy = y < 0 ? 0 : std::min(y, m_Height);
    // In an image 16 wide, x = 12 with width 10 leaves 4 columns. The 64-bit sum cannot overflow,
    // and max turns a negative extent into 0.
    const int64_t cw = std::max<int64_t>(std::min<int64_t>(cx + width, m_Width) - cx, 0);
    const int64_t ch = std::max<int64_t>(std::min<int64_t>(cy + height, m_Height) - cy, 0);
    uint8_t* data = m_Data + int64_t(m_RowBytes) * cy + int64_t(ImageBytesPerPixel(m_Format)) * cx;
    // An empty clip has width or height 0, for which the constructor drops the pointer, so later
    // operations on it do nothing.
    return ImageReference(int32_t(cw), int32_t(ch), m_RowBytes, m_Format, data);
}

uint8_t* ImageBuffer::AllocateBlock(int32_t width, int32_t height, int32_t format)
{
    if (width < 1 || height < 1 || !IsValidImageFormat(format))
        return nullptr;
    // Each factor is widened before multiplying, so large images are not sized in 32-bit
    // arithmetic. The contents are left uninitialised.
    const size_t bytes =
        size_t(height) * size_t(width) * size_t(ImageBytesPerPixel(format)) + ImageDataTailMargin;
    return static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(kMemNewDelete, bytes, 16));
}

void ImageBuffer::FreeBlock(uint8_t* block)
{
    if (block != nullptr)
        TAVIX_FREE(kMemNewDelete, block);
}

ImageBuffer::ImageBuffer(int32_t width, int32_t height, int32_t format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = width * ImageBytesPerPixel(format);
    // A refused size or format leaves a null block while the fields keep the requested values.
    m_Data = AllocateBlock(width, height, format);
}

ImageBuffer::~ImageBuffer()
{
    FreeBlock(m_Data);
}

void ImageBuffer::Reformat(int32_t width, int32_t height, int32_t format, bool exactSize)
{
    // Rows x row bytes + one pixel, before and after.
    const int64_t oldBytes = int64_t(m_Height) * m_RowBytes + ImageBytesPerPixel(m_Format);
    const int32_t rowBytes = width * ImageBytesPerPixel(format);
    const int64_t newBytes = int64_t(height) * rowBytes + ImageBytesPerPixel(format);
    // The old size has to be computed before these assignments, since it is derived from the same
    // fields.
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = rowBytes;
    const bool valid = width >= 1 && height >= 1 && IsValidImageFormat(format);
    // From 64 x 64 at 4 bytes (16388) to 32 x 32 (4100) the block is kept unless exactSize is set.
    // Capacity is judged from the current fields, not from the real allocation, so growing back to
    // 64 x 64 afterwards allocates again.
    if (m_Data != nullptr && valid && (exactSize ? oldBytes == newBytes : oldBytes >= newBytes))
        return;
    FreeBlock(m_Data);
    m_Data = AllocateBlock(width, height, format);
}

void ImageBuffer::CopyFrom(const ImageReference& source, bool exactSize)
{
    // Catches only the same object. A view into this buffer's block must not be passed, because
    // Reformat may free that block before the blit reads it.
    if (&source == this)
        return;
    Reformat(source.GetWidth(), source.GetHeight(), source.GetFormat(), exactSize);
    if (m_Data != nullptr && source.GetImageData() != nullptr)
        BlitImage(source, kBlitModeCopy);
}

void ImageBuffer::ConvertFrom(const ImageReference& source, int32_t width, int32_t height,
                              int32_t format, BlitMode mode)
{
    // The new block is filled through a temporary view, leaving this object's fields alone until
    // the blit is done; when the source is this buffer, the blit still reads its old size and
    // format from them. A refused format yields a null block and the buffer ends up without data.
    uint8_t* block = AllocateBlock(width, height, format);
    const ImageReference target(width, height, width * ImageBytesPerPixel(format), format, block);
    target.BlitImage(source, mode);
    FreeBlock(m_Data);
    m_Data = block;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = width * ImageBytesPerPixel(format);
}

void ImageBuffer::ConvertIfNeeded(int32_t width, int32_t height, int32_t format, BlitMode mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    ConvertFrom(*this, width, height, format, mode);
}

// Levels lie back to back without row padding, so data must have room for the entire chain. Each
// level is reduced from the one before it, not from level 0.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format)
{
    const int bpp = ImageBytesPerPixel(format);
    const int levels = CalculateMipMapCount3D(width, height, depth);
    int w = width, h = height, d = depth;
    uint8_t* source = data;
    uint8_t* scratch = nullptr;
    for (int level = 1; level < levels; ++level)
    {
        // The next level starts right after this one: 256 bytes on for 8 x 8 x 1 at 4 bytes.
        uint8_t* next = source + int64_t(w) * h * d * bpp;
        // A side that reaches 1 stays there while the others go on halving: 8 x 2, 4 x 1, 2 x 1, 1
        // x 1.
        const int w2 = std::max(w / 2, 1), h2 = std::max(h / 2, 1), d2 = std::max(d / 2, 1);
        const int64_t sliceBytes = int64_t(w) * h * bpp, nextSliceBytes = int64_t(w2) * h2 * bpp;
        if (d < 2)
        {
            ImageReference(w2, h2, w2 * bpp, format, next)
                .BlitImage(ImageReference(w, h, w * bpp, format, source), kBlitModeBilinear);
        }
        else
        {
            // Allocated at the first level that has depth. Later slices are no larger, so the same
            // block serves them all and is freed once after the loop.
            if (scratch == nullptr)
                scratch = static_cast<uint8_t*>(
                    TAVIX_MALLOC_ALIGNED(kMemTempAlloc, size_t(bpp + nextSliceBytes), 16));
            const ImageReference scratchImage(w2, h2, w2 * bpp, format, scratch);
            // Target slice j averages source slices 2j and 2j + 1, each first reduced in width and
            // height. With depth 5 there are two targets, made from slices 0 to 3.
            for (int j = 0; j < d2; ++j)
            {
                uint8_t* destSlice = next + nextSliceBytes * j;
                ImageReference(w2, h2, w2 * bpp, format, destSlice)
                    .BlitImage(ImageReference(w, h, w * bpp, format, source + sliceBytes * 2 * j),
                               kBlitModeBilinear);
                scratchImage.BlitImage(
                    ImageReference(w, h, w * bpp, format, source + sliceBytes * (2 * j + 1)),
                    kBlitModeBilinear);
                // The sum is an int, so 255 + 255 does not wrap; the shift rounds down, so 3 and 4
                // give 3.
                for (int64_t i = 0; i < nextSliceBytes; ++i)
                    destSlice[i] = uint8_t((destSlice[i] + scratch[i]) >> 1);
            }
        }
        source = next;
        w = w2, h = h2, d = d2;
    }
    if (scratch != nullptr)
        TAVIX_FREE(kMemTempAlloc, scratch);
}

namespace
{
// Bytes in one 4 x 4 block. Formats not listed count as 16, so a new 8-byte format must be added
// here or the row sizes double.
int BlockBytes(int format)
{
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatETC1_RGB:
        case kTexFormatATC_RGB:
        case kTexFormatEAC_R11:
        case kTexFormatEAC_R11_SIGNED:
        case kTexFormatETC2_RGB8:
        case kTexFormatETC2_RGB8_A1:
            return 8;
        default:
            return 16;
    }
}
}  // namespace

void CopyBlockImageWithPadding(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* dest, int destWidth, int destHeight, bool zeroFill)
{
    // Returns before any zero filling, so an empty source leaves the destination untouched.
    if (sourceHeight < 1)
        return;
    const int64_t blockBytes = BlockBytes(format);
    // Sizes are in pixels and partial blocks count whole: 5 pixels take 2 blocks, 16 bytes in
    // DXT1. In a destination 16 wide (32 bytes a row) the other 16 bytes are padding.
    const int64_t sourceRow = blockBytes * ((int64_t(sourceWidth) + 3) / 4);
    const int64_t destRow = blockBytes * ((int64_t(destWidth) + 3) / 4);
    const int64_t destRows = (int64_t(destHeight) + 3) / 4;
    // A source larger than the destination is cropped to it.
    const int64_t copiedRow = std::min(sourceRow, destRow);
    const int64_t copiedRows = std::min((int64_t(sourceHeight) + 3) / 4, destRows);
    for (int64_t r = 0; r < copiedRows; ++r)
    {
        std::memcpy(dest + destRow * r, source + sourceRow * r, size_t(copiedRow));
        // Without zeroFill the padding blocks keep whatever the destination held.
        if (zeroFill && destRow > copiedRow)
            std::memset(dest + destRow * r + copiedRow, 0, size_t(destRow - copiedRow));
    }
    if (zeroFill && destRows > copiedRows)
        std::memset(dest + destRow * copiedRows, 0, size_t(destRow * (destRows - copiedRows)));
}

void PadImageEdges(const ImageReference& image, int usedWidth, int usedHeight)
{
    uint8_t* data = image.GetImageData();
    const int width = image.GetWidth(), height = image.GetHeight();
    // At least one used pixel is needed in each direction, as there would otherwise be no edge to
    // repeat.
    if (data == nullptr || usedWidth < 1 || usedWidth > width || usedHeight < 1 ||
        usedHeight > height)
        return;
    const int bpp = ImageBytesPerPixel(image.GetFormat());
    // Used rows are first extended to the right, each with its own last used pixel.
    for (int r = 0; r < usedHeight; ++r)
    {
        uint8_t* row = image.GetRowPtr(r);
        const uint8_t* edge = row + (usedWidth - 1) * bpp;
        for (int c = usedWidth; c < width; ++c)
            std::memcpy(row + c * bpp, edge, size_t(bpp));
    }
    const uint8_t* lastUsed = image.GetRowPtr(usedHeight - 1);
    const uint8_t* corner = lastUsed + (usedWidth - 1) * bpp;
    // Rows below repeat the last used row and then its corner pixel. With 3 x 3 used in 4 x 4, row
    // 3 copies row 2 and pixel (3, 3) takes the value of (2, 2).
    for (int r = usedHeight; r < height; ++r)
    {
        uint8_t* row = image.GetRowPtr(r);
        std::memcpy(row, lastUsed, size_t(usedWidth * bpp));
        for (int c = usedWidth; c < width; ++c)
            std::memcpy(row + c * bpp, corner, size_t(bpp));
    }
}

const uint8_t* ExpandDXT1ToOpaqueAlphaBlocks(const uint8_t* source, int width, int height,
                                             uint8_t* dest, int destWidth)
{
    if (height < 1)
        return source;
    const int64_t blocksAcross = (int64_t(width) + 3) / 4;
    // The destination advances by its own width, the source by the blocks read. With width 6 and
    // destWidth 16, each row writes 32 of its 64 bytes and leaves the rest alone.
    const int64_t destRow = 16 * ((int64_t(destWidth) + 3) / 4);
    for (int64_t r = 0; r < (int64_t(height) + 3) / 4; ++r, dest += destRow)
    {
        uint8_t* block = dest;
        for (int64_t b = 0; b < blocksAcross; ++b, block += 16, source += 8)
        {
            // All ones means both alpha endpoints are 255 and each index is 7, which DXT5 decodes
            // as 255 when the first endpoint is not above the second. The colour block follows
            // unchanged.
            std::memset(block, 0xFF, 8);
            std::memcpy(block + 8, source, 8);
        }
    }
    return source;
}
