#pragma once
// NavMeshSettings: the per-scene manager (slot 23) through which a scene names
// its navigation data. When the scene loads, the settings hand the data to the
// navigation mesh manager and remember the surface under the scene's name;
// scenes loaded additively merge their data into the active scene's settings,
// and destroying the settings unloads everything they loaded. Its class
// initialisation makes the navigation mesh manager, its cleanup destroys it.
//
// NavMeshObsolete: the asset of an older navigation data format, kept only so
// that old files load; a scene still naming one is told to rebake.

#include <map>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/PPtr.h"

class NavMeshData;

class NavMeshSettings : public LevelGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit NavMeshSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // Create and destroy the navigation mesh manager.
    static void InitializeClass();
    static void CleanupClass();

    // Unloads what these settings loaded.
    void CleanupBeforeDestroy() override;
    // The only live settings load their scene's data, or clear the manager
    // when the scene has none.
    void OnAfterLoad(AwakeMode awakeMode) override;
    bool HasSceneData() const override;

    // Loads the data under the scene name unless the name is loaded already.
    void AddNavMeshData(const EngineString& sceneName, const PPtr<NavMeshData>& data);
    // Takes over the other settings' data under the scene name and clears
    // their reference.
    void MergeLoadedSettings(const EngineString& sceneName, NavMeshSettings& other);
    void UnloadAll();

    const PPtr<NavMeshData>& GetNavMeshData() const { return m_NavMeshData; }
    void SetNavMeshData(const PPtr<NavMeshData>& data) { m_NavMeshData = data; }
    // The surface loaded under each scene name.
    const std::map<EngineString, int>& GetLoadedSurfaces() const { return m_LoadedSurfaces; }

    // The number of live settings objects.
    static int GetLiveCount();

protected:
    ~NavMeshSettings() override;

private:
    PPtr<NavMeshData> m_NavMeshData;
    std::map<EngineString, int> m_LoadedSurfaces;
    bool m_Counted;
};

NavMeshSettings* GetNavMeshSettings();

class NavMeshObsolete : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(NavMeshObsolete, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit NavMeshObsolete(MemLabelIdentifier label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }

protected:
    ~NavMeshObsolete() override = default;
};

class AwakeFromLoadQueue;
// The navigation module's call before the loaded objects of a scene awaken:
// an additive load (modes 1 and 5) merges the loaded scene's settings into the
// current ones and destroys them.
void MergeAdditiveSceneNavMeshSettings(const char* sceneName, AwakeFromLoadQueue& queue,
                                       int loadMode);
