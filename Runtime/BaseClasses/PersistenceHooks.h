#pragma once
// What the object model asks of the persistent manager, which loads objects of
// serialized files by instance ID. The persistent manager installs these when
// it is created; until then no object comes from a file. Every hook may be
// called from any thread and takes the persistent manager's own locks.

#include <cstddef>
#include <cstdint>

class Object;
template <typename T, size_t Align>
class dynamic_array;

enum MakeUnpersistentMode
{
    kKeepInFile = 0,  // forget the ID's (file, path ID) mapping only
    kRecordDestroyedInFile = 1,  // also list the object as destroyed in its file
};

struct PersistenceHooks
{
    // The object of a positive ID: read but not yet integrated, else read from its file.
    Object* (*loadObject)(int instanceID);
    // The object read for the ID and not yet integrated; never reads.
    Object* (*findLoadedObjectThreadSafe)(int instanceID);
    // Whether a file provides an object of a non-abstract class under the ID.
    bool (*isObjectAvailable)(int instanceID);
    void (*makeObjectUnpersistent)(int instanceID, MakeUnpersistentMode mode);
    // Instance ID <-> (file ID, path ID) relative to the file being written or read.
    void (*instanceIDToFileID)(int instanceID, int32_t& fileID, int64_t& pathID);
    int (*fileIDToInstanceID)(int32_t fileID, int64_t pathID);
    // The integration lock that orders loading-thread integration against main-thread use.
    void (*lock)();
    void (*unlock)();
    // The path ID and class ID of every object of the open serialized file at the
    // path, leaving out objects recorded as destroyed; nothing when it is not open.
    void (*listObjectsInFile)(const char* path, dynamic_array<int64_t, alignof(int64_t)>& pathIDs,
                              dynamic_array<int, alignof(int)>& classIDs);
    // The instance ID mapped to (file, path ID), made when absent.
    int (*getInstanceIDFromPathAndFileID)(const char* path, int64_t pathID);
    // Raises the file objects' instance IDs to at least 10000 and moves the
    // run-time counter past the reserved IDs.
    void (*reserveLowInstanceIDs)();
    // For transfers on the loading thread: the object of the map, else one read
    // by the load in progress and not yet integrated, else read from its file.
    Object* (*findObjectDuringLoad)(int instanceID);
};

// Null removes them. The table is copied.
void SetPersistenceHooks(const PersistenceHooks* hooks);

// Forwarded to the persistent manager; (0, 0) and 0 without one.
void InstanceIDToFileID(int instanceID, int32_t& fileID, int64_t& pathID);
int FileIDToInstanceID(int32_t fileID, int64_t pathID);

// Forwarded to the persistent manager. Without one no file is open: the lock
// does nothing, listings are empty, IDs are 0, and reserving the low IDs only
// moves the run-time counter (Object::SkipReservedRuntimeIDs).
void LockPersistentManager();
void UnlockPersistentManager();
// Drops the object from its file; nothing without a persistent manager.
void MakeObjectUnpersistent(int instanceID, MakeUnpersistentMode mode);
void ListObjectsInFile(const char* path, dynamic_array<int64_t, alignof(int64_t)>& pathIDs,
                       dynamic_array<int, alignof(int)>& classIDs);
int GetInstanceIDFromPathAndFileID(const char* path, int64_t pathID);
void ReserveLowInstanceIDs();
// Forwarded to the persistent manager; the map alone without one.
Object* FindObjectDuringLoad(int instanceID);
