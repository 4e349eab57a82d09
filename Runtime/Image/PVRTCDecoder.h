#pragma once
// Software decoding of PVRTC image data (2 and 4 bits per pixel) into RGBA32,
// for devices without PVRTC support and for reading such textures back.

#include <cstddef>
#include <cstdint>

// Decodes height rows of width pixels (red, green, blue, alpha bytes) into
// destination, whose rows are destinationWidth * 4 bytes apart. False, with
// nothing written, for formats it does not decode, for a source shorter than
// the image's blocks or a destination smaller than the image.
bool DecompressTextureData(int format, int width, int height, const uint8_t* source,
                           size_t sourceSize, int destinationWidth, int destinationHeight,
                           uint8_t* destination);

// Bytes of PVRTC data for an image (blocks of 8 x 4 or 4 x 4 pixels, at least
// 2 x 2 blocks, in Morton order: block counts that are not powers of two reach
// past their count); 0 for other formats.
size_t PVRTCImageSize(int format, int width, int height);
