#pragma once
// Fixed hash functions and the CRC-32 checksum. Their outputs reach stored data
// and table layouts, so each is reproduced bit for bit. None allocates.

#include <cstddef>
#include <cstdint>

// MurmurHash2, 64-bit variant 64A (collision cache keys).
uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed);
// MurmurHash2A, 32-bit (shader keyword sets, script method cache).
uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed);
// FNV-1a over signed bytes with a final mix (input axis names).
uint32_t StringHash32(const char* text);

// CRC-32 of IEEE 802.3: CRC32Done(CRC32Feed(CRC32Begin(), data, length)).
constexpr uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}
uint32_t CRC32Feed(uint32_t crc, const void* data, size_t length);
constexpr uint32_t CRC32Done(uint32_t crc)
{
    return ~crc;
}
