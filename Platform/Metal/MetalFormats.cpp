/*
 * Turns a pixel format number into memory sizes and into the bytes of one cleared pixel. The size
 * functions read one layout table, so row and image sizes agree with each other and with code that
 * copies by them. The encoders scale and pack doubles into a small byte vector, and leave it empty
 * for a format they have no case for. Nothing here keeps state, so the calls may come in any
 * order.
 */
#include <cmath>
#include <cstring>

#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalTypes.h"

namespace Metal
{
// The four numbers are block width, block height, bytes per block and the least number of blocks
// along each side. Uncompressed formats have a 1 x 1 block, so the same arithmetic serves them and
// blockBytes is the size of a pixel.
PixelFormatLayout GetPixelFormatLayout(uint64_t format)
{
    switch (format)
    {
        case kPixelFormatA8Unorm:
        case kPixelFormatR8Unorm:
        case kPixelFormatR8Unorm_sRGB:
        case kPixelFormatStencil8:
            return {1, 1, 1, 1};
        case kPixelFormatR16Unorm:
        case kPixelFormatR16Float:
        case kPixelFormatB5G6R5Unorm:
        case kPixelFormatA1BGR5Unorm:
        case kPixelFormatABGR4Unorm:
            return {1, 1, 2, 1};
        case kPixelFormatR32Uint:
        case kPixelFormatR32Float:
        case kPixelFormatRG16Float:
        case kPixelFormatRGBA8Unorm:
        case kPixelFormatRGBA8Unorm_sRGB:
        case kPixelFormatBGRA8Unorm:
        case kPixelFormatBGRA8Unorm_sRGB:
        case kPixelFormatRGB10A2Unorm:
        case kPixelFormatRG11B10Float:
        case kPixelFormatDepth32Float:
            return {1, 1, 4, 1};
        case kPixelFormatRG32Uint:
        case kPixelFormatRG32Float:
        case kPixelFormatRGBA16Float:
            return {1, 1, 8, 1};
        case kPixelFormatRGBA32Uint:
        case kPixelFormatRGBA32Float:
            return {1, 1, 16, 1};
        // Metal numbers the sRGB variant of these compressed formats one above the linear one, and
        // both take the same space.
        case kPixelFormatPVRTC_RGB_2BPP:
        case kPixelFormatPVRTC_RGB_2BPP + 1:
        case kPixelFormatPVRTC_RGBA_2BPP:
        case kPixelFormatPVRTC_RGBA_2BPP + 1:
            // 8 x 4 pixels at 2 bits each make 64 bits, so 8 bytes. The minimum of 2 blocks counts
            // both ways: an 8 x 8 image is 1 block across, raised to 2, and 2 down, so 32 bytes.
            return {8, 4, 8, 2};
        case kPixelFormatPVRTC_RGB_4BPP:
        case kPixelFormatPVRTC_RGB_4BPP + 1:
        case kPixelFormatPVRTC_RGBA_4BPP:
        case kPixelFormatPVRTC_RGBA_4BPP + 1:
            return {4, 4, 8, 2};
        case kPixelFormatEAC_R11Unorm:
        case kPixelFormatEAC_R11Snorm:
        case kPixelFormatETC2_RGB8:
        case kPixelFormatETC2_RGB8 + 1:
        case kPixelFormatETC2_RGB8A1:
        case kPixelFormatETC2_RGB8A1 + 1:
            return {4, 4, 8, 1};
        case kPixelFormatEAC_RG11Unorm:
        case kPixelFormatEAC_RG11Snorm:
        case kPixelFormatEAC_RGBA8:
        case kPixelFormatEAC_RGBA8 + 1:
            return {4, 4, 16, 1};
        default:
            return {};
    }
}

namespace
{
// Rounds up to whole blocks: 5 pixels in blocks of 4 give (5 + 3) / 4 = 2. The sum is made in 64
// bits so that a width near the 32-bit limit does not wrap.
uint64_t BlocksAcross(uint32_t pixels, uint32_t blockSize, uint32_t minBlocks)
{
    uint64_t blocks = (uint64_t(pixels) + blockSize - 1) / blockSize;
    return blocks < minBlocks ? minBlocks : blocks;
}
}  // namespace

// For compressed formats this is a row of blocks, not of pixels: width 10 in ETC2_RGB8 is 3
// blocks, so 24 bytes.
uint64_t PixelFormatRowBytes(uint64_t format, uint32_t width)
{
    PixelFormatLayout layout = GetPixelFormatLayout(format);
    return BlocksAcross(width, layout.blockWidth, layout.minBlocks) * layout.blockBytes;
}

// Height counts in block rows too: 10 x 6 in ETC2_RGB8 is 24 bytes times 2 rows, so 48.
uint64_t PixelFormatImageBytes(uint64_t format, uint32_t width, uint32_t height)
{
    PixelFormatLayout layout = GetPixelFormatLayout(format);
    return PixelFormatRowBytes(format, width) *
           BlocksAcross(height, layout.blockHeight, layout.minBlocks);
}

namespace
{
// Clamps before scaling, because a result outside 0 to 255 would not fit the byte. 0.5 gives
// 127.5, which lround takes to 128.
uint8_t Unorm8(double value)
{
    value = value < 0 ? 0 : (value > 1 ? 1 : value);
    return uint8_t(std::lround(value * 255.0));
}

// The clamp also keeps each result within its bit count, so packed fields can be joined with OR
// without spilling into a neighbour. bits must stay below 32 for the shift.
uint32_t UnormBits(double value, int bits)
{
    value = value < 0 ? 0 : (value > 1 ? 1 : value);
    return uint32_t(std::lround(value * double((1u << bits) - 1)));
}

// Narrows a 32-bit float to a 16-bit one by moving the exponent bias from 127 to 15 and keeping
// the top 10 mantissa bits. 1.0 has a stored exponent of 127, which becomes 15, so the result is
// 0x3C00.
uint16_t Half(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    uint32_t sign = (bits >> 16) & 0x8000u;
    int exponent = int((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFFu;
    // Magnitudes below 2^-14 become a zero that keeps its sign; no subnormal halves are made.
    if (exponent <= 0)
        return uint16_t(sign);
    // Magnitudes of 2^16 and above become infinity with the same sign.
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00u);
    // Round to nearest, ties to even.
    uint32_t half = sign | (uint32_t(exponent) << 10) | (mantissa >> 13);
    // These are the 13 bits dropped, and 0x1000 is exactly half a step. A carry out of the
    // mantissa moves into the exponent as it should: 65520 goes from 0x7BFF to 0x7C00, infinity.
    uint32_t rest = mantissa & 0x1FFFu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u)))
        ++half;
    return uint16_t(half);
}

// Copies the value's bytes in the machine's own order, so T must be a plain number type.
template <typename T>
void Append(std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}
}  // namespace

std::vector<uint8_t> EncodeClearColor(uint64_t format, const ClearColor& c)
{
    std::vector<uint8_t> out;
    switch (format)
    {
        case kPixelFormatA8Unorm:
            out = {Unorm8(c.alpha)};
            break;
        case kPixelFormatR8Unorm:
        case kPixelFormatR8Unorm_sRGB:
            out = {Unorm8(c.red)};
            break;
        case kPixelFormatR16Unorm:
            Append(out, uint16_t(UnormBits(c.red, 16)));
            break;
        case kPixelFormatR16Float:
            Append(out, Half(float(c.red)));
            break;
        case kPixelFormatRG16Float:
            Append(out, Half(float(c.red)));
            Append(out, Half(float(c.green)));
            break;
        case kPixelFormatRGBA16Float:
            for (double v : {c.red, c.green, c.blue, c.alpha})
                Append(out, Half(float(v)));
            break;
        case kPixelFormatR32Float:
            Append(out, float(c.red));
            break;
        case kPixelFormatRG32Float:
            Append(out, float(c.red));
            Append(out, float(c.green));
            break;
        case kPixelFormatRGBA32Float:
            for (double v : {c.red, c.green, c.blue, c.alpha})
                Append(out, float(v));
            break;
        // Integer formats take the number itself, unscaled and with its fraction cut off: 3.7 is
        // stored as 3.
        case kPixelFormatR32Uint:
            Append(out, uint32_t(c.red));
            break;
        case kPixelFormatRG32Uint:
            Append(out, uint32_t(c.red));
            Append(out, uint32_t(c.green));
            break;
        case kPixelFormatRGBA32Uint:
            for (double v : {c.red, c.green, c.blue, c.alpha})
                Append(out, uint32_t(v));
            break;
        case kPixelFormatRGBA8Unorm:
        case kPixelFormatRGBA8Unorm_sRGB:
            out = {Unorm8(c.red), Unorm8(c.green), Unorm8(c.blue), Unorm8(c.alpha)};
            break;
        case kPixelFormatBGRA8Unorm:
        case kPixelFormatBGRA8Unorm_sRGB:
            out = {Unorm8(c.blue), Unorm8(c.green), Unorm8(c.red), Unorm8(c.alpha)};
            break;
        // The component named first sits in the lowest bits: pure red is 31 << 11, or 0xF800.
        case kPixelFormatB5G6R5Unorm:
            Append(out, uint16_t(UnormBits(c.blue, 5) | UnormBits(c.green, 6) << 5 |
                                 UnormBits(c.red, 5) << 11));
            break;
        case kPixelFormatABGR4Unorm:
            Append(out, uint16_t(UnormBits(c.alpha, 4) | UnormBits(c.blue, 4) << 4 |
                                 UnormBits(c.green, 4) << 8 | UnormBits(c.red, 4) << 12));
            break;
        // Alpha has one bit, so 0.5 and above round to 1. Opaque red is 0xF801.
        case kPixelFormatA1BGR5Unorm:
            Append(out, uint16_t(UnormBits(c.alpha, 1) | UnormBits(c.blue, 5) << 1 |
                                 UnormBits(c.green, 5) << 6 | UnormBits(c.red, 5) << 11));
            break;
        // Opaque red is 0x3FF in the low bits and 3 in the top two, so 0xC00003FF.
        case kPixelFormatRGB10A2Unorm:
            Append(out, uint32_t(UnormBits(c.red, 10) | UnormBits(c.green, 10) << 10 |
                                 UnormBits(c.blue, 10) << 20 | UnormBits(c.alpha, 2) << 30));
            break;
        // RG11B10Float, which has a layout above, ends here too; Texture::Fill does nothing with
        // an empty pixel.
        default:
            break;
    }
    return out;
}

std::vector<uint8_t> EncodeClearDepth(uint64_t format, double depth)
{
    std::vector<uint8_t> out;
    if (format == kPixelFormatDepth32Float)
        Append(out, float(depth));
    return out;
}
}  // namespace Metal
