// The state packer: change bits against a previous record, tolerances that add
// up, records shorter than the pass, exhausted streams, and byte strings.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Kits/NetworkKit/BitStream.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Testing/LogCapture.h"

using netkit::BitStream;

namespace
{
// The last byte counts whole even if only some of its bits were written, so expected values show
// the unused low bits as zeros.
std::vector<uint8_t> PackedBytes(const BitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

// The bytes of a value as they lie in memory, which is the layout the packer records for plain
// values.
template <typename T>
std::vector<uint8_t> RecordOf(T value)
{
    std::vector<uint8_t> r(sizeof(T));
    std::memcpy(r.data(), &value, sizeof(T));
    return r;
}

// Copied into a std::vector so that it can be compared directly with what RecordOf returns.
std::vector<uint8_t> Recorded(const StatePacker::Record& r)
{
    return std::vector<uint8_t>(r.begin(), r.end());
}
}  // namespace

TEST(StatePacker, IntegerAgainstTheSameValueCostsOneBitElseTheBitAndTheValue)
{
    struct Case
    {
        int32_t previous;
        std::vector<uint8_t> bytes;
        uint32_t bits;
        bool changed;
    };
    // The second case is a change bit followed by 5 as 32 bits, highest first. The change bit
    // shifts everything by one place, so the low bits 101 straddle the last two bytes as 0x02 and
    // 0x80.
    const Case cases[] = {
        {5, {0x00}, 1, false},
        {4, {0x80, 0x00, 0x00, 0x02, 0x80}, 33, true},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> previous = RecordOf(c.previous);
        StatePacker::Record record;
        BitStream out;
        StatePacker packer(out, &record, previous.data(), int32_t(previous.size()), false);
        int32_t value = 5;
        packer.Pack(value);
        EXPECT_EQ(PackedBytes(out), c.bytes);
        EXPECT_EQ(out.GetNumberOfBitsUsed(), c.bits);
        EXPECT_EQ(packer.HasChanged(), c.changed);
        // The record takes the full value even when only one bit was sent, because the next pass
        // compares against it.
        EXPECT_EQ(Recorded(record), RecordOf<int32_t>(5));
    }
}

TEST(StatePacker, FloatsWithinToleranceKeepThePreviousValueSoDriftsAddUp)
{
    const float tolerance = 0.25f;  // exact in binary
    struct Case
    {
        float value;
        bool sent;
    };
    // A difference equal to the tolerance is not sent; it has to be greater. 1.25 and 0.75 are
    // exactly 0.25 away from 1.0, and 1.2500001f is the next float above 1.25.
    const Case cases[] = {{1.25f, false}, {1.2500001f, true}, {0.75f, false}, {0.7f, true}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> previous = RecordOf(1.0f);
        StatePacker::Record record;
        BitStream out;
        StatePacker packer(out, &record, previous.data(), 4, false);
        float value = c.value;
        packer.Pack(value, tolerance);
        EXPECT_EQ(packer.HasChanged(), c.sent) << c.value;
        EXPECT_EQ(out.GetNumberOfBitsUsed(), c.sent ? 33u : 1u) << c.value;
        // An unsent value records the previous 1.0 and not the real one, so the record stays at
        // what the other side holds.
        EXPECT_EQ(Recorded(record), RecordOf(c.sent ? c.value : 1.0f)) << c.value;
    }

    // Two steps of 0.6 × tolerance: the second is 1.2 × tolerance from the record.
    std::vector<uint8_t> record = RecordOf(0.0f);
    bool sent[2];
    for (int step = 1; step <= 2; ++step)
    {
        StatePacker::Record next;
        BitStream out;
        StatePacker packer(out, &next, record.data(), int32_t(record.size()), false);
        // The values are 0.15 and 0.3, each 0.15 from the one before.
        float value = 0.6f * tolerance * float(step);
        packer.Pack(value, tolerance);
        sent[step - 1] = packer.HasChanged();
        // The second step compares with the record, still 0, and so sees 0.3 and sends. Had the
        // first step recorded 0.15, a slow drift would never be sent.
        record = Recorded(next);
    }
    EXPECT_FALSE(sent[0]);
    EXPECT_TRUE(sent[1]);
}

TEST(StatePacker, AShortRecordGivesZeroPreviousValuesAndReadersRebuildThem)
{
    // The record holds only the first integer.
    std::vector<uint8_t> previous = RecordOf<int32_t>(9);
    // Past the end of the previous record values compare against zero, so the second integer and
    // the float cost one bit each.
    StatePacker::Record written;
    BitStream out;
    {
        StatePacker packer(out, &written, previous.data(), 4, false);
        int32_t same = 9, zero = 0;
        float f = 0.0f;
        Vector3f v(0, 2, 0);
        packer.Pack(same);
        packer.Pack(zero);
        packer.Pack(f, 0.0f);
        packer.Pack(v, 0.0f);
    }
    // 1 + 1 + 1 bits, then the vector: 0, 1 + 32, 0.
    EXPECT_EQ(out.GetNumberOfBitsUsed(), 3u + 1 + 33 + 1);
    // Two integers, a float and three vector components of 4 bytes: the new record is complete
    // although the previous one held 4 bytes.
    EXPECT_EQ(written.size(), 4u * 6);

    BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
    StatePacker::Record rebuilt;
    // The stream carries no types or field marks. The reader has to make the same Pack calls in
    // the same order, with the same previous record and tolerances, as the writer.
    StatePacker reader(in, &rebuilt, previous.data(), 4, true);
    // Starting values that differ from the expected results, so an output left unwritten shows up.
    int32_t a = -1, b = -1;
    float f = -1;
    Vector3f v(-1, -1, -1);
    reader.Pack(a);
    reader.Pack(b);
    reader.Pack(f, 0.0f);
    reader.Pack(v, 0.0f);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(v.y, 2.0f);
    // Both ends have to end up with equal records, or the next pass would be packed and read
    // against different values.
    EXPECT_EQ(Recorded(rebuilt), Recorded(written));
}

TEST(StatePacker, AnExhaustedStreamClearsOkAndLeavesPreviousOrUntouchedValues)
{
    std::vector<uint8_t> previous = RecordOf<int32_t>(42);
    const uint8_t empty = 0;
    // A length of zero: even the change bit is missing.
    BitStream in(&empty, 0);
    StatePacker::Record rebuilt;
    StatePacker withRecord(in, &rebuilt, previous.data(), 4, true);
    int32_t value = 7;
    withRecord.Pack(value);
    EXPECT_FALSE(withRecord.IsOk());
    // A missing change bit reads as unchanged, so the value becomes the recorded 42 and does not
    // stay at 7.
    EXPECT_EQ(value, 42);

    // A change bit then nothing: ok cleared, the value as it was.
    const uint8_t one = 0x80;
    BitStream cut(&one, 1);
    StatePacker changedButCut(cut, &rebuilt, previous.data(), 4, true);
    int32_t other = 7;
    changedButCut.Pack(other);
    EXPECT_FALSE(changedButCut.IsOk());

    BitStream none(&empty, 0);
    // Built without a record, so there is no previous value to fall back on and the arguments have
    // to keep what they held.
    StatePacker plain(none, true);
    Quaternionf q(1, 2, 3, 4);
    bool flag = true;
    plain.Pack(q, 0.0f);
    // The stream has already failed, and a further Pack still leaves its argument alone.
    plain.Pack(flag);
    EXPECT_FALSE(plain.IsOk());
    EXPECT_EQ(q.w, 4.0f);
    EXPECT_TRUE(flag);
}

TEST(StatePacker, FlagsCostOneBitAndSetChangedOnlyOnAChange)
{
    for (bool previousFlag : {false, true})
    {
        for (bool flag : {false, true})
        {
            // A flag takes a whole byte in the record but a single bit in the stream.
            std::vector<uint8_t> previous = {uint8_t(previousFlag ? 1 : 0)};
            StatePacker::Record record;
            BitStream out;
            StatePacker packer(out, &record, previous.data(), 1, false);
            bool value = flag;
            packer.Pack(value);
            EXPECT_EQ(out.GetNumberOfBitsUsed(), 1u);
            // The bit is the flag itself and not a change bit: true after true is still sent as
            // 0x80, though HasChanged stays false.
            EXPECT_EQ(PackedBytes(out), std::vector<uint8_t>{uint8_t(flag ? 0x80 : 0)});
            EXPECT_EQ(packer.HasChanged(), flag != previousFlag);
            EXPECT_EQ(Recorded(record), std::vector<uint8_t>{uint8_t(flag ? 1 : 0)});
        }
    }
}

TEST(StatePacker, ByteStringsAreComparedByLengthAndEveryByte)
{
    // A byte string is recorded as its int32 length followed by its bytes.
    auto recordOf = [](const std::vector<uint8_t>& bytes)
    {
        std::vector<uint8_t> r = RecordOf<int32_t>(int32_t(bytes.size()));
        r.insert(r.end(), bytes.begin(), bytes.end());
        return r;
    };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> previous, value;
        bool sent;
    };
    // The second case fails a comparison that stops at a zero byte, the third one that looks only
    // at the bytes both have. In the last the new bytes are zeros, which missing bytes might pass
    // for, so the length has to decide.
    const Case cases[] = {
        {"same", {'a', 0, 'b'}, {'a', 0, 'b'}, false},
        {"after a zero byte", {'a', 0, 'b'}, {'a', 0, 'c'}, true},
        {"longer", {'a'}, {'a', 0}, true},
        {"empty record", {}, {0, 0}, true},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> previous = recordOf(c.previous);
        std::vector<uint8_t> value = c.value;
        StatePacker::Record record;
        BitStream out;
        StatePacker packer(out, &record, previous.data(), int32_t(previous.size()), false);
        packer.Pack(value.data(), int32_t(value.size()));
        EXPECT_EQ(packer.HasChanged(), c.sent) << c.name;
        // The length is not sent: three changed bytes cost 1 + 24 bits. The reader therefore has
        // to pass the right length itself.
        EXPECT_EQ(out.GetNumberOfBitsUsed(), 1 + (c.sent ? 8 * value.size() : 0)) << c.name;
        EXPECT_EQ(Recorded(record), recordOf(c.value)) << c.name;

        // The reader gets the new bytes, from the stream or its own record.
        BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
        StatePacker::Record rebuilt;
        // Filled with 0xEE so that a byte the reader does not write shows up.
        std::vector<uint8_t> read(value.size(), 0xEE);
        StatePacker reader(in, &rebuilt, previous.data(), int32_t(previous.size()), true);
        reader.Pack(read.data(), int32_t(read.size()));
        EXPECT_TRUE(reader.IsOk()) << c.name;
        EXPECT_EQ(read, c.value) << c.name;
    }
}

TEST(StatePacker, ViewIDsCompareAllFieldsAndAnUnsendableOneClearsOk)
{
    NetworkViewID previousID = NetworkViewID::Scene(3, 1);
    std::vector<uint8_t> previous = RecordOf(previousID);
    StatePacker::Record record;
    BitStream out;
    // The 12 bytes cover the first ID only; the second one is compared with zeros.
    StatePacker packer(out, &record, previous.data(), 12, false);
    NetworkViewID same = previousID, allocated = NetworkViewID::Allocated(3);
    packer.Pack(same);
    EXPECT_FALSE(packer.HasChanged());
    packer.Pack(allocated);  // against a zero previous: changed
    EXPECT_TRUE(packer.HasChanged());
    // One bit for the unchanged ID, then a change bit and the 16-bit form, which allocated ID 3
    // fits.
    EXPECT_EQ(out.GetNumberOfBitsUsed(), 1u + 1 + 16);
    EXPECT_TRUE(packer.IsOk());

    BitStream plain;
    StatePacker writer(plain, false);
    // One above the largest allocated ID that can be sent. The packer reports the failed write
    // through IsOk.
    NetworkViewID tooBig = NetworkViewID::Allocated(1u << 29);
    TestLog::ExpectError("View ID AllocatedID: 536870912 is outside the range that can be sent");
    writer.Pack(tooBig);
    EXPECT_FALSE(writer.IsOk());
}

TEST(StatePacker, APreviousStringLongerThanItsRecordCountsAsEmpty)
{
    // The length claims far more bytes than the record holds.
    const std::vector<uint8_t> previous = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'};
    // The same bytes as those behind the bad length, which still must not count as unchanged.
    uint8_t value[2] = {'a', 'b'};
    StatePacker::Record record;
    BitStream out;
    StatePacker packer(out, &record, previous.data(), int32_t(previous.size()), false);
    packer.Pack(value, 2);
    // With the string unreadable, the place where the next value starts is unknown too. The
    // integer therefore goes out as 1 + 32 bits after the string's 1 + 16.
    int32_t after = 7;
    packer.Pack(after);
    EXPECT_TRUE(packer.HasChanged());
    // The string is sent, and the integer after it finds no previous value.
    EXPECT_EQ(out.GetNumberOfBitsUsed(), 1u + 16 + 1 + 32);
}
