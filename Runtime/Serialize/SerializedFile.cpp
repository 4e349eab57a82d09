/*
 * Opens a serialized file, which may be a section of a larger file, and fills engine objects from
 * it. InitializeRead must succeed first: ReadHeader checks the header and loads the metadata
 * block, and MetadataParser turns that block into tables of types, objects, script types and
 * external references. ReadHeader then adjusts script references and class IDs in those tables.
 * The lookup methods work from the finished tables, and ReadObject fetches an object's bytes on
 * demand through the reader. Object positions in the table are relative to m_ReadOffset.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/EngineVersion.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/ObjectTypes/ClassInfo.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/ObjectModelCalls.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIterator.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
// Four 32-bit words, then the byte order flag at offset 16. Files below version 9 keep that flag
// in front of their metadata instead.
const uint32_t kHeaderSize = 20;
const int64_t kTerrainScriptPathID = 12000;
const char* const kDefaultResourcesPath = "library/tavix default resources";

// Class IDs that older files store for classes that read today under another
// ID. The two editor classes lie outside the engine's class table.
struct ClassIDPatch
{
    int stored;
    int current;
};
constexpr ClassIDPatch kClassIDPatches[] = {
    {241, ClassID(AudioMixer)},
    {243, ClassID(AudioMixerGroup)},
    {245, ClassID(AudioMixerSnapshot)},
    {1012, 1011},
};

// The header words are big-endian whatever byte order m_Endianness gives for the rest of the file.
// On a little-endian machine the bytes 00 00 00 0F load as 0x0F000000 and come out as 15.
uint32_t FromBigEndian(uint32_t value)
{
    if constexpr (std::endian::native == std::endian::little)
        SwapEndianBytes(value);
    return value;
}

// When the version holds a newline, only the text after the first one counts and must be exactly
// "2". Otherwise the whole string must equal kEngineVersion.
bool IsRequiredEngineVersion(const EngineString& version)
{
    size_t newline = version.find('\n');
    if (newline != EngineString::npos)
        return version.compare(newline + 1, EngineString::npos, "2") == 0;
    return version == kEngineVersion;
}
}  // namespace

// A moving cursor over the metadata block. Every integer is swapped when the
// file's byte order is not the reader's; a read past the block fails the
// parse and yields 0.
template <bool kSwap>
class MetadataParser
{
public:
    // Keeps bare pointers into the block, which must outlive the parser. Results go straight into
    // the file's tables, so a failed parse leaves them partly filled.
    MetadataParser(SerializedFile& file, const uint8_t* begin, const uint8_t* end, uint32_t version)
        : m_File(file), m_Begin(begin), m_Read(begin), m_End(end), m_Version(version)
    {
    }

    bool Parse(uint32_t dataOffset, uint32_t objectBound);

private:
    template <class T>
    T Read()
    {
        T value{};
        if (size_t(m_End - m_Read) < sizeof(T))
        {
            // Moving to the end makes later integer reads fail too, so callers can do several
            // reads and test m_Failed once.
            m_Failed = true;
            m_Read = m_End;
            return value;
        }
        // Copied bytewise because values in the block need not be aligned for their type.
        std::memcpy(&value, m_Read, sizeof(T));
        m_Read += sizeof(T);
        if constexpr (kSwap)
            SwapEndianBytes(value);
        return value;
    }

    void ReadWords(uint32_t (&words)[4])
    {
        for (uint32_t& word : words)
            word = Read<uint32_t>();
    }

    // Up to the NUL or the end of the block.
    void ReadString(EngineString* out)
    {
        if (m_Read == m_End)  // an empty block has no address
        {
            if (out != nullptr)
                out->clear();
            return;
        }
        const uint8_t* end =
            static_cast<const uint8_t*>(std::memchr(m_Read, 0, size_t(m_End - m_Read)));
        // A missing NUL does not set m_Failed; the string just takes the rest of the block.
        const uint8_t* stop = end != nullptr ? end : m_End;
        if (out != nullptr)
            out->assign(reinterpret_cast<const char*>(m_Read), size_t(stop - m_Read));
        m_Read = end != nullptr ? end + 1 : m_End;
    }

    // The path ID of the object table and script type list.
    int64_t ReadPathID()
    {
        if (m_Version < 14)
            return Read<int32_t>();
        // From version 14 path IDs are 64-bit and aligned to 4 bytes, counted from the start of
        // the block: offset 13 moves to 16, while 16 stays. The clamp keeps m_Read from passing
        // m_End, where the remaining length would wrap to a huge size_t.
        size_t offset = size_t(m_Read - m_Begin);
        m_Read = m_Begin + std::min(size_t(m_End - m_Begin), (offset + 3) & ~size_t(3));
        return Read<int64_t>();
    }

    // A count of entries of at least minEntrySize bytes each that the rest of
    // the block can hold; anything else fails the parse.
    bool ReadCount(int32_t& count, size_t minEntrySize)
    {
        count = Read<int32_t>();
        // Dividing avoids the overflow that count * minEntrySize could have. With 100 bytes left
        // and 24 per entry, 4 is the largest count accepted, so tables are never sized beyond what
        // the block could fill.
        if (m_Failed || count < 0 || size_t(count) > size_t(m_End - m_Read) / minEntrySize)
            m_Failed = true;
        return !m_Failed;
    }

    bool ReadTypes();
    bool ReadObjects(uint32_t dataOffset, uint32_t objectBound);
    bool ReadScriptTypes();
    bool ReadExternals();

    SerializedFile& m_File;
    const uint8_t* m_Begin;
    const uint8_t* m_Read;
    const uint8_t* m_End;
    uint32_t m_Version;
    bool m_Failed = false;
};

// The sections have no offsets of their own, so each must be consumed in stored order for the next
// to start at the right byte. The version decides which sections exist.
template <bool kSwap>
bool MetadataParser<kSwap>::Parse(uint32_t dataOffset, uint32_t objectBound)
{
    EngineString engineVersion;
    if (m_Version >= 7)
        ReadString(&engineVersion);
    if (m_Version >= 8)
    {
        m_File.m_TargetPlatform = Read<int32_t>();
        if (m_Failed)
            return false;
        TAVIX_FAIL_IF(m_File.m_TargetPlatform != int32_t(SerializedFile::kRequiredTargetPlatform),
                      FormatString("The file can not be loaded because it was created for another "
                                   "build target that is not compatible with this platform.\n"
                                   "Please make sure to build AssetBundles using the build target "
                                   "platform that it is used by.\nFile's Build target is: %d\n",
                                   m_File.m_TargetPlatform)
                          .c_str(),
                      false);
    }
    if (!ReadTypes())
        return false;
    // Only versions 7 to 13 have this integer. Its value is not used, but it must be consumed to
    // reach the object count.
    if (m_Version >= 7 && m_Version <= 13)
        Read<int32_t>();
    if (!ReadObjects(dataOffset, objectBound))
        return false;

    // Without type trees, objects can only be read in the layout this engine has now, so the
    // writing engine's version has to match. Files without objects and built-in resources files
    // are exempt. The test needs the results of both ReadTypes and ReadObjects, so it cannot move
    // up to where the version string is read.
    TAVIX_FAIL_IF(!m_File.m_Objects.empty() && !m_File.HasTypeTrees() &&
                      (m_File.m_Options & kIsBuiltinResourcesFile) == 0 &&
                      !IsRequiredEngineVersion(engineVersion),
                  FormatString("Invalid serialized file version. File: \"%s\". Expected version: "
                               "%s. Actual version: %s.",
                               m_File.m_Reader->GetPathName(), kEngineVersion,
                               engineVersion.c_str())
                      .c_str(),
                  false);

    if (m_Version >= 11 && !ReadScriptTypes())
        return false;
    if (!ReadExternals())
        return false;
    if (m_Version >= 5)
        ReadString(nullptr);
    return !m_Failed;
}

// From version 13 a flag tells whether trees are stored, and each type has at least an ID and a
// 16-byte hash. Older files have no flag: any listed type comes with a tree.
template <bool kSwap>
bool MetadataParser<kSwap>::ReadTypes()
{
    int32_t count = 0;
    bool hasTypeTrees;
    if (m_Version >= 13)
    {
        hasTypeTrees = Read<uint8_t>() != 0;
        if (!ReadCount(count, sizeof(int32_t) + 16))
            return false;
    }
    else
    {
        if (!ReadCount(count, sizeof(int32_t)))
            return false;
        hasTypeTrees = count > 0;
    }
    m_File.m_HasTypeTrees = hasTypeTrees ? 1 : 0;

    for (int32_t i = 0; i < count; ++i)
    {
        int32_t typeID = Read<int32_t>();
        // A repeated type ID gets the existing entry back, which is why a tree is allocated below
        // only when there is none yet.
        SerializedType& type = m_File.m_Types[typeID];
        if (m_Version >= 13)
        {
            // A negative type ID is followed by 16 more bytes, the script ID. The minimum entry
            // size above leaves them out because other types lack them.
            if (typeID < 0)
                ReadWords(type.scriptID);
            ReadWords(type.oldTypeHash);
        }
        if (m_Failed)
            return false;
        if (!hasTypeTrees)
            continue;
        if (type.tree == nullptr)
            type.tree = TAVIX_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
        if (!type.tree->ReadStored(m_Read, m_End, int(m_Version), kSwap))
        {
            // Deleted and cleared, since the entry stays in m_Types and the destructor deletes any
            // tree it finds there.
            TAVIX_DELETE(type.tree, kMemTypeTree);
            type.tree = nullptr;
            return false;
        }
    }
    return true;
}

// Fills the object table and refuses entries whose data would lie outside the file. dataOffset is
// added to each stored start, and objectBound is the first position that object data may not
// reach.
template <bool kSwap>
bool MetadataParser<kSwap>::ReadObjects(uint32_t dataOffset, uint32_t objectBound)
{
    int32_t count;
    // The smallest entry, without alignment padding: 20 bytes below version 14, 24 in version 14
    // and 25 from version 15.
    size_t entrySize = (m_Version >= 14 ? 8 : 4) + 4 + 4 + 4 + 2 + 2 + (m_Version >= 15 ? 1 : 0);
    if (!ReadCount(count, entrySize))
        return false;
    dynamic_array<ObjectInfo>& objects = m_File.m_Objects;
    objects.resize_uninitialized(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        ObjectInfo& info = objects[size_t(i)];
        info.pathID = ReadPathID();
        // Summed in 64 bits: a start of 0xFFFFFFF0 plus an offset of 0x20 would wrap to 0x10 in 32
        // bits and pass the bound check.
        uint64_t start = uint64_t(Read<uint32_t>()) + dataOffset;
        info.byteSize = Read<uint32_t>();
        info.typeID = Read<int32_t>();
        info.classID = Read<uint16_t>();
        uint16_t scriptTypeIndex = Read<uint16_t>();
        // -1 means no script. The field is consumed in every version but used only from version
        // 11, with 0xFFFF standing for none; ExtractScriptReferences fills it in for older files.
        info.scriptTypeIndex = -1;
        if (m_Version >= 11 && scriptTypeIndex != 0xFFFF)
        {
            // Checked against the script type list once it is read.
            if (scriptTypeIndex > 0x7FFF)
                return false;
            info.scriptTypeIndex = int16_t(scriptTypeIndex);
        }
        info.stripped = m_Version >= 15 ? Read<uint8_t>() : 0;
        uint64_t end = start + info.byteSize;
        if (m_Failed || end > 0xFFFFFFFFu || end > objectBound)
            return false;
        info.byteStart = uint32_t(start);
        // Lookups are binary searches: the table must be in ascending path ID order.
        if (i > 0 && objects[size_t(i) - 1].pathID >= info.pathID)
            return false;
    }
    return true;
}

// Entries are a file index and a path ID, 12 bytes from version 14 and 8 before. ReadObjects must
// have run, because its script type indices are checked against this list.
template <bool kSwap>
bool MetadataParser<kSwap>::ReadScriptTypes()
{
    int32_t count;
    if (!ReadCount(count, m_Version >= 14 ? 12 : 8))
        return false;
    dynamic_array<LocalSerializedObjectIdentifier>& scripts = m_File.m_ScriptTypes;
    scripts.resize_uninitialized(size_t(count));
    for (LocalSerializedObjectIdentifier& script : scripts)
    {
        script.localSerializedFileIndex = Read<int32_t>();
        script.localIdentifierInFile = ReadPathID();
    }
    if (m_Failed)
        return false;
    // An index of -1 passes, as it is below any count. Later code indexes m_ScriptTypes without a
    // further bound check.
    for (const ObjectInfo& info : m_File.m_Objects)
    {
        if (info.scriptTypeIndex >= count)
            return false;
    }
    return true;
}

// The minimum entry has empty strings of one NUL each: 1 + 16 + 4 + 1 = 22 bytes from version 6,
// 21 in version 5 without the first string, and 1 before that. Entry order matters, since script
// types refer to externals by position.
template <bool kSwap>
bool MetadataParser<kSwap>::ReadExternals()
{
    size_t entrySize = m_Version >= 6 ? 22 : m_Version >= 5 ? 21 : 1;
    int32_t count;
    if (!ReadCount(count, entrySize))
        return false;
    SerializedFile::ExternalRefs& externals = m_File.m_Externals;
    size_t first = externals.size();
    externals.resize(first + size_t(count));
    for (size_t i = first; i < externals.size(); ++i)
    {
        FileIdentifier& external = externals[i];
        if (m_Version >= 6)
            ReadString(nullptr);
        if (m_Version >= 5)
        {
            ReadWords(external.guid.data);
            external.type = Read<int32_t>();
        }
        ReadString(&external.pathName);
    }
    return !m_Failed;
}

SerializedFile* SerializedFile::Create()
{
    return TAVIX_NEW(SerializedFile, kMemSerialization)();
}

SerializedFile::SerializedFile() : m_Objects(kMemSerialization), m_ScriptTypes(kMemSerialization)
{
}

// The file owns its type trees, its reader and the resource images handed to InitializeRead,
// including their data. It also runs after a failed open, so any of these may be missing.
SerializedFile::~SerializedFile()
{
    for (auto& entry : m_Types)
    {
        if (entry.second.tree != nullptr)
            TAVIX_DELETE(entry.second.tree, kMemTypeTree);
    }
    if (m_Reader != nullptr)
        TAVIX_DELETE(m_Reader, kMemFile);
    for (ResourceImage*& image : m_ResourceImages.images)
    {
        if (image == nullptr)
            continue;
        if (image->data != nullptr)
            TAVIX_FREE(kMemResource, image->data);
        TAVIX_DELETE(image, kMemResource);
        image = nullptr;
    }
}

void SerializedFile::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last reference. The
    // acquire-release order makes other threads' earlier writes visible before the object is
    // destroyed.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        SerializedFile* self = this;
        TAVIX_DELETE(self, kMemSerialization);
    }
}

// readEnd is a position in the containing file, not a length; uint32_t(-1) means up to the end of
// that file, capped at what 32 bits can hold. Everything is stored before ReadHeader runs because
// parsing uses the reader, the bounds and the options.
int SerializedFile::InitializeRead(const char* path, const ResourceImageGroup& resourceImages,
                                   size_t blockSize, uint32_t options, uint32_t readOffset,
                                   uint32_t readEnd)
{
    m_ReadOffset = readOffset;
    m_Reader = TAVIX_NEW(FileCacherRead, kMemFile)(path, blockSize);
    m_ReadEnd = readEnd == uint32_t(-1)
                    ? uint32_t(std::min<size_t>(m_Reader->GetFileLength(), 0xFFFFFFFFu))
                    : readEnd;
    m_ResourceImages = resourceImages;
    m_Options = options | kSerializedFileOpened;
    return ReadHeader();
}

int SerializedFile::Failed(const char* reason)
{
    m_ReadFailure = reason;
    return kInitializeFailed;
}

int SerializedFile::ReadHeader()
{
    if (uint64_t(m_ReadOffset) + kHeaderSize > m_ReadEnd)
        return Failed("it is shorter than a header");
    uint8_t header[kHeaderSize];
    m_Reader->ReadDirect(header, m_ReadOffset, kHeaderSize);
    uint32_t fields[4];
    std::memcpy(fields, header, sizeof(fields));
    uint32_t metadataSize = FromBigEndian(fields[0]);
    uint32_t fileSize = FromBigEndian(fields[1]);
    uint32_t version = FromBigEndian(fields[2]);
    uint32_t dataOffset = FromBigEndian(fields[3]);

    if (metadataSize == 0xFFFFFFFFu || version < 2)
        return Failed("its header is damaged");
    if (version > kNewestVersion)
    {
        m_ReadFailure = "its serialized file version is newer than this player reads";
        return kInitializeVersionTooNew;
    }
    // Widened to 64 bits so that the sum cannot wrap. The section may be longer than the file it
    // holds, but not shorter.
    if (uint64_t(m_ReadOffset) + fileSize > m_ReadEnd)
        return Failed("it is shorter than its header says (truncated)");

    uint64_t metadataStart;
    uint32_t objectBound;
    if (version >= 9)
    {
        // The metadata must lie inside the file before it is read into memory.
        if (dataOffset > fileSize || uint64_t(kHeaderSize) + metadataSize > fileSize)
            return Failed("its header places its data outside the file");
        m_Endianness = header[16];
        metadataStart = uint64_t(m_ReadOffset) + kHeaderSize;
        objectBound = fileSize;
    }
    else
    {
        // The size includes the byte order flag, so it must be at least 1 for the subtraction
        // below not to wrap.
        if (metadataSize == 0 || metadataSize > fileSize)
            return Failed("its header places its data outside the file");
        // Before version 9 the metadata ends the file and object data comes before it. With a file
        // size of 1000 and a metadata size of 200, the flag is at 800, the metadata is the 199
        // bytes from 801, and objects must end by 800.
        uint64_t endiannessPosition = uint64_t(m_ReadOffset) + fileSize - metadataSize;
        m_Reader->ReadDirect(&m_Endianness, endiannessPosition, 1);
        metadataStart = endiannessPosition + 1;
        metadataSize -= 1;
        dataOffset = 0;
        objectBound = fileSize - (metadataSize + 1);
    }
    if (m_Endianness > 1)
        return Failed("its header is damaged");

    dynamic_array<uint8_t> metadata(size_t(metadataSize), kMemTempAlloc);
    m_Reader->ReadDirect(metadata.data(), size_t(metadataStart), metadataSize);
    if (!ReadMetadata(metadata.data(), metadata.data() + metadata.size(), version, dataOffset,
                      objectBound))
        return Failed("its types or its list of objects are damaged");
    // Has to come before PatchClassIDs, which recognizes terrain by its script reference. In the
    // other order, files up to version 10 would still have no script index there and keep the
    // plain script class.
    if (version <= 10 && !ExtractScriptReferences())
        return Failed("its script references are damaged");
    if (!PatchClassIDs())
        return Failed("its class IDs are damaged");
    return kInitializeSucceeded;
}

// Picks the swapping or non-swapping parser once, so single reads need no test. ReadHeader has
// already limited m_Endianness to 0 or 1.
bool SerializedFile::ReadMetadata(const uint8_t* begin, const uint8_t* end, uint32_t version,
                                  uint32_t dataOffset, uint32_t objectBound)
{
    if (m_Endianness == 0)
        return MetadataParser<false>(*this, begin, end, version).Parse(dataOffset, objectBound);
    return MetadataParser<true>(*this, begin, end, version).Parse(dataOffset, objectBound);
}

// Files up to version 10 keep the script reference only inside each script behaviour's data. This
// walks the top-level fields of the stored type tree, adding up their sizes to find where m_Script
// lies, and reads the reference there. A behaviour without a tree or a reachable m_Script fails
// the whole open.
bool SerializedFile::ExtractScriptReferences()
{
    for (ObjectInfo& info : m_Objects)
    {
        if (info.classID != ClassID(MonoBehaviour))
            continue;
        auto type = m_Types.find(info.typeID);
        const TypeTree* tree = type != m_Types.end() ? type->second.tree : nullptr;
        bool found = false;
        if (tree != nullptr)
        {
            uint64_t offset = 0;
            for (TypeTreeIterator field = TypeTreeIterator(tree, 0).FirstChild(); field;
                 field = field.NextSibling())
            {
                if (std::strcmp(field.GetName(), "m_Script") == 0)
                {
                    // The reference is two 32-bit integers, file index and path ID, and all 8
                    // bytes must lie inside the object.
                    found = offset + 8 <= info.byteSize;
                    if (found)
                    {
                        int32_t reference[2];
                        m_Reader->ReadDirect(reference, m_ReadOffset + info.byteStart + offset,
                                             sizeof(reference));
                        if (m_Endianness != 0)
                        {
                            SwapEndianBytes(reference[0]);
                            SwapEndianBytes(reference[1]);
                        }
                        auto same = [&](const LocalSerializedObjectIdentifier& script)
                        {
                            return script.localSerializedFileIndex == reference[0] &&
                                   script.localIdentifierInFile == reference[1];
                        };
                        auto existing =
                            std::find_if(m_ScriptTypes.begin(), m_ScriptTypes.end(), same);
                        // Taken before push_back, which may move the array and invalidate the
                        // iterator. For a new script this is the position it is about to get.
                        // Indices stop at 0x7FFE so that they fit the int16_t field.
                        size_t index = size_t(existing - m_ScriptTypes.begin());
                        found = index < 0x7FFF;
                        if (found && existing == m_ScriptTypes.end())
                            m_ScriptTypes.push_back({reference[0], reference[1]});
                        info.scriptTypeIndex = int16_t(index);
                    }
                    break;
                }
                // A negative size means the field's length is not fixed, so the offset of anything
                // after it is unknown and the search ends.
                int32_t size = field.GetNode().byteSize;
                if (size < 0)
                    break;
                offset += uint32_t(size);
                // A 1-byte field at offset 12 ends at 13; with this flag the next field starts at
                // 16.
                if ((field.GetNode().metaFlags & kFieldAlignAfter) != 0)
                    offset = (offset + 3) & ~uint64_t(3);
            }
        }
        TAVIX_FAIL_IF(!found, "Script extraction failure", false);
    }
    return true;
}

// Runs once per open, after the script references are known. It rewrites classID only; typeID
// keeps the stored value, by which ReadObject finds the type tree.
bool SerializedFile::PatchClassIDs()
{
    static const GUID kDefaultResourcesGUID = {{0, 0, 14, 0}};
    for (ObjectInfo& info : m_Objects)
    {
        for (const ClassIDPatch& patch : kClassIDPatches)
        {
            if (info.classID == patch.stored)
            {
                info.classID = patch.current;
                break;
            }
        }
        // A script behaviour running the default resources' terrain script is
        // the terrain class itself.
        if (info.classID != ClassID(MonoBehaviour) || info.scriptTypeIndex < 0)
            continue;
        const LocalSerializedObjectIdentifier& script = m_ScriptTypes[size_t(info.scriptTypeIndex)];
        // External files are numbered from 1, so index 1 is m_Externals[0]. Zero or less names no
        // external file and cannot be the default resources.
        if (script.localSerializedFileIndex <= 0)
            continue;
        // The parser does not check file indices in script types, so the bound is tested here
        // before indexing.
        if (size_t(script.localSerializedFileIndex) > m_Externals.size())
            return false;
        const FileIdentifier& external = m_Externals[size_t(script.localSerializedFileIndex) - 1];
        if (script.localIdentifierInFile == kTerrainScriptPathID &&
            (external.guid == kDefaultResourcesGUID || external.pathName == kDefaultResourcesPath))
        {
            info.classID = ClassID(Terrain);
            // With the script index cleared, GetProduceData reports the terrain as having no
            // script.
            info.scriptTypeIndex = -1;
        }
    }
    return true;
}

// Tries the entry after the last one found before searching, so reading objects in table order
// needs no binary search. The hint is shared between callers but needs no ordering: its path ID is
// compared first, and a stale hint costs only a search. It may equal the table size, which the
// bound test covers.
const ObjectInfo* SerializedFile::FindObject(int64_t pathID) const
{
    // The table's path IDs strictly increase.
    size_t next = m_NextObject.load(std::memory_order_relaxed);
    if (next >= m_Objects.size() || m_Objects[next].pathID != pathID)
    {
        auto found =
            std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                             [](const ObjectInfo& info, int64_t id) { return info.pathID < id; });
        if (found == m_Objects.end() || found->pathID != pathID)
            return nullptr;
        next = size_t(found - m_Objects.begin());
    }
    m_NextObject.store(next + 1, std::memory_order_relaxed);
    return &m_Objects[next];
}

// Tells what is needed to create the object before ReadObject fills it. A file index of -1 stands
// for no script; for an unknown path ID the outputs are left untouched.
bool SerializedFile::GetProduceData(int64_t pathID, int& classID,
                                    LocalSerializedObjectIdentifier& script,
                                    MemLabelIdentifier& label) const
{
    const ObjectInfo* info = FindObject(pathID);
    if (info == nullptr)
        return false;
    classID = info->classID;
    script = info->scriptTypeIndex >= 0 ? m_ScriptTypes[size_t(info->scriptTypeIndex)]
                                        : LocalSerializedObjectIdentifier{-1, 0};
    label = m_ObjectMemLabel;
    return true;
}

// Appends to the list without clearing it, in ascending path ID order. Objects whose class is
// unknown here or has no factory are left out.
void SerializedFile::GetAllFileIDs(dynamic_array<int64_t>& out) const
{
    for (const ObjectInfo& info : m_Objects)
    {
        const ClassInfo* classInfo = GetObjectModelCalls().findClassInfo(info.classID);
        if (classInfo != nullptr && classInfo->factory != nullptr)
            out.push_back(info.pathID);
    }
}

// Only logs, tied to the object's instance ID; whatever was read into the object stays.
void SerializedFile::ReportLayoutMismatch(const ObjectInfo& info, size_t bytesRead,
                                          Object& object) const
{
    EngineString message =
        info.classID == ClassID(MonoBehaviour)
            ? FormatString("A script behaviour has a different serialization layout when loading. "
                           "(Read %d bytes but expected %d bytes)\nDid you #ifdef TAVIX_EDITOR a "
                           "section of your serialized properties in any of your scripts?",
                           int(bytesRead), int(info.byteSize))
            : FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but "
                           "expected %d bytes)",
                           RegisteredClassName(info.classID), int(bytesRead), int(info.byteSize));
    ErrorStringObject(message.c_str(), object.GetInstanceID());
}

// Fills an existing object by one of three routes: through the stored type tree when its layout
// differs or was not compared, else by a direct binary read, with or without byte swapping. For an
// unknown path ID the object is left as it was.
void SerializedFile::ReadObject(int64_t pathID, int threadedMode, bool persistent,
                                const TypeTree** outTypeTree, bool* outDidReadWithTypeTree,
                                Object& object)
{
    if (outDidReadWithTypeTree != nullptr)
        *outDidReadWithTypeTree = false;
    const ObjectInfo* info = FindObject(pathID);
    if (info == nullptr)
        return;
    // Adds an empty entry when the file lists no such type; its tree is null, which leads to a
    // direct binary read.
    SerializedType& type = m_Types[info->typeID];

    // Generating and comparing a tree is done once per type and kept: -1 is not compared yet, 0
    // equal, 1 different. When the object's class ID is not the stored type ID, the state stays -1
    // and the tree is used, so a faster read is never chosen without a proven match.
    if (HasTypeTrees() && type.layoutState == -1 && type.tree != nullptr &&
        object.GetClassID() == info->typeID)
    {
        TypeTree current(kMemTempAlloc);
        GenerateObjectTypeTree(object, current, m_Options | kTypeTreeForComparison);
        type.layoutState =
            TypeTreeEquals(TypeTreeIterator(type.tree, 0), TypeTreeIterator(&current, 0)) ? 0 : 1;
    }

    uint32_t options = m_Options | kReadWriteFromSerializedFile;
    if (IsByteSwapped())
        options |= kSwapEndianess;
    // Lets references also resolve to objects of the load still in progress.
    if (threadedMode == 1)
        options |= kResolveDuringLoad;
    object.SetIsPersistent(persistent);

    size_t start = size_t(m_ReadOffset) + info->byteStart;
    size_t size = info->byteSize;
    if (type.tree != nullptr && type.layoutState != 0)
    {
        // The stored layout may lack fields that the class has now, so the object is reset before
        // the stored ones are transferred.
        object.Reset();
        TypeTreeReadTransfer transfer(*type.tree, start, size, options, object.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(*m_Reader, start, size);
        object.VirtualTransfer(transfer);
        size_t read = transfer.GetCachedReader().EndRead() - start;
        // Only reading past the object's data counts as a mismatch here; the direct reads below
        // must consume exactly the stored size.
        if (read > size)
            ReportLayoutMismatch(*info, read, object);
        if (outDidReadWithTypeTree != nullptr)
            *outDidReadWithTypeTree = true;
    }
    else if (IsByteSwapped())
    {
        SwappedBinaryReadTransfer transfer(options, object.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(*m_Reader, start, size);
        object.VirtualTransfer(transfer);
        size_t read = transfer.GetCachedReader().EndRead() - start;
        if (read != size)
            ReportLayoutMismatch(*info, read, object);
    }
    else
    {
        BinaryReadTransfer transfer(options, object.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(*m_Reader, start, size);
        transfer.GetCachedReader().SetResourceImageGroup(m_ResourceImages);
        object.VirtualTransfer(transfer);
        size_t read = transfer.GetCachedReader().EndRead() - start;
        if (read != size)
            ReportLayoutMismatch(*info, read, object);
    }

    // The tree still belongs to this file and may be null, so the caller must neither delete it
    // nor keep it beyond the file's life.
    if (outTypeTree != nullptr)
        *outTypeTree = type.tree;
    // Set after the transfer, so nothing read from the file can replace the flags.
    if ((m_Options & kIsBuiltinResourcesFile) != 0)
        object.SetHideFlags(kHideFlagAll);
}
