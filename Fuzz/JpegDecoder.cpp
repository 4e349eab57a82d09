// JPEG files through the engine's JPEG decoder in each format it produces.

#include "Fuzz/ImageDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int kFormats[] = {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32,
                                   kTexFormatBGR24, kTexFormatBGRA32};
    FuzzImageDecoder<JpegDecoder>(data, size, kFormats, 5);
    return 0;
}
