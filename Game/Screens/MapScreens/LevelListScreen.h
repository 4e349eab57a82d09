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
#include "Platform/ClassLibrary/GenericDictionary.h"
#include "Platform/ScriptRuntime/ManagedRoutine.h"

namespace TavixEngine::UI
{
class ScrollRect;
}

namespace Game::Puzzle
{
class LevelSet;
}

namespace Game::Screens
{
class LevelSetRow;
class StarTotalLabel;

// The resource folder of the list's prefabs and their names.
extern const char* const kLevelListPrefabPrefix;
extern const char* const kLevelListPrefabNames[8];

using FriendsByLevelMap = System::Collections::Generic::Dictionary<int32_t, Online::UserList*>;

class LevelListScreen : public Puzzle::ScreenBase
{
    TAVIX_MANAGED_CLASS(LevelListScreen, Puzzle::ScreenBase)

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
    LevelSetRow* AddRow(Puzzle::LevelSet* set, TavixEngine::GameObject* prefab);
    // The content's children destroyed, last first, unless it holds one or none.
    void ClearRows();
    // The friends of the social network, else the generated players with no
    // map; the friends by their latest result's level.
    void GroupFriends();
    // Hidden, then closed and the map moved to the group or set.
    void SelectGroup(int32_t group, int32_t set);
    void CloseAndOpenGroup(Puzzle::AnimatedBehaviour*);

    System::String* PrefabPrefix;
    System::ArrayOf<System::String*>* PrefabNames;
    TavixEngine::UI::ScrollRect* ScrollView;
    StarTotalLabel* StarWidget;
    Online::UserList* Friends;
    FriendsByLevelMap* FriendsByLevel;
    System::ArrayOf<TavixEngine::GameObject*>* Prefabs;
    int32_t SelectedGroup;
    int32_t SelectedSet;
};

// The badge of a row of the level list, set up by the row's set button with
// the set's group and index; its button's stored call, which passes no
// values, chooses them on the list screen above it.
class LevelListBadge : public Puzzle::LevelSetBadge
{
    TAVIX_MANAGED_CLASS(LevelListBadge, Puzzle::LevelSetBadge)

    void ctor()
    {
        Puzzle::LevelSetBadge::ctor();
        GroupId = -1;
    }

    // The list screen's group selection with the badge's group and set;
    // nothing before the badge is set up or outside a list screen.
    void Choose();
};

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

    LevelListScreen* screen;
    int32_t step;
    int32_t loadIndex;
    System::Collections::IEnumerator* rows;
    System::Object* current;
    ManagedRoutine routine;
};

class LevelListRowBuilder : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(LevelListRowBuilder, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(LevelListRowBuilder& self) { return self.step; }

    LevelListScreen* screen;
    System::Collections::Generic::List<Puzzle::LevelSet*>* sets;
    Puzzle::LevelSet* firstSet;
    int32_t next;
    bool alternate;
    int32_t step;
    System::Object* current;
    ManagedRoutine routine;
};

// What an EntryGroupScreen's entries point at: a stored value and what takes it.
class EntryTarget : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(EntryTarget, TavixEngine::MonoBehaviour)

    virtual void ApplyValue(float value) { Applied = value; }
    virtual void Refresh() { ++Refreshes; }

    float Value;
    float Applied;
    int32_t Refreshes;
};

class EntryRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(EntryRecord, System::Object)

    EntryTarget* Target;
};

using EntryRecordList = System::Collections::Generic::List<EntryRecord*>;
using EntryGroups = System::Collections::Generic::Dictionary<int32_t, EntryRecordList*>;

class EntryGroupScreen : public Puzzle::ScreenBase
{
    TAVIX_MANAGED_CLASS(EntryGroupScreen, Puzzle::ScreenBase)

    // The base's, the walk, then the notified object refreshed.
    void Show() override;
    // With the first guard: every entry's target takes its own value, key by
    // key in the dictionary's order.
    void WalkEntries();

    TavixEngine::Object* WalkGuard;
    TavixEngine::Object* NotifyGuard;
    EntryGroups* Entries;
    EntryTarget* Notified;
};
}  // namespace Game::Screens
