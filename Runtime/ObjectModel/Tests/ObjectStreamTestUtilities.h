#pragma once
// Stored forms in tests: what a transfer writes, as bytes, and bytes read into
// an object by a streamed backend or matched against a stored type tree.

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/TransferFunctions.h"

using StreamBytes = std::vector<uint8_t>;

// The bytes that body(BinaryWriteTransfer&) writes.
template <class Body>
StreamBytes WriteStreamBytes(Body body)
{
    return WriteTransferToBytes(body);
}

inline StreamBytes WriteObjectStream(Object& object)
{
    return WriteObjectToBytes(object);
}

// All the bytes as one block (never empty) for a reader.
class SingleBlockStream
{
public:
    explicit SingleBlockStream(StreamBytes bytes)
        : m_Size(bytes.size()), m_Bytes(std::move(bytes)),
          m_Block((m_Bytes.resize(m_Size + 4), m_Bytes.data())),
          m_Cache(&m_Block, int(m_Size), m_Bytes.size())
    {
    }
    MemoryCacherReadBlocks& GetCache() { return m_Cache; }
    size_t size() const { return m_Size; }

private:
    size_t m_Size;
    StreamBytes m_Bytes;
    uint8_t* m_Block;
    MemoryCacherReadBlocks m_Cache;
};

// Reads the bytes into the object with a streamed backend; answers the end position.
template <class Backend = BinaryReadTransfer>
size_t ReadObjectStream(StreamBytes bytes, Object& object)
{
    SingleBlockStream stream(std::move(bytes));
    Backend transfer(kNoTransferOptions, kMemBaseObject);
    transfer.GetCachedReader().InitRead(stream.GetCache(), 0, stream.size());
    object.VirtualTransfer(transfer);
    return transfer.GetCachedReader().EndRead();
}

// Reads bytes stored with another layout, described by its type tree.
inline size_t ReadObjectByTypeTree(const TypeTree& storedTree, StreamBytes bytes, Object& object)
{
    SingleBlockStream stream(std::move(bytes));
    TypeTreeReadTransfer transfer(storedTree, 0, stream.size(), kNoTransferOptions, kMemBaseObject);
    transfer.GetCachedReader().InitRead(stream.GetCache(), 0, stream.size());
    object.VirtualTransfer(transfer);
    return transfer.GetCachedReader().EndRead();
}
