// PNG files through the engine's PNG decoder in each format it produces.

#include "Fuzz/ImageDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int kFormats[] = {kTexFormatARGB32, kTexFormatRGBA32, kTexFormatBGRA32};
    FuzzImageDecoder<PngDecoder>(data, size, kFormats, 3);
    return 0;
}
