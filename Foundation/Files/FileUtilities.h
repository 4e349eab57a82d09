#pragma once
// File and folder operations over file-system entries; every failure answers
// false (or an empty text).

#include "Foundation/Utilities/EngineString.h"

// True when path is (or now is) a folder; false when it is a file.
bool EnsureDirectoryExists(const char* path);
// True when path is (or now is) a file; false when it is a folder.
bool EnsureFileExists(const char* path);
// False when nothing is there.
bool DeleteIfExists(const char* path, bool recursive);
// Moves source onto destination when the destination's parent folder exists
// and the destination is no folder (unless the two differ only in ASCII case).
bool MoveFileOrDirectory(const char* source, const char* destination);
// Creates path with its missing parents.
bool CreateDirectoryRecursive(const char* path);
// The platform's documents and caches folders, created when missing; "" when
// there is none or it can't be created.
EngineString GetPersistentDataFolder();
EngineString GetCachesFolder();
