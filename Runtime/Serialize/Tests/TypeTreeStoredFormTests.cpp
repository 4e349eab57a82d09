/*
 * Checks how a type tree is read from and written to its two stored forms. File versions up to 9
 * and version 11 hold one record per node in depth-first order, each ending with its child count;
 * version 10 and those from 12 on hold a table of nodes followed by a buffer of names. The helpers
 * build such bytes by hand in either byte order, and Read passes them to the tree and reports
 * where reading stopped. The tests compare the resulting nodes, send a tree through the writer and
 * back, and then feed in malformed, truncated and oversized input that has to be refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Runtime/Serialize/CommonStrings.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIterator.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Set in a name offset, this top bit selects the table of common strings instead of the tree's own
// buffer. The tests use 55 for Base, 222 for int and 795 for size.
constexpr uint32_t kCommon = 0x80000000u;
// Logged when a recursive tree is too deep or has an impossible child count.
const char* const kHeaderInvalid = "Fatal error while reading file. Header is invalid!";

// One recursive-form record in the field set of the file version.
struct Record
{
    std::string type, name;
    // All are stored as 32-bit numbers, although the node keeps isArray in 8 bits and version in
    // 16.
    int32_t byteSize, index, isArray, version, metaFlags, childCount;
};

void PutRecord(ByteBuilder& bytes, int fileVersion, const Record& r)
{
    // Both names are stored as text with a terminating zero and no length, so a record's size
    // depends on its names.
    bytes.Text(r.type).U8(0).Text(r.name).U8(0).I32(r.byteSize);
    // Version 3 stores neither index nor metaFlags, while version 2 has one extra number ahead of
    // the index.
    if (fileVersion == 3)
    {
        bytes.I32(r.isArray).I32(r.version);
    }
    else
    {
        if (fileVersion == 2)
            bytes.I32(0x5EED);  // the ignored value
        bytes.I32(r.index).I32(r.isArray).I32(r.version).I32(r.metaFlags);
    }
    // The count comes last, and the children's records follow directly. It is what conveys the
    // hierarchy, as no level is stored.
    bytes.I32(r.childCount);
}

// Base (TestThing) { int m_Value; vector m_List { Array (isArray) { int size; UInt8 data } } }
// in depth-first order; "SInt32" is stored as such and read as "int".
const Record kRecords[] = {
    {"TestThing", "Base", -1, 0, 0, 3, 0x0, 2},
    {"SInt32", "m_Value", 4, 1, 0, 1, 0x10, 0},
    {"vector", "m_List", -1, 2, 0, 1, 0x8000, 1},
    {"Array", "Array", -1, 3, 0x101, 0x10001, 0x4000, 2},
    {"int", "size", 4, 4, 0, 1, 0, 0},
    {"UInt8", "data", 1, 5, 0, 1, 0, 0},
};

Bytes RecursiveBytes(int fileVersion, bool bigEndian)
{
    ByteBuilder bytes(bigEndian);
    for (const Record& record : kRecords)
        PutRecord(bytes, fileVersion, record);
    return bytes.Get();
}

bool Read(TypeTree& tree, const Bytes& bytes, int fileVersion, bool swap,
          const uint8_t** stop = nullptr)
{
    // ReadStored moves this pointer forward, so a copy is passed and its final position is handed
    // to callers who ask for it.
    const uint8_t* read = bytes.data();
    bool ok = tree.ReadStored(read, bytes.data() + bytes.size(), fileVersion, swap);
    if (stop != nullptr)
        *stop = read;
    return ok;
}

TEST(TypeTreeStoredForm, RecursiveFormInEveryRecordLayout)
{
    // Version 10 is missing on purpose of the form: it uses the blob form, which a test below
    // covers.
    const int versions[] = {1, 2, 3, 4, 9, 11};
    for (int version : versions)
    {
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(testing::Message()
                         << "version " << version << (bigEndian ? " swapped" : ""));
            Bytes bytes = RecursiveBytes(version, bigEndian);
            TypeTree tree;
            const uint8_t* stop;
            ASSERT_TRUE(Read(tree, bytes, version, bigEndian, &stop));
            EXPECT_EQ(stop, bytes.data() + bytes.size());
            ASSERT_EQ(tree.GetNodeCount(), 6);
            // Derived from the child counts 2, 0, 1, 2, 0, 0: the root's two children are nodes 1
            // and 2, and the array's two are nodes 4 and 5.
            const uint8_t levels[] = {0, 1, 1, 2, 3, 3};
            for (int i = 0; i < 6; ++i)
            {
                const TypeTreeNode& node = tree.GetNode(i);
                const Record& record = kRecords[i];
                EXPECT_EQ(node.level, levels[i]) << i;
                EXPECT_EQ(node.byteSize, record.byteSize) << i;
                // The Array record tests the narrowing: 0x101 becomes 1 here, and its version
                // 0x10001 becomes 1 in the next check.
                EXPECT_EQ(node.isArray, uint8_t(record.isArray)) << i;
                EXPECT_EQ(node.version, uint16_t(record.version)) << i;
                // Version 3 has no index in its records, so the node gets -1, and its flags get 0.
                EXPECT_EQ(node.index, version == 3 ? -1 : record.index) << i;
                EXPECT_EQ(node.metaFlags, version == 3 ? 0u : uint32_t(record.metaFlags)) << i;
                EXPECT_STREQ(tree.GetFieldName(i), record.name.c_str()) << i;
            }
            EXPECT_STREQ(tree.GetTypeName(1), "int");
            // Compares pointers, not text: the translated name has to refer to the shared string.
            EXPECT_EQ(tree.GetTypeName(1), CommonString(int));
            EXPECT_EQ(tree.GetNode(4).fieldName, kCommon | 795);
            EXPECT_EQ(tree.GetNode(4).typeName, kCommon | 222);
        }
    }
}

TEST(TypeTreeStoredForm, UInt32TypeNamesReadAsUnsignedInt)
{
    ByteBuilder bytes;
    // With a child count of 0 this one record is a whole tree.
    PutRecord(bytes, 9, {"UInt32", "m_Mask", 4, 0, 0, 1, 0, 0});
    TypeTree tree;
    ASSERT_TRUE(Read(tree, bytes.Get(), 9, false));
    EXPECT_EQ(tree.GetTypeName(0), CommonString(unsigned_int));
}

// The blob form of a tree: Base (TestThing) { int m_Value; TestThing m_Other }.
Bytes BlobBytes(bool bigEndian)
{
    ByteBuilder bytes(bigEndian);
    // The length is given because the text contains zeros. The names take 10, 8 and 8 bytes, so
    // they start at offsets 0, 10 and 18.
    const std::string buffer("TestThing\0m_Value\0m_Other\0", 26);
    bytes.U32(3).U32(uint32_t(buffer.size()));
    // Each node takes 24 bytes: version in two, level and isArray in one each, then type name,
    // field name, size, index and flags in four each.
    bytes.U16(2).U8(0).U8(0).U32(0).U32(kCommon | 55).I32(8).I32(0).U32(0x8000);
    bytes.U16(1).U8(1).U8(0).U32(kCommon | 222).U32(10).I32(4).I32(1).U32(0x4000);
    // The type name offset is 0 as in the root, so both nodes share one string in the buffer.
    bytes.U16(7).U8(1).U8(1).U32(0).U32(18).I32(4).I32(2).U32(0x200000);
    bytes.Text(buffer);
    return bytes.Get();
}

TEST(TypeTreeStoredForm, BlobFormForVersionTenAndAboveEleven)
{
    for (int version : {10, 12, 15})
    {
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(testing::Message()
                         << "version " << version << (bigEndian ? " swapped" : ""));
            Bytes bytes = BlobBytes(bigEndian);
            bytes.push_back(0xAB);  // what follows the tree in the file
            TypeTree tree;
            const uint8_t* stop;
            ASSERT_TRUE(Read(tree, bytes, version, bigEndian, &stop));
            // The reader has to stop in front of the extra byte, as the tree's length follows from
            // its two counts and not from the end of the data.
            EXPECT_EQ(stop, bytes.data() + bytes.size() - 1);
            ASSERT_EQ(tree.GetNodeCount(), 3);
            EXPECT_STREQ(tree.GetTypeName(0), "TestThing");
            EXPECT_EQ(tree.GetFieldName(0), CommonString(Base));
            EXPECT_EQ(tree.GetTypeName(1), CommonString(int));
            EXPECT_STREQ(tree.GetFieldName(2), "m_Other");
            EXPECT_EQ(tree.GetTypeName(2), tree.GetTypeName(0));
            const TypeTreeNode& other = tree.GetNode(2);
            EXPECT_EQ(other.version, 7);
            EXPECT_EQ(other.level, 1);
            EXPECT_EQ(other.isArray, 1);
            EXPECT_EQ(other.byteSize, 4);
            EXPECT_EQ(other.index, 2);
            EXPECT_EQ(other.metaFlags, 0x200000u);
            EXPECT_EQ(tree.GetNode(0).version, 2);
            EXPECT_EQ(tree.GetNode(1).metaFlags, 0x4000u);

            // Written back in the same form, byte for byte.
            dynamic_array<uint8_t> written(kMemTempAlloc);
            tree.WriteStored(written, version, bigEndian);
            // Compared with freshly built bytes, since the input above carries the extra byte.
            EXPECT_EQ(Bytes(written.begin(), written.end()), BlobBytes(bigEndian));
        }
    }
}

TEST(TypeTreeStoredForm, EveryFormRoundTripsThroughItsWriter)
{
    TypeTree source;
    ASSERT_TRUE(Read(source, RecursiveBytes(9, false), 9, false));
    // Versions 10 and 14 take the tree through the blob form and the others through records, so a
    // tree read from one form is also written in the other.
    for (int version : {2, 3, 5, 10, 11, 14})
    {
        for (bool swap : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (swap ? " swapped" : ""));
            dynamic_array<uint8_t> written(kMemTempAlloc);
            source.WriteStored(written, version, swap);
            TypeTree copy;
            Bytes bytes(written.begin(), written.end());
            ASSERT_TRUE(Read(copy, bytes, version, swap));
            ASSERT_EQ(copy.GetNodeCount(), source.GetNodeCount());
            for (int i = 0; i < copy.GetNodeCount(); ++i)
            {
                const TypeTreeNode& a = source.GetNode(i);
                const TypeTreeNode& b = copy.GetNode(i);
                EXPECT_EQ(b.level, a.level) << i;
                EXPECT_EQ(b.byteSize, a.byteSize) << i;
                EXPECT_EQ(b.isArray, a.isArray) << i;
                EXPECT_EQ(b.version, a.version) << i;
                // Index and flags are lost in version 3, so the defaults are expected there
                // instead of the source's values.
                EXPECT_EQ(b.index, version == 3 ? -1 : a.index) << i;
                EXPECT_EQ(b.metaFlags, version == 3 ? 0u : a.metaFlags) << i;
                // Compared as text, because each tree keeps its own copy of names that are not
                // common.
                EXPECT_STREQ(copy.GetTypeName(i), source.GetTypeName(i)) << i;
                EXPECT_STREQ(copy.GetFieldName(i), source.GetFieldName(i)) << i;
            }
        }
    }
}

TEST(TypeTreeStoredForm, MalformedBlobsFail)
{
    // Thing starts at offset 0, m_Value at 6 and abc at 14. The given length of 17 leaves out the
    // literal's final zero.
    const std::string buffer("Thing\0m_Value\0abc", 17);  // "abc" is not terminated
    struct Case
    {
        const char* what;
        // Written as they stand, whatever data follows. In the first case 0x0AAAAAAB * 24 is 2^32
        // + 8, so a 32-bit product would be 8 and look as if it fitted.
        uint32_t count, bufferSize;
        std::vector<std::array<uint32_t, 3>> nodes;  // level, typeName, fieldName
    } cases[] = {
        {"count times 24 wraps in 32 bits", 0x0AAAAAABu, 0, {{0, kCommon | 55, kCommon | 55}}},
        {"buffer size past the end", 1, 0xFFFFFFF0u, {{0, kCommon | 55, kCommon | 55}}},
        {"no node", 0, 17, {}},
        {"own name offset past the buffer", 1, 17, {{0, 17, kCommon | 55}}},
        {"own name without a terminator", 1, 17, {{0, 0, 14}}},
        {"common name offset past the table", 1, 17, {{0, kCommon | 1043, 0}}},
        {"root below level 0", 1, 17, {{1, 0, 6}}},
        {"a second root", 2, 17, {{0, 0, 6}, {0, 0, 6}}},
        {"a level skipped", 2, 17, {{0, 0, 6}, {2, 0, 6}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ByteBuilder bytes;
        bytes.U32(c.count).U32(c.bufferSize);
        // The level has to be 0 for the first node and above 0 for the others, and may grow by no
        // more than one from a node to the next.
        for (const auto& node : c.nodes)
            bytes.U16(1).U8(uint8_t(node[0])).U8(0).U32(node[1]).U32(node[2]).I32(4).I32(0).U32(0);
        bytes.Text(buffer);
        TypeTree tree;
        EXPECT_FALSE(Read(tree, bytes.Get(), 15, false));
        // After a failure the tree holds just its root node, not the nodes read so far.
        EXPECT_EQ(tree.GetNodeCount(), 1);
    }
    // The last own name may end exactly at the buffer's end.
    ByteBuilder good;
    // Uses the same buffer with valid offsets. The unterminated abc does no harm as long as no
    // name refers to it.
    good.U32(1).U32(17).U16(1).U8(0).U8(0).U32(0).U32(6).I32(4).I32(0).U32(0).Text(buffer);
    TypeTree tree;
    ASSERT_TRUE(Read(tree, good.Get(), 15, false));
    EXPECT_STREQ(tree.GetFieldName(0), "m_Value");
}

TEST(TypeTreeStoredForm, EveryTruncationFails)
{
    for (int version : {2, 3, 9, 15})
    {
        Bytes whole =
            TypeTree::IsBlobForm(version) ? BlobBytes(false) : RecursiveBytes(version, false);
        // Runs through each shorter length, including 0, so the cuts fall inside names and numbers
        // as well as between records.
        for (size_t length = 0; length < whole.size(); ++length)
        {
            Bytes cut(whole.begin(), whole.begin() + length);
            TypeTree tree;
            EXPECT_FALSE(Read(tree, cut, version, false))
                << "version " << version << ", " << length << " bytes";
        }
    }
}

// A chain of nodes, each the only child of the one before.
Bytes Chain(int depth, int32_t lastChildCount)
{
    ByteBuilder bytes;
    // A depth of 49 writes 50 records. The last one carries the given count, and no records follow
    // it even when that count is not 0.
    for (int level = 0; level <= depth; ++level)
        PutRecord(bytes, 9, {"int", "x", 4, 0, 0, 1, 0, level < depth ? 1 : lastChildCount});
    return bytes.Get();
}

TEST(TypeTreeStoredForm, RecursiveDepthAndChildCountLimits)
{
    TypeTree tree;
    // Levels 0 to 49 are accepted, and one more level is refused below.
    ASSERT_TRUE(Read(tree, Chain(49, 0), 9, false));
    EXPECT_EQ(tree.GetNode(49).level, 49);
    EXPECT_EQ(tree.GetNodeCount(), 50);

    TestLog::ExpectError(kHeaderInvalid);
    EXPECT_FALSE(Read(tree, Chain(50, 0), 9, false));

    // Just above the limit and below zero. The root's count alone must cause the refusal, and the
    // message is expected anew for each read.
    for (int32_t count : {5001, -1})
    {
        TestLog::ExpectError(kHeaderInvalid);
        EXPECT_FALSE(Read(tree, Chain(0, count), 9, false)) << count;
    }
}
}  // namespace
