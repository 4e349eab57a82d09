/*
 * Implements file access on C streams and POSIX calls, and adds lookups of the device's folders.
 * Open stores a FILE* in the entry, the transfer and seek calls take it from there, and Close
 * removes it, so the handler itself keeps no state per file. Directory and attribute calls work on
 * the entry's path and need no open file; Size and SetLength flush the stream first and then go by
 * path. Copy uses raw descriptors and a temporary file, while Delete and IsLocked go back through
 * the virtual file system for a folder's children.
 */
#include "Foundation/Files/LocalFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/FileSystem.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Platform/Host/HostFileAttributes.h"
#include "Platform/Host/HostFolders.h"

namespace
{
enum
{
    kCopyChunkSize = 65536,
    kSymLinkBufferSize = 1024
};

// Indexed by FilePermission, so the order must follow that enum. "r+b" doesn't create a missing
// file, which is why Open has a second step for it.
const char* const kOpenModes[] = {"rb", "wb", "r+b", "ab"};

FILE* StreamOf(const FileSystemEntry& entry)
{
    return static_cast<FILE*>(entry.GetFileHandle());
}

// Positions the entry's stream for a positioned transfer. A failed seek must not
// let the transfer happen wherever the stream happened to be: the count is 0.
bool SeekForTransfer(FileSystemEntry& entry, uint64_t position, uint64_t* count)
{
    FILE* stream = StreamOf(entry);
    // With no open stream the transfer is refused and the count is left untouched.
    if (stream == nullptr)
        return false;
    if (fseeko(stream, static_cast<off_t>(position), SEEK_SET) == 0)
        return true;
    if (count != nullptr)
        *count = 0;
    return false;
}

// Reads at the stream's position and keeps its error indicator as the last
// error; needBytes makes a read of nothing (the end of the file) a failure.
bool ReadStream(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* read, bool needBytes)
{
    FILE* stream = StreamOf(entry);
    // An element size of 1 makes the result a byte count, also for a short read.
    size_t count = std::fread(buffer, 1, size, stream);
    if (read != nullptr)
        *read = count;
    // The stored value is the stream's error flag, not an errno code. The flag stays set until it
    // is cleared, so later transfers on that stream fail as well.
    entry.SetLastError(std::ferror(stream));
    return entry.GetLastError() == 0 && (count != 0 || !needBytes);
}

bool Status(const char* path, struct stat& status)
{
    // stat follows links, so a link is judged by its target and a dangling link has no status.
    return stat(path, &status) == 0;
}

// Writes all of size bytes, retrying short writes.
bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size != 0)
    {
        ssize_t written = write(fd, data, size);
        // A signal may interrupt the call before any byte is written; that is no error, and the
        // same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Copies source into the new file fd; false on any failure.
bool CopyBytes(int source, int destination)
{
    struct stat status;
    if (fstat(source, &status) != 0)
        return false;
    // The size at the start decides how much is expected. If the source ends earlier, read returns
    // 0 and the copy fails instead of passing as complete.
    uint64_t size = static_cast<uint64_t>(status.st_size);
    if (size == 0)
        return true;
    size_t chunk = static_cast<size_t>(std::min<uint64_t>(size, kCopyChunkSize));
    uint8_t* buffer = static_cast<uint8_t*>(TAVIX_MALLOC(kMemTempAlloc, chunk));
    bool ok = buffer != nullptr;
    for (uint64_t total = 0; ok && total < size;)
    {
        ssize_t read = ::read(source, buffer, chunk);
        if (read < 0 && errno == EINTR)
            continue;
        ok = read > 0 && WriteAll(destination, buffer, static_cast<size_t>(read));
        // Adds just bytes that also reached the destination; after a failure ok ends the loop.
        total += ok ? static_cast<uint64_t>(read) : 0;
    }
    TAVIX_FREE(kMemTempAlloc, buffer);
    return ok;
}

// A new file beside path, named uniquely; -1 when none could be made.
int CreateTemporaryBeside(const char* path, EngineString& temporary)
{
    // Shared by all threads, so two copies to the same path in one process get different names;
    // the process id separates processes.
    static std::atomic<unsigned> s_Counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // For path "/a/b", process 42 and counter 7 the name is "/a/b.42-7.tmp".
        temporary =
            FormatString("%s.%d-%u.tmp", path, static_cast<int>(getpid()), s_Counter.fetch_add(1));
        // O_EXCL makes the call fail when the name is taken, so a file that is already there is
        // never opened or emptied.
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another attempt; other errors would come back for the next
        // name too.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}
}  // namespace

// ---------------------------------------------------------------------------
// Streams

bool LocalFileSystemPosix::Open(FileSystemEntry& entry, FilePermission permission,
                                FileBehaviour behaviour)
{
    entry.Bind(this, this);
    FILE* stream = nullptr;
    // The range test also guards the index into kOpenModes, since the enum's type can hold other
    // values.
    if (permission >= kReadPermission && permission <= kAppendPermission)
    {
        stream = std::fopen(entry.GetPath(), kOpenModes[permission]);
        // Update mode creates the file only when it is missing; any other failure
        // (permissions, a folder, ...) must not truncate what is there.
        if (stream == nullptr && permission == kReadWritePermission && errno == ENOENT)
            stream = std::fopen(entry.GetPath(), "w+b");
        // The C library opens a folder for reading, and every read then fails:
        // a folder is refused as a missing file is.
        struct stat status;
        // Asks the open descriptor instead of the path, so the answer is about the very file that
        // was opened.
        if (stream != nullptr && fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode))
        {
            std::fclose(stream);
            stream = nullptr;
            errno = ENOENT;
        }
        // Moves to the end at once, so that Position reports the end of the file before the first
        // write.
        if (stream != nullptr && permission == kAppendPermission)
            fseeko(stream, 0, SEEK_END);
        // Released when the stream closes its descriptor.
        if (stream != nullptr && (behaviour & kFileBehaviourExclusiveLock) != 0 &&
            flock(fileno(stream), LOCK_EX | LOCK_NB) != 0)
        {
            // LOCK_NB makes flock return at once when another open file holds the lock, so the
            // open fails instead of waiting.
            std::fclose(stream);
            stream = nullptr;
        }
    }
    // A failed open stores null. Reads, writes and seeks then answer false, and Close answers true
    // because there is nothing to close.
    entry.SetFileHandle(stream);
    return stream != nullptr;
}

bool LocalFileSystemPosix::Read(FileSystemEntry& entry, uint64_t position, uint64_t size,
                                void* buffer, uint64_t* read)
{
    // A short read at the end of the file is a success here.
    return SeekForTransfer(entry, position, read) && ReadStream(entry, size, buffer, read, false);
}

bool LocalFileSystemPosix::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* read)
{
    // Unlike the positioned form, reaching the end with no bytes is a failure here, so a
    // sequential reader can stop on false.
    return StreamOf(entry) != nullptr && ReadStream(entry, size, buffer, read, true);
}

bool LocalFileSystemPosix::Write(FileSystemEntry& entry, uint64_t position, uint64_t size,
                                 const void* data, uint64_t* written)
{
    // After the seek this is the sequential write, so the stream ends up behind the written bytes.
    return SeekForTransfer(entry, position, written) && Write(entry, size, data, written);
}

bool LocalFileSystemPosix::Write(FileSystemEntry& entry, uint64_t size, const void* data,
                                 uint64_t* written)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    // The bytes may still sit in the stream's buffer after this; a full disk can show up as late
    // as Close.
    size_t count = std::fwrite(data, 1, size, stream);
    if (written != nullptr)
        *written = count;
    entry.SetLastError(std::ferror(stream));
    return entry.GetLastError() == 0;
}

bool LocalFileSystemPosix::Close(FileSystemEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return true;
    entry.SetLastError(0);
    // The handle goes before fclose, because the stream can't be used again even when closing
    // fails. A second Close then finds null and answers true.
    entry.SetFileHandle(nullptr);
    if (std::fclose(stream) != 0)
        entry.SetLastError(errno);
    return entry.GetLastError() == 0;
}

bool LocalFileSystemPosix::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return false;
    int whence = origin == kFileOriginCurrent ? SEEK_CUR
                 : origin == kFileOriginEnd   ? SEEK_END
                                              : SEEK_SET;
    return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

uint64_t LocalFileSystemPosix::Position(const FileSystemEntry& entry)
{
    FILE* stream = StreamOf(entry);
    if (stream == nullptr)
        return 0;
    // ftello answers -1 on failure, which would become a huge number once unsigned.
    off_t position = ftello(stream);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

bool LocalFileSystemPosix::SetLength(FileSystemEntry& entry, uint64_t length)
{
    // Bytes still buffered in the entry's stream would land after the cut.
    if (FILE* stream = StreamOf(entry))
        std::fflush(stream);
    // Works on the path, so the file needn't be open. A length beyond the end extends the file
    // with zero bytes.
    return truncate(entry.GetPath(), static_cast<off_t>(length)) == 0;
}

uint64_t LocalFileSystemPosix::Size(const FileSystemEntry& entry)
{
    // The status only knows what has left the stream's buffer.
    if (FILE* stream = StreamOf(entry))
        std::fflush(stream);
    struct stat status;
    return Status(entry.GetPath(), status) ? static_cast<uint64_t>(status.st_size) : 0;
}

// ---------------------------------------------------------------------------
// Paths

EngineString LocalFileSystemPosix::ToAbsolute(const char* path) const
{
    if (IsAbsolute(path))
        return EngineString(path);
    // Relative paths are joined to the file system's own current directory, not to the one of the
    // process.
    return AppendPathName(FileSystem::GetCurrentDirectory(), path);
}

bool LocalFileSystemPosix::GetParentDirectory(const char* path, EngineString& parent) const
{
    EngineString text(path);
    for (char& c : text)
    {
        if (c == '\\')
            c = '/';
    }
    // Trailing slashes don't count as a level: "/a/b/" gives "/a". "/a" gives an empty parent and
    // true, while "a" has no slash and answers false with parent untouched.
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    size_t slash = text.rfind('/');
    if (slash == EngineString::npos)
        return false;
    parent.assign(text, 0, slash);
    return true;
}

// ---------------------------------------------------------------------------
// Directories and attributes

bool LocalFileSystemPosix::IsDirectory(const FileSystemEntry& entry)
{
    struct stat status;
    // A link to a folder counts as a folder here, so code that must not enter links also has to
    // ask IsSymLink.
    return Status(entry.GetPath(), status) && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::IsSymLink(const FileSystemEntry& entry)
{
    struct stat status;
    // lstat looks at the link itself; stat would follow it and never report one.
    return lstat(entry.GetPath(), &status) == 0 && S_ISLNK(status.st_mode);
}

FileTimeStamp LocalFileSystemPosix::LastModified(const FileSystemEntry& entry)
{
    struct stat status;
    return Status(entry.GetPath(), status) ? FileTimeStamp::FromPosixTime(status.st_mtime)
                                           : FileTimeStamp{};
}

bool LocalFileSystemPosix::IsLocked(const FileSystemEntry& entry)
{
    EngineString absolute = PathToAbsolutePath(entry.GetPath());
    if (IsDirectoryCreated(absolute.c_str()))
    {
        // A folder is in use when something inside it is. Each child comes back to this method
        // through its own entry, so subfolders are searched too.
        PathSet contents;
        GetFolderContentsAtPath(absolute.c_str(), contents);
        return std::any_of(contents.begin(), contents.end(),
                           [](const EngineString& path)
                           { return IsFileOrDirectoryInUse(path.c_str()); });
    }
    if (!IsFileCreated(absolute.c_str()))
        return false;
    // Works on a copy, which starts without a file handle, so a stream open in the caller's entry
    // is neither replaced nor closed.
    FileSystemEntry file(entry);
    // A file that exists but can't be opened for reading is reported as in use.
    if (!Open(file, kReadPermission, kFileBehaviourNone))
        return true;
    int fd = fileno(StreamOf(file));
    // Probes by trying to take the lock without waiting. flock locks belong to the open file, so a
    // lock held through another open in this same process is found as well.
    bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    // The probe's own lock is given back at once, so it doesn't make another opener's exclusive
    // lock fail for longer than needed.
    if (!locked)
        flock(fd, LOCK_UN | LOCK_NB);
    Close(file);
    return locked;
}

bool LocalFileSystemPosix::SetFileFlags(const FileSystemEntry& entry, uint32_t mask,
                                        uint32_t values)
{
    // A mask without bit 0 or bit 3 asks for nothing this handler stores, which counts as success.
    // Mask 8 with values 8 excludes the file from backups; mask 1 with values 0 includes it again.
    if ((mask & kFileFlagsExcludedFromBackup) == 0)
        return true;
    return SetFileNoBackupAttribute(entry.GetPath(), (values & kFileFlagsExcludedFromBackup) != 0);
}

bool LocalFileSystemPosix::CreateAsFile(const FileSystemEntry& entry)
{
    // Mode "w" creates the file or empties an existing one; callers that want to keep the contents
    // must test for it first.
    FILE* stream = std::fopen(entry.GetPath(), "w");
    if (stream == nullptr)
        return false;
    std::fclose(stream);
    return true;
}

bool LocalFileSystemPosix::CreateAsDir(const FileSystemEntry& entry)
{
    // Makes one level and fails when the folder exists or its parent is missing, so callers test
    // for an existing folder themselves.
    return mkdir(entry.GetPath(), 0755) == 0;
}

bool LocalFileSystemPosix::Delete(const FileSystemEntry& entry, bool recursive)
{
    // A link to a folder is removed as a link: its target stays untouched.
    if (IsDirectory(entry) && !IsSymLink(entry))
    {
        if (recursive)
        {
            // The children are collected before the first one is deleted, so the folder isn't
            // changed while it is being read.
            FileEntryInfoArray children(kMemFile);
            Enumerate(entry, children, false, nullptr, 0);
            for (const FileEntryInfo& child : children)
                FileSystemEntry(child.path).Delete(true);
        }
        // rmdir refuses a folder that isn't empty, so a child that could not be deleted, or a call
        // without recursive, shows up as false here.
        return rmdir(entry.GetPath()) == 0;
    }
    return unlink(entry.GetPath()) == 0;
}

bool LocalFileSystemPosix::DeleteRecursive(const FileSystemEntry& entry)
{
    // The result is dropped: this form answers true even when something stayed behind.
    Delete(entry, true);
    return true;
}

bool LocalFileSystemPosix::ResolveSymLink(const FileSystemEntry& entry, FileSystemEntry& target)
{
    if (!IsSymLink(entry))
    {
        target.Set(entry.GetPath());
        return true;
    }
    char buffer[kSymLinkBufferSize];
    ssize_t length = readlink(entry.GetPath(), buffer, sizeof(buffer));
    // readlink adds no terminator and cuts silently. A length of 1024 fills the buffer and may be
    // a cut text, so 1023 is the longest accepted.
    if (length < 0 || length >= kSymLinkBufferSize)
        return false;
    buffer[length] = '\0';
    return target.Set(buffer);
}

bool LocalFileSystemPosix::Copy(const FileSystemEntry& from, const FileSystemEntry& to)
{
    // The copy goes to a new file beside the destination, which replaces the
    // destination only once it is complete: a failed copy leaves it as it was.
    int source = open(from.GetPath(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    EngineString temporary;
    // Being in the same folder keeps the temporary file on the destination's volume, which the
    // rename below needs.
    int destination = CreateTemporaryBeside(to.GetPath(), temporary);
    bool ok = destination >= 0 && CopyBytes(source, destination);
    close(source);
    // close stands before ok so that it runs after a failed copy too; an error it reports makes
    // the copy fail.
    if (destination >= 0)
        ok = close(destination) == 0 && ok;
    // rename can't put a file in a folder's place, so the folder has to go first. A link to a
    // folder is left alone, since rename replaces the link itself.
    if (ok && IsDirectory(to) && !IsSymLink(to))
        ok = Delete(to, true);
    ok = ok && rename(temporary.c_str(), to.GetPath()) == 0;
    // Whatever step failed, the unfinished temporary file is removed; the test skips this when
    // none was created.
    if (!ok && destination >= 0)
        unlink(temporary.c_str());
    return ok;
}

bool LocalFileSystemPosix::Move(const FileSystemEntry& from, const FileSystemEntry& to)
{
    // An existing destination file is replaced in one step. Across volumes rename fails, and
    // FileSystemEntry::MoveTo then copies and deletes instead.
    return rename(ToAbsolute(from.GetPath()).c_str(), ToAbsolute(to.GetPath()).c_str()) == 0;
}

bool LocalFileSystemPosix::Enumerate(const FileSystemEntry& entry, FileEntryInfoArray& out,
                                     bool recursive, void* passThrough, uint32_t flags)
{
    DIR* directory = opendir(entry.GetPath());
    if (directory == nullptr)
        return false;
    // The slash is added just once, so "/" yields "/name" and "/a" yields "/a/name".
    EngineString base(entry.GetPath());
    if (base.empty() || base.back() != '/')
        base += '/';

    bool ok = true;
    while (dirent* item = readdir(directory))
    {
        const char* name = item->d_name;
        // These two name the folder itself and its parent; following them would make a recursive
        // listing endless.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        EngineString path = base + name;
        // A cut path would name something else; such a listing fails instead.
        if (path.size() > kMaxPathLength)
        {
            ok = false;
            break;
        }
        struct stat status;
        bool known = Status(path.c_str(), status);
        if (!known)
        {
            // A dangling link: listed as a link, with the link's own time.
            known = lstat(path.c_str(), &status) == 0;
        }
        bool isDirectory = known && S_ISDIR(status.st_mode);
        bool isHidden = name[0] == '.';
        if (flags != 0)
        {
            // One flag fits each mix of kind and visibility: the folder ".x" is dropped by flag 4
            // or 32, the file "x" by flag 8. A dropped folder isn't entered either, because
            // continue also skips the recursion.
            uint32_t skip =
                isDirectory ? (isHidden ? kEnumerateSkipHiddenDirectories
                                        : kEnumerateSkipVisibleDirectories)
                            : (isHidden ? kEnumerateSkipHiddenFiles : kEnumerateSkipVisibleFiles);
            if ((flags & skip) != 0 || ((flags & kEnumerateSkipDotNames) != 0 && isHidden))
                continue;
        }
        // The new element holds no defined values, so each field has to be set below.
        FileEntryInfo& info = out.emplace_back_uninitialized();
        std::memcpy(info.path, path.c_str(), path.size() + 1);
        info.isDirectory = isDirectory;
        // Holds just after the lstat above; a link whose target exists is listed as what it points
        // to.
        info.isSymLink = known && S_ISLNK(status.st_mode);
        info.isHidden = isHidden;
        info.modificationTime =
            known ? FileTimeStamp::FromPosixTime(status.st_mtime) : FileTimeStamp{};

        if (recursive && isDirectory)
        {
            FileSystemEntry child(path.c_str());
            // The nested call appends to the same array, which may move its elements, so info must
            // not be used after this point.
            if (!Enumerate(child, out, recursive, passThrough, flags))
            {
                // A failure below stops the whole walk, but entries already found stay in out.
                // Leaving by break still reaches closedir.
                ok = false;
                break;
            }
        }
    }
    closedir(directory);
    return ok;
}

bool LocalFileSystemPosix::Exists(const FileSystemEntry& entry)
{
    // access follows links, so a dangling link doesn't exist for this test although Enumerate
    // lists it.
    return access(entry.GetPath(), F_OK) == 0;
}

// ---------------------------------------------------------------------------
// The device's folders

EngineString LocalFileSystemiPhone::GetApplicationPath() const
{
    const char* bundle = GetPlatformBundlePath();
    // A null from the platform becomes an empty text, because a string can't be built from null.
    return EngineString(bundle != nullptr ? bundle : "");
}

EngineString LocalFileSystemiPhone::GetApplicationContentsPath() const
{
    // The contents lie directly in the bundle folder, with no level between; the data and managed
    // paths build on this one.
    return GetApplicationPath();
}

EngineString LocalFileSystemiPhone::GetApplicationManagedPath() const
{
    // The levels stack up: a bundle at "/App" gives "/App/Data" and then "/App/Data/Managed".
    return AppendPathName(GetApplicationDataPath(), "Managed");
}

EngineString LocalFileSystemiPhone::GetApplicationDataPath() const
{
    return AppendPathName(GetApplicationContentsPath(), "Data");
}

EngineString LocalFileSystemiPhone::GetCachesPath() const
{
    const char* caches = GetPlatformCachesPath();
    return EngineString(caches != nullptr ? caches : "");
}

EngineString LocalFileSystemiPhone::GetUserAppDataFolder() const
{
    const char* home = std::getenv("HOME");
    // Without a home folder the answer is empty and nothing is created; joining to an empty text
    // would name a folder somewhere else.
    if (home == nullptr || home[0] == '\0')
        return EngineString();
    EngineString folder = AppendPathName(home, ".config/tavix3d");
    if (!IsDirectoryCreated(folder.c_str()))
    {
        PrintfConsole("Creating user config folder: %s\n", folder.c_str());
        // Mode 0700 gives access to the owner alone. The path is returned whether or not the
        // folder could be made.
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}
