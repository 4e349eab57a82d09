#pragma once
// LevelCatalogBase: the base of the game's level catalogue. It keeps the
// current level number and group, and loads one LevelPrefabGroup asset per
// group number from the resources on demand (each at most once per catalogue:
// a missing one is kept as nothing and never looked up again).

#include "Game/Board/Controller/LevelPrefabGroup.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericDictionary.h"

namespace Game::Board
{
// The resource folder of the group assets and their file name, in which
// "{0}" stands for the group number.
extern const char* const kLevelGroupFolder;
extern const char* const kLevelGroupFileFormat;

using LevelPrefabGroupMap = System::Collections::Generic::Dictionary<int32_t, LevelPrefabGroup*>;

#define LEVEL_CATALOG_BASE_MEMBERS(X)                                                              \
    X(Field, System::String*, Folder, kScriptingFieldPublic)                                       \
    X(Field, System::String*, FileFormat, kScriptingFieldPublic)                                   \
    X(Field, LevelPrefabGroupMap*, Groups, kScriptingFieldPrivate)                                 \
    X(Field, int32_t, CurrentLevel, kScriptingFieldPublic)                                         \
    X(Field, int32_t, CurrentGroup, kScriptingFieldPublic)                                         \
    X(Constructor)                                                                                 \
    X(Methods, get_CurrentLevel, set_CurrentLevel, get_CurrentGroup, set_CurrentGroup, SetCurrent, \
      GetLevelData, GetBoardPrefabOfLevel, CatalogueHook1, CatalogueHook2, CatalogueHook3)

class LevelCatalogBase : public SingletonBehaviour<LevelCatalogBase>
{
    TAVIX_MANAGED_CLASS(LevelCatalogBase, SingletonBehaviour<LevelCatalogBase>)

    void ctor();

    int32_t get_CurrentLevel() { return CurrentLevel; }
    void set_CurrentLevel(int32_t value) { CurrentLevel = value; }
    int32_t get_CurrentGroup() { return CurrentGroup; }
    void set_CurrentGroup(int32_t value) { CurrentGroup = value; }
    void SetCurrent(int32_t group, int32_t level)
    {
        CurrentGroup = group;
        CurrentLevel = level;
    }

    // The level data (board prefab) of the entry of the number in the group's
    // asset; null for a group without an asset or a number it does not hold.
    TavixEngine::Object* GetLevelData(int32_t group, int32_t number);

    // Virtual operations, in their slot order.
    // The board prefab of (group, level), from the group's asset here; the
    // level catalogue answers from its level table instead.
    virtual TavixEngine::GameObject* GetBoardPrefabOfLevel(int32_t group, int32_t number);
    // Hooks for a derived catalogue; nothing calls them.
    virtual void CatalogueHook1() {}
    virtual void CatalogueHook2() {}
    virtual void CatalogueHook3() {}

    TAVIX_MANAGED_MEMBERS(LEVEL_CATALOG_BASE_MEMBERS)
};
}  // namespace Game::Board
