#pragma once
// The level table: one asset holding the game's level groups (one per map),
// their sets (one per section of a map) and the level definitions of each set
// in play order. AssignNumbers numbers the levels globally from 1 in group,
// set and level order. Fields are declared in their stored order; the
// references and integers that nothing reads are carried so that stored forms
// keep their layout.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Board
{
class Board;
class LevelGoal;
class LevelLimit;
}  // namespace Game::Board

namespace Game::Data
{
class LevelDefinition;
class LevelGroup;
class LevelSet;
using LevelDefinitionList = System::Collections::Generic::List<LevelDefinition*>;
using LevelSetList = System::Collections::Generic::List<LevelSet*>;
using LevelGroupList = System::Collections::Generic::List<LevelGroup*>;
using EngineObjectList = System::Collections::Generic::List<TavixEngine::Object*>;
class LevelGoalDescriptor;
using GoalDescriptorList = System::Collections::Generic::List<LevelGoalDescriptor*>;

// The fixed prefixes of the resource paths the records build.
extern const char* const kGroupMapPathPrefix;
extern const char* const kSetIconPathPrefix;
extern const char* const kSetBackdropPathPrefix;
extern const char* const kBoardPathPrefix;
extern const char* const kLevelBackdropPathPrefix;
// GetMapAdvanceFlag's error lines for an unknown number.
extern const char* const kMapAdvanceMissingLine;
extern const char* const kMapAdvanceMissingNumber;

#define LEVEL_GOAL_DESCRIPTOR_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, assetGroup, kScriptingFieldPublic)                                           \
    X(Field, System::String*, spriteName, kScriptingFieldPublic)                                   \
    X(Field, int32_t, count, kScriptingFieldPublic)

// One goal of a level as the screens show it before play: a sprite of an
// asset group (by its number) and the count to reach.
class LevelGoalDescriptor : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelGoalDescriptor, System::Object)

    TAVIX_MANAGED_MEMBERS(LEVEL_GOAL_DESCRIPTOR_MEMBERS)
};

#define LEVEL_DEFINITION_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, levelNumber, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::GameObject*, boardPrefab, kScriptingFieldPublic)                         \
    X(Field, System::String*, boardResourceName, kScriptingFieldPublic)                            \
    X(Field, int32_t, groupId, kScriptingFieldPublic)                                              \
    X(Field, int32_t, setIndex, kScriptingFieldPublic)                                             \
    X(Field, float, oneStarScore, kScriptingFieldPublic)                                           \
    X(Field, float, twoStarScore, kScriptingFieldPublic)                                           \
    X(Field, float, threeStarScore, kScriptingFieldPublic)                                         \
    X(Field, float, maxScore, kScriptingFieldPublic)                                               \
    X(Field, int32_t, levelSetupId, kScriptingFieldPublic)                                         \
    X(Field, bool, showDetailsPanel, kScriptingFieldPublic)                                        \
    X(Field, bool, levelPrefFlag, kScriptingFieldPublic)                                           \
    X(Field, bool, mapAdvanceFlag, kScriptingFieldPublic)                                          \
    X(Field, System::String*, levelBackdropName, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::Object*, levelUnreadReference1, kScriptingFieldPublic)                   \
    X(Field, TavixEngine::Object*, levelUnreadReference2, kScriptingFieldPublic)                   \
    X(Field, System::String*, powerUpPrefabKey, kScriptingFieldPublic)                             \
    X(Field, System::String*, powerUpItemId, kScriptingFieldPublic)                                \
    X(Field, bool, powerUpFlag, kScriptingFieldPublic)                                             \
    X(Field, float, powerUpThreshold, kScriptingFieldPublic)                                       \
    X(Field, float, powerUpFactor, kScriptingFieldPublic)                                          \
    X(Field, float, powerUpSecondFactor, kScriptingFieldPublic)                                    \
    X(Field, int32_t, powerUpStartValue, kScriptingFieldPublic)                                    \
    X(Field, bool, markedLevel, kScriptingFieldPublic)                                             \
    X(Field, int32_t, levelUnreadValue, kScriptingFieldPublic)                                     \
    X(Field, TavixEngine::GameObject*, levelScenery, kScriptingFieldPublic)                        \
    X(Field, GoalDescriptorList*, levelDisplayItems, kScriptingFieldPublic)                        \
    X(Field, bool, showsSign, kScriptingFieldPublic)                                               \
    X(Field, int32_t, signNumber, kScriptingFieldPublic)                                           \
    X(Methods, get_ShowsSign, get_SignNumber)                                                      \
    X(Constructor)                                                                                 \
    X(Methods, GetStarsForScore, GetBoardPrefab, GetBoardPath, GetBackdropPath, GetGoal, GetLimit, \
      GetBoardName)

class LevelDefinition : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelDefinition, System::Object)

    void ctor();

    // How many of the three star scores lie strictly below the score.
    virtual int32_t GetStarsForScore(float score);

    // The prefab while it is live; else loaded by its path and kept (null
    // when missing: the next call tries again).
    TavixEngine::GameObject* GetBoardPrefab();
    System::String* GetBoardPath();
    System::String* GetBackdropPath();
    // The first goal, limit or board among the prefab's descendants,
    // inactive ones included; null without one or without a prefab.
    Game::Board::LevelGoal* GetGoal();
    Game::Board::LevelLimit* GetLimit();
    System::String* GetBoardName();
    // The level's tutorial entry; 0 or less for none.
    int32_t get_TutorialId() { return levelSetupId; }
    // What the level's popups read: whether the start popup shows the
    // booster panel, the kind value stored when the level starts, and the
    // two texts that choose the result popup's picture (the style key, then
    // the item id).
    bool get_ShowsBoosters() { return showDetailsPanel; }
    uint8_t get_Kind() { return levelPrefFlag ? 1 : 0; }
    System::String* get_ResultText() { return powerUpPrefabKey; }
    System::String* get_GoalKindText() { return powerUpItemId; }
    // The goals a screen shows before play, one widget each; null for none.
    GoalDescriptorList* get_GoalDescriptors() { return levelDisplayItems; }
    // Whether the level list shows a number sign on the level while it is
    // not completed, and the sign's number.
    bool get_ShowsSign() { return showsSign; }
    int32_t get_SignNumber() { return signNumber; }

    TAVIX_MANAGED_MEMBERS(LEVEL_DEFINITION_MEMBERS)
};

#define LEVEL_SET_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, setIndex, kScriptingFieldPublic)                                             \
    X(Field, int32_t, groupId, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::Object*, setUnreadReference1, kScriptingFieldPublic)                     \
    X(Field, LevelDefinitionList*, setLevels, kScriptingFieldPublic)                               \
    X(Field, System::String*, setIconName, kScriptingFieldPublic)                                  \
    X(Field, TavixEngine::Object*, setUnreadReference2, kScriptingFieldPublic)                     \
    X(Field, System::String*, setBackdropName, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::GameObject*, setScenery, kScriptingFieldPublic)                          \
    /* The set's title on the map's set button. */                                                 \
    X(Field, System::String*, setTitle, kScriptingFieldPublic)                                     \
    X(Methods, FindLevel, GetLevelCount, GetHighestLevelNumber, GetFirstLevelNumber,               \
      GetEarnedStars, GetMaxStars, GetMarkedLevels, GetFriendsInSet, GetFriendsAtLevel,            \
      GetUsersStandingAt, GetIconPath, GetBackdropPath, GetMapAdvanceFlag)

class LevelSet : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelSet, System::Object)

    LevelDefinition* FindLevel(int32_t number);
    int32_t GetLevelCount();
    // 0 for a set without levels.
    int32_t GetHighestLevelNumber();
    int32_t GetFirstLevelNumber();
    // The stars the progress manager holds for each of the set's levels.
    int32_t GetEarnedStars();
    int32_t GetMaxStars() { return 3 * GetLevelCount(); }
    // Null when no level is marked.
    LevelDefinitionList* GetMarkedLevels();
    // The friends at each of the set's levels, in level order (of the social
    // network when the registry has it, else the generated players); null
    // for a set without levels.
    System::Collections::Generic::List<System::Object*>* GetFriendsInSet();
    // Those of them whose current level is the number; null when the set has
    // no friends.
    System::Collections::Generic::List<System::Object*>* GetFriendsAtLevel(int32_t number);
    // Those of them whose latest result is at the number, in that order;
    // null when the set has no friends.
    System::Collections::Generic::List<System::Object*>* GetUsersStandingAt(int32_t number);
    System::String* GetIconPath();
    System::String* GetBackdropPath();
    // The level's flag, through the catalogue; an unknown number logs three
    // error lines and answers true.
    static bool GetMapAdvanceFlag(int32_t number);

    TAVIX_MANAGED_MEMBERS(LEVEL_SET_MEMBERS)
};

#define LEVEL_GROUP_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, groupId, kScriptingFieldPublic)                                              \
    X(Field, LevelSetList*, levelSets, kScriptingFieldPublic)                                      \
    X(Field, System::String*, mapResourceName, kScriptingFieldPublic)                              \
    X(Field, int32_t, groupUnreadValue, kScriptingFieldPublic)                                     \
    X(Field, TavixEngine::GameObject*, groupScenery, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::AudioClip*, groupMusic, kScriptingFieldPublic)                           \
    X(Methods, CompareTo, GetSet, GetMapPath, GetLevelCount, GetFirstLevelNumber,                  \
      GetLastLevelNumber, GetEarnedStars, GetMaxStars, GetMarkedLevels)

class LevelGroup : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelGroup, System::Object)

    // 1 against null or another class; else by id.
    int32_t CompareTo(System::Object* other);
    LevelSet* GetSet(int32_t index);
    System::String* GetMapPath();
    int32_t GetLevelCount();
    // -1 without sets, without such a set or without a level in it.
    int32_t GetFirstLevelNumber();
    int32_t GetLastLevelNumber();
    int32_t GetEarnedStars();
    int32_t GetMaxStars();
    LevelDefinitionList* GetMarkedLevels();

    TAVIX_MANAGED_MEMBERS(LEVEL_GROUP_MEMBERS)
};

// The groups' order for sorting: by CompareTo, a null group first.
int32_t CompareLevelGroups(LevelGroup* a, LevelGroup* b);

#define LEVEL_TABLE_MEMBERS(X)                                                                     \
    X(Field, LevelGroupList*, levelGroups, kScriptingFieldPublic)                                  \
    X(Methods, AssignNumbers, FindGroup, FindSet)

class LevelTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(LevelTable, TavixEngine::ScriptableObject)

    // Sorts the groups by id and numbers their levels; one past the highest number.
    int32_t AssignNumbers();
    LevelGroup* FindGroup(int32_t id);
    LevelSet* FindSet(int32_t id, int32_t setIndex);

    TAVIX_MANAGED_MEMBERS(LEVEL_TABLE_MEMBERS)
};
}  // namespace Game::Data
