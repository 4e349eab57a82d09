/*
 * Ties instance IDs to objects in serialized files and loads those objects in two phases. A path
 * gets an index, the index a stream opened on first use, and m_Remapper pairs file index and path
 * ID with an instance ID. Reading makes an object, enters it in the activation queue and fills it
 * from its file; integration moves the queue into the instance-ID map and wakes the objects.
 * m_LoadingLock guards streams, name spaces and remapper, m_ActivationQueueLock the queue. Both
 * are taken again by nested calls, and where both are needed the loading lock comes first.
 */
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/AsyncReadManager.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Threads/ThreadsafeIntQueue.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Foundation/Utilities/Word.h"
#include "Runtime/ObjectTypes/ClassInfo.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/FileReferences.h"
#include "Runtime/Serialize/ObjectModelCalls.h"
#include "Runtime/Serialize/TypeConverter.h"

namespace
{
// Null before CreatePersistentManager and again as soon as DestroyPersistentManager starts.
PersistentManager* s_PersistentManager = nullptr;

// ProduceObject gives the script step to classes derived from the first ID, and accepts as a
// script only an object whose class ID equals the second.
const int kScriptComponentClassID = 114;
const int kScriptAssetClassID = 115;

// Changes only A to Z, whatever the locale, so bytes of multi-byte characters stay as they are.
// The path table uses the result as its key.
std::string LowerASCII(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lowered;
}

// The sort order of m_PathRemap. Insertion and both binary searches must use this same order, or
// entries would no longer be found.
bool LessFolded(const std::string& a, const std::string& b)
{
    return StrICmp(a.c_str(), b.c_str()) < 0;
}

bool IsBuiltinResourcesPath(const std::string& path)
{
    return StrICmp(path.c_str(), "library/tavix default resources") == 0 ||
           StrICmp(path.c_str(), "library/tavix editor resources") == 0;
}

// A side file: "resG" and "res" are read into memory at once, "resS" keeps its path.
ResourceImage* OpenResourceImage(const EngineString& path, bool streamed)
{
    ResourceImage* image = TAVIX_NEW(ResourceImage, kMemResource)();
    image->path = path;
    if (streamed)
        return image;
    // From here on each failure returns the image with its path but without data: an empty file,
    // one too large for size_t, a failed allocation or a failed read.
    uint64_t length = GetFileLength(path.c_str());
    if (length == 0 || length > SIZE_MAX)
        return image;
    void* data = TAVIX_MALLOC_ALIGNED(kMemResource, size_t(length), 16);
    if (data == nullptr)
        return image;
    if (!ReadFromFile(path.c_str(), data, 0, length))
    {
        TAVIX_FREE(kMemResource, data);
        return image;
    }
    // Set only after the whole file was read, so an image with data holds all of it.
    image->data = data;
    image->size = size_t(length);
    return image;
}
}  // namespace

constinit CallTable<ScriptComponentLoadCalls> g_ScriptComponentLoadCalls{
    "ScriptComponentLoadCalls"};

// A null entry is skipped, so loading a component goes on when nothing is there to produce its
// script side.
void ProduceScriptComponent(Object& component, int scriptInstanceID, Object* script)
{
    if (auto produce = g_ScriptComponentLoadCalls->produce)
        produce(component, scriptInstanceID, script);
}

// Answers 0, the null instance ID, when the entry is null.
int GetScriptComponentScriptInstanceID(Object& component)
{
    const auto scriptInstanceID = g_ScriptComponentLoadCalls->scriptInstanceID;
    return scriptInstanceID != nullptr ? scriptInstanceID(component) : 0;
}

// Remapper

int Remapper::GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier)
{
    // File index -1 means no file: the answer is the null ID and no pair is recorded.
    if (identifier.serializedFileIndex == -1)
        return 0;
    // IDs in the fresh range are computed and not stored: with a range from 10002, path ID 3 gives
    // 10008. The limit is compared in path IDs, before the cast to int; a range end of 10012
    // admits path IDs up to 5.
    if (m_RangeFileIndex != -1 && identifier.serializedFileIndex == m_RangeFileIndex &&
        identifier.localIdentifierInFile >= 0 &&
        identifier.localIdentifierInFile <= (int64_t(m_RangeEnd) - m_RangeBegin) / 2)
        return m_RangeBegin + 2 * int(identifier.localIdentifierInFile);
    // One search both looks up and inserts. The 0 is a placeholder that is replaced below when the
    // pair is new.
    auto inserted = m_IdentifierToID.emplace(identifier, 0);
    if (!inserted.second)
        return inserted.first->second;
    // New IDs go up in steps of 2 from the highest one known, so after 10000 comes 10002.
    m_HighestInstanceID += 2;
    inserted.first->second = m_HighestInstanceID;
    m_IDToIdentifier[m_HighestInstanceID] = identifier;
    return m_HighestInstanceID;
}

// The inverse of GetOrCreateInstanceID. The fresh range is tried first, by arithmetic: with a
// range from 10002, ID 10008 gives path ID 3. For an unknown ID the identifier is set to {-1, 0}.
bool Remapper::InstanceIDToSerializedObjectIdentifier(int instanceID,
                                                      SerializedObjectIdentifier& identifier) const
{
    if (m_RangeFileIndex != -1 && instanceID >= m_RangeBegin && instanceID <= m_RangeEnd)
    {
        identifier = {m_RangeFileIndex, (int64_t(instanceID) - m_RangeBegin) / 2};
        return true;
    }
    auto found = m_IDToIdentifier.find(instanceID);
    if (found == m_IDToIdentifier.end())
    {
        identifier = {-1, 0};
        return false;
    }
    identifier = found->second;
    return true;
}

bool Remapper::IsMapped(int instanceID) const
{
    SerializedObjectIdentifier identifier;
    return InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
}

// Searches the stored pairs only and makes no ID; 0 means that there is none.
int Remapper::FindInstanceID(const SerializedObjectIdentifier& identifier) const
{
    auto found = m_IdentifierToID.find(identifier);
    return found != m_IdentifierToID.end() ? found->second : 0;
}

// Keeps the two maps one to one by dropping the old pair of the ID and that of the identifier. If
// 5 belongs to A and 7 to B, tying 5 to B removes both pairs and leaves 5 with B.
void Remapper::SetupRemapping(int instanceID, const SerializedObjectIdentifier& identifier)
{
    Remove(instanceID);
    auto previous = m_IdentifierToID.find(identifier);
    if (previous != m_IdentifierToID.end())
        Remove(previous->second);
    m_IdentifierToID[identifier] = instanceID;
    m_IDToIdentifier[instanceID] = identifier;
    // IDs made later start above this one and so cannot collide with it.
    m_HighestInstanceID = std::max(m_HighestInstanceID, instanceID);
}

void Remapper::Remove(int instanceID)
{
    auto found = m_IDToIdentifier.find(instanceID);
    if (found == m_IDToIdentifier.end())
        return;
    // The identifier's entry goes first, because its key is read from the entry that the next line
    // erases.
    m_IdentifierToID.erase(found->second);
    m_IDToIdentifier.erase(found);
}

// While a range is set, path IDs of this one file turn into instance IDs and back by arithmetic,
// with nothing stored per object.
void Remapper::SetFreshRange(int begin, int end, int fileIndex)
{
    m_RangeBegin = begin;
    m_RangeEnd = end;
    m_RangeFileIndex = fileIndex;
}

// Progress

void LoadProgress::Step()
{
    // Stops at the total, so extra steps cannot push the fraction past the weight. With 4 items
    // and a weight of 0.5 the first step stores 0.125; a total of 0 stores 1.
    itemsDone = std::min(itemsDone + 1.0f, totalItems);
    if (progressOut != nullptr)
        progressOut->store(totalItems == 0.0f ? 1.0f : itemsDone * weight / totalItems,
                           std::memory_order_relaxed);
}

// Path table and streams

PersistentManager::PersistentManager()
{
    // The queue has to exist before any load, since the loading methods use it without a null
    // test.
    ResetActivationQueue();
    RegisterBuiltinConversions();
}

PersistentManager::~PersistentManager()
{
    for (size_t i = 0; i < m_Streams.size(); ++i)
        ReleaseStream(m_Streams[i], int(i), true);
    for (auto& entry : *m_ActivationQueue)
    {
        // Read but never integrated: not in the instance-ID map.
        if (entry.second.object != nullptr)
            GetObjectModelCalls().deleteUnregisteredObject(entry.second.object);
    }
    TAVIX_DELETE(m_ActivationQueue, kMemSerialization);
    ClearBuiltinConversions();
}

int PersistentManager::InsertPathName(const EngineString& path, bool create)
{
    return InsertPathName(std::string(path.c_str(), path.size()), create);
}

// A path index addresses all three arrays, so they must grow together, by one slot per new path.
void PersistentManager::AddStreamForNewPath()
{
    m_Streams.emplace_back();
    m_GlobalToLocalNameSpace.emplace_back();
    m_LocalToGlobalNameSpace.emplace_back();
}

// An empty real path removes the entry. New entries go in at their sorted place, which the binary
// searches here and in RemapToAbsolutePath depend on.
void PersistentManager::SetPathRemap(const std::string& pathName, const std::string& realPath)
{
    Mutex::AutoLock lock(m_LoadingLock);
    auto found = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), pathName,
                                  [](const auto& pair, const std::string& name)
                                  { return LessFolded(pair.first, name); });
    // lower_bound finds the first entry not less than the name; the two are equal only if the name
    // is not less than the entry either.
    bool exists = found != m_PathRemap.end() && !LessFolded(pathName, found->first);
    if (realPath.empty())
    {
        if (exists)
            m_PathRemap.erase(found);
    }
    else if (!exists)
    {
        m_PathRemap.insert(found, {pathName, realPath});
    }
}

// An entry set by SetPathRemap wins; a name without one is turned into an absolute path.
std::string PersistentManager::RemapToAbsolutePath(const std::string& pathName)
{
    Mutex::AutoLock lock(m_LoadingLock);
    auto found = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), pathName,
                                  [](const auto& pair, const std::string& name)
                                  { return LessFolded(pair.first, name); });
    if (found != m_PathRemap.end() && !LessFolded(pathName, found->first))
        return found->second;
    EngineString absolute = PathToAbsolutePath(pathName.c_str());
    return std::string(absolute.c_str(), absolute.size());
}

ResourceImageGroup PersistentManager::OpenResourceImages(const std::string& filePath)
{
    static const char* const kExtensions[ResourceImageGroup::kCount] = {"resG", "res", "resS"};
    ResourceImageGroup group;
    // The slot number tells the kind of side file, so a missing file leaves its own slot as
    // constructed and moves no other. Slot 2, "resS", is the one that is not read into memory.
    for (int slot = 0; slot < ResourceImageGroup::kCount; ++slot)
    {
        EngineString sidePath = AppendPathNameExtension(filePath, kExtensions[slot]);
        if (IsFileCreated(sidePath.c_str()))
            group.images[slot] = OpenResourceImage(sidePath, slot == 2);
    }
    return group;
}

// Opens the file on first use and answers the slot in every case, so callers must test its stream
// pointer for null. A failed open is tried again at the next call.
StreamNameSpace& PersistentManager::GetStream(int index)
{
    Mutex::AutoLock lock(m_LoadingLock);
    StreamNameSpace& stream = m_Streams[size_t(index)];
    if (stream.stream != nullptr)
        return stream;
    std::string path = GetPathName(index);
    if (path.empty())
        return stream;
    std::string filePath = RemapToAbsolutePath(path);
    // A file that does not exist is not reported, and loadStatus keeps its former value.
    if (!IsFileCreated(filePath.c_str()))
        return stream;
    uint32_t options = IsBuiltinResourcesPath(path) ? uint32_t(kBuiltinResourcesOptions) : 0u;

    SerializedFile* file = SerializedFile::Create();
    int status =
        file->InitializeRead(filePath.c_str(), OpenResourceImages(filePath), kBlockSize, options);
    stream.loadStatus = status;
    if (status != SerializedFile::kInitializeSucceeded)
    {
        // Each retry may fail again; the flag limits the message to one per slot.
        if (!stream.failureReported)
            ErrorString(FormatString("The file '%s' could not be read: %s.", path.c_str(),
                                     file->GetReadFailure())
                            .c_str());
        stream.failureReported = true;
        file->Release();
        return stream;
    }
    // Has to be set before PostLoadNameSpace, which reads the external references through this
    // pointer.
    stream.stream = file;
    PostLoadNameSpace(index);
    return stream;
}

// Keeps the space sorted by key with one pair per key; a key that is already there gets the new
// value.
void PersistentManager::InsertNameSpacePair(NameSpace& space, int key, int value)
{
    auto found = std::lower_bound(space.begin(), space.end(), key,
                                  [](const NameSpacePair& pair, int k) { return pair.key < k; });
    if (found != space.end() && found->key == key)
        found->value = value;
    else
        space.insert(found, NameSpacePair{key, value});
}

// The pointer leads into the space itself, so use it before the next insertion or clear.
const PersistentManager::NameSpacePair* PersistentManager::FindNameSpacePair(const NameSpace& space,
                                                                             int key)
{
    auto found = std::lower_bound(space.begin(), space.end(), key,
                                  [](const NameSpacePair& pair, int k) { return pair.key < k; });
    return found != space.end() && found->key == key ? &*found : nullptr;
}

// Fills both translation tables of a file just opened. Local number 0 is the file itself and n its
// nth external reference: for file 4 with externals at indices 7 and 9, local 0, 1 and 2 mean 4, 7
// and 9.
void PersistentManager::PostLoadNameSpace(int index)
{
    const SerializedFile::ExternalRefs& externals =
        m_Streams[size_t(index)].stream->GetExternalRefs();
    for (size_t n = 1; n <= externals.size(); ++n)
    {
        const EngineString& pathName = externals[n - 1].pathName;
        // This only gives the path an index; the external file is opened when something asks for
        // its stream.
        int global = InsertPathName(pathName, true);
        InsertNameSpacePair(m_GlobalToLocalNameSpace[size_t(index)], global, int(n));
        InsertNameSpacePair(m_LocalToGlobalNameSpace[size_t(index)], int(n), global);
    }
    // Comes last so that it wins if the file also lists itself as an external: its own index then
    // still maps to 0.
    InsertNameSpacePair(m_GlobalToLocalNameSpace[size_t(index)], index, 0);
    InsertNameSpacePair(m_LocalToGlobalNameSpace[size_t(index)], 0, index);
}

// Closes the file but keeps its index, so GetStream can open it again and refill the name spaces.
// Keeping the destroyed list makes the objects in it stay hidden after such a reopening.
void PersistentManager::ReleaseStream(StreamNameSpace& stream, int index, bool releaseDestroyedList)
{
    if (stream.stream != nullptr)
    {
        stream.stream->Release();
        stream.stream = nullptr;
    }
    if (releaseDestroyedList)
    {
        delete stream.destroyedObjects;
        stream.destroyedObjects = nullptr;
    }
    // The local numbers belong to the external list of the file just closed and must not be
    // applied to the next one.
    m_GlobalToLocalNameSpace[size_t(index)].clear();
    m_LocalToGlobalNameSpace[size_t(index)].clear();
}

// Opens the file if needed. The answer is null when there is no file, it cannot be read, it lacks
// the path ID, or the object was recorded as destroyed.
SerializedFile* PersistentManager::GetSerializedFile(int index, int64_t pathID)
{
    if (index == -1)
        return nullptr;
    Mutex::AutoLock lock(m_LoadingLock);
    StreamNameSpace& stream = GetStream(index);
    if (stream.stream == nullptr || !stream.stream->HasObject(pathID))
        return nullptr;
    if (stream.destroyedObjects != nullptr &&
        std::find(stream.destroyedObjects->begin(), stream.destroyedObjects->end(), pathID) !=
            stream.destroyedObjects->end())
        return nullptr;
    return stream.stream;
}

// Registers a stream under a name of its own and opens filePath as given, without the path remap
// and without looking for side files. A failed open leaves the stream null and the status for
// GetStreamErrorMessage.
bool PersistentManager::LoadExternalStream(const std::string& streamName,
                                           const std::string& filePath, uint32_t options,
                                           uint32_t readOffset, uint32_t readEnd)
{
    Mutex::AutoLock lock(m_LoadingLock);
    int index = InsertPathName(streamName, true);
    if (index == -1)
        return false;
    StreamNameSpace& stream = m_Streams[size_t(index)];
    TAVIX_FAIL_IF(stream.stream != nullptr, "Tryng to load a stream which is already loaded.",
                  false);
    if (!IsFileCreated(filePath.c_str()))
        return false;
    SerializedFile* file = SerializedFile::Create();
    stream.loadStatus = file->InitializeRead(filePath.c_str(), ResourceImageGroup(), kBlockSize,
                                             options, readOffset, readEnd);
    if (stream.loadStatus != SerializedFile::kInitializeSucceeded)
    {
        file->Release();
        return false;
    }
    // This mark keeps UnloadUnusedStreams from closing the stream.
    file->SetExplicitlyLoaded(true);
    stream.stream = file;
    PostLoadNameSpace(index);
    // The names have a lock of their own, taken here inside the loading lock, so that
    // IsStreamNameLoaded needs just this one.
    Mutex::AutoLock names(m_StreamNameLock);
    m_LoadedStreamNames.insert(streamName);
    return true;
}

// Closes the stream even if it was loaded explicitly. A path that is unknown or not open is left
// alone, its destroyed list included.
void PersistentManager::UnloadStream(const std::string& path, bool releaseDestroyedList)
{
    Mutex::AutoLock lock(m_LoadingLock);
    int index = FindPathIndex(path);
    if (index == -1)
        return;
    StreamNameSpace& stream = m_Streams[size_t(index)];
    if (stream.stream == nullptr)
        return;
    ReleaseStream(stream, index, releaseDestroyedList);
    Mutex::AutoLock names(m_StreamNameLock);
    m_LoadedStreamNames.erase(path);
}

// Does not take m_LoadingLock, so the caller need not wait for a load that is running on another
// thread.
bool PersistentManager::IsStreamNameLoaded(const std::string& name)
{
    Mutex::AutoLock names(m_StreamNameLock);
    return m_LoadedStreamNames.count(name) != 0;
}

// Only looks: an unknown path gets no index and a closed file is not opened.
bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    Mutex::AutoLock lock(m_LoadingLock);
    int index = FindPathIndex(path);
    return index != -1 && m_Streams[size_t(index)].stream != nullptr;
}

bool PersistentManager::IsPathKeptLoaded(const std::string& path)
{
    Mutex::AutoLock lock(m_LoadingLock);
    int index = FindPathIndex(path);
    return index != -1 && m_Streams[size_t(index)].stream != nullptr &&
           m_Streams[size_t(index)].stream->IsExplicitlyLoaded();
}

void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_LoadingLock);
    int unloaded = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        StreamNameSpace& stream = m_Streams[i];
        if (stream.stream == nullptr)
            continue;
        // A stream with destroyed objects has to stay, because releasing it here would delete the
        // list and a reopened file would offer those objects again.
        if (stream.stream->IsExplicitlyLoaded() ||
            (stream.destroyedObjects != nullptr && !stream.destroyedObjects->empty()))
        {
            ++kept;
            continue;
        }
        ReleaseStream(stream, int(i), true);
        ++unloaded;
    }
    PrintfConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n",
                  unloaded, kept);
}

// Built from the status of the last attempt to open the file. A path without an index counts as
// failed, and a status that is neither of the two failures gives an empty string.
std::string PersistentManager::GetStreamErrorMessage(const std::string& path)
{
    Mutex::AutoLock lock(m_LoadingLock);
    int index = FindPathIndex(path);
    int status =
        index == -1 ? int(SerializedFile::kInitializeFailed) : m_Streams[size_t(index)].loadStatus;
    if (status == SerializedFile::kInitializeVersionTooNew)
        return FormatString("Failed to load '%s' because its serialized file version is higher "
                            "than what this version of Tavix supports.",
                            path.c_str())
            .c_str();
    if (status == SerializedFile::kInitializeFailed)
        return FormatString("Unknown error occurred while loading '%s'.", path.c_str()).c_str();
    return std::string();
}

// Opens the file if needed, then compares its direct external references without regard to case;
// references of those files in turn are not followed.
bool PersistentManager::ReferencesFile(const std::string& path, const std::string& referenced)
{
    Mutex::AutoLock lock(m_LoadingLock);
    const int index = InsertPathName(path, true);
    const StreamNameSpace& stream = GetStream(index);
    if (stream.stream == nullptr)
        return false;
    for (const auto& external : stream.stream->GetExternalRefs())
        if (StrICmp(external.pathName.c_str(), referenced.c_str()) == 0)
            return true;
    return false;
}

void PersistentManager::GetAllFileIDs(const std::string& path, dynamic_array<int64_t>& pathIDs)
{
    Mutex::AutoLock lock(m_LoadingLock);
    int index = InsertPathName(path, true);
    StreamNameSpace& stream = GetStream(index);
    if (stream.stream == nullptr)
        return;
    // The caller's array may already hold IDs. Only those appended from here on are checked
    // against the destroyed list.
    size_t first = pathIDs.size();
    stream.stream->GetAllFileIDs(pathIDs);
    if (stream.destroyedObjects == nullptr || stream.destroyedObjects->empty())
        return;
    const std::vector<int64_t>& destroyed = *stream.destroyedObjects;
    auto kept = std::remove_if(
        pathIDs.begin() + first, pathIDs.end(),
        [&](int64_t id)
        { return std::find(destroyed.begin(), destroyed.end(), id) != destroyed.end(); });
    // Cuts off the tail that remove_if left behind the kept IDs.
    pathIDs.resize_uninitialized(size_t(kept - pathIDs.begin()));
}

// Appends one class ID for each path ID appended, in the same order, so the arrays match by
// position if they had equal lengths before.
void PersistentManager::GetAllFileIDsAndClassIDs(const std::string& path,
                                                 dynamic_array<int64_t>& pathIDs,
                                                 dynamic_array<int>& classIDs)
{
    Mutex::AutoLock lock(m_LoadingLock);
    size_t first = pathIDs.size();
    GetAllFileIDs(path, pathIDs);
    // Also covers a file that could not be opened, whose null stream would be dereferenced below.
    if (pathIDs.size() == first)
        return;
    SerializedFile& file = *m_Streams[size_t(FindPathIndex(path))].stream;
    for (size_t i = first; i < pathIDs.size(); ++i)
        classIDs.push_back(file.GetClassID(pathIDs[i]));
}

// Identifiers

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(
    int instanceID, SerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_LoadingLock);
    return m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier);
}

// Makes an ID if the identifier has none yet; neither the file nor the object has to exist for
// that.
int PersistentManager::SerializedObjectIdentifierToInstanceID(
    const SerializedObjectIdentifier& identifier)
{
    Mutex::AutoLock lock(m_LoadingLock);
    return m_Remapper.GetOrCreateInstanceID(identifier);
}

// Gives the path an index if it is new but does not open the file, so an ID can be had before
// anything is read.
int PersistentManager::PathIDToInstanceID(const std::string& path, int64_t pathID)
{
    Mutex::AutoLock lock(m_LoadingLock);
    return m_Remapper.GetOrCreateInstanceID({InsertPathName(path, true), pathID});
}

// Translates a reference as stored in file fileIndex; callers hold m_LoadingLock. If local file 2
// of that file stands for index 9, the reference {2, 40} becomes the instance ID of {9, 40}. Path
// ID 0 and an unknown local file number give 0.
int PersistentManager::LocalToInstanceID(int fileIndex,
                                         const LocalSerializedObjectIdentifier& local)
{
    if (local.localIdentifierInFile == 0)
        return 0;
    int global = fileIndex;
    if (local.localSerializedFileIndex != 0)
    {
        if (fileIndex == -1)
            return 0;
        const NameSpacePair* pair = FindNameSpacePair(m_LocalToGlobalNameSpace[size_t(fileIndex)],
                                                      local.localSerializedFileIndex);
        if (pair == nullptr)
            return 0;
        global = pair->value;
    }
    return m_Remapper.GetOrCreateInstanceID({global, local.localIdentifierInFile});
}

// Resolves against the file being read at the moment. With no read active the index is -1 and the
// answer is 0, for local file 0 through the remapper and for others in LocalToInstanceID.
int PersistentManager::LocalSerializedObjectIdentifierToInstanceID(
    const LocalSerializedObjectIdentifier& local)
{
    Mutex::AutoLock lock(m_LoadingLock);
    return LocalToInstanceID(m_ActiveLoadIndex, local);
}

// Translates a reference for the file opened by BeginWritingFile. The null ID, an ID without a
// stored place and a call outside of writing all give {0, 0}.
LocalSerializedObjectIdentifier
PersistentManager::InstanceIDToLocalSerializedObjectIdentifier(int instanceID)
{
    Mutex::AutoLock lock(m_LoadingLock);
    SerializedObjectIdentifier identifier;
    if (instanceID == 0 || m_ActiveWriteIndex == -1 ||
        !m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return LocalSerializedObjectIdentifier{0, 0};
    NameSpace& globalToLocal = m_GlobalToLocalNameSpace[size_t(m_ActiveWriteIndex)];
    if (const NameSpacePair* pair =
            FindNameSpacePair(globalToLocal, identifier.serializedFileIndex))
        return LocalSerializedObjectIdentifier{pair->value, identifier.localIdentifierInFile};
    // The first reference to another file adds it to the external list, and the new list length is
    // its local number: 1 for the first file, 2 for the second. Storing the pair lets later
    // references to the same file reuse that number.
    FileIdentifier external;
    std::string pathName = GetPathName(identifier.serializedFileIndex);
    external.pathName.assign(pathName.data(), pathName.size());
    m_ActiveWriteFile->AddExternalRef(external);
    int local = int(m_ActiveWriteFile->GetExternalRefs().size());
    InsertNameSpacePair(globalToLocal, identifier.serializedFileIndex, local);
    InsertNameSpacePair(m_LocalToGlobalNameSpace[size_t(m_ActiveWriteIndex)], local,
                        identifier.serializedFileIndex);
    return LocalSerializedObjectIdentifier{local, identifier.localIdentifierInFile};
}

// Reads the class from the file without making the object; -1 means that the ID has no available
// object in a file.
int PersistentManager::GetSerializedClassID(int instanceID)
{
    Mutex::AutoLock lock(m_LoadingLock);
    SerializedObjectIdentifier identifier;
    SerializedFile* file = FileOfInstanceID(instanceID, identifier);
    return file != nullptr ? file->GetClassID(identifier.localIdentifierInFile) : -1;
}

// True when the stored class is registered and can have instances. The file may be opened for
// this, but the object is not loaded.
bool PersistentManager::IsObjectAvailable(int instanceID)
{
    int classID = GetSerializedClassID(instanceID);
    const ClassInfo* info = classID >= 0 ? GetObjectModelCalls().findClassInfo(classID) : nullptr;
    return info != nullptr && !info->isAbstract;
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, MakeUnpersistentMode mode)
{
    // An object in memory that is not persistent has nothing to undo. One that is not in memory
    // still loses its mapping below.
    Object* object = GetObjectModelCalls().idToPointer(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_LoadingLock);
    SerializedObjectIdentifier identifier;
    // The identifier must be fetched before Remove, which erases it. From then on
    // GetSerializedFile and GetAllFileIDs hide the recorded path ID.
    if (mode == kRecordDestroyedInFile &&
        m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
    {
        StreamNameSpace& stream = GetStream(identifier.serializedFileIndex);
        if (stream.stream != nullptr)
        {
            if (stream.destroyedObjects == nullptr)
                stream.destroyedObjects = new std::vector<int64_t>();
            stream.destroyedObjects->push_back(identifier.localIdentifierInFile);
        }
    }
    m_Remapper.Remove(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

void PersistentManager::ReserveLowInstanceIDs()
{
    {
        // The inner block drops this lock before the object model is called. A highest ID of 9999
        // or less becomes 10000, so the next ID made is 10002; a larger one stays.
        Mutex::AutoLock lock(m_LoadingLock);
        if (m_Remapper.GetHighestInstanceID() <= 9999)
            m_Remapper.SetHighestInstanceID(10000);
    }
    GetObjectModelCalls().skipReservedRuntimeIDs();
}

// Writing

int PersistentManager::BeginWritingFile(const std::string& path)
{
    // Stays locked until EndWritingFile, so each call needs that partner on the same thread, and
    // other threads cannot load in between.
    m_LoadingLock.Lock();
    int index = InsertPathName(path, true);
    m_ActiveWriteFile = SerializedFile::Create();
    m_ActiveWriteIndex = index;
    // Local numbers start afresh, with the file itself as 0, because those of an earlier read or
    // write do not fit the new external list.
    m_GlobalToLocalNameSpace[size_t(index)].clear();
    m_LocalToGlobalNameSpace[size_t(index)].clear();
    InsertNameSpacePair(m_GlobalToLocalNameSpace[size_t(index)], index, 0);
    InsertNameSpacePair(m_LocalToGlobalNameSpace[size_t(index)], 0, index);
    return index;
}

// Ends what BeginWritingFile started and unlocks m_LoadingLock.
void PersistentManager::EndWritingFile(SerializedFile::ExternalRefs& externals)
{
    // Copied out before Release, since the list belongs to the file.
    externals = m_ActiveWriteFile->GetExternalRefs();
    m_ActiveWriteFile->Release();
    m_ActiveWriteFile = nullptr;
    // These numbers were for writing; the next opening through GetStream fills the spaces from the
    // file's own list.
    m_GlobalToLocalNameSpace[size_t(m_ActiveWriteIndex)].clear();
    m_LocalToGlobalNameSpace[size_t(m_ActiveWriteIndex)].clear();
    m_ActiveWriteIndex = -1;
    m_LoadingLock.Unlock();
}

// Loading

void PersistentManager::ResetActivationQueue()
{
    // Deletes the entries but not the objects they point to, so those must have been handed on
    // before.
    if (m_ActivationQueue != nullptr)
        TAVIX_DELETE(m_ActivationQueue, kMemSerialization);
    m_ActivationQueue = TAVIX_NEW(ActivationQueue, kMemSerialization)(0, kMemSerialization);
    // Both values are set aside for the table's own use, so neither -1 nor -2 may be queued as an
    // instance ID. They are set before the first insertion.
    m_ActivationQueue->SetEmptyKey(-1);
    m_ActivationQueue->SetDeletedKey(-2);
}

size_t PersistentManager::GetActivationQueueSize()
{
    Mutex::AutoLock lock(m_ActivationQueueLock);
    return m_ActivationQueue->size();
}

// Makes the object without reading its data. The caller holds both locks, as the code searches the
// activation queue and may create an instance ID for the script.
Object* PersistentManager::ProduceObject(SerializedFile& file, int fileIndex, int64_t pathID,
                                         int instanceID)
{
    int classID;
    LocalSerializedObjectIdentifier script;
    MemLabelIdentifier label;
    if (!file.GetProduceData(pathID, classID, script, label))
        return nullptr;
    const ObjectModelCalls& objects = GetObjectModelCalls();
    Object* object =
        objects.createObject(classID, instanceID, label, kCreateObjectFromNonMainThread);
    TAVIX_FAIL_IF(object == nullptr,
                  FormatString("Could not produce class with ID %d", classID).c_str(), nullptr);
    if (objects.isDerivedFrom(classID, kScriptComponentClassID) &&
        script.localIdentifierInFile != 0)
    {
        // The script asset, when it is queued or live, so that the component's
        // managed instance exists before its data is read.
        int scriptInstanceID = LocalToInstanceID(fileIndex, script);
        Object* scriptAsset = nullptr;
        // The queue is searched before the map because a script that was read but not yet
        // integrated is found only there.
        auto queued = m_ActivationQueue->Find(scriptInstanceID);
        if (queued != m_ActivationQueue->end())
            scriptAsset = queued->second.object;
        if (scriptAsset == nullptr)
        {
            objects.lockObjectMap();
            scriptAsset = objects.idToPointer(scriptInstanceID);
            objects.unlockObjectMap();
        }
        // An object of another class under this ID is not used as the script. The component is
        // still produced, with the script's ID and a null pointer.
        if (scriptAsset != nullptr && scriptAsset->GetClassID() != kScriptAssetClassID)
            scriptAsset = nullptr;
        ProduceScriptComponent(*object, scriptInstanceID, scriptAsset);
    }
    return object;
}

// Gives each instance ID at most one queued object: an entry that exists is answered as it is.
// startLoad marks the entry before its data is read, so a reference back to the object finds it
// instead of reading it again.
Object* PersistentManager::CreateThreadActivationQueueEntry(SerializedFile& file, int fileIndex,
                                                            int64_t pathID, int instanceID,
                                                            bool startLoad)
{
    Mutex::AutoLock lock(m_ActivationQueueLock);
    auto found = m_ActivationQueue->Find(instanceID);
    if (found != m_ActivationQueue->end())
    {
        if (startLoad)
            found->second.loadStarted = 1;
        return found->second.object;
    }
    Object* object = ProduceObject(file, fileIndex, pathID, instanceID);
    // Nothing is queued for an object that could not be made, so a later request tries again.
    if (object == nullptr)
        return nullptr;
    ThreadedAwakeData entry;
    entry.instanceID = instanceID;
    entry.object = object;
    entry.loadStarted = startLoad ? 1 : 0;
    m_ActivationQueue->Insert({instanceID, entry});
    return object;
}

// Fills an object that is already queued and marks its entry completed. Callers hold
// m_LoadingLock, which keeps m_ActiveLoadIndex to one read at a time.
void PersistentManager::ReadIntoEntry(SerializedFile& file, int fileIndex, int64_t pathID,
                                      Object& object, bool persistent)
{
    const TypeTree* tree = nullptr;
    bool readWithTypeTree = false;
    // References in the data are relative to this file, and
    // LocalSerializedObjectIdentifierToInstanceID resolves them through this index. LoadObject
    // also takes it as the sign that a read is running.
    m_ActiveLoadIndex = fileIndex;
    file.ReadObject(pathID, 1, persistent, &tree, &readWithTypeTree, object);
    m_ActiveLoadIndex = -1;

    Mutex::AutoLock lock(m_ActivationQueueLock);
    object.OnAfterLoadThreaded();
    // Searched only now, because reading may have added entries and a position found earlier might
    // no longer hold.
    auto found = m_ActivationQueue->Find(object.GetInstanceID());
    if (found != m_ActivationQueue->end())
    {
        found->second.typeTree = tree;
        found->second.readWithTypeTree = readWithTypeTree ? 1 : 0;
        // Set after the data and under the queue lock, so whoever sees it there can take the
        // object.
        found->second.completed = 1;
    }
}

// Callers hold m_LoadingLock. The identifier is filled in whenever the ID is mapped, even if the
// file then turns out to be unavailable.
SerializedFile* PersistentManager::FileOfInstanceID(int instanceID,
                                                    SerializedObjectIdentifier& identifier)
{
    if (!m_Remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier))
        return nullptr;
    return GetSerializedFile(identifier.serializedFileIndex, identifier.localIdentifierInFile);
}

// Queues the entry as started before reading, then reads into it. An object already queued is read
// into as well, so callers first rule out those whose load has started.
Object* PersistentManager::ProduceAndRead(SerializedFile& file,
                                          const SerializedObjectIdentifier& identifier,
                                          int instanceID, bool persistent)
{
    Object* object = CreateThreadActivationQueueEntry(
        file, identifier.serializedFileIndex, identifier.localIdentifierInFile, instanceID, true);
    if (object != nullptr)
        ReadIntoEntry(file, identifier.serializedFileIndex, identifier.localIdentifierInFile,
                      *object, persistent);
    return object;
}

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    Mutex::AutoLock lock(m_LoadingLock);
    {
        Mutex::AutoLock queueLock(m_ActivationQueueLock);
        auto found = m_ActivationQueue->Find(instanceID);
        // An entry whose read has started is answered even if it is not completed. One that was
        // only preallocated goes on, and its data is read into the object that already exists.
        if (found != m_ActivationQueue->end() && found->second.loadStarted)
            return found->second.object;
    }
    SerializedObjectIdentifier identifier;
    SerializedFile* file = FileOfInstanceID(instanceID, identifier);
    return file != nullptr ? ProduceAndRead(*file, identifier, instanceID, true) : nullptr;
}

// Provides a pointer for a reference without reading the object's data. It looks in the queue,
// then among the live objects, and only then makes a new object.
Object* PersistentManager::PreallocateObjectThreaded(int instanceID)
{
    Mutex::AutoLock lock(m_LoadingLock);
    // The main thread moves objects from the queue into the object map under
    // the queue lock: holding it, the object is in one of them or in neither.
    Mutex::AutoLock queueLock(m_ActivationQueueLock);
    auto queued = m_ActivationQueue->Find(instanceID);
    if (queued != m_ActivationQueue->end())
        return queued->second.object;
    const ObjectModelCalls& objects = GetObjectModelCalls();
    objects.lockObjectMap();
    Object* live = objects.idToPointer(instanceID);
    objects.unlockObjectMap();
    if (live != nullptr)
        return live;
    SerializedObjectIdentifier identifier;
    SerializedFile* file = FileOfInstanceID(instanceID, identifier);
    if (file == nullptr)
        return nullptr;
    // The false leaves the entry marked as not started, which is how
    // LoadRemainingPreallocatedObjects finds it.
    return CreateThreadActivationQueueEntry(*file, identifier.serializedFileIndex,
                                            identifier.localIdentifierInFile, instanceID, false);
}

// Works in passes, since reading one object can preallocate others: if A refers to B and B to C,
// B's pass adds C and a further pass reads it.
void PersistentManager::LoadRemainingPreallocatedObjects()
{
    Mutex::AutoLock lock(m_LoadingLock);
    dynamic_array<int> pending(kMemTempAlloc);
    for (;;)
    {
        pending.clear();
        {
            Mutex::AutoLock queueLock(m_ActivationQueueLock);
            // The IDs are copied out first, because the reads below change the queue and must not
            // run while it is being iterated.
            for (const auto& entry : *m_ActivationQueue)
                if (!entry.second.loadStarted)
                    pending.push_back(entry.first);
        }
        if (pending.empty())
            return;
        for (int instanceID : pending)
            ReadObjectThreaded(instanceID);
    }
}

// Overwrites with 0 the IDs that need no load, which the loading loops then skip: of 10, 12 and 14
// with 12 queued, 10, 0 and 14 remain. Objects in the instance-ID map are cleared in the same way.
void PersistentManager::SuppressAlreadyLoaded(int* instanceIDs, int count)
{
    {
        Mutex::AutoLock queueLock(m_ActivationQueueLock);
        for (int i = 0; i < count; ++i)
            if (m_ActivationQueue->Find(instanceIDs[i]) != m_ActivationQueue->end())
                instanceIDs[i] = 0;
    }
    const ObjectModelCalls& objects = GetObjectModelCalls();
    objects.lockObjectMap();
    objects.clearLoadedInstanceIDs(instanceIDs, count);
    objects.unlockObjectMap();
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    // The function pointer cannot capture anything, so the manager travels as user data. Waking
    // starts after QueueThreadedObjects has returned and given back its own hold on the locks.
    GetObjectModelCalls().awakeLoadedObjects(
        [](LoadedObjectQueue& awake, void* manager)
        { static_cast<PersistentManager*>(manager)->QueueThreadedObjects(awake); },
        this);
}

// Hands the whole queue over. Both locks are held until RegisterObjects is done, so no other
// thread holding the queue lock can find an object missing from both queue and map, which
// PreallocateObjectThreaded relies on.
void PersistentManager::QueueThreadedObjects(LoadedObjectQueue& awake)
{
    Mutex::AutoLock lock(m_LoadingLock);
    Mutex::AutoLock queueLock(m_ActivationQueueLock);
    while (!m_ActivationQueue->empty())
    {
        // Preallocated objects have no data yet and must be read before they are passed on to be
        // woken.
        LoadRemainingPreallocatedObjects();
        awake.Reserve(m_ActivationQueue->size());
        for (const auto& entry : *m_ActivationQueue)
            if (entry.second.object != nullptr)
                awake.Add(*entry.second.object);
        // Only the entries go; the objects are now in the awake queue.
        ResetActivationQueue();
    }
    awake.RegisterObjects();
}

// Enter with m_ActivationQueueLock held; each way out unlocks it. An object that is not completed
// stays queued and null is returned.
Object* PersistentManager::GetFromActivationQueue(int instanceID)
{
    auto found = m_ActivationQueue->Find(instanceID);
    if (found == m_ActivationQueue->end() || !found->second.completed)
    {
        m_ActivationQueueLock.Unlock();
        return nullptr;
    }
    Object* object = found->second.object;
    m_ActivationQueue->Erase(instanceID);
    const ObjectModelCalls& objects = GetObjectModelCalls();
    // Registered before the queue is unlocked, so that other threads find the object in the map as
    // soon as it is gone from the queue.
    objects.lockObjectMap();
    objects.registerObject(object);
    objects.unlockObjectMap();
    m_ActivationQueueLock.Unlock();
    // Waking runs arbitrary object code, so it comes after this method has given up the queue
    // lock.
    objects.awakeObject(*object, kDidLoadFromDisk);
    return object;
}

// Answers the object read, registered and woken. One that is already completed in the queue is
// taken first, without waiting for m_LoadingLock; otherwise it is read here along with what it
// preallocated, and the whole queue is integrated.
Object* PersistentManager::LoadObject(int instanceID)
{
    m_ActivationQueueLock.Lock();
    if (Object* object = GetFromActivationQueue(instanceID))
        return object;

    Mutex::AutoLock lock(m_LoadingLock);
    // There is one m_ActiveLoadIndex, and a nested read would overwrite it and spoil the
    // references still to be resolved in the outer one.
    TAVIX_FAIL_IF(m_ActiveLoadIndex != -1,
                  "Recursive Serialization is not supported. You can't dereference a PPtr while "
                  "loading. (Constructors of C# classes may not load objects either eg. "
                  "ZuvizuVOVIdodiza.TextContent should be moved to OnEnable. See stacktrace.)",
                  nullptr);
    if (ReadObjectThreaded(instanceID) == nullptr)
        return nullptr;
    IntegrateAllThreadedObjects();
    // An awake may have destroyed it.
    return GetObjectModelCalls().idToPointer(instanceID);
}

// Reads objects into the activation queue and leaves them there; a later integration or extraction
// has to take them out.
void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count,
                                            LoadProgress& progress)
{
    if (count <= 0)
        return;
    Mutex::AutoLock lock(m_LoadingLock);
    dynamic_array<int> ids(kMemTempAlloc);
    // Works on a copy because SuppressAlreadyLoaded writes zeros into the list.
    ids.assign(instanceIDs, instanceIDs + count);
    SuppressAlreadyLoaded(ids.data(), count);
    for (int instanceID : ids)
    {
        // Skipped and failed IDs count as well, so progress still reaches its total.
        progress.Step();
        SerializedObjectIdentifier identifier;
        SerializedFile* file = instanceID != 0 ? FileOfInstanceID(instanceID, identifier) : nullptr;
        Object* object =
            file != nullptr ? ProduceAndRead(*file, identifier, instanceID, true) : nullptr;
        if (object == nullptr)
            continue;
        if (progress.objectLoaded != nullptr)
            progress.objectLoaded(object, progress.userData);
    }
    // Reads what the objects above only preallocated, such as referenced objects that were not in
    // the list.
    LoadRemainingPreallocatedObjects();
}

FileLoadResult PersistentManager::LoadFileCompletelyThreaded(const std::string& path,
                                                             const int64_t* pathIDs,
                                                             dynamic_array<int>& instanceIDs,
                                                             int count, int flags,
                                                             LoadProgress& progress)
{
    // Held for the whole load, so that neither the stream nor a fresh range can change under it.
    Mutex::AutoLock lock(m_LoadingLock);
    int index = InsertPathName(path, true);
    SerializedFile* file = GetStream(index).stream;
    if (file == nullptr)
        return FileLoadResult::kFailed;

    dynamic_array<int64_t> allPathIDs(kMemTempAlloc);
    // A count of -1 asks for the whole file: the caller's pathIDs is ignored, and the number found
    // is added to the progress total, which could not be known before.
    if (count == -1)
    {
        GetAllFileIDs(path, allPathIDs);
        pathIDs = allPathIDs.data();
        count = int(allPathIDs.size());
        progress.totalItems += float(count);
    }
    instanceIDs.resize_initialized(size_t(count), 0);

    // Fresh IDs give the objects new identities, even if the same file was loaded before.
    // Otherwise each path ID keeps the instance ID it has in the remapper.
    const bool fresh = (flags & kLoadFlagFreshInstanceIDs) != 0;
    if (fresh)
    {
        int64_t largest = 0;
        bool fits = true;
        for (int i = 0; i < count; ++i)
        {
            largest = std::max(largest, pathIDs[i]);
            fits = fits && pathIDs[i] >= 0;
        }
        // With a highest ID of 10000 and path IDs 1 to 3, the range starts at 10002, the objects
        // get 10004, 10006 and 10008, and 10008 becomes the highest ID.
        int64_t begin = int64_t(m_Remapper.GetHighestInstanceID()) + 2;
        // Tested before the remapper is changed, so a refusal leaves no range behind. A negative
        // path ID would fall below the start of the range.
        TAVIX_FAIL_IF(
            !fits || begin + 2 * largest > INT_MAX - 2,
            FormatString("The path IDs of '%s' do not fit a fresh instance-ID range.", path.c_str())
                .c_str(),
            FileLoadResult::kFailed);
        // Set before reading, so that references within the file resolve to the same computed IDs
        // as the list below.
        m_Remapper.SetFreshRange(int(begin), int(begin + 2 * largest), index);
        m_Remapper.SetHighestInstanceID(int(begin + 2 * largest));
        for (int i = 0; i < count; ++i)
            instanceIDs[size_t(i)] = int(begin + 2 * pathIDs[i]);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            instanceIDs[size_t(i)] = m_Remapper.GetOrCreateInstanceID({index, pathIDs[i]});
        // Objects already queued or live become 0 in the caller's array too, so a 0 there means
        // that this call did not load the object.
        SuppressAlreadyLoaded(instanceIDs.data(), count);
    }

    for (int i = 0; i < count; ++i)
    {
        progress.Step();
        int instanceID = instanceIDs[size_t(i)];
        if (instanceID == 0)
            continue;
        Object* object =
            CreateThreadActivationQueueEntry(*file, index, pathIDs[i], instanceID, true);
        if (object == nullptr)
            continue;
        // Objects with fresh IDs are read as not persistent: the remapper forgets their range at
        // the end and cannot lead back to the file.
        ReadIntoEntry(*file, index, pathIDs[i], *object, !fresh);
        if (progress.objectLoaded != nullptr)
            progress.objectLoaded(object, progress.userData);
    }
    LoadRemainingPreallocatedObjects();
    // Only after the remaining objects are read, because their references still need the range.
    if (fresh)
        m_Remapper.ClearFreshRange();
    return FileLoadResult::kLoaded;
}

// Takes just the listed objects out of the queue, for a caller that integrates them itself. IDs
// that are not queued are skipped. The completed mark is not tested, so ask only for objects whose
// reading is over.
void PersistentManager::ExtractAwakeObjects(const int* instanceIDs, int count,
                                            LoadedObjectQueue& queue)
{
    Mutex::AutoLock queueLock(m_ActivationQueueLock);
    queue.Reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        auto found = m_ActivationQueue->Find(instanceIDs[i]);
        if (found == m_ActivationQueue->end())
            continue;
        if (found->second.object != nullptr)
            queue.Add(*found->second.object);
        m_ActivationQueue->Erase(instanceIDs[i]);
    }
}

// push runs under the queue lock and during iteration, so it must not add or remove entries.
void PersistentManager::CopyActivationQueueIDs(void (*push)(int instanceID, void* userData),
                                               void* userData)
{
    Mutex::AutoLock queueLock(m_ActivationQueueLock);
    for (const auto& entry : *m_ActivationQueue)
        push(entry.first, userData);
}

void PersistentManager::CopyActivationQueueIDs(ThreadsafeIntQueue& out)
{
    CopyActivationQueueIDs([](int instanceID, void* queue)
                           { static_cast<ThreadsafeIntQueue*>(queue)->Push(instanceID); },
                           &out);
}

// Unlike GetFromActivationQueue it leaves the entry in place, so the object is neither registered
// nor woken.
Object* PersistentManager::FindCompletedInActivationQueue(int instanceID)
{
    Mutex::AutoLock queueLock(m_ActivationQueueLock);
    auto found = m_ActivationQueue->Find(instanceID);
    return found != m_ActivationQueue->end() && found->second.completed ? found->second.object
                                                                        : nullptr;
}

// Reads the stored data over an existing object, which keeps its address and instance ID. The
// object bypasses the activation queue and is woken directly.
bool PersistentManager::ReloadFromDisk(Object& object)
{
    Mutex::AutoLock lock(m_LoadingLock);
    SerializedObjectIdentifier identifier;
    TAVIX_FAIL_IF(!m_Remapper.IsMapped(object.GetInstanceID()),
                  "Trying to reload asset from disk that is not stored on disk", false);
    SerializedFile* file = FileOfInstanceID(object.GetInstanceID(), identifier);
    TAVIX_FAIL_IF(file == nullptr, "Trying to reload asset but can't find object on disk", false);
    // Set by hand because ReadIntoEntry is not used here; without it the object's references would
    // resolve to 0.
    m_ActiveLoadIndex = identifier.serializedFileIndex;
    file->ReadObject(identifier.localIdentifierInFile, 1, true, nullptr, nullptr, object);
    object.OnAfterLoadThreaded();
    m_ActiveLoadIndex = -1;
    GetObjectModelCalls().awakeObject(object, kDidLoadFromDisk);
    // The read may have queued objects that this one refers to; they are finished and woken here.
    IntegrateAllThreadedObjects();
    return true;
}

// The path-name manager

int PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    // Paths that differ only in ASCII case share one index, so "Data/A" and "data/a" are the same
    // file; GetPathName answers the spelling seen first.
    Mutex::AutoLock lock(m_LoadingLock);
    std::string lowered = LowerASCII(path);
    auto found = m_PathToIndex.find(lowered);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    // The new index is at once the position in m_Paths and in the stream arrays, so each new path
    // must add exactly one entry to both.
    int index = int(m_Paths.size());
    m_PathToIndex.emplace(std::move(lowered), index);
    m_Paths.push_back(path);
    AddStreamForNewPath();
    return index;
}

// Any index out of range, -1 included, gives an empty string, which GetStream treats as having no
// file.
std::string PathNamePersistentManager::GetPathName(int index) const
{
    Mutex::AutoLock lock(m_LoadingLock);
    return index >= 0 && size_t(index) < m_Paths.size() ? m_Paths[size_t(index)] : std::string();
}

EngineString PathNamePersistentManager::GetPathNameLabelled(int index) const
{
    std::string path = GetPathName(index);
    return EngineString(path.data(), path.size());
}

// The one manager

void CreatePersistentManager()
{
    // A second call keeps the existing manager.
    if (s_PersistentManager == nullptr)
        s_PersistentManager = TAVIX_NEW(PathNamePersistentManager, kMemSerialization)();
}

// Valid only between creation and destruction of the manager. Code that may run outside that time
// takes the pointer instead and tests it.
PersistentManager& GetPersistentManager()
{
    return *s_PersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return s_PersistentManager;
}

// Of use between BeginWritingFile and EndWritingFile, where file numbers are relative to the file
// being written.
void InstanceIDToFileID(int instanceID, int32_t& fileID, int64_t& pathID)
{
    LocalSerializedObjectIdentifier local;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        local = manager->InstanceIDToLocalSerializedObjectIdentifier(instanceID);
    fileID = local.localSerializedFileIndex;
    pathID = local.localIdentifierInFile;
}

// The counterpart for reading: the numbers are relative to the file being read, and without a
// manager the result is 0.
int FileIDToInstanceID(int32_t fileID, int64_t pathID)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr
               ? manager->LocalSerializedObjectIdentifierToInstanceID({fileID, pathID})
               : 0;
}

void DestroyPersistentManager()
{
    if (s_PersistentManager != nullptr)
    {
        PersistentManager* manager = s_PersistentManager;
        // Cleared before the deletion, so code that runs during it and asks for the pointer gets
        // null and not a half-destroyed manager.
        s_PersistentManager = nullptr;
        TAVIX_DELETE(manager, kMemSerialization);
    }
    // Runs even if there was no manager, and only after the manager has released its streams.
    DestroyAsyncReadManager();
}
