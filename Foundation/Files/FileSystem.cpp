/*
 * Keeps the list of mounted handlers and picks one for each path, searching from the newest mount
 * back and ending at the local handler. The instance creates and owns the local and memory
 * handlers; the memory one takes part in routing only while it is mounted, which depends on its
 * contents and on the pin count. Public methods call each other while holding the mount lock, so
 * the mutex has to allow the same thread to take it again. The current directory lives outside the
 * instance and outlasts it.
 */
#include "Foundation/Files/FileSystem.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/LocalFileSystem.h"
#include "Foundation/Files/MemoryFileSystem.h"
#include "Foundation/Utilities/PathNameUtility.h"

namespace
{
FileSystem* s_FileSystem = nullptr;
// Kept whole: a cut folder would make relative paths name other files.
EngineString s_CurrentDirectory;
}  // namespace

FileSystem* GetFileSystem()
{
    return s_FileSystem;
}

void CreateFileSystem()
{
    // A second call keeps the existing instance and with it the mounts and pins.
    if (s_FileSystem == nullptr)
        s_FileSystem = TAVIX_NEW(FileSystem, kMemFile)();
}

void DestroyFileSystem()
{
    TAVIX_DELETE(s_FileSystem, kMemFile);
    // Cleared so that GetFileSystem answers null from here on and CreateFileSystem can build a new
    // instance.
    s_FileSystem = nullptr;
}

FileSystem::FileSystem()
    : m_Local(TAVIX_NEW(LocalFileSystemiPhone, kMemFile)()),
      m_Memory(TAVIX_NEW(MemoryFileSystem, kMemFile)("mem:/")), m_Mounted(kMemFile)
{
}

FileSystem::~FileSystem()
{
    // Just the two handlers made by the constructor are deleted; other mounted handlers stay the
    // property of whoever mounted them.
    TAVIX_DELETE(m_Local, kMemFile);
    TAVIX_DELETE(m_Memory, kMemFile);
}

FileSystemHandler* FileSystem::FindHandler(const char* path) const
{
    Mutex::AutoLock lock(m_MountMutex);
    // The test comes before the decrement, so two mounts are visited as 1, then 0, and an empty
    // list skips the loop without wrapping the unsigned index.
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->IsOwner(path))
            return m_Mounted[i];
    }
    return m_Local;
}

bool FileSystem::IsAbsolute(const char* path) const
{
    Mutex::AutoLock lock(m_MountMutex);
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->IsAbsolute(path))
            return true;
    }
    return m_Local->IsAbsolute(path);
}

EngineString FileSystem::ToAbsolute(const char* path) const
{
    Mutex::AutoLock lock(m_MountMutex);
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        // A path that a mounted handler calls absolute is returned as it is and never joined to
        // the current directory.
        if (m_Mounted[i]->IsAbsolute(path))
            return EngineString(path);
    }
    return m_Local->ToAbsolute(path);
}

void FileSystem::Mount(FileSystemHandler* handler)
{
    Mutex::AutoLock lock(m_MountMutex);
    m_Mounted.push_back(handler);
}

void FileSystem::MountMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MountMutex);
    if (!IsMounted(m_Memory))
        Mount(m_Memory);
}

void FileSystem::Unmount(FileSystemHandler* handler)
{
    Mutex::AutoLock lock(m_MountMutex);
    // One pass removes duplicates as well, which matters because Mount can add the same handler
    // twice.
    m_Mounted.erase(std::remove(m_Mounted.begin(), m_Mounted.end(), handler), m_Mounted.end());
}

void FileSystem::PinMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MountMutex);
    MountMemoryFileSystem();
    ++m_MemoryPins;
}

void FileSystem::UnpinMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MountMutex);
    // The count drops and is tested under one lock, so no other thread can pin between the two
    // steps and then lose the mount.
    --m_MemoryPins;
    UnmountMemoryFileSystemIfUnused();
}

void FileSystem::UnmountMemoryFileSystemIfUnused()
{
    Mutex::AutoLock lock(m_MountMutex);
    if (m_MemoryPins == 0 && m_Memory->IsEmpty())
        Unmount(m_Memory);
}

bool FileSystem::IsMounted(const FileSystemHandler* handler) const
{
    Mutex::AutoLock lock(m_MountMutex);
    return std::find(m_Mounted.begin(), m_Mounted.end(), handler) != m_Mounted.end();
}

EngineString FileSystem::GetCurrentDirectory()
{
    return s_CurrentDirectory;
}

EngineString FileSystem::SetCurrentDirectory(const char* path)
{
    EngineString previous;
    // The swap hands the old text to the caller and leaves the current directory empty, which is
    // already the right result for a null or empty path.
    previous.swap(s_CurrentDirectory);
    // An empty folder takes no memory, so none is left after the runtime cleanup.
    if (path != nullptr && path[0] != '\0')
        s_CurrentDirectory = path;
    return previous;
}

bool FileSystem::Enumerate(const char* path, FileEntryInfoArray& out, bool recursive,
                           uint32_t flags)
{
    FileSystemEntry entry(path);
    if (!entry.IsBound())
        return false;
    // Handlers only hand this on to nested enumerations.
    uint64_t passThrough = 0;
    return entry.GetHandler()->Enumerate(entry, out, recursive, &passThrough, flags);
}

bool FileSystem::CreateDirectoryTree(const char* path)
{
    // Tries the whole path first, so one call is enough when just the last folder is missing.
    if (IsAbsolute(path))
    {
        FileSystemEntry whole(path);
        if (whole.CreateAsDir())
            return true;
    }
    EngineString text;
    if (IsAbsolute(path) && path[0] == '/')
        text = "/";
    for (const EngineString& component : SplitPathComponents(path, std::strlen(path), '/'))
    {
        if (!text.empty() && text.back() != '/')
            text += '/';
        text += component;
        // The result is ignored because folders that already exist make this fail. For "/a/b" the
        // text grows from "/" to "/a" and then "/a/b"; for "a/b" it goes from "a" to "a/b".
        FileSystemEntry(text.c_str()).CreateAsDir();
    }
    // Whether or not this call made it, the folder must be there now.
    return FileSystemEntry(path).IsDirectoryExisting();
}

EngineString FileSystem::GetLastErrorText() const
{
    return m_Local->GetLastErrorText();
}
