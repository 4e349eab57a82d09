// Texture2D::LoadImage: a PNG or JPEG file in memory decoded into the texture.

#include <cstring>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
bool IsDXTFormat(int format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

// The bytes of an RGBA32 image of the full chain (or one level) of w x h;
// false when a size overflows 32 bits.
bool DecodeBufferSize(int width, int height, bool mips, uint32_t& bytes)
{
    if (uint32_t(width) > 0xFFFFFFFCu || uint32_t(height) > 0xFFFFFFFCu ||
        uint64_t(uint32_t(width)) * uint32_t(height) > 0xFFFFFFFFu)
        return false;
    const int64_t size = mips ? CalculateFullMipChainSize(width, height, kTexFormatRGBA32)
                              : CalculateImageSize(width, height, kTexFormatRGBA32);
    if (size > int64_t(0xFFFFFFFFu))
        return false;
    bytes = uint32_t(size);
    return true;
}
}  // namespace

bool Texture2D::LoadImage(const uint8_t* data, size_t size, int compressRequest,
                          bool markNonReadable)
{
    dynamic_array<uint8_t> decodeBuffer(kMemTempAlloc);
    UnshareTextureData();
    const bool compress = compressRequest != 0 && GetGraphicsCaps().supportsDXTCompression;

    // The destination of the decoder: level 0 of the texture, or the decode
    // buffer when the pixels are to be compressed.
    auto decodeInto = [&](ImageDecoder& decoder, int preferredFormat)
    {
        decoder.SetMemorySource(data, size);
        if (decoder.IsFailed())
            return false;
        const int width = decoder.GetWidth(), height = decoder.GetHeight();
        const int format = compress ? int(kTexFormatDXT5) : preferredFormat;
        if (m_TexData == nullptr || m_TexData->GetWidth() != width ||
            m_TexData->GetHeight() != height || GetTextureFormat() != format)
        {
            const int flags = (HasMipMap() ? kMipmapMask : 0) | kNoFillFlag;
            if (!InitTexture(width, height, format, flags, 1, 0))
                return false;
        }
        ImageReference destination;
        if (!compress)
        {
            if (!GetWriteImageReference(destination, 0, 0))
                return false;
        }
        else
        {
            uint32_t bytes = 0;
            if (!DecodeBufferSize(width, height, HasMipMap(), bytes))
                return false;
            decodeBuffer.resize_uninitialized(bytes);
            destination =
                ImageReference(width, height, width * 4, kTexFormatRGBA32, decodeBuffer.data());
        }
        decoder.Decode(destination.GetImageData(), destination.GetRowBytes(), true,
                       destination.GetFormat());
        return !decoder.IsFailed();
    };

    bool decoded = false;
    if (data != nullptr && size != 0)
    {
        if (data[0] == 0xFF)
        {
            JpegDecoder jpeg;
            decoded = decodeInto(jpeg, kTexFormatRGB24);
        }
        if (!decoded && data[0] == 0x89)
        {
            PngDecoder png;
            decoded = decodeInto(png, kTexFormatARGB32);
        }
    }
    if (!decoded)
    {
        if (!InitTexture(kPlaceholderImageSize, kPlaceholderImageSize, kTexFormatRGB24, 0, 1, 0))
            return false;
        UnshareTextureData();
        std::memcpy(m_TexData->GetData(), kPlaceholderImage.data(), kPlaceholderImage.size());
    }
    // Compressing the decoded pixels is left to devices that can: none here.
    if (IsDXTFormat(GetTextureFormat()))
        return false;
    decodeBuffer.clear_dealloc();
    if (markNonReadable)
    {
        m_IsReadable = false;
        m_ReleasedByScript = true;
    }
    Apply();
    return true;
}
