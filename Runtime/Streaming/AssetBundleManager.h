#pragma once
// The registry of asset bundles and the routines the loaders share: the final
// order of a preload list (script assets first, then file by file in
// identifier order, so each file is read front to back and script classes are
// known before the objects that use them), and the "archive:/" folder names of
// downloaded archives. Nothing in the player creates bundles yet, so the
// registry is empty: every bundle lookup finds nothing and the preload routines
// only filter and order the lists they are given.

#include <vector>

#include "Runtime/BaseClasses/SharedName.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/EngineString.h"

class AssetBundleManager
{
public:
    using NameList = std::vector<SharedName, stl_allocator<SharedName, kMemResource>>;

    // Replaces objects by the final preload list. With bundle names every
    // object appears once; without, duplicates stay (next to each other). With
    // scriptsOnly only script assets are kept. Main or loading thread.
    void BuildPreloadList(const NameList& bundleNames, dynamic_array<int>& objects,
                          bool scriptsOnly) const;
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
