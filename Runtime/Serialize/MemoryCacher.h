/*
 * Puts blocks of memory behind the CacheReaderBase and CacheWriterBase interfaces, so that
 * serialization can stream to and from memory one locked block at a time. A writer's
 * GetCacheBlocks, GetFileLength and kBlockSize match the three arguments of the reader's
 * constructor. The reader keeps the array pointer it is given, so the writer must stay alive and
 * must not grow while it is read.
 */
#pragma once
// Block caches in memory: a writer that grows a list of 256-byte blocks, and a
// reader over such a list (or any array of equal-sized blocks).

#include "Foundation/Allocator/MemoryLabels.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    // The blocks stay their owner's; dataLength bytes of them are data.
    MemoryCacherReadBlocks(uint8_t* const* blocks, int dataLength, size_t blockSize);

    void ReadDirect(void* destination, size_t position, size_t size) override;
    void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t) override {}
    size_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetPathName() const override { return "none"; }
    size_t GetFileLength() const override { return size_t(m_DataLength); }
    // The first block's address: it reaches all the data only when that fits in one block, and the
    // array needs at least one entry.
    void* GetAddressOfMemory() override { return m_Blocks[0]; }

private:
    uint8_t* const* m_Blocks;
    // Not negative, since the constructor turns a negative length into 0; the casts to size_t rely
    // on this.
    int m_DataLength;
    size_t m_BlockSize;
};

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kBlockSize = 256
    };

    explicit BlockMemoryCacheWriter(MemLabelIdentifier label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool CompleteWriting(size_t size) override;
    void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    const char* GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Length; }
    void* GetAddressOfMemory() override;

    // The array may move when LockBlock adds a block, so ask for it again after writing more.
    uint8_t* const* GetCacheBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    void ResizeBlocks(size_t count);

    size_t m_Length = 0;
    int m_LockCount = 0;
    MemLabelIdentifier m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};
