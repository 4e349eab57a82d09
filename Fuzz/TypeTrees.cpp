// Stored type trees from files. The first byte picks the file version (and so
// the stored form) and the byte order; the rest is the metadata block. A tree
// that reads must have sane levels and names, and must read back equal from
// what its writer makes of it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIterator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const int kVersions[] = {2, 3, 9, 10, 11, 15};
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
