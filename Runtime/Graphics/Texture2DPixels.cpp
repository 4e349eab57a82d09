// Texture2D: reading and writing CPU pixels, and reading the current render
// target back into them.

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// The highest valid index is printed as imageCount - 1, so a texture of 3 images reports 0 - 2.
// Callers return after reporting; nothing is clamped.
void ReportUndefinedImage(const char* operation, int imageCount, int instanceID)
{
    ErrorStringObject(FormatString("%s called on an undefined image (valid values are 0 - %d",
                                   operation, imageCount - 1)
                          .c_str(),
                      instanceID);
}

// Width and height are the size the caller's check used, which for block formats can be larger
// than the level itself.
void ReportBufferSize(int bufferCount, int width, int height)
{
    ErrorString(FormatString("GetPixels32 failed: insufficent pixel buffer size (%d), must be at "
                             "least %d x %d",
                             bufferCount, width, height)
                    .c_str());
}
}  // namespace

// Logs the reason before answering false, so callers just return. It must come before any use of
// m_TexData, which may be null.
bool Texture2D::CheckPixelAccess() const
{
    if (m_TexData == nullptr)
    {
        // Missing pixels have two messages: a texture still marked readable simply has no data,
        // while a non-readable one gets the hint about import settings.
        if (m_IsReadable)
            ErrorStringObject(FormatString("Texture '%s' has no data", GetName()).c_str(),
                              GetInstanceID());
        else
            ErrorStringObject(
                FormatString("Texture '%s' is not readable, the texture memory can not be "
                             "accessed from scripts. You can make the texture readable in the "
                             "Texture Import Settings.",
                             GetName())
                    .c_str(),
                GetInstanceID());
        return false;
    }
    TAVIX_FAIL_IF_OBJECT(m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0,
                         FormatString("Texture '%s' is degenerate (dimensions %dx%d)", GetName(),
                                      m_TexData->GetWidth(), m_TexData->GetHeight())
                             .c_str(),
                         GetInstanceID(), false);
    return true;
}

namespace
{
// The checks every rectangle access makes after CheckPixelAccess; the level
// must also exist in the pixels, which may hold fewer levels than the device.
bool CheckLevelAndImage(const Texture2D& texture, const SharedTextureData& data, int mipLevel,
                        int image, const char* operation)
{
    // The smaller of the two counts decides. If the texture reports 5 levels but its pixels hold
    // 1, only level 0 passes, which keeps MipLevelOffset inside the stored chain.
    TAVIX_FAIL_IF_OBJECT(mipLevel < 0 ||
                             mipLevel >= std::min(texture.CountMipmaps(), data.CountMipmaps()),
                         "Invalid mip level", texture.GetInstanceID(), false);
    if (image < 0 || image >= data.GetImageCount())
    {
        ReportUndefinedImage(operation, data.GetImageCount(), texture.GetInstanceID());
        return false;
    }
    return true;
}

// The rectangle of a level converted by read into colours; an empty
// rectangle succeeds without looking at the texture.
template <class Color>
bool ReadRectangle(const Texture2D& texture, int x, int y, int width, int height, int mipLevel,
                   int image, Color* colors,
                   bool (*read)(const uint8_t*, int, int, int, int, int, int, int, Color*))
{
    // This comes before the access check, so an empty request on a texture without pixels returns
    // true, logs nothing and leaves colors untouched.
    if (width == 0 || height == 0)
        return true;
    const SharedTextureData* data = texture.GetPixelData();
    // The order matters: data may be null here, and it is dereferenced only once CheckPixelAccess
    // has returned true.
    if (!texture.CheckPixelAccess() ||
        !CheckLevelAndImage(texture, *data, mipLevel, image, "GetPixels"))
        return false;
    // The level's address is the start of the image plus the level's offset within that image. The
    // rectangle is passed on unclipped, together with the level's own size, and the reader's
    // answer becomes the result.
    return read(data->GetImageData(image) + data->MipLevelOffset(mipLevel),
                MipLevelSize(data->GetWidth(), mipLevel), MipLevelSize(data->GetHeight(), mipLevel),
                data->GetFormat(), x, y, width, height, colors);
}
}  // namespace

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBA& color)
{
    if (!CheckPixelAccess())
        return;
    // Tested before asking for a view, so that a bad index gets its own message instead of the
    // general one below.
    if (image < 0 || image >= m_TexData->GetImageCount())
    {
        ReportUndefinedImage("SetPixel", m_TexData->GetImageCount(), GetInstanceID());
        return;
    }
    ImageReference view;
    if (!GetWriteImageReference(view, image, 0))
    {
        // No view can be had for block formats, whose pixels cannot be written singly. The format
        // is looked at only after the failure, to choose the message.
        if (IsCompressedTextureFormat(GetTextureFormat()))
            ErrorStringObject("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, "
                              "Alpha8 or one of float formats",
                              GetInstanceID());
        else
            ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    view.SetPixel(x, y, GetWrapMode() == 1, color);
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount,
                          const ColorRGBA* colors, int mipLevel, int image)
{
    // An empty block returns silently. Otherwise the access check has to run first, because the
    // next call dereferences m_TexData.
    if (blockWidth == 0 || blockHeight == 0 || !CheckPixelAccess() ||
        !CheckLevelAndImage(*this, *m_TexData, mipLevel, image, "SetPixels"))
        return;
    // Other textures may hold the same block, and writing to it would change their pixels too.
    // Unsharing can replace m_TexData, so the reference below is taken only afterwards.
    UnshareTextureData();
    SharedTextureData& data = *m_TexData;
    SetImagePixels(data.GetImageData(image) + data.MipLevelOffset(mipLevel),
                   MipLevelSize(data.GetWidth(), mipLevel),
                   MipLevelSize(data.GetHeight(), mipLevel), data.GetFormat(), x, y, blockWidth,
                   blockHeight, colorCount, colors);
}

// Samples level 0 of the image, as no level offset is added. White is also a valid sample, so a
// caller can tell a failure only from the log.
ColorRGBA Texture2D::GetPixelBilinear(int image, float u, float v) const
{
    const ColorRGBA white(1.0f, 1.0f, 1.0f, 1.0f);
    if (!CheckPixelAccess())
        return white;
    if (image < 0 || image >= m_TexData->GetImageCount())
    {
        ReportUndefinedImage("GetPixelBilinear", m_TexData->GetImageCount(), GetInstanceID());
        return white;
    }
    return GetImagePixelBilinear(m_TexData->GetImageData(image), m_TexData->GetWidth(),
                                 m_TexData->GetHeight(), m_TexData->GetFormat(), GetWrapMode() == 1,
                                 u, v);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBA* colors,
                          int image) const
{
    // The two rectangle getters differ only in the converter they pass, which also fixes the
    // template's colour type.
    return ReadRectangle(*this, x, y, width, height, mipLevel, image, colors,
                         &ImageReference::GetPixelsAsFloatColors);
}

bool Texture2D::GetPixels32(int x, int y, int width, int height, int mipLevel, ColorRGBA32* colors,
                            int image) const
{
    return ReadRectangle(*this, x, y, width, height, mipLevel, image, colors,
                         &ImageReference::GetPixelsAsColor32);
}

// Takes one of three paths: uncompressed levels are converted by a blit, block levels of
// whole-block size are decompressed straight into the buffer, and other block levels go through a
// temporary image. Unlike the rectangle getters, it returns false without a message when there are
// no pixels.
bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* buffer, int bufferCount) const
{
    if (m_TexData == nullptr)
        return false;
    const SharedTextureData& data = *m_TexData;
    TAVIX_FAIL_IF_OBJECT(data.GetWidth() == 0 || data.GetHeight() == 0,
                         FormatString("GetPixels32 called on a degenerate image (dimensions %dx%d)",
                                      data.GetWidth(), data.GetHeight())
                             .c_str(),
                         GetInstanceID(), false);
    // A level the pixels do not hold has nothing to read.
    if (mipLevel < 0 || mipLevel >= data.CountMipmaps())
        return false;
    const int format = data.GetFormat();
    const uint8_t* level = data.GetImageData(0) + data.MipLevelOffset(mipLevel);
    if (!IsCompressedTextureFormat(format))
    {
        const int width = MipLevelSize(data.GetWidth(), mipLevel);
        const int height = MipLevelSize(data.GetHeight(), mipLevel);
        // The const_cast is needed because the view takes a writable pointer; here the view serves
        // only as the source of the blit.
        const ImageReference source(width, height, TextureRowBytes(width, format), format,
                                    const_cast<uint8_t*>(level));
        if (source.GetImageData() == nullptr)
            return false;
        // The product is taken in 64 bits so it cannot overflow an int. A larger buffer is
        // accepted, and the pixels are packed at its start without gaps between rows.
        if (int64_t(bufferCount) < int64_t(width) * height)
        {
            ReportBufferSize(bufferCount, width, height);
            return false;
        }
        ImageReference(width, height, width * 4, kTexFormatRGBA32, buffer).BlitImage(source);
        return true;
    }
    // Small levels are raised to the format's minimum. With a minimum of 4, level 3 of a 16 x 16
    // texture is 16 >> 3 = 2, raised to 4, so the buffer needs 16 colours, not 4.
    const int minimum = TextureFormatMinimumMipSize(format);
    const int width = std::max(data.GetWidth() >> mipLevel, minimum);
    const int height = std::max(data.GetHeight() >> mipLevel, minimum);
    if (width % minimum == 0 && height % minimum == 0)
    {
        if (int64_t(bufferCount) < int64_t(width) * height)
        {
            ReportBufferSize(bufferCount, width, height);
            return false;
        }
        return DecompressTextureImage(format, width, height, level, width, height,
                                      reinterpret_cast<uint8_t*>(buffer));
    }
    // Rounds up to whole blocks: with a minimum of 4, a width of 10 becomes (10 + 3) / 4 * 4 = 12.
    // The buffer is checked against this rounded size, although only width x height colours are
    // written to it.
    const int wholeWidth = (width + minimum - 1) / minimum * minimum;
    const int wholeHeight = (height + minimum - 1) / minimum * minimum;
    if (int64_t(bufferCount) < int64_t(wholeWidth) * wholeHeight)
    {
        ReportBufferSize(bufferCount, wholeWidth, wholeHeight);
        return false;
    }
    dynamic_array<uint8_t> scratch;
    // The level's real size is passed here, not the raised one, since it describes the bytes
    // actually stored. The result may point into scratch, which must therefore live until
    // decompression is done.
    level = WholeBlockLevel(level, MipLevelSize(data.GetWidth(), mipLevel),
                            MipLevelSize(data.GetHeight(), mipLevel), format, scratch);
    ImageBuffer decompressed(wholeWidth, wholeHeight, kTexFormatRGBA32);
    if (!DecompressTextureImage(format, width, height, level, wholeWidth, wholeHeight,
                                decompressed.GetImageData()))
        return false;
    // Clipping removes the padding columns and rows: in the example above, each 12-pixel row is
    // copied as 10 pixels, so the caller's rows stay packed at width * 4 bytes.
    ImageReference(width, height, width * 4, kTexFormatRGBA32, buffer)
        .BlitImage(decompressed.ClipImage(0, 0, width, height));
    return true;
}

void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors, int colorCount)
{
    ImageReference view;
    // The view is filled in by the first test, so its size can be read in the second. A count that
    // is too large is refused as well as one that is too small.
    if (!GetWriteImageReference(view, 0, mipLevel) ||
        int64_t(colorCount) != int64_t(view.GetWidth()) * view.GetHeight())
        return;
    // The blit converts from RGBA32 to the level's own format. Only this level changes: other mips
    // are not rebuilt and nothing is uploaded here.
    view.BlitImage(ImageReference(view.GetWidth(), view.GetHeight(), view.GetWidth() * 4,
                                  kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors)));
}

void Texture2D::ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destX,
                           int destY, bool flip, bool rebuildMips)
{
    const int id = GetInstanceID();
    // Only the destination's corner has to lie inside the texture; a rectangle reaching past the
    // far edges is cut down further below.
    TAVIX_FAIL_IF_OBJECT(destX < 0 || destY < 0 || destX >= m_DataWidth || destY >= m_DataHeight,
                         "Trying to read pixels out of bounds", id);
    TAVIX_FAIL_IF_OBJECT(width < 0 || height < 0,
                         width < 0 ? "Negative read pixels rectangle width"
                                   : "Negative read pixels rectangle height",
                         id);
    GfxDevice& device = GetGfxDevice();
    const bool backBuffer = RenderTexture::GetActive() == nullptr;
    // This only logs. The read still goes ahead, unlike after the checks around it.
    if (!device.IsInsideFrame() && backBuffer)
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while "
                          "not inside drawing frame.",
                          id);
    const int imageCount = GetImageCount();
    TAVIX_FAIL_IF_OBJECT(image < 0 || image >= imageCount,
                         FormatString("ReadPixels called on undefined image %d (valid values are "
                                      "0 - %d",
                                      image, imageCount - 1)
                             .c_str(),
                         id);
    // Without pixels there is no format to check, and the request for a writable view below
    // reports the failure instead.
    if (m_TexData != nullptr)
    {
        const int format = m_TexData->GetFormat();
        const int renderer = device.GetRenderer();
        // Alpha8 is accepted on these three renderers only; the other formats in the test below do
        // not depend on the renderer.
        const bool alphaReadable =
            format == kTexFormatAlpha8 &&
            (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
             renderer == kGfxRendererMetal);
        TAVIX_FAIL_IF_OBJECT(format != kTexFormatRGB24 && format != kTexFormatARGB32 &&
                                 format != kTexFormatARGBFloat && format != kTexFormatRGBAHalf &&
                                 format != kTexFormatRGBAFloat && !alphaReadable,
                             "Unsupported texture format for ReadPixels - needs to be ARGB32, "
                             "RGB24, RGBAFloat or RGBAHalf",
                             id);
    }
    ImageReference view;
    TAVIX_FAIL_IF_OBJECT(!GetWriteImageReference(view, image, 0),
                         "Unable to retrieve image reference", id);
    if (backBuffer)
    {
        // Back buffer coordinates are relative to the window rectangle, so its origin is added; an
        // active render texture is read without this shift. The sum is cut to an integer: 3 + 10.5
        // gives 13.
        const Rectf& window = GetRenderRegistry().GetWindowRect();
        sourceX = int(float(sourceX) + window.x);
        sourceY = int(float(sourceY) + window.y);
    }
    // Done after the window offset, which can change whether the origin is negative.
    ClipNegativeOrigin(sourceX, width);
    ClipNegativeOrigin(sourceY, height);
    // Keeps the write inside level 0: with a data width of 256 and destX 200, a width of 100
    // becomes 56. The corner check above guarantees that at least 1 remains on each axis.
    width = std::min(width, m_DataWidth - destX);
    height = std::min(height, m_DataHeight - destY);
    // Nothing left after clipping: nothing to read or flip.
    if (width <= 0 || height <= 0)
        return;
    device.ReadbackImage(view, sourceX, sourceY, width, height, destX, destY);
    // Only the rectangle just read is turned over; pixels around it keep their place.
    if (flip)
        view.ClipImage(destX, destY, width, height).FlipImageY();
    // Comes after the flip so the smaller levels are built from the final level 0. The device copy
    // is not updated here; that takes a separate upload, such as Apply.
    if (rebuildMips && HasMipMap())
        RebuildMipMap();
}
