/*
 * Answers folder paths from a cache that is filled on first request and guarded by one mutex. The
 * getters go through Get, which has Compute pick the override, then the root, then a default from
 * the environment, and create the folder unless it is the bundle. The setters change these inputs
 * and drop the cached answers they affect, so the next getter works the path out again.
 */
#include "Platform/Host/HostFolders.h"

#include <cerrno>
#include <cstdlib>
#include <limits.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Folder = HostFolder;

std::mutex s_Lock;
std::optional<std::string> s_Root;
std::optional<std::string> s_Overrides[kHostFolderCount];
bool s_RootFromEnvironmentRead = false;
// Kept apart from s_Folders so that the answer "no such folder" is remembered too.
bool s_Computed[kHostFolderCount] = {};
std::optional<std::string> s_Folders[kHostFolderCount];

// Creates path and its missing parents.
void MakeFolders(const std::string& path)
{
    // Starting at 1 skips the leading slash: /a/b makes /a, then finds no further slash and makes
    // /a/b, as substr with npos takes the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        if (slash == std::string::npos)
            return;
    }
}

// An XDG base folder: the variable when it holds an absolute path, else
// $HOME + fallback.
std::optional<std::string> XdgFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return std::string(value);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/')
        return std::nullopt;
    return std::string(home) + fallback;
}

std::optional<std::string> ExecutableFolder()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::nullopt;
    // readlink writes no terminating zero, so the returned length bounds the string.
    std::string text(path, size_t(length));
    size_t slash = text.rfind('/');
    // /opt/bin/app gives /opt/bin; for /app the last slash is at 0 and the folder is the root
    // itself.
    return slash == 0 ? std::string("/") : text.substr(0, slash);
}

std::optional<std::string> Compute(Folder folder)
{
    // The variable only fills a root that is not set yet. HostSetFolderRoot with a root marks it
    // as read; with null it clears the mark, so the variable counts again.
    if (!s_RootFromEnvironmentRead)
    {
        s_RootFromEnvironmentRead = true;
        const char* root = std::getenv("TAVIX_HOST_ROOT");
        if (!s_Root && root != nullptr && root[0] != '\0')
            s_Root = root;
    }
    static const char* const kRootNames[kHostFolderCount] = {"/Bundle", "/Documents", "/Library",
                                                             "/Caches", "/Preferences"};
    std::optional<std::string> path;
    if (s_Overrides[folder])
        path = s_Overrides[folder];
    else if (s_Root)
        path = *s_Root + kRootNames[folder];
    else if (folder == kHostBundleFolder)
        path = ExecutableFolder();
    else if (folder == kHostDocumentsFolder)
        path = XdgFolder("XDG_DATA_HOME", "/.local/share");
    else if (folder == kHostCachesFolder)
        path = XdgFolder("XDG_CACHE_HOME", "/.cache");
    else
        path = XdgFolder("XDG_CONFIG_HOME", "/.config");
    // The XDG bases are shared between programs, so they get a subfolder: XDG_CACHE_HOME=/tmp/c
    // gives /tmp/c/tavix. Overrides and folders under a root are taken as they are.
    if (path && !s_Overrides[folder] && !s_Root && folder != kHostBundleFolder)
        *path += "/tavix";
    if (path && folder != kHostBundleFolder)
        MakeFolders(*path);
    return path;
}

const char* Get(Folder folder)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    if (!s_Computed[folder])
    {
        s_Folders[folder] = Compute(folder);
        s_Computed[folder] = true;
    }
    // The pointer is used after the lock is released; it points into the cached string and holds
    // until a setter resets this entry.
    return s_Folders[folder] ? s_Folders[folder]->c_str() : nullptr;
}
}  // namespace

const char* GetPlatformBundlePath()
{
    return Get(kHostBundleFolder);
}

const char* GetPlatformDocumentsPath()
{
    return Get(kHostDocumentsFolder);
}

const char* GetPlatformLibraryPath()
{
    return Get(kHostLibraryFolder);
}

const char* GetPlatformCachesPath()
{
    return Get(kHostCachesFolder);
}

const char* HostGetPreferencesPath()
{
    return Get(kHostPreferencesFolder);
}

void HostSetFolderRoot(const char* root)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Root = root != nullptr ? std::optional<std::string>(root) : std::nullopt;
    s_RootFromEnvironmentRead = root != nullptr;
    for (int i = 0; i < kHostFolderCount; ++i)
    {
        s_Computed[i] = false;
        s_Folders[i].reset();
    }
}

void HostSetFolder(HostFolder folder, const char* path)
{
    std::lock_guard<std::mutex> guard(s_Lock);
    s_Overrides[folder] = path != nullptr ? std::optional<std::string>(path) : std::nullopt;
    s_Computed[folder] = false;
    s_Folders[folder].reset();
}
