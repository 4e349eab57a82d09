#pragma once
// Software decoding of ETC2 image data (RGB, RGB with punch-through alpha, and
// RGBA with an EAC alpha block) into RGBA32, for reading such textures back.

#include <cstdint>

// One 64-bit colour block (its 8 bytes, most significant first) into 16 RGB
// texels, 3 bytes each, row by row within the block. With punchThrough the
// block's differential bit is its opaque bit, and each texel's alpha (0 or
// 255) goes to alpha (16 bytes; may be null otherwise).
void DecodeETC2ColorBlock(const uint8_t block[8], uint8_t rgb[48], uint8_t alpha[16],
                          bool punchThrough);

// 16 alpha values, row by row, from one 64-bit EAC alpha block.
void DecodeEACAlphaBlock(const uint8_t block[8], uint8_t alpha[16]);

// Whole images of ceil(width / 4) x ceil(height / 4) blocks stored row by row
// (8 bytes a block; 16 for RGBA8, the alpha block first), decoded into 4-byte
// red, green, blue, alpha pixels with rows destinationWidth pixels apart.
// Texels outside destinationWidth x destinationHeight are not written.
void DecompressETC2RGB(uint8_t* destination, const uint8_t* source, int width, int height,
                       int destinationWidth, int destinationHeight);
void DecompressETC2RGBA1(uint8_t* destination, const uint8_t* source, int width, int height,
                         int destinationWidth, int destinationHeight);
void DecompressETC2RGBA8(uint8_t* destination, const uint8_t* source, int width, int height,
                         int destinationWidth, int destinationHeight);
