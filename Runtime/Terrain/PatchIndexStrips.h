#pragma once
// The triangle strips of a terrain patch's 17 × 17 vertices (vertex (i, j) is
// 17 × i + j, i along X), one per edge mask: bit 0 is the edge i = 0, bit 1
// i = 16, bit 2 j = 16, bit 3 j = 0. A set bit keeps its edge full; a clear bit
// stitches it to a patch of half the resolution, using only its even vertices.
// Each strip is built on first use and kept for the life of the process.

#include <cstdint>

// The strip of the mask's low four bits; its index count goes to count (0 when
// the stripper could not make one strip). Main thread only.
const uint16_t* GetPatchIndexStrip(uint32_t edgeMask, int& count);
