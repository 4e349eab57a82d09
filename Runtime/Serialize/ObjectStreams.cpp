/*
 * Turns what a transfer routine writes into one byte vector and feeds such bytes back into an
 * object, using the memory block caches in place of a file.
 */
#include "Runtime/Serialize/ObjectStreams.h"

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions.h"

std::vector<uint8_t> WriteTransferToBytes(const std::function<void(BinaryWriteTransfer&)>& body)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryWriteTransfer transfer(kNoTransferOptions);
    transfer.GetCachedWriter().InitWriting(cache);
    body(transfer);
    // Must come before the length is used: the cache answers 0 until its own CompleteWriting has
    // set the length.
    transfer.GetCachedWriter().CompleteWriting();
    std::vector<uint8_t> bytes(cache.GetFileLength());
    // The blocks are not contiguous, so each byte is found by block and offset: byte 300 is byte
    // 44 of block 1.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = cache.GetCacheBlocks()[i / BlockMemoryCacheWriter::kBlockSize]
                                         [i % BlockMemoryCacheWriter::kBlockSize];
    return bytes;
}

std::vector<uint8_t> WriteObjectToBytes(Object& object)
{
    return WriteTransferToBytes([&](BinaryWriteTransfer& transfer)
                                { object.VirtualTransfer(transfer); });
}

size_t ReadObjectFromBytes(const std::vector<uint8_t>& bytes, Object& object, uint32_t options)
{
    // One block with room past the end, never empty.
    std::vector<uint8_t> block(bytes.size() + 4);
    std::copy(bytes.begin(), bytes.end(), block.begin());
    uint8_t* blocks[] = {block.data()};
    // The length is that of the real bytes, so the 4 spare bytes count as room in the block but
    // not as data.
    MemoryCacherReadBlocks cache(blocks, int(bytes.size()), block.size());
    BinaryReadTransfer transfer(options, kMemBaseObject);
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
    object.VirtualTransfer(transfer);
    return transfer.GetCachedReader().EndRead();
}
