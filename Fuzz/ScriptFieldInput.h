#pragma once
// The script fields of a managed object read from fuzz input by a stored type
// tree, and seeds written by the engine's own writers. The input's first byte
// gives the byte order (bit 7; the other bits are the target's), a u16 the
// length of the stored tree (stored form of version 15); the rest is the
// object's data.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ScriptFields/TransferScriptFields.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

// Reads the input's fields into the object (under a root "Base", as a script
// component's are). Answers the size of the object's data, or -1 when the
// input is too short or its tree does not read.
inline int64_t ReadScriptFieldInput(const uint8_t* data, size_t size, System::Object* object,
                                    MonoScriptCache* cache)
{
    if (size < 3)
        return -1;
    bool swap = (data[0] & 0x80) != 0;
    size_t treeLength = std::min<size_t>(data[1] | (size_t(data[2]) << 8), size - 3);
    const uint8_t* read = data + 3;
    TypeTree tree;
    if (!tree.ReadStored(read, data + 3 + treeLength, 15, swap))
        return -1;
    // The object's data, in blocks of 64 bytes.
    const uint8_t* objectData = data + 3 + treeLength;
    size_t objectSize = size - 3 - treeLength;
    FuzzBlocks blocks(objectData, objectSize);
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    TypeTreeReadTransfer transfer(tree, 0, objectSize, swap ? uint32_t(kSwapEndianess) : 0u,
                                  kMemTempAlloc);
    transfer.GetCachedReader().InitRead(blocks.GetCache(), 0, objectSize);
    if (transfer.BeginField("Base", "MonoBehaviour", nullptr, true) !=
        TypeTreeReadTransfer::kNotStored)
    {
        TransferScriptFields(transfer, object, klass, cache);
        transfer.EndField();
    }
    transfer.GetCachedReader().EndRead();
    return int64_t(objectSize);
}

// The object's tree and data as the engine writes them.
inline std::vector<uint8_t> WriteScriptFieldData(System::Object* object, MonoScriptCache* cache,
                                                 TypeTree& tree)
{
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    {
        TypeTreeTransfer transfer(tree, kNoTransferOptions, nullptr, 0);
        transfer.BeginField("Base", "MonoBehaviour", nullptr, kNoFieldMetaFlags);
        TransferScriptFields(transfer, object, klass, cache);
        transfer.EndField();
    }
    BlockMemoryCacheWriter memory(kMemTempAlloc);
    {
        BinaryWriteTransfer transfer(kNoTransferOptions);
        transfer.GetCachedWriter().InitWriting(memory);
        TransferScriptFields(transfer, object, klass, cache);
        transfer.GetCachedWriter().CompleteWriting();
    }
    std::vector<uint8_t> bytes(memory.GetFileLength());
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = memory.GetCacheBlocks()[i / BlockMemoryCacheWriter::kBlockSize]
                                          [i % BlockMemoryCacheWriter::kBlockSize];
    return bytes;
}

// An input: the head byte (bit 7 set for a swapped tree), the tree, the data.
inline std::vector<uint8_t> ScriptFieldInput(uint8_t head, const TypeTree& tree,
                                             const std::vector<uint8_t>& objectData)
{
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    tree.WriteStored(stored, 15, (head & 0x80) != 0);
    return FuzzJoin({head, uint8_t(stored.size()), uint8_t(stored.size() >> 8)}, stored,
                    objectData);
}
