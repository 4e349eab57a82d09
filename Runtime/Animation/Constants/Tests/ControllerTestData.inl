#pragma once
// Template parts of ControllerTestData.h.

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace movira
{
template <class T>
Bytes WriteBlob(T& value, memory::Allocator& allocator)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryWriteTransfer transfer(kNoTransferOptions);
    transfer.SetUserData(&allocator);
    transfer.GetCachedWriter().InitWriting(cache);
    transfer.Transfer(value, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    Bytes bytes(cache.GetFileLength());
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = cache.GetCacheBlocks()[i / BlockMemoryCacheWriter::kBlockSize]
                                         [i % BlockMemoryCacheWriter::kBlockSize];
    return bytes;
}

template <class Backend, class T>
bool ReadBlob(const Bytes& bytes, T& value, memory::Allocator& allocator)
{
    uint8_t* blocks[1] = {const_cast<uint8_t*>(bytes.data())};
    MemoryCacherReadBlocks cache(blocks, int(bytes.size()), bytes.size() + 1);
    Backend transfer(kNoTransferOptions, kMemTempAlloc);
    transfer.SetUserData(&allocator);
    CachedBlockReader& reader = transfer.GetCachedReader();
    reader.InitRead(cache, 0, bytes.size());
    transfer.Transfer(value, "Base");
    reader.EndRead();
    return !reader.IsOutOfBounds();
}

template <class T>
bool ReadMatchedBlob(const TypeTree& stored, const Bytes& bytes, T& value,
                     memory::Allocator& allocator)
{
    uint8_t* blocks[1] = {const_cast<uint8_t*>(bytes.data())};
    MemoryCacherReadBlocks cache(blocks, int(bytes.size()), bytes.size() + 1);
    TypeTreeReadTransfer transfer(stored, 0, bytes.size(), kNoTransferOptions, kMemTempAlloc);
    transfer.SetUserData(&allocator);
    CachedBlockReader& reader = transfer.GetCachedReader();
    reader.InitRead(cache, 0, bytes.size());
    transfer.Transfer(value, "Base");
    reader.EndRead();
    return !reader.IsOutOfBounds();
}

template <class T>
void GenerateTree(TypeTree& tree)
{
    tree.Reset();
    T sample{};
    TypeTreeTransfer transfer(tree, kNoTransferOptions, nullptr, 0);
    transfer.Transfer(sample, "Base");
}
}  // namespace movira
