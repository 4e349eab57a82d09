/*
 * Pins down the exact bytes that values take in a serialized stream, and what readers make of good
 * and damaged streams. Expected bytes are spelled out by hand with ByteBuilder, then compared with
 * what the write transfer produced or fed to the plain and swapped read transfers. WriteValue and
 * ReadValue handle one value, while WriteStream and ReadStream hand the transfer to a lambda, so
 * that a test can call a particular routine or place a further value behind the one it checks.
 * That further value shows whether the stream position is still right. A read that is meant to run
 * out of data has its error announced to TestLog beforehand.
 */
#include <gtest/gtest.h>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

// Found by argument lookup from CheckForm.
static bool Same(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Compares bits rather than numbers, so 0.0f and -0.0f count as different and a NaN equals an
    // identical NaN. That suits a check that a stored value comes back unchanged.
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

namespace
{
// The full text handed to TestLog::ExpectError before a read that must run past the end, so a
// change to the reader's wording has to be made here too.
const char* const kCorrupted =
    "The file 'none' is corrupted! Remove it and launch tavix again!\n[Position out of bounds!]";

using Strings = std::vector<EngineString, stl_allocator<EngineString, kMemTempAlloc>>;

// Each call gives a label for failures, a value, and a lambda that writes the expected bytes. The
// lambda uses the builder's typed calls for multi-byte numbers, so one description can serve both
// byte orders.
TEST(StoredForms, EveryValueFormByteForByteInBothByteOrders)
{
    CheckForm("bool", true, [](ByteBuilder& b) { b.U8(1); });
    CheckForm("char", 'x', [](ByteBuilder& b) { b.U8('x'); });
    // Negative numbers are stored in two's complement: -3 in one byte is 256 - 3 = 253, or 0xFD.
    // In the same way -2 in two bytes is 0xFFFE.
    CheckForm("SInt8", int8_t(-3), [](ByteBuilder& b) { b.U8(0xFD); });
    CheckForm("UInt8", uint8_t(200), [](ByteBuilder& b) { b.U8(200); });
    CheckForm("SInt16", int16_t(-2), [](ByteBuilder& b) { b.U16(0xFFFE); });
    CheckForm("UInt16", uint16_t(0x1234), [](ByteBuilder& b) { b.U16(0x1234); });
    CheckForm("int", int32_t(-123456), [](ByteBuilder& b) { b.I32(-123456); });
    CheckForm("unsigned int", uint32_t(0xDEADBEEF), [](ByteBuilder& b) { b.U32(0xDEADBEEF); });
    CheckForm("float", 1.5f, [](ByteBuilder& b) { b.F32(1.5f); });
    // 64-bit values are reversed whole: 01..08 stored big-endian is 08..01.
    CheckForm("SInt64", int64_t(0x0102030405060708),
              [](ByteBuilder& b) { b.I64(0x0102030405060708); });
    // The value goes through the signed I64 call. The cast keeps the 64 bits as they are, and only
    // those matter here.
    CheckForm("UInt64", uint64_t(0xF1F2F3F4F5F6F7F8),
              [](ByteBuilder& b) { b.I64(int64_t(0xF1F2F3F4F5F6F7F8)); });
    CheckForm("double", 0.1,
              [](ByteBuilder& b)
              {
                  // The expected bytes are the bit pattern of the double, copied with memcpy
                  // because a cast to int64_t would convert 0.1 to 0.
                  int64_t bits;
                  double value = 0.1;
                  std::memcpy(&bits, &value, 8);
                  b.I64(bits);
              });

    // Strings: length, characters, zero padding to 4; no terminator.
    CheckForm("empty string", EngineString(), [](ByteBuilder& b) { b.U32(0); });
    // Five characters need three zero bytes to reach 8, while the four characters of the next case
    // are already a multiple of 4 and get none. The length holds the characters alone: 5, not 8.
    CheckForm("5-byte string", EngineString("hello"),
              [](ByteBuilder& b) { b.U32(5).Text("hello").U8(0).U8(0).U8(0); });
    CheckForm("4-byte string", EngineString("abcd"), [](ByteBuilder& b) { b.U32(4).Text("abcd"); });

    // Arrays: count, then the elements, no padding of their own.
    CheckForm("empty array", dynamic_array<int32_t>(kMemTempAlloc),
              [](ByteBuilder& b) { b.U32(0); });
    dynamic_array<int32_t> ints(kMemTempAlloc);
    for (int32_t i : {7, -8, 9})
        ints.push_back(i);
    CheckForm("array of int", ints, [](ByteBuilder& b) { b.U32(3).I32(7).I32(-8).I32(9); });
    // Seven bytes in total, 4 for the count and 3 for the elements. Small elements stay packed and
    // are not widened to four bytes.
    CheckForm("array of UInt8", std::vector<uint8_t>{1, 2, 3},
              [](ByteBuilder& b) { b.U32(3).U8(1).U8(2).U8(3); });
    CheckForm("array of SInt16", std::vector<int16_t>{1, -1},
              [](ByteBuilder& b) { b.U32(2).U16(1).U16(0xFFFF); });
    // Here the padding belongs to the elements: "ab" takes 4 + 2 + 2 bytes and "c" takes 4 + 1 +
    // 3, so the array is 4 + 8 + 8 = 20 bytes long.
    CheckForm("array of strings", Strings{"ab", "c"},
              [](ByteBuilder& b) { b.U32(2).String("ab").String("c"); });
    // The initializer is deliberately out of order. A std::set iterates in ascending order, so 1
    // is stored before 3, and the map below is likewise stored by ascending key.
    CheckForm("set", std::set<int32_t>{3, 1}, [](ByteBuilder& b) { b.U32(2).I32(1).I32(3); });
    CheckForm("map", std::map<int32_t, EngineString>{{2, "bc"}, {1, "a"}},
              [](ByteBuilder& b) { b.U32(2).I32(1).String("a").I32(2).String("bc"); });
    // The two members follow each other directly, 2 + 4 = 6 bytes, whereas in memory the float is
    // normally aligned to 4 and leaves a gap after the int16_t.
    CheckForm("pair", std::pair<int16_t, float>(-5, 2.0f),
              [](ByteBuilder& b) { b.U16(0xFFFB).F32(2.0f); });

    // The 32-bit colour is one "unsigned int": r, g, b, a in memory order.
    ColorRGBA32 color(1, 2, 3, 4);
    // Because the colour is stored as one 32-bit number, a change of byte order reverses all four
    // channels together. Writing four separate bytes would give the same result in only one of the
    // two orders.
    CheckForm("ColorRGBA32", color, [&](ByteBuilder& b) { b.U32(color.AsUInt32()); });
    CheckForm("ColorRGBA", ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f),
              [](ByteBuilder& b) { b.F32(0.25f).F32(0.5f).F32(0.75f).F32(1.0f); });
    CheckForm("Vector2f", Vector2f(1, 2), [](ByteBuilder& b) { b.F32(1).F32(2); });
    CheckForm("Vector3f", Vector3f(1, 2, 3), [](ByteBuilder& b) { b.F32(1).F32(2).F32(3); });
    CheckForm("Vector4f", Vector4f(1, 2, 3, 4),
              [](ByteBuilder& b) { b.F32(1).F32(2).F32(3).F32(4); });
    CheckForm("Quaternionf", Quaternionf(0, 0, 0.5f, 1),
              [](ByteBuilder& b) { b.F32(0).F32(0).F32(0.5f).F32(1); });
    CheckForm("Rectf", Rectf(1, 2, 30, 40),
              [](ByteBuilder& b) { b.F32(1).F32(2).F32(30).F32(40); });
    // Row by row, although memory holds the matrix column by column.
    Matrix4x4f matrix;
    // Each element holds its own memory index, so the expected stream shows directly which element
    // was taken.
    for (int i = 0; i < 16; ++i)
        matrix.m_Data[i] = float(i);
    CheckForm("Matrix4x4f", matrix,
              [](ByteBuilder& b)
              {
                  // Element (row, column) lies at index column * 4 + row, so the first stored row
                  // is 0, 4, 8, 12 and the second is 1, 5, 9, 13.
                  for (int row = 0; row < 4; ++row)
                      for (int column = 0; column < 4; ++column)
                          b.F32(float(column * 4 + row));
              });
}

TEST(StoredForms, BooleansReadAnyNonZeroByteAsTrue)
{
    // Starts as false so that a read which leaves the value alone fails. The byte is 2 because 1
    // would not tell "non-zero" from "equal to one".
    bool value = false;
    ReadValue<BinaryReadTransfer>(Bytes{2}, value);
    EXPECT_TRUE(value);
}

TEST(StoredForms, NamesAreStringsAssignedWithTheReadersLabel)
{
    SharedName name;
    name.Assign("Main Camera", kMemBaseObject);
    // A name has no stored form of its own: its bytes are those of a string with the same text, so
    // the two can be read interchangeably.
    Bytes bytes = WriteValue(name);
    EXPECT_EQ(bytes, ByteBuilder().String("Main Camera").Get());
    SharedName back;
    ReadValue<BinaryReadTransfer>(bytes, back);
    EXPECT_STREQ(back.c_str(), "Main Camera");
    // A common name costs nothing.
    ReadValue<SwappedBinaryReadTransfer>(ByteBuilder(true).String("Transform").Get(), back);
    EXPECT_TRUE(back.IsCommonString());
}

TEST(StoredForms, MatrixAndFourWordRoutines)
{
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m_Data[i] = float(i) + 0.5f;
    // Calls the matrix routine directly and expects the same bytes as the general route, so data
    // written by one can be read by the other.
    Bytes viaRoutine =
        WriteStream(0, [&](BinaryWriteTransfer& transfer) { transfer.TransferMatrix4x4(matrix); });
    EXPECT_EQ(viaRoutine, WriteValue(matrix));
    Matrix4x4f back;
    ReadStream<BinaryReadTransfer>(
        viaRoutine, 0, [&](BinaryReadTransfer& transfer) { transfer.TransferMatrix4x4(back); });
    EXPECT_TRUE(Same(back, matrix));

    Rectf rect(1, 2, 3, 4);
    // The routine gets only the address of the rectangle and handles it as four consecutive 32-bit
    // words. This relies on Rectf holding its four floats side by side in stored order.
    Bytes four =
        WriteStream(0, [&](BinaryWriteTransfer& transfer) { transfer.Transfer4x32(&rect); });
    EXPECT_EQ(four, WriteValue(rect));
    Rectf swapped;
    // The swapped reader must reverse the bytes within each word and keep the order of the words.
    // Reversing the 16 bytes as a whole would return 4, 3, 2, 1.
    ReadStream<SwappedBinaryReadTransfer>(ByteBuilder(true).F32(1).F32(2).F32(3).F32(4).Get(), 0,
                                          [&](SwappedBinaryReadTransfer& transfer)
                                          { transfer.Transfer4x32(&swapped); });
    EXPECT_EQ(swapped, rect);
}

TEST(StoredForms, TypelessDataIsCountBytesAndPadding)
{
    // Five bytes, so that padding is needed: count 4 + data 5 + padding 3 puts the value that
    // follows at offset 12.
    uint8_t block[5] = {9, 8, 7, 6, 5};
    Bytes bytes = WriteStream(0,
                              [&](BinaryWriteTransfer& transfer)
                              {
                                  // The size goes first and the data second, as two calls that
                                  // must stay in this order. The reader below needs the size
                                  // before it can say how many bytes to take.
                                  uint32_t size = sizeof(block);
                                  transfer.TransferTypeless(&size, "image data");
                                  transfer.TransferTypelessData(size, block);
                                  uint32_t after = 0xA1;
                                  transfer.Transfer(after, "after");
                              });
    EXPECT_EQ(bytes, ByteBuilder().U32(5).U8(9).U8(8).U8(7).U8(6).U8(5).Align().U32(0xA1).Get());

    // Read into a destination, or skipped without one; the bytes are never swapped.
    for (bool destination : {true, false})
    {
        uint8_t back[5] = {};
        uint32_t after = 0;
        ReadStream<SwappedBinaryReadTransfer>(
            ByteBuilder(true).U32(5).U8(9).U8(8).U8(7).U8(6).U8(5).Align().U32(0xA1).Get(), 0,
            [&](SwappedBinaryReadTransfer& transfer)
            {
                uint32_t size = 0;
                transfer.TransferTypeless(&size, "image data");
                EXPECT_EQ(size, 5u);
                // With a null destination the call still has to move past the 5 bytes and their
                // padding. If it did not, the next transfer would start inside the block and after
                // would not be 0xA1.
                transfer.TransferTypelessData(size, destination ? back : nullptr);
                transfer.Transfer(after, "after");
            });
        EXPECT_EQ(after, 0xA1u);
        if (destination)
        {
            EXPECT_EQ(std::memcmp(back, block, 5), 0);
        }
    }
}

TEST(StoredForms, ObjectReferencesAreFileAndPathID)
{
    // The object is real and registered under an instance ID, because reading a reference back has
    // to find it by that ID.
    TestReferrer* target = NewTestObject<TestReferrer>();
    TestReferrer* pointer = target;
    int id = target->GetInstanceID();

    // Without kReadWriteFromSerializedFile: the instance ID and path 0.
    CheckForm("reference in memory", pointer, [&](ByteBuilder& b) { b.Reference(id, 0); });
    CheckForm("no reference", static_cast<TestReferrer*>(nullptr),
              [](ByteBuilder& b) { b.Reference(0, 0); });

    // With it, outside a file write or load there is no file to be relative to
    // (the pairs of real files are tested with the persistent manager): the
    // pair (0, 0) is written and nothing is read back.
    {
        Bytes bytes = WriteValue(pointer, kReadWriteFromSerializedFile);
        EXPECT_EQ(bytes, ByteBuilder().Reference(0, 0).Get());
        // Starts out pointing at a live object, so the null expected below can only come from the
        // read. The path ID 10 is non-zero to show that even a filled pair is not resolved here.
        TestReferrer* back = target;
        ReadValue<BinaryReadTransfer>(ByteBuilder().Reference(0, 10).Get(), back,
                                      kReadWriteFromSerializedFile);
        EXPECT_EQ(back, nullptr);
    }

    // A reference to an object of another class resolves to nothing.
    TestNamedAsset* asset = NewTestObject<TestNamedAsset>();
    // The ID in the stream belongs to an existing object, so it is the class that makes the lookup
    // fail. Again the pointer starts non-null to show that it gets cleared.
    TestReferrer* wrong = target;
    ReadValue<BinaryReadTransfer>(ByteBuilder().Reference(asset->GetInstanceID(), 0).Get(), wrong);
    EXPECT_EQ(wrong, nullptr);
    // The checks above are EXPECT and not ASSERT, so a failed one does not return early and leave
    // the two objects behind.
    DestroyTestObjects({target, asset});
}

// Every count read from the stream is checked against the bytes left before
// anything is sized for it: a count the data cannot back empties the
// container, flags the reader once, and every later value reads as zeros.
template <class T>
void CheckRefusedCount(const char* what, uint32_t count, const Bytes& tail)
{
    SCOPED_TRACE(what);
    for (bool swapped : {false, true})
    {
        ByteBuilder bytes(swapped);
        // The count is written in the stream's byte order, but the tail is appended as raw bytes.
        // Building the string from iterators keeps its zero bytes, where a C string would stop at
        // the first.
        bytes.U32(count).Text(std::string(tail.begin(), tail.end()));
        T value{};
        // All bits are set at the start, so the zero expected later proves that the refused read
        // wrote to the variable.
        uint32_t after = 0xFFFFFFFF;
        // Announced inside the loop because each of the two readers reports the error once.
        TestLog::ExpectError(kCorrupted);
        // A generic lambda, since the plain and the swapped reader are different types and the
        // same steps must compile for both.
        auto body = [&](auto& transfer)
        {
            transfer.Transfer(value, "value");
            transfer.Transfer(after, "after");
        };
        ReadResult result = swapped ? ReadStream<SwappedBinaryReadTransfer>(bytes.Get(), 0, body)
                                    : ReadStream<BinaryReadTransfer>(bytes.Get(), 0, body);
        EXPECT_TRUE(result.outOfBounds);
        EXPECT_TRUE(value.empty());
        EXPECT_EQ(after, 0u);
    }
}

TEST(StoredForms, CountsThatTheDataCannotBackAllocateNothing)
{
    // Twelve bytes, the space that the counts below are measured against. Four ints need 16, two
    // doubles need 16, two pairs of ints need 16, and a string of 13 characters is one byte too
    // long.
    const Bytes tail = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    CheckRefusedCount<dynamic_array<int32_t>>("huge array", 0xFFFFFFFF, tail);
    CheckRefusedCount<dynamic_array<int32_t>>("one element too many", 4, tail);
    CheckRefusedCount<std::vector<double>>("array of 8-byte values", 2, tail);
    // Times the 4 bytes of a string's length field, this count is 2^32, which is 0 in 32-bit
    // arithmetic. A bounds check must not be fooled by such a product.
    CheckRefusedCount<Strings>("array of strings", 0x40000000, tail);
    CheckRefusedCount<std::set<int32_t>>("set", 0x7FFFFFFF, tail);
    CheckRefusedCount<std::map<int32_t, int32_t>>("map of 8-byte pairs", 2, tail);
    CheckRefusedCount<EngineString>("string", 13, tail);
    CheckRefusedCount<EngineString>("huge string", 0xFFFFFFF0, tail);
    // Two references need 24 bytes. Measured by a pointer's size in memory, 8 bytes on a 64-bit
    // platform, they would need only 16.
    CheckRefusedCount<dynamic_array<TestReferrer*>>("references take 12 bytes each", 2, tail);
}

TEST(StoredForms, CountsThatTheDataCanBackAreRead)
{
    // Exactly enough bytes: three ints, then nothing.
    dynamic_array<int32_t> ints(kMemTempAlloc);
    // The counterpart of four ints against 12 bytes: here three ints meet exactly 12 bytes, so the
    // limit itself must be accepted.
    ReadResult result =
        ReadValue<BinaryReadTransfer>(ByteBuilder().U32(3).I32(1).I32(2).I32(3).Get(), ints);
    EXPECT_FALSE(result.outOfBounds);
    // ASSERT and not EXPECT, because indexing an array that came out too short would be undefined
    // behaviour.
    ASSERT_EQ(ints.size(), 3u);
    EXPECT_EQ(ints[2], 3);

    // An empty array takes the reader's memory label; a filled one keeps its own.
    dynamic_array<int32_t> empty(kMemDefault);
    ReadValue<BinaryReadTransfer>(ByteBuilder().U32(1).I32(5).Get(), empty);
    EXPECT_EQ(empty.get_memory_label(), kMemBaseObject);
    dynamic_array<int32_t> filled(kMemTempAlloc);
    // Two old elements against one in the stream: reading replaces the contents and shrinks the
    // array, it does not append.
    filled.push_back(1);
    filled.push_back(2);
    ReadValue<BinaryReadTransfer>(ByteBuilder().U32(1).I32(6).Get(), filled);
    EXPECT_EQ(filled.get_memory_label(), kMemTempAlloc);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0], 6);

    // Structured elements: the count is bounded by one byte each at least;
    // elements that run past the end read as zeros.
    Strings strings{"old", "older", "oldest"};
    TestLog::ExpectError(kCorrupted);
    // After the count, 12 bytes are left, so 2 elements pass the first check. "ab" uses 8 of them
    // and the length 9 the last 4, leaving nothing for its characters. The array therefore keeps
    // its size of 2, and its second element becomes empty instead of keeping "older".
    result = ReadValue<BinaryReadTransfer>(ByteBuilder().U32(2).String("ab").U32(9).Get(), strings);
    EXPECT_TRUE(result.outOfBounds);
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0], "ab");
    EXPECT_EQ(strings[1], "");
}
}  // namespace
