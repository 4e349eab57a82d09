#pragma once
// The virtual file system: routes every path to the handler that owns it. The
// local handler owns every path that no mounted handler claims; handlers
// mounted later are asked first. Created by RuntimeInitialize, destroyed by
// RuntimeCleanup. The mounted list is locked, so threads may mount and unmount
// while others look paths up; the current directory carries no lock.

#include <cstdint>

#include "Foundation/Files/FileSystemHandler.h"
#include "Foundation/Threads/Mutex.h"

class LocalFileSystemiPhone;
class MemoryFileSystem;

class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    FileSystemHandler* FindHandler(const char* path) const;
    bool IsAbsolute(const char* path) const;
    EngineString ToAbsolute(const char* path) const;

    // No duplicate check.
    void Mount(FileSystemHandler* handler);
    // Mounts the memory handler unless it is mounted.
    void MountMemoryFileSystem();
    // Removes every occurrence, keeping the order of the others.
    void Unmount(FileSystemHandler* handler);
    // An emptied memory handler leaves the routing until it is mounted again,
    // unless pinned: a pin mounts it and keeps it mounted, for writers on other
    // threads that create their files after mounting.
    void PinMemoryFileSystem();
    void UnpinMemoryFileSystem();
    void UnmountMemoryFileSystemIfUnused();
    bool IsMounted(const FileSystemHandler* handler) const;

    LocalFileSystemiPhone* GetLocalFileSystem() const { return m_Local; }
    MemoryFileSystem* GetMemoryFileSystem() const { return m_Memory; }

    // The folder that relative paths are made absolute against (empty at start).
    static EngineString GetCurrentDirectory();
    // Stores path and returns the previous value.
    static EngineString SetCurrentDirectory(const char* path);

    bool Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, uint32_t flags);
    // Creates every missing folder of path; true when path is a folder at the end.
    bool CreateDirectoryTree(const char* path);
    EngineString GetLastErrorText() const;

private:
    LocalFileSystemiPhone* m_Local;
    MemoryFileSystem* m_Memory;
    dynamic_array<FileSystemHandler*> m_Mounted;
    mutable Mutex m_MountMutex;
    int m_MemoryPins = 0;
};

// The one instance; null before RuntimeInitialize and after RuntimeCleanup.
FileSystem* GetFileSystem();
void CreateFileSystem();
void DestroyFileSystem();
