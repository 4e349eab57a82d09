#pragma once
// A file read in blocks through the asynchronous read service, with two
// buffers of a run of consecutive blocks each: while the reader works in one
// run, the next run is read into the other, so that the read thread is woken
// once per run rather than once per block. Used by one reader at a time, which
// holds at most one block locked.

#include "Foundation/Files/AsyncReadManager.h"
#include "Runtime/Serialize/CacheReader.h"

class FileCacherRead : public CacheReaderBase
{
public:
    // The path is made absolute; the file's length is taken once, here.
    FileCacherRead(const char* path, size_t blockSize);
    // Waits for the reads in flight and has the service close the file.
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void ReadDirect(void* destination, size_t position, size_t size) override;
    void LockBlock(size_t block, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(size_t block) override;
    size_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetPathName() const override { return m_Path.c_str(); }
    size_t GetFileLength() const override { return m_FileLength; }
    void* GetAddressOfMemory() override;

private:
    enum
    {
        kSlotCount = 2,
        // Bytes of one run (at least one block): one request to the read thread.
        kRunBytes = 64 * 1024
    };
    struct Slot
    {
        uint8_t* memory = nullptr;
        int64_t first = -1;  // the run's first block; -1: empty
        size_t size = 0;     // bytes of the run that the file holds
    };

    bool IsReading(int slot) const;
    bool Holds(int slot, size_t block) const;
    void StartRead(int slot, size_t first);
    void Wait(AsyncReadRequest& request);

    size_t m_BlockSize;
    size_t m_RunBlocks;  // blocks per run
    size_t m_FileLength;
    EngineString m_Path;
    Slot m_Slots[kSlotCount];
    AsyncReadRequest m_Requests[kSlotCount];
    AsyncReadRequest m_DirectRequest;
};
