/*
 * Checks the tree that a Transfer routine leaves behind when it runs on the type tree backend,
 * node by node. Local structures and a test object are generated into a TypeTree, which is
 * flattened into rows and compared with a hand-written list in depth-first order. Later
 * expectations look nodes up by index, counting the rows from zero, so adding or moving a field
 * shifts both the list and those indices. The last case drives the transfer object directly,
 * without a class.
 */
#include <gtest/gtest.h>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector3.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
// Holds one fixed-size field, so the root's size is the plain sum, 4, and its flags stay 0.
struct Flat
{
    int32_t count = 0;
    static const char* GetTypeString() { return "Flat"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "count");
    }
};

// Mixes fixed fields with a string; that one variable child is enough to turn the size of the
// whole structure into -1.
struct WithString
{
    int32_t count = 0;
    EngineString name;
    Vector3f position;
    uint8_t hidden = 0;
    static const char* GetTypeString() { return "WithString"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version belongs to the node of the structure itself: it is the 3 that ends the
        // root's expected row.
        transfer.SetVersion(3);
        transfer.Transfer(count, "count");
        transfer.Transfer(name, "name");
        // The flag is passed down to x, y and z, whose expected rows carry the same 0x200000 as
        // position.
        transfer.Transfer(position, "position", kFieldVectorOrColor);
        transfer.Transfer(hidden, "hidden", kFieldNoIndex);
        // Adds no node of its own. It marks the field transferred just before it, so it has to
        // follow hidden directly.
        transfer.Align();
    }
};

TEST(TypeTreeTransfer, FixedFieldsSumUpAndStringsMakeTheSizeVariable)
{
    Flat flat;
    TypeTree flatTree;
    EXPECT_EQ(Generate(flat, 0, flatTree),
              (std::vector<Row>{{0, "Flat", "Base", 4, 0, 0}, {1, "int", "count", 4, 1, 0}}));

    WithString value;
    TypeTree tree;
    // A row gives level, type name, field name, byte size, field index and flags, then version and
    // array mark where needed. The size of position is 3 * 4 = 12, and hidden gets index -1
    // because kFieldNoIndex meets kSkipIndexOfUnindexedFields.
    std::vector<Row> expected = {
        {0, "WithString", "Base", -1, 0, 0x8000, 3},
        {1, "int", "count", 4, 1, 0},
        {1, "string", "name", -1, 2, 0x8000},
        {2, "Array", "Array", -1, 3, 0x4001, 1, 1},
        {3, "int", "size", 4, 4, 0x1},
        {3, "char", "data", 1, 5, 0x1},
        {1, "Vector3f", "position", 12, 6, 0x200000},
        {2, "float", "x", 4, 7, 0x200000},
        {2, "float", "y", 4, 8, 0x200000},
        {2, "float", "z", 4, 9, 0x200000},
        {1, "UInt8", "hidden", 1, -1, 0x5000},
    };
    EXPECT_EQ(Generate(value, kSkipIndexOfUnindexedFields, tree), expected);

    // Offsets of fields inside the object; none for the array's element.
    EXPECT_EQ(tree.GetByteOffset(1), int32_t(offsetof(WithString, count)));
    EXPECT_EQ(tree.GetByteOffset(2), int32_t(offsetof(WithString, name)));
    // Node 8 is y, the second float of position, hence the 4 bytes past its start.
    EXPECT_EQ(tree.GetByteOffset(8), int32_t(offsetof(WithString, position) + 4));
    EXPECT_EQ(tree.GetByteOffset(5), -1);

    // "size", "int" and the other common names are common-string offsets.
    EXPECT_EQ(tree.GetNode(4).fieldName, 0x80000000u | 795u);
    EXPECT_EQ(tree.GetNode(4).typeName, 0x80000000u | 222u);
    // The other names are kept in the tree's own buffer.
    EXPECT_EQ(std::string(tree.GetStringBuffer().data(), tree.GetStringBuffer().size()),
              std::string("WithString\0count\0name\0position\0x\0y\0z\0hidden\0", 44));
}

TEST(TypeTreeTransfer, ObjectsReferencesAndContainers)
{
    TestReferrer* object = NewTestObject<TestReferrer>();
    TypeTree tree;
    GenerateObjectTypeTree(*object, tree, 0);
    std::vector<Row> rows = Rows(tree);
    // A PPtr takes 12 bytes, 4 for m_FileID and 8 for m_PathID, and TestLink takes 16, its int
    // plus one PPtr. The 0x40 on followed, list and link recurs in every node beneath them, while
    // notFollowed and its children lack it.
    std::vector<Row> expected = {
        {0, "TestReferrer", "Base", -1, 0, 0x8000},
        {1, "int", "number", 4, 1, 0},
        {1, "PPtr<TestReferrer>", "followed", 12, 2, 0x40},
        {2, "int", "m_FileID", 4, 3, 0x41},
        {2, "SInt64", "m_PathID", 8, 4, 0x41},
        {1, "PPtr<TestReferrer>", "notFollowed", 12, 5, 0},
        {2, "int", "m_FileID", 4, 6, 0x1},
        {2, "SInt64", "m_PathID", 8, 7, 0x1},
        {1, "vector", "list", -1, 8, 0x40},
        {2, "Array", "Array", -1, 9, 0x40, 1, 1},
        {3, "int", "size", 4, 10, 0x40},
        {3, "PPtr<TestReferrer>", "data", 12, 11, 0x40},
        {4, "int", "m_FileID", 4, 12, 0x41},
        {4, "SInt64", "m_PathID", 8, 13, 0x41},
        {1, "TestLink", "link", 16, 14, 0x40},
        {2, "int", "tag", 4, 15, 0x40},
        {2, "PPtr<TestReferrer>", "target", 12, 16, 0x40},
        {3, "int", "m_FileID", 4, 17, 0x41},
        {3, "SInt64", "m_PathID", 8, 18, 0x41},
        {1, "string", "label", -1, 19, 0x8000},
        {2, "Array", "Array", -1, 20, 0x4001, 1, 1},
        {3, "int", "size", 4, 21, 0x1},
        {3, "char", "data", 1, 22, 0x1},
    };
    EXPECT_EQ(rows, expected);
    // A name met several times is stored once.
    EXPECT_EQ(tree.GetNode(2).typeName, tree.GetNode(16).typeName);
    EXPECT_EQ(tree.GetByteOffset(0), 0);
    // Measured on the live object, so whatever lies in front of number is counted too.
    EXPECT_EQ(tree.GetByteOffset(1), int32_t(reinterpret_cast<uint8_t*>(&object->number) -
                                             reinterpret_cast<uint8_t*>(object)));
    // A failed EXPECT does not leave the test, so the object is destroyed in that case as well.
    DestroySingleObject(object);
}

TEST(TypeTreeTransfer, TypelessDataAndSharedValueRoutines)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    // Opens the root, which is node 0 of the new tree, so the fields up to EndField become its
    // children.
    transfer.BeginField("Base", "Blob", nullptr, 0);
    uint32_t size = 0;
    transfer.TransferTypeless(&size, "image data");
    transfer.TransferMatrix4x4(Matrix4x4f{}, "m_Matrix");
    transfer.EndField();
    // One root, three nodes for the typeless data (itself, size and data) and seventeen for the
    // matrix (itself and 16 floats). ASSERT ends the test on a mismatch, because the lookups below
    // index as far as node 20.
    ASSERT_EQ(tree.GetNodeCount(), 1 + 3 + 17);
    EXPECT_STREQ(tree.GetTypeName(1), "TypelessData");
    // The typeless field is the array node itself, with no separate "Array" child as a string or
    // vector has.
    EXPECT_EQ(tree.GetNode(1).isArray, 1);
    EXPECT_EQ(tree.GetNode(1).byteSize, -1);
    EXPECT_EQ(tree.GetNode(1).metaFlags, 0x4000u);
    EXPECT_STREQ(tree.GetTypeName(3), "UInt8");
    EXPECT_EQ(tree.GetNode(4).byteSize, 64);
    EXPECT_STREQ(tree.GetFieldName(5), "e00");
    EXPECT_STREQ(tree.GetFieldName(6), "e01");
    // The last digit runs fastest from e00 at node 5, so the sixteenth element is node 5 + 15 =
    // 20.
    EXPECT_STREQ(tree.GetFieldName(20), "e33");
}
}  // namespace
