#include "Runtime/Serialize/CacheReader.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"

namespace
{
// Where the cursor points while no block is locked: an empty range, so that
// every read takes the slow path.
uint8_t s_NoBlock[1];
}  // namespace

CachedBlockReader::~CachedBlockReader()
{
    UnlockActiveBlock();
}

void CachedBlockReader::InitRead(CacheReaderBase& cache, size_t position, size_t size)
{
    UnlockActiveBlock();
    m_Cache = &cache;
    m_BlockSize = cache.GetBlockSize();
    m_DataLength = cache.GetFileLength();
    m_Start = position;
    m_End = position + size;
    m_OutOfBounds = false;
    m_ResourceImage = nullptr;
    m_Block = position / m_BlockSize;
    SetPosition(position);
}

size_t CachedBlockReader::EndRead()
{
    size_t position = GetPosition();
    CheckBounds(position, 0);
    UnlockActiveBlock();
    return position;
}

void CachedBlockReader::SetPosition(size_t position)
{
    CheckBounds(position, 0);
    if (m_OutOfBounds)
        return;
    size_t block = position / m_BlockSize;
    if (!m_BlockLocked || block != m_Block)
    {
        UnlockActiveBlock();
        LockActiveBlock(block);
    }
    m_CacheCurrent = m_CacheBegin + (position - block * m_BlockSize);
}

void CachedBlockReader::LockActiveBlock(size_t block)
{
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    m_Cache->LockBlock(block, begin, end);
    m_Block = block;
    m_BlockLocked = true;
    if (begin == nullptr)
        begin = end = s_NoBlock;
    // Nothing past the range end is ever read from a block.
    size_t blockStart = block * m_BlockSize;
    if (m_End <= blockStart)
        end = begin;
    else if (m_End - blockStart < size_t(end - begin))
        end = begin + (m_End - blockStart);
    m_CacheBegin = begin;
    m_CacheEnd = end;
}

void CachedBlockReader::UnlockActiveBlock()
{
    if (m_BlockLocked)
    {
        m_Cache->UnlockBlock(m_Block);
        m_BlockLocked = false;
    }
    m_CacheBegin = m_CacheEnd = m_CacheCurrent = s_NoBlock;
}

void CachedBlockReader::CheckBounds(size_t position, size_t size)
{
    if (m_OutOfBounds)
        return;
    size_t length = m_DataLength;
    if (size > length || position > length - size || size > m_End || position > m_End - size ||
        position < m_Start)
        ReportOutOfBounds();
}

bool CachedBlockReader::CheckBoundsOrZero(void* destination, size_t position, size_t size)
{
    CheckBounds(position, size);
    if (m_OutOfBounds)
        std::memset(destination, 0, size);
    return !m_OutOfBounds;
}

void CachedBlockReader::ReportOutOfBounds()
{
    EngineString message("The file '");
    message += m_Cache->GetPathName();
    message += "' is corrupted! Remove it and launch tavix again!\n[Position out of bounds!]";
    ErrorString(message.c_str());
    m_OutOfBounds = true;
}

void CachedBlockReader::ReadSlow(void* destination, size_t size)
{
    if (size > m_BlockSize)
    {
        Read(destination, size);
        return;
    }
    size_t position = GetPosition();
    if (!CheckBoundsOrZero(destination, position, size))
        return;
    SetPosition(position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t inBlock =
        m_CacheEnd > m_CacheCurrent ? std::min(size, size_t(m_CacheEnd - m_CacheCurrent)) : 0;
    std::memcpy(out, m_CacheCurrent, inBlock);
    if (inBlock == size)
    {
        m_CacheCurrent += size;
        return;
    }
    SetPosition(position + size);
    // The rest from the next block's start; a block shorter than its cache's
    // length promised reads as zeros past its end.
    size_t rest = size - inBlock;
    size_t held = std::min(rest, size_t(m_CacheEnd - m_CacheBegin));
    std::memcpy(out + inBlock, m_CacheBegin, held);
    std::memset(out + inBlock + held, 0, rest - held);
}

void CachedBlockReader::Read(void* destination, size_t size)
{
    if (FitsInBlock(size))
    {
        std::memcpy(destination, m_CacheCurrent, size);
        m_CacheCurrent += size;
        return;
    }
    size_t position = GetPosition();
    if (!CheckBoundsOrZero(destination, position, size))
        return;
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t remaining = size;
    size_t inBlock = position % m_BlockSize;
    if (inBlock != 0)
    {
        size_t part = std::min(m_BlockSize - inBlock, remaining);
        ReadSlow(out, part);
        out += part;
        position += part;
        remaining -= part;
    }
    size_t whole = (std::min(m_DataLength, position + remaining) - position) / m_BlockSize;
    if (whole >= 1)
    {
        size_t bytes = whole * m_BlockSize;
        m_Cache->ReadDirect(out, position, bytes);
        out += bytes;
        position += bytes;
        remaining -= bytes;
        SetPosition(position);
    }
    while (remaining != 0)
    {
        size_t part = std::min(m_BlockSize, remaining);
        ReadSlow(out, part);
        out += part;
        remaining -= part;
    }
}

void CachedBlockReader::Skip(size_t size)
{
    if (FitsInBlock(size))
        m_CacheCurrent += size;
    else
        SetPosition(GetPosition() + size);
}

bool CachedBlockReader::CanReadSlow(uint64_t size)
{
    size_t position = GetPosition();
    size_t limit = std::min(m_End, m_DataLength);
    if (position <= limit && size <= limit - position)
        return true;
    if (!m_OutOfBounds)
        ReportOutOfBounds();
    // The announced data would run past the end: nothing after it is read.
    if (m_CacheEnd > m_CacheCurrent)
        m_CacheEnd = m_CacheCurrent;
    return false;
}

void* CachedBlockReader::GetResourceImagePointer(size_t offset, size_t size)
{
    const ResourceImage* image = m_ResourceImage;
    if (image == nullptr || image->data == nullptr)
    {
        EngineString message("Resource image for '");
        message += m_Cache->GetPathName();
        message += "' couldn't be loaded!";
        ErrorString(message.c_str());
        return nullptr;
    }
    if (offset > image->size || size > image->size - offset)
    {
        if (!m_OutOfBounds)
            ReportOutOfBounds();
        return nullptr;
    }
    return static_cast<uint8_t*>(image->data) + offset;
}
