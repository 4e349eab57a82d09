/*
 * Builds the checked forms of create, delete and move on top of entries: each looks at what is
 * already at the path before it changes anything. Folder creation climbs to the parents first, and
 * the platform folder getters use it so that a returned path names a folder that was found or
 * created.
 */
#include "Foundation/Files/FileUtilities.h"

#include <cstring>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/FileSystemEntry.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Foundation/Utilities/Word.h"
#include "Platform/Host/HostFolders.h"

namespace
{
EngineString CreatedFolder(const char* folder)
{
    // A null folder and a failed creation give the same empty text, so callers have one case to
    // test.
    if (folder == nullptr || !CreateDirectoryRecursive(folder))
        return EngineString();
    return EngineString(folder);
}
}  // namespace

bool EnsureDirectoryExists(const char* path)
{
    FileSystemEntry entry(path);
    if (entry.Exists())
        return entry.IsDirectory();
    return entry.CreateAsDir();
}

bool EnsureFileExists(const char* path)
{
    FileSystemEntry entry(path);
    // The existence test protects the contents: the local CreateAsFile opens with "w" and would
    // empty a file that is already there.
    if (entry.Exists())
        return !entry.IsDirectory();
    return entry.CreateAsFile();
}

bool DeleteIfExists(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    return entry.Exists() && entry.Delete(recursive);
}

bool MoveFileOrDirectory(const char* source, const char* destination)
{
    std::string_view target(destination);
    // Trailing slashes are cut so that "/a/b/" has the parent "/a/" and not itself.
    while (!target.empty() && target.back() == '/')
        target.remove_suffix(1);
    size_t slash = target.rfind('/');
    if (slash != std::string_view::npos)
    {
        // The slash is kept, so the parent of "/b" is "/" instead of an empty path. A destination
        // without any slash skips the parent test.
        EngineString parent(target.substr(0, slash + 1));
        if (!FileSystemEntry(parent.c_str()).IsDirectoryExisting())
            return false;
    }
    FileSystemEntry to(destination);
    // On a volume that ignores case, renaming "Data" to "data" finds the source itself at the
    // destination; the comparison lets that rename through.
    if (StrICmp(source, destination) != 0 && to.IsDirectoryExisting())
        return false;
    return FileSystemEntry(source).MoveTo(to);
}

bool CreateDirectoryRecursive(const char* path)
{
    if (IsDirectoryCreated(path))
        return true;
    EngineString parent = DeleteLastPathNameComponent(path);
    if (!IsDirectoryCreated(parent.c_str()))
    {
        if (std::strchr(path, '/') == nullptr)
            return true;
        // The result is not needed: if a parent is still missing, CreateDirectory below fails.
        // With just "/a" present, "/a/b/c" makes "/a/b" here and then "c".
        CreateDirectoryRecursive(parent.c_str());
    }
    else if (IsFileCreated(path))
    {
        return false;
    }
    return CreateDirectory(path);
}

EngineString GetPersistentDataFolder()
{
    return CreatedFolder(GetPlatformDocumentsPath());
}

EngineString GetCachesFolder()
{
    return CreatedFolder(GetPlatformCachesPath());
}
