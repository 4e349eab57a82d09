/*
 * Keeps the process-wide map from instance ID to live object and carries objects through creation,
 * lookup, events and destruction. CreateObjectFromClassID builds an object with its class's
 * factory, gives it an ID and, depending on the mode, enters it in the map. Lookups read that map,
 * and some fall back on the persistent manager. PrepareDestroy notifies listeners, erases the map
 * entry and detaches the script wrapper before DeleteObjectMemory frees the block. One mutex
 * guards the map and the run-time ID counter; some functions take it themselves, others leave it
 * to their caller.
 */
#include "Runtime/ObjectTypes/Object.h"

#include <algorithm>
#include <atomic>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Utilities/DenseHashMap.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/MemoryPool.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ScriptingHooks.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/PersistentManager.h"

static_assert(sizeof(Object) == 40, "the Object record is 40 bytes");
static_assert(sizeof(ObjectEventNode) == 24);

namespace
{
using InstanceIDMap = DenseHashMap<int32_t, Object*, DenseHashInt32>;

// Room for 65536 objects before the first growth.
enum
{
    kInitialObjectMapBuckets = 131072
};

InstanceIDMap* s_IDToPointer = nullptr;
Mutex s_ObjectMapLock;
// Run-time IDs count down from here in steps of 2: the first is -12.
int s_LowestRuntimeInstanceID = -10;
bool s_DestroyImmediateDisallowed = false;
std::atomic<uint32_t> s_DestroyedObjectCount{0};

void CreateObjectMap(void*)
{
    s_IDToPointer =
        TAVIX_NEW(InstanceIDMap, kMemBaseObject)(kInitialObjectMapBuckets, kMemBaseObject);
    // These two keys mark free and erased slots, so neither may serve as an instance ID. Run-time
    // IDs start at -12 and go down, which keeps them clear of both.
    s_IDToPointer->SetEmptyKey(-1);
    s_IDToPointer->SetDeletedKey(-2);
}

void DestroyObjectMap(void*)
{
    TAVIX_DELETE(s_IDToPointer, kMemBaseObject);
    s_IDToPointer = nullptr;
}

InitCleanupRegistration s_ObjectMapRegistration(&CreateObjectMap, &DestroyObjectMap, 0);

// The pool of event-list nodes.
struct EventNodePool : MemoryPool
{
    EventNodePool()
        : MemoryPool(true, "EventManager", sizeof(ObjectEventNode), 4096, kMemPoolAlloc, 16)
    {
    }
};
StaticObjectHolder<EventNodePool> s_EventNodePool("EventManager", "", kMemManager,
                                                  kStaticCreateInInitializePass);

// The counter is a plain int, so the caller must hold s_ObjectMapLock. Successive calls give -12,
// -14, -16.
int TakeNextRuntimeInstanceID()
{
    s_LowestRuntimeInstanceID -= 2;
    return s_LowestRuntimeInstanceID;
}
}  // namespace

// A new object has ID 0 and is not in the map until it is given an ID and registered. The low 12
// bits of m_Flags hold the memory label; SetCachedClassID fills in the class bits later.
Object::Object(MemLabelIdentifier label, ObjectCreationMode)
    : m_InstanceID(0), m_Flags(static_cast<uint32_t>(label) & 0xfffu), m_EventList(nullptr),
      m_ScriptingObjectHandle(0), m_CachedScriptingObject(nullptr)
{
}

Object::~Object() = default;

const char* Object::GetClassName() const
{
    return ClassIDToName(GetClassID());
}

// A non-null wrapper is cached together with a pinned handle. Null drops both, and does nothing
// when no wrapper is cached.
void Object::SetCachedScriptingObject(ScriptingObject* wrapper)
{
    if (wrapper != nullptr)
    {
        // A wrapper cached before is released, or its handle would keep it forever.
        if (m_CachedScriptingObject != nullptr && g_ScriptingHooks->gcHandleFree != nullptr)
            g_ScriptingHooks->gcHandleFree(m_ScriptingObjectHandle);
        m_ScriptingObjectHandle = g_ScriptingHooks->gcHandleNewPinned != nullptr
                                      ? g_ScriptingHooks->gcHandleNewPinned(wrapper)
                                      : 0;
        // Release order makes the handle written above visible to a thread that reads this pointer
        // with acquire order.
        __atomic_store_n(&m_CachedScriptingObject, wrapper, __ATOMIC_RELEASE);
        return;
    }
    if (m_CachedScriptingObject == nullptr)
        return;
    if (g_ScriptingHooks->setWrapperObject != nullptr)
        g_ScriptingHooks->setWrapperObject(m_CachedScriptingObject, nullptr);
    if (g_ScriptingHooks->gcHandleFree != nullptr)
        g_ScriptingHooks->gcHandleFree(m_ScriptingObjectHandle);
    m_ScriptingObjectHandle = 0;
    __atomic_store_n(&m_CachedScriptingObject, nullptr, __ATOMIC_RELEASE);
}

// Instance IDs and the object map

void Object::AssignNewInstanceID(Object* object)
{
    // Taking the number and inserting the object share one lock hold, so no other holder of the
    // lock sees the ID used up without its map entry.
    Mutex::AutoLock lock(s_ObjectMapLock);
    object->m_InstanceID = TakeNextRuntimeInstanceID();
    SetClassIDAndRegister(object);
}

// The ID is the key, so it must be final by now. The caller holds the map lock;
// RegisterInObjectMap is the variant that takes it.
void Object::InsertIntoObjectMap(Object* object)
{
    s_IDToPointer->Insert({object->m_InstanceID, object});
}

void Object::RegisterInObjectMap(Object* object)
{
    Mutex::AutoLock lock(s_ObjectMapLock);
    InsertIntoObjectMap(object);
}

void Object::SetClassIDAndRegister(Object* object)
{
    SetCachedClassID(object);
    InsertIntoObjectMap(object);
}

void Object::SetCachedClassID(Object* object)
{
    // An object's class never changes: the bits are written while the object
    // is new to every other thread, later calls find them in place. So a plain
    // store, no read-modify-write.
    uint32_t flags = __atomic_load_n(&object->m_Flags, __ATOMIC_RELAXED);
    // The mask leaves 11 bits for the class ID, so 2047 is the largest that fits.
    uint32_t bits = ReplaceFlagBits(flags, kClassIDShift, 0x7ffu,
                                    static_cast<uint32_t>(object->GetClassIDVirtual()));
    if (bits != flags)
        __atomic_store_n(&object->m_Flags, bits, __ATOMIC_RELAXED);
}

int Object::GetLoadedObjectCount()
{
    return static_cast<int>(s_IDToPointer->size());
}

void Object::LockObjectMap()
{
    s_ObjectMapLock.Lock();
}

void Object::UnlockObjectMap()
{
    s_ObjectMapLock.Unlock();
}

uint32_t Object::GetDestroyedObjectCount()
{
    return s_DestroyedObjectCount.load(std::memory_order_relaxed);
}

Object* Object::IDToPointer(int instanceID)
{
    // Takes no lock itself; InstanceIDToObjectThreadSafe calls it with the map lock held.
    auto it = s_IDToPointer->Find(instanceID);
    return it != s_IDToPointer->end() ? it->second : nullptr;
}

void Object::SkipReservedRuntimeIDs()
{
    Mutex::AutoLock lock(s_ObjectMapLock);
    // From -12 the counter jumps to -10000 and the next ID is -10002, while a counter already at
    // -10400 stays put. Repeated calls therefore change nothing.
    if (s_LowestRuntimeInstanceID >= -9999)
        s_LowestRuntimeInstanceID = -10000;
}

Object* CreateObjectFromClassID(int classID, int instanceID, MemLabelIdentifier label,
                                ObjectCreationMode mode)
{
    const ClassInfo* info = Object::FindClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    Object* object = info->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    // ID 0 asks for a fresh run-time ID, and the object then enters the map in every mode. In the
    // NoLock mode the caller already holds the map lock, so that branch avoids
    // AssignNewInstanceID, which would lock again.
    if (instanceID == 0)
    {
        if (mode == kCreateObjectDefaultNoLock)
        {
            object->SetInstanceID(TakeNextRuntimeInstanceID());
            Object::SetClassIDAndRegister(object);
        }
        else
        {
            Object::AssignNewInstanceID(object);
        }
        return object;
    }

    object->SetInstanceID(instanceID);
    Object::SetCachedClassID(object);
    // With a given ID, any mode other than these two leaves the object out of the map, and
    // IDToPointer cannot find it until it is registered.
    if (mode == kCreateObjectDefault)
        Object::RegisterInObjectMap(object);
    else if (mode == kCreateObjectDefaultNoLock)
        Object::InsertIntoObjectMap(object);
    return object;
}

// Lookups

Object* LoadObjectByInstanceID(int instanceID)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    // Run-time IDs are negative and 0 means no object, so both stop here; only positive IDs reach
    // the manager.
    if (instanceID <= 0 || manager == nullptr)
        return nullptr;
    return manager->LoadObject(instanceID);
}

Object* InstanceIDToObjectThreadSafe(int instanceID, int flags)
{
    if (instanceID == 0)
        return nullptr;
    if ((flags & kInstanceIDLookupThreadSafe) == 0)
        return InstanceIDToObject(instanceID);
    {
        Mutex::AutoLock lock(s_ObjectMapLock);
        if (Object* object = Object::IDToPointer(instanceID))
            return object;
    }
    // The persistent manager's locks are never taken under the object-map lock.
    PersistentManager* manager = GetPersistentManagerPtr();
    // A miss in the map is not final: a loaded object may still be waiting in the activation
    // queue.
    return manager != nullptr ? manager->FindCompletedInActivationQueue(instanceID) : nullptr;
}

bool IsObjectAvailable(int instanceID)
{
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsObjectAvailable(instanceID);
}

// Zeroes the loaded entries in place and keeps the array's length: with only 5 loaded, {5, 8}
// becomes {0, 8}.
void ClearLoadedInstanceIDs(int* instanceIDs, int count)
{
    for (int i = 0; i < count; ++i)
        if (s_IDToPointer->Find(instanceIDs[i]) != s_IDToPointer->end())
            instanceIDs[i] = 0;
}

// A hook may be null, so the code here tests each one before calling it.
constinit CallTable<ScriptingHooks> g_ScriptingHooks{"ScriptingHooks"};

// Class-wide queries

namespace
{
// Appends value(id, object) for every live object whose class derives from
// classID; sorts the appended part by instance ID when asked.
template <typename T, typename Value, typename InstanceIDOf>
int CollectDerivedObjects(int classID, dynamic_array<T, alignof(T)>* output, bool sorted,
                          Value value, InstanceIDOf instanceIDOf)
{
    int count = 0;
    for (const auto& [instanceID, object] : *s_IDToPointer)
    {
        if (!IsDerivedFromClassID(object->GetClassID(), classID))
            continue;
        ++count;
        // A null output turns the call into a pure count.
        if (output != nullptr)
            output->push_back(value(instanceID, object));
    }
    // Sorts only what this call appended: with 3 elements already present and 2 added, the first 3
    // keep their places. Without sorting, the results come in the map's iteration order.
    if (output != nullptr && sorted && count != 0)
        std::sort(output->end() - count, output->end(),
                  [&](const T& a, const T& b) { return instanceIDOf(a) < instanceIDOf(b); });
    return count;
}
}  // namespace

int Object::FindAllDerivedObjectIDs(int classID, dynamic_array<int, alignof(int)>* output,
                                    bool sorted)
{
    return CollectDerivedObjects(
        classID, output, sorted, [](int id, Object*) { return id; }, [](int id) { return id; });
}

int Object::FindAllDerivedObjects(int classID, dynamic_array<Object*, alignof(Object*)>* output,
                                  bool sorted)
{
    return CollectDerivedObjects(
        classID, output, sorted, [](int, Object* object) { return object; },
        [](const Object* object) { return object->GetInstanceID(); });
}

// Events

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    auto* node = static_cast<ObjectEventNode*>(s_EventNodePool.Get().Allocate());
    if (node == nullptr)
        return;
    *node = ObjectEventNode{userData, m_EventList, callback};
    m_EventList = node;
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    // link addresses the pointer that leads to the current node, either m_EventList or the
    // previous node's next, so removing the head needs no special case. One match is removed per
    // call, the newest.
    for (ObjectEventNode** link = &m_EventList; *link != nullptr; link = &(*link)->next)
    {
        ObjectEventNode* node = *link;
        if (node->callback == callback && node->userData == userData)
        {
            *link = node->next;
            s_EventNodePool.Get().Deallocate(node);
            return;
        }
    }
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    for (const ObjectEventNode* node = m_EventList; node != nullptr; node = node->next)
        if (node->callback == callback && node->userData == userData)
            return true;
    return false;
}

void Object::InvokeEvent(int eventType)
{
    // The next node is read first: a listener may remove itself.
    ObjectEventNode* node = m_EventList;
    while (node != nullptr)
    {
        ObjectEventNode* next = node->next;
        node->callback(node->userData, this, eventType);
        node = next;
    }
}

void Object::RemoveAllEvents()
{
    while (m_EventList != nullptr)
    {
        ObjectEventNode* node = m_EventList;
        // The head moves on before the node goes back to the pool, because next must not be read
        // after that.
        m_EventList = node->next;
        s_EventNodePool.Get().Deallocate(node);
    }
}

// Destruction

void Object::PrepareDestroy(Object* object)
{
    if (object->m_EventList != nullptr)
    {
        // Listeners run while the object still has its ID and map entry, so they can still look it
        // up.
        object->InvokeEvent(kObjectEventWillDestroy);
        object->RemoveAllEvents();
    }
    {
        Mutex::AutoLock lock(s_ObjectMapLock);
        // The ID is the key here, so the entry must go before m_InstanceID is zeroed below.
        s_IDToPointer->Erase(object->m_InstanceID);
        s_DestroyedObjectCount.fetch_add(1, std::memory_order_relaxed);
    }
    // Runs with the ID still set but the map entry gone, so IDToPointer no longer finds the object
    // by now.
    object->CleanupBeforeDestroy();
    object->m_InstanceID = 0;
    if (object->m_CachedScriptingObject != nullptr)
    {
        // Must come before SetCachedScriptingObject(nullptr), which clears the pointer used here.
        if (g_ScriptingHooks->setWrapperInstanceID != nullptr)
            g_ScriptingHooks->setWrapperInstanceID(object->m_CachedScriptingObject, 0);
        object->SetCachedScriptingObject(nullptr);
    }
}

void Object::DeleteObjectInternal(Object* object)
{
    if (object == nullptr)
        return;
    PrepareDestroy(object);
    DeleteObjectMemory(object);
}

void DeleteObjectMemory(Object* object)
{
    // The label is read first, since the object cannot be asked for it once its destructor has
    // run.
    MemLabelIdentifier label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    PersistentManager* manager = GetPersistentManagerPtr();
    // The manager is told first, because DeleteObjectInternal zeroes the instance ID passed here.
    if (object->IsPersistent() && manager != nullptr)
        manager->MakeObjectUnpersistent(object->GetInstanceID(), kRecordDestroyedInFile);
    Object::DeleteObjectInternal(object);
}

void DestroyObjectByInstanceID(int instanceID)
{
    // The manager is told even when no object is loaded under this ID. Unlike DestroySingleObject,
    // this passes kKeepInFile.
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->MakeObjectUnpersistent(instanceID, kKeepInFile);
    if (Object* object = Object::IDToPointer(instanceID))
        Object::DeleteObjectInternal(object);
}

void SetDestroyImmediateDisallowed(bool disallowed)
{
    // Only records the setting: the destroy functions above do not consult it, so a caller that
    // must respect it asks IsDestroyImmediateDisallowed.
    s_DestroyImmediateDisallowed = disallowed;
}

bool IsDestroyImmediateDisallowed()
{
    return s_DestroyImmediateDisallowed;
}
