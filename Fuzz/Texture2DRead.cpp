// A stored 2D texture over untrusted bytes. The first byte picks the reader
// (0 native, 1 byte-swapped, 2 matched against the class's own type tree);
// the rest is the stored form. Whatever the bytes, the texture keeps either
// no pixels or pixel data exactly as large as its size and format need, and
// uploading it to a device without non-power-of-two support (scaled and
// padded copies) stays inside that data.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}

void Setup()
{
    static bool done = []
    {
        SetConsolePrintCallback(&Quiet);
        RegisterAllClasses();
        InitializeAllClasses();
        CallClassInitializers();
        // Kept for the whole run, as the classes are.
        SetGfxDevice(new NullGfxDevice());
        GetGraphicsCaps().npotTextureSupport = 1;
        GetGraphicsCaps().maxTextureSize = 4096;
        return true;
    }();
    (void)done;
}

Texture2D* NewTexture()
{
    return static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    Texture2D* texture = NewTexture();
    FuzzReadObject(data[0] % 3, data + 1, size - 1, *texture, &NewTexture);
    if (const SharedTextureData* pixels = texture->GetPixelData())
    {
        const int width = pixels->GetWidth(), height = pixels->GetHeight();
        const int format = pixels->GetFormat();
        // One image of a size without pixels still takes the format's least.
        const int64_t imageSize = pixels->HasMips() ? CalculateFullMipChainSize(width, height, format)
                                                    : CalculateImageSize(width, height, format);
        if (!IsValidTextureFormat(format) || width > 16384 || height > 16384 ||
            pixels->GetImageCount() < 0 || pixels->GetImageSize() != imageSize ||
            int64_t(pixels->GetDataSize()) >= int64_t(size))
            __builtin_trap();
        texture->UploadTexture(false);
    }
    DestroySingleObject(texture);
    return 0;
}

// Stored forms of small textures: uncompressed with and without mips,
// block-compressed with a size to pad, and one without pixels.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    auto stored = [](int width, int height, int format, bool mips)
    {
        Texture2D* texture = NewTexture();
        if (width >= 0)
        {
            texture->InitTexture(width, height, format, mips ? 1 : 0, 1, 0);
            SharedTextureData& pixels = *texture->GetPixelData();
            for (uint32_t i = 0; i < pixels.GetDataSize(); ++i)
                pixels.GetData()[i] = uint8_t(i * 7);
        }
        std::vector<uint8_t> bytes = WriteObjectToBytes(*texture);
        DestroySingleObject(texture);
        return bytes;
    };
    std::vector<uint8_t> rgb = stored(5, 3, kTexFormatRGB24, false);
    std::vector<uint8_t> chain = stored(6, 5, kTexFormatRGBA32, true);
    std::vector<uint8_t> etc = stored(6, 6, kTexFormatETC1_RGB, false);
    std::vector<uint8_t> empty = stored(-1, 0, 0, false);
    return {
        {"rgb-native", FuzzJoin({0}, rgb)},     {"rgb-swapped", FuzzJoin({1}, rgb)},
        {"chain-native", FuzzJoin({0}, chain)}, {"chain-type-tree", FuzzJoin({2}, chain)},
        {"etc-native", FuzzJoin({0}, etc)},     {"empty-native", FuzzJoin({0}, empty)},
    };
}
