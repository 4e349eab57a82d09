#pragma once
// The persistent manager: the one owner of serialized files and of the link
// between objects in memory and objects in files. Each path gets a global file
// index; each file's SerializedFile opens on first use; every stored object
// gets a positive even instance ID through the Remapper. Objects are read on
// whatever thread loads, parked in the activation queue, and integrated (entered
// into the instance-ID map and awoken) on the main thread.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Allocator/MemoryLabels.h"
#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Threads/Mutex.h"
#include "Foundation/Utilities/Annotations.h"
#include "Foundation/Utilities/DenseHashMap.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/Serialize/SerializedFile.h"

class LoadedObjectQueue;
class Object;
class ThreadsafeIntQueue;
class TypeTree;

// An object of a file: the global file index and its path ID in that file.
struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex = -1;
    int64_t localIdentifierInFile = 0;

    friend bool operator<(const SerializedObjectIdentifier& a, const SerializedObjectIdentifier& b)
    {
        if (a.serializedFileIndex != b.serializedFileIndex)
            return a.serializedFileIndex < b.serializedFileIndex;
        return a.localIdentifierInFile < b.localIdentifierInFile;
    }
    friend bool operator==(const SerializedObjectIdentifier& a, const SerializedObjectIdentifier& b)
    {
        return a.serializedFileIndex == b.serializedFileIndex &&
               a.localIdentifierInFile == b.localIdentifierInFile;
    }
};

enum MakeUnpersistentMode
{
    kKeepInFile = 0,             // forget the ID's (file, path ID) mapping only
    kRecordDestroyedInFile = 1,  // also list the object as destroyed in its file
};

// Instance IDs <-> file objects. Instance IDs of file objects are positive and
// even. A fresh range maps one file's objects arithmetically (begin + 2 x path
// ID) without entering them in the maps.
class Remapper
{
public:
    int GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID,
                                                SerializedObjectIdentifier& identifier) const;
    bool IsMapped(int instanceID) const;
    // The instance ID entered for the identifier, 0 when none (the fresh range aside).
    int FindInstanceID(const SerializedObjectIdentifier& identifier) const;
    // Links an instance ID that exists already (an object being written) to a
    // file object, replacing what either was linked to.
    void SetupRemapping(int instanceID, const SerializedObjectIdentifier& identifier);
    void Remove(int instanceID);

    void SetFreshRange(int begin, int end, int fileIndex);
    void ClearFreshRange() { SetFreshRange(0, 0, -1); }
    int GetHighestInstanceID() const { return m_HighestInstanceID; }
    void SetHighestInstanceID(int id) { m_HighestInstanceID = id; }

private:
    using IdentifierToID = std::map<
        SerializedObjectIdentifier, int, std::less<SerializedObjectIdentifier>,
        stl_allocator<std::pair<const SerializedObjectIdentifier, int>, kMemSerialization>>;
    using IDToIdentifier = std::map<
        int, SerializedObjectIdentifier, std::less<int>,
        stl_allocator<std::pair<const int, SerializedObjectIdentifier>, kMemSerialization>>;

    IdentifierToID m_IdentifierToID;
    IDToIdentifier m_IDToIdentifier;
    int m_HighestInstanceID = 0;
    int m_RangeBegin = 0;
    int m_RangeEnd = 0;
    int m_RangeFileIndex = -1;
};

// One path's stream.
struct StreamNameSpace
{
    SerializedFile* stream = nullptr;                  // null until opened and after unloading
    std::vector<int64_t>* destroyedObjects = nullptr;  // made on first use
    int loadStatus = SerializedFile::kInitializeSucceeded;
    bool failureReported = false;  // a file that could not be read is reported once
};

// An object read but not yet integrated.
struct ThreadedAwakeData
{
    int instanceID = 0;
    const TypeTree* typeTree = nullptr;  // the tree its read used; null without
    Object* object = nullptr;
    uint8_t readWithTypeTree = 0;
    uint8_t completed = 0;    // read and threaded after-load done
    uint8_t loadStarted = 0;  // a read has begun or finished
};

// The caller's progress record of a load.
struct LoadProgress
{
    std::atomic<float>* progressOut = nullptr;  // receives the fraction; read by other threads
    float weight = 1.0f;
    float totalItems = 0.0f;
    float itemsDone = 0.0f;
    void (*objectLoaded)(Object* object, void* userData) = nullptr;
    void* userData = nullptr;

    void Step();
};

// The answer of a whole-file load.
enum class TAVIX_NODISCARD FileLoadResult
{
    kLoaded,
    kFailed,  // the file could not be opened, or its path IDs fit no fresh ID range
};

class PersistentManager
{
public:
    enum LoadFlags
    {
        kLoadFlagFreshInstanceIDs = 1 << 0,  // scene files: a fresh ID range, not persistent
    };
    enum : uint32_t
    {
        kBlockSize = 7168,
        kBuiltinResourcesOptions = 0x1000000,
    };

    PersistentManager();
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // Path table.
    int InsertPathName(const EngineString& path, bool create);
    virtual int InsertPathName(const std::string& path, bool create) = 0;
    virtual std::string GetPathName(int index) const = 0;
    virtual EngineString GetPathNameLabelled(int index) const = 0;

    void SetPathRemap(const std::string& pathName, const std::string& realPath);
    std::string RemapToAbsolutePath(const std::string& pathName);

    // Streams.
    StreamNameSpace& GetStream(int index);
    SerializedFile* GetSerializedFile(int index, int64_t pathID);
    [[nodiscard]] bool LoadExternalStream(const std::string& streamName,
                                          const std::string& filePath, uint32_t options,
                                          uint32_t readOffset = 0, uint32_t readEnd = uint32_t(-1));
    void UnloadStream(const std::string& path, bool releaseDestroyedList);
    bool IsStreamNameLoaded(const std::string& name);
    bool IsStreamLoaded(const std::string& path);
    // True while the path's stream is loaded explicitly (kept when unused).
    bool IsPathKeptLoaded(const std::string& path);
    void UnloadUnusedStreams();
    std::string GetStreamErrorMessage(const std::string& path);
    // Whether the file at path (opened when it is not yet) names the other
    // among its external references, by path name without regard to case.
    bool ReferencesFile(const std::string& path, const std::string& referenced);
    void GetAllFileIDs(const std::string& path, dynamic_array<int64_t>& pathIDs);
    void GetAllFileIDsAndClassIDs(const std::string& path, dynamic_array<int64_t>& pathIDs,
                                  dynamic_array<int>& classIDs);

    // Identifiers.
    bool InstanceIDToSerializedObjectIdentifier(int instanceID,
                                                SerializedObjectIdentifier& identifier);
    int PathIDToInstanceID(const std::string& path, int64_t pathID);
    int SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier& identifier);
    int LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& local);
    LocalSerializedObjectIdentifier InstanceIDToLocalSerializedObjectIdentifier(int instanceID);
    int GetSerializedClassID(int instanceID);
    bool IsObjectAvailable(int instanceID);
    void MakeObjectUnpersistent(int instanceID, MakeUnpersistentMode mode);
    void ReserveLowInstanceIDs();
    Remapper& GetRemapper() { return m_Remapper; }

    // Holds the loading lock across several calls.
    void Lock() { m_LoadingLock.Lock(); }
    void Unlock() { m_LoadingLock.Unlock(); }

    // Loading and integration.
    Object* LoadObject(int instanceID);
    Object* PreallocateObjectThreaded(int instanceID);
    // The object read on a thread (already, or now on the calling thread); null
    // when it cannot be read.
    Object* ReadObjectThreaded(int instanceID);
    void LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress);
    // instanceIDs receives the IDs of the file's objects (count -1: every object
    // of the file; pathIDs then unused), in the order of pathIDs.
    FileLoadResult LoadFileCompletelyThreaded(const std::string& path, const int64_t* pathIDs,
                                              dynamic_array<int>& instanceIDs, int count, int flags,
                                              LoadProgress& progress);
    void ExtractAwakeObjects(const int* instanceIDs, int count, LoadedObjectQueue& queue);
    // Hands the ID of every object read and not yet integrated to push, under
    // the activation-queue lock.
    void CopyActivationQueueIDs(void (*push)(int instanceID, void* userData), void* userData);
    void CopyActivationQueueIDs(ThreadsafeIntQueue& out);
    // Entered with the activation-queue lock held (LockActivationQueue or
    // TryLockActivationQueue); releases it.
    Object* GetFromActivationQueue(int instanceID);
    bool TryLockActivationQueue() { return m_ActivationQueueLock.TryLock(); }
    void LockActivationQueue() { m_ActivationQueueLock.Lock(); }
    void UnlockActivationQueue() { m_ActivationQueueLock.Unlock(); }
    void IntegrateAllThreadedObjects();
    Object* FindCompletedInActivationQueue(int instanceID);
    bool ReloadFromDisk(Object& object);
    size_t GetActivationQueueSize();

    // Writing (SerializedFileWriter): references written between the two calls
    // are stored relative to the file at path, which must not be loaded; the
    // loading lock is held in between. Returns the file's index.
    int BeginWritingFile(const std::string& path);
    // The external references the written references needed.
    void EndWritingFile(SerializedFile::ExternalRefs& externals);

protected:
    // Gives a path just appended to the path table its stream and name spaces.
    void AddStreamForNewPath();

    // Guards the path table, the streams, the files, the remapper and the name spaces.
    mutable Mutex m_LoadingLock;

private:
    struct NameSpacePair
    {
        int key;
        int value;
    };
    using NameSpace = std::vector<NameSpacePair>;  // sorted by key
    using ActivationQueue = DenseHashMap<int, ThreadedAwakeData, DenseHashInt32>;

    static void InsertNameSpacePair(NameSpace& space, int key, int value);
    static const NameSpacePair* FindNameSpacePair(const NameSpace& space, int key);
    void PostLoadNameSpace(int index);
    void ReleaseStream(StreamNameSpace& stream, int index, bool releaseDestroyedList);
    int FindPathIndex(const std::string& path) { return InsertPathName(path, false); }
    ResourceImageGroup OpenResourceImages(const std::string& filePath);

    Object* ProduceObject(SerializedFile& file, int fileIndex, int64_t pathID, int instanceID);
    // The entry's object, produced (and entered) when the ID has no entry.
    Object* CreateThreadActivationQueueEntry(SerializedFile& file, int fileIndex, int64_t pathID,
                                             int instanceID, bool startLoad);
    // Reads a produced object with the file as the active load file, runs its
    // threaded after-load step and completes its entry.
    void ReadIntoEntry(SerializedFile& file, int fileIndex, int64_t pathID, Object& object,
                       bool persistent);
    int LocalToInstanceID(int fileIndex, const LocalSerializedObjectIdentifier& local);
    // The open file of a mapped instance ID; null when unmapped or not provided.
    SerializedFile* FileOfInstanceID(int instanceID, SerializedObjectIdentifier& identifier);
    // Creates the started entry and reads the object into it.
    Object* ProduceAndRead(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                           int instanceID, bool persistent);
    void LoadRemainingPreallocatedObjects();
    // Moves every object read (the preallocated ones read first) into the
    // queue and registers them, under the loading and activation-queue locks.
    void QueueThreadedObjects(LoadedObjectQueue& awake);
    void SuppressAlreadyLoaded(int* instanceIDs, int count);
    void ResetActivationQueue();

    // Per global file index; deques, so entries stay put while paths are added.
    std::deque<StreamNameSpace> m_Streams;
    std::deque<NameSpace> m_GlobalToLocalNameSpace;
    std::deque<NameSpace> m_LocalToGlobalNameSpace;
    Remapper m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemap;  // sorted, case folded
    int m_ActiveLoadIndex = -1;
    int m_ActiveWriteIndex = -1;
    SerializedFile* m_ActiveWriteFile = nullptr;
    std::set<std::string> m_LoadedStreamNames;

    // Lock order, one for every path: the preload manager's queue lock
    // (Runtime/Streaming/PreloadManager.h), then the loading lock, then the
    // activation-queue lock, then the object-map lock (ObjectModelCalls::lockObjectMap).
    // The queue lock is held only for list changes and scans, so nothing is
    // taken inside it in practice. The stream-name lock is taken inside the
    // loading lock and guards only the loaded stream names. A thread holding the
    // activation-queue lock alone never waits for the loading lock; paths that
    // need both take the loading lock first.
    Mutex m_ActivationQueueLock;
    Mutex m_StreamNameLock;
    ActivationQueue* m_ActivationQueue = nullptr;  // 32 buckets when empty
};

// What only script hosting knows of script components while they load;
// installed by the script component class (TavixMono) and emptied at its
// clean-up.
struct ScriptComponentLoadCalls
{
    // Called when a script component is produced, before its data is read:
    // the script's instance ID (from the component's stored script reference)
    // and the script asset when it is queued or live (null otherwise); makes
    // the component's managed instance.
    void (*produce)(Object& component, int scriptInstanceID, Object* script);
    // The instance ID of a script component's script (0 for none or another
    // class). The file writer records it in the object table, where the
    // producer above finds it.
    int (*scriptInstanceID)(Object& component);
};
extern constinit CallTable<ScriptComponentLoadCalls> g_ScriptComponentLoadCalls;

// Runs the installed producer (nothing without one) on a component made
// before its data is read, as a copy made at run time is.
void ProduceScriptComponent(Object& component, int scriptInstanceID, Object* script);
int GetScriptComponentScriptInstanceID(Object& component);  // 0 without the query

class PathNamePersistentManager : public PersistentManager
{
public:
    using PersistentManager::InsertPathName;
    int InsertPathName(const std::string& path, bool create) override;
    std::string GetPathName(int index) const override;
    EngineString GetPathNameLabelled(int index) const override;

private:
    std::map<std::string, int> m_PathToIndex;  // ASCII letters lowered
    std::vector<std::string> m_Paths;          // as first given
};

void CreatePersistentManager();
PersistentManager& GetPersistentManager();
// Null before creation and after destruction.
PersistentManager* GetPersistentManagerPtr();
// Also shuts the asynchronous read service down.
void DestroyPersistentManager();
