#pragma once
// Levels: whole scene files of the data folder. A single load replaces the
// current scene (survivors spared, everything else and the per-scene managers
// destroyed); an additive load only adds; the first scene comes with the main
// data file. The level state records what was loaded. Main thread only.

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Utilities/EngineString.h"

class AwakeFromLoadQueue;
class Object;

enum SceneLoadMode
{
    kSceneLoadSingle = 0,
    kSceneLoadAdditive = 1,
    kSceneLoadFirstScene = 2,
};

// The build's levels, as the build settings know them. Filled by the build
// settings when they exist; without them the build has no levels.
struct BuildLevelQueries
{
    // The file name of the level (empty outside the list).
    EngineString (*levelFile)(int index);
    // The index of the level whose file name without folders and extension
    // equals the name, ignoring ASCII case; -1 when none.
    int (*levelIndexFromName)(const char* name);
    // The level's name (empty outside the list).
    EngineString (*levelName)(int index);
};
BuildLevelQueries& GetBuildLevelQueries();

// Level state.
void ResetLevelState(int index);
void AddSurvivor(Object* object);
int GetLoadedLevelIndex();
EngineString GetLoadedLevelName();
const EngineString& GetLoadedLevelPath();
// The current scene's name: the build's level path of its index when it was
// loaded by index, else the path it was loaded by, else empty.
EngineString GetCurrentSceneName();
int GetSurvivorCount();

// Resolves a level by name (index -1) or build index into its file, its
// shared-assets file and its index. Reports and answers false when the build
// has no such level.
bool FindLevelToLoad(const EngineString& name, int index, EngineString& levelPath,
                     EngineString& assetsPath, int& resolvedIndex);

// A scene whose file refers to its shared-assets file while that file is
// missing from the data folder cannot play: reported by name (once for each
// file) and true, and from then on the player ends with status 1 after the
// frame. False when the file is there or the scene does not need it.
bool SceneSharedAssetsMissing(const EngineString& levelPath, const EngineString& assetsPath);
bool PlayerEndsForMissingFile();

// The main-thread ends of a scene load, by load mode.
void CompleteSingleSceneLoad(int index, const EngineString& levelPath, AwakeFromLoadQueue& queue);
void IntegrateAdditiveScene(const EngineString& levelPath, AwakeFromLoadQueue& queue, int loadMode);
void IntegrateFirstScene(AwakeFromLoadQueue& queue);
// One of the three above, by load mode.
void CompleteSceneLoad(SceneLoadMode mode, int index, const EngineString& levelPath,
                       AwakeFromLoadQueue& queue);
// Whether a scene file's object of the class is loaded with the scene: never
// the global managers, and in an additive load no level managers but the two
// every scene keeps.
bool IsLoadedWithScene(int classID, SceneLoadMode mode);

void DestroyWorldObjects();
void AwakeLoadedObjects(const EngineString& levelPath, AwakeFromLoadQueue& queue, int loadMode);

// The realtime GI scene manager's ends (TavixGI), installed while it exists and
// empty otherwise: told the path
// of each completed single scene load (the main data file for the first one) and
// asked to release its clients at the player's clean-up.
struct GISceneLoadHooks
{
    void (*sceneLoaded)(const char* scenePath);
    void (*releaseAllClients)();
};
extern constinit CallTable<GISceneLoadHooks> g_GISceneLoadHooks;

// Reads a level (its shared assets first, when that file exists) on the
// calling thread and integrates it by mode. False when the level file cannot
// be read.
[[nodiscard]] bool LoadSceneSynchronously(const EngineString& levelPath,
                                          const EngineString& assetsPath, int index,
                                          SceneLoadMode mode);
