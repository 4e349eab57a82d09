// Block-compressed image data (PVRTC and ETC2) through the software decoder,
// whole and by rectangles: every rectangle must read as the whole image does.

#include <algorithm>
#include <cstring>
#include <vector>

#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
constexpr int kFormats[] = {kTexFormatPVRTC_RGB_2BPP, kTexFormatPVRTC_RGBA_2BPP,
                            kTexFormatPVRTC_RGB_4BPP, kTexFormatPVRTC_RGBA_4BPP,
                            kTexFormatETC2_RGB8,      kTexFormatETC2_RGB8_A1,
                            kTexFormatETC2_RGBA8};
constexpr size_t kHeaderSize = 7;

size_t StoredSize(int format, int width, int height)
{
    if (format >= kTexFormatETC2_RGB8)
        return size_t((width + 3) / 4) * size_t((height + 3) / 4) *
               (format == kTexFormatETC2_RGBA8 ? 16 : 8);
    return PVRTCImageSize(format, width, height);
}

// Header: format, width - 1, height - 1 (up to 64), then the rectangle's x, y,
// width and height (taken modulo what fits); the blocks follow.
std::vector<uint8_t> Input(int formatIndex, int width, int height, int x, int y, int w, int h,
                           const std::vector<uint8_t>& blocks)
{
    return FuzzJoin({uint8_t(formatIndex), uint8_t(width - 1), uint8_t(height - 1), uint8_t(x),
                     uint8_t(y), uint8_t(w), uint8_t(h)},
                    blocks);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    const int format = kFormats[data[0] % std::size(kFormats)];
    const int width = 1 + data[1] % 64, height = 1 + data[2] % 64;
    const int x = data[3] % width, y = data[4] % height;
    const int w = 1 + data[5] % (width - x), h = 1 + data[6] % (height - y);
    // Exactly the image's blocks: shorter inputs are padded with zeros.
    std::vector<uint8_t> blocks(StoredSize(format, width, height), 0);
    std::memcpy(blocks.data(), data + kHeaderSize, std::min(blocks.size(), size - kHeaderSize));

    std::vector<uint8_t> whole(size_t(width) * height * 4);
    if (!DecompressTextureImage(format, width, height, blocks.data(), width, height, whole.data()))
        __builtin_trap();
    std::vector<ColorRGBA32> rect(size_t(w) * h);
    if (!ImageReference::GetPixelsAsColor32(blocks.data(), width, height, format, x, y, w, h,
                                            rect.data()))
        __builtin_trap();
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            if (std::memcmp(&rect[size_t(row) * w + column],
                            &whole[(size_t(y + row) * width + x + column) * 4], 4) != 0)
                __builtin_trap();
    return 0;
}

// Each format at a block-aligned size, a partial-block size and a tiny one.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzSeeds seeds;
    const int sizes[][2] = {{16, 8}, {6, 10}, {1, 1}};
    for (size_t f = 0; f < std::size(kFormats); ++f)
        for (const auto& size : sizes)
        {
            std::vector<uint8_t> blocks(StoredSize(kFormats[f], size[0], size[1]));
            for (size_t i = 0; i < blocks.size(); ++i)
                blocks[i] = uint8_t(i * 61 + f * 17 + 5);
            seeds.push_back({"format" + std::to_string(kFormats[f]) + "-" +
                                 std::to_string(size[0]) + "x" + std::to_string(size[1]),
                             Input(int(f), size[0], size[1], 1, 2, 200, 200, blocks)});
        }
    return seeds;
}
