/*
 * Computes the 128-bit SpookyHash of a byte range; the two seeds go in through the same pointers
 * that receive the result, so a caller must set them again before each independent hash. Inputs
 * below 192 bytes go to Short, which stirs four words. Longer ones run Mix over 96-byte blocks
 * with twelve words of state, and End folds in the padded remainder. Rotation counts, statement
 * order and the places where length enters are all part of the result, so changing one makes new
 * hashes disagree with stored ones. It is not a cryptographic hash.
 */
#include "Foundation/Utilities/SpookyHash.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the hash reads words little-endian");

namespace
{
constexpr uint64_t kConst = 0xdeadbeefdeadbeefULL;
constexpr size_t kNumVars = 12;
constexpr size_t kBlockSize = kNumVars * 8;  // 96
constexpr size_t kBufSize = 2 * kBlockSize;  // inputs below this take the short form

inline uint64_t Rot(uint64_t x, int k)
{
    return std::rotl(x, k);
}

inline uint64_t Load64(const uint8_t* p)
{
    // memcpy allows p to have any alignment; reading through a cast pointer would not.
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// clang-format off
inline void Mix(const uint8_t* data, uint64_t* s)
{
    uint64_t d[kNumVars];
    std::memcpy(d, data, kBlockSize);
    // Line i follows one pattern with indexes modulo 12: add d[i] to s[i], fold s[i+10] into
    // s[i+2] and s[i] into s[i+11], rotate s[i], then add s[i+1] to s[i+11]. Each line uses values
    // the previous one changed, so the lines cannot be reordered.
    s[0] += d[0];   s[2] ^= s[10];  s[11] ^= s[0];  s[0] = Rot(s[0], 11);   s[11] += s[1];
    s[1] += d[1];   s[3] ^= s[11];  s[0] ^= s[1];   s[1] = Rot(s[1], 32);   s[0] += s[2];
    s[2] += d[2];   s[4] ^= s[0];   s[1] ^= s[2];   s[2] = Rot(s[2], 43);   s[1] += s[3];
    s[3] += d[3];   s[5] ^= s[1];   s[2] ^= s[3];   s[3] = Rot(s[3], 31);   s[2] += s[4];
    s[4] += d[4];   s[6] ^= s[2];   s[3] ^= s[4];   s[4] = Rot(s[4], 17);   s[3] += s[5];
    s[5] += d[5];   s[7] ^= s[3];   s[4] ^= s[5];   s[5] = Rot(s[5], 28);   s[4] += s[6];
    s[6] += d[6];   s[8] ^= s[4];   s[5] ^= s[6];   s[6] = Rot(s[6], 39);   s[5] += s[7];
    s[7] += d[7];   s[9] ^= s[5];   s[6] ^= s[7];   s[7] = Rot(s[7], 57);   s[6] += s[8];
    s[8] += d[8];   s[10] ^= s[6];  s[7] ^= s[8];   s[8] = Rot(s[8], 55);   s[7] += s[9];
    s[9] += d[9];   s[11] ^= s[7];  s[8] ^= s[9];   s[9] = Rot(s[9], 54);   s[8] += s[10];
    s[10] += d[10]; s[0] ^= s[8];   s[9] ^= s[10];  s[10] = Rot(s[10], 22); s[9] += s[11];
    s[11] += d[11]; s[1] ^= s[9];   s[10] ^= s[11]; s[11] = Rot(s[11], 46); s[10] += s[0];
}
// clang-format on

// clang-format off
inline void EndPartial(uint64_t* h)
{
    // No input enters here. Line i adds h[i+1] to h[i+11], folds that sum into h[i+2] and rotates
    // h[i+1], indexes again modulo 12.
    h[11] += h[1];  h[2] ^= h[11];  h[1] = Rot(h[1], 44);
    h[0] += h[2];   h[3] ^= h[0];   h[2] = Rot(h[2], 15);
    h[1] += h[3];   h[4] ^= h[1];   h[3] = Rot(h[3], 34);
    h[2] += h[4];   h[5] ^= h[2];   h[4] = Rot(h[4], 21);
    h[3] += h[5];   h[6] ^= h[3];   h[5] = Rot(h[5], 38);
    h[4] += h[6];   h[7] ^= h[4];   h[6] = Rot(h[6], 33);
    h[5] += h[7];   h[8] ^= h[5];   h[7] = Rot(h[7], 10);
    h[6] += h[8];   h[9] ^= h[6];   h[8] = Rot(h[8], 13);
    h[7] += h[9];   h[10] ^= h[7];  h[9] = Rot(h[9], 38);
    h[8] += h[10];  h[11] ^= h[8];  h[10] = Rot(h[10], 53);
    h[9] += h[11];  h[0] ^= h[9];   h[11] = Rot(h[11], 42);
    h[10] += h[0];  h[1] ^= h[10];  h[0] = Rot(h[0], 54);
}
// clang-format on

inline void End(const uint64_t* data, uint64_t* h)
{
    // The closing block is added directly instead of going through Mix. The three rounds after it
    // spread it over the state, of which Hash128 returns just h[0] and h[1].
    for (size_t i = 0; i < kNumVars; ++i)
        h[i] += data[i];
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
}

// clang-format off
inline void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    // Each line rotates one word, adds the next and folds the sum into the one after. The turn h2,
    // h3, h0, h1 is made three times.
    h2 = Rot(h2, 50);  h2 += h3;  h0 ^= h2;
    h3 = Rot(h3, 52);  h3 += h0;  h1 ^= h3;
    h0 = Rot(h0, 30);  h0 += h1;  h2 ^= h0;
    h1 = Rot(h1, 41);  h1 += h2;  h3 ^= h1;
    h2 = Rot(h2, 54);  h2 += h3;  h0 ^= h2;
    h3 = Rot(h3, 48);  h3 += h0;  h1 ^= h3;
    h0 = Rot(h0, 38);  h0 += h1;  h2 ^= h0;
    h1 = Rot(h1, 37);  h1 += h2;  h3 ^= h1;
    h2 = Rot(h2, 62);  h2 += h3;  h0 ^= h2;
    h3 = Rot(h3, 34);  h3 += h0;  h1 ^= h3;
    h0 = Rot(h0, 5);   h0 += h1;  h2 ^= h0;
    h1 = Rot(h1, 36);  h1 += h2;  h3 ^= h1;
}
// clang-format on

// clang-format off
inline void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    // The steps end on h0 and h1, the two words that Short hands back as a and b.
    h3 ^= h2;  h2 = Rot(h2, 15);  h3 += h2;
    h0 ^= h3;  h3 = Rot(h3, 52);  h0 += h3;
    h1 ^= h0;  h0 = Rot(h0, 26);  h1 += h0;
    h2 ^= h1;  h1 = Rot(h1, 51);  h2 += h1;
    h3 ^= h2;  h2 = Rot(h2, 28);  h3 += h2;
    h0 ^= h3;  h3 = Rot(h3, 9);   h0 += h3;
    h1 ^= h0;  h0 = Rot(h0, 47);  h1 += h0;
    h2 ^= h1;  h1 = Rot(h1, 54);  h2 += h1;
    h3 ^= h2;  h2 = Rot(h2, 32);  h3 += h2;
    h0 ^= h3;  h3 = Rot(h3, 25);  h0 += h3;
    h1 ^= h0;  h0 = Rot(h0, 63);  h1 += h0;
}
// clang-format on

// Inputs below 192 bytes: 32-byte rounds, then the tail and the length.
void Short(const uint8_t* p, size_t length, uint64_t* seed1, uint64_t* seed2)
{
    size_t remainder = length % 32;
    uint64_t a = *seed1;
    uint64_t b = *seed2;
    uint64_t c = kConst;
    uint64_t d = kConst;

    if (length > 15)
    {
        // 60 bytes make one 32-byte round and leave 28; the half round below takes 16 of those,
        // and the switch gets the last 12.
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            a += Load64(p + 16);
            b += Load64(p + 24);
        }
        // The half round feeds c and d alone, which leaves at most 15 bytes for the switch.
        if (remainder >= 16)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // A length below 192 fits in the top byte. The highest tail byte, p[14], goes in at bits 48 to
    // 55, so length and tail occupy separate bits of what is added to d.
    d += uint64_t(length) << 56;
    // Each case adds its last byte and falls through to the shorter ones until a wider load takes
    // the rest. With 10 left, p[9] and p[8] go to d and the first eight bytes to c, so nothing
    // past the input is read.
    switch (remainder)
    {
        case 15:
            d += uint64_t(p[14]) << 48;
            [[fallthrough]];
        case 14:
            d += uint64_t(p[13]) << 40;
            [[fallthrough]];
        case 13:
            d += uint64_t(p[12]) << 32;
            [[fallthrough]];
        case 12:
            d += Load32(p + 8);
            c += Load64(p);
            break;
        case 11:
            d += uint64_t(p[10]) << 16;
            [[fallthrough]];
        case 10:
            d += uint64_t(p[9]) << 8;
            [[fallthrough]];
        case 9:
            d += uint64_t(p[8]);
            [[fallthrough]];
        case 8:
            c += Load64(p);
            break;
        case 7:
            c += uint64_t(p[6]) << 48;
            [[fallthrough]];
        case 6:
            c += uint64_t(p[5]) << 40;
            [[fallthrough]];
        case 5:
            c += uint64_t(p[4]) << 32;
            [[fallthrough]];
        case 4:
            c += Load32(p);
            break;
        case 3:
            c += uint64_t(p[2]) << 16;
            [[fallthrough]];
        case 2:
            c += uint64_t(p[1]) << 8;
            [[fallthrough]];
        case 1:
            c += uint64_t(p[0]);
            break;
        // Reached when the length is a multiple of 16, zero included; no tail byte is read, so an
        // empty input is not dereferenced at all.
        case 0:
            c += kConst;
            d += kConst;
            break;
    }
    ShortEnd(a, b, c, d);
    *seed1 = a;
    *seed2 = b;
}
}  // namespace

void SpookyHash::Hash128(const void* data, size_t length, uint64_t* seed1, uint64_t* seed2)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (length < kBufSize)
    {
        Short(p, length, seed1, seed2);
        return;
    }

    uint64_t h[kNumVars];
    // The twelve words start as the triple seed1, seed2, kConst repeated four times.
    h[0] = h[3] = h[6] = h[9] = *seed1;
    h[1] = h[4] = h[7] = h[10] = *seed2;
    h[2] = h[5] = h[8] = h[11] = kConst;

    // 200 bytes give two full blocks and a remainder of 8, so end stands at offset 192.
    const uint8_t* end = p + (length / kBlockSize) * kBlockSize;
    for (; p < end; p += kBlockSize)
        Mix(p, h);

    // The last partial block, zero padded, its length in the final byte.
    size_t remainder = length % kBlockSize;
    uint64_t buffer[kNumVars];
    std::memcpy(buffer, end, remainder);
    std::memset(reinterpret_cast<uint8_t*>(buffer) + remainder, 0, kBlockSize - remainder);
    // The remainder is at most 95, so the final byte is free to hold it. Without it, an input of
    // 200 bytes and the same input with one more zero byte would fill the buffer alike and hash
    // the same.
    reinterpret_cast<uint8_t*>(buffer)[kBlockSize - 1] = uint8_t(remainder);

    End(buffer, h);
    *seed1 = h[0];
    *seed2 = h[1];
}
