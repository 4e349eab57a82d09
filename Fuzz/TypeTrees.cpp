// Stored type trees from files. The first byte picks the file version (and so
// the stored form) and the byte order; the rest is the metadata block. A tree
// that reads must have sane levels and names, and must read back equal from
// what its writer makes of it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIterator.h"

namespace
{
const int kVersions[] = {2, 3, 9, 10, 11, 15};  // picked by the first input byte

struct Thing
{
    int32_t m_Value = 0;
    dynamic_array<uint8_t> m_List;
    EngineString m_Name;
    static const char* GetTypeString() { return "TestThing"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_List, "m_List");
        transfer.Transfer(m_Name, "m_Name");
    }
};

// The first input byte for the version's index and the byte order, then the tree.
FuzzSeed StoredTree(const std::string& name, const TypeTree& tree, size_t versionIndex, bool swap)
{
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    tree.WriteStored(stored, kVersions[versionIndex], swap);
    return FuzzSeed{name, FuzzJoin({uint8_t(versionIndex | (swap ? 0x80 : 0))}, stored)};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    int version = kVersions[(data[0] & 0x7F) % (sizeof(kVersions) / sizeof(kVersions[0]))];
    bool swap = (data[0] & 0x80) != 0;
    const uint8_t* read = data + 1;
    const uint8_t* end = data + size;

    TypeTree tree;
    if (!tree.ReadStored(read, end, version, swap))
        return 0;
    if (read < data + 1 || read > end)
        __builtin_trap();
    for (int i = 0; i < tree.GetNodeCount(); ++i)
    {
        int level = tree.GetNode(i).level;
        if ((i == 0) != (level == 0) || (i > 0 && level > tree.GetNode(i - 1).level + 1))
            __builtin_trap();
        // Every name ends: reading it must stay inside its storage.
        (void)std::strlen(tree.GetTypeName(i));
        (void)std::strlen(tree.GetFieldName(i));
        FindTypeTreeNodeByPath(TypeTreeIterator(&tree, i), "Array.data");
    }

    dynamic_array<uint8_t> written(kMemTempAlloc);
    tree.WriteStored(written, version, swap);
    TypeTree copy;
    const uint8_t* again = written.data();
    if (!copy.ReadStored(again, written.data() + written.size(), version, swap) ||
        again != written.data() + written.size() || copy.GetNodeCount() != tree.GetNodeCount() ||
        !TypeTreeEquals(TypeTreeIterator(&tree, 0), TypeTreeIterator(&copy, 0)))
        __builtin_trap();
    return 0;
}

// A small class's tree in every stored form and byte order, chains of nodes at
// and past the depth limit, and a blob whose node count wraps its size.
FuzzSeeds MakeFuzzSeeds()
{
    TypeTree tree;
    MakeSeedTypeTree<Thing>(tree);

    FuzzSeeds seeds;
    for (size_t index = 0; index < std::size(kVersions); ++index)
    {
        const int version = kVersions[index];
        const std::string name =
            (TypeTree::IsBlobForm(version) ? "blob-v" : "recursive-v") + std::to_string(version);
        seeds.push_back(StoredTree(name, tree, index, false));
        seeds.push_back(StoredTree(name + "-swapped", tree, index, true));
    }
    for (int depth : {49, 50})
    {
        TypeTree chain;
        chain.SetTypeName(0, "int");
        chain.SetFieldName(0, "x");
        for (int node = 0; node < depth; ++node)
        {
            const int child = chain.AddChildNode(node);
            chain.SetTypeName(child, "int");
            chain.SetFieldName(child, "x");
        }
        seeds.push_back(StoredTree("chain-" + std::to_string(depth), chain, 2, false));
    }
    // 0x0AAAAAAB nodes of 24 bytes: 8 bytes when the size is taken modulo 2^32.
    FuzzSeed wrapping = StoredTree("blob-wrapping-count", tree, 5, false);
    wrapping.bytes.resize(33);
    const uint8_t count[4] = {0xAB, 0xAA, 0xAA, 0x0A}, noStrings[4] = {};
    std::copy(count, count + 4, wrapping.bytes.begin() + 1);
    std::copy(noStrings, noStrings + 4, wrapping.bytes.begin() + 5);
    std::fill(wrapping.bytes.begin() + 9, wrapping.bytes.end(), 0);
    seeds.push_back(wrapping);
    return seeds;
}
