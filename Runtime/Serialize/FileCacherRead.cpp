/*
 * Serves blocks of a file from two slots, each holding one run of consecutive blocks. LockBlock
 * finds or starts the run with the wanted block, queues the following run into the other slot,
 * then waits for its own. That read-ahead may overwrite the run of the block locked before, so
 * pointers from one LockBlock call must not be used after the next. ReadDirect goes around the
 * slots with a request of its own.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Utilities/Logging.h"

FileCacherRead::FileCacherRead(const char* path, size_t blockSize)
    : m_BlockSize(blockSize), m_FileLength(::GetFileLength(path)), m_Path(PathToAbsolutePath(path))
{
    // A run never holds more blocks than the file has.
    const size_t fileBlocks = std::max<size_t>(1, (m_FileLength + blockSize - 1) / blockSize);
    // With 8192-byte blocks a run is 65536 / 8192 = 8 blocks, but a file of 20000 bytes has only
    // 3, so its run is 3. Blocks larger than kRunBytes give runs of one block.
    m_RunBlocks = std::min(std::max<size_t>(1, kRunBytes / blockSize), fileBlocks);
    for (Slot& slot : m_Slots)
        slot.memory = static_cast<uint8_t*>(
            AllocateWithLabel(m_RunBlocks * blockSize, 16, kMemFile, 0, __FILE__, __LINE__));
    for (AsyncReadRequest& request : m_Requests)
        request.path = m_Path;
    m_DirectRequest.path = m_Path;
}

FileCacherRead::~FileCacherRead()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        // A read in flight still writes into the slot's memory, so it must end before the memory
        // is freed.
        Wait(m_Requests[slot]);
        FreeWithLabel(m_Slots[slot].memory, kMemFile);
    }
    if (AsyncReadManager* manager = GetAsyncReadManager())
        manager->CloseCachedFile(m_Path.c_str());
}

bool FileCacherRead::IsReading(int slot) const
{
    return m_Requests[slot].status == AsyncReadRequest::kStatusQueued;
}

void FileCacherRead::Wait(AsyncReadRequest& request)
{
    if (AsyncReadManager* manager = GetAsyncReadManager())
        manager->WaitForCompletion(request);
}

bool FileCacherRead::Holds(int slot, size_t block) const
{
    const int64_t first = m_Slots[slot].first;
    return first >= 0 && block >= size_t(first) && block - size_t(first) < m_RunBlocks;
}

void FileCacherRead::StartRead(int index, size_t first)
{
    Slot& slot = m_Slots[index];
    slot.first = int64_t(first);
    size_t offset = first * m_BlockSize;
    // A run past the end of the file gets size 0 and queues nothing. The slot still records its
    // first block, so Holds finds it and the same run is not started again.
    slot.size =
        offset < m_FileLength ? std::min(m_RunBlocks * m_BlockSize, m_FileLength - offset) : 0;
    if (slot.size == 0)
        return;
    AsyncReadRequest& request = m_Requests[index];
    request.buffer = slot.memory;
    request.offset = offset;
    request.size = slot.size;
    AsyncReadManager* manager = GetAsyncReadManager();
    if (manager != nullptr)
        manager->QueueRequest(request);
    else
        request.status = AsyncReadRequest::kStatusFailed;
}

void FileCacherRead::LockBlock(size_t block, uint8_t*& begin, uint8_t*& end)
{
    int index = -1;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (Holds(slot, block))
            index = slot;
    }
    if (index < 0)
    {
        // Reusing a slot needs its read to be finished, since the new run goes into the same
        // memory. Only when both are busy does the caller wait for one to come free.
        if (!IsReading(1))
            index = 1;
        else if (!IsReading(0))
            index = 0;
        else
        {
            Wait(m_Requests[0]);
            index = 0;
        }
        StartRead(index, block);
    }

    // Read the next run ahead into the other slot.
    const int other = 1 - index;
    // With runs of 8 blocks, locking block 0 loads 0 to 7 and queues 8 to 15; locking block 8 then
    // queues 16 to 23 over the first run. If the other slot is still reading, a later lock tries
    // again.
    const size_t next = size_t(m_Slots[index].first) + m_RunBlocks;
    if (!IsReading(other) && m_Slots[other].first != int64_t(next))
        StartRead(other, next);

    Slot& slot = m_Slots[index];
    Wait(m_Requests[index]);
    // An empty run queued no request, so its status says nothing about this run and is ignored.
    if (slot.size != 0 && m_Requests[index].status == AsyncReadRequest::kStatusFailed)
    {
        // The file changed or could not be read: the run reads as zeros.
        std::memset(slot.memory, 0, slot.size);
        m_Requests[index].status = AsyncReadRequest::kStatusDone;
    }
    const size_t offset = (block - size_t(slot.first)) * m_BlockSize;
    begin = slot.memory + offset;
    // The file's last block may be short: block 2 of 20000 bytes in 8192-byte blocks ends 3616
    // bytes after begin. Past the end of the file, begin equals end.
    end = begin + (offset < slot.size ? std::min(m_BlockSize, slot.size - offset) : 0);
}

void FileCacherRead::UnlockBlock(size_t)
{
}

void FileCacherRead::ReadDirect(void* destination, size_t position, size_t size)
{
    size_t available = position < m_FileLength ? m_FileLength - position : 0;
    // For 16 bytes at position 90 of a 100-byte file, the last 6 are zeroed here and 10 are read
    // below.
    if (available < size)
    {
        ErrorString("m_FileSize - position < size");
        std::memset(static_cast<uint8_t*>(destination) + available, 0, size - available);
        size = available;
    }
    if (size == 0)
        return;
    m_DirectRequest.buffer = destination;
    m_DirectRequest.offset = position;
    m_DirectRequest.size = size;
    AsyncReadManager* manager = GetAsyncReadManager();
    if (manager != nullptr)
    {
        manager->QueueRequest(m_DirectRequest);
        manager->WaitForCompletion(m_DirectRequest);
    }
    // Any tail past the file's end is already zero, so after a failure the whole destination is
    // zeros.
    if (manager == nullptr || m_DirectRequest.status == AsyncReadRequest::kStatusFailed)
        std::memset(destination, 0, size);
}

void* FileCacherRead::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}
