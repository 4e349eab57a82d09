#pragma once
// The operations of the scene road on the preload manager's queue. A scene
// load reads the shared-assets file's preload list, the shared assets and the
// scene's own objects on the loading thread (progress up to 0.9), the main
// thread integrates textures, meshes, clips, materials and sprites in slices,
// and activation then replaces (single), adds (additive) or sets up (first
// scene) the world. A single load queues an unload of unused assets behind it.

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Streaming/LoadOperation.h"

// Classes integrated one by one through the integration queue instead of
// waking with the scene.
bool IsTimeSlicedIntegrationClass(int classID);

class LoadSceneOperation : public LoadOperation
{
public:
    LoadSceneOperation(const EngineString& levelPath, const EngineString& assetsPath,
                       int levelIndex, int loadMode, bool mustFinishImmediately);

    bool GetSceneActivationAllowed() override { return m_SceneActivationAllowed.load(); }
    void SetSceneActivationAllowed(bool allowed) override
    {
        m_SceneActivationAllowed.store(allowed);
    }
    bool MustFinishImmediately() override { return m_MustFinishImmediately; }
    void Perform() override;
    void IntegrateMainThread() override;

    int GetLoadMode() const { return m_LoadMode; }

private:
    // The shared-assets file's preload list, expanded and ordered.
    void CollectPreloadList();

    std::atomic<bool> m_SceneActivationAllowed{true};
    dynamic_array<int> m_PreloadInstanceIDs;
    int m_LevelIndex;
    EngineString m_LevelPath;
    EngineString m_AssetsPath;
    int m_LoadMode;
    bool m_MustFinishImmediately;
    AwakeFromLoadQueue m_AwakeQueue;
};

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool unloadFlag) : m_UnloadFlag(unloadFlag) {}

    // Closes serialized files from which nothing is loaded.
    void Perform() override;
    // Destroys the assets nothing references.
    void IntegrateMainThread() override;
    bool MayOverlapIntegration() override { return false; }

private:
    bool m_UnloadFlag;
};

// Queued; the result holds the creator's reference. loadMode is a
// SceneLoadMode; a single load also queues an unload of unused assets.
LoadSceneOperation* CreateLoadSceneOperation(const EngineString& levelPath,
                                             const EngineString& assetsPath, int levelIndex,
                                             int loadMode, bool mustFinishImmediately);
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool unloadFlag);

// A level by name (index -1) or build index, loaded single or additive in the
// background. Null, with the level loader's report, when the build has no such
// level. The result holds the creator's reference.
LoadSceneOperation* LoadLevelAsync(const EngineString& name, int index, bool additive,
                                   bool mustFinishImmediately);
