#pragma once
// Whole-file operations: simple questions about paths, and whole-file reads and
// writes, each through one entry routed to the handler that owns the path.
// Everything answers false, 0 or an empty text instead of failing.

#include <cstdint>
#include <functional>
#include <set>

#include "Foundation/Utilities/EngineString.h"

using PathSet = std::set<EngineString, std::less<>, stl_allocator<EngineString, kMemString>>;

// Queries; relative paths are resolved against the current directory.
bool IsDirectoryCreated(const char* path);
bool IsFileCreated(const char* path);
bool IsAbsoluteFilePath(const char* path);
EngineString PathToAbsolutePath(const char* path);
// The size without opening the file; 0 when unknown.
uint64_t GetFileLength(const char* path);
bool IsFileOrDirectoryInUse(const char* path);
// Adds the paths directly inside the folder to paths; false when it can't be listed.
bool GetFolderContentsAtPath(const char* path, PathSet& paths);

// Creates the last component only; prints "CreateDirectory '...' failed: ..." on failure.
bool CreateDirectory(const char* path);
// Deletes a folder with its contents.
bool DeleteFileOrDirectory(const char* path);
bool SetFileFlags(const char* path, uint32_t mask, uint32_t values);

// The whole file; on failure text is emptied (or untouched when it can't be opened).
[[nodiscard]] bool ReadStringFromFile(EngineString* text, const char* path);
// Creates or truncates; true when every byte was written and the file closed.
bool WriteBytesToFile(const void* bytes, uint64_t size, const char* path);
// True when exactly size bytes were read at position.
[[nodiscard]] bool ReadFromFile(const char* path, void* buffer, uint64_t position, uint64_t size);
