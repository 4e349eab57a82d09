#pragma once
// LevelCatalog: the game's level catalogue, one per process. It loads the
// level table on the first lookup by number (into a private copy, so the
// asset is never changed), numbers its levels, keeps the groups by id and
// answers every question about levels. Lookups by number scan every group
// and set; lookups by group id never load and answer as for a missing group
// while nothing is loaded. A table that cannot be loaded leaves the catalogue
// unloaded, and the next lookup by number tries again.

#include "Game/Board/Controller/LevelCatalogBase.h"
#include "Game/Data/Levels/LevelTable.h"

namespace Game::Data
{
// The two parts of the table's resource path.
extern const char* const kLevelTableFolder;
extern const char* const kLevelTableAssetName;
// The load failure's error, and PlayNextSetUnlock's warnings.
extern const char* const kLevelTableMissingError;
extern const char* const kNoSetItemWarning;
extern const char* const kSetItemCountWarning;

using LevelGroupMap = System::Collections::Generic::Dictionary<int32_t, LevelGroup*>;
using GroupPathMap = System::Collections::Generic::Dictionary<int32_t, System::String*>;

#define LEVEL_CATALOG_MEMBERS(X)                                                                   \
    X(Field, System::String*, tableFolder, kScriptingFieldPublic)                                  \
    X(Field, System::String*, tableAssetName, kScriptingFieldPublic)                               \
    X(Field, LevelTable*, levelTable, kScriptingFieldPrivate)                                      \
    X(Field, int32_t, levelBound, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, groupCount, kScriptingFieldPrivate)                                          \
    X(Field, TavixEngine::Object*, catalogUnreadReference, kScriptingFieldPrivate)                 \
    X(Field, LevelGroupMap*, groupsById, kScriptingFieldPrivate)                                   \
    X(Field, bool, tableLoaded, kScriptingFieldPrivate)                                            \
    X(Static, bool, s_CatalogQuitting, kScriptingFieldPrivate)                                     \
    X(Static, LevelCatalog*, s_CatalogInstance, kScriptingFieldPrivate)                            \
    X(Constructor)                                                                                 \
    X(Methods, get_Instance, OnDestroy, Load, EnsureLoaded, GetLevel, GetCurrentLevel,             \
      SelectLevel, GetLevelInGroup, GetGroupOfLevel, GetGroup, GetSet, GetSetIndexOfLevel,         \
      GetSetLevelCount, GetFirstLevelInGroup, GetLastLevelInGroup, GetGroupEndLevel,               \
      GetGroupLevelCount, GetGroupStars, GetGroupCount, GetGroupsSorted, GetGroupMapPaths,         \
      GetGoalOfLevel, GetLimitOfLevel, GetBoardPrefabOfLevel, GetBestScore, GetStars,              \
      OpensNextSet, PlayNextSetUnlock)

class LevelCatalog : public Game::Board::LevelCatalogBase
{
    TAVIX_MANAGED_CLASS(LevelCatalog, Game::Board::LevelCatalogBase)

    void ctor();

    // The catalogue, kept by its own static state; null for good once it was destroyed.
    static LevelCatalog* get_Instance();
    void OnDestroy();

    void Load();
    void EnsureLoaded();
    LevelDefinition* GetLevel(int32_t number);
    LevelDefinition* GetCurrentLevel();
    void SelectLevel(int32_t number);
    LevelDefinition* GetLevelInGroup(int32_t groupId, int32_t number);
    int32_t GetGroupOfLevel(int32_t number);
    LevelGroup* GetGroup(int32_t groupId);
    LevelSet* GetSet(int32_t groupId, int32_t setIndex);
    int32_t GetSetIndexOfLevel(int32_t number);
    static int32_t GetSetLevelCount(int32_t groupId, int32_t setIndex);
    int32_t GetFirstLevelInGroup(int32_t groupId);
    int32_t GetLastLevelInGroup(int32_t groupId);  // 0 for a missing group
    int32_t GetGroupEndLevel(int32_t groupId);     // -1 for a missing group
    int32_t GetGroupLevelCount(int32_t groupId);
    int32_t GetGroupStars(int32_t groupId);
    int32_t GetGroupCount() { return groupCount; }
    LevelGroupList* GetGroupsSorted();
    GroupPathMap* GetGroupMapPaths();
    Game::Board::LevelGoal* GetGoalOfLevel(int32_t number);
    Game::Board::LevelLimit* GetLimitOfLevel(int32_t number);
    TavixEngine::GameObject* GetBoardPrefabOfLevel(int32_t groupId, int32_t number) override;
    static float GetBestScore(int32_t number);
    static int32_t GetStars(int32_t number);
    bool OpensNextSet(LevelDefinition* level);
    bool PlayNextSetUnlock(LevelDefinition* level);

    TAVIX_MANAGED_MEMBERS(LEVEL_CATALOG_MEMBERS)
};
}  // namespace Game::Data
