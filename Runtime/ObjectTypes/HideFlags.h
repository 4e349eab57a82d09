#pragma once
// The hide flags: six bits of an object's flags word, written only through
// Object::SetHideFlags and read with Object::GetHideFlags.

enum HideFlags
{
    kHideFlagNone = 0,
    kHideFlagHideInHierarchy = 1,
    kHideFlagHideInInspector = 2,
    // Also kept alive by a single scene load, and left out of the queries
    // that scripts make.
    kHideFlagDontSaveInEditor = 4,
    kHideFlagNotEditable = 8,
    kHideFlagDontSaveInBuild = 16,
    // Kept by the unused-asset collector however unreferenced it is.
    kHideFlagDontUnloadUnusedAsset = 32,
    // The objects the engine makes for itself (bundles, manifests, ...).
    kHideFlagHideAndDontSave = kHideFlagHideInHierarchy | kHideFlagDontSaveInEditor |
                               kHideFlagNotEditable | kHideFlagDontSaveInBuild |
                               kHideFlagDontUnloadUnusedAsset,
    // Every bit: the objects of built-in resource files.
    kHideFlagAll = 0x3f,
};
