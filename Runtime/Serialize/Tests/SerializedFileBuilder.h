#pragma once
// Serialized files for the reader's tests, built field by field from the
// file layout tables of every version (2 to 15) in either byte order.

#include <string>
#include <vector>

#include "Foundation/Utilities/GUID.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Serialize/TypeTree.h"

struct BuiltType
{
    int32_t typeID = 0;
    const TypeTree* tree = nullptr;  // written when the file has type trees
    uint32_t scriptID[4] = {};
    uint32_t oldTypeHash[4] = {};
};

struct BuiltObject
{
    int64_t pathID = 0;
    uint32_t byteStart = 0;  // into BuiltFile::data
    uint32_t byteSize = 0;
    int32_t typeID = 0;
    uint16_t classID = 0;
    uint16_t scriptTypeIndex = 0xFFFF;
    uint8_t stripped = 0;
};

struct BuiltExternal
{
    std::string discarded;  // the string read and dropped (version 6 and later)
    GUID guid;
    int32_t type = 0;
    std::string pathName;
};

struct BuiltFile
{
    int version = 15;
    bool bigEndian = false;
    std::string engineVersion = "5.1.3f1";
    int32_t targetPlatform = 9;
    bool hasTypeTrees = true;
    std::vector<BuiltType> types;
    std::vector<BuiltObject> objects;
    std::vector<std::pair<int32_t, int64_t>> scriptTypes;
    std::vector<BuiltExternal> externals;
    Bytes data;  // the objects' data
};

// Two named assets of the class, "Stone" at path 1 and "Moss" at path 2^32 + 5
// (5 before version 14); the tree is the class's current layout.
BuiltFile TwoNamedAssets(int version, bool bigEndian, int32_t classID, const TypeTree* tree,
                         bool typeTrees = true);

// The metadata block as stored (for versions before 9, without the leading
// endianness byte).
Bytes BuildMetadata(const BuiltFile& file);
// The whole file. Version 9 and later: header, metadata, data at the next
// multiple of 16. Earlier versions: 16-byte header, data, endianness byte and
// metadata at the end.
Bytes BuildSerializedFile(const BuiltFile& file);
// The four big-endian header words: metadata size, file size, version, data offset.
uint32_t HeaderWord(const Bytes& file, int index);
void SetHeaderWord(Bytes& file, int index, uint32_t value);

// Writes bytes to a file.
void WriteFileBytes(const std::string& path, const Bytes& bytes);
