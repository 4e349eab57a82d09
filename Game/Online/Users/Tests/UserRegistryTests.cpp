// The user registry: its load sequence, the lists per kind with the
// generated players standing in while the social network is not connected,
// leaderboards and rankings, and the level sets' friends through it.

#include <gtest/gtest.h>

#include "Game/Data/Content/UserDirectory.h"
#include "Game/Online/Users/Tests/RegistryScene.h"
#include "Game/ServiceAdapters/ServiceAdapters.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "Runtime/Testing/LogCapture.h"

namespace OnlineTests
{
using namespace Game::Data;
using namespace Game::Services;
using DataTests::Str;

namespace
{
// The helpers work on the generated source, which needs no connection. WithPlayers switches the
// invention of players on after the load, so the friends lists requested from then on contain
// them.
class UserRegistryTest : public RegistryScene
{
protected:
    // A loaded registry whose generated source invents players.
    UserRegistry* WithPlayers()
    {
        Levels(20);
        Avatars({"Avatar0", "Avatar1"});
        UserRegistry* registry = Loaded();
        Generated(registry)->GeneratePlayers = true;
        return registry;
    }
    static GeneratedUserSource* Generated(UserRegistry* registry)
    {
        // The cast is not checked. It relies on the load having put a GeneratedUserSource under
        // this kind, so the registry must be loaded first.
        return static_cast<GeneratedUserSource*>(registry->sources->get_Item(UserKind::Generated));
    }
    // The generated friends list, replaced by these users.
    static UserList* FriendsAre(UserRegistry* registry, std::vector<CloudUserRecord*> users)
    {
        // The list is fetched first so that the registry creates and keeps it, and then its
        // contents are exchanged in place. A new list would not be seen by the registry. The
        // result must not be null, which is why the tests call WithPlayers before this.
        UserList* list = registry->GetFriends(UserKind::Generated);
        list->Clear();
        for (CloudUserRecord* user : users)
            list->Add(user);
        return list;
    }
};

// The social adapter subscribed to the registry's state event sends the app
// activation on its first state, and no longer once unsubscribed.
TEST_F(UserRegistryTest, TheSocialAdapterHearsTheRegistrysStatesWhileSubscribed)
{
    namespace Sdks = Tavix::ServiceSdks;
    // The event is static. It is emptied so that the adapter is its only listener, otherwise the
    // null check after unsubscribing could not hold.
    UserRegistry::StateChanged = nullptr;
    Sdks::SocialNetwork().initialised = true;
    const int32_t before = Sdks::SocialNetwork().activations;
    auto* social = New<Game::ServiceAdapters::SocialNetworkAdapter>();
    social->SubscribeUserState();
    UserRegistry::RaiseStateChanged(1);
    UserRegistry::RaiseStateChanged(0);
    // Two states were raised, 1 and then 0, but only the first sends an activation.
    EXPECT_EQ(Sdks::SocialNetwork().activations, before + 1);
    social->UnsubscribeUserState();
    EXPECT_EQ(UserRegistry::StateChanged, nullptr);
    UserRegistry::RaiseStateChanged(0);
    EXPECT_EQ(Sdks::SocialNetwork().activations, before + 1);
    // The flag is shared by the whole program and is set back for the tests that follow.
    Sdks::SocialNetwork().initialised = false;
}

TEST_F(UserRegistryTest, ALoadResolvesTheGeneratedLocalUserAndASecondMakesNewSources)
{
    Levels(3);
    Avatars({"Avatar0"});
    UserRegistry* registry = Loaded();
    EXPECT_TRUE(registry->get_IsLoaded());
    GeneratedUserSource* generated = Generated(registry);
    ASSERT_NE(registry->LocalUser, nullptr);
    // The registry and the generated source share one user object, and its Progress is the
    // progress manager's own record, not a copy. What is changed through one is seen through the
    // others.
    EXPECT_EQ(registry->LocalUser, generated->LocalUser);
    EXPECT_EQ(registry->LocalUser->Progress, ProgressManager::get_Instance()->Record);
    // The default id took the one avatar's key, which the saved record names.
    EXPECT_EQ(registry->LocalUser->Id->ToUTF8(), "Avatar0");
    EXPECT_EQ(ProgressManager::get_Instance()->Record->PlayerName->ToUTF8(), "Avatar0");
    // The generated source is first, then the social network's.
    std::vector<UserKind> kinds;
    // The map is walked in its own order, so this checks the sequence of the sources and not just
    // their presence.
    for (auto entry : *registry->sources)
        kinds.push_back(entry.key);
    EXPECT_EQ(kinds, (std::vector<UserKind>{UserKind::Generated, UserKind::SocialNetwork}));

    // The second load makes a new catalogue copy and leaves the first one alive. The test keeps
    // the pointer because it has to destroy the old copy itself.
    AvatarCatalog* firstCopy = registry->avatarCatalog;
    SourceMap* firstSources = registry->sources;
    // The social network is still starting: its source starts it again.
    TestLog::ExpectWarning(SocialTexts::kAlreadyInitializing);
    registry->Load();
    EXPECT_NE(registry->sources, firstSources);
    EXPECT_NE(registry->sources->get_Item(UserKind::Generated), generated);
    EXPECT_NE(registry->avatarCatalog, firstCopy);
    TavixEngine::Object::DestroyImmediate(firstCopy);
    // Once the social network is up, a new social source only warns.
    Frame();
    firstCopy = registry->avatarCatalog;
    // The expected warning is announced before the load that causes it. After the frame the social
    // network has started, so this is a different warning from the one at the second load.
    TestLog::ExpectWarning(SocialSourceTexts::kSourceInitWarningText);
    registry->Load();
    EXPECT_TRUE(registry->get_IsLoaded());
    TavixEngine::Object::DestroyImmediate(firstCopy);
}

TEST_F(UserRegistryTest, WithoutAnAvatarCatalogueTheLoadFailsAndWithAnEmptyOneNoAvatarIsTaken)
{
    Levels(3);
    // The registry is taken without the Loaded helper, because the load itself is expected to
    // throw.
    UserRegistry* registry = UserRegistry::get_Instance();
    EXPECT_THROW(registry->Load(), ScriptingThrownException);
    EXPECT_FALSE(registry->get_IsLoaded());

    Avatars({});
    // The same registry is loaded again after the failure, so a failed load does not prevent a
    // later one from succeeding.
    registry->Load();
    EXPECT_TRUE(registry->get_IsLoaded());
    // With no avatar key to take, the id stays "Player", whereas one avatar would have replaced it
    // with its key.
    EXPECT_EQ(registry->LocalUser->Id->ToUTF8(), "Player");
    // All reports are searched, since the load may log other messages before or after this one.
    bool logged = false;
    for (const TestLog::Report& report : TestLog::Reports())
        logged |= report.message.find(RegistryTexts::kNoAvatars) != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(UserRegistryTest, NotConnectedTheSocialNetworksFriendsAreTheGeneratedList)
{
    UserRegistry* registry = WithPlayers();
    EXPECT_FALSE(registry->IsConnected(UserKind::SocialNetwork));
    UserList* generated = registry->GetFriends(UserKind::Generated);
    ASSERT_NE(generated, nullptr);
    // The lists are compared as pointers: the disconnected network does not get a copy but the
    // generated list itself, on the first request and on a repeated one.
    EXPECT_EQ(registry->GetFriends(UserKind::SocialNetwork), generated);
    EXPECT_EQ(registry->GetFriends(UserKind::SocialNetwork), generated);

    // The logout is announced even though the network was never connected. The lists are then
    // fetched again, and both kinds must still share one.
    registry->Disconnect(UserKind::SocialNetwork);
    EXPECT_EQ(m_Events->Take(), (std::vector<std::string>{"logged out"}));
    UserList* after = registry->GetFriends(UserKind::SocialNetwork);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after, registry->GetFriends(UserKind::Generated));
}

// Each social action is reported once it reached a source; a connection
// whether or not one exists, a disconnection only after a logout.
TEST_F(UserRegistryTest, SocialActionsAreReportedOnlyWhenTheirKindHasASource)
{
    UserRegistry* registry = WithPlayers();
    // The load registers only the generated and the social network source, so this value is a kind
    // without a source.
    const auto none = static_cast<UserKind>(1);
    auto* one = New<UserList>();
    one->Add(New<CloudUserRecord>());
    // Events recorded while the registry was loading are removed, so that only the actions below
    // are compared.
    Tavix::ServiceSdks::Analytics().events.clear();
    registry->Invite(none);
    registry->Disconnect(none);
    // An empty list sends nothing and is not reported, unlike the list with one user further down.
    registry->SendRequests(UserKind::Generated, New<UserList>());
    registry->Connect(none);
    registry->Invite(UserKind::Generated);
    registry->SendRequests(UserKind::Generated, one);
    registry->NoteText(UserKind::Generated, Str("hello"));
    registry->PostLevel(UserKind::Generated, Str("level"), 3);
    registry->ShareResult(UserKind::Generated, 3, 2);
    registry->Disconnect(UserKind::SocialNetwork);
    std::vector<std::string> actions;
    for (const auto& event : Tavix::ServiceSdks::Analytics().events)
        actions.push_back(event.name + " " + event.attributes);
    const std::string tail = "\",\"Group\":\"\"}";
    // Of the first four calls only Connect appears, as it is reported even for a kind without a
    // source. The rest follow in the order of the calls.
    EXPECT_EQ(actions, (std::vector<std::string>{
                           "UserAction {\"action\":\"Connect" + tail,
                           "UserAction {\"action\":\"Invite" + tail,
                           "UserAction {\"action\":\"SendRequests" + tail,
                           "UserAction {\"action\":\"NoteText" + tail,
                           "UserAction {\"action\":\"PostLevel" + tail,
                           "UserAction {\"action\":\"ShareResult" + tail,
                           "UserAction {\"action\":\"Disconnect" + tail,
                       }));
}

TEST_F(UserRegistryTest, TheLeaderboardListsOthersAtZeroButTheLocalPlayerOnlyAboveZero)
{
    UserRegistry* registry = WithPlayers();
    // At level 4 user a has 0 points and b has 700. User c has a result for level 5 only and must
    // not appear on the board at all.
    FriendsAre(registry, {UserWith("a", {{4, 0.0f}}), UserWith("b", {{4, 700.0f}}),
                          UserWith("c", {{5, 900.0f}})});
    CloudUserRecord* local = registry->LocalUser;
    struct Case
    {
        float localScore;  // -1: no result
        std::vector<std::string> board;
    };
    // With 500 points the player comes between b and a. With 0 points it is left out, although a
    // is listed with the same score.
    for (const Case& c : {Case{-1.0f, {"b", "a"}}, Case{0.0f, {"b", "a"}},
                          Case{500.0f, {"b", local->Id->ToUTF8(), "a"}}})
    {
        local->Progress =
            UserWith("me", c.localScore < 0
                               ? std::vector<std::pair<int32_t, float>>{}
                               : std::vector<std::pair<int32_t, float>>{{4, c.localScore}})
                ->Progress;
        EXPECT_EQ(Ids(registry->GetLevelLeaderboard(UserKind::Generated, 4)), c.board)
            << c.localScore;
    }
    // These lookups use the board left by the last case: b, the local player, a. The records
    // passed in are new, so a user is found by id: a is at index 2, while c and a null user give
    // -1.
    EXPECT_EQ(registry->IndexOfUser(UserKind::Generated, UserWith("c", {}), 4), -1);
    EXPECT_EQ(registry->IndexOfUser(UserKind::Generated, UserWith("a", {}), 4), 2);
    EXPECT_EQ(registry->IndexOfUser(UserKind::Generated, nullptr, 4), -1);
}

TEST_F(UserRegistryTest, RankingByTotalScoreReordersTheCachedFriendsList)
{
    UserRegistry* registry = WithPlayers();
    // The totals add up all levels: 350 for high, 200 for mid and 100 for low. The null entry
    // checks that the comparison copes with a missing user.
    UserList* list = FriendsAre(registry, {UserWith("low", {{1, 100.0f}}), nullptr,
                                           UserWith("high", {{1, 300.0f}, {2, 50.0f}}),
                                           UserWith("mid", {{3, 200.0f}})});
    // The sort works on the registry's own list and returns that same list. Whoever asks for the
    // friends afterwards gets them in this order, not in the original one.
    EXPECT_EQ(registry->GetUsersByTotalScore(UserKind::Generated), list);
    UserList* later = registry->GetFriends(UserKind::Generated);
    EXPECT_EQ(later, list);
    ASSERT_EQ(later->get_Count(), 4);
    EXPECT_EQ(later->get_Item(0), nullptr);  // a null user sorts first
    EXPECT_EQ(later->get_Item(1)->Id->ToUTF8(), "high");
    EXPECT_EQ(later->get_Item(2)->Id->ToUTF8(), "mid");
    EXPECT_EQ(later->get_Item(3)->Id->ToUTF8(), "low");
}

TEST_F(UserRegistryTest, ALevelComparerOfANegativeLevelFindsEveryPairEqual)
{
    auto* list = New<UserList>();
    // The score of each user is the character code of its id, so c has the highest and a the
    // lowest.
    for (const char* id : {"c", "a", "b"})
        list->Add(UserWith(id, {{1, id[0] * 1.0f}}));
    // With level -1 no pair differs, so the three users stay in the order in which they were
    // added.
    list->Sort(New<LevelScoreComparer>(-1)->AsComparison());
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"c", "a", "b"}));
    list->Sort(New<LevelScoreComparer>(1)->AsComparison());
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(UserRegistryTest, ALevelSetFindsTheFriendsAtItsLevelsAndThoseWhoseCurrentLevelItIs)
{
    UserRegistry* registry = WithPlayers();
    // This friend has results at two levels of the set but must be listed only once, at the first
    // of them.
    CloudUserRecord* atTwo = UserWith("two", {{1, 10.0f}, {2, 20.0f}});
    atTwo->Progress->HighestLevel = 2;
    CloudUserRecord* atThree = UserWith("three", {{3, 30.0f}});
    // The highest level, 5, is deliberately not the level with the result, 3. The friends in a set
    // are found by their results, those at a level by HighestLevel.
    atThree->Progress->HighestLevel = 5;
    // The friend at level 9 is placed before the one at level 3, so the result can only be in
    // level order if the set orders it that way.
    FriendsAre(registry, {atTwo, UserWith("nine", {{9, 1.0f}}), atThree});
    Game::Data::LevelSet* set = Game::Data::LevelCatalog::get_Instance()->GetSet(1, 0);
    ASSERT_NE(set, nullptr);
    Game::Data::ObjectList* friends = set->GetFriendsInSet();
    ASSERT_NE(friends, nullptr);
    ASSERT_EQ(friends->get_Count(), 3);  // levels 1 to 20, in level order
    EXPECT_EQ(friends->get_Item(0), atTwo);
    EXPECT_EQ(friends->get_Item(1), atThree);
    EXPECT_EQ(As<CloudUserRecord>(friends->get_Item(2))->Id->ToUTF8(), "nine");
    Game::Data::ObjectList* current = set->GetFriendsAtLevel(2);
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->get_Count(), 1);
    EXPECT_EQ(current->get_Item(0), atTwo);

    Game::Data::UserDirectory::Current = nullptr;  // no registry: nobody
    // Without a directory the two methods answer differently: an empty list for the set, but null
    // for a single level, so a caller of GetFriendsAtLevel has to check for null.
    EXPECT_EQ(set->GetFriendsInSet()->get_Count(), 0);
    EXPECT_EQ(set->GetFriendsAtLevel(2), nullptr);
}
}  // namespace
}  // namespace OnlineTests
