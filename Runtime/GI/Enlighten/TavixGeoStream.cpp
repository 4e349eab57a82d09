/*
 * Reads and writes elements at a moving file position, with one cached page for small reads. Read
 * copies from the cache when it holds the whole range and otherwise goes to the file; Write goes
 * straight to the file. Both advance the position only after a full transfer.
 */
#include "Runtime/GI/Enlighten/TavixGeoStream.h"

#include <cstring>

#include "Foundation/Files/FileAccessor.h"

namespace
{
// elementSize × count, false when it does not fit in 64 bits or the position
// is before the file.
bool ByteCount(int64_t position, size_t elementSize, size_t count, uint64_t& bytes)
{
    return position >= 0 && !__builtin_mul_overflow(uint64_t(elementSize), uint64_t(count), &bytes);
}
}  // namespace

size_t TavixGeoStream::Read(void* destination, size_t elementSize, size_t count)
{
    uint64_t n = 0;
    if (!ByteCount(m_Position, elementSize, count, n))
        return Fail(0);
    if (n == 0)
        return 0;
    const uint64_t position = uint64_t(m_Position);
    if (!InWindow(position, n))
    {
        // Rounds down to a page start, which needs a power-of-two page size. With 4096-byte pages,
        // say, position 5000 gives page 4096; a read running past 8192 would bypass the cache.
        const uint64_t page = position & ~uint64_t(kPageSize - 1);
        if (page + kPageSize >= position + n)
        {
            uint64_t delivered = 0;
            if (!m_File->Read(page, kPageSize, m_Cache, &delivered))
            {
                m_WindowSize = 0;
                return Fail(0);
            }
            m_WindowStart = page;
            m_WindowSize = delivered;
        }
    }
    // Tested again because a page cut short by the file's end may not cover the range; the direct
    // read then finds how much there is.
    if (!InWindow(position, n))
    {
        uint64_t delivered = 0;
        // Only whole elements count: 10 bytes delivered of 4-byte elements make 2.
        if (!m_File->Read(position, n, destination, &delivered) || delivered < n)
            return Fail(elementSize != 0 ? size_t(delivered / elementSize) : 0);
    }
    else
    {
        std::memcpy(destination, m_Cache + (position - m_WindowStart), size_t(n));
    }
    m_Position += int64_t(n);
    return count;
}

size_t TavixGeoStream::Write(const void* source, size_t elementSize, size_t count)
{
    uint64_t n = 0;
    if (!ByteCount(m_Position, elementSize, count, n))
        return Fail(0);
    if (n == 0)
        return 0;
    // The cached page no longer says what the file holds.
    m_WindowSize = 0;
    uint64_t written = 0;
    if (!m_File->Write(uint64_t(m_Position), n, source, &written) || written < n)
        return Fail(elementSize != 0 ? size_t(written / elementSize) : 0);
    m_Position += int64_t(n);
    return count;
}

uint64_t TavixGeoStream::GetRemaining() const
{
    const uint64_t size = m_File->Size();
    // A position past the end gives 0, where the unsigned subtraction would wrap to a huge number.
    return m_Position >= 0 && uint64_t(m_Position) < size ? size - uint64_t(m_Position) : 0;
}

bool TavixGeoStream::IsAtEnd() const
{
    return GetRemaining() == 0;
}
