#pragma once
// One decode of outside bytes through an image decoder, as texture loading
// does it: header, then the whole image into memory sized from the header.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"

template <typename Decoder>
void FuzzImageDecoder(const uint8_t* data, size_t size, const int* formats, size_t formatCount)
{
    Decoder decoder;
    decoder.SetMemorySource(data, size);
    if (decoder.IsFailed())
        return;
    const int64_t width = decoder.GetWidth(), height = decoder.GetHeight();
    if (width < 1 || height < 1 || width > kMaxDecodedImageSize || height > kMaxDecodedImageSize)
        __builtin_trap();  // the decoder must refuse such headers itself
    // The decoder allows 16384 x 16384; the fuzzer's memory does not.
    if (width * height > (int64_t(1) << 22))
        return;
    const int format = formats[size % formatCount];
    const int64_t rowBytes = width * ImageBytesPerPixel(format);
    std::vector<uint8_t> pixels(size_t(rowBytes * height));
    decoder.Decode(pixels.data(), int32_t(rowBytes), (size & 1) != 0, format);
}
