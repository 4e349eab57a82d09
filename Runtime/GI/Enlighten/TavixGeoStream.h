#pragma once
// TavixGeoStream: the GI readers' stream over an open file. Small reads are
// served from a 4096-byte page cache; a range that no page holds is read
// directly. A short read clears the ok flag and leaves the position alone.

#include <cstddef>
#include <cstdint>

class FileAccessor;

class TavixGeoStream
{
public:
    enum
    {
        kPageSize = 4096
    };

    explicit TavixGeoStream(FileAccessor& file) : m_File(&file) {}
    virtual ~TavixGeoStream() = default;
    TavixGeoStream(const TavixGeoStream&) = delete;
    TavixGeoStream& operator=(const TavixGeoStream&) = delete;

    // Writes through at the position (the cached page forgets what it held)
    // and advances; answers the whole elements written.
    virtual size_t Write(const void* source, size_t elementSize, size_t count);
    // Answers count and advances by elementSize × count, or, on a short read,
    // the whole elements delivered with the ok flag cleared.
    virtual size_t Read(void* destination, size_t elementSize, size_t count);
    virtual int64_t Tell() const { return m_Position; }
    virtual bool Seek(int64_t position)
    {
        m_Position = position;
        return true;
    }
    virtual bool IsAtEnd() const;
    virtual bool IsOk() const { return m_Ok; }

    // The bytes of the file from the position to its end (0 past it).
    uint64_t GetRemaining() const;

private:
    size_t Fail(size_t elements)
    {
        m_Ok = false;
        return elements;
    }
    bool InWindow(uint64_t position, uint64_t size) const
    {
        return position >= m_WindowStart && position + size <= m_WindowStart + m_WindowSize;
    }

    FileAccessor* m_File;  // not owned
    bool m_Ok = true;
    int64_t m_Position = 0;
    uint64_t m_WindowStart = 0;
    uint64_t m_WindowSize = 0;
    uint8_t m_Cache[kPageSize];
};
