// The kit's bit stream: bit order, byte order, views over received bytes, and
// reads that fail without consuming; the string decoder.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Kits/NetworkKit/NetworkKit.h"

using namespace netkit;

namespace
{
// Copies the used bytes, including a last one that is only partly filled: a single written bit
// gives one byte.
std::vector<uint8_t> Bytes(const BitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}
}  // namespace

// Each case writes into a fresh stream and checks both the bytes and the exact bit count, since
// the bytes alone can't show where a partly filled last byte ends.
TEST(KitBitStream, WritesMostSignificantBitFirstAndValuesBigEndian)
{
    struct Case
    {
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*write)(BitStream&);
        std::vector<uint8_t> bytes;
        uint32_t bits;
    };
    const Case cases[] = {
        {[](BitStream& s) { s.WriteBit(true); }, {0x80}, 1},
        {[](BitStream& s)
         {
             // The bits 0, 1 and 101 make 01101, padded with zeros to 01101000, which is 0x68.
             s.WriteBit(false);
             s.WriteBit(true);
             s.WriteBits(0x5, 3);
         },
         {0x68},
         5},
        {[](BitStream& s) { s.WriteU16(0x1234); }, {0x12, 0x34}, 16},
        {[](BitStream& s) { s.WriteI32(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}, 32},
        {[](BitStream& s) { s.WriteU64(0x0102030405060708ull); }, {1, 2, 3, 4, 5, 6, 7, 8}, 64},
        {[](BitStream& s) { s.WriteFloat(1.0f); }, {0x3F, 0x80, 0, 0}, 32},
        // A value that starts inside a byte continues bit by bit.
        {[](BitStream& s)
         {
             // Nine one bits in a row: eight fill 0xFF and the ninth is the top bit of 0x80.
             s.WriteBit(true);
             s.WriteU8(0xFF);
         },
         {0xFF, 0x80},
         9},
        {[](BitStream& s)
         {
             // 11 followed by 10101011 11001101 regroups as 11101010 11110011 01, so the bytes are
             // 0xEA, 0xF3 and 0x40.
             s.WriteBits(0x3, 2);
             s.WriteU16(0xABCD);
         },
         {0xEA, 0xF3, 0x40},
         18},
    };
    for (const Case& c : cases)
    {
        BitStream s;
        c.write(s);
        EXPECT_EQ(Bytes(s), c.bytes);
        EXPECT_EQ(s.GetNumberOfBitsUsed(), c.bits);
    }
}

// The first two writes take 1 + 3 = 4 bits, so every later value starts in the middle of a byte.
// The values must be read in the order and widths they were written, as the stream holds no
// markers between them.
TEST(KitBitStream, ReadsBackWhatWasWrittenAtAnyBitOffset)
{
    BitStream s;
    s.WriteBit(true);
    s.WriteBits(5, 3);
    s.WriteU32(0xDEADBEEF);
    s.WriteFloat(-2.5f);
    // All bits are set but the lowest, so a lost upper half or a shift by one bit would show.
    s.WriteU64(~uint64_t(0) - 1);
    s.WriteBytes("xyz", 3);
    // The view covers whole bytes: 156 bits were written, so it spans 20 bytes and ends in 4 bits
    // of padding.
    BitStream in(s.GetData(), s.GetNumberOfBytesUsed());
    bool bit = false;
    uint64_t three = 0, big = 0;
    uint32_t word = 0;
    float f = 0;
    char text[3];
    ASSERT_TRUE(in.ReadBit(bit));
    ASSERT_TRUE(in.ReadBits(three, 3));
    ASSERT_TRUE(in.ReadU32(word));
    ASSERT_TRUE(in.ReadFloat(f));
    ASSERT_TRUE(in.ReadU64(big));
    ASSERT_TRUE(in.ReadBytes(text, 3));
    EXPECT_TRUE(bit);
    EXPECT_EQ(three, 5u);
    EXPECT_EQ(word, 0xDEADBEEFu);
    EXPECT_EQ(f, -2.5f);
    EXPECT_EQ(big, ~uint64_t(0) - 1);
    EXPECT_EQ(std::memcmp(text, "xyz", 3), 0);
}

TEST(KitBitStream, ViewReadsTheGivenBytesWithoutCopyingAndFailedReadsConsumeNothing)
{
    const uint8_t data[3] = {0xAB, 0xCD, 0xEF};
    BitStream in(data, 3);
    // The same pointer comes back, which proves that the bytes were not copied; data therefore has
    // to outlive the stream.
    EXPECT_EQ(in.GetData(), data);
    uint32_t word = 0;
    // 32 bits are asked for and 24 are there. The offset stays at 0, so the shorter read below
    // still starts at the first byte.
    EXPECT_FALSE(in.ReadU32(word));
    EXPECT_EQ(in.GetReadOffset(), 0u);
    uint16_t half = 0;
    ASSERT_TRUE(in.ReadU16(half));
    EXPECT_EQ(half, 0xABCD);
    EXPECT_EQ(in.GetNumberOfUnreadBits(), 8u);
    char two[2];
    // 8 bits are left, so two bytes are too many, and so is skipping 9 bits. Neither failure may
    // move the read position.
    EXPECT_FALSE(in.ReadBytes(two, 2));
    EXPECT_FALSE(in.IgnoreBits(9));
    EXPECT_EQ(in.GetNumberOfUnreadBits(), 8u);
}

// Two strings are written back to back, so the second decodes correctly only if the first consumed
// exactly its own bytes.
TEST(KitStringCompressor, DecodesWhatItEncodesAndRefusesTruncatedStrings)
{
    BitStream s;
    StringCompressor::EncodeString("__RPCNetworkDestroy", 255, s);
    StringCompressor::EncodeString("a long name", 255, s);
    BitStream in(s.GetData(), s.GetNumberOfBytesUsed());
    char name[64];
    ASSERT_TRUE(StringCompressor::DecodeString(name, sizeof(name), in));
    EXPECT_STREQ(name, "__RPCNetworkDestroy");
    // A short output keeps the start and still consumes the whole string.
    char shortName[5];
    // Five bytes hold four characters and the terminator.
    ASSERT_TRUE(StringCompressor::DecodeString(shortName, sizeof(shortName), in));
    EXPECT_STREQ(shortName, "a lo");
    EXPECT_EQ(in.GetNumberOfUnreadBits(), 0u);

    // The two leading bytes announce 5 characters but 2 follow. The buffer still holds the first
    // name at this point, so the empty result shows that a failed decode clears it, and the offset
    // shows that the length was not consumed either.
    const uint8_t truncated[] = {0x00, 0x05, 'a', 'b'};
    BitStream bad(truncated, sizeof(truncated));
    EXPECT_FALSE(StringCompressor::DecodeString(name, sizeof(name), bad));
    EXPECT_STREQ(name, "");
    EXPECT_EQ(bad.GetReadOffset(), 0u);
}

TEST(KitAddresses, TextFormsGoBothWays)
{
    SystemAddress a;
    ASSERT_TRUE(a.FromString("192.168.1.10|25000"));
    EXPECT_EQ(a.ToString(), "192.168.1.10|25000");
    EXPECT_EQ(a.ToString(false), "192.168.1.10");
    EXPECT_EQ(a.ToString(true, ':'), "192.168.1.10:25000");
    // The cases are an empty text, a missing octet, a missing port, a port above 65535 and a name
    // instead of numbers. Each starts from a copy of a valid address to show that a refused text
    // leaves the old value in place.
    for (const char* bad : {"", "192.168.1", "192.168.1.10|", "192.168.1.10|70000", "host"})
    {
        SystemAddress b = a;
        EXPECT_FALSE(b.FromString(bad)) << bad;
        EXPECT_EQ(b, a);
    }
    Guid g;
    ASSERT_TRUE(g.FromString("1234567890123"));
    EXPECT_EQ(g.ToString(), "1234567890123");
    // Trailing characters make the whole number invalid; the leading 12 is not taken.
    EXPECT_FALSE(g.FromString("12x"));
}
