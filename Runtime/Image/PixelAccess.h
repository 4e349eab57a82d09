#pragma once
// Single pixels and rectangles of an image read and written in any supported
// texture format, block-compressed ones read through software decompression.
// The image is given as (data, width, height, format) with rows of
// TextureRowBytes (width, format) bytes; ImageReference has the member forms.
// Reported problems: the engine's error log, with nothing written.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Runtime/Image/ImageReference.h"

// (x, y) addressed (clamped to the image, or repeating) when it lies outside.
ColorRGBA GetImagePixel(const uint8_t* data, int width, int height, int format, bool clamp, int x,
                        int y);
// Bilinear filtering at normalised (u, v), texel (0, 0) at (0, 0) exactly.
ColorRGBA GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp,
                                float u, float v);
// Writes a rectangle of colourCount colours, width colours a row; false when a
// check fails.
bool SetImagePixels(uint8_t* data, int width, int height, int format, int x, int y, int rectWidth,
                    int rectHeight, int colorCount, const ColorRGBA* colors);

// The rectangle's pixels, decompressed (bytes r, g, b, a) into a block under
// kMemTempAlloc that the caller frees with FreeDecompressedImageRect. The block
// starts at the rectangle's corner rounded down to the format's block edge and
// is stripWidth pixels wide; PVRTC images come whole (stripWidth = blockEdge =
// width). Null for formats the decompressor does not handle and rectangles
// outside the image.
uint8_t* DecompressImageRect(const uint8_t* data, int width, int height, int format, int x, int y,
                             int rectWidth, int rectHeight, int* stripWidth, int* blockEdge);
void FreeDecompressedImageRect(uint8_t* block);
