// Stored asset bundles over untrusted bytes. The first byte picks the reader
// (value % 3: 0 native, 1 byte-swapped, 2 by type tree) and, for the type-tree
// reader, the stored version (value / 3 % 3: the current one, 1 or 2); the
// rest is the stored form. Whatever the bytes, every name lookup and every
// preload range of the bundle stays inside what was read.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/Tests/AssetBundleOldForms.h"

namespace
{
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}

void Setup()
{
    static bool done = []
    {
        SetConsolePrintCallback(&Quiet);
        RegisterAllClasses();
        InitializeAllClasses();
        CallClassInitializers();
        return true;
    }();
    (void)done;
}

AssetBundle* New()
{
    return static_cast<AssetBundle*>(
        CreateObjectFromClassID(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

template <class Old>
const TypeTree& OldTree()
{
    // Kept for the whole run: the runtime stops before static destructors would free it.
    static const TypeTree& s_Tree = *new TypeTree(
        []
        {
            TypeTree tree;
            Old old;
            TypeTreeTransfer transfer(tree, kNoTransferOptions, &old, sizeof(old));
            transfer.Transfer(old, "Base");
            return tree;
        }());
    return s_Tree;
}

void ReadOld(const TypeTree& tree, const uint8_t* data, size_t size, AssetBundle& bundle)
{
    FuzzBlocks blocks(data, size);
    TypeTreeReadTransfer transfer(tree, 0, size, 0, kMemTempAlloc);
    transfer.GetCachedReader().InitRead(blocks.GetCache(), 0, size);
    bundle.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

template <class Old>
std::vector<uint8_t> OldBytes()
{
    Old old;
    return WriteTransferToBytes([&](BinaryWriteTransfer& transfer)
                                { transfer.Transfer(old, "Base"); });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    const int version = data[0] / 3 % 3;
    AssetBundle* bundle = New();
    if (reader == 2 && version == 1)
        ReadOld(OldTree<AssetBundleOldForms::BundleVersion1>(), data + 1, size - 1, *bundle);
    else if (reader == 2 && version == 2)
        ReadOld(OldTree<AssetBundleOldForms::BundleVersion2>(), data + 1, size - 1, *bundle);
    else
        FuzzReadObject(reader, data + 1, size - 1, *bundle, &New);

    const size_t tableSize = bundle->m_PreloadTable.size();
    for (const auto& entry : bundle->m_Container)
    {
        auto range = bundle->GetPathRange(entry.first);
        if (range.first == range.second)
            continue;
        dynamic_array<int> preloads(kMemTempAlloc);
        bundle->AppendPreloadEntriesOf(entry.second.asset.GetInstanceID(), preloads);
        if (preloads.size() > tableSize * bundle->m_Container.size())
            __builtin_trap();
    }
    DestroySingleObject(bundle);
    return 0;
}

// A current bundle with preloads, two entries of one key and dependencies, in
// either byte order, and the two older forms for the type-tree reader.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    auto current = [](bool bigEndian)
    {
        ByteBuilder b(bigEndian);
        b.String("seed");
        b.U32(2).Reference(0, 0).Reference(0, 0);
        b.U32(3);
        b.String("assets/a.prefab").I32(0).I32(2).Reference(0, 0);
        b.String("assets/a.prefab").I32(1).I32(1).Reference(0, 0);
        b.String("assets/b.mat").I32(0).I32(0).Reference(0, 0);
        b.I32(0).I32(0).Reference(0, 0);
        b.U32(1).String("seed").U32(1).String("shared");
        b.U8(1).Align();
        return b.Get();
    };
    auto with = [](uint8_t first, const std::vector<uint8_t>& bytes)
    {
        std::vector<uint8_t> seed{first};
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        return seed;
    };
    return {
        {"native", with(0, current(false))},
        {"swapped", with(1, current(true))},
        {"type-tree-3", with(2, current(false))},
        {"type-tree-1", with(5, OldBytes<AssetBundleOldForms::BundleVersion1>())},
        {"type-tree-2", with(8, OldBytes<AssetBundleOldForms::BundleVersion2>())},
    };
}
