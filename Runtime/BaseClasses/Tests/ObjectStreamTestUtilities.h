#pragma once
// An object's streamed form as bytes, and bytes read into an object.

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions.h"

using StreamBytes = std::vector<uint8_t>;

inline StreamBytes WriteObjectStream(Object& object)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryWriteTransfer transfer(kNoTransferOptions);
    transfer.GetCachedWriter().InitWriting(cache);
    object.VirtualTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    StreamBytes bytes(cache.GetFileLength());
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = cache.GetCacheBlocks()[i / BlockMemoryCacheWriter::kBlockSize]
                                         [i % BlockMemoryCacheWriter::kBlockSize];
    return bytes;
}

// Reads all the bytes (one block) with the backend; answers the end position.
template <class Backend = BinaryReadTransfer>
size_t ReadObjectStream(StreamBytes bytes, Object& object)
{
    bytes.resize(bytes.size() + 4);  // a block is never empty
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks cache(&block, int(bytes.size() - 4), bytes.size());
    Backend transfer(kNoTransferOptions, kMemBaseObject);
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size() - 4);
    object.VirtualTransfer(transfer);
    return transfer.GetCachedReader().EndRead();
}
