#pragma once
// The device's folders, standing in for the application bundle and the user's
// documents and caches folders. Each is worked out once and kept; the answer is
// null when there is none (no home folder and no XDG variable).
//
// Defaults: the bundle is the folder of the executable; documents and caches
// are $XDG_DATA_HOME/tavix and $XDG_CACHE_HOME/tavix (~/.local/share/tavix and
// ~/.cache/tavix when unset); the library and the user defaults live in
// $XDG_CONFIG_HOME/tavix. A root folder (HostSetFolderRoot, or the environment
// variable TAVIX_HOST_ROOT) puts them all under root: Bundle, Documents,
// Library, Caches and Preferences. A folder set with HostSetFolder wins over
// both. Every folder but the bundle is created (0700).

enum HostFolder
{
    kHostBundleFolder,
    kHostDocumentsFolder,
    kHostLibraryFolder,
    kHostCachesFolder,
    kHostPreferencesFolder,
    kHostFolderCount
};

const char* GetPlatformBundlePath();
const char* GetPlatformDocumentsPath();
const char* GetPlatformLibraryPath();
const char* GetPlatformCachesPath();
// The folder that holds the user-defaults file.
const char* HostGetPreferencesPath();

// Puts one folder at path (null: back to the default). Pointers answered
// before for that folder become invalid. For start-up and tests.
void HostSetFolder(HostFolder folder, const char* path);

// Sets the root (null: back to the defaults) and forgets the folders worked out
// so far; pointers answered before become invalid. For start-up and tests.
void HostSetFolderRoot(const char* root);
