/*
 * Tests moving through a type tree, comparing two trees and finding a node by path. The tests work
 * on the small tree that BuildThing creates, and they refer to its nodes by index, so the order of
 * its Add calls is part of what they rely on. Iterators are light views made of a tree pointer and
 * a node index, and one that points at no node converts to false.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Serialize/CommonStrings.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIterator.h"

namespace
{
int Add(TypeTree& tree, int parent, const char* type, const char* name, int32_t byteSize = 4)
{
    // The new node's index is returned so that the caller can use it as the parent of further
    // nodes.
    int node = tree.AddChildNode(parent);
    tree.SetTypeName(node, type);
    tree.SetFieldName(node, name);
    tree.GetNode(node).byteSize = byteSize;
    return node;
}

// Base (Thing) { Vector3f m_Position { x, y, z }; int m_Positions; vector m_List { Array { size,
// data } } }
void BuildThing(TypeTree& tree)
{
    tree.Reset();
    tree.SetTypeName(0, "Thing");
    tree.SetFieldName(0, "Base");
    // Nodes are added depth first, which gives these indices: 1 m_Position, 2 to 4 x, y and z, 5
    // m_Positions, 6 m_List, 7 Array, 8 size, 9 data. Adding a node in between shifts the numbers
    // used by the tests below.
    int position = Add(tree, 0, "Vector3f", "m_Position", 12);
    Add(tree, position, "float", "x");
    Add(tree, position, "float", "y");
    Add(tree, position, "float", "z");
    Add(tree, 0, "int", "m_Positions");
    // A byte size of -1 marks a node without a fixed size, as the length of the list depends on
    // its contents.
    int list = Add(tree, 0, "vector", "m_List", -1);
    int array = Add(tree, list, "Array", "Array", -1);
    tree.GetNode(array).isArray = 1;
    Add(tree, array, "int", "size");
    Add(tree, array, "UInt8", "data", 1);
}

TEST(TypeTreeIterator, NavigatesByLevel)
{
    TypeTree tree;
    BuildThing(tree);
    TypeTreeIterator root(&tree, 0);
    EXPECT_FALSE(root.Parent());
    EXPECT_FALSE(root.NextSibling());

    TypeTreeIterator position = root.FirstChild();
    ASSERT_TRUE(position);
    EXPECT_STREQ(position.GetName(), "m_Position");
    EXPECT_EQ(position.Parent(), root);
    // LastChild moves along the iterator's own level: from x it reaches z, and from m_Position,
    // further down, it reaches m_List. It does not descend into the node it is called on.
    TypeTreeIterator z = position.FirstChild().LastChild();
    EXPECT_STREQ(z.GetName(), "z");
    EXPECT_FALSE(z.FirstChild());
    EXPECT_FALSE(z.NextSibling());  // the next node is a level higher
    EXPECT_EQ(z.Parent(), position);

    // Two steps lead from node 1 to 5 and then to 6, so NextSibling has to skip the children x, y
    // and z that are stored in between.
    TypeTreeIterator list = position.NextSibling().NextSibling();
    EXPECT_STREQ(list.GetName(), "m_List");
    EXPECT_EQ(position.LastChild(), list);
    EXPECT_FALSE(list.NextSibling());
    EXPECT_STREQ(list.FirstChild().FirstChild().NextSibling().GetTypeName(), "UInt8");
    EXPECT_EQ(root.FirstChild().GetByteOffset(), -1);
}

TEST(TypeTreeIterator, ComparisonLooksAtLayoutOnly)
{
    TypeTree base;
    BuildThing(base);
    // Each change is made to a fresh copy of the tree, and equal tells whether the copy must still
    // match the untouched one.
    struct Case
    {
        const char* what;
        std::function<void(TypeTree&)> change;
        bool equal;
    } cases[] = {
        {"unchanged", [](TypeTree&) {}, true},
        {"another meta flag", [](TypeTree& t) { t.GetNode(2).metaFlags |= 0x200001; }, true},
        {"index and array mark",
         [](TypeTree& t) { t.GetNode(5).index = 9, t.GetNode(1).isArray = 1; }, true},
        {"the any-child-aligned mark", [](TypeTree& t) { t.GetNode(6).metaFlags |= 0x8000; }, true},
        {"a common name kept as own text",
         [](TypeTree& t)
         {
             // A blob may hold a common name in its own buffer; it still names the same field.
             ByteBuilder blob;
             // One node and 16 bytes of text. The offsets 0 and 4 select "int" and "m_Positions"
             // from that text, which is 4 + 12 bytes with the terminators. The explicit length 16
             // is needed because the literal contains a zero after "int".
             blob.U32(1).U32(16).U16(1).U8(0).U8(0).U32(0).U32(4).I32(4).I32(0).U32(0);
             blob.Text(std::string("int\0m_Positions\0", 16));
             TypeTree own;
             const uint8_t* read = blob.Get().data();
             ASSERT_TRUE(own.ReadStored(read, read + blob.Get().size(), 15, false));
             ASSERT_STREQ(own.GetTypeName(0), "int");
             // Compares addresses, not text: the name must really live in the tree's own buffer,
             // or the comparison below would not show that equal text at different addresses
             // matches.
             ASSERT_NE(own.GetTypeName(0), CommonString(int));
             EXPECT_TRUE(TypeTreeEquals(TypeTreeIterator(&own, 0), TypeTreeIterator(&t, 5)));
         },
         true},
        {"a version", [](TypeTree& t) { t.GetNode(3).version = 2; }, false},
        {"the align-after mark", [](TypeTree& t) { t.GetNode(7).metaFlags |= 0x4000; }, false},
        {"a byte size", [](TypeTree& t) { t.GetNode(9).byteSize = 2; }, false},
        {"a field name", [](TypeTree& t) { t.SetFieldName(4, "w"); }, false},
        {"a type name", [](TypeTree& t) { t.SetTypeName(5, "unsigned int"); }, false},
        {"one more child", [](TypeTree& t) { Add(t, 0, "int", "m_Extra"); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TypeTree changed;
        BuildThing(changed);
        c.change(changed);
        EXPECT_EQ(TypeTreeEquals(TypeTreeIterator(&base, 0), TypeTreeIterator(&changed, 0)),
                  c.equal);
        // Compared in both directions, since a walk led by the shorter tree could miss the extra
        // child of the longer one.
        EXPECT_EQ(TypeTreeEquals(TypeTreeIterator(&changed, 0), TypeTreeIterator(&base, 0)),
                  c.equal);
    }
}

TEST(TypeTreeIterator, FindsNodesByDottedPath)
{
    TypeTree tree;
    BuildThing(tree);
    TypeTreeIterator root(&tree, 0);
    // Path parts must match whole names: "m_Pos" is only the start of a name, and "m_Positions"
    // must not stop at m_Position. "x" exists, but not directly below the root, and
    // "m_Position.x.x" goes on below a leaf.
    struct Case
    {
        const char* path;
        int node;  // -1: none
    } cases[] = {
        {"m_Position", 1}, {"m_Position.y", 3},    {"m_List.Array.data", 9}, {"m_Positions", 5},
        {"m_Pos", -1},     {"m_Position.", -1},    {"m_Position.w", -1},     {"x", -1},
        {"", -1},          {"m_Position.x.x", -1},
    };
    for (const Case& c : cases)
    {
        TypeTreeIterator found = FindTypeTreeNodeByPath(root, c.path);
        if (c.node < 0)
            EXPECT_FALSE(found) << c.path;
        else
            EXPECT_EQ(found, TypeTreeIterator(&tree, c.node)) << c.path;
    }
    // Paths are relative to the node given, so "z" is found from node 1 without naming m_Position.
    EXPECT_EQ(FindTypeTreeNodeByPath(TypeTreeIterator(&tree, 1), "z"), TypeTreeIterator(&tree, 4));
}
}  // namespace
