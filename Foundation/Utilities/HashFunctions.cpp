/*
 * Computes non-cryptographic hashes and a table-driven CRC over memory or text. The Murmur
 * functions read whole words through memcpy, which allows unaligned input, then fold in the
 * leftover bytes and scramble the result. None of the functions keeps state between calls.
 */
#include "Foundation/Utilities/HashFunctions.h"

#include <array>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the hashes read words little-endian");

uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed)
{
    constexpr uint64_t m = 0xc6a4a7935bd1e995ULL;
    constexpr int r = 47;
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = seed ^ (uint64_t(length) * m);

    const uint8_t* end = p + (length / 8) * 8;
    for (; p != end; p += 8)
    {
        uint64_t k;
        std::memcpy(&k, p, 8);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    size_t tail = length & 7;
    if (tail != 0)
    {
        // Places leftover bytes in little-endian order: 01 02 03 contributes 0x030201.
        for (size_t i = tail; i-- > 0;)
            h ^= uint64_t(p[i]) << (8 * i);
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

namespace
{
constexpr uint32_t kMurmur2M = 0x5bd1e995;

inline void Murmur2Mix(uint32_t& h, uint32_t k)
{
    k *= kMurmur2M;
    k ^= k >> 24;
    k *= kMurmur2M;
    h *= kMurmur2M;
    h ^= k;
}
}  // namespace

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed)
{
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t h = seed;
    size_t remaining = length;
    for (; remaining >= 4; remaining -= 4, p += 4)
    {
        uint32_t k;
        std::memcpy(&k, p, 4);
        Murmur2Mix(h, k);
    }
    // Stays 0 when no bytes are left over, yet is still mixed in; skipping that step would change
    // the hash of inputs whose length is a multiple of 4.
    uint32_t t = 0;
    for (size_t i = remaining; i-- > 0;)
        t ^= uint32_t(p[i]) << (8 * i);
    Murmur2Mix(h, t);
    Murmur2Mix(h, uint32_t(length));
    h ^= h >> 13;
    h *= kMurmur2M;
    h ^= h >> 15;
    return h;
}

uint32_t StringHash32(const char* text)
{
    uint32_t x = 0x811c9dc5u;
    for (const char* c = text; *c != 0; ++c)
    {
        // Sign extension matters for non-ASCII text: byte 0x80 enters as 0xFFFFFF80, so using
        // unsigned char would change those hashes.
        x ^= uint32_t(int32_t(static_cast<signed char>(*c)));
        x *= 16777619u;
    }
    x += x << 13;
    x ^= x >> 7;
    x += x << 3;
    x ^= x >> 17;
    x += x << 5;
    return x;
}

namespace
{
constexpr std::array<uint32_t, 256> MakeCRC32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        // Works from the lowest bit up, matching the right shift in CRC32Feed.
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCRC32Table = MakeCRC32Table();
}  // namespace

// Applies no inversion before or after, so the caller picks the starting value, and passing the
// result back in continues over the next chunk. Starting from 0, leading zero bytes leave the
// value at 0.
uint32_t CRC32Feed(uint32_t crc, const void* data, size_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        crc = kCRC32Table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}
