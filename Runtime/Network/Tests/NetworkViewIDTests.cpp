// View IDs: text forms, the four compact cases and their limits, failed reads,
// and the allocator's owners.

#include <gtest/gtest.h>

#include "Kits/NetworkKit/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Testing/LogCapture.h"

using netkit::BitStream;

TEST(NetworkViewID, TextNamesTheKind)
{
    EXPECT_EQ(NetworkViewID::Scene(7, 2).ToString(), "SceneID: 7 Level Prefix: 2");
    EXPECT_EQ(NetworkViewID::Allocated(4000).ToString(), "AllocatedID: 4000");
    EXPECT_TRUE(NetworkViewID().IsUnassigned());
    // The kind is part of the comparison: scene ID 1 and allocated ID 1 share a number but are
    // different IDs.
    EXPECT_NE(NetworkViewID::Scene(1, 0), NetworkViewID::Allocated(1));
}

TEST(NetworkViewID, CompactFormsTakeTheirBitsAndReadBack)
{
    struct Case
    {
        NetworkViewID id;
        uint32_t bits;
        // The written bits as one number, first bit highest.
        uint64_t pattern;
    };
    // A leading 0 bit means 16 bits: 00 with a 4-bit prefix and a 10-bit scene ID, or 01 with a
    // 14-bit allocated ID. A leading 10 means 32 bits: 100 with a 15-bit prefix and a 14-bit scene
    // ID, or 101 with a 29-bit allocated ID. Scene(5, 16) has a prefix too large for 4 bits, so it
    // takes the long form: 0x80000000 + (16 << 14) + 5 = 0x80040005. The unassigned ID goes out as
    // allocated ID 0.
    const Case cases[] = {
        {NetworkViewID::Scene(1023, 15), 16, 0x3FFF},
        {NetworkViewID::Scene(1024, 0), 32, 0x80000400},
        {NetworkViewID::Scene(16383, 32767), 32, 0x9FFFFFFF},
        {NetworkViewID::Scene(5, 16), 32, 0x80040005},
        {NetworkViewID::Allocated(16383), 16, 0x7FFF},
        {NetworkViewID::Allocated(16384), 32, 0xA0004000},
        {NetworkViewID::Allocated((1u << 29) - 1), 32, 0xBFFFFFFF},
        {NetworkViewID(), 16, 0x4000},
    };
    for (const Case& c : cases)
    {
        BitStream out;
        out.WriteBit(true);  // starts inside a byte
        ASSERT_TRUE(c.id.Write(out)) << c.id.ToString();
        EXPECT_EQ(out.GetNumberOfBitsUsed(), 1 + c.bits) << c.id.ToString();
        BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
        uint64_t bits = 0;
        in.IgnoreBits(1);
        in.ReadBits(bits, c.bits);
        EXPECT_EQ(bits, c.pattern) << c.id.ToString();
        // Back to just behind the leading bit, so that Read sees the bits that were compared
        // above.
        in.SetReadOffset(1);
        // Starts as a different ID, so a Read that stored nothing would fail the comparison.
        NetworkViewID back = NetworkViewID::Scene(99, 9);
        ASSERT_TRUE(back.Read(in)) << c.id.ToString();
        EXPECT_EQ(back, c.id);
        EXPECT_EQ(in.GetReadOffset(), 1 + c.bits);
    }
}

TEST(NetworkViewID, AnIDOutsideTheCompactRangesIsNotWritten)
{
    // Each is one past a limit of the long form: 1 << 29 needs 30 bits, scene ID 16384 needs 15
    // and prefix 32768 needs 16.
    const NetworkViewID outside[] = {NetworkViewID::Allocated(1u << 29),
                                     NetworkViewID::Scene(16384, 0),
                                     NetworkViewID::Scene(0, 32768)};
    for (const NetworkViewID& id : outside)
    {
        TestLog::ExpectError("View ID " + std::string(id.ToString().c_str()) +
                             " is outside the range that can be sent");
        BitStream out;
        EXPECT_FALSE(id.Write(out));
        // A refused ID leaves no bits behind, so the stream can still be used.
        EXPECT_EQ(out.GetNumberOfBitsUsed(), 0u);
    }
}

TEST(NetworkViewID, ShortStreamsAndTheWideFormFailToRead)
{
    struct Case
    {
        const char* name;
        uint64_t bits;
        uint32_t count;
    };
    // The first two are each one bit short of their form: 15 of 16, and 31 of 32 with the leading
    // 1 that selects the long form. The third has bits to spare but starts with 11, which Read
    // refuses.
    const Case cases[] = {
        {"15 bits", 0x3FFF, 15},
        {"long form with 29 more bits", 0x80000000ull >> 1, 31},
        {"wide form", 0xC000000000000000ull, 64},
    };
    for (const Case& c : cases)
    {
        // Padding first, so that exactly `count` bits are left to read.
        uint32_t pad = (8 - c.count % 8) % 8;
        // A reader's length is counted in whole bytes, so the spare bits go in front: one for 15
        // or 31 bits, none for 64.
        BitStream out;
        out.WriteBits(0, pad);
        out.WriteBits(c.bits, c.count);
        BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
        in.SetReadOffset(pad);
        // Starts assigned, to show that a failed read resets the ID instead of keeping the old
        // one. The read offset has to go back as well.
        NetworkViewID id = NetworkViewID::Scene(3, 3);
        uint32_t before = in.GetReadOffset();
        EXPECT_FALSE(id.Read(in)) << c.name;
        EXPECT_TRUE(id.IsUnassigned()) << c.name;
        EXPECT_EQ(in.GetReadOffset(), before) << c.name;
    }
}

TEST(NetworkViewIDAllocator, FindsOwnersOnServerAndClient)
{
    NetworkViewIDAllocator server;
    // With a batch size of 50, batch 0 covers IDs 0 to 49 and batch 1 covers 50 to 99. ID 100 lies
    // in a batch not handed out yet and gives -1, while a scene ID gives 0 whatever its number.
    server.Initialize(50, 100, 0, 0);
    EXPECT_EQ(server.AllocateBatch(1), 0u);
    EXPECT_EQ(server.AllocateBatch(2), 1u);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(49)), 1);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(50)), 2);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(100)), -1);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Scene(500, 1)), 0);

    NetworkViewIDAllocator client;
    // The last argument is the owner the client reports for its own batches. Batch 4 starts at 4 *
    // 50 = 200 and ends at 249; for 250 the client answers 0, not the server's -1.
    client.Initialize(50, 100, 0, 3);
    client.AddBatch(4);
    ASSERT_EQ(client.GetAvailableRanges().size(), 1u);
    EXPECT_EQ(client.GetAvailableRanges()[0].first, 200u);
    EXPECT_EQ(client.GetAvailableRanges()[0].count, 50u);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(249)), 3);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(250)), 0);

    NetworkViewIDAllocator noBatchSize;
    // With a batch size of 0 an ID cannot be divided into batches, yet the owner from the one
    // AllocateBatch call is still found.
    noBatchSize.Initialize(0, 100, 0, 0);
    noBatchSize.AllocateBatch(7);
    EXPECT_EQ(noBatchSize.FindOwner(NetworkViewID::Allocated(12345)), 7);
}
