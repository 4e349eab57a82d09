#pragma once
// What serialization asks of the object model above it: the class registry,
// the instance-ID map, making objects and waking the ones read from files.
// The object model (TavixObjectModel) installs every entry at start-up
// (Runtime/ObjectModel/SerializeCalls.cpp). Until then each call stops the
// process (in every build) with "Assertion failed: object model installed
// <call>": an executable that reads objects without the object model would
// otherwise load nothing.

#include <cstddef>

#include "Foundation/Allocator/MemoryLabels.h"
#include "Foundation/CallTable/CallTable.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"

class Object;
struct ClassInfo;

// Objects read from files, queued to be woken in the object model's order
// (the awake-from-load queue is one).
class LoadedObjectQueue
{
public:
    // Room for n more objects.
    virtual void Reserve(size_t n) = 0;
    virtual void Add(Object& object) = 0;
    // Makes every queued object findable by instance ID (under the object-map lock).
    virtual void RegisterObjects() = 0;

protected:
    ~LoadedObjectQueue() = default;
};

struct ObjectModelCalls
{
    // The class registry: a class's record (null for an unregistered ID), and
    // whether a class is the base class or derives from it.
    const ClassInfo* (*findClassInfo)(int classID);
    bool (*isDerivedFrom)(int classID, int baseClassID);

    // The instance-ID map. Registering (with the class ID cached) and clearing
    // the IDs of loaded objects need the lock held.
    void (*lockObjectMap)();
    void (*unlockObjectMap)();
    Object* (*idToPointer)(int instanceID);  // the live object or null; never loads
    void (*registerObject)(Object* object);
    void (*clearLoadedInstanceIDs)(int* instanceIDs, int count);
    void (*skipReservedRuntimeIDs)();

    // Makes an object of a class (null when the class has no factory), deletes
    // one that never entered the map, and finds one by ID, loading it if need be.
    Object* (*createObject)(int classID, int instanceID, MemLabelIdentifier label,
                            ObjectCreationMode mode);
    void (*deleteUnregisteredObject)(Object* object);
    Object* (*instanceIDToObject)(int instanceID);

    // Wakes one object after it was read or reloaded.
    void (*awakeObject)(Object& object, AwakeMode mode);
    // Makes a queue, lets fill add objects to it and register them, then
    // wakes them bucket by bucket in instance-ID order, as read from files.
    void (*awakeLoadedObjects)(void (*fill)(LoadedObjectQueue& queue, void* userData),
                               void* userData);
};
extern constinit CallTable<ObjectModelCalls> g_ObjectModelCalls;
// The installed calls, or until then calls that stop the process.
const ObjectModelCalls& GetObjectModelCalls();

// The registered class's name; "" for an unregistered ID.
const char* RegisteredClassName(int classID);
