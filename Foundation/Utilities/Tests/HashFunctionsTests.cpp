/*
 * Checks the CRC32, SpookyHash, MurmurHash and StringHash32 functions against zlib, against fixed
 * known values and against properties such as piecewise feeding or unaligned input.
 * PseudoRandomBytes supplies input whose content is arbitrary, TableBytes the exact key that the
 * SpookyHash numbers assume. Spooky and VerificationCode adapt the hash calls so that a test can
 * compare one returned value. A mismatch with a fixed number means that hashes computed earlier
 * would no longer match new ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>
#include <zlib.h>

#include "Foundation/Utilities/Hash128.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/SpookyHash.h"

namespace
{
std::vector<uint8_t> PseudoRandomBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
    {
        // The state advances modulo 2^32, and the byte comes from bits 16 to 23 because the lowest
        // bits of such a generator repeat after very few steps. Seed 7 gives state 3429651764,
        // which shifts to 52332 and is cut to a first byte of 108.
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return bytes;
}

// The key buffer of the hash's published test table: byte i is i + 128.
std::vector<uint8_t> TableBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    // The cast wraps at i = 128, where 256 becomes 0, so longer keys repeat every 256 bytes.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(i + 128);
    return bytes;
}

// The seeds are taken by value because SpookyHash::Hash128 reads them as input and then overwrites
// them with the two halves of the result.
Hash128 Spooky(const void* data, size_t length, uint64_t seed1 = 0, uint64_t seed2 = 0)
{
    SpookyHash::Hash128(data, length, &seed1, &seed2);
    return Hash128(seed1, seed2);
}

// The widely used verification code of a hash function: keys {}, {0}, {0,1},
// ... {0..254} hashed with seed 256 - length, the results hashed with seed 0,
// the first four bytes of that read little-endian.
template <typename HashFunction>
uint32_t VerificationCode(size_t hashBytes, HashFunction hash)
{
    uint8_t key[256] = {};
    std::vector<uint8_t> hashes(hashBytes * 256);
    for (int i = 0; i < 256; ++i)
    {
        // Byte i is written in the round that hashes only i bytes, so it first counts in the next
        // round: round 0 hashes nothing with seed 256, round 2 hashes {0, 1} with seed 254.
        key[i] = uint8_t(i);
        hash(key, size_t(i), uint32_t(256 - i), &hashes[size_t(i) * hashBytes]);
    }
    // Room for the widest result used here; hashBytes must not exceed 8.
    uint8_t final[8] = {};
    hash(hashes.data(), hashes.size(), 0, final);
    // Each byte is widened before its shift, since a promoted int shifted left by 24 could reach
    // the sign bit.
    return uint32_t(final[0]) | uint32_t(final[1]) << 8 | uint32_t(final[2]) << 16 |
           uint32_t(final[3]) << 24;
}

TEST(CRC32, EqualsZlibOnATableOfInputs)
{
    std::vector<uint8_t> random = PseudoRandomBytes(5000, 7);
    struct Case
    {
        size_t offset;
        size_t length;
    } cases[] = {{0, 0},  {0, 1},   {3, 1},   {1, 3},    {0, 4},   {5, 7},
                 {0, 64}, {1, 255}, {2, 256}, {3, 1000}, {0, 4999}};
    // Offsets such as 1, 3 and 5 move the start off word boundaries. The furthest read ends after
    // 4999 bytes, inside the 5000 generated.
    for (const Case& c : cases)
    {
        const uint8_t* p = random.data() + c.offset;
        // The inner call with Z_NULL returns zlib's initial value for a running CRC.
        uLong expected = crc32(crc32(0L, Z_NULL, 0), p, uInt(c.length));
        EXPECT_EQ(CRC32Done(CRC32Feed(CRC32Begin(), p, c.length)), uint32_t(expected))
            << "offset " << c.offset << " length " << c.length;
    }
    const char digits[] = "123456789";
    EXPECT_EQ(CRC32Done(CRC32Feed(CRC32Begin(), digits, 9)), 0xCBF43926u);
}

TEST(CRC32, FeedingInPiecesEqualsOneFeed)
{
    std::vector<uint8_t> data = PseudoRandomBytes(777, 3);
    uint32_t crc = CRC32Begin();
    crc = CRC32Feed(crc, data.data(), 100);
    // An empty piece in the middle must leave the running state unchanged.
    crc = CRC32Feed(crc, data.data() + 100, 0);
    crc = CRC32Feed(crc, data.data() + 100, 677);
    EXPECT_EQ(CRC32Done(crc), CRC32Done(CRC32Feed(CRC32Begin(), data.data(), data.size())));
}

TEST(SpookyHash, PublishedTestTableLowWords)
{
    // The first 32 entries of the published SpookyHash V2 test table: the low
    // 32 bits of the first half for lengths 0 to 31, seeds 0.
    const uint32_t expected[32] = {
        0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf, 0x8223b279, 0x5bcb315e, 0x53fe88a1,
        0xf9f1a233, 0xee193982, 0x54f86f29, 0xc8772d36, 0x9ed60886, 0x5f23d1da, 0x1ed9f474,
        0xf2ef0c89, 0x83ec01f9, 0xf274736c, 0x7e9ac0df, 0xc7aed250, 0xb1015811, 0xe23470f5,
        0x48ac20c4, 0xe2ab3cd5, 0x608f8363, 0xd0639e68, 0xc4e8e7ab, 0x863c7c5b, 0x4ea63579,
        0x99ae8622, 0x170c658b, 0x149ba493, 0x027bca7c};
    std::vector<uint8_t> key = TableBytes(32);
    for (size_t length = 0; length < 32; ++length)
        EXPECT_EQ(uint32_t(Spooky(key.data(), length).u64[0]), expected[length])
            << "length " << length;
}

TEST(SpookyHash, ReferenceValuesAcrossShortAndLongForms)
{
    // From the reference implementation: short form below 192 bytes, the long
    // form with its 96-byte blocks from 192 on.
    struct Case
    {
        size_t length;
        uint64_t first;
        uint64_t second;
    } cases[] = {
        {0, 0x232706fc6bf50919ULL, 0x8b72ee65b4e851c7ULL},
        {15, 0x68e09c3383ec01f9ULL, 0x03fc84b7e6beb112ULL},
        {16, 0x8d4789b8f274736cULL, 0x571fc8b06e34f05dULL},
        {31, 0xf99c41b7027bca7cULL, 0xb7f22776b43a1e77ULL},
        {32, 0x8382f14fe5cfc8b6ULL, 0x97bee62a5b8d415eULL},
        {191, 0x57067b56e13d9e19ULL, 0x2f4af0dc8be304d6ULL},
        {192, 0x246ed6ee77e012bdULL, 0xd3aeed226839e477ULL},
        {287, 0xae8b1714c22c642dULL, 0x40c6aadcaa589c12ULL},
        {288, 0x4371099947880140ULL, 0x34556b92bc6745a9ULL},
        {1000, 0xa7b4843f78852c1bULL, 0x6644df49ececbd74ULL},
    };
    // The low words repeat the table above: length 15 ends in 83ec01f9, which is entry 15 there.
    // Length 287 leaves 95 bytes after two blocks, while 288 is exactly three.
    std::vector<uint8_t> key = TableBytes(1000);
    for (const Case& c : cases)
        EXPECT_EQ(Spooky(key.data(), c.length), Hash128(c.first, c.second))
            << "length " << c.length;

    EXPECT_EQ(Spooky(key.data(), 100, 0x0123456789abcdefULL, 0xfedcba9876543210ULL),
              Hash128(0xac4f399152604e02ULL, 0x85de321b25697025ULL));
}

TEST(SpookyHash, ChainedSeedsDifferFromOneCall)
{
    std::vector<uint8_t> key = TableBytes(340);
    uint64_t seed1 = 0;
    uint64_t seed2 = 0;
    SpookyHash::Hash128(key.data(), 40, &seed1, &seed2);
    // The second call starts from the result that the first left in the seeds. Unlike a CRC32
    // state, this does not continue one stream, so 40 + 300 bytes do not hash like 340 at once.
    SpookyHash::Hash128(key.data() + 40, 300, &seed1, &seed2);
    EXPECT_EQ(Hash128(seed1, seed2), Hash128(0xa8a65008e2566221ULL, 0x521803fbeff48ee5ULL));
    EXPECT_FALSE(Hash128(seed1, seed2) == Spooky(key.data(), 340));
}

TEST(SpookyHash, UnalignedInputGivesTheSameHash)
{
    std::vector<uint8_t> data = PseudoRandomBytes(1100, 11);
    for (size_t length : {7u, 100u, 500u, 1000u})
    {
        Hash128 aligned = Spooky(data.data(), length);
        std::vector<uint8_t> shifted(length + 3);
        // The same bytes start three further into a new buffer, so only their alignment can
        // differ. Lengths 7 and 100 take the short form, 500 and 1000 the long one.
        std::memcpy(shifted.data() + 3, data.data(), length);
        EXPECT_EQ(Spooky(shifted.data() + 3, length), aligned) << "length " << length;
    }
}

TEST(Hash128, DefaultIsTheZeroHash)
{
    Hash128 zero;
    EXPECT_EQ(zero.u64[0], 0u);
    EXPECT_EQ(zero.u64[1], 0u);
    EXPECT_FALSE(zero.IsValid());
}

TEST(MurmurHash, PublishedVerificationCodes)
{
    EXPECT_EQ(VerificationCode(4,
                               [](const void* key, size_t length, uint32_t seed, void* out)
                               {
                                   // Copying the integer's memory puts its low byte first only on
                                   // a little-endian machine, which the expected code relies on.
                                   uint32_t h = MurmurHash2A(key, length, seed);
                                   std::memcpy(out, &h, 4);
                               }),
              0x7FBD4396u);
    EXPECT_EQ(VerificationCode(8,
                               [](const void* key, size_t length, uint32_t seed, void* out)
                               {
                                   uint64_t h = MurmurHash64A(key, length, seed);
                                   std::memcpy(out, &h, 8);
                               }),
              0x1F0D3804u);
}

TEST(MurmurHash, EngineSeedsGiveDifferentKeys)
{
    const char keywords[] = "SHADOWS_SCREEN LIGHTMAP_ON";
    EXPECT_NE(MurmurHash2A(keywords, sizeof(keywords) - 1, 0x9747b28c),
              MurmurHash2A(keywords, sizeof(keywords) - 1, 0xd00dd00d));
    // An empty input still mixes a zero block and a zero length into the seed.
    EXPECT_NE(MurmurHash2A("", 0, 0x9747b28c), 0x9747b28cu);
}

TEST(StringHash32, SignedBytesAndKnownValues)
{
    EXPECT_EQ(StringHash32(""), 0x5902879eu);
    EXPECT_EQ(StringHash32("abc"), 0x02062503u);

    // The same hash taking bytes as unsigned, to show that 0xE9 is sign-extended.
    auto unsignedHash = [](const char* text)
    {
        uint32_t x = 0x811c9dc5u;
        // As a signed char, 0xE9 is -23 and widens to 0xFFFFFFE9, so the XOR also flips the upper
        // 24 bits; the cast here keeps it at 0x000000E9. Bytes below 0x80 widen alike both ways,
        // which is why "Horizontal" agrees.
        for (const char* c = text; *c != 0; ++c)
            x = (x ^ uint8_t(*c)) * 16777619u;
        x += x << 13;
        x ^= x >> 7;
        x += x << 3;
        x ^= x >> 17;
        x += x << 5;
        return x;
    };
    EXPECT_EQ(StringHash32("Horizontal"), unsignedHash("Horizontal"));
    EXPECT_NE(StringHash32("caf\xe9"), unsignedHash("caf\xe9"));
}
}  // namespace
