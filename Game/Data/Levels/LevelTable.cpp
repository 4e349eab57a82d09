/*
 * Answers questions about the level content, a tree in which a table holds groups, a group holds
 * sets and a set holds level definitions. AssignNumbers walks the tree in group order and writes
 * the level numbers and set indices that the searches here compare, so it belongs before them.
 * Level counts and stars are summed from the sets upward; earned stars come from LevelCatalog by
 * level number, and friends from UserDirectory. A definition loads its board prefab when first
 * needed and finds its goal, limit and board name in it.
 */
#include "Game/Data/Levels/LevelTable.h"

#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LevelLimit.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Data/Content/UserDirectory.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace Game::Data
{
using namespace Game::Board;
using Game::Board::Board;

const char* const kGroupMapPathPrefix = "Maps/";
const char* const kSetIconPathPrefix = "MapIcons/";
const char* const kSetBackdropPathPrefix = "Backdrops/";
const char* const kBoardPathPrefix = "Boards/";
// The same folder as for set backdrops, so a level and a set with the same backdrop name share one
// resource.
const char* const kLevelBackdropPathPrefix = "Backdrops/";
const char* const kMapAdvanceMissingLine = "LevelSet: no level for the map's advance flag";
const char* const kMapAdvanceMissingNumber = "LevelSet: the level number asked for was ";

using System::String;

namespace
{
String* Prefixed(const char* prefix, String* name)
{
    return String::Concat(String::New(prefix), name);
}

// An empty path tells the caller that no resource is named. Prefixed alone would give the bare
// folder, such as "MapIcons/".
String* PrefixedOrEmpty(const char* prefix, String* name)
{
    if (name == nullptr || name->get_Length() == 0)
        return String::New("");
    return Prefixed(prefix, name);
}

// The first component of type T among the prefab's descendants, inactive ones included.
template <class T>
T* FirstInPrefab(TavixEngine::GameObject* prefab)
{
    // A prefab that could not be loaded ends here as null, which GetGoal, GetLimit and
    // GetBoardName pass on to their callers.
    if (!TavixEngine::Object::op_Implicit(prefab))
        return nullptr;
    System::ArrayOf<T*>* found = prefab->GetComponentsInChildren<T>(true);
    return found->get_Length() > 0 ? found->Data()[0] : nullptr;
}
}  // namespace

// Null groups sort before all others and equal each other, which gives Sort a consistent order
// without calling a method on null.
int32_t CompareLevelGroups(LevelGroup* a, LevelGroup* b)
{
    return a != nullptr ? a->CompareTo(b) : (b != nullptr ? -1 : 0);
}

// LevelDefinition

void LevelDefinition::ctor()
{
    oneStarScore = 7000;
    twoStarScore = 10000;
    threeStarScore = 15000;
    maxScore = 20000;
    showDetailsPanel = true;
    mapAdvanceFlag = true;
    powerUpFlag = true;
    powerUpThreshold = 7000.0f;
    powerUpFactor = 1.0f;
    powerUpSecondFactor = 0.5f;
}

int32_t LevelDefinition::GetStarsForScore(float score)
{
    // Each threshold must be exceeded, not just reached. With the defaults, 7000 earns no star,
    // 7001 one, 12000 two and 15001 three.
    return (oneStarScore < score ? 1 : 0) + (twoStarScore < score ? 1 : 0) +
           (threeStarScore < score ? 1 : 0);
}

TavixEngine::GameObject* LevelDefinition::GetBoardPrefab()
{
    // A live prefab is used again without a load. After a failed load boardPrefab is left as it
    // was, so the next call tries once more.
    if (TavixEngine::Object::op_Implicit(boardPrefab))
        return boardPrefab;
    auto* loaded = As<TavixEngine::GameObject>(
        TavixEngine::Resources::Load(GetBoardPath(), System::TypeOf<TavixEngine::GameObject>()));
    if (TavixEngine::Object::op_Implicit(loaded))
        boardPrefab = loaded;
    return TavixEngine::Object::op_Implicit(loaded) ? loaded : nullptr;
}

String* LevelDefinition::GetBoardPath()
{
    return Prefixed(kBoardPathPrefix, boardResourceName);
}

String* LevelDefinition::GetBackdropPath()
{
    return PrefixedOrEmpty(kLevelBackdropPathPrefix, levelBackdropName);
}

LevelGoal* LevelDefinition::GetGoal()
{
    return FirstInPrefab<LevelGoal>(GetBoardPrefab());
}

LevelLimit* LevelDefinition::GetLimit()
{
    return FirstInPrefab<LevelLimit>(GetBoardPrefab());
}

String* LevelDefinition::GetBoardName()
{
    Board* board = FirstInPrefab<Board>(GetBoardPrefab());
    return board != nullptr ? board->get_name() : nullptr;
}

// LevelSet

LevelDefinition* LevelSet::FindLevel(int32_t number)
{
    for (int32_t i = 0; setLevels != nullptr && i < setLevels->get_Count(); ++i)
    {
        LevelDefinition* level = setLevels->get_Item(i);
        if (level != nullptr && level->levelNumber == number)
            return level;
    }
    return nullptr;
}

int32_t LevelSet::GetLevelCount()
{
    // Null entries are counted too, unlike in the loops that skip them.
    return setLevels != nullptr ? setLevels->get_Count() : 0;
}

int32_t LevelSet::GetHighestLevelNumber()
{
    int32_t highest = 0;
    for (int32_t i = 0; setLevels != nullptr && i < setLevels->get_Count(); ++i)
        if (LevelDefinition* level = setLevels->get_Item(i))
            highest = std::max(highest, level->levelNumber);
    return highest;
}

int32_t LevelSet::GetFirstLevelNumber()
{
    // Levels 11 to 15 give 15 - 5 + 1 = 11. This holds while the set's numbers are consecutive, as
    // AssignNumbers makes them, and no entry is null. An empty set gives 1.
    return GetHighestLevelNumber() - GetLevelCount() + 1;
}

int32_t LevelSet::GetEarnedStars()
{
    int32_t stars = 0;
    // Stars are looked up by number, so the sum is right only once the levels have theirs.
    for (int32_t i = 0; setLevels != nullptr && i < setLevels->get_Count(); ++i)
        if (LevelDefinition* level = setLevels->get_Item(i))
            stars += LevelCatalog::GetStars(level->levelNumber);
    return stars;
}

LevelDefinitionList* LevelSet::GetMarkedLevels()
{
    // The list is made at the first marked level, so a set without one answers null, not an empty
    // list.
    LevelDefinitionList* marked = nullptr;
    for (int32_t i = 0; setLevels != nullptr && i < setLevels->get_Count(); ++i)
    {
        LevelDefinition* level = setLevels->get_Item(i);
        if (level == nullptr || !level->markedLevel)
            continue;
        if (marked == nullptr)
            marked = New<LevelDefinitionList>();
        marked->Add(level);
    }
    return marked;
}

ObjectList* LevelSet::GetFriendsInSet()
{
    // Past this test setLevels is not null, which the loop below relies on. An empty set answers
    // null, but a set without a user directory answers an empty list, so callers test for both.
    if (GetLevelCount() == 0)
        return nullptr;
    UserDirectory* users = UserDirectory::Current;
    // Kind 0 is asked for when the directory has it, otherwise kind 3.
    const int32_t kind = users != nullptr && users->HasKind(0) ? 0 : 3;
    auto* friends = New<ObjectList>();
    for (int32_t i = 0; users != nullptr && i < setLevels->get_Count(); ++i)
    {
        LevelDefinition* level = setLevels->get_Item(i);
        ObjectList* atLevel = users->GetUsersAtLevel(kind, level->levelNumber);
        for (int32_t j = 0; atLevel != nullptr && j < atLevel->get_Count(); ++j)
            friends->Add(atLevel->get_Item(j));
    }
    return friends;
}

ObjectList* LevelSet::GetFriendsAtLevel(int32_t number)
{
    ObjectList* friends = GetFriendsInSet();
    if (friends == nullptr || friends->get_Count() == 0)
        return nullptr;
    auto* atLevel = New<ObjectList>();
    for (int32_t i = 0; i < friends->get_Count(); ++i)
    {
        // Current needs no null test: friends is not empty, and GetFriendsInSet adds users only
        // when there is a directory.
        PlayerSaveRecord* progress = UserDirectory::Current->GetUserProgress(friends->get_Item(i));
        if (progress != nullptr && progress->HighestLevel == number)
            atLevel->Add(friends->get_Item(i));
    }
    return atLevel;
}

// Goes by the level of the user's last result, where GetFriendsAtLevel goes by the highest level.
// A user whose highest level is 20 but who last played 12 stands at 12. Null means the set has no
// friends at all, an empty list that none stands here.
ObjectList* LevelSet::GetUsersStandingAt(int32_t number)
{
    ObjectList* users = GetFriendsInSet();
    if (users == nullptr || users->get_Count() == 0)
        return nullptr;
    auto* standing = New<ObjectList>();
    for (int32_t i = 0; i < users->get_Count(); ++i)
    {
        PlayerSaveRecord* progress = UserDirectory::Current->GetUserProgress(users->get_Item(i));
        LevelResultRecord* latest = progress != nullptr ? progress->GetLastLevelResult() : nullptr;
        if (latest != nullptr && latest->Level == number)
            standing->Add(users->get_Item(i));
    }
    return standing;
}

String* LevelSet::GetIconPath()
{
    return PrefixedOrEmpty(kSetIconPathPrefix, setIconName);
}

String* LevelSet::GetBackdropPath()
{
    return PrefixedOrEmpty(kSetBackdropPathPrefix, setBackdropName);
}

bool LevelSet::GetMapAdvanceFlag(int32_t number)
{
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    // The search covers the whole catalog, so the number need not belong to this set. An unknown
    // number is logged and answers true, the same as a definition's default.
    LevelDefinition* level = catalog != nullptr ? catalog->GetLevel(number) : nullptr;
    if (level != nullptr)
        return level->mapAdvanceFlag;
    GameLog::LogError(kMapAdvanceMissingLine);
    GameLog::LogError(String::Concat(String::New(kMapAdvanceMissingNumber),
                                     String::New(std::to_string(number).c_str())));
    GameLog::LogError(kMapAdvanceMissingLine);
    return true;
}

// LevelGroup

int32_t LevelGroup::CompareTo(System::Object* other)
{
    auto* group = As<LevelGroup>(other);
    // Null and objects of another type both come out of As as null and sort before this group.
    if (group == nullptr)
        return 1;
    // Comparing cannot overflow, as subtracting two ids far apart could.
    return groupId < group->groupId ? -1 : (groupId > group->groupId ? 1 : 0);
}

LevelSet* LevelGroup::GetSet(int32_t index)
{
    for (int32_t i = 0; levelSets != nullptr && i < levelSets->get_Count(); ++i)
    {
        LevelSet* set = levelSets->get_Item(i);
        // The stored index is compared and not the list position, so the answer depends on
        // AssignNumbers having written it.
        if (set != nullptr && set->setIndex == index)
            return set;
    }
    return nullptr;
}

String* LevelGroup::GetMapPath()
{
    return Prefixed(kGroupMapPathPrefix, mapResourceName);
}

int32_t LevelGroup::GetLevelCount()
{
    int32_t count = 0;
    for (int32_t i = 0; levelSets != nullptr && i < levelSets->get_Count(); ++i)
        if (LevelSet* set = levelSets->get_Item(i))
            count += set->GetLevelCount();
    return count;
}

int32_t LevelGroup::GetFirstLevelNumber()
{
    // Only the first entry of the first set is looked at. If that set is empty the answer is -1,
    // even when later sets have levels.
    if (levelSets == nullptr || levelSets->get_Count() == 0)
        return -1;
    LevelSet* set = levelSets->get_Item(0);
    if (set == nullptr || set->GetLevelCount() == 0 || set->setLevels->get_Item(0) == nullptr)
        return -1;
    return set->setLevels->get_Item(0)->levelNumber;
}

int32_t LevelGroup::GetLastLevelNumber()
{
    if (levelSets == nullptr || levelSets->get_Count() == 0)
        return -1;
    // Likewise only the last entry of the last set counts; an empty last set gives -1.
    LevelSet* set = levelSets->get_Item(levelSets->get_Count() - 1);
    if (set == nullptr || set->GetLevelCount() == 0)
        return -1;
    LevelDefinition* last = set->setLevels->get_Item(set->GetLevelCount() - 1);
    return last != nullptr ? last->levelNumber : -1;
}

int32_t LevelGroup::GetEarnedStars()
{
    int32_t stars = 0;
    for (int32_t i = 0; levelSets != nullptr && i < levelSets->get_Count(); ++i)
        if (LevelSet* set = levelSets->get_Item(i))
            stars += set->GetEarnedStars();
    return stars;
}

int32_t LevelGroup::GetMaxStars()
{
    int32_t stars = 0;
    for (int32_t i = 0; levelSets != nullptr && i < levelSets->get_Count(); ++i)
        if (LevelSet* set = levelSets->get_Item(i))
            stars += set->GetMaxStars();
    return stars;
}

LevelDefinitionList* LevelGroup::GetMarkedLevels()
{
    // Unlike the set's method this one answers a list in every case, empty when nothing is marked,
    // so callers can loop over it at once.
    auto* marked = New<LevelDefinitionList>();
    for (int32_t i = 0; levelSets != nullptr && i < levelSets->get_Count(); ++i)
        if (LevelSet* set = levelSets->get_Item(i))
            if (LevelDefinitionList* levels = set->GetMarkedLevels())
                for (int32_t k = 0; k < levels->get_Count(); ++k)
                    marked->Add(levels->get_Item(k));
    return marked;
}

// LevelTable

int32_t LevelTable::AssignNumbers()
{
    int32_t next = 1;
    if (levelGroups == nullptr)
        return next;
    // Sorting comes first because the numbers follow group order; it reorders the table's own
    // list. Groups 1 (sets of 3 and 2 levels) and 2 (one set of 4) get 1-3, 4-5 and 6-9, and the
    // method returns 10.
    levelGroups->Sort(System::Comparison<LevelGroup*>::Bind<&CompareLevelGroups>());
    for (int32_t g = 0; g < levelGroups->get_Count(); ++g)
    {
        LevelGroup* group = levelGroups->get_Item(g);
        if (group == nullptr || group->levelSets == nullptr)
            continue;
        for (int32_t k = 0; k < group->levelSets->get_Count(); ++k)
        {
            LevelSet* set = group->levelSets->get_Item(k);
            if (set == nullptr)
                continue;
            // A null set is skipped but keeps its place: in a list of set, null, set the indices
            // are 0 and 2.
            set->setIndex = k;
            set->groupId = group->groupId;
            for (int32_t i = 0; set->setLevels != nullptr && i < set->setLevels->get_Count(); ++i)
            {
                LevelDefinition* level = set->setLevels->get_Item(i);
                if (level == nullptr)
                    continue;
                // Null levels use up no number, so numbering has no gaps. A level inserted early
                // shifts every later number, and with it the stars looked up by number.
                level->levelNumber = next++;
                level->groupId = group->groupId;
                level->setIndex = k;
            }
        }
    }
    // One more than the last number given, so 1 when there are no levels.
    return next;
}

LevelGroup* LevelTable::FindGroup(int32_t id)
{
    for (int32_t i = 0; levelGroups != nullptr && i < levelGroups->get_Count(); ++i)
    {
        LevelGroup* group = levelGroups->get_Item(i);
        // Matches the id, not the position, so the search works before and after sorting. Of two
        // groups with the same id the earlier one is found.
        if (group != nullptr && group->groupId == id)
            return group;
    }
    return nullptr;
}

LevelSet* LevelTable::FindSet(int32_t id, int32_t setIndex)
{
    LevelGroup* group = FindGroup(id);
    // An unknown group and an unknown set both answer null, and the caller cannot tell them apart.
    return group != nullptr ? group->GetSet(setIndex) : nullptr;
}
}  // namespace Game::Data

// The member lists come from the header's macros, one for each class registered here.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelGoalDescriptor, "Game.Data", "Game.Puzzle",
                                 "LevelGoalDescriptor", LEVEL_GOAL_DESCRIPTOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelDefinition, "Game.Data", "Game.Puzzle",
                                 "LevelDefinition", LEVEL_DEFINITION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelSet, "Game.Data", "Game.Puzzle", "LevelSet",
                                 LEVEL_SET_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelGroup, "Game.Data", "Game.Puzzle", "LevelGroup",
                                 LEVEL_GROUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelTable, "Game.Data", "Game.Puzzle", "LevelTable",
                                 LEVEL_TABLE_MEMBERS);
