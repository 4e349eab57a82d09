#pragma once
// Writing through a block cache: a CacheWriterBase hands out blocks to fill, a
// CachedBlockWriter is the cursor that fills them, one block at a time and
// only forward.

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // Called once with the final size; answers whether the data is complete.
    virtual bool CompleteWriting(size_t size) = 0;
    virtual int GetStatus() const { return 0; }
    virtual void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) = 0;
    virtual void UnlockBlock(size_t block) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual const char* GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual void* GetAddressOfMemory() = 0;
};

class CachedBlockWriter
{
public:
    CachedBlockWriter() = default;
    CachedBlockWriter(const CachedBlockWriter&) = delete;
    CachedBlockWriter& operator=(const CachedBlockWriter&) = delete;

    // Locks block 0 and starts at its beginning.
    void InitWriting(CacheWriterBase& cache);
    // Releases the block and completes the cache at the position reached.
    bool CompleteWriting();

    // Inline writes of 1, 2, 4 or 8 bytes (any trivially copyable value).
    template <class T>
    void Write(const T& value)
    {
        if (FitsBeforeBlockEnd(sizeof(T)))
        {
            std::memcpy(m_CacheCurrent, &value, sizeof(T));
            m_CacheCurrent += sizeof(T);
        }
        else
        {
            WriteSlow(&value, sizeof(T));
        }
    }

    // Any size, block by block.
    void Write(const void* source, size_t size);
    // At most one block; a larger write is refused with an error.
    void WriteSlow(const void* source, size_t size);
    // Zero bytes up to the next multiple of 4.
    void Align4();

    // Within the active block or into the next one; any other position is
    // refused with an error and leaves the writer as it is.
    void SetPosition(size_t position);
    size_t GetPosition() const
    {
        return size_t(m_CacheCurrent - m_CacheBegin) + m_Block * m_BlockSize;
    }
    CacheWriterBase* GetCache() const { return m_Cache; }

private:
    // Whether size bytes fit strictly before the active block's end.
    bool FitsBeforeBlockEnd(size_t size) const
    {
        return size_t(m_CacheEnd - m_CacheCurrent) > size;
    }

    uint8_t* m_CacheCurrent = nullptr;
    uint8_t* m_CacheBegin = nullptr;
    uint8_t* m_CacheEnd = nullptr;
    size_t m_Block = 0;
    CacheWriterBase* m_Cache = nullptr;
    size_t m_BlockSize = 0;
};
