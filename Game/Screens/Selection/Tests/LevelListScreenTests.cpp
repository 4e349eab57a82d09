// The level list in the popups' scene: the row prefabs as resources, each
// marked by a child of its name, a scroll view whose content the rows go
// into, and a registry that tells the social network's users from the
// generated ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Scene/MenuWidgets.h"
#include "Game/Screens/Popups/Tests/PopupScene.h"
#include "Game/Screens/Selection/LevelListScreen.h"
#include "Game/Screens/Widgets/LevelSetRows.h"
#include "ScriptInterface/UI/ScrollRect.h"

namespace DataTests
{
// The list names only the two overridden methods, as the class adds no fields of its own.
#define KIND_USER_REGISTRY_MEMBERS(X) X(Methods, GetFriends, GetOtherUsers)

// The friends for the social network, the other users for the generated kind.
class KindUserRegistry : public TestUserRegistry
{
    TAVIX_MANAGED_CLASS(KindUserRegistry, TestUserRegistry)

    Game::Online::UserList* GetFriends(Game::Online::UserKind kind) override
    {
        // A kind other than the social network gets null rather than an empty list, so a caller
        // has to cope with both.
        return kind == Game::Online::UserKind::SocialNetwork ? friends : nullptr;
    }
    Game::Online::UserList* GetOtherUsers(Game::Online::UserKind kind) override
    {
        return kind == Game::Online::UserKind::Generated ? others : nullptr;
    }

    TAVIX_MANAGED_MEMBERS(KIND_USER_REGISTRY_MEMBERS)
};
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::KindUserRegistry, "Game.Screens.Tests", "DataTests",
                                 "KindUserRegistry", KIND_USER_REGISTRY_MEMBERS);

namespace DataTests
{
namespace
{
// Each test gets fresh row prefabs and a fresh scroll view. The screen itself comes from NewScreen
// on an inactive object, so a test can finish the catalog and the content before the activation
// starts the list.
class LevelListScreenTest : public PopupScene
{
protected:
    void SetUp() override
    {
        PopupScene::SetUp();
        for (int32_t i = 0; i < 8; ++i)
        {
            TavixEngine::RectTransform* prefab =
                NewRect(kLevelListPrefabNames[i], nullptr, 200.0f, 100.0f, false);
            // Instantiating changes the name of the root to "X(Clone)", and a set's row is renamed
            // to its title, but the child keeps its name. Rows() can therefore still tell which
            // prefab a row was made from.
            NewRect(kLevelListPrefabNames[i], prefab, 10.0f, 10.0f);
            // The indexes below kDecoration1 are rows and carry the row script; the decorations
            // stay plain objects.
            if (i < LevelListScreen::kDecoration1)
                AddScripted<LevelSetRow>(Native(prefab));
            prefabs[i] = prefab;
            // The resource path is the prefix, a slash and the prefab's name, and has to match the
            // path the screen loads by.
            AddResource(
                (std::string(kLevelListPrefabPrefix) + "/" + kLevelListPrefabNames[i]).c_str(),
                prefab->get_gameObject());
        }
        scroll = NewScrollView(200.0f, 300.0f, 200.0f, 1000.0f);
    }
    // The object starts inactive, so nothing is built until the test calls SetActive(true).
    LevelListScreen* NewScreen()
    {
        ::GameObject& object = NewGameObject("List", false);
        auto* screen = AddScripted<LevelListScreen>(object);
        screen->ScrollView = scroll;
        return screen;
    }
    // The content's rows from the top: a cap row by its prefab's name, a
    // set's row by its set's title and prefab.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        TavixEngine::Transform* content = scroll->get_content();
        for (int32_t i = 0; i < content->get_childCount(); ++i)
        {
            TavixEngine::Transform* row = content->GetChild(i);
            std::string name = Utf8(row->get_name());
            // The marker is the first child because SetUp adds it before a test adds anything
            // else, such as a badge. A row without children is listed by its name alone, like
            // "Footer".
            if (row->get_childCount() > 0)
                name += " " + Utf8(row->GetChild(0)->get_name());
            rows.push_back(name);
        }
        return rows;
    }
    // Numbers the sets across both groups, each group ending at the first null from GetSet. With
    // {1, {3}} and {2, {3, 3}} the titles are S1 for group 1, then S2 and S3 for group 2. Tables
    // with one group rely on GetSet giving null for group 2. A set in a group above 2 would get no
    // title here.
    void Titles(LevelCatalog* catalog)
    {
        int32_t number = 0;
        for (int32_t group : {1, 2})
            for (int32_t set = 0; Game::Data::LevelSet* found = catalog->GetSet(group, set); ++set)
                found->setTitle = Str(("S" + std::to_string(++number)).c_str());
    }
    // Loads and titles the catalog before the screen is activated, since the rows take their names
    // from the set titles while they are built.
    void ExpectRows(std::initializer_list<GroupShape> groups, const std::vector<std::string>& rows)
    {
        LevelCatalog* catalog = CatalogWith(NewTable(groups));
        catalog->EnsureLoaded();
        Titles(catalog);
        LevelListScreen* screen = NewScreen();
        screen->get_gameObject()->SetActive(true);
        // The rows are read after thirty frames rather than straight after the activation, which
        // leaves room for work spread over several frames.
        Frames(30);
        EXPECT_EQ(Rows(), rows);
        // Zero is the bottom of a scroll rect, which is where the first set's row lies.
        EXPECT_FLOAT_EQ(scroll->get_verticalNormalizedPosition(), 0.0f);
        // The decoration appears in no expected row, so its loading is checked through the prefab
        // table.
        EXPECT_NE((*screen->Prefabs)[LevelListScreen::kDecoration3], nullptr);
        // Switching the object off and on shows the list a second time. Rows left over from the
        // first showing would appear as extra entries in the comparison.
        screen->get_gameObject()->SetActive(false);
        screen->get_gameObject()->SetActive(true);
        Frames(30);
        EXPECT_EQ(Rows(), rows) << "shown again";
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    TavixEngine::UI::ScrollRect* scroll = nullptr;
    TavixEngine::RectTransform* prefabs[8] = {};
};

// Rows from the top: the cap row, then the sets' rows in turn down to the
// first set's own row; a second showing rebuilds them.
TEST_F(LevelListScreenTest, AnEvenNumberOfSetsEndsWithCapA)
{
    // Two sets: S1 takes the first row, S2 takes RowB, and the cap takes the letter that a third
    // set would have had, A.
    ExpectRows({{1, {3, 3}}}, {"CapRowA(Clone) CapRowA", "S2 RowB", "S1 FirstRow"});
}

TEST_F(LevelListScreenTest, AnOddNumberOfSetsOverTwoGroupsEndsWithCapB)
{
    // After the first row the sets alternate B, A, regardless of the group they belong to. S2 gets
    // RowB, S3 gets RowA, and the cap continues with B.
    ExpectRows({{1, {3}}, {2, {3, 3}}},
               {"CapRowB(Clone) CapRowB", "S3 RowA", "S2 RowB", "S1 FirstRow"});
}

TEST_F(LevelListScreenTest, AContentWithOneChildIsKeptAndTheRowsGoAboveIt)
{
    LevelCatalog* catalog = CatalogWith(NewTable({{1, {3}}}));
    catalog->EnsureLoaded();
    Titles(catalog);
    // The footer has to be in the content before the activation, so this test builds its catalog
    // by hand instead of going through ExpectRows.
    NewRect("Footer", scroll->get_content(), 200.0f, 50.0f);
    NewScreen()->get_gameObject()->SetActive(true);
    Frames(30);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"CapRowB(Clone) CapRowB", "S1 FirstRow", "Footer"}));
}

// A set's row takes its badge's group and set index from its set button as
// it is built (the cap row has no set); the badge's stored call, which passes
// no values, chooses them on the list screen above it, and nothing outside
// one or before it is set up.
TEST_F(LevelListScreenTest, ARowsBadgeChoosesItsSetOnTheListAboveIt)
{
    // CapRowA is left out because the three sets of this table end with CapRowB.
    for (int32_t i : {LevelListScreen::kFirstRow, LevelListScreen::kRowA, LevelListScreen::kRowB,
                      LevelListScreen::kCapRowB})
    {
        prefabs[i]->GetComponent<LevelSetRow>()->Header =
            AddScripted<Game::Data::LevelSetButton>(Native(prefabs[i]));
        // The badge becomes the second child, behind the marker that SetUp added.
        AddScripted<LevelListBadge>(Native(NewRect("Badge", prefabs[i], 10.0f, 10.0f)));
    }
    LevelCatalog* catalog = CatalogWith(NewTable({{1, {3}}, {2, {3, 3}}}));
    catalog->EnsureLoaded();
    LevelListScreen* screen = NewScreen();
    screen->get_gameObject()->SetActive(true);
    Frames(30);
    TavixEngine::Transform* content = scroll->get_content();
    ASSERT_EQ(content->get_childCount(), 4);
    struct Expected
    {
        int32_t group, set;
    };
    // The set index restarts in each group: S3 is set 1 of group 2, S2 is set 0 of group 2 and S1
    // is set 0 of group 1. The cap row keeps a group of -1, which means no set.
    const Expected expected[] = {{-1, 0}, {2, 1}, {2, 0}, {1, 0}};  // from the top
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        auto* badge = content->GetChild(i)->GetComponentInChildren<LevelListBadge>();
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->GroupId, expected[i].group);
        EXPECT_EQ(badge->SetIndex, expected[i].set);
    }
    // No set in the table has group 7 or index 7, so a value still at 7 shows that nothing was
    // chosen.
    screen->SelectedGroup = screen->SelectedSet = 7;
    auto* second = content->GetChild(2)->GetComponentInChildren<LevelListBadge>();
    second->Choose();  // the list is not above it
    EXPECT_EQ(screen->SelectedGroup, 7);
    // Moving the scroll view under the screen gives the badges a list among their ancestors; the
    // badge that had no effect above now works.
    scroll->get_transform()->SetParent(screen->get_transform(), false);
    content->GetChild(0)->GetComponentInChildren<LevelListBadge>()->Choose();
    EXPECT_EQ(screen->SelectedGroup, 7) << "the cap row's badge has no set";
    second->Choose();
    EXPECT_EQ(screen->SelectedGroup, 2);
    EXPECT_EQ(screen->SelectedSet, 0);
}

TEST_F(LevelListScreenTest, FriendsGoByTheirLatestLevelElseTheGeneratedPlayersStand)
{
    CatalogWith(NewTable({{1, {3}}}))->EnsureLoaded();
    // The fixture's registry leaves the singleton before the new one is added. Both the singleton
    // and the fixture's pointer then name the new one, so the screen reads the same friends that
    // Friend() adds.
    SingletonBehaviour<Game::Online::UserRegistry>::s_Instance = nullptr;
    auto* kinds = AddNew<KindUserRegistry>("Kinds");
    SingletonBehaviour<Game::Online::UserRegistry>::s_Instance = kinds;
    registry = kinds;
    kinds->others = New<Game::Online::UserList>();
    kinds->others->Add(New<Game::Online::CloudUserRecord>());
    LevelListScreen* screen = NewScreen();
    // Without any friends the generated players fill the plain list, and the grouping by level
    // stays null.
    screen->GroupFriends();
    ASSERT_NE(screen->Friends, nullptr);
    ASSERT_EQ(screen->Friends->get_Count(), 1);
    EXPECT_EQ(screen->Friends->get_Item(0), kinds->others->get_Item(0));
    EXPECT_EQ(screen->FriendsByLevel, nullptr);

    Friend("ann", 2, 100.0f);
    Friend("bob", 3, 100.0f);
    Friend("cid", 2, 100.0f);
    // A friend without progress has no latest level and must be skipped, not crash the grouping.
    auto* unplayed = New<Game::Online::CloudUserRecord>();
    unplayed->Progress = nullptr;
    kinds->friends->Add(unplayed);
    screen->GroupFriends();
    ASSERT_NE(screen->FriendsByLevel, nullptr);
    // Ann and cid stand at level 2 and bob at level 3, which makes two keys. Within a level the
    // friends keep the order they were added in, so cid is at index 1.
    EXPECT_EQ(screen->FriendsByLevel->get_Count(), 2);
    Game::Online::UserList* atTwo = screen->FriendsByLevel->get_Item(2);
    ASSERT_EQ(atTwo->get_Count(), 2);
    EXPECT_EQ(Utf8(atTwo->get_Item(1)->get_Id()), "cid");
}

TEST_F(LevelListScreenTest, TheEntryGroupHandsEveryTargetItsOwnValueOnlyWhenGuarded)
{
    ::GameObject& object = NewGameObject("Entries", false);
    auto* screen = AddScripted<EntryGroupScreen>(object);
    screen->Entries = New<EntryGroups>();
    std::vector<EntryTarget*> targets;
    // The values are 4.5 and 7.5 under key 3, and 1.5 and 2.5 under key 1. All four differ, so a
    // target that received another's value would be noticed.
    for (int32_t key : {3, 1})
    {
        auto* list = New<EntryRecordList>();
        for (float value : {1.5f, 2.5f})
        {
            auto* record = New<EntryRecord>();
            record->Target = AddNew<EntryTarget>("Target");
            record->Target->Value = value * float(key);
            targets.push_back(record->Target);
            list->Add(record);
        }
        list->Add(New<EntryRecord>());  // without a target: skipped
        screen->Entries->set_Item(key, list);
    }
    // A key whose list is null has to be passed over as well.
    screen->Entries->set_Item(7, nullptr);
    screen->Notified = AddNew<EntryTarget>("Notified");
    // With both guards unset, Show neither hands out values nor refreshes the notified object.
    screen->Show();
    for (EntryTarget* target : targets)
        EXPECT_EQ(target->Applied, 0.0f);
    EXPECT_EQ(screen->Notified->Refreshes, 0);

    // The notified object doubles as both guards, since all they need here is to be set.
    screen->WalkGuard = screen->NotifyGuard = screen->Notified;
    screen->Show();
    for (EntryTarget* target : targets)
        EXPECT_EQ(target->Applied, target->Value);
    EXPECT_EQ(screen->Notified->Refreshes, 1);
}
}  // namespace
}  // namespace DataTests
