#pragma once
// Reading through a block cache. A CacheReaderBase hands out fixed-size blocks
// of some data (a file, memory); a CachedBlockReader is the cursor of one
// object read over such a cache: its fast path is a pointer into the one
// block it holds locked, and only block crossings call out of line.
//
// The out-of-range rule: a read that leaves the reader's range (or the data,
// or starts before the range) is reported once as a corrupted file, flags the
// reader, and yields zeros; from then on every read that leaves the active
// block yields zeros silently. Every locked block is clipped to the range end,
// so the fast path never reads past it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Foundation/Utilities/EngineString.h"

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies size bytes at position straight from the source, bypassing the
    // blocks; bytes past the end of the data read as zeros.
    virtual void ReadDirect(void* destination, size_t position, size_t size) = 0;
    // Makes the block resident and gives its memory; end is clipped to the data
    // length (begin == end for a block past the data).
    virtual void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) = 0;
    virtual void UnlockBlock(size_t block) = 0;
    virtual size_t GetBlockSize() const = 0;
    // Names the source in messages.
    virtual const char* GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The whole data at one address, where the source has one.
    virtual void* GetAddressOfMemory() = 0;
};

// A side file of a serialized file whose bytes arrays may take directly.
struct ResourceImage
{
    void* data = nullptr;  // null when only the path is kept
    size_t size = 0;
    EngineString path;
};

// The serialized file's resource images, copied into a reader per object read.
struct ResourceImageGroup
{
    enum
    {
        kCount = 3
    };
    ResourceImage* images[kCount] = {};
};

class CachedBlockReader
{
public:
    CachedBlockReader() = default;
    ~CachedBlockReader();
    CachedBlockReader(const CachedBlockReader&) = delete;
    CachedBlockReader& operator=(const CachedBlockReader&) = delete;

    // Binds the reader to [position, position + size) of the cache.
    void InitRead(CacheReaderBase& cache, size_t position, size_t size);
    // Releases the block; returns the position reached.
    size_t EndRead();

    // Inline reads of 1, 2, 4 or 8 bytes (any trivially copyable value).
    template <class T>
    void Read(T& value)
    {
        if (FitsInBlock(sizeof(T)))
        {
            std::memcpy(&value, m_CacheCurrent, sizeof(T));
            m_CacheCurrent += sizeof(T);
        }
        else
        {
            ReadSlow(&value, sizeof(T));
        }
    }

    // Any size: whole blocks are read straight from the cache.
    void Read(void* destination, size_t size);
    // At most one block.
    void ReadSlow(void* destination, size_t size);

    // Values at an absolute position; the current position is left after them.
    uint8_t ReadByteAt(size_t position) { return ReadAt<uint8_t>(position); }
    int16_t ReadInt16At(size_t position) { return ReadAt<int16_t>(position); }
    int32_t ReadInt32At(size_t position) { return ReadAt<int32_t>(position); }
    int64_t ReadInt64At(size_t position) { return ReadAt<int64_t>(position); }

    void Skip(size_t size);
    void Align4()
    {
        size_t offset = size_t(m_CacheCurrent - m_CacheBegin);
        m_CacheCurrent = m_CacheBegin + ((offset + 3) & ~size_t(3));
    }

    void SetPosition(size_t position);
    size_t GetPosition() const
    {
        return size_t(m_CacheCurrent - m_CacheBegin) + m_Block * m_BlockSize;
    }
    size_t GetStartPosition() const { return m_Start; }
    size_t GetEndPosition() const { return m_End; }
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    CacheReaderBase* GetCache() const { return m_Cache; }

    // Whether size more bytes lie inside the range at the current position.
    // When they do not, a count read from the stream announces data that is
    // not there: the out-of-range rule applies, and nothing more of the range
    // is read (every later read yields zeros).
    bool CanRead(uint64_t size)
    {
        // The active block never reaches past the range.
        if (FitsInBlock(size))
            return true;
        return CanReadSlow(size);
    }

    // Resource images: the group is copied in when an object read starts; a
    // class routine arms one image for the next array or string it transfers.
    void SetResourceImageGroup(const ResourceImageGroup& group) { m_ResourceImageGroup = group; }
    const ResourceImageGroup& GetResourceImageGroup() const { return m_ResourceImageGroup; }
    void ArmResourceImage(ResourceImage* image) { m_ResourceImage = image; }
    ResourceImage* GetArmedResourceImage() const { return m_ResourceImage; }
    void DisarmResourceImage() { m_ResourceImage = nullptr; }
    // The address of [offset, offset + size) in the armed image, or null after
    // reporting: no image (or one without data), or a range outside it (the
    // out-of-range rule).
    void* GetResourceImagePointer(size_t offset, size_t size);

private:
    // Whether size bytes at the current position lie in the active block.
    bool FitsInBlock(uint64_t size) const
    {
        return m_CacheEnd >= m_CacheCurrent && uint64_t(m_CacheEnd - m_CacheCurrent) >= size;
    }

    template <class T>
    T ReadAt(size_t position)
    {
        T value;
        ptrdiff_t offset = ptrdiff_t(position) - ptrdiff_t(m_Block * m_BlockSize);
        if (offset >= 0 && m_CacheEnd - m_CacheBegin - offset >= ptrdiff_t(sizeof(T)))
        {
            std::memcpy(&value, m_CacheBegin + offset, sizeof(T));
            m_CacheCurrent = m_CacheBegin + offset + sizeof(T);
        }
        else
        {
            SetPosition(position);
            ReadSlow(&value, sizeof(T));
        }
        return value;
    }

    bool CanReadSlow(uint64_t size);
    // The three range tests; the first that fails reports and flags.
    void CheckBounds(size_t position, size_t size);
    // CheckBounds; when flagged, zero-fills the destination and answers false.
    bool CheckBoundsOrZero(void* destination, size_t position, size_t size);
    void ReportOutOfBounds();
    void LockActiveBlock(size_t block);
    void UnlockActiveBlock();

    uint8_t* m_CacheCurrent = nullptr;
    uint8_t* m_CacheBegin = nullptr;
    uint8_t* m_CacheEnd = nullptr;
    CacheReaderBase* m_Cache = nullptr;
    size_t m_Block = 0;
    bool m_BlockLocked = false;
    size_t m_BlockSize = 0;
    size_t m_Start = 0;
    size_t m_End = 0;
    size_t m_DataLength = 0;  // the cache's, taken when the read starts
    bool m_OutOfBounds = false;
    ResourceImage* m_ResourceImage = nullptr;
    ResourceImageGroup m_ResourceImageGroup;
};
