#pragma once
// The handler interfaces behind the virtual file system. A FileAccessorHandler
// performs the operations on an opened file; a FileSystemHandler also owns
// paths, binds entries to itself and answers the directory and attribute
// questions. Results are booleans unless stated; nothing here reports.

#include <cstdint>

#include "Foundation/Files/FileSystemEntry.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"

using FileEntryInfoArray = dynamic_array<FileEntryInfo>;

class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler() = default;

    [[nodiscard]] virtual bool Open(FileSystemEntry& entry, FilePermission permission,
                                    FileBehaviour behaviour) = 0;
    // Positioned and sequential forms; read and written receive the byte count.
    virtual bool Read(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                      uint64_t* read) = 0;
    virtual bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* read) = 0;
    virtual bool Write(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
                       uint64_t* written) = 0;
    virtual bool Write(FileSystemEntry& entry, uint64_t size, const void* data,
                       uint64_t* written) = 0;
    virtual bool Close(FileSystemEntry& entry) = 0;
    virtual bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position(const FileSystemEntry& entry) = 0;
    virtual bool SetLength(FileSystemEntry& entry, uint64_t length) = 0;
    virtual uint64_t Size(const FileSystemEntry& entry) = 0;
};

class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool IsOwner(const char* path) const = 0;
    virtual EngineString ToAbsolute(const char* path) const = 0;
    virtual bool IsAbsolute(const char* path) const = 0;
    virtual void BindEntry(FileSystemEntry& entry) = 0;
    virtual void ReleaseEntry(FileSystemEntry&) {}
    virtual const char* GetName() const = 0;
    virtual bool GetParentDirectory(const char* path, EngineString& parent) const = 0;
    virtual const char* GetLastPathComponent(const char* path) const = 0;

    virtual bool IsDirectory(const FileSystemEntry& entry) = 0;
    virtual bool IsSymLink(const FileSystemEntry& entry) = 0;
    virtual FileTimeStamp LastModified(const FileSystemEntry& entry) = 0;
    virtual bool IsLocked(const FileSystemEntry& entry) = 0;
    virtual bool SetFileFlags(const FileSystemEntry& entry, uint32_t mask, uint32_t values) = 0;
    virtual bool CreateAsFile(const FileSystemEntry& entry) = 0;
    virtual bool CreateAsDir(const FileSystemEntry& entry) = 0;
    virtual bool Delete(const FileSystemEntry& entry, bool recursive) = 0;
    virtual bool DeleteRecursive(const FileSystemEntry& entry) = 0;
    virtual bool ResolveSymLink(const FileSystemEntry& entry, FileSystemEntry& target) = 0;
    // Both entries belong to this handler.
    virtual bool Copy(const FileSystemEntry& from, const FileSystemEntry& to) = 0;
    virtual bool Move(const FileSystemEntry& from, const FileSystemEntry& to) = 0;
    // Appends what lies in the entry's directory to out. passThrough is handed
    // to nested enumerations only.
    virtual bool Enumerate(const FileSystemEntry& entry, FileEntryInfoArray& out, bool recursive,
                           void* passThrough, uint32_t flags) = 0;
    virtual bool Exists(const FileSystemEntry& entry) = 0;
};
