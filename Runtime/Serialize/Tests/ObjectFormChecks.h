#pragma once
// Checks of an engine object's stored form against a fixture built by hand:
// the object writes exactly the fixture, and every reading backend reads the
// fixture back into a fresh object that writes the same bytes again.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

template <class T>
T* NewObjectOfClass()
{
    return static_cast<T*>(
        CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// build makes the fixture in either byte order. The native reader reads the
// little-endian form, the byte-swapped reader the big-endian one, and the
// type-tree reader the little-endian form through the class's own tree. That
// reader finds each field by the tree, so it may stop before padding that ends
// the form (after the last field of an array's last element): paddedEnd allows it.
template <class T>
void CheckObjectStoredForm(T& object, const Build& build, bool paddedEnd = false)
{
    ByteBuilder little(false), big(true);
    build(little);
    build(big);
    const StreamBytes& expected = little.Get();
    EXPECT_EQ(WriteObjectStream(object), expected) << "written form";

    auto readBack = [&](const char* backend, auto read)
    {
        T* copy = NewObjectOfClass<T>();
        EXPECT_EQ(read(*copy), expected.size()) << backend;
        EXPECT_EQ(WriteObjectStream(*copy), expected) << backend;
        DestroySingleObject(copy);
    };
    readBack("native",
             [&](T& copy) { return ReadObjectStream<BinaryReadTransfer>(expected, copy); });
    readBack("swapped",
             [&](T& copy) { return ReadObjectStream<SwappedBinaryReadTransfer>(big.Get(), copy); });
    TypeTree tree;
    GenerateObjectTypeTree(object, tree, kNoTransferOptions);
    readBack("type tree",
             [&](T& copy)
             {
                 const size_t end = ReadObjectByTypeTree(tree, expected, copy);
                 return paddedEnd && end + 4 > expected.size() && end <= expected.size()
                            ? expected.size()
                            : end;
             });
}

// The index of the node at a dotted path below the root ("m_Deferred.m_Shader");
// -1 when there is none.
inline int NodeIndexAt(const TypeTree& tree, const std::string& path)
{
    int node = 0;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('.', start);
        std::string name =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int level = tree.GetNode(node).level;
        int found = -1;
        for (int i = node + 1; i < tree.GetNodeCount() && tree.GetNode(i).level > level; ++i)
            if (tree.GetNode(i).level == level + 1 && name == tree.GetFieldName(i))
            {
                found = i;
                break;
            }
        if (found < 0)
            return -1;
        node = found;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return node;
}

// The type and meta flags of the node at a dotted path below the root;
// "missing" when there is none.
inline std::string NodeAt(const TypeTree& tree, const std::string& path, uint32_t* flags = nullptr)
{
    const int node = NodeIndexAt(tree, path);
    if (node < 0)
        return "missing";
    if (flags != nullptr)
        *flags = tree.GetNode(node).metaFlags;
    return tree.GetTypeName(node);
}

// A stored tree made from a generated one: the top-level fields for which keep
// answers false are left out, and every field named `from` in renames becomes `to`.
inline TypeTree EditedTree(const TypeTree& tree,
                           const std::function<bool(const std::string&)>& keep,
                           const std::vector<std::pair<std::string, std::string>>& renames = {})
{
    TypeTree edited;
    edited.GetNode(0) = tree.GetNode(0);
    edited.SetTypeName(0, tree.GetTypeName(0));
    edited.SetFieldName(0, tree.GetFieldName(0));
    std::vector<int> parents = {0};  // the copy's node at each level
    bool skipping = false;
    for (int i = 1; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        if (node.level == 1)
            skipping = !keep(tree.GetFieldName(i));
        if (skipping)
            continue;
        parents.resize(size_t(node.level));
        int copy = edited.AddChildNode(parents.back());
        edited.GetNode(copy) = node;
        edited.SetTypeName(copy, tree.GetTypeName(i));
        std::string name = tree.GetFieldName(i);
        for (const auto& [from, to] : renames)
            if (name == from)
                name = to;
        edited.SetFieldName(copy, name.c_str());
        parents.push_back(copy);
    }
    return edited;
}

// The tree without the fields of these names, at any level, and their
// bytes.
inline TypeTree TreeWithout(const TypeTree& tree, const std::set<std::string>& names)
{
    TypeTree edited;
    edited.GetNode(0) = tree.GetNode(0);
    edited.SetTypeName(0, tree.GetTypeName(0));
    edited.SetFieldName(0, tree.GetFieldName(0));
    std::vector<int> parents = {0};
    int skipBelow = -1;
    for (int i = 1; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        if (skipBelow >= 0 && node.level > skipBelow)
            continue;
        skipBelow = -1;
        if (names.count(tree.GetFieldName(i)) != 0)
        {
            // The enclosing records get smaller by the field.
            parents.resize(size_t(node.level));
            for (int parent : parents)
                if (edited.GetNode(parent).byteSize >= 0 && node.byteSize >= 0)
                    edited.GetNode(parent).byteSize -= node.byteSize;
            skipBelow = node.level;
            continue;
        }
        parents.resize(size_t(node.level));
        const int copy = edited.AddChildNode(parents.back());
        edited.GetNode(copy) = node;
        edited.SetTypeName(copy, tree.GetTypeName(i));
        edited.SetFieldName(copy, tree.GetFieldName(i));
        parents.push_back(copy);
    }
    return edited;
}
