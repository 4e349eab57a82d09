#pragma once
// Writes engine objects into a serialized file of version 15, little-endian,
// with or without type trees: the form the reader (SerializedFile) and the
// persistent manager load. Used by tools that build game data and by tests.
//
// Files are written as a set that may refer to each other. While they are
// written each object stands for (its file's path, its path ID) in the
// persistent manager, so references are stored as the reader resolves them: to
// an object of the same file as (0, path ID); to an object of another file of
// the set, or of a file the persistent manager knows (an object loaded from it),
// as (n, path ID) with external reference n naming that file's path; to
// anything else as (0, 0). The object table names the script of each script
// component whose script is in the set or in a known file, so that the loader
// makes the component's managed instance as it produces the component, before
// a reference read earlier needs it. Afterwards the objects are what they were before
// (run-time objects stay run-time objects).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Object;

struct SerializedFileWriteEntry
{
    int64_t pathID;  // unique within the file, not 0
    Object* object;
};

struct SerializedFileContents
{
    std::string path;  // as the persistent manager will be asked for it
    std::vector<SerializedFileWriteEntry> objects;
};

// Each file's bytes, in the order given. False, with an error and nothing
// built, when a path ID is 0 or repeated within a file, an object is null or
// appears twice, or a file of the set is loaded.
bool WriteSerializedFilesToMemory(const SerializedFileContents* files, size_t count, bool typeTrees,
                                  std::vector<std::vector<uint8_t>>& bytes);

// The same, each written to the file the persistent manager opens for its path.
bool WriteSerializedFiles(const SerializedFileContents* files, size_t count, bool typeTrees);
