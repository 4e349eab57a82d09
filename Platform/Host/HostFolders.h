#pragma once
// The device's folders, standing in for the application bundle and the user's
// documents and caches folders. Each is worked out once and kept; the answer is
// null when there is none (no home folder and no XDG variable).
//
// Defaults: the bundle is the folder of the executable; documents and caches
// are $XDG_DATA_HOME/tavix and $XDG_CACHE_HOME/tavix (~/.local/share/tavix and
// ~/.cache/tavix when unset); the user defaults live in $XDG_CONFIG_HOME/tavix.
// A root folder (HostSetFolderRoot, or the environment variable
// TAVIX_HOST_ROOT) puts them all under root: Bundle, Documents, Caches and
// Preferences. Documents, caches and preferences folders are created (0700).

const char* GetPlatformBundlePath();
const char* GetPlatformDocumentsPath();
const char* GetPlatformCachesPath();
// The folder that holds the user-defaults file.
const char* HostGetPreferencesPath();

// Sets the root (null: back to the defaults) and forgets the folders worked out
// so far; pointers answered before become invalid. For start-up and tests.
void HostSetFolderRoot(const char* root);
