/*
 * Turns a BuiltFile description into the bytes of a serialized file, with each field written or
 * left out according to the file's version. BuildMetadata lays out the tables, and
 * BuildSerializedFile joins them with the object data and fills in the header words once the sizes
 * are known. Counts, offsets and indexes are written as described and not checked, so a test can
 * describe a malformed file as easily as a good one.
 */
#include "Runtime/Serialize/Tests/SerializedFileBuilder.h"

#include <fstream>

namespace
{
void Words(ByteBuilder& out, const uint32_t (&words)[4])
{
    for (uint32_t word : words)
        out.U32(word);
}

// From version 14 the ID takes 64 bits and is aligned first, because a version 15 object entry
// ends in a single byte and leaves the next entry off its boundary. Older versions keep the low 32
// bits.
void PathID(ByteBuilder& out, int version, int64_t pathID)
{
    if (version >= 14)
        out.Align().I64(pathID);
    else
        out.I32(int32_t(pathID));
}

void Tree(ByteBuilder& out, const BuiltFile& file, const TypeTree* tree)
{
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    // The tree must not be null; callers come here only for files with type trees.
    tree->WriteStored(stored, file.version, file.bigEndian);
    out.Raw(stored.data(), stored.size());
}
}  // namespace

BuiltFile TwoNamedAssets(int version, bool bigEndian, int32_t classID, const TypeTree* tree,
                         bool typeTrees)
{
    BuiltFile built;
    built.version = version;
    built.bigEndian = bigEndian;
    built.hasTypeTrees = typeTrees;
    // The hash values are distinct so that a reader's copy can be told from an unset one.
    built.types.push_back({classID, tree, {}, {1, 2, 3, 4}});
    ByteBuilder data(bigEndian);
    // Each string is a 4-byte length and its characters, padded to 4: "Stone" takes 4 + 5 + 3 = 12
    // bytes and "Moss" 4 + 4 = 8, the sizes and starts given to the objects below.
    data.String("Stone").String("Moss");
    built.data = data.Get();
    int64_t second = version >= 14 ? (int64_t(1) << 32) + 5 : 5;
    built.objects.push_back({1, 0, 12, classID, uint16_t(classID)});
    built.objects.push_back({second, 12, 8, classID, uint16_t(classID)});
    return built;
}

Bytes BuildMetadata(const BuiltFile& file)
{
    const int v = file.version;
    ByteBuilder out(file.bigEndian);
    if (v >= 7)
        out.CString(file.engineVersion);
    if (v >= 8)
        out.I32(file.targetPlatform);
    if (v >= 13)
    {
        out.U8(file.hasTypeTrees ? 1 : 0).I32(int32_t(file.types.size()));
        for (const BuiltType& type : file.types)
        {
            out.I32(type.typeID);
            // A script ID is stored for negative type IDs alone; writing it for others would shift
            // the hash behind it.
            if (type.typeID < 0)
                Words(out, type.scriptID);
            Words(out, type.oldTypeHash);
            if (file.hasTypeTrees)
                Tree(out, file, type.tree);
        }
    }
    else
    {
        // These versions have no flag byte, so a count of zero says there are no trees, and the
        // types are then not stored at all.
        out.I32(file.hasTypeTrees ? int32_t(file.types.size()) : 0);
        for (const BuiltType& type : file.hasTypeTrees ? file.types : std::vector<BuiltType>())
            Tree(out.I32(type.typeID), file, type.tree);
    }
    // One more 32-bit word sits here in versions 7 to 13; without it the object table would start
    // four bytes early.
    if (v >= 7 && v <= 13)
        out.I32(0);

    out.I32(int32_t(file.objects.size()));
    for (const BuiltObject& object : file.objects)
    {
        PathID(out, v, object.pathID);
        // Before version 9 starts count from the file start, past the 16-byte header: a start of
        // 12 is stored as 28 in version 8 and as 12 in version 9.
        out.U32(object.byteStart + (v < 9 ? 16 : 0)).U32(object.byteSize).I32(object.typeID);
        out.U16(object.classID).U16(v >= 11 ? object.scriptTypeIndex : 0);
        if (v >= 15)
            out.U8(object.stripped);
    }
    if (v >= 11)
    {
        out.I32(int32_t(file.scriptTypes.size()));
        for (const auto& script : file.scriptTypes)
            PathID(out.I32(script.first), v, script.second);
    }
    out.I32(int32_t(file.externals.size()));
    for (const BuiltExternal& external : file.externals)
    {
        if (v >= 6)
            out.CString(external.discarded);
        if (v >= 5)
            Words(out, external.guid.data), out.I32(external.type);
        out.CString(external.pathName);
    }
    if (v >= 5)
        out.CString("");
    return out.Get();
}

Bytes BuildSerializedFile(const BuiltFile& file)
{
    Bytes metadata = BuildMetadata(file);
    Bytes bytes;
    if (file.version >= 9)
    {
        // The 20 header bytes are four words, the byte order byte and three zeros. With 100 bytes
        // of metadata, 135 rounds down to a data offset of 128, and the gap from 120 stays zero.
        uint32_t dataOffset = uint32_t(20 + metadata.size() + 15) & ~15u;
        bytes.assign(dataOffset, 0);
        bytes[16] = file.bigEndian ? 1 : 0;
        std::copy(metadata.begin(), metadata.end(), bytes.begin() + 20);
        bytes.insert(bytes.end(), file.data.begin(), file.data.end());
        SetHeaderWord(bytes, 0, uint32_t(metadata.size()));
        SetHeaderWord(bytes, 3, dataOffset);
    }
    else
    {
        bytes.assign(16, 0);
        bytes.insert(bytes.end(), file.data.begin(), file.data.end());
        bytes.push_back(file.bigEndian ? 1 : 0);
        bytes.insert(bytes.end(), metadata.begin(), metadata.end());
        // The stored size includes the byte order byte, so a reader finds the block by counting
        // back from the end of the file.
        SetHeaderWord(bytes, 0, uint32_t(metadata.size() + 1));
    }
    SetHeaderWord(bytes, 1, uint32_t(bytes.size()));
    SetHeaderWord(bytes, 2, uint32_t(file.version));
    return bytes;
}

uint32_t HeaderWord(const Bytes& file, int index)
{
    // The header is big-endian whatever the file's own byte order. The file must hold at least 4 *
    // index + 4 bytes.
    const uint8_t* p = file.data() + 4 * index;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void SetHeaderWord(Bytes& file, int index, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[size_t(4 * index + i)] = uint8_t(value >> (24 - 8 * i));
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
