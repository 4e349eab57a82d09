#pragma once
// The registry of asset bundles and the routines the loaders share: the final
// order of a preload list (script assets first, then file by file in
// identifier order, so each file is read front to back and script classes are
// known before the objects that use them), and the "archive:/" folder names of
// downloaded archives. Nothing in the player creates bundles yet, so in the
// player the registry stays empty.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/Serialize/SharedName.h"

class AssetBundle;

class AssetBundleManager
{
public:
    using NameList = std::vector<SharedName, stl_allocator<SharedName, kMemResource>>;
    using IDSet = std::set<int, std::less<int>, stl_allocator<int, kMemTempAlloc>>;

    // Registers a bundle under its name (kept sorted by strcmp) and the scenes
    // it holds; RemoveBundle forgets every entry of the bundle.
    void AddBundle(AssetBundle& bundle);
    void AddStreamedScene(const EngineString& sceneName, AssetBundle& bundle);
    void RemoveBundle(AssetBundle& bundle);

    // The bundle registered under exactly name, or null.
    AssetBundle* FindBundleByName(const char* name) const;

    // Adds each ID to out once and follows the preloads of new IDs: the first
    // listed bundle holding an ID as a container asset gives its preloads,
    // which are looked up in that bundle's own dependencies.
    void CollectDependencies(const dynamic_array<int>& ids, const NameList& bundleNames,
                             IDSet& out) const;

    // Path of the scene's data inside the archive of the bundle that holds
    // it; empty when no bundle does.
    EngineString GetStreamedScenePath(const EngineString& sceneName) const;

    // Replaces objects by the final preload list. With bundle names every
    // object appears once; without, duplicates stay (next to each other). With
    // scriptsOnly only script assets are kept. Main or loading thread.
    void BuildPreloadList(const NameList& bundleNames, dynamic_array<int>& objects,
                          bool scriptsOnly) const;

private:
    std::vector<std::pair<SharedName, AssetBundle*>> m_Bundles;
    std::map<EngineString, AssetBundle*> m_StreamedScenes;
};

AssetBundleManager& GetAssetBundleManager();

// "CAB-..." and "CustomAssetBundle..." names give the name and '/';
// "BuildPlayer..." names their last component without extension and '/';
// anything else is empty.
EngineString GetArchiveFolderName(const EngineString& fileName);
// "archive:/" followed by the folder name.
EngineString GetArchiveFolderPath(const EngineString& fileName);
// True for an empty extension, "assets" and "sharedAssets" (exact case).
bool IsSerializedFileName(const EngineString& fileName);
