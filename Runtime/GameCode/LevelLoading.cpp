/*
 * Resolves levels to files, reads a scene on the calling thread and swaps or adds it to the
 * running world. LoadSceneSynchronously reads the objects into an awake queue and hands it to
 * CompleteSceneLoad, which picks the ending for the load mode. Each ending registers the queued
 * objects before it awakens them; a single load first destroys the old world except the survivors
 * recorded by AddSurvivor. What was loaded is kept in one LevelState, which the getters read.
 * Build settings and the GI manager are reached through function pointers that may be null.
 */
#include "Runtime/GameCode/LevelLoading.h"

#include <atomic>
#include <string>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/HighResolutionTime.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/IAudio.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/DataFolderFiles.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"

namespace
{
// Objects marked so that DestroyWorldObjects passes them over.
constexpr int kSurvivorHideFlag = kHideFlagDontSaveInEditor;

struct LevelState
{
    // Negative when the scene did not come from the build's list; 0 is a valid level.
    int loadedLevelIndex = -1;
    EngineString loadedLevelPath;
    // Instance IDs rather than pointers, so an object destroyed in the meantime leaves a stale ID
    // that resolves to null. CompleteSingleSceneLoad prunes these.
    dynamic_array<int> survivors{kMemDynamicArray};
    bool loadedByName = false;
    EngineString loadedLevelName;
    EngineString pendingLevelName;
};

LevelState* s_Level = nullptr;
// Static storage, so the entries are null until the build settings fill them in; callers here test
// each one before use.
BuildLevelQueries s_BuildLevels;

// The state exists only between runtime initialization and cleanup. The level functions
// dereference s_Level without a test, so they must not be called outside that span.
InitCleanupRegistration
    s_LevelStateRegistration([](void*) { s_Level = TAVIX_NEW(LevelState, kMemBaseObject)(); },
                             [](void*)
                             {
                                 TAVIX_DELETE(s_Level, kMemBaseObject);
                                 s_Level = nullptr;
                             },
                             0);

bool CarriesSurvivorFlag(const Object& object)
{
    return (object.GetHideFlags() & kSurvivorHideFlag) != 0;
}

// Takes IDs because destroying one object can take others of the list with it; each ID is resolved
// again just before use and skipped when it is gone. With rootsOnly, a game object without a
// Transform counts as a root.
void DestroyLiveGameObjects(const dynamic_array<int>& ids, bool rootsOnly)
{
    for (int id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr || object->GetClassID() != ClassID(GameObject))
            continue;
        if (rootsOnly)
        {
            Transform* transform = static_cast<GameObject*>(object)->GetTransform();
            if (transform != nullptr && transform->GetParent() != nullptr)
                continue;
        }
        DestroyObjectImmediate(object);
    }
}

void SendLevelWasLoaded(int index)
{
    MessageData data;
    data.SetData(index, kMessageParameterInt);
    SendMessageToEveryActiveGameObject(kOnLevelWasLoaded, data);
}

void RunAfterLoadPasses()
{
    GetDelayedCallManager().Update(kDelayedCallAfterSceneLoad);
}

// Runs once the new scene is awake and the old one destroyed, so the script collection can reclaim
// managed objects that only the old scene kept reachable. Renderers are updated before the
// after-load delayed calls, the reverse of the order in IntegrateFirstScene.
void AfterSingleSceneLoad()
{
    GetGlobalCallbacks().sceneLoadCleanup.Invoke();
    if (const auto invalidate = g_PlayerDeviceCalls->invalidateState)
        invalidate();
    ClearLogMessageOnce();
    if (ScriptRuntimeIsInitialized())
        ScriptRuntimeCollect();
    RunFrameStep(FrameStep::UpdateAllRenderers);
    RunAfterLoadPasses();
}
}  // namespace

BuildLevelQueries& GetBuildLevelQueries()
{
    return s_BuildLevels;
}

constinit CallTable<GISceneLoadHooks> g_GISceneLoadHooks{"GISceneLoadHooks"};

// Also forgets the survivors, so objects that must outlive the next single load have to be added
// after this call.
void ResetLevelState(int index)
{
    s_Level->survivors.clear();
    s_Level->loadedLevelIndex = index;
    s_Level->loadedLevelPath.clear();
    s_Level->loadedByName = false;
    s_Level->loadedLevelName.clear();
    s_Level->pendingLevelName.clear();
}

// A null object is recorded as ID 0 and an object added twice is listed twice; nothing is filtered
// here.
void AddSurvivor(Object* object)
{
    s_Level->survivors.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

int GetLoadedLevelIndex()
{
    return s_Level->loadedLevelIndex;
}

// A build index takes precedence over a name. Without the levelName query, an indexed level has an
// empty name.
EngineString GetLoadedLevelName()
{
    if (s_Level->loadedLevelIndex >= 0)
        return s_BuildLevels.levelName != nullptr
                   ? s_BuildLevels.levelName(s_Level->loadedLevelIndex)
                   : EngineString();
    if (s_Level->loadedByName)
        return s_Level->loadedLevelName;
    return EngineString();
}

const EngineString& GetLoadedLevelPath()
{
    return s_Level->loadedLevelPath;
}

EngineString GetCurrentSceneName()
{
    const int index = s_Level->loadedLevelIndex;
    if (index >= 0)
        return s_BuildLevels.levelFile != nullptr ? s_BuildLevels.levelFile(index) : EngineString();
    return s_Level->loadedLevelPath;
}

// Counts recorded entries, not living objects: those destroyed since they were added are included
// until the next single load prunes them.
int GetSurvivorCount()
{
    return static_cast<int>(s_Level->survivors.size());
}

// The outputs are reset first, so a failure leaves both paths empty and the index at -1. Only
// index -1 triggers the lookup by name; if that finds nothing, the index stays -1, no file is
// found and the last error is reported. For example, a name found at 3 yields that level's file,
// the shared-assets name formatted with 3, and resolvedIndex 3.
bool FindLevelToLoad(const EngineString& name, int index, EngineString& levelPath,
                     EngineString& assetsPath, int& resolvedIndex)
{
    levelPath.clear();
    assetsPath.clear();
    resolvedIndex = -1;
    if (index == -1)
        index = s_BuildLevels.levelIndexFromName != nullptr
                    ? s_BuildLevels.levelIndexFromName(name.c_str())
                    : -1;
    EngineString file = index >= 0 && s_BuildLevels.levelFile != nullptr
                            ? s_BuildLevels.levelFile(index)
                            : EngineString();
    if (!file.empty() && IsFileCreated(file.c_str()))
    {
        levelPath = file;
        resolvedIndex = index;
        // Only the name is formed here; whether the file exists, and whether the scene needs it,
        // is settled by SceneSharedAssetsMissing.
        assetsPath = FormatString(kSharedAssetsFileNameFormat, index);
        return true;
    }
    if (!file.empty())
    {
        // In the build's list, but its file is not in the data folder: a damaged
        // or incomplete data folder, named as such.
        const EngineString level = !name.empty() || s_BuildLevels.levelName == nullptr
                                       ? name
                                       : s_BuildLevels.levelName(index);
        ErrorString(FormatString("Level '%s' (%d) couldn't be loaded because its file '%s' is "
                                 "missing from the data folder.",
                                 level.c_str(), index, file.c_str())
                        .c_str());
        return false;
    }
    ErrorString(
        FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the "
                     "build settings.\nTo add a level to the build settings use the menu "
                     "File->Build Settings...",
                     name.c_str(), index)
            .c_str());
    return false;
}

namespace
{
// Set by a scene load on the loading thread, read by the frame.
std::atomic<bool> s_EndsForMissingFile{false};
}  // namespace

// True only if a shared-assets path is given, the file is absent and the scene file refers to it.
// The reference query comes last, so it is skipped whenever the file exists.
bool SceneSharedAssetsMissing(const EngineString& levelPath, const EngineString& assetsPath)
{
    if (assetsPath.empty() || IsFileCreated(assetsPath.c_str()) ||
        !GetPersistentManager().ReferencesFile(levelPath.c_str(), assetsPath.c_str()))
        return false;
    // The exchange sets the flag and returns its previous value in one step, so the error is
    // logged only by the call that first sets it. Nothing clears the flag afterwards.
    if (!s_EndsForMissingFile.exchange(true))
        ErrorString(FormatString("The file '%s', which the scene file '%s' needs, is missing "
                                 "from the data folder: the player ends.",
                                 assetsPath.c_str(), levelPath.c_str())
                        .c_str());
    return true;
}

bool PlayerEndsForMissingFile()
{
    return s_EndsForMissingFile;
}

// Removes non-persistent game objects that lack the survivor flag, then the per-scene managers,
// and announces the unload. Callers that want objects spared must set the flag beforehand, as
// CompleteSingleSceneLoad does.
void DestroyWorldObjects()
{
    uint64_t start = HostGetTicks();
    dynamic_array<int> all(kMemTempAlloc);
    Object::FindAllDerivedObjectIDs(ClassID(GameObject), &all, false);
    dynamic_array<int> doomed(kMemTempAlloc);
    for (int id : all)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && !object->IsPersistent() && !CarriesSurvivorFlag(*object))
            doomed.push_back(id);
    }
    // Roots go first, so whole hierarchies are destroyed from the top. The second pass takes what
    // is still alive, such as a child under a spared parent. With 10 a root, 11 its child and 12 a
    // child of a survivor, the first pass destroys 10; the second skips 11 if it went with 10, and
    // destroys 12.
    DestroyLiveGameObjects(doomed, true);
    DestroyLiveGameObjects(doomed, false);

    dynamic_array<int> managers(kMemTempAlloc);
    CollectLevelManagerIDs(managers);
    for (int id : managers)
        if (Object* manager = Object::IDToPointer(id))
            DestroyObjectImmediate(manager);

    GetGlobalCallbacks().didUnloadScene.Invoke();
    double milliseconds = double(TicksToNanoseconds(HostGetTicks() - start)) * 1e-6;
    PrintfConsole("UnloadTime: %f ms\n", milliseconds);
}

// Expects a queue whose objects are already registered. The callbacks bracket the awakening, so
// listeners can act on the queue before and after it.
void AwakeLoadedObjects(const EngineString& levelPath, AwakeFromLoadQueue& queue, int loadMode)
{
    GetGlobalCallbacks().willAwakeLoadedObjects.Invoke(levelPath.c_str(), queue, loadMode);
    queue.AwakeInOrder(kDidLoadFromDisk, false);
    GetGlobalCallbacks().didAwakeLoadedObjects.Invoke(levelPath.c_str(), queue, loadMode);
}

void CompleteSingleSceneLoad(int index, const EngineString& levelPath, AwakeFromLoadQueue& queue)
{
    // Video textures stop updating with the scene that played them.
    if (IAudio* audio = GetIAudio())
        audio->PauseVideoTextures();
    // Survivors and everything they reference are spared: each gets the
    // survivor flag for the destruction and its own flags back afterwards.
    IDCollectorFunctor::IDSet spared;
    dynamic_array<int>& survivors = s_Level->survivors;
    for (size_t i = 0; i < survivors.size();)
    {
        Object* object = PPtr<Object>(survivors[i]).Deref();
        if (object == nullptr)
        {
            // Removes the entry by moving the last one into its place, and leaves i alone so that
            // the moved entry is examined next. With 5, 7, 9 and 7 destroyed, the list becomes 5,
            // 9 and 9 is looked at in the same slot.
            survivors[i] = survivors.back();
            survivors.pop_back();
            continue;
        }
        CollectReferencedObjectIDs(object, spared);
        ++i;
    }
    struct Marked
    {
        int instanceID;
        int hideFlags;
    };
    dynamic_array<Marked> marked(kMemTempAlloc);
    for (int id : spared)
    {
        Object* object = Object::IDToPointer(id);
        // Objects that already carry the flag are not recorded, so the restoration below leaves it
        // on them.
        if (object == nullptr || CarriesSurvivorFlag(*object))
            continue;
        marked.push_back({id, object->GetHideFlags()});
        object->SetHideFlags(object->GetHideFlags() | kSurvivorHideFlag);
    }

    DestroyWorldObjects();

    // The flag is temporary: left on, it would also spare these objects in later loads that no
    // longer list them as survivors. IDs are resolved again because destruction callbacks may have
    // removed some.
    for (const Marked& entry : marked)
        if (Object* object = Object::IDToPointer(entry.instanceID))
            object->SetHideFlags(entry.hideFlags);

    // Recorded after the old world is gone but before the new objects awaken, so code running in
    // their awakening already reads the new level's index and path.
    s_Level->loadedLevelIndex = index;
    s_Level->loadedLevelPath = levelPath;
    s_Level->loadedByName = false;
    if (index < 0)
    {
        s_Level->loadedByName = true;
        s_Level->loadedLevelName = s_Level->pendingLevelName;
        s_Level->pendingLevelName.clear();
    }

    queue.RegisterObjects();
    // The new scene's managers must take their context slots before awakening, since the old ones
    // were destroyed with the world.
    RebindManagerContext(queue);
    AwakeLoadedObjects(levelPath, queue, kSceneLoadSingle);
    AfterSingleSceneLoad();

    // Sent after awakening, so active game objects of the new scene receive it as well as the
    // survivors.
    SendLevelWasLoaded(index);
    if (g_GISceneLoadHooks->sceneLoaded != nullptr)
        g_GISceneLoadHooks->sceneLoaded(levelPath.c_str());
    GetGlobalCallbacks().didLoadScene.Invoke();
    GetTimeManager().DidLoadLevel();
}

void IntegrateAdditiveScene(const EngineString& levelPath, AwakeFromLoadQueue& queue, int loadMode)
{
    queue.RegisterObjects();
    AwakeLoadedObjects(levelPath, queue, loadMode);
}

// Only the level managers are replaced: existing game objects stay, the level state is not touched
// and no level-loaded message is sent. The scene's path is the main data file's name.
void IntegrateFirstScene(AwakeFromLoadQueue& queue)
{
    DestroyLevelManagers();
    queue.RegisterObjects();
    RebindManagerContext(queue);
    AwakeLoadedObjects(kMainDataFileName, queue, kSceneLoadFirstScene);
    if (g_GISceneLoadHooks->sceneLoaded != nullptr)
        g_GISceneLoadHooks->sceneLoaded(kMainDataFileName);
    RunAfterLoadPasses();
    RunFrameStep(FrameStep::UpdateAllRenderers);
}

void CompleteSceneLoad(SceneLoadMode mode, int index, const EngineString& levelPath,
                       AwakeFromLoadQueue& queue)
{
    switch (mode)
    {
        case kSceneLoadSingle:
            CompleteSingleSceneLoad(index, levelPath, queue);
            break;
        case kSceneLoadAdditive:
            IntegrateAdditiveScene(levelPath, queue, mode);
            break;
        case kSceneLoadFirstScene:
            IntegrateFirstScene(queue);
            break;
    }
}

// Global managers are refused in any mode. In an additive load a class derived from
// LevelGameManager is refused too, unless it is exactly LightmapSettings or NavMeshSettings; a
// GameObject passes because it derives from neither manager class.
bool IsLoadedWithScene(int classID, SceneLoadMode mode)
{
    if (IsDerivedFromClassID(classID, ClassID(GlobalGameManager)))
        return false;
    return mode != kSceneLoadAdditive ||
           !IsDerivedFromClassID(classID, ClassID(LevelGameManager)) ||
           classID == ClassID(LightmapSettings) || classID == ClassID(NavMeshSettings);
}

// The current scene is untouched until CompleteSceneLoad, so both failure returns leave the
// running world in place.
bool LoadSceneSynchronously(const EngineString& levelPath, const EngineString& assetsPath,
                            int index, SceneLoadMode mode)
{
    PersistentManager& manager = GetPersistentManager();
    const std::string level(levelPath.c_str());
    LoadProgress progress;
    dynamic_array<int> ids(kMemTempAlloc);
    if (SceneSharedAssetsMissing(levelPath, assetsPath))
        return false;
    // Shared assets that cannot be read leave the scene's references to them
    // null; the scene loads regardless.
    if (!assetsPath.empty() && IsFileCreated(assetsPath.c_str()))
        static_cast<void>(
            manager.LoadFileCompletelyThreaded(assetsPath.c_str(), nullptr, ids, -1, 0, progress));

    // The scene's own objects, fresh on every load: never the global managers,
    // and in an additive load no level managers but the two every scene keeps.
    dynamic_array<int64_t> pathIDs(kMemTempAlloc);
    // Parallel to pathIDs: the entry at i is the class of the object at i.
    dynamic_array<int> classIDs(kMemTempAlloc);
    // Held from listing the objects until the files are closed. No return lies between, so the
    // unlock is always reached.
    manager.Lock();
    manager.GetAllFileIDsAndClassIDs(level, pathIDs, classIDs);
    dynamic_array<int64_t> kept(kMemTempAlloc);
    for (size_t i = 0; i < pathIDs.size(); ++i)
        if (IsLoadedWithScene(classIDs[i], mode))
            kept.push_back(pathIDs[i]);
    dynamic_array<int> sceneIDs(kMemTempAlloc);
    // A file that lists no objects counts as unreadable, and the load is then not attempted.
    const bool failed = pathIDs.empty() || manager.LoadFileCompletelyThreaded(
                                               level, kept.data(), sceneIDs, int(kept.size()),
                                               PersistentManager::kLoadFlagFreshInstanceIDs,
                                               progress) == FileLoadResult::kFailed;
    // The objects are read: their files close unless kept loaded.
    for (const EngineString* path : {&levelPath, &assetsPath})
        if (!path->empty() && !manager.IsPathKeptLoaded(path->c_str()))
            manager.UnloadStream(path->c_str(), false);
    manager.Unlock();
    if (failed)
    {
        ErrorString(
            FormatString("The level file '%s' could not be read.", levelPath.c_str()).c_str());
        // Shared assets may already have been read, so they are still integrated although the
        // scene failed.
        manager.IntegrateAllThreadedObjects();
        return false;
    }

    AwakeFromLoadQueue queue(kMemTempAlloc);
    // The scene's objects move into their own queue before the general integration, because they
    // must awaken only in CompleteSceneLoad, after a single load has destroyed the old world.
    manager.ExtractAwakeObjects(sceneIDs.data(), int(sceneIDs.size()), queue);
    manager.IntegrateAllThreadedObjects();
    CompleteSceneLoad(mode, index, levelPath, queue);
    return true;
}
