/*
 * Reads and writes texture pixels as colours, one at a time, by rectangle or with bilinear
 * filtering. Uncompressed formats are checked against one table of supported accesses, then pass
 * through ReadBytes, ReadPixel or WritePixel at an address built from row and pixel sizes.
 * Compressed formats can only be read: the blocks around the rectangle are decompressed into a
 * temporary RGBA32 buffer and the colours are picked from there. Coordinates outside the image are
 * clamped or wrapped by the single-pixel functions, while the rectangle functions reject them.
 */
#include "Runtime/Image/PixelAccess.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/HalfConverter.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Image/HalfFloat.h"
#include "Runtime/Image/TextureDecompression.h"

namespace
{
const char kUnsupportedRead[] =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, "
    "RGBAHalf or one of supported compressed formats.";
const char kUnsupportedWrite[] = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, "
                                 "Alpha8 or one of float formats";
const char kSizeNotPositive[] = "Width and height must be positive";

const ColorRGBA kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// A float channel as an n-bit field of maximum value maximum: below 0 and NaN
// give 0, above 1 gives maximum, otherwise value x maximum + 0.5 truncated
// (for 8-bit fields what ConvertColorToColor32 does).
uint32_t QuantizeChannel(float value, uint32_t maximum)
{
    // Written as a negated comparison so that NaN, which fails every ordered comparison, also
    // takes this branch.
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return maximum;
    // With maximum 31, a value of 0.5 gives 15.5 + 0.5 = 16. The result cannot exceed maximum, so
    // callers can shift it into a packed word without masking.
    return static_cast<uint32_t>(value * float(maximum) + 0.5f);
}

// The range test relies on the ETC2 format values being consecutive. Compressed formats outside
// both groups make DecompressImageRect return null, which its callers report as an unsupported
// format.
bool IsSoftwareDecompressed(int format)
{
    return IsPVRTCTextureFormat(format) ||
           (format >= kTexFormatETC2_RGB8 && format <= kTexFormatETC2_RGBA8);
}

// Brings a coordinate into 0 to size - 1, by clamping to the nearest edge or by wrapping round. An
// empty dimension gives 0, which also avoids dividing by zero.
int Address(int c, int size, bool clamp)
{
    if (size < 1)
        return 0;
    if (clamp)
        return std::clamp(c, 0, size - 1);
    int64_t wide = c;
    // Lifts a negative coordinate to a non-negative one first, because % keeps the sign of its
    // left operand. For c = -5 and size = 4, the quotient is -1, so 8 is added and 3 % 4 gives
    // texel 3.
    if (wide < 0)
        wide += (1 - wide / size) * size;
    return int(wide % size);
}

// floor (p) as the filter takes it, kept inside int's range.
int FloorToInt(float p)
{
    // The negated test also catches NaN, which becomes 0. The limit of 1.0e9 keeps the conversion
    // to int defined and leaves room for the bilinear filter to add 1 without overflow.
    if (!(std::fabs(p) < 1.0e9f))
        return p > 0.0f ? 1000000000 : p < 0.0f ? -1000000000 : 0;
    // Conversion to int truncates toward zero, so negative values are moved down first: -0.25
    // becomes about -1.25 and then -1.
    return p >= 0.0f ? int(p) : int(p - 0.99999994f);
}

// Copies through memcpy because p need not be aligned for a 16-bit load. The word is taken in the
// machine's byte order, as Store16 writes it.
uint16_t Load16(const uint8_t* p)
{
    uint16_t word;
    std::memcpy(&word, p, sizeof(word));
    return word;
}

void Store16(uint8_t* p, uint32_t word)
{
    const uint16_t value = uint16_t(word);
    std::memcpy(p, &value, sizeof(value));
}

float Byte(uint8_t value)
{
    return float(value) / 255.0f;
}

// Multiplying by 17 repeats the four bits in both halves of a byte, so 15 becomes 255 and reads as
// exactly 1.0, and 8 becomes 136.
float Nibble(uint32_t word, int shift)
{
    return float(((word >> shift) & 0xF) * 17) / 255.0f;
}

// RGB565 fields widened to 8 bits by repeating their top bits.
ColorRGBA32 Expand565(uint16_t word)
{
    const uint32_t r = word >> 11, g = (word >> 5) & 0x3F, b = word & 0x1F;
    // The repeated bits make the full field reach full intensity: red 31 gives 248 | 7 = 255,
    // where the shift alone would stop at 248.
    return ColorRGBA32(uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2),
                       255);
}

ColorRGBA ToFloat(ColorRGBA32 c)
{
    return ColorRGBA(Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
}

// What each format supports: single-pixel and rectangle reads and writes.
enum PixelAccess : uint8_t
{
    kReadPixel = 1,
    kReadRect = 2,
    kWritePixel = 4,
    kWriteRect = 8,
    kEveryAccess = 15,
};

// The table guards the converters below. A format given a read bit needs a case in ReadBytes or
// ReadPixel, and one given a write bit needs a case in WritePixel; otherwise the access passes the
// check but moves no data. Reading and writing differ for some formats: BGRA32 can only be read,
// and the one- and two-channel half and float formats can only be written.
uint8_t PixelAccessOf(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8:
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatRGB565:
        case kTexFormatRGBAHalf:
        case kTexFormatRGBAFloat:
            return kEveryAccess;
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444:
            return kReadPixel | kWritePixel;
        case kTexFormatBGR24:
            return kReadPixel;
        case kTexFormatBGRA32:
            return kReadPixel | kReadRect;
        case kTexFormatRHalf:
        case kTexFormatRGHalf:
        case kTexFormatRFloat:
        case kTexFormatRGFloat:
            return kWritePixel | kWriteRect;
        default:
            return 0;
    }
}

bool Supports(int format, uint8_t access)
{
    return (PixelAccessOf(format) & access) != 0;
}

// The pixel of a byte format; false for formats without 8-bit channels.
bool ReadBytes(const uint8_t* p, int format, ColorRGBA32& out)
{
    switch (format)
    {
        case kTexFormatAlpha8:
            // Alpha8 stores no colour, so the pixel reads as white with the stored alpha.
            out = ColorRGBA32(255, 255, 255, p[0]);
            return true;
        case kTexFormatRGB24:
            out = ColorRGBA32(p[0], p[1], p[2], 255);
            return true;
        case kTexFormatRGBA32:
            out = ColorRGBA32(p[0], p[1], p[2], p[3]);
            return true;
        case kTexFormatARGB32:
            out = ColorRGBA32(p[1], p[2], p[3], p[0]);
            return true;
        case kTexFormatRGB565:
            out = Expand565(Load16(p));
            return true;
        case kTexFormatBGR24:
            out = ColorRGBA32(p[2], p[1], p[0], 255);
            return true;
        case kTexFormatBGRA32:
            out = ColorRGBA32(p[2], p[1], p[0], p[3]);
            return true;
        default:
            return false;
    }
}

// The pixel of a format that single-pixel reads handle.
bool ReadPixel(const uint8_t* p, int format, ColorRGBA& out)
{
    // Byte formats are tried first and scaled to 0 to 1. The cases below handle packed 4-bit and
    // floating point pixels, whose values are not held as whole bytes.
    ColorRGBA32 bytes;
    if (ReadBytes(p, format, bytes))
    {
        out = ToFloat(bytes);
        return true;
    }
    switch (format)
    {
        case kTexFormatARGB4444:
        {
            const uint32_t w = Load16(p);
            out = ColorRGBA(Nibble(w, 8), Nibble(w, 4), Nibble(w, 0), Nibble(w, 12));
            return true;
        }
        case kTexFormatRGBA4444:
        {
            const uint32_t w = Load16(p);
            out = ColorRGBA(Nibble(w, 12), Nibble(w, 8), Nibble(w, 4), Nibble(w, 0));
            return true;
        }
        case kTexFormatRGBAHalf:
            for (int i = 0; i < 4; ++i)
                out.GetPtr()[i] = HalfToFloatValue(Load16(p + 2 * i));
            return true;
        case kTexFormatRGBAFloat:
            // Copies the four stored floats unchanged, so values outside 0 to 1 survive. This
            // depends on ColorRGBA being four packed floats in red, green, blue, alpha order.
            std::memcpy(&out, p, sizeof(out));
            return true;
        default:
            return false;
    }
}

// Components of a pixel of the half and float formats; 0 for other formats.
int HalfComponents(int format)
{
    return format == kTexFormatRHalf      ? 1
           : format == kTexFormatRGHalf   ? 2
           : format == kTexFormatRGBAHalf ? 4
                                          : 0;
}
int FloatComponents(int format)
{
    return format == kTexFormatRFloat      ? 1
           : format == kTexFormatRGFloat   ? 2
           : format == kTexFormatRGBAFloat ? 4
                                           : 0;
}

// Writes one pixel of a format that single-pixel writes handle.
void WritePixel(uint8_t* p, int format, const ColorRGBA& c)
{
    auto q = [](float value, uint32_t maximum) { return QuantizeChannel(value, maximum); };
    // Half and float formats are handled before any quantizing, so their channels are not limited
    // to 0 to 1.
    if (const int n = HalfComponents(format))
    {
        uint16_t halves[4];
        ConvertFloatsToHalf(c.GetPtr(), halves, size_t(n));
        std::memcpy(p, halves, size_t(n) * 2);
        return;
    }
    if (const int n = FloatComponents(format))
    {
        std::memcpy(p, c.GetPtr(), size_t(n) * 4);
        return;
    }
    switch (format)
    {
        case kTexFormatAlpha8:
            p[0] = uint8_t(q(c.a, 255));
            return;
        case kTexFormatRGB24:
            p[0] = uint8_t(q(c.r, 255)), p[1] = uint8_t(q(c.g, 255)), p[2] = uint8_t(q(c.b, 255));
            return;
        case kTexFormatRGBA32:
            p[0] = uint8_t(q(c.r, 255)), p[1] = uint8_t(q(c.g, 255)), p[2] = uint8_t(q(c.b, 255));
            p[3] = uint8_t(q(c.a, 255));
            return;
        case kTexFormatARGB32:
            p[0] = uint8_t(q(c.a, 255)), p[1] = uint8_t(q(c.r, 255)), p[2] = uint8_t(q(c.g, 255));
            p[3] = uint8_t(q(c.b, 255));
            return;
        case kTexFormatRGB565:
            Store16(p, q(c.r, 31) << 11 | q(c.g, 63) << 5 | q(c.b, 31));
            return;
        case kTexFormatARGB4444:
            // Alpha takes the top four bits here and the bottom four in RGBA4444. Opaque red is
            // 0xFF00 in this layout and 0xF00F in the other.
            Store16(p, q(c.a, 15) << 12 | q(c.r, 15) << 8 | q(c.g, 15) << 4 | q(c.b, 15));
            return;
        case kTexFormatRGBA4444:
            Store16(p, q(c.r, 15) << 12 | q(c.g, 15) << 8 | q(c.b, 15) << 4 | q(c.a, 15));
            return;
        default:
            // Reached by formats without a write case; the pixel is left as it was. Callers check
            // Supports first, so the format error is reported there.
            return;
    }
}

// The checks of rectangle reads, reported; the bounds message comes from the
// last failing test.
bool CheckReadRect(int width, int height, int x, int y, int rectWidth, int rectHeight)
{
    TAVIX_FAIL_IF(rectWidth < 1 || rectHeight < 1, kSizeNotPositive, false);
    // The tests overwrite one message instead of returning at once, so a rectangle with both x and
    // y negative reports y, and only one error is logged.
    EngineString message;
    if (x < 0)
        message = FormatString("Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        message = FormatString("Texture rectangle is out of bounds (%d < 0)", y);
    // The sum is made in 64 bits because x + rectWidth can exceed the range of int and would then
    // seem to fit.
    if (int64_t(x) + rectWidth > width)
        message =
            FormatString("Texture rectangle is out of bounds (%d + %d > %d)", x, rectWidth, width);
    if (int64_t(y) + rectHeight > height)
        message = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", y, rectHeight,
                               height);
    if (message.empty())
        return true;
    ErrorString(message.c_str());
    return false;
}

// A decompressed rectangle, freed when it goes.
struct DecompressedRect
{
    uint8_t* block = nullptr;
    int stripWidth = 0;
    int edge = 0;
    int originX = 0, originY = 0;  // image position of the block's first pixel

    DecompressedRect(const uint8_t* data, int width, int height, int format, int x, int y,
                     int rectWidth, int rectHeight)
    {
        block = DecompressImageRect(data, width, height, format, x, y, rectWidth, rectHeight,
                                    &stripWidth, &edge);
        // ETC2 output starts at the block holding (x, y), so with an edge of 4, x = 6 gives
        // originX = 4. PVRTC output is the whole image and keeps origin 0. Testing block first
        // also avoids a modulo by the initial edge of 0.
        if (block != nullptr && !IsPVRTCTextureFormat(format))
            originX = x - x % edge, originY = y - y % edge;
    }
    ~DecompressedRect() { FreeDecompressedImageRect(block); }
    // The record owns block and frees it in its destructor, so a copy would free the same memory
    // twice.
    DecompressedRect(const DecompressedRect&) = delete;
    DecompressedRect& operator=(const DecompressedRect&) = delete;

    // Takes image coordinates, not positions within the rectangle. They must lie inside the area
    // that was decompressed, as nothing here checks them.
    ColorRGBA32 At(int x, int y) const
    {
        const uint8_t* p = block + (int64_t(y - originY) * stripWidth + (x - originX)) * 4;
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }
};

// Reads a rectangle into colours through convert (ColorRGBA32 or ColorRGBA).
template <class Color, class FromBytes, class FromFloat>
bool ReadRect(const uint8_t* data, int width, int height, int format, int x, int y, int rectWidth,
              int rectHeight, Color* colors, FromBytes fromBytes, FromFloat fromFloat)
{
    // From here on the rectangle is known to be non-empty and inside the image, which the address
    // arithmetic below depends on. Missing data returns false without a message.
    if (!CheckReadRect(width, height, x, y, rectWidth, rectHeight))
        return false;
    if (data == nullptr)
        return false;
    if (IsCompressedTextureFormat(format))
    {
        // The destructor releases the buffer on every way out of this block, including the failure
        // return on the next line.
        DecompressedRect rect(data, width, height, format, x, y, rectWidth, rectHeight);
        TAVIX_FAIL_IF(rect.block == nullptr, kUnsupportedRead, false);
        for (int row = 0; row < rectHeight; ++row)
            for (int column = 0; column < rectWidth; ++column)
                *colors++ = fromBytes(rect.At(x + column, y + row));
        return true;
    }
    // Every format with kReadRect is handled by ReadBytes or ReadPixel, so colors advances once
    // for each pixel. A format that neither handled would shift all later pixels in the output.
    TAVIX_FAIL_IF(!Supports(format, kReadRect), kUnsupportedRead, false);
    const int64_t rowBytes = TextureRowBytes(width, format);
    const int bytesPerPixel = TextureFormatBytesPerPixel(format);
    for (int row = 0; row < rectHeight; ++row)
    {
        const uint8_t* p = data + (int64_t(y) + row) * rowBytes + int64_t(x) * bytesPerPixel;
        for (int column = 0; column < rectWidth; ++column, p += bytesPerPixel)
        {
            ColorRGBA32 bytes;
            ColorRGBA color;
            if (ReadBytes(p, format, bytes))
                *colors++ = fromBytes(bytes);
            else if (ReadPixel(p, format, color))
                *colors++ = fromFloat(color);
        }
    }
    return true;
}
}  // namespace

// Does no clamping or wrapping, so x and y must already lie in the image; GetImagePixel adjusts
// them before it calls this. An unsupported format or missing data gives opaque white.
ColorRGBA ImageReference::GetPixel(int32_t x, int32_t y) const
{
    TAVIX_FAIL_IF(!Supports(m_Format, kReadPixel), kUnsupportedRead, kWhite);
    ColorRGBA color = kWhite;
    if (m_Data != nullptr)
        ReadPixel(GetRowPtr(y) + int64_t(x) * ImageBytesPerPixel(m_Format), m_Format, color);
    return color;
}

void ImageReference::SetPixel(int32_t x, int32_t y, bool clamp, const ColorRGBA& color) const
{
    TAVIX_FAIL_IF(!Supports(m_Format, kWritePixel), kUnsupportedWrite);
    if (m_Data == nullptr)
        return;
    // Only coordinates outside the image go through Address. In an image 4 wide, x = 4 writes
    // column 3 when clamping and column 0 when wrapping.
    if (x < 0 || x >= m_Width)
        x = Address(x, m_Width, clamp);
    if (y < 0 || y >= m_Height)
        y = Address(y, m_Height, clamp);
    WritePixel(GetRowPtr(y) + int64_t(x) * ImageBytesPerPixel(m_Format), m_Format, color);
}

bool ImageReference::GetPixelsAsFloatColors(const uint8_t* data, int width, int height, int format,
                                            int x, int y, int rectWidth, int rectHeight,
                                            ColorRGBA* colors)
{
    return ReadRect(
        data, width, height, format, x, y, rectWidth, rectHeight, colors,
        [](ColorRGBA32 c) { return ToFloat(c); }, [](const ColorRGBA& c) { return c; });
}

// Byte formats hand their channels over exactly as stored. Of the formats ReadRect accepts, only
// RGBAHalf and RGBAFloat reach the second conversion, which rounds to bytes.
bool ImageReference::GetPixelsAsColor32(const uint8_t* data, int width, int height, int format,
                                        int x, int y, int rectWidth, int rectHeight,
                                        ColorRGBA32* colors)
{
    return ReadRect(
        data, width, height, format, x, y, rectWidth, rectHeight, colors,
        [](ColorRGBA32 c) { return c; },
        [](const ColorRGBA& c)
        {
            ColorRGBA32 bytes;
            ConvertColorToColor32(bytes, c);
            return bytes;
        });
}

ColorRGBA GetImagePixel(const uint8_t* data, int width, int height, int format, bool clamp, int x,
                        int y)
{
    if (x < 0 || x >= width)
        x = Address(x, width, clamp);
    if (y < 0 || y >= height)
        y = Address(y, height, clamp);
    if (IsCompressedTextureFormat(format))
    {
        if (data == nullptr || width < 1 || height < 1)
            return kWhite;
        // Decompresses again for each call, and for PVRTC that means the whole image, so reading
        // many pixels is far cheaper through one of the rectangle functions.
        DecompressedRect rect(data, width, height, format, x, y, 1, 1);
        TAVIX_FAIL_IF(rect.block == nullptr, kUnsupportedRead, kWhite);
        return ToFloat(rect.At(x, y));
    }
    // ImageReference takes a writable pointer, hence the const_cast; GetPixel only reads through
    // it.
    const ImageReference image(width, height, TextureRowBytes(width, format), format,
                               const_cast<uint8_t*>(data));
    return image.GetPixel(x, y);
}

ColorRGBA GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp,
                                float u, float v)
{
    // No half-texel offset is applied: with width 4, u = 0.5 gives px = 2.0, so x0 = 2, fx = 0 and
    // the result is texel 2 alone.
    const float px = float(width) * u, py = float(height) * v;
    const int x0 = FloorToInt(px), y0 = FloorToInt(py);
    const float fx = px - float(x0), fy = py - float(y0);
    // True when all four texels lie in the image. For compressed formats the 2 x 2 square is then
    // decompressed once instead of once per texel.
    const bool inside = x0 >= 0 && y0 >= 0 && int64_t(x0) + 1 < width && int64_t(y0) + 1 < height;
    ColorRGBA texels[4];  // (x0, y0), (x0 + 1, y0), (x0, y0 + 1), (x0 + 1, y0 + 1)
    if (IsCompressedTextureFormat(format) && inside)
    {
        if (!ImageReference::GetPixelsAsFloatColors(data, width, height, format, x0, y0, 2, 2,
                                                    texels))
            return kWhite;
    }
    else
    {
        // Texels inside the image are read as they are, the others addressed.
        for (int i = 0; i < 4; ++i)
            texels[i] =
                GetImagePixel(data, width, height, format, clamp, x0 + (i & 1), y0 + (i >> 1));
    }
    ColorRGBA result;
    for (int c = 0; c < 4; ++c)
    {
        // Blends along x within each of the two rows, then along y between the results. With fx =
        // 0.25, a row is three quarters its left texel and one quarter its right.
        const float top = texels[0].GetPtr()[c] * (1.0f - fx) + texels[1].GetPtr()[c] * fx;
        const float bottom = texels[2].GetPtr()[c] * (1.0f - fx) + texels[3].GetPtr()[c] * fx;
        result.GetPtr()[c] = top * (1.0f - fy) + bottom * fy;
    }
    return result;
}

// Takes colours row by row with no gaps, starting at the rectangle's first pixel. All checks come
// before the first write, so a false result leaves the image unchanged.
bool SetImagePixels(uint8_t* data, int width, int height, int format, int x, int y, int rectWidth,
                    int rectHeight, int colorCount, const ColorRGBA* colors)
{
    TAVIX_FAIL_IF(IsCompressedTextureFormat(format), kUnsupportedWrite, false);
    TAVIX_FAIL_IF(rectWidth < 1 || rectHeight < 1, kSizeNotPositive, false);
    // The product is formed in 64 bits, so a large rectangle cannot overflow to a small count and
    // pass.
    TAVIX_FAIL_IF(colorCount < int64_t(rectWidth) * rectHeight,
                  "Array size must be at least width*height", false);
    TAVIX_FAIL_IF(x < 0 || y < 0 || int64_t(x) + rectWidth > width ||
                      int64_t(y) + rectHeight > height,
                  "Texture rectangle is out of bounds", false);
    // Stricter than SetPixel: ARGB4444 and RGBA4444 can be written pixel by pixel but have no
    // kWriteRect, so they are refused here.
    TAVIX_FAIL_IF(!Supports(format, kWriteRect), kUnsupportedWrite, false);
    if (data == nullptr)
        return false;
    const int64_t rowBytes = TextureRowBytes(width, format);
    const int bytesPerPixel = TextureFormatBytesPerPixel(format);
    for (int row = 0; row < rectHeight; ++row)
    {
        uint8_t* p = data + (int64_t(y) + row) * rowBytes + int64_t(x) * bytesPerPixel;
        for (int column = 0; column < rectWidth; ++column, p += bytesPerPixel)
            WritePixel(p, format, *colors++);
    }
    return true;
}

// Returns a buffer that the caller must release with FreeDecompressedImageRect, or null on
// failure. stripWidth and blockEdge are written only on success, so they must not be relied on
// after null.
uint8_t* DecompressImageRect(const uint8_t* data, int width, int height, int format, int x, int y,
                             int rectWidth, int rectHeight, int* stripWidth, int* blockEdge)
{
    if (!IsSoftwareDecompressed(format) || data == nullptr || rectWidth < 1 || rectHeight < 1 ||
        x < 0 || y < 0 || int64_t(x) + rectWidth > width || int64_t(y) + rectHeight > height)
        return nullptr;
    if (IsPVRTCTextureFormat(format))
    {
        // PVRTC pixels blend colours from neighbouring blocks, and the blocks are not stored row
        // by row, so a rectangle cannot be cut out of the data. The whole image is decoded and its
        // width serves as the strip width.
        auto* block = static_cast<uint8_t*>(
            TAVIX_MALLOC_ALIGNED(kMemTempAlloc, size_t(width) * size_t(height) * 4, 16));
        if (!DecompressTextureImage(format, width, height, data, width, height, block))
        {
            FreeDecompressedImageRect(block);
            return nullptr;
        }
        *stripWidth = *blockEdge = width;
        return block;
    }
    // Whole bands of blocks: the block grid is ceil (width / e) blocks across.
    const int e = TextureFormatBlockSize(format);
    // Widens the rectangle to whole blocks. With e = 4, x = 5 and rectWidth = 6, x0 is 4 and s is
    // (5 + 6 - 4 + 3) / 4 * 4 = 8, covering columns 4 to 11. The last columns or rows may be
    // padding beyond the image edge.
    const int x0 = x - x % e, y0 = y - y % e;
    const int s = (x + rectWidth - x0 + e - 1) / e * e;
    const int t = (y + rectHeight - y0 + e - 1) / e * e;
    const int64_t blockBytes = CalculateImageSize(e, e, format);
    // Uses the full image width, not s, because it is the distance between block rows in the
    // source: 11 pixels in 4-pixel blocks take 3 blocks.
    const int64_t bandBytes = (int64_t(width) + e - 1) / e * blockBytes;
    auto* block =
        static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(kMemTempAlloc, size_t(s) * size_t(t) * 4, 16));
    // Goes one block row at a time because the blocks of a narrower rectangle are contiguous only
    // within a row. Each pass skips x0 / e blocks and fills e rows of the output.
    for (int band = 0; band < t; band += e)
    {
        const uint8_t* source = data + (y0 + band) / e * bandBytes + x0 / e * blockBytes;
        DecompressTextureImage(format, s, e, source, s, e, block + size_t(band) * size_t(s) * 4);
    }
    *stripWidth = s;
    *blockEdge = e;
    return block;
}

// Accepts null, which the DecompressedRect destructor needs after a failed decompression. The
// memory label matches the one used for both allocations in DecompressImageRect.
void FreeDecompressedImageRect(uint8_t* block)
{
    if (block != nullptr)
        TAVIX_FREE(kMemTempAlloc, block);
}
