// The lists and the picture of other players over a scripted social network
// source: a level's ranking with the player's own row, the user list by mode
// and name with its selection and invitation, and the user picture's images
// and frame as the network picture and the connection come and go.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Levels/AssetCache.h"
#include "Game/Data/Scene/Tests/ListScene.h"
#include "Game/Online/Cloud/CloudUserRecord.h"
#include "Game/Online/Users/Tests/RegistryScene.h"
#include "Game/Online/Users/UserLists.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Toggle.h"

namespace OnlineTests
{
// This list is expanded twice, by TAVIX_MANAGED_MEMBERS in the class body, which declares the
// fields, and by the registration at the end of the file, so a field added here reaches both.
#define SCRIPTED_USER_SOURCE_MEMBERS(X)                                                            \
    X(Field, bool, connected, kScriptingFieldPublic)                                               \
    X(Field, TextList*, invited, kScriptingFieldPublic)

// The social network as the test scripts it: connected or not, the player,
// the friends and other users, and the ids it was asked to invite.
class ScriptedUserSource : public UserSource
{
    TAVIX_MANAGED_CLASS(ScriptedUserSource, UserSource)

    bool IsConnected() override { return connected; }
    // The three getters hand out the inherited fields as they stand, so a test scripts the network
    // by assigning LocalUser, Friends or OtherUsers, and a null there reaches the registry as a
    // null list or user.
    CloudUserRecord* GetLocalUser() override { return LocalUser; }
    UserList* GetFriends() override { return Friends; }
    UserList* GetOtherUsers() override { return OtherUsers; }
    // Only the order and the ids of the calls are kept. The list is not made by the class: the
    // fixture's SetUp assigns it, and a source used without that would have nowhere to write.
    void InviteUser(System::String* id) override { invited->Add(id); }

    TAVIX_MANAGED_MEMBERS(SCRIPTED_USER_SOURCE_MEMBERS)
};

// Changed stands in the list as a method but is still written out by hand in the class, while the
// field is declared by the list alone.
#define TOGGLE_COUNTER_MEMBERS(X)                                                                  \
    X(Field, int32_t, changes, kScriptingFieldPublic)                                              \
    X(Method, Changed)

// Counts a toggle's change notifications.
class ToggleCounter : public System::Object
{
    // The handler ignores the value it is given, so switching on and switching off both count as
    // one change.
    TAVIX_MANAGED_CLASS(ToggleCounter, System::Object)

    void Changed(bool) { ++changes; }

    TAVIX_MANAGED_MEMBERS(TOGGLE_COUNTER_MEMBERS)
};

namespace
{
using Lines = std::vector<std::string>;
using DataTests::Str;
using DataTests::Utf8;
using TavixEngine::UI::Image;
using TavixEngine::UI::Toggle;

class UserListTest : public DataTests::ListScene<RegistryScene>
{
protected:
    // Replaces the social network's source in a loaded registry with the scripted one. The order
    // matters: the catalogues come before the load, the load before the replacement, because a
    // load makes a new source map and would drop the scripted source again.
    void SetUp() override
    {
        ListScene<RegistryScene>::SetUp();
        // Both are statics and so outlive a single test. An instance or a quitting flag left by an
        // earlier test would otherwise be seen by this one.
        Game::Board::SingletonBehaviour<Game::Data::AssetCache>::s_Instance = nullptr;
        Game::Board::SingletonBehaviour<Game::Data::AssetCache>::s_Quitting = false;
        Levels(20);
        Avatars({"Avatar0"});
        m_Registry = Loaded();
        m_Source = New<ScriptedUserSource>(UserKind::SocialNetwork);
        m_Source->Enabled = true;
        m_Source->connected = true;
        m_Source->invited = New<TextList>();
        // The player starts with the id "me" and no results. Tests give it scores by exchanging
        // its Progress, so the user object itself stays the same.
        m_Source->LocalUser = UserWith("me", {});
        m_Registry->sources->set_Item(UserKind::SocialNetwork, m_Source);
        // The registry keeps the lists it has fetched for a kind. Emptying both caches makes the
        // next request ask the scripted source rather than return what was fetched before.
        m_Registry->friendsByKind = nullptr;
        m_Registry->othersByKind = nullptr;
        m_Scroll = NewScrollView(200.0f, 300.0f, 200.0f, 1200.0f);
        m_Pool = NewRect("Pool", nullptr, 0.0f, 0.0f);
    }
    // Makes a list view of type L over the shared scroll view and pool. Nothing is shown until the
    // test calls ShowLevel or Init, which leaves it time to set the mode or the prefab of the
    // player's own row.
    template <class L, class V>
    L* NewList(V* prefab)
    {
        ::GameObject& object = NewGameObject("List", false);
        auto* list = AddScripted<L>(object);
        list->scrollRect = m_Scroll;
        list->content = m_Scroll->get_content();
        list->pool = m_Pool;
        list->itemPrefab = prefab;
        return list;
    }
    // Makes a new list on each call, so a list that the code under test sorts or extends does not
    // carry over into the next case.
    static UserList* ListOf(std::vector<CloudUserRecord*> users)
    {
        auto* list = New<UserList>();
        for (CloudUserRecord* user : users)
            list->Add(user);
        return list;
    }
    // The user has a name but no level results, which is enough for the user list, since that
    // orders by name alone.
    CloudUserRecord* Named(const char* id, const char* name)
    {
        CloudUserRecord* user = UserWith(id, {});
        user->set_Name(Str(name));
        return user;
    }
    // The content's rows: the ranked user's id, "*" first for a player's own row.
    Lines Rows()
    {
        Lines rows;
        TavixEngine::Transform* content = m_Scroll->get_content();
        for (int32_t i = 0; i < content->get_childCount(); ++i)
        {
            auto* row = content->GetChild(i)->GetComponent<Game::Data::ItemViewBase>();
            // The player's own row is told apart by its object name alone: its prefab is called
            // "OwnRow" and the row made from it keeps that beginning. Renaming the prefab in the
            // tests would lose the "*".
            std::string text = row->get_name()->ToUTF8().rfind("Own", 0) == 0 ? "*" : "";
            // A ranked row reads as id and index, such as "f3@3", a plain user row as the name
            // only. A row with any other item gives an empty text, so it still counts in the
            // comparison.
            if (auto* ranked = As<RankingEntry>(row->Item))
                text += Utf8(ranked->User->Id) + "@" + std::to_string(row->Index);
            else if (auto* user = As<UserEntry>(row->Item))
                text += Utf8(user->User->get_Name());
            rows.push_back(text);
        }
        return rows;
    }

    UserRegistry* m_Registry = nullptr;
    ScriptedUserSource* m_Source = nullptr;
    TavixEngine::UI::ScrollRect* m_Scroll = nullptr;
    TavixEngine::RectTransform* m_Pool = nullptr;
};

TEST_F(UserListTest, ARankingShowsTheTopTenAndThePlayersOwnRowOnlyWhenRankedBelowThem)
{
    // At level 4 the friends score 1200, 1100 and so on down to 100 for f11, already in ranking
    // order. At level 5 only f0 and f1 have a real score, 900 each, and the others carry -1.
    std::vector<CloudUserRecord*> friends;
    for (int32_t i = 0; i < 12; ++i)
        friends.push_back(UserWith(("f" + std::to_string(i)).c_str(),
                                   {{4, 1200.0f - 100.0f * i}, {5, i < 2 ? 900.0f : -1.0f}}));
    Lines topTen;
    for (int32_t i = 0; i < 10; ++i)
        topTen.push_back("f" + std::to_string(i) + "@" + std::to_string(i));
    // A local score of -1 means no result at level 4. Neither that nor a score of 0 ranks the
    // player, so both show the ten friends and no own row.
    const struct
    {
        float localScore;  // of level 4; the player's level 5 score is 50
        Lines rows;
    } cases[] = {
        {0.0f, topTen},
        {-1.0f, topTen},
        // Ranked below the ten: the own row at the level the catalogue is on (5), third.
        {5.0f,
         [&]
         {
             // With 5 points the player is behind all twelve friends at level 4. The own row takes
             // its index from level 5, where 50 points come after the two scores of 900, which
             // makes index 2.
             Lines rows = topTen;
             rows.push_back("*me@2");
             return rows;
         }()},
        // Among the ten: no own row.
        {650.0f, {"f0@0", "f1@1", "f2@2", "f3@3", "f4@4", "f5@5", "me@6", "f6@7", "f7@8", "f8@9"}},
    };
    // The current level differs on purpose from the level shown, 4, so that the index in the own
    // row tells which of the two levels it was worked out for.
    Game::Data::LevelCatalog::get_Instance()->set_CurrentLevel(5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.localScore);
        m_Registry->friendsByKind = nullptr;
        m_Source->Friends = ListOf(friends);
        // The level 5 result is there in every case. The one for level 4 is added only for a score
        // of zero or more, so that -1 stands for a missing result and not for a stored -1.
        std::vector<std::pair<int32_t, float>> scores{{5, 50.0f}};
        if (c.localScore >= 0.0f)
            scores.push_back({4, c.localScore});
        // Only the progress of the temporary user is taken over. The source's LocalUser stays the
        // same object with the same id.
        m_Source->LocalUser->Progress = UserWith("me", scores)->Progress;
        auto* list = NewList<RankingListView>(NewRowPrefab<RankingItemView>());
        list->localRowPrefab = NewRowPrefab<RankingItemView>("OwnRow");
        // The expected rows assume this default. With another limit the last friend shown and the
        // point at which the own row appears would both move.
        EXPECT_EQ(list->MaxEntries, 10);
        list->ShowLevel(nullptr, 4);
        EXPECT_EQ(Rows(), c.rows);
        // The lists of all cases fill the same scroll content, and Rows reads every child of it,
        // so the rows of this case have to go before the next list is built.
        list->ClearViews();
        Frame();
    }
}

TEST_F(UserListTest, WithoutALeaderboardThePlayerAloneIsRankedOnceItHasAScore)
{
    // The source is connected but gives no friends list, so there is no leaderboard to take the
    // ranking from and only the player itself can supply an entry.
    m_Source->Friends = nullptr;
    // A score of 300 ranks the player first, at index 0. A score of 0 leaves the list empty, by
    // the same rule that keeps an unscored player out of a full ranking.
    const std::pair<float, Lines> cases[] = {{300.0f, {"me@0"}}, {0.0f, {}}};
    for (const auto& [score, rows] : cases)
    {
        SCOPED_TRACE(score);
        m_Source->LocalUser->Progress = UserWith("me", {{4, score}})->Progress;
        auto* list = NewList<RankingListView>(NewRowPrefab<RankingItemView>());
        list->localRowPrefab = NewRowPrefab<RankingItemView>("OwnRow");
        list->ShowLevel(nullptr, 4);
        EXPECT_EQ(Rows(), rows);
        // The player is already among the entries, or has no score to show, so no second row from
        // the own-row prefab may be asked for.
        EXPECT_FALSE(list->AddLocalRow);
        list->ClearViews();
        Frame();
    }
    // No player: no entries at all.
    auto* list = NewList<RankingListView>(NewRowPrefab<RankingItemView>());
    // BuildEntries is called directly to pass a null player. The friend has a score of 1 at level
    // 4, yet even that friend is not listed.
    list->BuildEntries(nullptr, ListOf({UserWith("f", {{4, 1.0f}})}));
    EXPECT_EQ(list->items->get_Count(), 0);
}

TEST_F(UserListTest, RankingEntriesOrderByTheHigherScoreAndAfterAnythingElse)
{
    // The comparison is reversed against the numbers: 900 compared with 100 is negative, which
    // puts the higher score first in an ascending sort.
    auto* high = New<RankingEntry>();
    high->Score = 900.0f;
    auto* low = New<RankingEntry>();
    low->Score = 100.0f;
    EXPECT_LT(high->CompareTo(low), 0);
    EXPECT_GT(low->CompareTo(high), 0);
    EXPECT_EQ(low->CompareTo(low), 0);
    // A ranking entry is greater than an entry of another type whatever its score. Together with a
    // user entry returning -1 against a ranking entry, this gives both directions the same order.
    EXPECT_GT(high->CompareTo(New<UserEntry>()), 0);
}

TEST_F(UserListTest, TheUserListListsItsModesUsersByName)
{
    // The same record is put in both lists to show that the combined mode does not remove
    // duplicates: "Bo" appears once for each list.
    CloudUserRecord* bo = Named("3", "Bo");
    m_Source->Friends = ListOf({Named("1", "Cy"), Named("2", "ann"), bo, Named("4", "Ann")});
    m_Source->OtherUsers = ListOf({Named("5", "Dee"), bo, Named("6", "al")});
    // Mode 0 lists the friends, 1 the other users and 2 both, sorted together rather than one list
    // after the other. Values outside these, such as 3 and -1, give an empty list and no error.
    const std::pair<int32_t, Lines> cases[] = {
        {0, {"ann", "Ann", "Bo", "Cy"}},
        {1, {"al", "Bo", "Dee"}},
        {2, {"al", "ann", "Ann", "Bo", "Bo", "Cy", "Dee"}},
        {3, {}},
        {-1, {}},
    };
    for (const auto& [mode, names] : cases)
    {
        SCOPED_TRACE(mode);
        m_Registry->friendsByKind = m_Registry->othersByKind = nullptr;
        auto* list = NewList<UserListView>(NewRowPrefab<UserItemView>());
        list->Mode = UserListMode(mode);
        list->Init(nullptr);
        EXPECT_EQ(Rows(), names);
        list->ClearViews();
        Frame();
    }
    // A list that is missing adds nothing.
    m_Registry->friendsByKind = m_Registry->othersByKind = nullptr;
    // With the friends present and the other users null, the combined mode has to skip the missing
    // list and still show the friends.
    m_Source->OtherUsers = nullptr;
    auto* list = NewList<UserListView>(NewRowPrefab<UserItemView>());
    list->Mode = UserListMode::Both;
    list->Init(nullptr);
    EXPECT_EQ(Rows(), (Lines{"ann", "Ann", "Bo", "Cy"}));
}

TEST_F(UserListTest, NamesCompareByLetterThenLowerCaseFirst)
{
    // The letters decide first, so "Ann" comes before "bo" despite the capital. If they are equal,
    // lower case wins, and a name that is the beginning of another comes first. A null name sorts
    // before any text. Only the first name of a pair may be null here.
    const struct
    {
        const char* a;
        const char* b;
        int32_t order;
    } cases[] = {{"ann", "Ann", -1}, {"Ann", "bo", -1}, {"Bo", "bob", -1},
                 {"Zed", "zed", 1},  {"Al", "Al", 0},   {nullptr, "a", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.a ? c.a : "null") + " " + c.b);
        EXPECT_EQ(CompareNames(c.a ? Str(c.a) : nullptr, Str(c.b)), c.order);
        // Each pair is also compared the other way round and must give the opposite sign, since a
        // sort relies on the comparison agreeing with itself.
        EXPECT_EQ(CompareNames(Str(c.b), c.a ? Str(c.a) : nullptr), -c.order);
    }
    auto* entry = New<UserEntry>();
    entry->User = Named("1", "Al");
    EXPECT_EQ(entry->CompareTo(New<RankingEntry>()), -1);
}

TEST_F(UserListTest, SelectingAllTellsEachToggleAndOnlyTheSelectedUsersAreInvited)
{
    m_Source->Friends = ListOf({Named("1", "Ann"), Named("2", "Bo"), Named("3", "Cy")});
    UserItemView* prefab = NewRowPrefab<UserItemView>();
    // The toggle is added beneath the prefab before the list is built, so every row made from it
    // has a toggle of its own among its children.
    AddScripted<Toggle>(Native(NewRect("Toggle", prefab->get_transform(), 10, 10)));
    auto* list = NewList<UserListView>(prefab);
    list->Init(nullptr);
    // One counter listens to the child toggles of all three rows, so it shows how many of them
    // really changed when everything is selected.
    auto* counter = New<ToggleCounter>();
    auto* views = m_Scroll->get_gameObject()->GetComponentsInChildren<UserItemView>(false);
    ASSERT_EQ(views->get_Length(), 3);
    for (int32_t i = 0; i < 3; ++i)
        (*views)[i]->get_gameObject()->GetComponentInChildren<Toggle>()->onValueChanged->AddHandler(
            TavixEngine::Events::EventAction<bool>::Bind<&ToggleCounter::Changed>(counter));
    // A row's own toggle comes before the one among its children.
    (*views)[2]->SelectionToggle = Add<Toggle>(NewGameObject("Own"));

    EXPECT_EQ(list->GetSelectedViews()->get_Count(), 0);
    list->InviteSelected();
    EXPECT_EQ(m_Source->invited->get_Count(), 0);
    // With nothing selected only the opening line is logged and no id reaches the source.
    EXPECT_EQ(LogLines().back(), "UserListView: inviting the selected users");

    list->SetAllSelected(true);
    EXPECT_EQ(counter->changes, 2);  // the third row's own toggle has no listener
    EXPECT_TRUE((*views)[2]->SelectionToggle->get_isOn());
    // The child toggle of the third row stays off, which shows that its SelectionToggle was used
    // in place of the child and not in addition to it.
    EXPECT_FALSE((*views)[2]->get_gameObject()->GetComponentInChildren<Toggle>()->get_isOn());
    (*views)[1]->get_gameObject()->GetComponentInChildren<Toggle>()->set_isOn(false);
    // The second row was switched off again, so the first and the third remain, in row order. The
    // rows are sorted by name, and Ann, Bo and Cy have the ids 1, 2 and 3.
    UserViewList* selected = list->GetSelectedViews();
    ASSERT_EQ(selected->get_Count(), 2);
    EXPECT_EQ(selected->get_Item(0), (*views)[0]);
    // A null view counts as not selected instead of failing.
    EXPECT_FALSE(UserListView::IsSelected(nullptr));
    list->InviteSelected();
    Lines invited;
    for (int32_t i = 0; i < m_Source->invited->get_Count(); ++i)
        invited.push_back(Utf8(m_Source->invited->get_Item(i)));
    EXPECT_EQ(invited, (Lines{"1", "3"}));
    // Each invitation logs its own line after the opening one, so the last line names the last id
    // invited.
    EXPECT_EQ(LogLines().back(), "UserListView: inviting 3");
}

// Adds a picture view to the list fixture for the scripted connection it brings. A test changes
// m_Source->connected and then sets a user or raises the picture event, because the images are
// compared after such a step.
class UserPictureTest : public UserListTest
{
protected:
    void SetUp() override
    {
        UserListTest::SetUp();
        m_Default = NewSprite(1);
        ::GameObject& object = NewGameObject("Picture", false);
        m_View = Add<UserPictureView>(object);
        m_View->AvatarImage =
            Add<Image>(Native(NewRect("Avatar", m_View->get_transform(), 1, 1, true, true)));
        // This image is not assigned to the view. The view finds it by the object's name when it
        // starts, so the name and the place beneath the view both matter.
        Add<Image>(Native(NewRect("NetworkImage", m_View->get_transform(), 1, 1, true, true)));
        m_View->FrameImage = Add<Image>(Native(NewRect("Frame", nullptr, 1, 1, true, true)));
        m_View->DefaultSprite = m_Default;
        // The object was made inactive so that the images and the default sprite are in place
        // before the view starts.
        Managed(object)->SetActive(true);
        Frame();  // started: attached, the network image found by its name
    }
    // The view shows one image or the other by switching its game object, so the object's own
    // active flag is read, not the sprite: a hidden image can hold a sprite too.
    bool AvatarShown() { return m_View->AvatarImage->get_gameObject()->get_activeSelf(); }
    bool NetworkShown() { return m_View->NetworkImage->get_gameObject()->get_activeSelf(); }

    TavixEngine::Sprite* m_Default = nullptr;
    UserPictureView* m_View = nullptr;
};

TEST_F(UserPictureTest, WithoutAUserTheDefaultSpriteShowsInTheAvatarImage)
{
    ASSERT_TRUE(Game::Board::Live(m_View->NetworkImage));
    m_View->SetUser(nullptr);
    EXPECT_EQ(m_View->AvatarImage->get_overrideSprite(), m_Default);
    // The network image gets the default sprite as well, although its object stays hidden.
    EXPECT_EQ(m_View->NetworkImage->get_overrideSprite(), m_Default);
    EXPECT_TRUE(AvatarShown());
    EXPECT_FALSE(NetworkShown());
}

TEST_F(UserPictureTest, TheNetworkPictureOfTheShownUserShowsOnlyWhileConnected)
{
    m_View->SetUser(UserWith("20", {}));
    EXPECT_TRUE(AvatarShown());
    auto* texture = New<TavixEngine::Texture2D>(4, 2);
    m_Made.push_back(texture);
    // Raises the registry's picture event with a new record of the given id. The view therefore
    // has to recognise its user by id, since the object is never the one it was given.
    const auto arrives = [&](const char* id, bool withImage)
    {
        CloudUserRecord* copy = UserWith(id, {});
        if (withImage)
            copy->set_Image(texture);
        UserRegistry::UserPictureReady->Invoke(copy);
        return copy;
    };
    arrives("21", true);   // another user
    arrives("20", false);  // no picture yet
    EXPECT_EQ(m_View->User->get_Image(), nullptr);
    m_Source->connected = false;
    CloudUserRecord* copy = arrives("20", true);
    // The arriving record replaces the shown user even while disconnected. Only the choice of
    // image waits for the connection, so the avatar remains visible.
    EXPECT_EQ(m_View->User, copy);
    EXPECT_TRUE(AvatarShown());
    EXPECT_FALSE(NetworkShown());
    m_Source->connected = true;
    arrives("20", true);
    EXPECT_FALSE(AvatarShown());
    EXPECT_TRUE(NetworkShown());
    // The network picture shows in both images.
    EXPECT_EQ(m_View->NetworkImage->get_overrideSprite()->get_texture(), texture);
    EXPECT_EQ(m_View->AvatarImage->get_overrideSprite(),
              m_View->NetworkImage->get_overrideSprite());
    // Destroyed, it no longer listens.
    TavixEngine::Object::DestroyImmediate(m_View->get_gameObject());
    // The event is null once its last handler is gone, so this also shows that the view was the
    // only listener left.
    EXPECT_EQ(UserRegistry::UserPictureReady, nullptr);
}

TEST_F(UserPictureTest, TheFrameIsTheAvatarsWhileConnectedAndTheLocalUsersInItsOwnForm)
{
    // The four sprites have different widths and are different objects, so a wrong choice of
    // resource shows up as another pointer.
    TavixEngine::Sprite* avatar = NewSprite(2);
    TavixEngine::Sprite* fallback = NewSprite(3);
    TavixEngine::Sprite* ownAvatar = NewSprite(4);
    TavixEngine::Sprite* ownFallback = NewSprite(5);
    AddResource("Pictures/Large/avatar_7", avatar);
    AddResource("Pictures/Large/avatar_default", fallback);
    AddResource("Pictures/Large/portrait_7", ownAvatar);
    AddResource("Pictures/Large/portrait_default", ownFallback);
    auto* texture = New<TavixEngine::Texture2D>(4, 2);
    m_Made.push_back(texture);
    // The id "me" is the scripted local user's and selects the "portrait" resources, any other id
    // the "avatar" ones. While connected the ChoiceIndex of 7 ends the name, as in "avatar_7", and
    // otherwise it ends in "default".
    const struct
    {
        const char* id;
        bool connected;
        TavixEngine::Sprite* frame;
    } cases[] = {{"20", true, avatar},
                 {"20", false, fallback},
                 {"me", true, ownAvatar},
                 {"me", false, ownFallback}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + (c.connected ? " connected" : ""));
        m_Source->connected = c.connected;
        CloudUserRecord* user = UserWith(c.id, {});
        user->Progress->ChoiceIndex = 7;
        // The user has a network picture in all four cases, so the frame is shown to depend on the
        // connection and the id and not on whether a picture exists.
        user->set_Image(texture);
        m_View->SetUser(user);
        EXPECT_EQ(m_View->FrameImage->get_overrideSprite(), c.frame);
    }
    // A user without a record keeps the frame.
    CloudUserRecord* user = UserWith("30", {});
    user->Progress = nullptr;
    m_View->SetUser(user);
    // The expected sprite is the one left by the last case of the table, "me" while disconnected.
    // Adding a case after it would change what this line has to expect.
    EXPECT_EQ(m_View->FrameImage->get_overrideSprite(), ownFallback);
}
}  // namespace
}  // namespace OnlineTests

// Both registrations reuse the member lists from the top of the file, so a new field or method
// needs no change here, but a new class needs a registration of its own.
TAVIX_MANAGED_CLASS_REGISTRATION(OnlineTests::ScriptedUserSource, "Game.Online.Tests",
                                 "OnlineTests", "ScriptedUserSource", SCRIPTED_USER_SOURCE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(OnlineTests::ToggleCounter, "Game.Online.Tests", "OnlineTests",
                                 "ToggleCounter", TOGGLE_COUNTER_MEMBERS);
