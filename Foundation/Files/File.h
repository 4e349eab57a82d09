#pragma once
// File: the engine's ordinary open file, with a position and an optional retry
// of the open. Open exactly while it holds both its entry and its accessor.

#include <cstdint>

#include "Foundation/Files/FileSystemEntry.h"

class FileAccessor;

class File
{
public:
    // Open flags: a failed open is retried every 0.2 seconds, five attempts in
    // all; the file holds an exclusive lock while it is open (local files only).
    enum
    {
        kRetryOnOpenFail = 1 << 2,
        kExclusiveLock = 1 << 3,
    };

    File() = default;
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes what the file held first. Reports nothing; callers report.
    [[nodiscard]] bool Open(const char* path, FilePermission permission, uint32_t flags = 0);
    // Reports "Closing file <path>" when the close fails, and frees everything.
    bool Close();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }

    // Return the count read; the position moves past it.
    uint64_t Read(uint64_t position, void* buffer, uint64_t size);
    uint64_t Read(void* buffer, uint64_t size);
    // True when the whole size was written.
    bool Write(const void* buffer, uint64_t size);
    bool Write(uint64_t position, const void* buffer, uint64_t size);

    uint64_t GetPosition() const { return m_Position; }
    const char* GetPath() const { return m_Entry != nullptr ? m_Entry->GetPath() : ""; }

private:
    void Release();

    FileSystemEntry* m_Entry = nullptr;
    FileAccessor* m_Accessor = nullptr;
    uint64_t m_Position = 0;
};
