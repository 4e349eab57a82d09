/*
 * Answers level questions from three things that Load fills together: the table copy, the
 * highest-number bound and the map of groups by id. A lookup by number goes from GetGroupOfLevel
 * through GetLevelInGroup to each set's FindLevel, and goals, limits and prefabs are then read
 * from the level found. Lookups by id go through GetGroup and see whatever is loaded at that
 * moment. Scores and stars of single levels come from the progress service instead, and the last
 * two methods tie a level to the next set and its item on the map.
 */
#include "Game/Data/Levels/LevelCatalog.h"

#include <mutex>
#include <string>

#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LevelLimit.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/PathUtil.h"
#include "Game/Data/Levels/GroupMapView.h"
#include "Game/Data/ServiceCalls.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace Game::Data
{
using namespace Game::Board;

const char* const kLevelTableFolder = "Levels";
const char* const kLevelTableAssetName = "LevelTable";
const char* const kLevelTableMissingError =
    "LevelCatalog: the level table could not be loaded from ";
const char* const kNoSetItemWarning = "LevelCatalog: no set item to unlock for group ";
const char* const kSetItemCountWarning = "LevelCatalog: the map's set items: ";

// The catalogue keeps its own flag and instance, so OnDestroy must set this one besides running
// the base's version.
bool LevelCatalog::s_CatalogQuitting = false;
LevelCatalog* LevelCatalog::s_CatalogInstance = nullptr;

using System::String;

namespace
{
std::string Number(int32_t value)
{
    return std::to_string(value);
}
}  // namespace

void LevelCatalog::ctor()
{
    LevelCatalogBase::ctor();
    tableFolder = String::New(kLevelTableFolder);
    tableAssetName = String::New(kLevelTableAssetName);
}

LevelCatalog* LevelCatalog::get_Instance()
{
    // Recursive, so the same thread can enter again while the instance is being found or made.
    static std::recursive_mutex lock;
    return FindOrMakeSingleton<LevelCatalog>(s_CatalogInstance, s_CatalogQuitting, lock);
}

void LevelCatalog::OnDestroy()
{
    SingletonBehaviour<LevelCatalogBase>::OnDestroy();
    s_CatalogQuitting = true;
}

void LevelCatalog::Load()
{
    String* path = PathUtil::Combine(tableFolder, tableAssetName);
    auto* asset = As<LevelTable>(TavixEngine::Resources::Load(path, System::TypeOf<LevelTable>()));
    // Both failures return before tableLoaded is set, which is what lets EnsureLoaded try again.
    if (!TavixEngine::Object::op_Implicit(asset))
    {
        GameLog::LogError(String::Concat(String::New(kLevelTableMissingError), path));
        return;
    }
    levelTable = As<LevelTable>(TavixEngine::Object::Instantiate(asset));
    if (levelTable == nullptr)
    {
        GameLog::LogError(String::Concat(String::New(kLevelTableMissingError), path));
        return;
    }
    // Numbers are assigned before the table is marked loaded, since FindLevel and the bound test
    // in GetLevelInGroup depend on them.
    levelBound = levelTable->AssignNumbers();
    groupsById = New<LevelGroupMap>();
    // Null groups are skipped, and a repeated id replaces the earlier group: ids 1, 2, 2 leave two
    // entries, so groupCount is 2 and the first group with id 2 cannot be looked up.
    for (int32_t i = 0;
         levelTable->levelGroups != nullptr && i < levelTable->levelGroups->get_Count(); ++i)
        if (LevelGroup* group = levelTable->levelGroups->get_Item(i))
            groupsById->set_Item(group->groupId, group);
    groupCount = groupsById->get_Count();
    // Set last, once the map and the bound are ready for use.
    tableLoaded = true;
}

void LevelCatalog::EnsureLoaded()
{
    if (!tableLoaded || groupsById == nullptr)
        Load();
}

int32_t LevelCatalog::GetGroupOfLevel(int32_t number)
{
    if (groupsById == nullptr)
        Load();
    int32_t found = -1;
    if (groupsById == nullptr)
        return found;
    // Scans on after a match, so the last matching group wins. The EnsureLoaded inside
    // GetLevelInGroup does not replace the map during this loop, because a completed Load has set
    // both things it tests.
    for (auto entry : *groupsById)
        if (LevelDefinition* level = GetLevelInGroup(entry.key, number))
            found = level->groupId;
    return found;
}

LevelDefinition* LevelCatalog::GetLevelInGroup(int32_t groupId, int32_t number)
{
    // -1 is GetGroupOfLevel's answer for an unknown number, so GetLevel can pass it straight on
    // and get null.
    if (groupId == -1)
        return nullptr;
    EnsureLoaded();
    // Numbers above the bound are turned away without a scan; zero and negative ones still go
    // through the sets.
    if (number > levelBound)
        return nullptr;
    LevelGroup* group = GetGroup(groupId);
    for (int32_t i = 0;
         group != nullptr && group->levelSets != nullptr && i < group->levelSets->get_Count(); ++i)
        if (LevelSet* set = group->levelSets->get_Item(i))
            if (LevelDefinition* level = set->FindLevel(number))
                return level;
    return nullptr;
}

LevelDefinition* LevelCatalog::GetLevel(int32_t number)
{
    // Searches twice, through all groups and then again in the one found; a caller that knows the
    // group does less work with GetLevelInGroup.
    return GetLevelInGroup(GetGroupOfLevel(number), number);
}

LevelDefinition* LevelCatalog::GetCurrentLevel()
{
    return GetLevel(get_CurrentLevel());
}

void LevelCatalog::SelectLevel(int32_t number)
{
    // An unknown number is stored all the same, with group -1, and GetCurrentLevel then returns
    // null.
    set_CurrentGroup(GetGroupOfLevel(number));
    set_CurrentLevel(number);
}

LevelGroup* LevelCatalog::GetGroup(int32_t groupId)
{
    LevelGroup* group = nullptr;
    if (groupsById != nullptr)
        groupsById->TryGetValue(groupId, group);
    return group;
}

LevelSet* LevelCatalog::GetSet(int32_t groupId, int32_t setIndex)
{
    LevelGroup* group = GetGroup(groupId);
    // setIndex is a position in the list here, while GetSetIndexOfLevel returns the index stored
    // in the set. Passing one to the other relies on the two agreeing.
    if (group == nullptr || group->levelSets == nullptr || setIndex < 0 ||
        setIndex >= group->levelSets->get_Count())
        return nullptr;
    return group->levelSets->get_Item(setIndex);
}

int32_t LevelCatalog::GetSetIndexOfLevel(int32_t number)
{
    LevelGroup* group = GetGroup(GetGroupOfLevel(number));
    int32_t found = -1;
    for (int32_t i = 0;
         group != nullptr && group->levelSets != nullptr && i < group->levelSets->get_Count(); ++i)
    {
        LevelSet* set = group->levelSets->get_Item(i);
        if (set != nullptr && set->FindLevel(number) != nullptr)
            found = set->setIndex;
    }
    return found;
}

int32_t LevelCatalog::GetSetLevelCount(int32_t groupId, int32_t setIndex)
{
    LevelCatalog* catalog = get_Instance();
    // MapSetItem::Setup takes its count from here; a 0 later makes the item's GetLevelCount log an
    // error.
    LevelSet* set = catalog != nullptr ? catalog->GetSet(groupId, setIndex) : nullptr;
    return set != nullptr ? set->GetLevelCount() : 0;
}

int32_t LevelCatalog::GetFirstLevelInGroup(int32_t groupId)
{
    LevelGroup* group = GetGroup(groupId);
    return group != nullptr ? group->GetFirstLevelNumber() : 0;
}

int32_t LevelCatalog::GetLastLevelInGroup(int32_t groupId)
{
    LevelGroup* group = GetGroup(groupId);
    return group != nullptr ? group->GetLastLevelNumber() : 0;
}

int32_t LevelCatalog::GetGroupEndLevel(int32_t groupId)
{
    LevelGroup* group = GetGroup(groupId);
    return group != nullptr ? group->GetLastLevelNumber() : -1;
}

int32_t LevelCatalog::GetGroupLevelCount(int32_t groupId)
{
    LevelGroup* group = GetGroup(groupId);
    return group != nullptr ? group->GetLevelCount() : 0;
}

int32_t LevelCatalog::GetGroupStars(int32_t groupId)
{
    LevelGroup* group = GetGroup(groupId);
    return group != nullptr ? group->GetEarnedStars() : 0;
}

LevelGroupList* LevelCatalog::GetGroupsSorted()
{
    // Gives null, not an empty list, when there are no groups, so callers must test for it;
    // GetGroupMapPaths returns an empty map in that case.
    if (groupsById == nullptr || groupsById->get_Count() == 0)
        return nullptr;
    // A new list, so sorting does not touch the map, though the groups in it are shared.
    auto* groups = New<LevelGroupList>();
    for (auto entry : *groupsById)
        groups->Add(entry.value);
    groups->Sort(System::Comparison<LevelGroup*>::Bind<&CompareLevelGroups>());
    return groups;
}

GroupPathMap* LevelCatalog::GetGroupMapPaths()
{
    auto* paths = New<GroupPathMap>();
    if (groupsById != nullptr)
        for (auto entry : *groupsById)
            if (entry.value != nullptr)
                paths->set_Item(entry.key, entry.value->GetMapPath());
    return paths;
}

LevelGoal* LevelCatalog::GetGoalOfLevel(int32_t number)
{
    LevelDefinition* level = GetLevel(number);
    return level != nullptr ? level->GetGoal() : nullptr;
}

LevelLimit* LevelCatalog::GetLimitOfLevel(int32_t number)
{
    LevelDefinition* level = GetLevel(number);
    return level != nullptr ? level->GetLimit() : nullptr;
}

TavixEngine::GameObject* LevelCatalog::GetBoardPrefabOfLevel(int32_t groupId, int32_t number)
{
    LevelDefinition* level = GetLevelInGroup(groupId, number);
    return level != nullptr ? level->GetBoardPrefab() : nullptr;
}

float LevelCatalog::GetBestScore(int32_t number)
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    Game::Services::ProgressManager* progress = services.progress();
    // Without a progress manager the level counts as unplayed: score 0 here, and 0 stars in
    // GetStars.
    return progress != nullptr ? services.bestScore(progress, number) : 0.0f;
}

int32_t LevelCatalog::GetStars(int32_t number)
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    Game::Services::ProgressManager* progress = services.progress();
    return progress != nullptr ? services.bestStars(progress, number) : 0;
}

bool LevelCatalog::OpensNextSet(LevelDefinition* level)
{
    if (level == nullptr)
        return false;
    // The last set of a group has no successor here, so finishing a group gives false; the next
    // group is not looked at.
    LevelSet* next = GetSet(level->groupId, level->setIndex + 1);
    if (next == nullptr || next->GetLevelCount() == 0 || next->setLevels->get_Item(0) == nullptr)
        return false;
    // If set 1 starts at level 11, level 10 of set 0 gives true and level 9 gives false, as 9 + 1
    // is not 11.
    return next->setLevels->get_Item(0)->levelNumber == level->levelNumber + 1;
}

bool LevelCatalog::PlayNextSetUnlock(LevelDefinition* level)
{
    GroupMapView* view = TavixEngine::Object::FindObjectOfType<GroupMapView>();
    // A level in set 2 points at map item 3; a null level gives -1, which fails the range test and
    // ends in the warning.
    const int32_t index = level != nullptr ? level->setIndex + 1 : -1;
    if (view != nullptr && view->mapSetItems != nullptr && index >= 0 &&
        index < view->mapSetItems->get_Length())
        if (MapSetItem* item = view->mapSetItems->Data()[index])
            return item->PlayUnlock();
    std::string warning = kNoSetItemWarning;
    if (level != nullptr)
        warning += Number(level->groupId) + ", set " + Number(level->setIndex) + ", level " +
                   Number(level->levelNumber);
    GameLog::LogWarning(String::New(warning.c_str(), warning.size()));
    // The item count is logged when a view exists, which tells a map with too few items from no
    // map at all.
    if (view != nullptr)
    {
        const int32_t count = view->mapSetItems != nullptr ? view->mapSetItems->get_Length() : 0;
        GameLog::LogWarning(
            String::New((std::string(kSetItemCountWarning) + Number(count)).c_str()));
    }
    return false;
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelCatalog, "Game.Data", "Game.Puzzle",
                                 "LevelCatalog", LEVEL_CATALOG_MEMBERS);
