/*
 * Copies bytes to a cursor inside the locked block and changes blocks when the cursor reaches the
 * boundary. Write copies directly while the data ends short of the block's end; otherwise
 * WriteSlow splits it, and SetPosition swaps the locked block. InitWriting must come first,
 * because it sets the pointers and the block size the rest relies on.
 */
#include "Runtime/Serialize/CacheWriter.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"

void CachedBlockWriter::InitWriting(CacheWriterBase& cache)
{
    m_Cache = &cache;
    m_BlockSize = cache.GetBlockSize();
    m_Block = 0;
    m_Cache->LockBlock(0, m_CacheBegin, m_CacheEnd);
    m_CacheCurrent = m_CacheBegin;
}

bool CachedBlockWriter::CompleteWriting()
{
    // Taken first, because the position is computed from the pointers cleared below.
    size_t size = GetPosition();
    m_Cache->UnlockBlock(m_Block);
    m_CacheBegin = m_CacheEnd = m_CacheCurrent = nullptr;
    return m_Cache->CompleteWriting(size);
}

void CachedBlockWriter::WriteSlow(const void* source, size_t size)
{
    TAVIX_FAIL_IF(
        size > m_BlockSize,
        FormatString("A single write of %zu bytes does not fit in one block of %zu bytes; "
                     "nothing was written.",
                     size, m_BlockSize)
            .c_str());
    size_t position = GetPosition();
    // With 16-byte blocks, 8 bytes at position 12 split into 4 here and 4 at the start of block 1,
    // once SetPosition(20) has locked it. A write ending exactly at the boundary also locks the
    // next block, then copies 0 bytes there.
    size_t inBlock = std::min(size, size_t(m_CacheEnd - m_CacheCurrent));
    std::memcpy(m_CacheCurrent, source, inBlock);
    SetPosition(position + size);
    std::memcpy(m_CacheBegin, static_cast<const uint8_t*>(source) + inBlock, size - inBlock);
}

void CachedBlockWriter::Write(const void* source, size_t size)
{
    if (FitsBeforeBlockEnd(size))
    {
        std::memcpy(m_CacheCurrent, source, size);
        m_CacheCurrent += size;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (size != 0)
    {
        size_t part = std::min(m_BlockSize, size);
        WriteSlow(in, part);
        in += part;
        size -= part;
    }
}

void CachedBlockWriter::Align4()
{
    static const uint8_t kZeros[4] = {};
    size_t offset = size_t(m_CacheCurrent - m_CacheBegin);
    // Offset 5 gives 8 - 5 = 3. The offset counts from the block's start, so the stream position
    // is aligned only if the block size is a multiple of 4.
    size_t padding = ((offset + 3) & ~size_t(3)) - offset;
    if (padding != 0)
        Write(kZeros, padding);
}

void CachedBlockWriter::SetPosition(size_t position)
{
    size_t block = position / m_BlockSize;
    if (block == m_Block)
    {
        m_CacheCurrent = m_CacheBegin + (position - block * m_BlockSize);
    }
    else if (block == m_Block + 1)
    {
        m_Cache->UnlockBlock(m_Block);
        m_Block = block;
        m_Cache->LockBlock(block, m_CacheBegin, m_CacheEnd);
        m_CacheCurrent = m_CacheBegin + (position - block * m_BlockSize);
    }
    else
    {
        ErrorString(
            FormatString("Cannot move the writer from block %zu to position %zu: writing moves "
                         "forward one block at a time.",
                         m_Block, position)
                .c_str());
    }
}
