/*
 * Reads stored bytes through the type tree that describes them, into values whose layout may
 * differ from the stored one. Many tests take the tree from Generate and the bytes from WriteValue
 * on one struct, then let ReadMatched fill another; the rest build the tree or the bytes by hand
 * to reach layouts a writer would not produce. The fixture registers the builtin conversions
 * before each test and clears them after it, and reads that change a field's type depend on that
 * table. Tests of oversized counts announce the expected log error before the read, then check
 * both the failed result and the value left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector3.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Expected by the tests in which a stored count leads past the object's data. Both lines of the
// text belong to one log message.
const char* const kCorrupted =
    "The file 'none' is corrupted! Remove it and launch tavix again!\n[Position out of bounds!]";

// The layout a file was written with...
struct OldThing
{
    int count = 0;
    std::vector<EngineString> notes;
    EngineString title;
    Vector3f position;
    // Read back as m_Current, but only when the former name is registered.
    int legacy = 0;
    dynamic_array<int> list;
    bool flag = false;
    std::map<int, EngineString> table;

    // NewThing returns the same type name, and the renaming of m_Legacy is registered under it.
    static const char* GetTypeString() { return "Thing"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "m_Count");
        transfer.Transfer(notes, "m_Notes");
        transfer.Transfer(title, "m_Title");
        transfer.Transfer(position, "m_Position");
        transfer.Transfer(legacy, "m_Legacy");
        transfer.Transfer(list, "m_List");
        transfer.Transfer(flag, "m_Flag");
        // The flag takes one byte, so the padding here brings the table back to a four-byte
        // boundary.
        transfer.Align();
        transfer.Transfer(table, "m_Table");
    }
};

// ...and the layout of the running code: reordered, one field renamed, one
// turned from int into float, one dropped and one added.
struct NewThing
{
    Vector3f position;
    EngineString title;
    // Stored as int, so filling it takes the registered int to float conversion.
    float count = 0;
    int current = 0;
    // No stored field has this name, so 42 has to survive the read.
    int added = 42;
    bool flag = false;
    dynamic_array<int> list;
    std::map<int, EngineString> table;
    // Both start as the opposite of what the test expects, so a flag that was not assigned would
    // show up as a failure.
    bool readCount = false, readAdded = true;

    static const char* GetTypeString() { return "Thing"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "m_Position");
        transfer.Transfer(title, "m_Title");
        transfer.Transfer(count, "m_Count");
        // The answer concerns the latest Transfer call, so it has to be fetched before the next
        // field is transferred.
        readCount = transfer.DidReadLastField();
        transfer.Transfer(current, "m_Current");
        transfer.Transfer(added, "m_Added");
        readAdded = transfer.DidReadLastField();
        transfer.Transfer(flag, "m_Flag");
        transfer.Align();
        transfer.Transfer(list, "m_List");
        transfer.Transfer(table, "m_Table");
    }
};

template <class T>
void Generate(T& value, TypeTree& tree)
{
    // Drops the nodes of an earlier use, so a tree can be generated again. The value's own
    // Transfer then names the fields, which keeps the tree in step with what WriteValue stores for
    // the same type.
    tree.Reset();
    TypeTreeTransfer generator(tree, kNoTransferOptions, nullptr, 0);
    generator.Transfer(value, "Base");
}

class TypeTreeReadTransferTest : public testing::Test
{
protected:
    // The conversions sit in a table outside the transfer object, where FindTypeConverter looks
    // them up, so they have to be there before a test reads and be removed afterwards.
    void SetUp() override { RegisterBuiltinConversions(); }
    void TearDown() override { ClearBuiltinConversions(); }
};

TEST_F(TypeTreeReadTransferTest, ReadsAChangedLayoutFieldByFieldByName)
{
    OldThing old;
    old.count = 7;
    // NewThing does not ask for the notes. Their strings differ in length, so the reader has to
    // walk them to find what follows.
    old.notes = {"one", "three", ""};
    old.title = "Hello";
    old.position = Vector3f(1.5f, -2, 3);
    old.legacy = 99;
    old.list.push_back(10);
    old.list.push_back(-20);
    old.flag = true;
    old.table = {{1, "a"}, {5, "bcdef"}};
    TypeTree tree;
    Generate(old, tree);
    Bytes bytes = WriteValue(old);

    // This registry is local and handed to the read, so the global one stays untouched. The
    // arguments are the enclosing type, the stored name and the current name.
    RenamedFieldRegistry renamed;
    renamed.Register("Thing", "m_Legacy", "m_Current");
    // With blocks of 4 bytes the 12-byte position spans several blocks, while 256 bytes hold the
    // whole object. The result must not depend on where the blocks end.
    for (size_t blockSize : {4, 16, 256})
    {
        SCOPED_TRACE(blockSize);
        NewThing thing;
        // An element that is already there must be replaced: two stored elements have to give size
        // 2, not 3.
        thing.list.push_back(5);
        ASSERT_TRUE(ReadMatched(tree, bytes, thing, kNoTransferOptions, &renamed, blockSize));
        EXPECT_EQ(thing.position, Vector3f(1.5f, -2, 3));
        EXPECT_EQ(thing.title, "Hello");
        EXPECT_EQ(thing.count, 7.0f);
        EXPECT_TRUE(thing.readCount);
        EXPECT_EQ(thing.current, 99);
        EXPECT_EQ(thing.added, 42);
        EXPECT_FALSE(thing.readAdded);
        EXPECT_TRUE(thing.flag);
        ASSERT_EQ(thing.list.size(), 2u);
        EXPECT_EQ(thing.list[0], 10);
        EXPECT_EQ(thing.list[1], -20);
        EXPECT_EQ(thing.table, old.table);
    }

    // Without the former name the renamed field is not found.
    NewThing thing;
    // Neither the default 0 nor the stored 99, so finding -1 afterwards proves that the field was
    // left alone.
    thing.current = -1;
    // The read still succeeds, and m_Count is still converted: a field that cannot be matched does
    // not fail the object.
    ASSERT_TRUE(ReadMatched(tree, bytes, thing));
    EXPECT_EQ(thing.current, -1);
    EXPECT_EQ(thing.count, 7.0f);
}

template <const char* kField>
struct Renamed
{
    // The field's name is the template argument, so two instantiations share the type name and
    // differ in nothing but that name.
    int value = 0;
    static const char* GetTypeString() { return "RenamedThing"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, kField);
    }
};
// Named arrays are needed here because a string literal cannot be a template argument for a const
// char* parameter.
constexpr char kOldName[] = "m_Before";
constexpr char kNewName[] = "m_After";

// A stored object whose last field is followed by its alignment...
struct PaddedThing
{
    int count = 0;
    bool flag = false;

    static const char* GetTypeString() { return "Padded"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "m_Count");
        transfer.Transfer(flag, "m_Flag");
        // Four bytes of count and one of flag are followed by three of padding, which gives the 8
        // bytes the test asserts.
        transfer.Align();
    }
};

// ...read by code that asks for its first field only.
struct CountOnly
{
    int count = 0;

    // The same type name as the stored struct, so the two differ only in the fields they ask for.
    static const char* GetTypeString() { return "Padded"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "m_Count");
    }
};

// The read ends at the end of the stored object, whatever the code asked for.
template <class T>
size_t ReadEnd(const TypeTree& tree, const Bytes& bytes)
{
    // Blocks of 4 bytes put the count in the first block and the flag with its padding in the
    // second, so CountOnly asks for nothing from the last block. The blocks are declared before
    // the transfer and so outlive it.
    BlockedBytes blocks(bytes, 4);
    TypeTreeReadTransfer transfer(tree, 0, bytes.size(), kNoTransferOptions, kMemBaseObject);
    // The reader needs its cache and range before the first Transfer call, and EndRead then
    // reports the position it reached.
    transfer.GetCachedReader().InitRead(blocks.GetCache(), 0, bytes.size());
    T value;
    transfer.Transfer(value, "Base");
    // The number is fixed here, so callers have to store a count of 5.
    EXPECT_EQ(value.count, 5);
    return transfer.GetCachedReader().EndRead();
}

TEST_F(TypeTreeReadTransferTest, TheReadEndsAfterTheFinalAlignment)
{
    PaddedThing padded;
    padded.count = 5;
    padded.flag = true;
    TypeTree tree;
    Generate(padded, tree);
    const Bytes bytes = WriteValue(padded);
    // Makes sure the padding was written, as the comparisons below would otherwise say nothing
    // about it.
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(ReadEnd<PaddedThing>(tree, bytes), bytes.size());
    // The code consumes 4 of the 8 bytes, yet the end has to be 8, so that whatever follows the
    // object would be read from the right place.
    EXPECT_EQ(ReadEnd<CountOnly>(tree, bytes), bytes.size());
}

TEST_F(TypeTreeReadTransferTest, FormerNamesFromTheGlobalRegistry)
{
    Renamed<kOldName> old;
    old.value = 31;
    TypeTree tree;
    Generate(old, tree);
    Bytes bytes = WriteValue(old);
    Renamed<kNewName> renamed;
    // No requested field matches, which still counts as a successful read and leaves the value at
    // 0.
    ASSERT_TRUE(ReadMatched(tree, bytes, renamed));
    EXPECT_EQ(renamed.value, 0);

    // Looked up under the enclosing field's type name.
    RegisterRenamedField("OtherThing", kOldName, kNewName);
    // The enclosing type is RenamedThing, so an entry under OtherThing does not apply even though
    // both field names fit.
    ASSERT_TRUE(ReadMatched(tree, bytes, renamed));
    EXPECT_EQ(renamed.value, 0);
    // The object, tree and bytes are the same as before, so the new entry alone turns 0 into 31.
    RegisterRenamedField("RenamedThing", kOldName, kNewName);
    ASSERT_TRUE(ReadMatched(tree, bytes, renamed));
    EXPECT_EQ(renamed.value, 31);
}

// One layout in two generations: a 64-bit value narrowed to int (no
// converter) and an int ratio turned into float.
template <class Value, class Ratio>
struct NumberLayout
{
    Value value = 0;
    Ratio ratio = 0;
    dynamic_array<int> list;
    static const char* GetTypeString() { return "Numbers"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "m_Value");
        transfer.Transfer(ratio, "m_Ratio");
        transfer.Transfer(list, "m_List");
    }
};
using Wide = NumberLayout<int64_t, int>;
using Narrow = NumberLayout<int, float>;

TEST_F(TypeTreeReadTransferTest, FieldsWithoutConverterKeepTheirValuesAndEmptyArraysEmpty)
{
    Wide wide;
    // The low 32 bits of this number are zero, so a plain truncating copy would leave 0 in the int
    // instead of the 5 set below.
    wide.value = int64_t(1) << 40;
    wide.ratio = -3;
    TypeTree tree;
    Generate(wide, tree);
    Narrow narrow;
    narrow.value = 5;
    // The stored list is empty. That differs from a list that is absent: a stored count of 0 has
    // to clear these two elements.
    narrow.list.push_back(1);
    narrow.list.push_back(2);
    ASSERT_TRUE(ReadMatched(tree, WriteValue(wide), narrow));
    EXPECT_EQ(narrow.value, 5);  // SInt64 to int: no converter
    // Getting -3 also shows that all eight bytes of the unconverted value were passed over before
    // the ratio was read.
    EXPECT_EQ(narrow.ratio, -3.0f);
    EXPECT_EQ(narrow.list.size(), 0u);

    // The lookup depends on the direction: int to float exists and was used above, while float to
    // int gives null.
    EXPECT_EQ(FindTypeConverter("SInt64", "int"), nullptr);
    EXPECT_EQ(FindTypeConverter("float", "int"), nullptr);
    EXPECT_EQ(FindTypeConverter("double", "UInt64"), nullptr);
    EXPECT_EQ(FindTypeConverter("int", "double"), nullptr);
}

// A stored tree Base (Holder) { <type> v } over one value.
struct Stored
{
    TypeTree tree;
    Bytes bytes;
    Stored(const char* type, int width, uint64_t bits, bool bigEndian)
    {
        tree.SetTypeName(0, "Holder");
        tree.SetFieldName(0, "Base");
        // The root holds a single field, so its size equals that of the field.
        tree.GetNode(0).byteSize = width;
        // The node is kept as an index and fetched anew for each change, so no reference to it is
        // held across the calls.
        int v = tree.AddChildNode(0);
        tree.SetTypeName(v, type);
        tree.SetFieldName(v, "v");
        tree.GetNode(v).byteSize = width;
        // Emits the value one byte at a time, independently of the host's order. For 0x0102 with
        // width 2, the shifts 0 and 8 give 02 01, and the big-endian shifts 8 and 0 give 01 02.
        for (int i = 0; i < width; ++i)
            bytes.push_back(uint8_t(bits >> (8 * (bigEndian ? width - 1 - i : i))));
    }
};

// The requested value's bytes, zero-extended, after the registered conversion.
uint64_t Convert(const Stored& stored, const char* storedType, const char* requestedType,
                 int requestedWidth, uint32_t options)
{
    // Opens the two nested fields by hand, so the converter finds the reader at the stored value.
    // It can then be called directly, without a struct of the requested type.
    BlockedBytes blocks(stored.bytes, 16);
    TypeTreeReadTransfer transfer(stored.tree, 0, stored.bytes.size(), options, kMemBaseObject);
    transfer.GetCachedReader().InitRead(blocks.GetCache(), 0, stored.bytes.size());
    transfer.BeginField("Base", "Holder", nullptr, true);
    transfer.BeginField("v", storedType, nullptr, false);
    ConversionFunction convert = FindTypeConverter(storedType, requestedType);
    // Starts at zero because a converter for a narrow type writes just the low bytes on a
    // little-endian host.
    uint64_t bits = 0;
    // An ASSERT cannot be used in a function that returns a value, so the missing converter is
    // reported here and the call is guarded separately.
    EXPECT_NE(convert, nullptr) << storedType << " to " << requestedType;
    if (convert != nullptr)
    {
        EXPECT_TRUE(convert(&bits, transfer));
    }
    // The two calls close v and then Base, matching the two BeginField calls above.
    transfer.EndField();
    transfer.EndField();
    // Width 2 gives the mask 0xFFFF. Width 8 is left out because shifting a 64-bit number by 64 is
    // undefined.
    if (requestedWidth < 8)
        bits &= (uint64_t(1) << (8 * requestedWidth)) - 1;
    return bits;
}

TEST_F(TypeTreeReadTransferTest, EveryBuiltinConversion)
{
    struct Type
    {
        const char* name;
        int width;
    };
    // The nine entries give the columns of every row's expected array, so a change of order here
    // has to be made in all rows.
    const Type requested[] = {{"UInt64", 8},       {"SInt64", 8}, {"int", 4},
                              {"unsigned int", 4}, {"UInt16", 2}, {"SInt16", 2},
                              {"UInt8", 1},        {"SInt8", 1},  {"bool", 1}};
    // Signed sources are sign-extended and unsigned ones zero-extended: 0xFF as SInt8 becomes
    // 0xFFFF in 16 bits, as UInt8 it stays 0xFF. Narrowing keeps the low bytes. For bool the whole
    // stored value is compared with zero, so 0x100000000 gives 0 as int but 1 as bool.
    struct Row
    {
        Type stored;
        uint64_t value;
        uint64_t expected[9];  // in the order of `requested`
    } rows[] = {
        {{"UInt64", 8},
         0x8000000100000180u,
         {0x8000000100000180u, 0x8000000100000180u, 0x180, 0x180, 0x180, 0x180, 0x80, 0x80, 1}},
        {{"UInt64", 8}, 0x100000000u, {0x100000000u, 0x100000000u, 0, 0, 0, 0, 0, 0, 1}},
        {{"int", 4},
         0xFFFFFFFE,
         {0xFFFFFFFFFFFFFFFEu, 0xFFFFFFFFFFFFFFFEu, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFE, 0xFFFE, 0xFE,
          0xFE, 1}},
        {{"int", 4}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{"unsigned int", 4},
         0x80000001,
         {0x80000001, 0x80000001, 0x80000001, 0x80000001, 0x0001, 0x0001, 0x01, 0x01, 1}},
        {{"UInt16", 2}, 0x8001, {0x8001, 0x8001, 0x8001, 0x8001, 0x8001, 0x8001, 0x01, 0x01, 1}},
        {{"SInt16", 2},
         0x8001,
         {0xFFFFFFFFFFFF8001u, 0xFFFFFFFFFFFF8001u, 0xFFFF8001, 0xFFFF8001, 0x8001, 0x8001, 0x01,
          0x01, 1}},
        {{"UInt8", 1}, 0xFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1}},
        {{"SInt8", 1},
         0xFF,
         {0xFFFFFFFFFFFFFFFFu, 0xFFFFFFFFFFFFFFFFu, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF, 0xFFFF, 0xFF,
          0xFF, 1}},
        {{"SInt8", 1}, 0x02, {2, 2, 2, 2, 2, 2, 2, 2, 1}},
        {{"bool", 1}, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{"bool", 1}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (bool bigEndian : {false, true})
    {
        // The option changes together with the order of the stored bytes, so the same expected
        // numbers serve both passes.
        uint32_t options = bigEndian ? kSwapEndianess : kNoTransferOptions;
        for (const Row& row : rows)
        {
            Stored stored(row.stored.name, row.stored.width, row.value, bigEndian);
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(Convert(stored, row.stored.name, requested[i].name, requested[i].width,
                                  options),
                          row.expected[i])
                    << row.stored.name << " " << std::hex << row.value << " to "
                    << requested[i].name << (bigEndian ? " swapped" : "");
        }

        // The floating-point pairs.
        auto asFloat = [](uint64_t bits)
        {
            float value;
            // Convert returns the float's bit pattern in the low four bytes. Copying the bytes
            // keeps the pattern, where a cast would convert the number.
            uint32_t low = uint32_t(bits);
            std::memcpy(&value, &low, 4);
            return value;
        };
        auto asDouble = [](uint64_t bits)
        {
            double value;
            std::memcpy(&value, &bits, 8);
            return value;
        };
        uint64_t bits;
        double tenth = 0.1;
        std::memcpy(&bits, &tenth, 8);
        EXPECT_EQ(
            asFloat(Convert(Stored("double", 8, bits, bigEndian), "double", "float", 4, options)),
            0.1f);
        // Widening a float is exact, so the expected result below is double(0.1f), which is not
        // the same number as the double 0.1.
        float quarter = 0.1f;
        uint32_t quarterBits;
        std::memcpy(&quarterBits, &quarter, 4);
        EXPECT_EQ(asDouble(Convert(Stored("float", 4, quarterBits, bigEndian), "float", "double", 8,
                                   options)),
                  double(0.1f));
        EXPECT_EQ(asFloat(Convert(Stored("int", 4, 7, bigEndian), "int", "float", 4, options)),
                  7.0f);
        // A float has 24 significant bits and cannot hold 2^24 + 1, so -16777217 rounds to the
        // even neighbour -16777216. The cast to uint32_t keeps the negative number's 32-bit
        // pattern.
        EXPECT_EQ(asFloat(Convert(Stored("int", 4, uint32_t(-16777217), bigEndian), "int", "float",
                                  4, options)),
                  -16777216.0f);
    }
}

// Base (Thing) { vector m_Junk { Array { int size; <element> data } }; int m_Value }
struct JunkTree
{
    TypeTree tree;
    JunkTree(const char* elementType, int32_t elementSize, uint32_t elementFlags = 0,
             bool withChild = false)
    {
        tree.SetTypeName(0, "Thing");
        tree.SetFieldName(0, "Base");
        // The array stands before m_Value, so a reader that wants just the value has to get past
        // the array first. A size of -1 marks a node without a fixed size.
        int junk = Add(0, "vector", "m_Junk", -1);
        int array = Add(junk, "Array", "Array", -1);
        tree.GetNode(array).isArray = 1;
        // The count is added before the element node, since the order of the children is the order
        // of the stored data.
        Add(array, "int", "size", 4);
        int data = Add(array, elementType, "data", elementSize);
        tree.GetNode(data).metaFlags = elementFlags;
        // The element keeps its variable size but holds one 4-byte int, so its extent has to be
        // found through its child.
        if (withChild)
            Add(data, "int", "x", 4);
        Add(0, "int", "m_Value", 4);
    }
    int Add(int parent, const char* type, const char* name, int32_t byteSize)
    {
        int node = tree.AddChildNode(parent);
        tree.SetTypeName(node, type);
        tree.SetFieldName(node, name);
        tree.GetNode(node).byteSize = byteSize;
        return node;
    }
};

struct JustValue
{
    // Differs from both expected results, 1234 and 0, so the test can tell that the read assigned
    // the field even when it failed.
    int value = -1;
    static const char* GetTypeString() { return "Thing"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "m_Value");
    }
};

TEST_F(TypeTreeReadTransferTest, SkippingAHugeStoredCountStopsAtTheObjectsEnd)
{
    struct Case
    {
        const char* what;
        JunkTree stored;
        Bytes bytes;
        int value;
        // Says whether the read logs the error and fails. The fixed case needs 64 bits: 0xFFFFFFFF
        // elements of 4 bytes make 0x3FFFFFFFC, which cut to 32 bits would be -4. The variable
        // case asks for 0x80000000 times 4 bytes, which would wrap to 0. The aligned case takes 4
        // bytes per element, so its 8 data bytes end after two.
        bool flagged;
    } cases[] = {
        // Elements that take no bytes: the value follows the count.
        {"empty elements", JunkTree("Empty", -1), ByteBuilder().U32(0x7FFFFFFF).I32(1234).Get(),
         1234, false},
        // Aligned one-byte elements over zeros: the walk ends with the data.
        {"aligned elements", JunkTree("UInt8", 1, kFieldAlignAfter),
         ByteBuilder().U32(0xFFFFFFFF).I32(0).I32(0).Get(), 0, true},
        // Variable elements of four bytes each, past the data.
        {"variable elements", JunkTree("Wrapper", -1, 0, true),
         ByteBuilder().U32(0x80000000).I32(0).I32(0).Get(), 0, true},
        // Fixed elements: one unsigned 64-bit product, far past the end.
        {"fixed elements", JunkTree("int", 4), ByteBuilder().U32(0xFFFFFFFF).I32(77).Get(), 0,
         true},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The expectation has to be in place before the read that logs the message.
        if (c.flagged)
            TestLog::ExpectError(kCorrupted);
        JustValue value;
        EXPECT_EQ(ReadMatched(c.stored.tree, c.bytes, value), !c.flagged);
        EXPECT_EQ(value.value, c.value);
    }
}

struct Rows
{
    std::vector<dynamic_array<int>> rows;
    static const char* GetTypeString() { return "Thing"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rows, "m_Rows");
    }
};

// A crafted tree gives the rows (which hold arrays) the fixed size 0, so every
// row reads the same stored row again: each count is backed by the data, but
// their product is not. Every element made must be backed by a stored byte.
TEST_F(TypeTreeReadTransferTest, ElementsMadeInOneObjectAreBoundedByItsStoredSize)
{
    Rows layout;
    TypeTree tree;
    // An empty value is enough, because the tree describes the element type even when there are no
    // elements.
    Generate(layout, tree);
    int row = -1;
    // The levels are Base 0, m_Rows 1, Array 2 and the row 3. The ints inside a row are also named
    // data but lie deeper, so the level tells the two apart.
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        if (tree.GetNode(i).level == 3 && std::strcmp(tree.GetFieldName(i), "data") == 0)
            row = i;
    ASSERT_GE(row, 0);
    tree.GetNode(row).byteSize = 0;
    // Clears any alignment flag too, so nothing moves the reader on between two rows.
    tree.GetNode(row).metaFlags = 0;

    const uint32_t kCount = 1000;
    ByteBuilder bytes;
    // The first number is the count of rows, the second the count of ints in the one stored row.
    // With the ints this makes 4 + 4 + 4000 = 4008 bytes.
    bytes.U32(kCount).U32(kCount);
    for (uint32_t i = 0; i < kCount; ++i)
        bytes.I32(int32_t(i));

    TestLog::ExpectError(kCorrupted);
    Rows read;
    EXPECT_FALSE(ReadMatched(tree, bytes.Get(), read));
    // Counts the rows as well as their ints. Without a bound there would be 1000 + 1000 * 1000 =
    // 1001000 of them, against a limit of 4008.
    size_t made = read.rows.size();
    for (const dynamic_array<int>& r : read.rows)
        made += r.size();
    EXPECT_LE(made, bytes.Get().size());
    // What was read before the budget ran out is the stored row.
    ASSERT_FALSE(read.rows.empty());
    ASSERT_EQ(read.rows[0].size(), kCount);
    EXPECT_EQ(read.rows[0][kCount - 1], int(kCount - 1));

    // The same tree with two honest rows of the stored size reads whole.
    tree.GetNode(row).byteSize = -1;
    Rows honest;
    honest.rows = {dynamic_array<int>(), dynamic_array<int>()};
    // The rows have different lengths, so the second is found only if the first was measured by
    // its own count.
    honest.rows[0].push_back(5);
    honest.rows[1].push_back(6);
    honest.rows[1].push_back(7);
    Rows back;
    ASSERT_TRUE(ReadMatched(tree, WriteValue(honest), back));
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[1].size(), 2u);
}

struct JunkAndValue
{
    dynamic_array<int> junk;
    std::vector<EngineString> names;
    int value = -1;
    static const char* GetTypeString() { return "Thing"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(junk, "m_Junk");
        transfer.Transfer(names, "m_Names");
        transfer.Transfer(value, "m_Value");
    }
};

TEST_F(TypeTreeReadTransferTest, DataOfTheOtherByteOrder)
{
    JunkAndValue written;
    // Four different bytes make a missing swap visible: it would read as 0x04030201.
    written.junk.push_back(0x01020304);
    written.junk.push_back(-5);
    written.names = {"ab", "", "cdefg"};
    written.value = 7;
    TypeTree tree;
    Generate(written, tree);
    // The bytes are built by hand instead of with WriteValue, so the reader is checked against
    // data it had no part in. The swap concerns numbers; the characters of a string keep their
    // order.
    ByteBuilder bytes(true);
    bytes.U32(2).I32(0x01020304).I32(-5).U32(3).String("ab").String("").String("cdefg").I32(7);
    JunkAndValue read;
    ASSERT_TRUE(ReadMatched(tree, bytes.Get(), read, kSwapEndianess));
    ASSERT_EQ(read.junk.size(), 2u);
    EXPECT_EQ(read.junk[0], 0x01020304);
    EXPECT_EQ(read.junk[1], -5);
    EXPECT_EQ(read.names, written.names);
    // The value comes last, so it is right only if the array count and each string length were
    // swapped and passed correctly.
    EXPECT_EQ(read.value, 7);
}

// Two script Color32 fields.
struct Tinted
{
    ColorRGBA32 tint = ColorRGBA32::FromUInt32(0);
    ColorRGBA32 other = ColorRGBA32::FromUInt32(0);
    static const char* GetTypeString() { return "Tinted"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferColor32(transfer, tint, "m_Tint", Color32Field::kScriptColor32);
        TransferColor32(transfer, other, "m_Other", Color32Field::kScriptColor32);
    }
};

TEST_F(TypeTreeReadTransferTest, ScriptColoursKeepTheirStoredByteOrder)
{
    // Base (Tinted) { ColorRGBA m_Tint { unsigned int rgba } }, stored as bytes r, g, b, a.
    TypeTree tree;
    tree.SetTypeName(0, "Tinted");
    tree.SetFieldName(0, "Base");
    int tint = tree.AddChildNode(0);
    tree.SetTypeName(tint, "ColorRGBA");
    tree.SetFieldName(tint, "m_Tint");
    int rgba = tree.AddChildNode(tint);
    tree.SetTypeName(rgba, "unsigned int");
    tree.SetFieldName(rgba, "rgba");
    // Each node wraps the same single 32-bit number, so all three are 4 bytes long.
    for (int node : {0, tint, rgba})
        tree.GetNode(node).byteSize = 4;
    const Bytes bytes = {10, 20, 30, 40};
    // The same four bytes are read with and without swapping. Swapping rgba as a number would put
    // 40 first, and the checks below demand 10 first in both passes.
    for (uint32_t options : {uint32_t(kNoTransferOptions), uint32_t(kSwapEndianess)})
    {
        Tinted tinted;
        tinted.other = ColorRGBA32::FromUInt32(0x01020304);
        ASSERT_TRUE(ReadMatched(tree, bytes, tinted, options));
        // Copies the colour out in memory order, which is what the test is about; comparing it as
        // a number would depend on the host.
        uint8_t channels[4];
        std::memcpy(channels, &tinted.tint, 4);
        EXPECT_EQ(channels[0], 10) << options;
        EXPECT_EQ(channels[3], 40) << options;
        EXPECT_EQ(tinted.other.AsUInt32(), 0x01020304u);  // not stored
    }
}

struct Versioned
{
    int value = 0;
    bool current = false, atMostOne = false, storedThree = false;
    static const char* GetTypeString() { return "Versioned"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Set ahead of the fields. The queries below compare the version stored in the tree's root
        // with this 2.
        transfer.SetVersion(2);
        transfer.Transfer(value, "m_Value");
        // Generate runs this function with another transfer class, so the queries are compiled for
        // the reader alone. In other passes the three flags keep their values.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        {
            current = transfer.IsCurrentVersion();
            atMostOne = transfer.IsStoredVersionAtMost(1);
            storedThree = transfer.IsStoredVersion(3);
        }
    }
};

TEST_F(TypeTreeReadTransferTest, VersionQueriesAndTheRootName)
{
    Versioned versioned;
    TypeTree tree;
    Generate(versioned, tree);
    Bytes bytes = WriteValue(versioned);
    for (int stored : {1, 2, 3})
    {
        // Only the root's version in the tree changes between passes; the bytes stay the same.
        // Version 1 is at most one, 2 is current, and 3 is neither but matches the exact query.
        tree.GetNode(0).version = uint16_t(stored);
        Versioned read;
        ASSERT_TRUE(ReadMatched(tree, bytes, read));
        EXPECT_EQ(read.current, stored == 2);
        EXPECT_EQ(read.atMostOne, stored == 1);
        EXPECT_EQ(read.storedThree, stored == 3);
    }

    // A root of another name is reported and read all the same.
    versioned.value = 17;
    // The value changed after the first write, so the bytes have to be made again. The tree still
    // fits them.
    bytes = WriteValue(versioned);
    BlockedBytes blocks(bytes, 64);
    TypeTreeReadTransfer transfer(tree, 0, bytes.size(), kNoTransferOptions, kMemBaseObject);
    transfer.GetCachedReader().InitRead(blocks.GetCache(), 0, bytes.size());
    TestLog::ExpectError("name != m_OldBaseType.Name ()");
    Versioned read;
    // The tree calls its root Base. The differing name produces the logged message, and the fields
    // are still matched below the root.
    transfer.Transfer(read, "Other");
    EXPECT_EQ(read.value, 17);
}
}  // namespace
