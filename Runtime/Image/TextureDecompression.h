#pragma once
// Software decompression of block-compressed images into RGBA32, the one
// switch over the formats that the processor can decode.

#include <cstdint>

// Decodes a width x height image of format (its whole block grid at source)
// into 4-byte red, green, blue, alpha pixels with rows destinationWidth pixels
// apart, nothing outside destinationWidth x destinationHeight. Handles PVRTC
// (whose destination must hold the whole image) and ETC2 RGB, RGB with
// punch-through alpha and RGBA; false, with nothing written, for any other
// format or an empty image.
bool DecompressTextureImage(int format, int width, int height, const uint8_t* source,
                            int destinationWidth, int destinationHeight, uint8_t* destination);
