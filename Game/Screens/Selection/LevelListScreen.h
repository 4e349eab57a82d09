#pragma once
// LevelListScreen: every level set of the catalogue as a row of a scroll
// view, built bottom up one row a frame (a row prefab of its own for the very
// first set, two prefabs in turn for the others, a cap row on top), then the
// star total and the player's friends by the level they reached. Choosing a
// group (a row's LevelListBadge) closes it and moves the map there.
// EntryGroupScreen walks lists of
// entries by key and hands each entry's target its own value.

#include "Game/Data/Scene/MenuWidgets.h"
#include "Game/Online/Users/UserRecords.h"
#include "Game/Services/ScreenBase.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"

namespace TavixEngine::UI
{
class ScrollRect;
}

namespace Game::Data
{
class LevelSet;
}  // namespace Game::Data

namespace Game::Screens
{
class LevelSetRow;
class StarTotalLabel;

// The resource folder of the list's prefabs and their names.
extern const char* const kLevelListPrefabPrefix;
extern const char* const kLevelListPrefabNames[8];

using FriendsByLevelMap = System::Collections::Generic::Dictionary<int32_t, Online::UserList*>;

#define LEVEL_LIST_SCREEN_MEMBERS(X)                                                               \
    X(Field, System::String*, PrefabPrefix, kScriptingFieldPrivate)                                \
    X(Field, System::ArrayOf<System::String*>*, PrefabNames, kScriptingFieldPrivate)               \
    X(Field, TavixEngine::UI::ScrollRect*, ScrollView, kScriptingFieldPublic)                      \
    X(Field, StarTotalLabel*, StarWidget, kScriptingFieldPublic)                                   \
    X(Field, Online::UserList*, Friends, kScriptingFieldPrivate)                                   \
    X(Field, FriendsByLevelMap*, FriendsByLevel, kScriptingFieldPrivate)                           \
    X(Field, System::ArrayOf<TavixEngine::GameObject*>*, Prefabs, kScriptingFieldPrivate)          \
    X(Field, int32_t, SelectedGroup, kScriptingFieldPrivate)                                       \
    X(Field, int32_t, SelectedSet, kScriptingFieldPrivate)                                         \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, Show, GetPrefab, AddRow, ClearRows, GroupFriends, SelectGroup,            \
      CloseAndOpenGroup)

class LevelListScreen : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(LevelListScreen, Game::Services::ScreenBase)

    // The prefab names' order in kLevelListPrefabNames.
    enum PrefabIndex
    {
        kCapRowA,
        kCapRowB,
        kRowA,
        kRowB,
        kFirstRow,
        kDecoration1,
        kDecoration2,
        kDecoration3,
    };

    void ctor();
    // The base's, then Show.
    void OnEnable() override;
    // The show routine started.
    void Show() override;
    void ShowBase() { ScreenBase::Show(); }

    // The prefab of the index, loaded once.
    TavixEngine::GameObject* GetPrefab(int32_t index);
    // A row of the prefab under the content, first sibling, set up with the
    // set (none for the cap row) and the decorations.
    LevelSetRow* AddRow(Game::Data::LevelSet* set, TavixEngine::GameObject* prefab);
    // The content's children destroyed, last first, unless it holds one or none.
    void ClearRows();
    // The friends of the social network, else the generated players with no
    // map; the friends by their latest result's level.
    void GroupFriends();
    // Hidden, then closed and the map moved to the group or set.
    void SelectGroup(int32_t group, int32_t set);
    void CloseAndOpenGroup(Game::Data::AnimatedBehaviour*);

    TAVIX_MANAGED_MEMBERS(LEVEL_LIST_SCREEN_MEMBERS)
};

#define LEVEL_LIST_BADGE_MEMBERS(X)                                                                \
    X(Constructor)                                                                                 \
    X(Method, Choose)

// The badge of a row of the level list, set up by the row's set button with
// the set's group and index; its button's stored call, which passes no
// values, chooses them on the list screen above it.
class LevelListBadge : public Game::Data::LevelSetBadge
{
    TAVIX_MANAGED_CLASS(LevelListBadge, Game::Data::LevelSetBadge)

    void ctor()
    {
        Game::Data::LevelSetBadge::ctor();
        GroupId = -1;
    }

    // The list screen's group selection with the badge's group and set;
    // nothing before the badge is set up or outside a list screen.
    void Choose();

    TAVIX_MANAGED_MEMBERS(LEVEL_LIST_BADGE_MEMBERS)
};

#define LEVEL_LIST_SHOW_ROUTINE_MEMBERS(X)                                                         \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, LevelListScreen*, screen, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Field, int32_t, loadIndex, kScriptingFieldPrivate)                                           \
    X(Field, System::Collections::IEnumerator*, rows, kScriptingFieldPrivate)                      \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)

// The show routine, an end of frame before the first step and after each:
// the scroll view at the bottom, the old rows cleared, the missing prefabs
// loaded one a step, the base's show, the rows built (a nested routine that
// waits before the groups are read, after each row and twice after the cap
// row), the star total, the friends.
class LevelListShowRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(LevelListShowRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(LevelListShowRoutine& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(LEVEL_LIST_SHOW_ROUTINE_MEMBERS)
};

#define LEVEL_LIST_ROW_BUILDER_MEMBERS(X)                                                          \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, LevelListScreen*, screen, kScriptingFieldPrivate)                                     \
    X(Field, System::Collections::Generic::List<Game::Data::LevelSet*>*, sets,                     \
      kScriptingFieldPrivate)                                                                      \
    X(Field, Game::Data::LevelSet*, firstSet, kScriptingFieldPrivate)                              \
    X(Field, int32_t, next, kScriptingFieldPrivate)                                                \
    X(Field, bool, alternate, kScriptingFieldPrivate)                                              \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)

class LevelListRowBuilder : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(LevelListRowBuilder, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(LevelListRowBuilder& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(LEVEL_LIST_ROW_BUILDER_MEMBERS)
};

#define ENTRY_TARGET_MEMBERS(X)                                                                    \
    X(Field, float, Value, kScriptingFieldPublic)                                                  \
    X(Field, float, Applied, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, Refreshes, kScriptingFieldPrivate)                                           \
    X(Methods, ApplyValue, Refresh)

// What an EntryGroupScreen's entries point at: a stored value and what takes it.
class EntryTarget : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(EntryTarget, TavixEngine::MonoBehaviour)

    virtual void ApplyValue(float value) { Applied = value; }
    virtual void Refresh() { ++Refreshes; }

    TAVIX_MANAGED_MEMBERS(ENTRY_TARGET_MEMBERS)
};

#define ENTRY_RECORD_MEMBERS(X) X(Field, EntryTarget*, Target, kScriptingFieldPublic)

class EntryRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(EntryRecord, System::Object)

    TAVIX_MANAGED_MEMBERS(ENTRY_RECORD_MEMBERS)
};

using EntryRecordList = System::Collections::Generic::List<EntryRecord*>;
using EntryGroups = System::Collections::Generic::Dictionary<int32_t, EntryRecordList*>;

#define ENTRY_GROUP_SCREEN_MEMBERS(X)                                                              \
    X(Field, TavixEngine::Object*, WalkGuard, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Object*, NotifyGuard, kScriptingFieldPublic)                             \
    X(Field, EntryGroups*, Entries, kScriptingFieldPrivate)                                        \
    X(Field, EntryTarget*, Notified, kScriptingFieldPublic)                                        \
    X(Methods, Show, WalkEntries)

class EntryGroupScreen : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(EntryGroupScreen, Game::Services::ScreenBase)

    // The base's, the walk, then the notified object refreshed.
    void Show() override;
    // With the first guard: every entry's target takes its own value, key by
    // key in the dictionary's order.
    void WalkEntries();

    TAVIX_MANAGED_MEMBERS(ENTRY_GROUP_SCREEN_MEMBERS)
};
}  // namespace Game::Screens
