/*
 * Hands bytes to the kit through read and collects bytes from it through write, each with its own
 * position. m_OwnsBuffer decides both whether the destructor frees the block and where reading
 * ends. What an owning stream has collected can be read back from its start.
 */
#include "Runtime/Dynamics/MemoryStream.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"

MemoryStream::MemoryStream(const uint8_t* data, uint32_t length) : m_Capacity(length)
{
    if (data != nullptr)
        m_Data = const_cast<uint8_t*>(data);
    else
    {
        m_Data = length > 0 ? static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(kMemPhysics, length, 16))
                            : nullptr;
        m_OwnsBuffer = true;
    }
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer)
        TAVIX_FREE(kMemPhysics, m_Data);
}

uint32_t MemoryStream::write(const void* source, uint32_t count)
{
    // The 64-bit sum cannot wrap. An exact fit also grows the block: writing 100 bytes to an empty
    // 100-byte stream gives a capacity of 4196.
    if (uint64_t(m_WriteLength) + count >= m_Capacity)
    {
        const uint32_t capacity = m_Capacity + (count <= 4096 ? 4096 : 2 * count);
        auto* block = static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(kMemPhysics, capacity, 16));
        if (m_WriteLength > 0)
            std::memcpy(block, m_Data, m_WriteLength);
        if (m_OwnsBuffer)
            TAVIX_FREE(kMemPhysics, m_Data);
        m_Data = block;
        m_Capacity = capacity;
        m_OwnsBuffer = true;
    }
    if (count > 0)
        std::memcpy(m_Data + m_WriteLength, source, count);
    m_WriteLength += count;
    return count;
}

uint32_t MemoryStream::read(void* destination, uint32_t count)
{
    // A wrapping stream reads what it wraps; a written one what was written.
    const uint32_t end = m_OwnsBuffer ? m_WriteLength : m_Capacity;
    const uint32_t available = end > m_ReadPosition ? end - m_ReadPosition : 0;
    // Short reads are normal: with 2 bytes left, a request for 4 copies 2 and returns 2; at the
    // end the result is 0.
    const uint32_t n = std::min(count, available);
    if (n > 0)
        std::memcpy(destination, m_Data + m_ReadPosition, n);
    m_ReadPosition += n;
    return n;
}
