/*
 * Fills and serves one shared table of manager objects, indexed by slot, beside a table of the
 * class ID that belongs in each slot. InitManagerContext has to run first, because the fill
 * routines look managers up by those class IDs. At start-up managers are found through a
 * class-sorted list of the main data file, while validation and the rebind after a scene load
 * search the live objects instead. A null entry means an empty slot, and a slot whose class ID is
 * -1 is left null by these fills. The table holds plain pointers, so emptying or overwriting a
 * slot destroys nothing.
 */
#include "Runtime/ObjectModel/ManagerContext.h"

#include <algorithm>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Zero-initialised before any code runs: every slot starts empty.
ManagerContext s_Context;

// The index is the slot number, so the order must follow ManagerContextSlot: entry 9,
// "PhysicsManager", names the class for kPhysicsManagerSlot = 9. A name inserted in the middle
// would shift the class of all slots after it.
const char* const kSlotClassNames[kManagerSlotCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "MonoManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshAreas",
    "Physics2DSettings",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "SceneSettings",
    "RenderSettings",
    "HaloManager",
    "LightmapSettings",
    "NavMeshSettings",
};

// The global managers loaded before graphics start, in this order.
const int kPreloadSlots[] = {
    kPlayerSettingsSlot,          kInputManagerSlot,    kBuildSettingsSlot,
    kGraphicsSettingsSlot,        kQualitySettingsSlot, kRuntimeInitializeOnLoadManagerSlot,
    kCloudWebServicesManagerSlot,
};

// The global managers of a data file, sorted by class ID.
struct ManagerFileEntry
{
    int classID;
    int instanceID;
};
using ManagerFileMap = dynamic_array<ManagerFileEntry>;

// Lists the file's objects and keeps those whose class derives from GlobalGameManager. Only
// instance IDs are stored; the objects themselves are fetched later by FindLoadedManager.
void CollectGlobalManagersInFile(const char* path, ManagerFileMap& map)
{
    dynamic_array<int64_t> pathIDs(kMemTempAlloc);
    dynamic_array<int> classIDs(kMemTempAlloc);
    PersistentManager* manager = GetPersistentManagerPtr();
    // The map stays empty here, so later lookups in it give null and the callers treat the
    // managers as missing.
    if (manager == nullptr)
        return;
    // One lock covers both the listing and the ID translation in the loop. A return added before
    // Unlock would leave the manager locked.
    manager->Lock();
    manager->GetAllFileIDsAndClassIDs(path, pathIDs, classIDs);
    // The arrays run in parallel: entry i of both describes the same object. The shorter one ends
    // the loop.
    for (size_t i = 0; i < pathIDs.size() && i < classIDs.size(); ++i)
    {
        int classID = classIDs[i];
        // The range test comes first, so IsDerivedFromClassID sees only IDs from 0 to
        // kClassIDCount - 1.
        if (classID < 0 || classID >= kClassIDCount ||
            !IsDerivedFromClassID(classID, ClassID(GlobalGameManager)))
            continue;
        map.push_back(ManagerFileEntry{classID, manager->PathIDToInstanceID(path, pathIDs[i])});
    }
    manager->Unlock();
    // Stable: of two managers of one class the first listed is found.
    std::stable_sort(map.begin(), map.end(),
                     [](const ManagerFileEntry& a, const ManagerFileEntry& b)
                     { return a.classID < b.classID; });
}

// The manager of the class in the file, loaded when needed; null when the file
// has none or it cannot be loaded.
Object* FindLoadedManager(const ManagerFileMap& map, int classID)
{
    const ManagerFileEntry* it =
        std::lower_bound(map.begin(), map.end(), classID,
                         [](const ManagerFileEntry& e, int id) { return e.classID < id; });
    // lower_bound gives the first entry that is not below classID, which may belong to another
    // class. With listed classes 5, 11, 11 and 20, a search for 11 stops at the first 11, but a
    // search for 12 stops at 20 and has to be turned down here.
    if (it == map.end() || it->classID != classID)
        return nullptr;
    return InstanceIDToObjectThreadSafe(it->instanceID, 0);
}

// A manager made from code with its default values.
Object* CreateManagerFromCode(int classID)
{
    Object* manager = CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    // Default values are set before OnAfterLoad, so the after-load step works on a filled-in
    // object.
    manager->Reset();
    manager->OnAfterLoad(kDefaultAwakeFromLoad);
    manager->SetName(Object::ClassIDToName(classID));
    return manager;
}

// Names the file and why a slot's manager is not in it.
void ReportUnplacedManager(const ManagerFileMap& map, const char* path, int slot, int classID)
{
    if (classID == -1)
    {
        PrintfConsole("The file '%s' cannot give global game manager #%i: no class is "
                      "registered for it.\n",
                      path, slot);
        return;
    }
    const char* name = Object::ClassIDToName(classID);
    // The 0 is a filler instance ID; the comparison looks at class IDs only.
    const bool listed = std::binary_search(map.begin(), map.end(), ManagerFileEntry{classID, 0},
                                           [](const ManagerFileEntry& a, const ManagerFileEntry& b)
                                           { return a.classID < b.classID; });
    // A listed manager that loads can still end up here, because the preload refuses an object
    // whose actual class does not derive from the slot's class. The last branch is for a listed
    // object that could not be fetched.
    if (!listed)
        PrintfConsole("The file '%s' holds no %s.\n", path, name);
    else if (Object* found = FindLoadedManager(map, classID))
        PrintfConsole("The %s in the file '%s' is a %s.\n", name, path,
                      Object::ClassIDToName(found->GetClassID()));
    else
        PrintfConsole("The %s in the file '%s' could not be read.\n", name, path);
}

using ManagerList = dynamic_array<Object*>;

void FindAllManagers(ManagerList& managers)
{
    Object::FindAllDerivedObjects(ClassID(GameManager), &managers, false);
}
}  // namespace

// The first loop marks all slots as having no class before the first name is looked up. A slot
// still at -1 after the second loop is skipped by validation and kept null by the rebind.
void InitManagerContext()
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        s_Context.managerClassIDs[slot] = -1;
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        s_Context.managerClassIDs[slot] = Object::NameToClassID(kSlotClassNames[slot]);
}

// Forgets the pointers only: the objects live on and the class IDs stay, so the slots can be
// filled again without another InitManagerContext.
void ClearManagerContext()
{
    for (Object*& manager : s_Context.managers)
        manager = nullptr;
}

ManagerContext& GetManagerContext()
{
    return s_Context;
}

Object* GetManagerFromContext(int slot)
{
    return s_Context.managers[slot];
}

Object* GetManagerPtrFromContext(int slot)
{
    return s_Context.managers[slot];
}

bool IsManagerInContext(int slot)
{
    return s_Context.managers[slot] != nullptr;
}

// The class is not compared with the slot's class ID. A later validation or rebind overwrites
// whatever was stored here with what it finds among the live objects.
void SetManagerInContext(int slot, Object* manager)
{
    s_Context.managers[slot] = manager;
}

// Stops at the first manager that cannot be placed: the slots before it stay filled, its own
// becomes null and the later ones are not touched. Unlike PlayerLoadGlobalManagers, nothing is
// created from code here, so a missing manager or an unregistered class is a failure.
EngineString PlayerPreloadGlobalManagers(const char* mainDataPath)
{
    ManagerFileMap map(kMemTempAlloc);
    CollectGlobalManagersInFile(mainDataPath, map);
    for (int i = 0; i < static_cast<int>(sizeof(kPreloadSlots) / sizeof(kPreloadSlots[0])); ++i)
    {
        int slot = kPreloadSlots[i];
        int classID = s_Context.managerClassIDs[slot];
        Object* manager = classID != -1 ? FindLoadedManager(map, classID) : nullptr;
        // An object of another class never enters the slot.
        if (manager != nullptr && !IsDerivedFromClassID(manager->GetClassID(), classID))
            manager = nullptr;
        s_Context.managers[slot] = manager;
        if (manager == nullptr)
        {
            ReportUnplacedManager(map, mainDataPath, slot, classID);
            // Both the slot and the position in kPreloadSlots are given: a missing BuildSettings
            // reads "#10   i=2".
            return FormatString("Could..... not preload global game manager #%i   i=%i", slot, i);
        }
    }
    return EngineString();
}

// Works in two steps: the loop makes sure that an object exists for the global slots with a
// registered class, then ValidateGlobalManagers rebuilds the table from the live objects. The
// slots written in the loop are therefore provisional.
EngineString PlayerLoadGlobalManagers(const char* mainDataPath)
{
    ManagerFileMap map(kMemTempAlloc);
    CollectGlobalManagersInFile(mainDataPath, map);
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        int classID = s_Context.managerClassIDs[slot];
        if (classID == -1)
        {
            s_Context.managers[slot] = nullptr;
            continue;
        }
        Object* manager = FindLoadedManager(map, classID);
        // A manager missing from the file is not an error at this point. If creation fails as
        // well, the slot stays null and validation reports the class as missing.
        if (manager == nullptr)
        {
            manager = CreateManagerFromCode(classID);
            PrintfConsole("Loading manager failed, creating from code %d\n", classID);
        }
        s_Context.managers[slot] = manager;
    }

    EngineString error = ValidateGlobalManagers();
    if (!error.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", error.c_str());
    // Reached only when validation found no error. Exactly one of the two calls runs, depending on
    // whether a persistent manager exists.
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReserveLowInstanceIDs();
    else
        Object::SkipReservedRuntimeIDs();
    return EngineString();
}

// Recomputes all 24 slots, the level slots included, and discards what they held. The error text
// grows in slot order: two TagManagers and no TimeManager give " Too many instances of TagManager
// Missing TimeManager".
EngineString ValidateGlobalManagers()
{
    ManagerList managers(kMemTempAlloc);
    FindAllManagers(managers);

    EngineString error;
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
    {
        int classID = s_Context.managerClassIDs[slot];
        s_Context.managers[slot] = nullptr;
        if (classID == -1)
            continue;
        Object* found = nullptr;
        int count = 0;
        for (Object* manager : managers)
        {
            // An object of a derived class counts too, while RebindManagerContext accepts the
            // exact class only.
            if (IsDerivedFromClassID(manager->GetClassID(), classID))
            {
                found = manager;
                ++count;
            }
        }
        // With several candidates the slot stays null instead of taking one of them.
        if (count == 1)
        {
            s_Context.managers[slot] = found;
            continue;
        }
        // Level managers come with scenes, so none or several of them leave the slot empty without
        // an error.
        if (slot >= kGlobalManagerSlotCount)
            continue;
        error += count == 0 ? " Missing " : " Too many instances of ";
        error += Object::ClassIDToName(classID);
    }
    return error;
}

void RebindManagerContext(AwakeFromLoadQueue& queue)
{
    // The scene's managers awake before the slots are rebound. Emptying the bucket keeps a later
    // pass over the queue from awakening them a second time.
    queue.AwakeBucket(0, kDidLoadFromDisk);
    queue.ClearBucket(0);

    ManagerList managers(kMemTempAlloc);
    FindAllManagers(managers);
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
    {
        int classID = s_Context.managerClassIDs[slot];
        if (classID == -1)
        {
            s_Context.managers[slot] = nullptr;
            continue;
        }
        // With instance IDs 7 (made at run time), 30 and 12 (both from a file) in that order, the
        // choice moves from 7 to 30, because a persistent object wins, and then to 12, the lower
        // ID of two persistent ones. Any other order also ends at 12.
        Object* chosen = nullptr;
        int count = 0;
        for (Object* manager : managers)
        {
            if (manager->GetClassID() != classID)
                continue;
            ++count;
            // The choice must not depend on where objects lie in memory.
            if (chosen == nullptr || (manager->IsPersistent() && !chosen->IsPersistent()) ||
                (manager->IsPersistent() == chosen->IsPersistent() &&
                 manager->GetInstanceID() < chosen->GetInstanceID()))
                chosen = manager;
        }
        // Creation may return null, which leaves the slot empty. Duplicates are only reported; the
        // ones not chosen stay alive.
        if (count == 0)
            chosen = CreateManagerFromCode(classID);
        else if (count > 1)
            ErrorString(FormatString("Multiple managers are loaded of type: %s",
                                     Object::ClassIDToName(classID))
                            .c_str());
        s_Context.managers[slot] = chosen;
    }
}

void CollectLevelManagerIDs(dynamic_array<int, alignof(int)>& instanceIDs)
{
    for (Object* manager : s_Context.managers)
        if (manager != nullptr &&
            IsDerivedFromClassID(manager->GetClassID(), ClassID(LevelGameManager)))
            instanceIDs.push_back(manager->GetInstanceID());
}

// IDs are gathered before the first object is destroyed, and each one is turned into a pointer
// only when its turn comes, so no pointer is held across the destruction of another manager.
void DestroyLevelManagers()
{
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    CollectLevelManagerIDs(instanceIDs);
    for (int instanceID : instanceIDs)
        DestroyObjectImmediate(Object::IDToPointer(instanceID));
}
