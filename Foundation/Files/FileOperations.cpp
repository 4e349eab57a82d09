/*
 * Answers path questions and moves whole files by building a short-lived entry or accessor in each
 * call, so nothing is kept between calls. The folder and file tests make the path absolute first;
 * the size, lock, delete and flag calls hand it on as given. Reads and writes run open, transfer,
 * close, and succeed only when the byte count equals the request.
 */
#include "Foundation/Files/FileOperations.h"

#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/FileSystem.h"
#include "Foundation/Utilities/Logging.h"

bool IsDirectoryCreated(const char* path)
{
    return FileSystemEntry(PathToAbsolutePath(path).c_str()).IsDirectoryExisting();
}

bool IsFileCreated(const char* path)
{
    FileSystemEntry entry(PathToAbsolutePath(path).c_str());
    return entry.Exists() && !entry.IsDirectory();
}

bool IsAbsoluteFilePath(const char* path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->IsAbsolute(path);
}

EngineString PathToAbsolutePath(const char* path)
{
    // Without a file system the path comes back unchanged, so a relative path can stay relative
    // here.
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->ToAbsolute(path) : EngineString(path);
}

uint64_t GetFileLength(const char* path)
{
    return FileSystemEntry(path).Size();
}

bool IsFileOrDirectoryInUse(const char* path)
{
    return FileSystemEntry(path).IsLocked();
}

bool GetFolderContentsAtPath(const char* path, PathSet& paths)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    FileEntryInfoArray entries(kMemFile);
    bool listed = fileSystem->Enumerate(path, entries, false, 0);
    // The set merges duplicates and keeps what the caller already put there; entries gathered
    // before a listing failed are added too.
    for (const FileEntryInfo& info : entries)
        paths.emplace(info.path);
    return listed;
}

bool CreateDirectory(const char* path)
{
    // A file of that name blocks the folder, while an existing folder counts as success, so
    // repeated calls stay true.
    if (IsFileCreated(path))
        return false;
    if (IsDirectoryCreated(path))
        return true;
    if (FileSystemEntry(path).CreateAsDir())
        return true;
    FileSystem* fileSystem = GetFileSystem();
    PrintfConsole("CreateDirectory '%s' failed: %s\n", PathToAbsolutePath(path).c_str(),
                  fileSystem != nullptr ? fileSystem->GetLastErrorText().c_str() : "");
    return false;
}

bool DeleteFileOrDirectory(const char* path)
{
    return FileSystemEntry(path).Delete(true);
}

bool SetFileFlags(const char* path, uint32_t mask, uint32_t values)
{
    return FileSystemEntry(path).SetFileFlags(mask, values);
}

bool ReadStringFromFile(EngineString* text, const char* path)
{
    FileSystemEntry entry(path);
    // The size is taken before the open and fixes the length of the text; a file that shrinks in
    // between gives a short read, and the text is emptied.
    uint64_t size = entry.Size();
    FileAccessor file;
    if (!file.Open(entry, kReadPermission))
        return false;
    text->assign(static_cast<size_t>(size), '\0');
    uint64_t read = 0;
    // An empty file skips the read, because the local handler's sequential read reports zero bytes
    // as a failure.
    bool ok = size == 0 || (file.Read(size, text->data(), &read) && read == size);
    file.Close();
    if (!ok)
        text->clear();
    return ok;
}

bool WriteBytesToFile(const void* bytes, uint64_t size, const char* path)
{
    FileAccessor file;
    if (!file.Open(path, kWritePermission))
        return false;
    uint64_t written = 0;
    bool ok = file.Write(size, bytes, &written) && written == size;
    // Closing flushes: a failure there means the bytes did not all arrive.
    return file.Close() && ok;
}

bool ReadFromFile(const char* path, void* buffer, uint64_t position, uint64_t size)
{
    FileAccessor file;
    if (!file.Open(path, kReadPermission))
        return false;
    uint64_t read = 0;
    // The local positioned read accepts a short count, so the comparison decides: 100 bytes asked
    // at position 50 of a 120-byte file gives read == 70 and false.
    bool ok = file.Read(position, size, buffer, &read) && read == size;
    file.Close();
    return ok;
}
