/*
 * Turns sets of live objects into serialized file images and, on request, puts them on disk. The
 * in-memory entry point takes the persistent manager's lock, checks the set, links each object to
 * its future place, then builds the files one after another. For each file the objects are
 * serialized first, which collects the types, scripts and external references, and only then is
 * the metadata describing them laid out. The links have to stand until the last file is built and
 * are undone before the lock is released.
 */
#include "Runtime/Serialize/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Utilities/EngineVersion.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
const uint32_t kVersion = 15;
// Four 32-bit values (metadata size, file size, version, data offset), the byte-order flag and
// three zero bytes: 16 + 1 + 3 = 20.
const uint32_t kHeaderSize = 20;

using Bytes = std::vector<uint8_t>;

// Little-endian values appended to a byte vector.
class Appender
{
public:
    explicit Appender(Bytes& out) : m_Out(out) {}

    template <class T>
    Appender& Put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        m_Out.insert(m_Out.end(), raw, raw + sizeof(T));
        return *this;
    }
    Appender& CString(const char* text)
    {
        m_Out.insert(m_Out.end(), text, text + std::strlen(text) + 1);
        return *this;
    }
    // Zeros up to a multiple of alignment, counted from `from`.
    Appender& Align(size_t alignment, size_t from = 0)
    {
        while ((m_Out.size() - from) % alignment != 0)
            m_Out.push_back(0);
        return *this;
    }

private:
    // Held by reference, so alignment follows the vector's current size even after bytes are
    // inserted into it directly.
    Bytes& m_Out;
};

// The header values are big-endian although the metadata is little-endian: version 15 is stored as
// 0, 0, 0, 15.
void PutBigEndian(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (24 - 8 * i));
}

void AppendObjectData(Object& object, Bytes& data)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryWriteTransfer transfer(kReadWriteFromSerializedFile);
    transfer.GetCachedWriter().InitWriting(cache);
    object.VirtualTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    size_t length = cache.GetFileLength();
    // The last block may be part full: a length of two blocks and 10 bytes is copied as a block, a
    // block and 10 bytes.
    for (size_t done = 0; done < length; done += BlockMemoryCacheWriter::kBlockSize)
    {
        const uint8_t* block = cache.GetCacheBlocks()[done / BlockMemoryCacheWriter::kBlockSize];
        size_t size = std::min<size_t>(BlockMemoryCacheWriter::kBlockSize, length - done);
        data.insert(data.end(), block, block + size);
    }
}

// A row of the object table, kept aside because the types precede the table in the file and are
// known only once all objects have been visited.
struct WrittenObject
{
    int64_t pathID;
    // Counted from the start of the object data, since the data's place in the file is not known
    // until the metadata is complete.
    uint32_t byteStart;
    uint32_t byteSize;
    int typeID;
    int classID;
    uint16_t scriptTypeIndex;  // 0xFFFF: none
};

// The script types of a file: each script that a script component of the file
// runs, once, as the object table names it.
class ScriptTypes
{
public:
    // Adds the object's script on first use, so indexes follow the order of first appearance.
    uint16_t IndexOf(Object& object, PersistentManager& manager)
    {
        int script = GetScriptComponentScriptInstanceID(object);
        if (script == 0)
            return kNone;
        LocalSerializedObjectIdentifier local =
            manager.InstanceIDToLocalSerializedObjectIdentifier(script);
        if (local.localIdentifierInFile == 0)
            return kNone;  // a script outside the set: the read resolves it alone
        auto same = [&](const LocalSerializedObjectIdentifier& known)
        {
            return known.localSerializedFileIndex == local.localSerializedFileIndex &&
                   known.localIdentifierInFile == local.localIdentifierInFile;
        };
        auto found = std::find_if(m_Scripts.begin(), m_Scripts.end(), same);
        if (found == m_Scripts.end())
        {
            // The highest index handed out is 0x7FFE, which stays positive in the reader's
            // int16_t; kNone becomes -1 there, its mark for no script.
            if (m_Scripts.size() >= kLimit)
                return kNone;
            // insert returns an iterator into the possibly reallocated vector, which keeps the
            // subtraction below valid.
            found = m_Scripts.insert(m_Scripts.end(), local);
        }
        return uint16_t(found - m_Scripts.begin());
    }

    void Write(Appender& out) const
    {
        out.Put<int32_t>(int32_t(m_Scripts.size()));
        // The object table can end at any offset, so the first path ID may need padding; after it
        // the 12-byte entries stay aligned by themselves.
        for (const LocalSerializedObjectIdentifier& script : m_Scripts)
            out.Put<int32_t>(script.localSerializedFileIndex)
                .Align(4, kHeaderSize)
                .Put<int64_t>(script.localIdentifierInFile);
    }

    static constexpr uint16_t kNone = 0xFFFF;

private:
    static constexpr size_t kLimit = 0x7FFF;  // the largest index a reader takes
    std::vector<LocalSerializedObjectIdentifier> m_Scripts;
};

// Has to pass before WriteLinks runs, which dereferences each entry's object. Path IDs are
// compared per file but objects across the whole set: path ID 1 may occur in two files, while the
// same object in two files is refused.
bool CheckContents(const SerializedFileContents* files, size_t count, PersistentManager& manager)
{
    std::set<Object*> seen;
    for (size_t f = 0; f < count; ++f)
    {
        const SerializedFileContents& file = files[f];
        TAVIX_FAIL_IF(
            manager.IsStreamLoaded(file.path),
            FormatString("Can't write '%s' while it is loaded.", file.path.c_str()).c_str(), false);
        std::set<int64_t> pathIDs;
        for (const SerializedFileWriteEntry& entry : file.objects)
        {
            TAVIX_FAIL_IF(entry.object == nullptr || entry.pathID == 0 ||
                              !pathIDs.insert(entry.pathID).second ||
                              !seen.insert(entry.object).second,
                          FormatString("Can't write '%s': every object needs its own nonzero "
                                       "path ID and one place.",
                                       file.path.c_str())
                              .c_str(),
                          false);
        }
    }
    return true;
}

// Links every object of the set to its place for the duration of the write and
// puts back what the remapper held before.
class WriteLinks
{
public:
    WriteLinks(const SerializedFileContents* files, size_t count, PersistentManager& manager)
        : m_Remapper(manager.GetRemapper())
    {
        // All files are linked before any is built, so an object in the first file can refer to
        // one in the last.
        for (size_t f = 0; f < count; ++f)
        {
            int index = manager.InsertPathName(files[f].path, true);
            for (const SerializedFileWriteEntry& entry : files[f].objects)
            {
                Link link;
                link.instanceID = entry.object->GetInstanceID();
                link.place = {index, entry.pathID};
                // The old place and the previous owner must be looked up before SetupRemapping
                // changes the mapping.
                link.hadPlace = m_Remapper.InstanceIDToSerializedObjectIdentifier(link.instanceID,
                                                                                  link.oldPlace);
                link.previousOwner = m_Remapper.FindInstanceID(link.place);
                m_Remapper.SetupRemapping(link.instanceID, link.place);
                m_Links.push_back(link);
            }
        }
    }
    ~WriteLinks()
    {
        // Undone in reverse, so each step starts from the state its own link left behind.
        for (auto link = m_Links.rbegin(); link != m_Links.rend(); ++link)
        {
            // If object 5 moved from place A to place B, which stood for object 7, then 5 is
            // removed, put back at A, and 7 gets B again.
            m_Remapper.Remove(link->instanceID);
            if (link->hadPlace)
                m_Remapper.SetupRemapping(link->instanceID, link->oldPlace);
            if (link->previousOwner != 0)
                m_Remapper.SetupRemapping(link->previousOwner, link->place);
        }
    }

private:
    struct Link
    {
        int instanceID;
        SerializedObjectIdentifier place;
        bool hadPlace;
        SerializedObjectIdentifier oldPlace;
        int previousOwner;  // the object that stood for the place before, 0 when none
    };

    Remapper& m_Remapper;
    std::vector<Link> m_Links;
};

void BuildFile(const SerializedFileContents& file, bool typeTrees, PersistentManager& manager,
               Bytes& bytes)
{
    // Sorting a copy puts the table and the data in ascending path ID order, whatever order the
    // caller used.
    std::vector<SerializedFileWriteEntry> sorted = file.objects;
    std::sort(sorted.begin(), sorted.end(),
              [](const SerializedFileWriteEntry& a, const SerializedFileWriteEntry& b)
              { return a.pathID < b.pathID; });

    // Object data and script indexes both hold file indexes relative to this file, so they are
    // produced between BeginWritingFile and EndWritingFile.
    manager.BeginWritingFile(file.path);
    Bytes data;
    std::vector<WrittenObject> objects;
    ScriptTypes scripts;
    // By type ID: the class ID, or with type trees for a script component a
    // negative ID of its script's own, since each script has its own fields.
    std::map<int, std::unique_ptr<TypeTree>> types;
    std::map<int, int> scriptTypeIDs;  // script instance ID -> type ID
    for (const SerializedFileWriteEntry& entry : sorted)
    {
        Object& object = *entry.object;
        int classID = object.GetClassID();
        int typeID = classID;
        // emplace keeps an existing entry, so components sharing a script share a type ID: the
        // first script gets -1, the second -2.
        if (int script = typeTrees ? GetScriptComponentScriptInstanceID(object) : 0; script != 0)
            typeID = scriptTypeIDs.emplace(script, -1 - int(scriptTypeIDs.size())).first->second;
        if (types.count(typeID) == 0)
        {
            // Stays null without type trees, when the entry only records that the type occurs.
            // Otherwise the first object met supplies the tree for its whole type.
            std::unique_ptr<TypeTree> tree;
            if (typeTrees)
            {
                tree = std::make_unique<TypeTree>(kMemTempAlloc);
                GenerateObjectTypeTree(object, *tree, kNoTransferOptions);
            }
            types.emplace(typeID, std::move(tree));
        }
        // After a 13-byte object at 0 the next starts at 16. The padding belongs to neither
        // object's size, and the data offset's multiple of 16 keeps the alignment in the file.
        Appender(data).Align(8);
        uint32_t start = uint32_t(data.size());
        AppendObjectData(object, data);
        objects.push_back({entry.pathID, start, uint32_t(data.size() - start), typeID, classID,
                           scripts.IndexOf(object, manager)});
    }
    SerializedFile::ExternalRefs externals;
    manager.EndWritingFile(externals);

    // Header, metadata, then the object data at the next multiple of 16.
    bytes.assign(kHeaderSize, 0);
    Appender out(bytes);
    out.CString(kEngineVersion).Put<int32_t>(SerializedFile::kRequiredTargetPlatform);
    out.Put<uint8_t>(typeTrees ? 1 : 0).Put<int32_t>(int32_t(types.size()));
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    // The map yields ascending IDs, so script types come first, the last numbered one leading: -2,
    // -1, then the class IDs.
    for (const auto& [typeID, tree] : types)
    {
        out.Put<int32_t>(typeID);
        // No hashes are made: a script type's script ID and every old type
        // hash are zeros.
        for (int word = 0; word < (typeID < 0 ? 8 : 4); ++word)
            out.Put<uint32_t>(0);
        if (tree != nullptr)
        {
            stored.clear();
            tree->WriteStored(stored, int(kVersion), false);
            bytes.insert(bytes.end(), stored.begin(), stored.end());
        }
    }
    out.Put<int32_t>(int32_t(objects.size()));
    for (const WrittenObject& object : objects)
    {
        // A row takes 25 bytes, so each one after the first is preceded by 3 zeros; nothing pads
        // the end of the last row.
        out.Align(4, kHeaderSize).Put<int64_t>(object.pathID);
        out.Put<uint32_t>(object.byteStart).Put<uint32_t>(object.byteSize);
        out.Put<int32_t>(object.typeID).Put<uint16_t>(uint16_t(object.classID));
        out.Put<uint16_t>(object.scriptTypeIndex).Put<uint8_t>(0);  // not stripped
    }
    scripts.Write(out);
    out.Put<int32_t>(int32_t(externals.size()));
    // The order must stay as EndWritingFile gave it, because a stored file index n means the nth
    // entry here.
    for (const FileIdentifier& external : externals)
    {
        out.CString("");
        for (uint32_t word : external.guid.data)
            out.Put<uint32_t>(word);
        out.Put<int32_t>(external.type).CString(external.pathName.c_str());
    }
    out.CString("");

    // Taken before the padding, so it covers neither the header nor the gap. With 100 bytes of
    // metadata the size here is 120 and the data offset becomes 128.
    uint32_t metadataSize = uint32_t(bytes.size() - kHeaderSize);
    out.Align(16);
    uint32_t dataOffset = uint32_t(bytes.size());
    bytes.insert(bytes.end(), data.begin(), data.end());
    // The header is filled in last, when the sizes and the offset it holds are final.
    PutBigEndian(&bytes[0], metadataSize);
    PutBigEndian(&bytes[4], uint32_t(bytes.size()));
    PutBigEndian(&bytes[8], kVersion);
    PutBigEndian(&bytes[12], dataOffset);
    bytes[16] = 0;  // little-endian
}
}  // namespace

bool WriteSerializedFilesToMemory(const SerializedFileContents* files, size_t count, bool typeTrees,
                                  std::vector<std::vector<uint8_t>>& bytes)
{
    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    bool valid = CheckContents(files, count, manager);
    if (valid)
    {
        // This scope ends before Unlock, so the temporary places are gone when another thread gets
        // the lock. A refused set never reaches it and leaves the caller's vector untouched.
        WriteLinks links(files, count, manager);
        bytes.resize(count);
        for (size_t f = 0; f < count; ++f)
            BuildFile(files[f], typeTrees, manager, bytes[f]);
    }
    manager.Unlock();
    return valid;
}

bool WriteSerializedFiles(const SerializedFileContents* files, size_t count, bool typeTrees)
{
    // The whole set is built in memory first, so a refused set touches no file on disk.
    std::vector<std::vector<uint8_t>> bytes;
    if (!WriteSerializedFilesToMemory(files, count, typeTrees, bytes))
        return false;
    for (size_t f = 0; f < count; ++f)
    {
        std::string filePath = GetPersistentManager().RemapToAbsolutePath(files[f].path);
        // The first failed write ends the loop; files written before it stay in place.
        TAVIX_FAIL_IF(!WriteBytesToFile(bytes[f].data(), bytes[f].size(), filePath.c_str()),
                      FormatString("Can't write '%s'.", filePath.c_str()).c_str(), false);
    }
    return true;
}
