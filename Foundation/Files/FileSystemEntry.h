#pragma once
// FileSystemEntry: one path bound to the handler that owns it. Entries keep the
// path in a fixed buffer, so they are built on the stack without allocation.

#include <cstdint>

#include "Foundation/Utilities/FileTimeStamp.h"

class FileSystemHandler;
class FileAccessorHandler;

enum
{
    kMaxPathLength = 1039,
    kPathBufferSize = kMaxPathLength + 1
};

// How a file is opened. Other values are refused; the fixed type keeps them
// representable.
enum FilePermission : int
{
    kReadPermission = 0,
    kWritePermission = 1,      // created or truncated
    kReadWritePermission = 2,  // created when missing
    kAppendPermission = 3,
};

// Open's behaviour flags. The local handler holds an exclusive lock (flock)
// on the open file until it is closed, and fails the open when another open
// file holds one; other handlers ignore the flag.
enum FileBehaviour
{
    kFileBehaviourNone = 0,
    kFileBehaviourExclusiveLock = 1,
};

enum FileOrigin : int
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,  // any other value counts as kFileOriginBegin
};

// Enumeration filters (0 keeps everything). A name beginning with '.' is hidden.
enum FileEnumerationFlags : uint32_t
{
    kEnumerateSkipHiddenFiles = 2,
    kEnumerateSkipHiddenDirectories = 4,
    kEnumerateSkipVisibleFiles = 8,
    kEnumerateSkipVisibleDirectories = 16,
    kEnumerateSkipDotNames = 32,
};

// File flags of SetFileFlags: bit 0 and bit 3 both mean "exclude from backups".
enum FileFlags : uint32_t
{
    kFileFlagDontBackup = 1,
    kFileFlagsExcludedFromBackup = 1 | 8,
};

class FileSystemEntry
{
public:
    FileSystemEntry() = default;
    // Binds the path; see Set.
    explicit FileSystemEntry(const char* path) { Set(path); }
    // Copies the path and the handlers (not the open file) and binds the copy again.
    FileSystemEntry(const FileSystemEntry& other);
    FileSystemEntry& operator=(const FileSystemEntry& other);
    ~FileSystemEntry();

    // Forgets any earlier binding, stores the path ('\' becomes '/') and binds it
    // to the handler that owns it; answers whether it is bound. A path longer
    // than kMaxPathLength is refused: the entry stays empty and unbound, and
    // every operation on it fails.
    bool Set(const char* path);

    const char* GetPath() const { return m_Path; }
    FileSystemHandler* GetHandler() const { return m_FileSystem; }
    FileAccessorHandler* GetAccessor() const { return m_Accessor; }
    bool IsBound() const { return m_FileSystem != nullptr; }

    // Operations through the file system handler; false (or 0) when unbound.
    bool IsDirectory() const;
    bool Exists() const;
    bool IsDirectoryExisting() const { return IsDirectory() && Exists(); }
    bool IsLocked() const;
    bool CreateAsFile();
    bool CreateAsDir();
    bool SetFileFlags(uint32_t mask, uint32_t values);
    // Through the accessor handler, so no open is needed.
    uint64_t Size() const;
    bool Delete(bool recursive);
    bool CopyTo(FileSystemEntry& destination);
    bool MoveTo(FileSystemEntry& destination);
    // The text after the last '/', else after the last '\', else the whole path.
    const char* GetLastPathComponent() const;

    // For handlers.
    void Bind(FileSystemHandler* fileSystem, FileAccessorHandler* accessor)
    {
        m_FileSystem = fileSystem;
        m_Accessor = accessor;
    }
    // Replaces the path text without binding; false (path untouched) when too long.
    bool SetPathText(const char* path);
    void* GetFileHandle() const { return m_File; }
    void SetFileHandle(void* file) { m_File = file; }
    int32_t GetLastError() const { return m_LastError; }
    void SetLastError(int32_t error) { m_LastError = error; }

private:
    void Reset();

    char m_Path[kPathBufferSize] = {};
    FileSystemHandler* m_FileSystem = nullptr;
    FileAccessorHandler* m_Accessor = nullptr;
    void* m_File = nullptr;
    int32_t m_LastError = 0;
};

// One result of an enumeration.
struct FileEntryInfo
{
    char path[kPathBufferSize];
    FileTimeStamp modificationTime;
    bool isDirectory;
    bool isSymLink;
    bool isHidden;
};

// The text after the last '/', else after the last '\', else the whole path.
const char* FindLastPathComponent(const char* path);
