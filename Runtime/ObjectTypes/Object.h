#pragma once
// Object: the root of every engine object class. An object is named by its
// instance ID for its whole life; a process-wide map finds it by that ID.
// Objects are created from their class ID (CreateObjectFromClassID) and
// destroyed through Object::DeleteObjectInternal, never with delete.
//
// Included by nearly every engine file: keep it lean.

#include <cstddef>
#include <cstdint>

#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/ObjectTypes/TransferBackends.h"

template <typename T, size_t Align>
class dynamic_array;
struct ClassInfo;
struct ScriptingObject;  // a managed object of the script runtime
class Object;

// Event types delivered to an object's listeners.
enum ObjectEventType
{
    kObjectEventBecameVisible = 0,
    kObjectEventBecameInvisible = 1,  // or left the culling scene
    kObjectEventWillDestroy = 2,
    kObjectEventAnimatorReleasedBindings = 3,
};

using ObjectEventCallback = void (*)(void* userData, Object* object, int eventType);

struct ObjectEventNode
{
    void* userData;
    ObjectEventNode* next;
    ObjectEventCallback callback;
};

// The members a class with stored state adds to its declaration: its one
// transfer routine and, per backend (TransferBackends.h), the operation that
// runs it. The .cpp defines the routine and says TAVIX_IMPLEMENT_TRANSFER(Name)
// (Runtime/Serialize/TransferFunctions.h).
#define TAVIX_DECLARE_TRANSFER()                                                                   \
public:                                                                                            \
    template <class TransferFunction>                                                              \
    void Transfer(TransferFunction& transfer);                                                     \
    TAVIX_TRANSFER_BACKENDS(TAVIX_OVERRIDE_VIRTUAL_TRANSFER, )
#define TAVIX_OVERRIDE_VIRTUAL_TRANSFER(backend, unused) void VirtualTransfer(backend&) override;
#define TAVIX_OBJECT_VIRTUAL_TRANSFER(backend, unused)                                             \
    virtual void VirtualTransfer(backend&)                                                         \
    {                                                                                              \
    }

// The members every class adds to its declaration: its base, its class ID
// (from ClassIDTable.def) and the registration entry points. The class's .cpp
// then says TAVIX_IMPLEMENT_CLASS(Name) (Runtime/ObjectModel/ClassRegistration.h).
#define TAVIX_DECLARE_OBJECT_CLASS(name, parent)                                                   \
public:                                                                                            \
    using Super = parent;                                                                          \
    static constexpr int kClassID = ClassID(name);                                                 \
    static void RegisterClassInfo();                                                               \
    int GetClassIDVirtual() const override                                                         \
    {                                                                                              \
        return kClassID;                                                                           \
    }

class Object
{
public:
    explicit Object(MemLabelIdentifier label, ObjectCreationMode mode);

    using Super = void;
    static constexpr int kClassID = ClassID(Object);
    static void RegisterClassInfo();

    // Virtual operations, in slot order.
protected:
    virtual ~Object();

public:
    virtual void CleanupBeforeDestroy() {}
    virtual void OnAfterLoad(AwakeMode awakeMode) { (void)awakeMode; }
    virtual void OnAfterLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetFromContext() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    virtual bool IgnoresReferencesInUnusedAssetScan() const { return false; }
    virtual void SetHideFlags(int flags)
    {
        StoreFlagBits(kHideFlagsShift, 0x3fu, static_cast<uint32_t>(flags));
    }
    virtual int GetRuntimeMemorySize() const { return 0; }
    virtual int GetClassIDVirtual() const { return ClassID(Object); }
    virtual void SetCachedScriptingObject(ScriptingObject* wrapper);
    virtual bool IsMonoBehaviourVirtual() const { return false; }
    // One per transfer backend; each class overrides them all with its one
    // templated Transfer routine. Object contributes no field.
    TAVIX_TRANSFER_BACKENDS(TAVIX_OBJECT_VIRTUAL_TRANSFER, )

    // The routine every class's own Transfer runs first (through Super).
    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }

    // The record.
    int GetInstanceID() const { return m_InstanceID; }
    // The class ID cached when the object received its instance ID.
    int GetClassID() const { return static_cast<int>(LoadFlagBits(kClassIDShift, 0x7ffu)); }
    MemLabelIdentifier GetMemoryLabel() const
    {
        return static_cast<MemLabelIdentifier>(LoadFlagBits(kMemLabelShift, 0xfffu));
    }
    int GetHideFlags() const { return static_cast<int>(LoadFlagBits(kHideFlagsShift, 0x3fu)); }
    bool IsPersistent() const { return LoadFlagBits(kPersistentShift, 1u) != 0; }
    void SetIsPersistent(bool persistent)
    {
        StoreFlagBits(kPersistentShift, 1u, persistent ? 1u : 0u);
    }
    // Two marker bits (flag bits 12-13) for walks by other subsystems.
    int GetTemporaryFlags() const
    {
        return static_cast<int>(LoadFlagBits(kTemporaryFlagsShift, 3u));
    }
    void SetTemporaryFlags(int flags)
    {
        StoreFlagBits(kTemporaryFlagsShift, 3u, static_cast<uint32_t>(flags));
    }
    // Read without a lock from any thread: the wrapper is stored last, after its
    // handle and fields, with release order.
    ScriptingObject* GetCachedScriptingObject() const
    {
        return __atomic_load_n(&m_CachedScriptingObject, __ATOMIC_ACQUIRE);
    }
    uint32_t GetScriptingObjectHandle() const { return m_ScriptingObjectHandle; }
    const char* GetClassName() const;

    // Instance IDs and the object map.
    static void AssignNewInstanceID(Object* object);
    static void InsertIntoObjectMap(Object* object);  // caller holds the lock
    static void RegisterInObjectMap(Object* object);
    static void SetClassIDAndRegister(Object* object);  // caller holds the lock
    static void SetCachedClassID(Object* object);
    static void LockObjectMap();
    static void UnlockObjectMap();
    // Main thread: the live object under the ID, or null; never loads.
    static Object* IDToPointer(int instanceID);
    // The number of objects in the map.
    static int GetLoadedObjectCount();
    // How many objects have left the map so far: while it stays the same, no
    // object was destroyed.
    static uint32_t GetDestroyedObjectCount();
    static void SkipReservedRuntimeIDs();

    // Events, main thread only.
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    void InvokeEvent(int eventType);

    // Destruction. The object-map lock is held only while the object leaves the
    // map: its destroy callbacks and destructor run outside it, since they may
    // take locks that come before it (the persistent manager's).
    static void PrepareDestroy(Object* object);
    static void DeleteObjectInternal(Object* object);

    // The class registry (Runtime/ObjectModel/ClassRegistry.h).
    static const ClassInfo* FindClassInfo(int classID);
    static const char* ClassIDToName(int classID);
    static int NameToClassID(const char* name);
    static int GetSuperClassID(int classID);
    // Appends, in ascending class ID, every registered class that is classID or
    // derives from it; abstract ones are skipped when asked.
    static void FindAllDerivedClasses(int classID, dynamic_array<int, alignof(int)>& output,
                                      bool onlyNonAbstract);

    // Every live object whose class derives from classID (walks the whole map).
    // Returns the count; a null output only counts. Sorted: ascending instance ID.
    static int FindAllDerivedObjectIDs(int classID, dynamic_array<int, alignof(int)>* output,
                                       bool sorted);
    static int FindAllDerivedObjects(int classID, dynamic_array<Object*, alignof(Object*)>* output,
                                     bool sorted);

private:
    friend Object* CreateObjectFromClassID(int, int, MemLabelIdentifier, ObjectCreationMode);
    friend void DeleteObjectMemory(Object*);
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    void RemoveAllEvents();

    // The flags word: bits 0-11 memory label, 12-13 temporary flags, 14-19 hide
    // flags, 20 persistent, 21-31 cached class ID. The loading thread sets the
    // persistent bit of objects that other threads already find and check by
    // class ID, so every access is atomic and a field is written by
    // compare-and-swap of the whole word. Relaxed order is enough: the word
    // publishes nothing else, the object itself reaches other threads through
    // the object-map or activation-queue lock.
    enum
    {
        kMemLabelShift = 0,
        kTemporaryFlagsShift = 12,
        kHideFlagsShift = 14,
        kPersistentShift = 20,
        kClassIDShift = 21,
    };
    uint32_t LoadFlagBits(int shift, uint32_t mask) const
    {
        return (__atomic_load_n(&m_Flags, __ATOMIC_RELAXED) >> shift) & mask;
    }
    static uint32_t ReplaceFlagBits(uint32_t flags, int shift, uint32_t mask, uint32_t value)
    {
        return (flags & ~(mask << shift)) | ((value & mask) << shift);
    }
    // Leaves the word unwritten when the field already holds the value.
    void StoreFlagBits(int shift, uint32_t mask, uint32_t value)
    {
        uint32_t flags = __atomic_load_n(&m_Flags, __ATOMIC_RELAXED);
        uint32_t bits;
        do
            bits = ReplaceFlagBits(flags, shift, mask, value);
        while (bits != flags && !__atomic_compare_exchange_n(&m_Flags, &flags, bits, true,
                                                             __ATOMIC_RELAXED, __ATOMIC_RELAXED));
    }

    int m_InstanceID;
    uint32_t m_Flags;
    ObjectEventNode* m_EventList;
    uint32_t m_ScriptingObjectHandle;
    ScriptingObject* m_CachedScriptingObject;
};

// Creates an object of a registered class with a factory. instanceID 0 takes a
// new run-time ID; mode says how the object enters the map. Null when the class
// is unknown, has no factory or its factory yields nothing.
Object* CreateObjectFromClassID(int classID, int instanceID, MemLabelIdentifier label,
                                ObjectCreationMode mode);

// Lookups.
Object* LoadObjectByInstanceID(int instanceID);
enum
{
    kInstanceIDLookupThreadSafe = 1
};
Object* InstanceIDToObjectThreadSafe(int instanceID, int flags);
bool IsObjectAvailable(int instanceID);
void ClearLoadedInstanceIDs(int* instanceIDs, int count);  // caller holds the lock

// Destruction.
void DestroySingleObject(Object* object);
void DestroyObjectByInstanceID(int instanceID);
void DeleteObjectMemory(Object* object);  // destructor and free; PrepareDestroy already ran
void SetDestroyImmediateDisallowed(bool disallowed);
bool IsDestroyImmediateDisallowed();
