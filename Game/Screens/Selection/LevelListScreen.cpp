/*
 * Fills a scroll view with one row per level set, spreading the work over many frames. Enabling
 * the screen starts LevelListShowRoutine, which clears the old rows, fills the screen's Prefabs
 * array, runs the base show and then drives LevelListRowBuilder one step at a time. The builder
 * calls back into GetPrefab and AddRow, and AddRow relies on the decorations already being in that
 * array. A choice goes the other way: a badge hands its group and set to the screen, which hides
 * and, from its exit callback, closes and sends the map there. EntryGroupScreen shares none of
 * this state.
 */
#include "Game/Screens/Selection/LevelListScreen.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Shared/PathUtil.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Online/Cloud/CloudUserRecord.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Widgets/LevelSetRows.h"
#include "Game/Screens/Widgets/StatusWidgets.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/UI/ScrollRect.h"

namespace Game::Screens
{
const char* const kLevelListPrefabPrefix = "LevelList";
// The order must match PrefabIndex, because GetPrefab uses one index for both the name and the
// cached prefab. A new name also needs the array sizes of 8 here and in the constructor raised.
const char* const kLevelListPrefabNames[8] = {
    "CapRowA", "CapRowB", "RowA", "RowB", "FirstRow", "Decoration1", "Decoration2", "Decoration3"};

using Game::Board::Deref;
using Game::Board::Live;
using Game::Data::LevelSet;
using Online::UserKind;
using Online::UserList;
using System::String;
using TavixEngine::GameObject;
using TavixEngine::Object;

namespace
{
// The prefabs the show routine loads, one a step, in this order.
constexpr int32_t kLoadOrder[6] = {LevelListScreen::kDecoration1, LevelListScreen::kDecoration2,
                                   LevelListScreen::kDecoration3, LevelListScreen::kFirstRow,
                                   LevelListScreen::kRowA,        LevelListScreen::kRowB};

TavixEngine::WaitForEndOfFrame* EndOfFrame()
{
    return New<TavixEngine::WaitForEndOfFrame>();
}
}  // namespace

void LevelListScreen::ctor()
{
    ScreenBase::ctor();
    PrefabPrefix = String::New(kLevelListPrefabPrefix);
    PrefabNames = System::ArrayOf<String*>::New(8);
    for (int32_t i = 0; i < 8; ++i)
        (*PrefabNames)[i] = String::New(kLevelListPrefabNames[i]);
    // The slots start out null; the show routine and GetPrefab fill them on demand.
    Prefabs = System::ArrayOf<GameObject*>::New(8);
}

void LevelListScreen::OnEnable()
{
    ScreenBase::OnEnable();
    Show();
}

// Returns before anything is visible: the base's show runs later, from the routine through
// ShowBase, once the row prefabs have been tried.
void LevelListScreen::Show()
{
    auto* routine = New<LevelListShowRoutine>();
    routine->screen = this;
    StartCoroutine(routine);
}

GameObject* LevelListScreen::GetPrefab(int32_t index)
{
    // A slot without a live object is loaded again, so a failed load is retried on the next
    // request. Index 2, for example, combines the prefix "LevelList" with the name "RowA".
    if (!Live((*Prefabs)[index]))
        (*Prefabs)[index] = ::As<GameObject>(TavixEngine::Resources::Load(
            Game::Board::PathUtil::Combine(PrefabPrefix, (*PrefabNames)[index])));
    return (*Prefabs)[index];
}

LevelSetRow* LevelListScreen::AddRow(LevelSet* set, GameObject* prefab)
{
    // A prefab that did not load fails here, and the row routine stops.
    auto* copy = TavixEngine::CastTo<GameObject>(Object::Instantiate(prefab));
    LevelSetRow* row = copy->GetComponent<LevelSetRow>();
    // The cap row comes with a null set, so it keeps the name the copy was made with.
    if (set != nullptr && set->setTitle != nullptr)
        copy->set_name(set->setTitle);
    if (auto* placed = copy->GetComponent<TavixEngine::RectTransform>(); Live(placed))
    {
        placed->SetParent(ScrollView->get_content(), false);
        placed->set_localScale(TavixEngine::Vector3{1.0f, 1.0f, 1.0f});
        // Moving each new row to the front reverses the build order: sets A, B and C followed by
        // the cap end up as cap, C, B, A among the children.
        placed->SetAsFirstSibling();
    }
    copy->SetActive(true);
    // A prefab without a LevelSetRow still leaves its copy in the list, active but not set up.
    if (!Live(row))
        return row;
    // The decorations are read straight from the array, not through GetPrefab, so they must have
    // been loaded before the first row is added.
    row->Setup(set, (*Prefabs)[kDecoration1], (*Prefabs)[kDecoration2], (*Prefabs)[kDecoration3]);
    // The row's badge, when its set's button shows one, chooses the set.
    if (set != nullptr && Live(row->Header))
        row->Header->SetUpBadge();
    return row;
}

void LevelListScreen::ClearRows()
{
    TavixEngine::Transform* content = Live(ScrollView) ? ScrollView->get_content() : nullptr;
    if (!Live(content) || content->get_childCount() < 2)
        return;
    // Counting down keeps the lower indices valid whether a destroyed child leaves the parent at
    // once or later.
    for (int32_t i = content->get_childCount() - 1; i >= 0; --i)
        Object::Destroy(content->GetChild(i)->get_gameObject());
}

void LevelListScreen::GroupFriends()
{
    Online::UserRegistry* registry = Deref(Online::UserRegistry::get_Instance());
    Friends = registry->GetUsersOfKind(UserKind::SocialNetwork);
    // The generated players are only a fallback for an empty friend list. This path returns before
    // FriendsByLevel is touched, so the map keeps whatever it held.
    if (Friends == nullptr || Friends->get_Count() == 0)
    {
        Friends = registry->GetUsersOfKind(UserKind::Generated);
        return;
    }
    // A new map each time keeps friends from an earlier show out of the groups.
    FriendsByLevel = New<FriendsByLevelMap>();
    for (int32_t i = 0; i < Friends->get_Count(); ++i)
    {
        Online::CloudUserRecord* user = Friends->get_Item(i);
        // Users without progress, or without a latest result, stay in Friends but get no place in
        // the map.
        if (user == nullptr || user->Progress == nullptr)
            continue;
        Game::Data::LevelResultRecord* latest = user->Progress->GetLastLevelResult();
        if (latest == nullptr)
            continue;
        UserList* atLevel = nullptr;
        // The first friend at a level creates its list and later ones join it: two friends whose
        // latest result is on level 12 share the list under key 12.
        if (!FriendsByLevel->TryGetValue(latest->Level, atLevel))
        {
            atLevel = New<UserList>();
            FriendsByLevel->set_Item(latest->Level, atLevel);
        }
        atLevel->Add(user);
    }
}

void LevelListScreen::SelectGroup(int32_t group, int32_t set)
{
    // The choice is kept in fields because the exit callback receives only the behaviour, not the
    // group and set.
    SelectedGroup = group;
    SelectedSet = set;
    Hide();
    nextExitCallback =
        Game::Data::AnimatedBehaviourCallback::Bind<&LevelListScreen::CloseAndOpenGroup>(this);
}

void LevelListScreen::CloseAndOpenGroup(Game::Data::AnimatedBehaviour*)
{
    // The list closes before the map is asked to open the group, so the two do not overlap.
    Close(false, nullptr);
    Deref(Game::Map::LevelMapController::get_Instance())
        ->OpenGroupOrSet(SelectedGroup, SelectedSet, true);
}

void LevelListBadge::Choose()
{
    // The constructor sets GroupId to -1, so a negative value means the badge has not been given a
    // group yet.
    if (GroupId < 0)
        return;
    if (auto* screen = GetComponentInParent<LevelListScreen>(); Live(screen))
        screen->SelectGroup(GroupId, SetIndex);
}

ManagedRoutine LevelListShowRoutine::Steps()
{
    // Each step ends with an end of frame; the loads and the rows take several.
    co_yield EndOfFrame();
    if (Live(screen->ScrollView))
        screen->ScrollView->set_verticalNormalizedPosition(0.0f);
    co_yield EndOfFrame();
    screen->ClearRows();
    co_yield EndOfFrame();
    for (;;)
    {
        // Prefabs that are still live from an earlier show are skipped without spending a frame;
        // when all six are live the loop ends at once.
        while (loadIndex < 6 && Live((*screen->Prefabs)[kLoadOrder[loadIndex]]))
            ++loadIndex;
        if (loadIndex >= 6)
            break;
        // The index moves on even when the load fails, so a missing prefab costs one frame and
        // cannot hold the loop forever. The cap rows are not in the load order; the builder loads
        // one when it needs it.
        screen->GetPrefab(kLoadOrder[loadIndex++]);
        co_yield EndOfFrame();
    }
    screen->ShowBase();
    co_yield EndOfFrame();
    if (rows == nullptr)
    {
        auto* builder = New<LevelListRowBuilder>();
        builder->screen = screen;
        rows = builder;
    }
    // Each wait of the nested routine is passed on as this routine's own, so the star total and
    // the friends follow only after the last row.
    while (rows->MoveNext())
        co_yield rows->get_Current();
    if (Live(screen->StarWidget))
        screen->StarWidget->Start();
    co_yield EndOfFrame();
    screen->GroupFriends();
    co_yield EndOfFrame();
    current = nullptr;
}

void LevelListShowRoutine::Reset()
{
    System::ThrowNotSupportedException();
}

ManagedRoutine LevelListRowBuilder::Steps()
{
    // Without a scroll view the builder ends on its first step, and the show routine goes on with
    // the star total and friends.
    if (!Live(screen->ScrollView))
    {
        current = nullptr;
        co_return;
    }
    // The groups are flattened into one list, so row prefabs alternate across group borders
    // instead of starting over in each group.
    sets = New<System::Collections::Generic::List<LevelSet*>>();
    Game::Data::LevelGroupList* groups =
        Deref(Game::Data::LevelCatalog::get_Instance())->GetGroupsSorted();
    for (int32_t g = 0; groups != nullptr && g < groups->get_Count(); ++g)
    {
        Game::Data::LevelSetList* groupSets = Deref(groups->get_Item(g))->levelSets;
        for (int32_t s = 0; groupSets != nullptr && s < groupSets->get_Count(); ++s)
            sets->Add(groupSets->get_Item(s));
    }
    // Only the very first set of the first group takes the first-row prefab.
    firstSet = groups != nullptr && groups->get_Count() > 0 &&
                       groups->get_Item(0)->levelSets != nullptr &&
                       groups->get_Item(0)->levelSets->get_Count() > 0
                   ? groups->get_Item(0)->levelSets->get_Item(0)
                   : nullptr;
    alternate = true;
    co_yield EndOfFrame();
    while (next < sets->get_Count())
    {
        LevelSet* set = sets->get_Item(next++);
        // The index has already moved on, so 1 means the first set. The flag flips for that row
        // too: three sets give FirstRow, RowB, RowA, and the flag then picks CapRowB for the cap.
        // If the first group is empty, the first set found in a later group takes RowA.
        const int32_t prefab = next == 1 && set == firstSet
                                   ? LevelListScreen::kFirstRow
                                   : (alternate ? LevelListScreen::kRowA : LevelListScreen::kRowB);
        screen->AddRow(set, screen->GetPrefab(prefab));
        alternate = !alternate;
        co_yield EndOfFrame();
    }
    screen->AddRow(nullptr, screen->GetPrefab(alternate ? LevelListScreen::kCapRowA
                                                        : LevelListScreen::kCapRowB));
    co_yield EndOfFrame();
    co_yield EndOfFrame();
    current = nullptr;
}

void LevelListRowBuilder::Reset()
{
    System::ThrowNotSupportedException();
}

void EntryGroupScreen::Show()
{
    ScreenBase::Show();
    WalkEntries();
    if (Live(NotifyGuard) && Live(Notified))
        Notified->Refresh();
}

void EntryGroupScreen::WalkEntries()
{
    // WalkGuard only switches the walk on or off; NotifyGuard does the same for the refresh in
    // Show, independently.
    if (!Live(WalkGuard) || Entries == nullptr || Entries->get_Count() == 0)
        return;
    for (auto entry : *Entries)
    {
        EntryRecordList* list = entry.value;
        // Null lists, null records and records without a live target are passed over, so one gap
        // does not stop the rest.
        for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
            if (EntryRecord* record = list->get_Item(i); record != nullptr && Live(record->Target))
                record->Target->ApplyValue(record->Target->Value);
    }
}
}  // namespace Game::Screens

// The member list named here is the same macro the class body expands, so a field or method added
// to that list reaches both the declaration and the registration.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelListScreen, "Game.Screens", "Game.Screens",
                                 "LevelListScreen", LEVEL_LIST_SCREEN_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelListBadge, "Game.Screens", "Game.Screens",
                                 "LevelListBadge", LEVEL_LIST_BADGE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelListShowRoutine, "Game.Screens",
                                 "Game.Screens", "LevelListShowRoutine",
                                 LEVEL_LIST_SHOW_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelListRowBuilder, "Game.Screens", "Game.Screens",
                                 "LevelListRowBuilder", LEVEL_LIST_ROW_BUILDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::EntryTarget, "Game.Screens", "Game.Screens",
                                 "EntryTarget", ENTRY_TARGET_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::EntryRecord, "Game.Screens", "Game.Screens",
                                 "EntryRecord", ENTRY_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::EntryGroupScreen, "Game.Screens", "Game.Screens",
                                 "EntryGroupScreen", ENTRY_GROUP_SCREEN_MEMBERS);
