// Masked clears and vertical flips of images in place.

#include <algorithm>
#include <bit>
#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Image/Blitter.h"
#include "Runtime/Image/PixelConverter.h"

namespace
{
// Moves bits so that bit `fromTop` lands on bit `toTop`.
uint32_t MoveTop(uint32_t value, int fromTop, int toTop)
{
    // Shifts by the distance between the two top bits, so going to a narrower channel drops low
    // bits without rounding: 0xFF from top 7 to top 4 becomes 0x1F.
    return toTop >= fromTop ? value << (toTop - fromTop) : value >> (fromTop - toTop);
}

// A byte of the colour word (its top bit at colourTop) cut to a channel.
uint32_t ByteToChannel(uint32_t colour, uint32_t byteMask, int colourTop, uint32_t channelMask)
{
    // An absent channel has to leave here. bit_width(0) - 1 is -1, which for the alpha byte (top
    // 31) would ask for a shift by 32, undefined on a 32-bit value.
    if (channelMask == 0)
        return 0;
    // Red 0x00FF0000 into mask 0xF800: the channel's top is 15, so the byte moves right by 8 to
    // 0xFF00 and the mask cuts it to 0xF800.
    return MoveTop(colour & byteMask, colourTop, std::bit_width(channelMask) - 1) & channelMask;
}

// Needs value to be zero wherever keep is one, since the two are joined with OR; the caller gets
// this by masking value with the inverse of keep.
template <int N>
void ClearRows(const LayoutImage& image, uint32_t value, uint32_t keep)
{
    for (uint64_t y = 0; y < image.height; ++y)
    {
        uint8_t* p = image.Row(y);
        for (uint64_t x = 0; x < image.width; ++x, p += N)
        {
            // Starts at zero because the copy fills only N bytes of the word. The upper bits of
            // keep are harmless for narrow pixels, as only N bytes are written back.
            uint32_t pixel = 0;
            std::memcpy(&pixel, p, N);
            pixel = value | (pixel & keep);
            std::memcpy(p, &pixel, N);
        }
    }
}

// The two rows must not overlap. A fixed N gives each memcpy a constant size.
template <int N>
void SwapUnits(uint8_t* a, uint8_t* b, uint64_t count)
{
    uint8_t t[N];
    for (uint64_t i = 0; i < count; ++i, a += N, b += N)
    {
        std::memcpy(t, a, N);
        std::memcpy(a, b, N);
        std::memcpy(b, t, N);
    }
}
}  // namespace

// The colour word is 0xAARRGGBB. Write mask and colour are both built in the pixel's own bit
// positions, so one OR and one AND per pixel serve each supported layout.
void ClearLayoutImage(const LayoutImage& image, uint32_t colour, uint32_t clearMode)
{
    // Views without pixels are ignored silently, whatever their layout.
    if (image.IsEmpty())
        return;
    const PixelLayout& layout = image.layout;
    TAVIX_FAIL_IF(!layout.Is(kPixelLayoutInteger), "Clearing float images not supported in player");
    const bool grey = layout.Is(kPixelLayoutGrey);
    uint32_t writeMask = 0;
    // In a grey layout only blueMask counts as colour.
    if (clearMode & kClearImageColor)
        writeMask |= grey ? layout.blueMask : layout.redMask | layout.greenMask | layout.blueMask;
    if (clearMode & kClearImageAlpha)
        writeMask |= layout.alphaMask;

    uint32_t colourBits = 0;
    if (grey)
    {
        const uint32_t g = layout.blueMask;
        if (g != 0)
        {
            // Grey images store the luminance of the colour, treated as an 8-bit value with its
            // top bit at 7.
            const uint32_t y =
                LuminanceOf((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
            colourBits =
                MoveTop(y, 7, std::bit_width(g) - 1) & MoveTop(0xFF, 7, std::bit_width(g) - 1) & g;
        }
    }
    else
    {
        colourBits = ByteToChannel(colour, 0x00FF0000, 23, layout.redMask) |
                     ByteToChannel(colour, 0x0000FF00, 15, layout.greenMask) |
                     ByteToChannel(colour, 0x000000FF, 7, layout.blueMask);
    }
    const uint32_t alphaBits = ByteToChannel(colour, 0xFF000000, 31, layout.alphaMask);
    // Bits outside the chosen channels, padding included, stay as they were. A clearMode with
    // neither flag gives value 0 and a keep of all ones, so pixels are rewritten unchanged.
    const uint32_t value = writeMask & (colourBits | alphaBits);
    const uint32_t keep = ~writeMask;
    switch (layout.BytesPerPixel())
    {
        case 1:
            ClearRows<1>(image, value, keep);
            break;
        case 2:
            ClearRows<2>(image, value, keep);
            break;
        case 3:
            ClearRows<3>(image, value, keep);
            break;
        case 4:
            ClearRows<4>(image, value, keep);
            break;
        default:
            break;
    }
}

// Swaps rows from both ends towards the middle, so no second image is needed. With 5 rows, 0 and 4
// then 1 and 3 trade places, and row 2 stays.
void FlipImageY(const LayoutImage& image)
{
    if (image.IsEmpty())
        return;
    // Despite its name this is the row's length in bytes; the half and float cases divide it into
    // channel-sized units. Ten pixels of 8 bytes give 80, which is 40 swaps of 2 bytes.
    const uint64_t rowUnits = image.width * image.layout.BytesPerPixel();
    void (*swap)(uint8_t*, uint8_t*, uint64_t) = nullptr;
    uint64_t count = image.width;
    if (image.layout.Is(kPixelLayoutHalf))
        swap = SwapUnits<2>, count = rowUnits / 2;
    else if (image.layout.Is(kPixelLayoutFloat))
        swap = SwapUnits<4>, count = rowUnits / 4;
    else
    {
        switch (image.layout.BytesPerPixel())
        {
            case 1:
                swap = SwapUnits<1>;
                break;
            case 2:
                swap = SwapUnits<2>;
                break;
            case 3:
                swap = SwapUnits<3>;
                break;
            case 4:
                swap = SwapUnits<4>;
                break;
            default:
                return;
        }
    }
    // Both pointers step by rowBytes while swaps cover only the pixels, so padding at the end of a
    // row is not moved.
    uint8_t* top = image.data;
    uint8_t* bottom = image.Row(image.height - 1);
    for (; top < bottom; top += image.rowBytes, bottom -= image.rowBytes)
        swap(top, bottom, count);
}
