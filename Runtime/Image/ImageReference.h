#pragma once
// ImageReference: a non-owning view of one image in a texture format;
// ImageBuffer: an image that owns its pixel block. Views of formats that have
// no pixel layout (block-compressed and unassigned codes) keep no data, and
// every operation on an image without data does nothing.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Runtime/Image/Blitter.h"
#include "Runtime/Image/TextureFormat.h"

class ImageReference
{
public:
    ImageReference() = default;
    ImageReference(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data);

    int32_t GetFormat() const { return m_Format; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Data; }
    uint8_t* GetRowPtr(int32_t y) const { return m_Data + int64_t(m_RowBytes) * y; }

    // The blitter's view of this image.
    LayoutImage AsLayoutImage() const;

    void BlitImage(const ImageReference& source, BlitMode mode = kBlitModeCopy) const;
    void BlitImageAtPosition(int32_t x, int32_t y, const ImageReference& source) const;
    // Colour bytes in red, green, blue, alpha order; clearMode: ClearImageMode bits.
    void ClearImage(const uint8_t rgba[4],
                    uint32_t clearMode = kClearImageColor | kClearImageAlpha) const;
    void FlipImageY() const;
    ImageReference ClipImage(int32_t x, int32_t y, int32_t width, int32_t height) const;

    // Formats whose images keep their data: uncompressed codes with a layout.
    static bool IsValidImageFormat(int32_t format);

    // Pixel reads and writes (PixelAccess.cpp). GetPixel reads (x, y) inside
    // the image; SetPixel addresses (x, y) first, clamped or repeating. Formats
    // they do not handle are reported; a read of one gives (1, 1, 1, 1).
    ColorRGBA GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, bool clamp, const ColorRGBA& color) const;
    // A rectangle of an image of TextureRowBytes (width, format) rows, block
    // compressed ones included, into rectWidth x rectHeight colours row by
    // row; false, with the reason reported, when it cannot be read.
    static bool GetPixelsAsFloatColors(const uint8_t* data, int width, int height, int format,
                                       int x, int y, int rectWidth, int rectHeight,
                                       ColorRGBA* colors);
    static bool GetPixelsAsColor32(const uint8_t* data, int width, int height, int format, int x,
                                   int y, int rectWidth, int rectHeight, ColorRGBA32* colors);

protected:
    int32_t m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

class ImageBuffer : public ImageReference
{
public:
    ImageBuffer() = default;
    ImageBuffer(int32_t width, int32_t height, int32_t format);
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // New size and format; the old block is kept when it is large enough (or,
    // with exactSize, exactly as large), else replaced by one with undefined contents.
    void Reformat(int32_t width, int32_t height, int32_t format, bool exactSize = false);
    void CopyFrom(const ImageReference& source, bool exactSize = false);
    // The source may be this buffer: its old block is freed after the blit.
    void ConvertFrom(const ImageReference& source, int32_t width, int32_t height, int32_t format,
                     BlitMode mode);
    void ConvertIfNeeded(int32_t width, int32_t height, int32_t format, BlitMode mode);

private:
    static uint8_t* AllocateBlock(int32_t width, int32_t height, int32_t format);
    static void FreeBlock(uint8_t* block);
};

// Builds levels 1..n-1 of an uncompressed 2D or 3D mip chain in place from level 0.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format);
// Copies a block-compressed image into a larger one row of blocks by row of blocks.
void CopyBlockImageWithPadding(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* dest, int destWidth, int destHeight, bool zeroFill);
// Fills what lies outside the top-left usedWidth x usedHeight rectangle by
// repeating edge pixels.
void PadImageEdges(const ImageReference& image, int usedWidth, int usedHeight);
// DXT1 blocks become DXT5-layout blocks with an opaque alpha block in front;
// returns the source position after the last block read.
const uint8_t* ExpandDXT1ToOpaqueAlphaBlocks(const uint8_t* source, int width, int height,
                                             uint8_t* dest, int destWidth);
