/*
 * Checks the image and pointers, then hands the blocks to the decoder for the format. The PVRTC
 * and ETC2 decoders take their arguments in different orders, which this function hides from its
 * callers.
 */
#include "Runtime/Image/TextureDecompression.h"

#include "Runtime/Image/ETC2Decoder.h"
#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Image/TextureFormat.h"

bool DecompressTextureImage(int format, int width, int height, const uint8_t* source,
                            int destinationWidth, int destinationHeight, uint8_t* destination)
{
    // This comes before the switch so that no decoder is reached with an empty image or a null
    // pointer.
    if (width < 1 || height < 1 || source == nullptr || destination == nullptr)
        return false;
    switch (format)
    {
        case kTexFormatPVRTC_RGB_2BPP:
        case kTexFormatPVRTC_RGBA_2BPP:
        case kTexFormatPVRTC_RGB_4BPP:
        case kTexFormatPVRTC_RGBA_4BPP:
            // All four PVRTC codes share one call; the format is passed on, the source size is
            // computed from it, and the decoder's own result is returned.
            return DecompressTextureData(format, width, height, source,
                                         PVRTCImageSize(format, width, height), destinationWidth,
                                         destinationHeight, destination);
        case kTexFormatETC2_RGB8:
            DecompressETC2RGB(destination, source, width, height, destinationWidth,
                              destinationHeight);
            return true;
        case kTexFormatETC2_RGB8_A1:
            DecompressETC2RGBA1(destination, source, width, height, destinationWidth,
                                destinationHeight);
            return true;
        case kTexFormatETC2_RGBA8:
            DecompressETC2RGBA8(destination, source, width, height, destinationWidth,
                                destinationHeight);
            return true;
        // ETC1 and DXT also end here, although they count as compressed formats.
        default:
            return false;
    }
}
