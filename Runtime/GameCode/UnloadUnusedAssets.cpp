/*
 * Deletes the objects that marking could not reach, in four timed phases that share one
 * GarbageCollectorState. FindLiveObjects fills a table of entries and marks the first roots,
 * CreateObjectMapping maps instance IDs to the indices of the still unmarked entries, MarkObjects
 * follows references from the roots, and DeleteObjects removes what stayed unmarked. The phases
 * hand over plain indices, so the table must keep its order and size once the mapping exists.
 * References come from direct cases in ProcessEntry, registered markers, the object's transfer or
 * the managed scan, and end in MarkObject, which queues newly found entries.
 */
#include "Runtime/GameCode/UnloadUnusedAssets.h"

#include <algorithm>
#include <atomic>

#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/DenseHashMap.h"
#include "Foundation/Utilities/HighResolutionTime.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/ObjectModel/BatchDelete.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// An entry's word: the class ID and three flags.
enum : uint32_t
{
    // The class ID has bits 0 to 28, so it must stay below 536870912 to survive the masking; the
    // flags take bits 29, 30 and 31.
    kEntryClassIDMask = (1u << 29) - 1,
    kEntryMarked = 1u << 29,
    kEntryPersistent = 1u << 30,
    kEntryNeverUnload = 1u << 31,
};

// The options of the transfer that visits references without changing them.
constexpr uint32_t kVisitReferencesOptions = 0x2002000;

struct DependencyMarkerEntry
{
    int classID;
    UnloadDependencyMarker marker;
};
// Few classes mark their own references: a short list searched in order.
constexpr int kMaxDependencyMarkers = 8;
DependencyMarkerEntry s_Markers[kMaxDependencyMarkers];
int s_MarkerCount = 0;

UnloadDependencyMarker FindDependencyMarker(int classID)
{
    // The first match wins, so when both a base class and its subclass are registered, their order
    // in the table decides which marker serves the subclass.
    for (int i = 0; i < s_MarkerCount; ++i)
        if (IsDerivedFromClassID(classID, s_Markers[i].classID))
            return s_Markers[i].marker;
    return nullptr;
}

// Objects of these exact classes hold no reference worth following.
bool ReferencesAreNeverFollowed(int classID)
{
    // The comparison is exact, with no look at base classes: a subclass that is not listed here is
    // still followed.
    switch (classID)
    {
        case ClassID(Texture):
        case ClassID(Texture2D):
        case ClassID(Mesh):
        case ClassID(TagManager):
        case ClassID(RenderTexture):
        case ClassID(Cubemap):
        case ClassID(MonoScript):
        case ClassID(Texture3D):
        case ClassID(AssetBundle):
        case ClassID(ResourceManager):
        case ClassID(NetworkManager):
        case ClassID(PreloadData):
        case ClassID(WebCamTexture):
        case ClassID(SparseTexture):
            return true;
        default:
            return false;
    }
}
}  // namespace

// One live object in the table. The class ID and flags are read from the object once, so later
// phases can test them without touching the object again.
struct UnloadEntry
{
    Object* object;
    uint32_t word;

    int GetClassID() const { return static_cast<int>(word & kEntryClassIDMask); }
    bool IsPersistent() const { return (word & kEntryPersistent) != 0; }
};

using ObjectMapping = DenseHashMap<int32_t, int, DenseHashInt32>;

// The working state of one run. Roots, mark stack and mapping all hold indices into entries, so
// nothing may be added to or removed from entries after FindLiveObjects.
struct GarbageCollectorState
{
    explicit GarbageCollectorState(int objectCount)
        : entries(kMemGarbageCollector), roots(kMemDynamicArray), objectCountAtStart(objectCount)
    {
    }

    dynamic_array<UnloadEntry> entries;
    dynamic_array<int> roots;
    // Number of roots not yet taken; MarkObjects counts it down and so takes the roots from the
    // last to the first.
    std::atomic<int> rootsLeft{0};
    // Instance ID -> entry index of every entry not marked before the marking.
    ObjectMapping* objectMapping = nullptr;
    // Taken before the run touches anything: it sizes the buffers, shows whether marking changed
    // the number of loaded objects, and gives the printed difference.
    int objectCountAtStart;
    bool includeScripts = false;
};

namespace
{
// Sets the entry's marked bit and, unless its references are never followed,
// appends its index to the list.
void MarkEntry(GarbageCollectorState& state, int index, dynamic_array<int>& list)
{
    // The bit is set before the index is queued, so an entry is queued at most once and cycles
    // end: if A and B refer to each other, B finds A already marked. A texture is marked, and
    // thereby kept, but not queued.
    UnloadEntry& entry = state.entries[index];
    entry.word |= kEntryMarked;
    if (!ReferencesAreNeverFollowed(entry.GetClassID()))
        list.push_back(index);
}

// Marks the entry of the ID into the list; ID 0, IDs outside the mapping and
// marked entries are passed over.
void MarkInto(GarbageCollectorState& state, int instanceID, dynamic_array<int>& list)
{
    if (instanceID == 0)
        return;
    // Needs the mapping, so it cannot run during FindLiveObjects. Entries that were roots by then
    // are missing from the mapping, as are objects dropped from the table.
    auto found = state.objectMapping->Find(instanceID);
    if (found == state.objectMapping->end())
        return;
    // The mapping is not updated while marking goes on, so an entry found in it may have been
    // marked since.
    if ((state.entries[found->second].word & kEntryMarked) == 0)
        MarkEntry(state, found->second, list);
}

void MarkRoot(GarbageCollectorState& state, int instanceID)
{
    // Only of use before MarkObjects stores the root count; an index appended later would not be
    // taken.
    MarkInto(state, instanceID, state.roots);
}

void FindLiveObjects(GarbageCollectorState& state)
{
    dynamic_array<Object*> objects(kMemGarbageCollector);
    objects.reserve(state.objectCountAtStart);
    Object::FindAllDerivedObjects(ClassID(Object), &objects, false);

    dynamic_array<UnloadEntry>& entries = state.entries;
    entries.reserve(objects.size());
    for (Object* object : objects)
    {
        uint32_t word = static_cast<uint32_t>(object->GetClassID()) & kEntryClassIDMask;
        if (object->IsPersistent())
            word |= kEntryPersistent;
        if ((object->GetHideFlags() & kHideFlagDontUnloadUnusedAsset) != 0)
            word |= kEntryNeverUnload;
        entries.push_back({object, word});
    }

    // The index stays put after a removal, because the last entry has moved into the gap and must
    // be examined too. Indices already in the root list are below i and are not disturbed.
    for (size_t i = 0; i < entries.size();)
    {
        UnloadEntry& entry = entries[i];
        const int classID = entry.GetClassID();
        const bool persistent = entry.IsPersistent();
        // Dropped entries are neither marked nor deleted by this run. For scene objects this costs
        // no reachability, since their other components become roots by themselves below.
        if ((!persistent && (classID == ClassID(GameObject) || classID == ClassID(Transform))) ||
            classID == ClassID(AssetBundle))
        {
            entry = entries.back();
            entries.pop_back();
            continue;
        }
        // A persistent object is a root here only through its flag; otherwise something must refer
        // to it.
        bool root = (entry.word & kEntryNeverUnload) != 0;
        if (!persistent)
        {
            // A script component can exist without a game object; such a one has to be reached
            // through a reference to be kept.
            if (classID == ClassID(MonoBehaviour))
                root |= static_cast<Component*>(entry.object)->GetGameObjectPtr() != nullptr;
            else
                root |= IsDerivedFromClassID(classID, ClassID(Component));
        }
        if (root)
            MarkEntry(state, static_cast<int>(i), state.roots);
        ++i;
    }
}

void CreateObjectMapping(GarbageCollectorState& state, ObjectMapping& mapping)
{
    // The two reserved keys stand for free and erased slots and have to be set before the first
    // insert.
    mapping.SetEmptyKey(-1);
    mapping.SetDeletedKey(-2);
    for (size_t i = 0; i < state.entries.size(); ++i)
        if ((state.entries[i].word & kEntryMarked) == 0)
            mapping.Insert({state.entries[i].object->GetInstanceID(), static_cast<int>(i)});
    // The state only borrows the mapping, which lives in UnloadUnusedAssets until the run ends.
    state.objectMapping = &mapping;
}

void MarkScriptObjectFrom(ScriptingObjectPtr root, void* context)
{
    // Has the signature of the coroutine visitor, so the collector travels as the context. What
    // the scan finds comes back through OnReachableScriptObjects.
    auto& collector = *static_cast<GenericSlowGarbageCollector*>(context);
    if (root != nullptr)
        g_ScriptReachabilityCalls->fromRoot(root, collector.GetReachability());
}

void MarkGameObjectOf(GenericSlowGarbageCollector& collector, const Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    collector.MarkObject(gameObject != nullptr ? gameObject->GetInstanceID() : 0);
}

void ProcessEntry(GenericSlowGarbageCollector& collector, int index)
{
    const UnloadEntry entry = collector.GetState().entries[index];
    Object& object = *entry.object;
    switch (entry.GetClassID())
    {
        case ClassID(GameObject):
            if (entry.IsPersistent())
            {
                // Reaching a persistent game object keeps all its components, so it is not left
                // with some of them deleted.
                const auto& gameObject = static_cast<GameObject&>(object);
                for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                    collector.MarkObject(gameObject.GetComponentAtIndex(i).GetInstanceID());
            }
            break;
        case ClassID(Transform):
        {
            auto& transform = static_cast<Transform&>(object);
            // Game objects that are not persistent are not in the table, so looking them up would
            // find nothing.
            if (entry.IsPersistent())
                MarkGameObjectOf(collector, transform);
            // Marking goes both down and up: reaching the middle transform of a chain of three
            // keeps the child and the parent, and through them the rest of the hierarchy.
            for (Transform* child : transform.GetChildren())
                collector.MarkObject(child->GetInstanceID());
            Transform* parent = transform.GetParent();
            collector.MarkObject(parent != nullptr ? parent->GetInstanceID() : 0);
            break;
        }
        case ClassID(MonoBehaviour):
        {
            auto& behaviour = static_cast<Component&>(object);
            if (entry.IsPersistent())
                MarkGameObjectOf(collector, behaviour);
            // Script components do not go through the transfer below. What their fields refer to
            // is found by the managed scan, so a run without scripts follows only the game object.
            if (!collector.GetState().includeScripts || collector.GetReachability() == nullptr)
                break;
            if (g_UnloadScriptingHooks->scriptInstanceID != nullptr)
                collector.MarkObject(g_UnloadScriptingHooks->scriptInstanceID(&behaviour));
            MarkScriptObjectFrom(
                reinterpret_cast<ScriptingObjectPtr>(behaviour.GetCachedScriptingObject()),
                &collector);
            if (g_UnloadScriptingHooks->forEachCoroutineObject != nullptr)
                g_UnloadScriptingHooks->forEachCoroutineObject(&behaviour, &MarkScriptObjectFrom,
                                                               &collector);
            break;
        }
        // MeshRenderer (23), MeshFilter (33), MeshCollider (64) and BoxCollider
        // (65) mark their references directly once their classes exist; until
        // then the transfer below visits them. Materials register a marker.
        default:
            // A marker replaces the transfer entirely, so it must mark every reference that should
            // keep something alive.
            if (UnloadDependencyMarker marker = FindDependencyMarker(entry.GetClassID()))
                marker(object, collector);
            else
                object.VirtualTransfer(collector.GetTransfer());
            break;
    }
}

void MarkObjects(GarbageCollectorState& state)
{
    // Managers join the roots whatever their flags; those already marked are passed over by the
    // lookup.
    ManagerContext& context = GetManagerContext();
    for (Object* manager : context.managers)
        if (manager != nullptr)
            MarkRoot(state, manager->GetInstanceID());

    GenericSlowGarbageCollector collector(state);
    // An entry is queued at most once, so this capacity is enough for the whole marking.
    collector.GetMarkStack().reserve(state.entries.size());

    ScriptingClassPtr engineObjectClass =
        state.includeScripts && g_UnloadScriptingHooks->engineObjectClass != nullptr
            ? g_UnloadScriptingHooks->engineObjectClass()
            : nullptr;
    if (engineObjectClass != nullptr && g_ScriptReachabilityCalls->begin != nullptr)
    {
        // The batch size is at least 1 even when no object is loaded.
        collector.SetReachability(g_ScriptReachabilityCalls->begin(
            engineObjectClass, std::max(state.objectCountAtStart, 1),
            &GenericSlowGarbageCollector::OnReachableScriptObjects, &collector));
        g_ScriptReachabilityCalls->fromStatics(collector.GetReachability());
    }

    dynamic_array<int>& stack = collector.GetMarkStack();
    // The root list must be complete here. With 3 roots the loop takes indices 2, 1 and 0, then
    // gets -1 and stops; everything reached from one root is processed before the next is taken.
    state.rootsLeft.store(static_cast<int>(state.roots.size()));
    for (;;)
    {
        const int taken = state.rootsLeft.fetch_sub(1) - 1;
        if (taken < 0)
            break;
        ProcessEntry(collector, state.roots[taken]);
        while (!stack.empty())
        {
            const int index = stack.back();
            stack.pop_back();
            ProcessEntry(collector, index);
        }
    }

    if (collector.GetReachability() != nullptr)
        g_ScriptReachabilityCalls->end(collector.GetReachability());
    // The state has been ended, so clearing the pointer keeps later calls from using it.
    collector.SetReachability(nullptr);

    // Marking must leave the set of objects alone: the table holds raw pointers, and an object
    // loaded meanwhile has no entry. A difference is only reported; deletion still follows.
    if (Object::GetLoadedObjectCount() != state.objectCountAtStart)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily "
                    "cause deadlocks or crashes.");
}

void DeleteObjects(GarbageCollectorState& state)
{
    // IDs are collected before any script is notified, because the handlers may run script code
    // that destroys objects, after which the table's pointers could no longer be followed.
    dynamic_array<int> unused(kMemTempAlloc);
    dynamic_array<int> behaviours(kMemTempAlloc);
    for (const UnloadEntry& entry : state.entries)
    {
        if ((entry.word & kEntryMarked) != 0)
            continue;
        unused.push_back(entry.object->GetInstanceID());
        if (entry.GetClassID() == ClassID(MonoBehaviour))
            behaviours.push_back(entry.object->GetInstanceID());
    }
    // Each ID is looked up again, so a behaviour destroyed by an earlier handler is skipped.
    if (g_UnloadScriptingHooks->unloadNotification != nullptr)
        for (int instanceID : behaviours)
            if (Object* behaviour = Object::IDToPointer(instanceID))
                g_UnloadScriptingHooks->unloadNotification(behaviour);
    DeleteObjectsByID(unused.data(), static_cast<int>(unused.size()));
}

float Milliseconds(uint64_t ticks)
{
    // Goes through seconds: 2500000 nanoseconds become 0.0025 and then 2.5.
    return static_cast<float>(static_cast<double>(TicksToNanoseconds(ticks)) * 1e-9) * 1000.0f;
}
}  // namespace

GenericSlowGarbageCollector::GenericSlowGarbageCollector(GarbageCollectorState& state)
    : m_State(state), m_MarkStack(kMemDynamicArray), m_Transfer(kVisitReferencesOptions, false)
{
    // Connects the transfer to this collector: each reference visited calls RemapID and so
    // MarkObject. The transfer refers to this object, which therefore must stay where it is.
    m_Transfer.SetGenerateIDFunctor(this);
}

int GenericSlowGarbageCollector::GenerateInstanceID(int instanceID, uint32_t)
{
    MarkObject(instanceID);
    // The same ID goes back to the transfer, so the walk leaves the reference unchanged.
    return instanceID;
}

void GenericSlowGarbageCollector::MarkObject(int instanceID)
{
    // Goes to the mark stack and not to the roots, whose count is fixed once marking runs.
    MarkInto(m_State, instanceID, m_MarkStack);
}

void GenericSlowGarbageCollector::OnReachableScriptObjects(ScriptingObjectPtr* objects,
                                                           int32_t count, void* userData)
{
    auto& collector = *static_cast<GenericSlowGarbageCollector*>(userData);
    for (int32_t i = 0; i < count; ++i)
        collector.MarkObject(g_ScriptReachabilityCalls->instanceID(objects[i]));
}

constinit CallTable<ScriptReachabilityCalls> g_ScriptReachabilityCalls{"ScriptReachabilityCalls"};

void SetDependencyMarker(int classID, UnloadDependencyMarker marker)
{
    for (int i = 0; i < s_MarkerCount; ++i)
        if (s_Markers[i].classID == classID)
        {
            // Removal moves the last marker into the gap: from A, B, C, removing A leaves C, B.
            if (marker != nullptr)
                s_Markers[i].marker = marker;
            else
                s_Markers[i] = s_Markers[--s_MarkerCount];
            return;
        }
    TAVIX_ASSERT(s_MarkerCount < kMaxDependencyMarkers);
    // When the table is full the new marker is not stored, and the class keeps using its transfer
    // or a base class's marker.
    if (marker != nullptr && s_MarkerCount < kMaxDependencyMarkers)
        s_Markers[s_MarkerCount++] = {classID, marker};
}

constinit CallTable<UnloadScriptingHooks> g_UnloadScriptingHooks{"UnloadScriptingHooks"};

void UnloadUnusedAssets(bool includeScripts)
{
    const uint64_t start = HostGetTicks();
    GarbageCollectorState state(Object::GetLoadedObjectCount());
    state.includeScripts = includeScripts;

    FindLiveObjects(state);
    const uint64_t found = HostGetTicks();

    // Room for twice the entries is requested, 1000 for 500 of them. The mapping is built only
    // after FindLiveObjects, whose removals change indices.
    ObjectMapping mapping(state.entries.size() * 2, kMemGarbageCollector);
    CreateObjectMapping(state, mapping);
    const uint64_t mapped = HostGetTicks();

    MarkObjects(state);
    const uint64_t marked = HostGetTicks();

    DeleteObjects(state);
    const uint64_t deleted = HostGetTicks();

    const int loaded = Object::GetLoadedObjectCount();
    // The count is a difference of totals, 1200 before and 950 after giving 250, so it includes
    // objects that script handlers created or destroyed.
    PrintfConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                  state.objectCountAtStart - loaded, loaded);
    PrintfConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: "
                  "%f ms  DeleteObjects: %f ms)\n\n",
                  Milliseconds(deleted - start), Milliseconds(found - start),
                  Milliseconds(mapped - found), Milliseconds(marked - mapped),
                  Milliseconds(deleted - marked));
}
