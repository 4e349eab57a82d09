/*
 * Ties a path to its handler and forwards operations to it, with the unbound state turning each of
 * them into false or 0. Set stores the text and lets the file system choose the handler, which
 * then binds itself to the entry; copying and destruction release and rebind through the same
 * handler. Copy and move stay inside one handler when both entries share it, and otherwise stream
 * the bytes through two accessors. Folders are copied child by child, with a new entry, and so a
 * new routing decision, for each path.
 */
#include "Foundation/Files/FileSystemEntry.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/FileSystem.h"
#include "Foundation/Files/MemoryFileSystem.h"

namespace
{
enum
{
    kCopyChunkSize = 65536
};

// Reads the source sequentially and writes the destination in chunks. The
// destination is replaced only once the source could be opened.
bool CopyThroughAccessors(const FileSystemEntry& from, FileSystemEntry& to)
{
    FileAccessor source;
    if (!source.Open(from, kReadPermission))
        return false;
    // Also clears a folder standing at the destination. The result is ignored since nothing may be
    // there; the open below decides.
    to.GetHandler()->Delete(to, true);
    FileAccessor destination;
    if (!destination.Open(to, kWritePermission))
        return false;
    uint64_t size = source.Size();
    // The open for writing has already created the empty file, so there is nothing left to
    // transfer.
    if (size == 0)
        return true;
    // The buffer is never larger than the file: 100 bytes need a 100-byte buffer, while 150000
    // bytes travel as 65536, 65536 and 18928.
    size_t chunk = static_cast<size_t>(std::min<uint64_t>(size, kCopyChunkSize));
    void* buffer = TAVIX_MALLOC(kMemTempAlloc, chunk);
    bool ok = buffer != nullptr;
    for (uint64_t total = 0; ok && total < size;)
    {
        uint64_t read = 0;
        uint64_t written = 0;
        // A read of nothing before the expected size is reached means the source became shorter;
        // without the zero test the loop would never end.
        ok = source.Read(chunk, buffer, &read) && read != 0 &&
             destination.Write(read, buffer, &written) && written == read;
        total += written;
    }
    TAVIX_FREE(kMemTempAlloc, buffer);
    // The close flushes: a failure there loses data too.
    return destination.Close() && ok;
}
}  // namespace

const char* FindLastPathComponent(const char* path)
{
    // A backslash counts just when the path has no '/' at all: "a/b\c" gives "b\c", and "dir/"
    // gives an empty text. The result points into path and lives no longer than it.
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

FileSystemEntry::FileSystemEntry(const FileSystemEntry& other)
{
    *this = other;
}

FileSystemEntry& FileSystemEntry::operator=(const FileSystemEntry& other)
{
    // Self-assignment has to stop here, or the entry would drop its own open file handle below.
    if (this == &other)
        return *this;
    // The old handler is told first, while the entry still holds the path and file it was bound
    // with.
    if (m_FileSystem != nullptr)
        m_FileSystem->ReleaseEntry(*this);
    std::memcpy(m_Path, other.m_Path, sizeof(m_Path));
    m_FileSystem = other.m_FileSystem;
    m_Accessor = other.m_Accessor;
    // The open file stays with the source entry; sharing the handle would let two entries close
    // the same stream.
    m_File = nullptr;
    m_LastError = 0;
    if (m_FileSystem != nullptr)
        m_FileSystem->BindEntry(*this);
    return *this;
}

FileSystemEntry::~FileSystemEntry()
{
    if (m_FileSystem != nullptr)
        m_FileSystem->ReleaseEntry(*this);
}

void FileSystemEntry::Reset()
{
    m_Path[0] = '\0';
    m_FileSystem = nullptr;
    m_Accessor = nullptr;
    m_File = nullptr;
    m_LastError = 0;
}

bool FileSystemEntry::SetPathText(const char* path)
{
    size_t length = std::strlen(path);
    // The limit of 1039 characters leaves the last of the 1040 bytes for the terminator, which the
    // loop copies too because it runs up to and including length.
    if (length > kMaxPathLength)
        return false;
    for (size_t i = 0; i <= length; ++i)
        m_Path[i] = path[i] == '\\' ? '/' : path[i];
    return true;
}

bool FileSystemEntry::Set(const char* path)
{
    // An earlier binding is forgotten without being released.
    Reset();
    FileSystem* fileSystem = GetFileSystem();
    // A cut path could name another file: refuse it instead.
    if (fileSystem == nullptr || path == nullptr || !SetPathText(path))
    {
        Reset();
        return false;
    }
    // FindHandler falls back to the local handler, so its result needs no null test.
    fileSystem->FindHandler(path)->BindEntry(*this);
    return IsBound();
}

bool FileSystemEntry::IsDirectory() const
{
    return m_FileSystem != nullptr && m_FileSystem->IsDirectory(*this);
}

bool FileSystemEntry::Exists() const
{
    return m_FileSystem != nullptr && m_FileSystem->Exists(*this);
}

bool FileSystemEntry::IsLocked() const
{
    return m_FileSystem != nullptr && m_FileSystem->IsLocked(*this);
}

bool FileSystemEntry::CreateAsFile()
{
    return m_FileSystem != nullptr && m_FileSystem->CreateAsFile(*this);
}

bool FileSystemEntry::CreateAsDir()
{
    return m_FileSystem != nullptr && m_FileSystem->CreateAsDir(*this);
}

bool FileSystemEntry::SetFileFlags(uint32_t mask, uint32_t values)
{
    return m_FileSystem != nullptr && m_FileSystem->SetFileFlags(*this, mask, values);
}

uint64_t FileSystemEntry::Size() const
{
    return m_Accessor != nullptr ? m_Accessor->Size(*this) : 0;
}

bool FileSystemEntry::Delete(bool recursive)
{
    if (m_FileSystem == nullptr)
        return false;
    // Deleting comes first, because it may remove the last file and so decide whether the memory
    // handler is still needed.
    bool deleted = m_FileSystem->Delete(*this, recursive);
    // An emptied memory file system leaves the routing until it is mounted again.
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem != nullptr && m_FileSystem == fileSystem->GetMemoryFileSystem())
        fileSystem->UnmountMemoryFileSystemIfUnused();
    return deleted;
}

bool FileSystemEntry::CopyTo(FileSystemEntry& destination)
{
    if (m_FileSystem == nullptr || destination.m_FileSystem == nullptr)
        return false;

    if (IsDirectory())
    {
        // The destination folder is replaced, not merged: what it held is gone before the children
        // are copied.
        destination.m_FileSystem->Delete(destination, true);
        if (!destination.CreateAsDir())
            return false;
        FileEntryInfoArray children(kMemFile);
        m_FileSystem->Enumerate(*this, children, false, nullptr, 0);
        for (const FileEntryInfo& child : children)
        {
            FileSystemEntry source(child.path);
            EngineString target = destination.m_Path;
            target += '/';
            // Just the child's own name is carried over, so copying "/a" to "/b" turns "/a/x.txt"
            // into "/b/x.txt".
            target += FindLastPathComponent(child.path);
            FileSystemEntry copy(target.c_str());
            // The first failure ends the copy and leaves the children copied so far. A target path
            // that is too long ends here as well, since its entry is unbound.
            if (!source.CopyTo(copy))
                return false;
        }
        return true;
    }

    // The handler replaces the destination only once the copy is complete.
    if (m_FileSystem == destination.m_FileSystem && m_Accessor == destination.m_Accessor)
        return m_FileSystem->Copy(*this, destination);

    return CopyThroughAccessors(*this, destination);
}

bool FileSystemEntry::MoveTo(FileSystemEntry& destination)
{
    if (m_FileSystem == nullptr || destination.m_FileSystem == nullptr)
        return false;
    // Moving within one handler is tried first as the cheap way. When it fails, as a rename across
    // volumes does, control falls through to copy and delete.
    if (m_FileSystem == destination.m_FileSystem && m_Accessor == destination.m_Accessor &&
        m_FileSystem->Move(*this, destination))
        return true;
    // The source is deleted only after the whole copy succeeded, so a failed copy doesn't cost the
    // original.
    return CopyTo(destination) && Delete(true);
}

const char* FileSystemEntry::GetLastPathComponent() const
{
    return FindLastPathComponent(m_Path);
}
