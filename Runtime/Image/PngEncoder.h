#pragma once
// PNG encoding through libpng, for screenshots and saved images. The rows are
// written from the last stored row to the first (textures hold them bottom-up).

#include <cstddef>
#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"

class ImageReference;

// Appends size bytes to out.
using PngAppendFunction = void (*)(void* out, const void* bytes, size_t size);

// Pixels in RGB24 or RGBA32 (other formats are refused).
bool EncodePNG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
               int32_t format, void* out, PngAppendFunction append);
// Images of other formats are converted first, to RGBA32 when their format has
// alpha and to RGB24 otherwise.
bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& out);
bool SaveImageToPNGFile(const ImageReference& image, const char* path);
