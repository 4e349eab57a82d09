#pragma once
// One opened serialized file: a header, a metadata block (engine version,
// target platform, stored types, the object table, script types, external
// references) and the objects' data. The header and metadata are parsed once
// when the file is opened; objects are then read one at a time by path ID,
// each with the backend its stored layout needs.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>

#include "Foundation/Allocator/MemoryLabels.h"
#include "Foundation/Utilities/Annotations.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/GUID.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/Serialize/CacheReader.h"

class FileCacherRead;
class Object;
class TypeTree;

struct ObjectInfo
{
    int64_t pathID;
    uint32_t byteStart;  // from the start of the serialized file (data offset included)
    uint32_t byteSize;
    int32_t typeID;
    uint16_t classID;
    int16_t scriptTypeIndex;  // -1: none
    uint8_t stripped;
};

struct SerializedType
{
    uint32_t scriptID[4] = {};  // only for negative type IDs
    uint32_t oldTypeHash[4] = {};
    TypeTree* tree = nullptr;  // owned; null when the file stores none
    // -1 not yet compared, 0 the stored layout is the class's current one, 1 it differs.
    int layoutState = -1;
};

struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;  // 0: this file; n: external reference n
    int64_t localIdentifierInFile = 0;
};

struct FileIdentifier
{
    EngineString pathName;
    int32_t type = 0;
    GUID guid;
};

class SerializedFile
{
public:
    enum TAVIX_NODISCARD InitializeStatus
    {
        kInitializeSucceeded = 0,
        kInitializeVersionTooNew = 1,
        kInitializeFailed = -1,
    };
    enum : uint32_t
    {
        kNewestVersion = 15,
        kRequiredTargetPlatform = 9,
    };

    using TypeMap =
        std::map<int32_t, SerializedType, std::less<int32_t>,
                 stl_allocator<std::pair<const int32_t, SerializedType>, kMemSerialization>>;
    using ExternalRefs =
        std::deque<FileIdentifier, stl_allocator<FileIdentifier, kMemSerialization>>;

    // The file starts with one reference; Release drops it.
    static SerializedFile* Create();

    // Opens [readOffset, readEnd) of the file at path (readEnd -1: the file's
    // length). Takes ownership of the resource images (made with
    // TAVIX_NEW(ResourceImage, kMemResource), their data with kMemResource).
    [[nodiscard]] int InitializeRead(const char* path, const ResourceImageGroup& resourceImages,
                                     size_t blockSize, uint32_t options, uint32_t readOffset = 0,
                                     uint32_t readEnd = uint32_t(-1));

    // Fills an already created object with the data of pathID; nothing when it
    // is not in the file. threadedMode 1 reads on behalf of the loading path.
    void ReadObject(int64_t pathID, int threadedMode, bool persistent, const TypeTree** outTypeTree,
                    bool* outDidReadWithTypeTree, Object& object);

    bool HasObject(int64_t pathID) const { return FindObject(pathID) != nullptr; }
    int GetClassID(int64_t pathID) const { return FindObject(pathID)->classID; }
    bool GetProduceData(int64_t pathID, int& classID, LocalSerializedObjectIdentifier& script,
                        MemLabelIdentifier& label) const;
    // Path IDs of the objects whose class can be produced, in table order.
    void GetAllFileIDs(dynamic_array<int64_t>& out) const;
    void AddExternalRef(const FileIdentifier& reference) { m_Externals.push_back(reference); }

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    const dynamic_array<ObjectInfo>& GetObjects() const { return m_Objects; }
    const TypeMap& GetTypes() const { return m_Types; }
    const dynamic_array<LocalSerializedObjectIdentifier>& GetScriptTypes() const
    {
        return m_ScriptTypes;
    }
    const ExternalRefs& GetExternalRefs() const { return m_Externals; }
    bool IsByteSwapped() const { return m_Endianness != 0; }
    bool HasTypeTrees() const { return m_HasTypeTrees != 0; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    uint32_t GetOptions() const { return m_Options; }
    // What made InitializeRead fail (or find a newer version), in words ("its
    // header is damaged"); empty when it succeeded.
    const char* GetReadFailure() const { return m_ReadFailure; }
    void SetExplicitlyLoaded(bool loaded) { m_ExplicitlyLoaded = loaded ? 1 : 0; }
    bool IsExplicitlyLoaded() const { return m_ExplicitlyLoaded != 0; }

private:
    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    template <bool kSwap>
    friend class MetadataParser;
    template <typename T>
    friend void TavixDelete(T* object, MemLabelIdentifier label);

    int ReadHeader();
    // Keeps the reason and answers kInitializeFailed.
    int Failed(const char* reason);
    bool ReadMetadata(const uint8_t* begin, const uint8_t* end, uint32_t version,
                      uint32_t dataOffset, uint32_t objectBound);
    bool ExtractScriptReferences();
    bool PatchClassIDs();
    const ObjectInfo* FindObject(int64_t pathID) const;
    void ReportLayoutMismatch(const ObjectInfo& info, size_t bytesRead, Object& object) const;

    TypeMap m_Types;
    dynamic_array<ObjectInfo> m_Objects;
    // Where FindObject looks first: objects are mostly read in table order.
    mutable std::atomic<size_t> m_NextObject{0};
    uint32_t m_ReadOffset = 0;
    uint32_t m_ReadEnd = 0;
    uint8_t m_Endianness = 0;
    uint8_t m_ExplicitlyLoaded = 0;
    uint32_t m_Options = 0;
    const char* m_ReadFailure = "";
    uint8_t m_HasTypeTrees = 0;
    int32_t m_TargetPlatform = 0;
    MemLabelIdentifier m_ObjectMemLabel = kMemBaseObject;
    dynamic_array<LocalSerializedObjectIdentifier> m_ScriptTypes;
    ExternalRefs m_Externals;
    FileCacherRead* m_Reader = nullptr;
    ResourceImageGroup m_ResourceImages;
    std::atomic<int> m_RefCount{1};
};
