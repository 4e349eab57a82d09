// Stored textures over untrusted bytes. The first byte picks the reader
// (value % 3: 0 native, 1 byte-swapped, 2 matched against the class's own type
// tree) and the class (value / 3 % 5: 2D texture, cube map, volume texture,
// sparse texture, render texture); the rest is the stored form. Whatever the bytes, a 2D
// texture or cube map keeps either no pixels or pixel data exactly as large
// as its size and format need, and uploading it to a device without
// non-power-of-two support (scaled and padded copies) stays inside that data;
// a volume texture keeps no pixels or exactly the bytes its sizes need, and
// rebuilding its mips and extracting its first slice stay inside them; a
// render texture leaves loading with valid formats, sizes and samples, and
// creates its surfaces within the device's largest size.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SparseTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/TransferFunctions.h"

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
        GetGraphicsCaps().supports3DTextures = true;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderToTexture = caps.supportsRenderToCubemap = true;
        caps.maxRenderTargetSize = 4096;
        caps.npotRenderTextureSupport = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        return true;
    }();
    (void)done;
}

template <class T>
T* New()
{
    return static_cast<T*>(
        CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

template <class T>
T* Read(int reader, const uint8_t* data, size_t size)
{
    T* texture = New<T>();
    FuzzReadObject(reader, data, size, *texture, &New<T>);
    return texture;
}

void Check2D(Texture2D& texture, size_t inputSize)
{
    const SharedTextureData* pixels = texture.GetPixelData();
    if (pixels == nullptr)
        return;
    const int width = pixels->GetWidth(), height = pixels->GetHeight();
    const int format = pixels->GetFormat();
    // One image of a size without pixels still takes the format's least.
    const int64_t imageSize = pixels->HasMips() ? CalculateFullMipChainSize(width, height, format)
                                                : CalculateImageSize(width, height, format);
    if (!IsValidTextureFormat(format) || width > 16384 || height > 16384 ||
        pixels->GetImageCount() < 0 || pixels->GetImageSize() != imageSize ||
        int64_t(pixels->GetDataSize()) >= int64_t(inputSize))
        __builtin_trap();
    texture.UploadTexture(false);
}

void CheckVolume(Texture3D& texture)
{
    if (texture.GetData() == nullptr)
        return;
    if (int64_t(texture.GetDataSize()) !=
        Texture3D::CalculateDataSize(texture.GetDataWidth(), texture.GetDataHeight(),
                                     texture.GetDepth(), texture.GetTextureFormat(),
                                     texture.HasMipMap()))
        __builtin_trap();
    texture.RebuildMipMap();
    ImageBuffer slice(4, 4, kTexFormatRGBA32);
    texture.ExtractImage(slice);
    texture.UploadTexture(false);
}

void CheckRenderTexture(RenderTexture& texture)
{
    texture.OnAfterLoad(kDidLoadFromDisk);
    if (texture.GetColorFormat() < 0 || texture.GetColorFormat() > kRTFormatLast ||
        texture.GetDepthFormat() < 0 || texture.GetDepthFormat() > kDepthBuffer24 ||
        texture.GetWidth() < 1 || texture.GetHeight() < 1 || texture.GetAntiAliasing() < 1 ||
        texture.GetAntiAliasing() > 8 || texture.GetRuntimeMemorySize64() < 0)
        __builtin_trap();
    if (texture.Create() && (texture.GetWidth() > 4096 || texture.GetHeight() > 4096))
        __builtin_trap();
}

// A stored form's bytes, made by the writer from a texture that `fill` sets up.
template <class T, class Fill>
std::vector<uint8_t> Stored(Fill fill)
{
    T* texture = New<T>();
    fill(*texture);
    std::vector<uint8_t> bytes = WriteObjectToBytes(*texture);
    DestroySingleObject(texture);
    return bytes;
}

void Pattern(uint8_t* data, uint32_t size)
{
    for (uint32_t i = 0; i < size; ++i)
        data[i] = uint8_t(i * 7);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    const uint8_t* form = data + 1;
    Object* texture = nullptr;
    switch (data[0] / 3 % 5)
    {
        case 0:
        {
            Texture2D* read = Read<Texture2D>(reader, form, size - 1);
            texture = read;
            Check2D(*read, size);
            break;
        }
        case 1:
        {
            Cubemap* read = Read<Cubemap>(reader, form, size - 1);
            texture = read;
            Check2D(*read, size);
            break;
        }
        case 2:
        {
            Texture3D* read = Read<Texture3D>(reader, form, size - 1);
            texture = read;
            CheckVolume(*read);
            break;
        }
        case 3:
            texture = Read<SparseTexture>(reader, form, size - 1);
            break;
        default:
        {
            RenderTexture* read = Read<RenderTexture>(reader, form, size - 1);
            texture = read;
            CheckRenderTexture(*read);
            break;
        }
    }
    DestroySingleObject(texture);
    return 0;
}

// Stored forms of small textures: 2D ones uncompressed with and without mips,
// block-compressed with a size to pad, and one without pixels; a cube map of
// six faces with mips and one of a single image; volume textures with and
// without mips; a sparse texture; render textures of a usable size and of
// sizes no device takes.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    auto texture2D = [](int width, int height, int format, bool mips)
    {
        return Stored<Texture2D>(
            [&](Texture2D& texture)
            {
                if (width < 0)
                    return;
                texture.InitTexture(width, height, format, mips ? 1 : 0, 1, 0);
                Pattern(texture.GetPixelData()->GetData(), texture.GetPixelData()->GetDataSize());
            });
    };
    auto cube = [](int imageCount)
    {
        return Stored<Cubemap>(
            [&](Cubemap& texture)
            {
                texture.Texture2D::InitTexture(4, 4, kTexFormatRGBA32, 1, imageCount, 0);
                Pattern(texture.GetPixelData()->GetData(), texture.GetPixelData()->GetDataSize());
            });
    };
    auto volume = [](int width, int height, int depth, int format, bool mips)
    {
        return Stored<Texture3D>(
            [&](Texture3D& texture)
            {
                texture.InitTexture(width, height, depth, format, mips);
                Pattern(const_cast<uint8_t*>(texture.GetData()), texture.GetDataSize());
            });
    };
    std::vector<uint8_t> rgb = texture2D(5, 3, kTexFormatRGB24, false);
    std::vector<uint8_t> chain = texture2D(6, 5, kTexFormatRGBA32, true);
    std::vector<uint8_t> etc = texture2D(6, 6, kTexFormatETC1_RGB, false);
    std::vector<uint8_t> empty = texture2D(-1, 0, 0, false);
    std::vector<uint8_t> faces = cube(6);
    std::vector<uint8_t> oneFace = cube(1);
    std::vector<uint8_t> volumeChain = volume(4, 2, 4, kTexFormatRGBA32, true);
    std::vector<uint8_t> volumePlain = volume(2, 2, 2, kTexFormatAlpha8, false);
    std::vector<uint8_t> sparse = Stored<SparseTexture>([](SparseTexture&) {});
    auto render = [](int width, int height, int samples)
    {
        return Stored<RenderTexture>(
            [&](RenderTexture& texture)
            {
                texture.SetWidth(width);
                texture.SetHeight(height);
                texture.SetAntiAliasing(samples);
            });
    };
    std::vector<uint8_t> target = render(64, 32, 4);
    // Sizes no device takes: the memory estimate must not wrap.
    std::vector<uint8_t> huge = render(0x7FFFFFFF, 0x7FFFFFFF, 8);
    return {
        {"rgb-native", FuzzJoin({0}, rgb)},
        {"rgb-swapped", FuzzJoin({1}, rgb)},
        {"chain-native", FuzzJoin({0}, chain)},
        {"chain-type-tree", FuzzJoin({2}, chain)},
        {"etc-native", FuzzJoin({0}, etc)},
        {"empty-native", FuzzJoin({0}, empty)},
        {"cube-native", FuzzJoin({3}, faces)},
        {"cube-type-tree", FuzzJoin({5}, faces)},
        {"cube-one-face-native", FuzzJoin({3}, oneFace)},
        {"volume-chain-native", FuzzJoin({6}, volumeChain)},
        {"volume-chain-swapped", FuzzJoin({7}, volumeChain)},
        {"volume-type-tree", FuzzJoin({8}, volumePlain)},
        {"sparse-native", FuzzJoin({9}, sparse)},
        {"render-native", FuzzJoin({12}, target)},
        {"render-swapped", FuzzJoin({13}, target)},
        {"render-type-tree", FuzzJoin({14}, target)},
        {"render-huge-native", FuzzJoin({12}, huge)},
    };
}
