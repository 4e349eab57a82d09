#pragma once
// FileAccessor: an open file. It holds its own entry and forwards every call to
// the entry's accessor handler; its destruction closes the file.

#include <cstdint>

#include "Foundation/Files/FileSystemEntry.h"

class FileAccessor
{
public:
    FileAccessor() = default;
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // Copies (and so rebinds) the entry and opens it. The accessor counts as
    // open afterwards even when the handler's open failed.
    [[nodiscard]] bool Open(const FileSystemEntry& entry, FilePermission permission,
                            FileBehaviour behaviour = kFileBehaviourNone);
    [[nodiscard]] bool Open(const char* path, FilePermission permission,
                            FileBehaviour behaviour = kFileBehaviourNone);
    // True when never opened.
    bool Close();

    bool Read(uint64_t position, uint64_t size, void* buffer, uint64_t* read);
    bool Read(uint64_t size, void* buffer, uint64_t* read);
    bool Write(uint64_t position, uint64_t size, const void* data, uint64_t* written);
    bool Write(uint64_t size, const void* data, uint64_t* written);
    bool Seek(int64_t offset, FileOrigin origin);
    uint64_t Size();

    const FileSystemEntry& GetEntry() const { return m_Entry; }

private:
    FileSystemEntry m_Entry;
    bool m_IsOpen = false;
};
