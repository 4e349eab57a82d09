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
bool ReadBlob(CacheReaderBase& cache, size_t size, T& value, memory::Allocator& allocator)
{
    Backend transfer(kNoTransferOptions, kMemTempAlloc);
    transfer.SetUserData(&allocator);
    CachedBlockReader& reader = transfer.GetCachedReader();
    reader.InitRead(cache, 0, size);
    transfer.Transfer(value, "Base");
    reader.EndRead();
    return !reader.IsOutOfBounds();
}

template <class T>
bool ReadMatchedBlob(const TypeTree& stored, CacheReaderBase& cache, size_t size, T& value,
                     memory::Allocator& allocator, uint32_t options)
{
    TypeTreeReadTransfer transfer(stored, 0, size, options, kMemTempAlloc);
    transfer.SetUserData(&allocator);
    CachedBlockReader& reader = transfer.GetCachedReader();
    reader.InitRead(cache, 0, size);
    transfer.Transfer(value, "Base");
    reader.EndRead();
    return !reader.IsOutOfBounds();
}

// The bytes as one block.
inline MemoryCacherReadBlocks OneBlock(const Bytes& bytes, uint8_t*& block)
{
    block = const_cast<uint8_t*>(bytes.data());
    return MemoryCacherReadBlocks(&block, int(bytes.size()), bytes.size() + 1);
}

template <class Backend, class T>
bool ReadBlob(const Bytes& bytes, T& value, memory::Allocator& allocator)
{
    uint8_t* block;
    MemoryCacherReadBlocks cache = OneBlock(bytes, block);
    return ReadBlob<Backend>(cache, bytes.size(), value, allocator);
}

template <class T>
bool ReadMatchedBlob(const TypeTree& stored, const Bytes& bytes, T& value,
                     memory::Allocator& allocator)
{
    uint8_t* block;
    MemoryCacherReadBlocks cache = OneBlock(bytes, block);
    return ReadMatchedBlob(stored, cache, bytes.size(), value, allocator);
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
