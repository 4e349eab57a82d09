// Type-tree-matched reading over an untrusted stored tree and untrusted data.
// The first byte picks the file version (and so the tree's stored form) and
// the byte order; a u16 gives the length of the stored tree; the rest is the
// object's data, read as one record of every value form. Whatever the bytes,
// no container may hold more elements than the data has bytes, and the open
// fields must all be closed again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/TransferColor32.h"
#include "Foundation/Math/Vector3.h"
#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
struct Item
{
    EngineString label;
    std::vector<int32_t> values;
    static const char* GetTypeString() { return "Item"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(label, "label");
        transfer.Transfer(values, "values");
    }
};

struct Record
{
    int32_t number = 0;
    float ratio = 0;
    EngineString name;
    std::vector<EngineString> names;
    std::map<int32_t, EngineString> table;
    Vector3f position;
    ColorRGBA32 tint;
    std::vector<Item> items;
    dynamic_array<uint16_t> shorts;
    bool flag = false;
    int64_t big = 0;
    uint32_t typelessSize = 0;
    static const char* GetTypeString() { return "Record"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(number, "number");
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(name, "name");
        transfer.Transfer(names, "names");
        transfer.Transfer(table, "table");
        transfer.Transfer(position, "position");
        TransferColor32(transfer, tint, "tint", Color32Field::kScriptColor32);
        transfer.Transfer(items, "items");
        transfer.Transfer(shorts, "shorts");
        transfer.Transfer(flag, "flag");
        transfer.Transfer(big, "big");
        transfer.TransferTypeless(&typelessSize, "bytes");
        std::vector<uint8_t> bytes(typelessSize);
        transfer.TransferTypelessData(typelessSize, bytes.data());
    }
};
const int kVersions[] = {3, 9, 15};  // picked by the first input byte

// Record's data as stored; files of version 3 keep no alignment. names gives
// the count stored for Record::names.
Bytes StoredRecord(int version, bool bigEndian, uint32_t names = 2)
{
    ByteBuilder out(bigEndian);
    auto string = [&](const std::string& text) -> ByteBuilder&
    {
        out.U32(uint32_t(text.size())).Text(text);
        return version > 3 ? out.Align() : out;
    };
    out.I32(-3).F32(0.5f);
    string("hello");
    out.U32(names);
    string("ab");
    string("");
    out.U32(1).I32(4);
    string("four");
    out.F32(1).F32(2).F32(3);
    out.U8(1).U8(2).U8(3).U8(4);
    out.U32(1);
    string("item");
    out.U32(2).I32(10).I32(20);
    out.U32(2).U16(5).U16(6);
    out.U8(1).I64(int64_t(1) << 40);
    string("xyz");
    return out.Get();
}

// The first byte, the tree's length, Record's tree in the version's stored
// form, then the data.
FuzzSeed RecordSeed(const std::string& name, size_t versionIndex, bool swap, const Bytes& data)
{
    TypeTree tree;
    MakeSeedTypeTree<Record>(tree);
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    tree.WriteStored(stored, kVersions[versionIndex], swap);
    return FuzzSeed{name, FuzzJoin({uint8_t(versionIndex | (swap ? 0x80 : 0)),
                                    uint8_t(stored.size()), uint8_t(stored.size() >> 8)},
                                   stored, data)};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const bool s_Registered = (RegisterBuiltinConversions(), true);
    (void)s_Registered;
    int version = kVersions[(data[0] & 0x7F) % 3];
    bool swap = (data[0] & 0x80) != 0;
    size_t treeLength = std::min<size_t>(data[1] | (size_t(data[2]) << 8), size - 3);
    const uint8_t* read = data + 3;
    TypeTree tree;
    if (!tree.ReadStored(read, data + 3 + treeLength, version, swap))
        return 0;

    // The object's data, in blocks of 64 bytes.
    const uint8_t* objectData = data + 3 + treeLength;
    size_t objectSize = size - 3 - treeLength;
    FuzzBlocks blocks(objectData, objectSize);

    Record record;
    {
        TypeTreeReadTransfer transfer(tree, 0, objectSize, swap ? uint32_t(kSwapEndianess) : 0u,
                                      kMemTempAlloc);
        transfer.GetCachedReader().InitRead(blocks.GetCache(), 0, objectSize);
        transfer.Transfer(record, "Base");
        transfer.GetCachedReader().EndRead();
    }
    size_t limit = objectSize;
    bool bounded = record.name.size() <= limit && record.names.size() <= limit &&
                   record.table.size() <= limit && record.items.size() <= limit &&
                   record.shorts.size() <= limit && record.typelessSize <= limit;
    for (const Item& item : record.items)
        bounded = bounded && item.values.size() <= limit && item.label.size() <= limit;
    if (!bounded)
        __builtin_trap();
    return 0;
}

// Whole and cut records in each stored form and byte order, and a record
// whose name count is far beyond its data.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzSeeds seeds;
    for (size_t index = 0; index < std::size(kVersions); ++index)
    {
        for (bool swap : {false, true})
        {
            const std::string suffix =
                "-v" + std::to_string(kVersions[index]) + (swap ? "-swapped" : "");
            Bytes data = StoredRecord(kVersions[index], swap);
            seeds.push_back(RecordSeed("record" + suffix, index, swap, data));
            data.resize(data.size() / 2);
            seeds.push_back(RecordSeed("cut" + suffix, index, swap, data));
        }
    }
    seeds.push_back(RecordSeed("huge-counts", 1, false, StoredRecord(9, false, 0xFFFFFFFF)));
    return seeds;
}
