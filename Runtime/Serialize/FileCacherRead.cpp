#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Files/FileOperations.h"
#include "Runtime/Utilities/Logging.h"

FileCacherRead::FileCacherRead(const char* path, size_t blockSize)
    : m_BlockSize(blockSize), m_FileLength(::GetFileLength(path)), m_Path(PathToAbsolutePath(path))
{
    for (Slot& slot : m_Slots)
        slot.memory = static_cast<uint8_t*>(
            AllocateWithLabel(blockSize, 16, kMemFile, 0, __FILE__, __LINE__));
    for (AsyncReadRequest& request : m_Requests)
        request.path = m_Path;
    m_DirectRequest.path = m_Path;
}

FileCacherRead::~FileCacherRead()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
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

void FileCacherRead::StartRead(int index, size_t block)
{
    Slot& slot = m_Slots[index];
    slot.block = int64_t(block);
    size_t offset = block * m_BlockSize;
    slot.size = offset < m_FileLength ? std::min(m_BlockSize, m_FileLength - offset) : 0;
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
        if (m_Slots[slot].block == int64_t(block))
            index = slot;
    }
    if (index < 0)
    {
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

    // Read ahead into the other slot.
    int other = 1 - index;
    if (!IsReading(other) && m_Slots[other].block != int64_t(block) + 1)
        StartRead(other, block + 1);

    Slot& slot = m_Slots[index];
    Wait(m_Requests[index]);
    if (slot.size != 0 && m_Requests[index].status == AsyncReadRequest::kStatusFailed)
    {
        // The file changed or could not be read: the block reads as zeros.
        std::memset(slot.memory, 0, slot.size);
        m_Requests[index].status = AsyncReadRequest::kStatusDone;
    }
    slot.locked = true;
    begin = slot.memory;
    end = slot.memory + slot.size;
}

void FileCacherRead::UnlockBlock(size_t block)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.block == int64_t(block))
            slot.locked = false;
    }
}

void FileCacherRead::ReadDirect(void* destination, size_t position, size_t size)
{
    size_t available = position < m_FileLength ? m_FileLength - position : 0;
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
    if (manager == nullptr || m_DirectRequest.status == AsyncReadRequest::kStatusFailed)
        std::memset(destination, 0, size);
}

void* FileCacherRead::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}
