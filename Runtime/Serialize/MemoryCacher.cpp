/*
 * Keeps written bytes in separately allocated 256-byte blocks and reads bytes back by position
 * from an array of equal-sized blocks. The writer allocates blocks as they are locked and frees
 * them itself, while the reader only borrows its blocks, which must outlive it. A read is bounded
 * by the data length given to the reader, not by the room in the blocks.
 */
#include "Runtime/Serialize/MemoryCacher.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Utilities/Logging.h"

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blocks, int dataLength,
                                               size_t blockSize)
    : m_Blocks(blocks), m_DataLength(dataLength < 0 ? 0 : dataLength), m_BlockSize(blockSize)
{
}

// A block that starts at or past the data length gives two null pointers, and the last one is cut
// to its data: with 256-byte blocks and 300 bytes, block 1 ends after 44 bytes.
void MemoryCacherReadBlocks::LockBlock(size_t block, uint8_t*& begin, uint8_t*& end)
{
    size_t start = block * m_BlockSize;
    if (start >= size_t(m_DataLength))
    {
        begin = end = nullptr;
        return;
    }
    begin = m_Blocks[block];
    end = begin + std::min(m_BlockSize, size_t(m_DataLength) - start);
}

// Copies block by block: 10 bytes from position 250 of 256-byte blocks are 6 from block 0 and 4
// from block 1.
void MemoryCacherReadBlocks::ReadDirect(void* destination, size_t position, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    while (size != 0)
    {
        size_t block = position / m_BlockSize;
        size_t offset = position - block * m_BlockSize;
        size_t part = std::min(size, m_BlockSize - offset);
        uint8_t* begin;
        uint8_t* end;
        LockBlock(block, begin, end);
        size_t available =
            begin != nullptr && begin + offset < end ? size_t(end - begin) - offset : 0;
        size_t copied = std::min(part, available);
        if (copied != 0)
            std::memcpy(out, begin + offset, copied);
        // Bytes past the data become zero, and the position still moves by the whole part, so a
        // read beyond the end finishes.
        std::memset(out + copied, 0, part - copied);
        UnlockBlock(block);
        out += part;
        position += part;
        size -= part;
    }
}

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelIdentifier label)
    : m_Label(label), m_Blocks(label)
{
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        FreeWithLabel(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(
            AllocateWithLabel(kBlockSize, 16, m_Label, 0, __FILE__, __LINE__)));
}

void BlockMemoryCacheWriter::LockBlock(size_t block, uint8_t*& begin, uint8_t*& end)
{
    if (m_Blocks.size() < block + 1)
        ResizeBlocks(block + 1);
    begin = m_Blocks[block];
    end = begin + kBlockSize;
    ++m_LockCount;
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Length = size;
    // Keeps size / 256 + 1 blocks, so block 0 exists even for an empty stream: sizes 0, 300 and
    // 512 keep 1, 2 and 3.
    ResizeBlocks(size / kBlockSize + 1);
    return true;
}

void* BlockMemoryCacheWriter::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
