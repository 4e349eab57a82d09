#include "Runtime/Streaming/SceneLoadOperation.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/AssetBundleManager.h"
#include "Runtime/Streaming/PreloadData.h"
#include "Runtime/Streaming/ProceduralLoadCalls.h"

bool IsTimeSlicedIntegrationClass(int classID)
{
    return IsEarlyIntegrationClass(classID) || IsDerivedFromClassID(classID, ClassID(Material)) ||
           IsDerivedFromClassID(classID, ClassID(Sprite));
}

LoadSceneOperation::LoadSceneOperation(const EngineString& levelPath,
                                       const EngineString& assetsPath, int levelIndex, int loadMode,
                                       bool mustFinishImmediately)
    : m_PreloadInstanceIDs(kMemSerialization), m_LevelIndex(levelIndex), m_LevelPath(levelPath),
      m_AssetsPath(assetsPath), m_LoadMode(loadMode),
      m_MustFinishImmediately(mustFinishImmediately), m_AwakeQueue(kMemSerialization)
{
}

void LoadSceneOperation::CollectPreloadList()
{
    PersistentManager& manager = GetPersistentManager();
    const int instanceID = manager.PathIDToInstanceID(m_AssetsPath.c_str(), 1);
    Object::LockObjectMap();
    Object* object = Object::IDToPointer(instanceID);
    Object::UnlockObjectMap();
    if (object == nullptr)
        object = manager.ReadObjectThreaded(instanceID);
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(PreloadData)))
        return;
    const PreloadData& preload = static_cast<const PreloadData&>(*object);
    for (const PPtr<Object>& asset : preload.m_Assets)
        m_PreloadInstanceIDs.push_back(asset.GetInstanceID());
    AssetBundleManager::NameList dependencies(preload.m_Dependencies.begin(),
                                              preload.m_Dependencies.end());
    GetAssetBundleManager().BuildPreloadList(dependencies, m_PreloadInstanceIDs, false);
}

void LoadSceneOperation::Perform()
{
    // Nothing of a scene that cannot play is loaded: the player ends.
    if (SceneSharedAssetsMissing(m_LevelPath, m_AssetsPath))
    {
        SetProgress(kMaxProgress);
        return;
    }
    BeginProceduralLoadBatch();
    PersistentManager& manager = GetPersistentManager();
    if (!m_AssetsPath.empty())
        CollectPreloadList();

    // The scene's objects in file order; those not integrated in slices wake
    // with the scene.
    const std::string levelPath(m_LevelPath.c_str());
    dynamic_array<int64_t> kept(kMemTempAlloc);
    dynamic_array<int> awakePositions(kMemTempAlloc);
    if (!m_LevelPath.empty())
    {
        manager.Lock();
        dynamic_array<int64_t> pathIDs(kMemTempAlloc);
        dynamic_array<int> classIDs(kMemTempAlloc);
        manager.GetAllFileIDsAndClassIDs(levelPath, pathIDs, classIDs);
        for (size_t i = 0; i < pathIDs.size(); ++i)
        {
            const int classID = classIDs[i];
            if (!IsLoadedWithScene(classID, SceneLoadMode(m_LoadMode)))
                continue;
            if (!IsTimeSlicedIntegrationClass(classID))
                awakePositions.push_back(int(kept.size()));
            kept.push_back(pathIDs[i]);
        }
        manager.Unlock();
        const std::string error = manager.GetStreamErrorMessage(levelPath);
        if (!error.empty())
            ErrorString(error.c_str());
    }

    LoadProgress progress;
    SetupLoadProgress(progress, float(m_PreloadInstanceIDs.size() + kept.size()));
    manager.LoadObjectsThreaded(m_PreloadInstanceIDs.data(), int(m_PreloadInstanceIDs.size()),
                                progress);
    if (!m_AssetsPath.empty())
    {
        // Shared assets that cannot be read leave the scene's references to
        // them null; the scene loads regardless.
        dynamic_array<int> assetIDs(kMemTempAlloc);
        static_cast<void>(manager.LoadFileCompletelyThreaded(m_AssetsPath.c_str(), nullptr,
                                                             assetIDs, -1, 0, progress));
    }
    ExtractThreadedObjects();

    manager.Lock();
    if (!kept.empty())
    {
        // Fresh instance IDs: a scene's objects are new objects on every load.
        // A scene file that cannot be read gives no IDs, and nothing wakes.
        dynamic_array<int> sceneIDs(kMemTempAlloc);
        if (manager.LoadFileCompletelyThreaded(levelPath, kept.data(), sceneIDs, int(kept.size()),
                                               PersistentManager::kLoadFlagFreshInstanceIDs,
                                               progress) == FileLoadResult::kLoaded)
        {
            dynamic_array<int> awakeIDs(kMemTempAlloc);
            for (int position : awakePositions)
                awakeIDs.push_back(sceneIDs[size_t(position)]);
            manager.ExtractAwakeObjects(awakeIDs.data(), int(awakeIDs.size()), m_AwakeQueue);
        }
    }
    ExtractThreadedObjects();
    for (const EngineString* path : {&m_LevelPath, &m_AssetsPath})
        if (!path->empty() && !manager.IsPathKeptLoaded(path->c_str()))
            manager.UnloadStream(path->c_str(), false);
    manager.Unlock();
    SetProgress(kMaxProgress);
}

void LoadSceneOperation::IntegrateMainThread()
{
    LoadOperation::IntegrateMainThread();
    CompleteSceneLoad(SceneLoadMode(m_LoadMode), m_LevelIndex, m_LevelPath, m_AwakeQueue);
    m_PreloadInstanceIDs.clear();
    m_AwakeQueue.Clear();
    SetProgress(1.0f);
}

void UnloadUnusedAssetsOperation::Perform()
{
    GetPersistentManager().UnloadUnusedStreams();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    UnloadUnusedAssets(m_UnloadFlag);
    SetProgress(1.0f);
}

LoadSceneOperation* CreateLoadSceneOperation(const EngineString& levelPath,
                                             const EngineString& assetsPath, int levelIndex,
                                             int loadMode, bool mustFinishImmediately)
{
    auto* operation =
        new LoadSceneOperation(levelPath, assetsPath, levelIndex, loadMode, mustFinishImmediately);
    GetPreloadManager().AddToQueue(operation);
    if (loadMode == kSceneLoadSingle)
        CreateUnloadUnusedAssetsOperation(true)->Release();
    return operation;
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool unloadFlag)
{
    auto* operation = new UnloadUnusedAssetsOperation(unloadFlag);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

LoadSceneOperation* LoadLevelAsync(const EngineString& name, int index, bool additive,
                                   bool mustFinishImmediately)
{
    EngineString levelPath, assetsPath;
    int resolvedIndex;
    if (!FindLevelToLoad(name, index, levelPath, assetsPath, resolvedIndex))
        return nullptr;
    return CreateLoadSceneOperation(levelPath, assetsPath, resolvedIndex,
                                    additive ? kSceneLoadAdditive : kSceneLoadSingle,
                                    mustFinishImmediately);
}
