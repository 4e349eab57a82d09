#pragma once
// The image side of capturing a GI system's albedo and emission: the 8-bit
// RGBA image rendered at twice the system's size has the gaps around its UV
// charts filled by dilation, is halved with a box filter and is copied out.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"

struct GIChartMap;

// One dilation pass from source into destination (both width × height): a
// covered texel (alpha not 0) is copied; an uncovered one takes the
// alpha-weighted average of its covered neighbours (8 inside, 5 on an edge,
// 3 in a corner) and is left as it was without any. With chart identifiers
// (width × height values, may be null) only neighbours of the texel's own
// chart count.
void DilateGIImage(const uint8_t* source, uint8_t* destination, int width, int height,
                   const uint32_t* charts);

// Halves width and height (integer division) in place: each channel the sum
// of the four texels' values shifted right by 2.
void Downsample2x2(uint8_t* pixels, int& width, int& height);

// dilationPasses passes over two zeroed scratch images, then downsamples
// halvings; the result's width × height × 4 bytes go to destination. A chart
// map of another size than the image is not used: one warning names the
// system.
void DilateAndDownsample(const uint8_t* pixels, int width, int height, int downsamples,
                         int dilationPasses, uint8_t* destination, const GIChartMap* chartMap,
                         const EngineString& systemName);
