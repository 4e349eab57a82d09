// The user sources: the social network source's throttled refreshes, its
// requests from known players, claimed gifts and the progress sync; the
// generated players; and the progress manager's saves reaching every source.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "Game/Online/Users/Tests/RegistryScene.h"
#include "Game/Services/LivesManager.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace OnlineTests
{
using namespace Game::Data;
using namespace Game::Services;

namespace
{
using Game::Data::LevelResultRecord;
using Game::Data::PlayerSaveRecord;
using Lines = std::vector<std::string>;
using Tavix::Social::ActionType;

// Counts the captured reports whose message begins with the given text; rfind from position 0 can
// match nowhere else. Reports from earlier steps count too, so callers compare the number before
// and after the step they test.
int CountLogs(const std::string& start)
{
    int count = 0;
    for (const TestLog::Report& report : TestLog::Reports())
        count += report.message.rfind(start, 0) == 0;
    return count;
}

// Reads the save text from the preferences, not the record in memory, so a test can tell what was
// really stored. A missing key gives an empty string.
std::string StoredText()
{
    System::String* text = TavixEngine::PlayerPrefs::GetString(
        System::String::New(Game::Services::kSaveRecordKey), nullptr);
    return text != nullptr ? text->ToUTF8() : "";
}

// Sets up the registry over the hosted social kit and reaches its two sources directly. Fetches,
// logins and deletions finish over several frames, so tests run frames before they check such
// results, and read the order of events from m_Events.
class UserSourceTest : public RegistryScene
{
protected:
    // The registry over the player 10 logged in on the social kit, with the
    // playing friends 20 and 21, the social layer started.
    UserRegistry* Online(const std::string& more = "")
    {
        // The extra text goes into the social kit's state, for example the waiting requests of the
        // claim test. All kits, levels and avatars are in place before Loaded is called.
        UseLoggedIn({"20", "21"}, more);
        UseStore("");
        Levels(20);
        Avatars({"Avatar0"});
        UserRegistry* registry = Loaded();
        // The login needs frames to finish; the check after them stops a test from going on
        // unnoticed without a connection.
        Frames(2);
        EXPECT_TRUE(registry->IsConnected(UserKind::SocialNetwork));
        return registry;
    }
    // The social kit logs the player 10 (with a picture, no friends) in at
    // the first login; five levels, one avatar, the internet reachable.
    void UseLoginOfPlayer10()
    {
        HostSetInternetReachability(2);
        WritePicture(m_Folder / "me.png", 3);
        UseSocial(R"({"token": "t0k3n", "loggedIn": false, "login": "ok", "player": {"id": "10",)"
                  R"( "name": "Ann", "first_name": "A", "last_name": "L", "picture": "me.png"}})");
        UseStore("");
        Levels(5);
        Avatars({"Avatar0"});
    }
    // The player's own record once a login gave it, within 30 frames; else null.
    CloudUserRecord* OwnRecordOnceLoggedIn()
    {
        CloudUserRecord* own = nullptr;
        // Runs at least one frame, then stops at the first one that gives a record. The limit
        // turns a login that never comes into a null result instead of an endless loop.
        for (int i = 0; i < 30 && own == nullptr; ++i)
        {
            Frame();
            own = OnlineStateController::GetOwnRecord();
        }
        return own;
    }
    // The cast is unchecked: it relies on the registry keeping a source of this type under this
    // kind.
    static SocialUserSource* Social(UserRegistry* registry)
    {
        return static_cast<SocialUserSource*>(registry->sources->get_Item(UserKind::SocialNetwork));
    }
    static GeneratedUserSource* Generated(UserRegistry* registry)
    {
        return static_cast<GeneratedUserSource*>(registry->sources->get_Item(UserKind::Generated));
    }
    // A null sender leaves UserId null, which is how a request from nobody is made. No request
    // data is set, so a test can see the default taking its place.
    static RequestRecord* Raw(const char* id, const char* sender, ActionType kind)
    {
        auto* record = New<RequestRecord>();
        record->Id = System::String::New(id);
        record->UserId = sender != nullptr ? System::String::New(sender) : nullptr;
        record->Kind = kind;
        return record;
    }
    static RequestArray* Raws(std::vector<RequestRecord*> records)
    {
        auto* array = RequestArray::New(static_cast<int32_t>(records.size()));
        for (size_t i = 0; i < records.size(); ++i)
            array->Data()[i] = records[i];
        return array;
    }
    // Gives a record with results for levels 1 to the given one, each with a best score of 100
    // times its number: 3 gives 100, 200 and 300. Its last level number is then the argument,
    // which is what the sync compares. Initialise comes first, before any result is added.
    static PlayerSaveRecord* ProgressUpTo(int32_t level)
    {
        auto* record = New<PlayerSaveRecord>();
        record->Initialise();
        for (int32_t number = 1; number <= level; ++number)
        {
            auto* result = New<LevelResultRecord>();
            result->Level = number;
            result->BestScore = 100.0f * number;
            record->AddLevelResult(result);
        }
        return record;
    }
    void TearDown() override
    {
        // The clock and the reachability are set through free functions of the host, not in the
        // fixture, so a value left behind would reach the next test.
        HostSetWallClock(std::numeric_limits<double>::quiet_NaN());
        HostSetInternetReachability(-1);
        RegistryScene::TearDown();
    }
};

TEST_F(UserSourceTest, TwoFriendRefreshesWithinThreeMillisecondsAskTheSocialLayerOnce)
{
    UserRegistry* registry = Online();
    SocialUserSource* source = Social(registry);
    // With the clock set by hand, only the test decides how much time has passed. A double near
    // 1.8e9 still resolves less than a microsecond, so steps of two milliseconds are not lost.
    HostSetWallClock(1.8e9);
    UserList* first = source->GetFriends();  // the layer has no friends yet: it fetches them
    EXPECT_EQ(source->GetFriends(), first);  // the same moment: the cached list, no fetch
    // Two milliseconds are still within the interval, so the same list comes back.
    HostSetWallClock(1.8e9 + 0.002);
    EXPECT_EQ(source->GetFriends(), first);
    // The second list keeps its own time: read at the same moment, it still
    // asks the layer (whose fetch is out: the manager refuses a second).
    TestLog::ExpectWarning(SocialTexts::kPlayersBusy);
    // At 1.8e9 + 0.002 the friends were just read from the cache, yet this call reaches the layer:
    // a shared time stamp would have held it back.
    source->GetOtherUsers();
    // Past the interval the source asks again, while the first fetch is still out.
    HostSetWallClock(1.8e9 + 0.004);
    TestLog::ExpectWarning(SocialTexts::kPlayersBusy);
    // Four milliseconds after the first fetch the interval is over. The refused request brings the
    // warning, which shows that the layer was really asked.
    source->GetFriends();
    // A fetched second list is the layer's list, read without a fetch.
    source->Social->set_InvitableFriends(New<UserList>());
    source->Social->get_InvitableFriends()->Add(UserWith("30", {}));
    // Six milliseconds after the second list was last asked for, so its own interval is over as
    // well and the source looks at the layer again.
    HostSetWallClock(1.8e9 + 0.008);
    EXPECT_EQ(source->GetOtherUsers(), source->Social->get_InvitableFriends());
}

TEST_F(UserSourceTest, WhileConnectedARecordShowsItsNetworkPictureWhole)
{
    Online();
    CloudUserRecord* user = UserWith("20", {});
    user->Progress->ChoiceIndex = 0;  // an avatar too, which the network picture wins over
    // The sides differ from each other and from the avatar's width of 10, so a swapped size or the
    // wrong picture would show in the checks.
    user->Image = New<TavixEngine::Texture2D>(7, 2);
    m_Made.push_back(user->Image);
    TavixEngine::Sprite* picture = user->GetPicture();
    ASSERT_NE(picture, nullptr);
    m_Made.push_back(picture);
    EXPECT_EQ(picture->get_rect().m_Width, 7.0f);
    EXPECT_EQ(picture->get_rect().m_Height, 2.0f);
    EXPECT_EQ(user->GetPicture(), picture);  // kept, not made again
    // A picture of another size, then another picture: a sprite over the
    // whole of each, the record's earlier one destroyed.
    WritePicture(m_Folder / "five.png", 5);
    std::ifstream file(m_Folder / "five.png", std::ios::binary);
    const std::string png(std::istreambuf_iterator<char>(file), {});
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(png.size()));
    std::copy(png.begin(), png.end(), bytes->Data());
    // Loads new content into the same texture object, which grows from 7x2 to 5x2 in place of its
    // old size. The record cannot rely on the texture pointer alone to know that its kept sprite
    // is out of date.
    ASSERT_TRUE(user->Image->LoadImage(bytes));
    TavixEngine::Sprite* resized = user->GetPicture();
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->get_rect().m_Width, 5.0f);
    EXPECT_EQ(resized->get_rect().m_Height, 2.0f);
    // Here the texture object itself changes, the other reason for making a new sprite.
    user->Image = New<TavixEngine::Texture2D>(9, 4);
    m_Made.push_back(user->Image);
    TavixEngine::Sprite* next = user->GetPicture();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->get_texture(), user->Image);
    EXPECT_EQ(next->get_rect().m_Width, 9.0f);
    // A destroyed object goes away with the frame, so one is run first. The pointers themselves
    // stay non-null, which is why the engine's own operator is asked whether the sprites still
    // live.
    Frames(1);
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(picture));
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(resized));
    EXPECT_EQ(user->GetPicture(), next);
    // Without a network picture the record falls back to the avatar of ChoiceIndex 0, although the
    // player is still connected.
    user->Image = nullptr;
    picture = user->GetPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->get_rect().m_Width, 10.0f);  // the avatar
}

TEST_F(UserSourceTest, OnlyRequestsOfTheTwoKindsFromKnownPlayersBecomeUserRequests)
{
    UserRegistry* registry = Online();
    SocialUserSource* source = Social(registry);
    // Both lists are filled by hand so that senders can be looked up without a fetch: 20 is known
    // as a friend, 30 only as another user.
    source->Friends = New<UserList>();
    source->Friends->Add(UserWith("20", {}));
    source->OtherUsers = New<UserList>();
    source->OtherUsers->Add(UserWith("30", {}));
    // Five raw requests go in and two come out. "odd" has a kind that is neither of the two,
    // "stranger" comes from an id in neither list, and "anonymous" has no sender at all.
    source->OnAllRequestsFetched(
        Raws({Raw("gift", "20", ActionType::Send), Raw("odd", "20", static_cast<ActionType>(5)),
              Raw("stranger", "99", ActionType::Send)}),
        Raws(
            {Raw("ask", "30", ActionType::AskFor), Raw("anonymous", nullptr, ActionType::AskFor)}));
    EXPECT_EQ(m_Events->Take(), (Lines{"received gift ask"}));
    ASSERT_EQ(source->Requests->get_Count(), 2);
    UserRequest* gift = source->Requests->get_Item(0);
    // A sent gift becomes type 2 and an ask type 1.
    EXPECT_EQ(gift->Type, 2);
    // The sender is the list's own record, not a new one with the same id.
    EXPECT_EQ(gift->Sender, source->Friends->get_Item(0));
    // The raw request carried no data, so the default text is filled in.
    EXPECT_EQ(gift->Data->ToUTF8(), SocialSourceTexts::kDefaultRequestData);
    EXPECT_EQ(gift->Source->Id->ToUTF8(), "gift");
    EXPECT_EQ(source->Requests->get_Item(1)->Type, 1);
}

TEST_F(UserSourceTest, ClaimingTwoGiftsAndAnAskAddsTheirLivesAndDeletesAllThree)
{
    // The requests also exist in the kit's stored state, so that their deletion can be checked in
    // its file at the end.
    UserRegistry* registry = Online(
        R"("requests": [{"id": "g1", "from": {"id": "20"}, "object": {"id": "life"}},)"
        R"( {"id": "g2", "from": {"id": "21"}, "object": {"id": "life"}},)"
        R"( {"id": "a1", "from": {"id": "20"}, "object": {"id": "life"}, "action_type": "askfor"}])");
    // Starting from no lives makes the expected total the plain sum of the gifts, 2 + 3 = 5.
    ProgressManager::get_Instance()->GetSaveRecord()->set_Counter(0);
    // The next life not due yet, so that the lives manager's start credits none.
    TavixEngine::PlayerPrefs::SetString(
        System::String::New(Game::Services::kNextLifeTimeKey),
        System::DateTime::get_Now().AddSeconds(900.0).ToString(
            System::String::New(Game::Services::kStoredDateTimeFormat)));
    SocialUserSource* source = Social(registry);
    source->Requests = New<UserRequestList>();
    struct Entry
    {
        const char* id;
        int32_t type;
        const char* data;
        ActionType kind;
    };
    // The ask carries 9 in its data, which must not be credited: a total of 14 would show that its
    // type was ignored.
    for (Entry e : {Entry{"g1", 2, "2", ActionType::Send}, Entry{"g2", 2, "3", ActionType::Send},
                    Entry{"a1", 1, "9", ActionType::AskFor}})
    {
        auto* request = New<UserRequest>(System::String::New(e.id), UserWith("20", {}), e.type,
                                         System::String::New(e.data), 0);
        request->Source = Raw(e.id, "20", e.kind);
        source->Requests->Add(request);
    }
    // A list of its own, because the claim empties source->Requests; handing over that same list
    // could change it while it is being read.
    auto* claimed = New<UserRequestList>();
    for (int32_t i = 0; i < source->Requests->get_Count(); ++i)
        claimed->Add(source->Requests->get_Item(i));
    // The ask's answer finds no playing friend fetched yet.
    TestLog::ExpectWarning(OnlineTexts::kSendWarning);
    source->ClaimRequests(claimed);
    EXPECT_EQ(source->Requests->get_Count(), 0);
    // The lives manager and the save record have to agree on the new total.
    EXPECT_EQ(Game::Services::LivesManager::get_Instance()->get_Lives(), 5);
    EXPECT_EQ(ProgressManager::get_Instance()->GetLives(), 5);
    // The deletion takes frames to arrive. The loop ends as soon as both events are there, and
    // gives up after ten frames so that the check below fails instead of the test hanging.
    for (int i = 0; i < 10 && m_Events->lines->get_Count() < 2; ++i)
        Frame();
    // The lives were saved (and published, with no own record yet), then deleted.
    EXPECT_EQ(m_Events->Take(), (Lines{"published null", "deleted g1 g2 a1"}));
    // The kit's file is read only after the deletion was reported; the lambda closes the stream on
    // return.
    const std::string state = [&]
    {
        std::ifstream file(m_Folder / "social.json");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    EXPECT_EQ(state.find("\"g1\""), std::string::npos) << state;
    EXPECT_EQ(state.find("\"a1\""), std::string::npos) << state;
}

TEST_F(UserSourceTest, AFurtherRemoteProgressReplacesTheLocalTextAndAnEqualOneKeepsTheLocal)
{
    UserRegistry* registry = Online();
    SocialUserSource* source = Social(registry);
    ProgressManager* progress = ProgressManager::get_Instance();
    struct Case
    {
        int32_t local;
        int32_t remote;
        bool replaced;
    };
    // The remote record wins only when it is strictly further: 12 against 10 replaces the local
    // one, while 12 against 12 leaves it.
    for (Case c : {Case{10, 12, true}, Case{12, 12, false}})
    {
        // Sets the record directly, without a save, so that the sync is the first to store or
        // publish anything.
        progress->Record = ProgressUpTo(c.local);
        PlayerSaveRecord* before = progress->Record;
        CloudUserRecord* own = UserWith("10", {});
        own->Progress = ProgressUpTo(c.remote);
        // Set on the remote record only, so finding 4 in the local one proves that it came across.
        own->Progress->ChoiceIndex = 4;
        OnlineStateController::SetOwnRecord(own);
        source->SyncProgress();
        // A replaced record is a new object read from the remote text; in a tie the local object
        // itself stays.
        EXPECT_EQ(progress->Record != before, c.replaced) << c.local;
        // Both cases end at level 12, either by the replacement or because the local record was
        // already there.
        EXPECT_EQ(progress->GetLastLevelNumber(), c.remote) << c.local;
        // The save that ends the sync publishes the record to the player's own.
        EXPECT_EQ(own->Progress, progress->Record) << c.local;
        EXPECT_EQ(progress->Record->ChoiceIndex, 4) << c.local;  // copied or read back
        EXPECT_NE(StoredText().find("\"12\""), std::string::npos) << c.local;
        EXPECT_EQ(source->LocalUser, own);
        // The order matters: the progress is published before the sync is reported as done.
        EXPECT_EQ(m_Events->Take(), (Lines{"published 10", "synced 10"})) << c.local;
    }
}

TEST_F(UserSourceTest, GeneratedPlayersAreNoneWhenOffAndInventedAfreshWhenOn)
{
    Levels(30);
    Avatars({"Avatar0"});
    UserRegistry* registry = Loaded();
    GeneratedUserSource* source = Generated(registry);
    // Loading set the upper level from the catalogue.
    EXPECT_EQ(source->MaxLevel, 30);
    // Switched off, the source still gives empty lists rather than null, so callers can count them
    // without a check.
    ASSERT_NE(source->GetFriends(), nullptr);
    EXPECT_EQ(source->GetFriends()->get_Count(), 0);
    EXPECT_EQ(source->GetOtherUsers()->get_Count(), 0);
    EXPECT_EQ(source->FindUser(System::String::New("Player 0")), nullptr);
    EXPECT_EQ(source->GetRequests()->get_Count(), 0);

    source->GeneratePlayers = true;
    source->MinLevel = 1;
    // Raised above the 30 levels of the catalogue on purpose, so that some players may be further
    // than there are levels.
    source->MaxLevel = 50;
    UserList* players = source->GetOtherUsers();
    ASSERT_EQ(players->get_Count(), 32);
    for (int32_t i = 0; i < players->get_Count(); ++i)
    {
        auto* player = As<GeneratedUser>(players->get_Item(i));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->Id->ToUTF8(), "Player " + std::to_string(i));
        EXPECT_GE(player->LevelsPlayed, 1);
        // The upper level is exclusive: 50 gives at most 49.
        EXPECT_LE(player->LevelsPlayed, 49);
        // Results for exactly the catalogue's levels up to that number.
        const int32_t expected = std::min(player->LevelsPlayed, 30);
        ASSERT_EQ(player->Progress->get_LevelResults()->get_Count(), expected);
        EXPECT_EQ(player->Progress->GetLastLevelResult()->Level, expected);
    }
    // Each call makes a new list with new players, so a record kept from an earlier call is not
    // found in a later list by its pointer.
    UserList* again = source->GetOtherUsers();
    EXPECT_NE(again, players);
    EXPECT_NE(again->get_Item(0), players->get_Item(0));
    UserRequestList* requests = source->GetRequests();
    ASSERT_EQ(requests->get_Count(), 2);
    EXPECT_EQ(requests->get_Item(0)->Type, 2);
    // The second request is later than the first by a fixed step, whatever the time of the call.
    EXPECT_EQ(requests->get_Item(1)->Time - requests->get_Item(0)->Time, 1200000000LL);
}

TEST_F(UserSourceTest, PublishingAnotherRecordStoresAndReadsItBackAndTheOwnRecordIsKept)
{
    Levels(5);
    Avatars({"Avatar0"});
    UserRegistry* registry = Loaded();
    GeneratedUserSource* source = Generated(registry);
    ProgressManager* progress = ProgressManager::get_Instance();
    PlayerSaveRecord* own = progress->Record;

    // Publishing the record already in use keeps the object, so pointers to it stay good.
    source->PublishProgress(own);
    EXPECT_EQ(progress->Record, own);
    EXPECT_EQ(source->LocalUser->Progress, own);

    PlayerSaveRecord* other = ProgressUpTo(3);
    source->PublishProgress(other);
    // The record is now neither the old one nor the one passed in, but a third object read back
    // from the stored text. Changes made to "other" from here on would not reach the progress.
    EXPECT_NE(progress->Record, own);
    EXPECT_NE(progress->Record, other);
    EXPECT_EQ(progress->GetLastLevelNumber(), 3);
    EXPECT_EQ(source->LocalUser->Progress, progress->Record);

    PlayerSaveRecord* stored = progress->Record;
    const int before = CountLogs("Generated players: publish");
    source->PublishProgress(nullptr);  // logs, then still reads the record back
    EXPECT_EQ(CountLogs("Generated players: publish"), before + 1);
    // Even without a record to publish, the reading back makes a new object, still at level 3. A
    // pointer taken before such a publish no longer points to the record in use.
    EXPECT_NE(progress->Record, stored);
    EXPECT_EQ(progress->GetLastLevelNumber(), 3);
}

TEST_F(UserSourceTest, ALevelResultReachesEverySourceOnceAndTheLocalUserShowsIt)
{
    UserRegistry* registry = Online();
    CloudUserRecord* own = UserWith("10", {});
    OnlineStateController::SetOwnRecord(own);
    ProgressManager* progress = ProgressManager::get_Instance();
    // The generated source logs each publish, so the difference of one shows that it was reached
    // exactly once.
    const int before = CountLogs("Generated players: publish");
    // Stores a score of 5000 for level 2; the checks below follow that number into each place it
    // has to reach.
    progress->SetLevelResult(2, 3, 5000.0f);
    EXPECT_EQ(CountLogs("Generated players: publish"), before + 1);
    EXPECT_EQ(m_Events->Take(), (Lines{"published 10"}));
    EXPECT_EQ(registry->LocalUser->GetLevelScore(2), 5000.0f);
    // The player's own record shares the progress object, while its JSON text is a copy that has
    // to be renewed at each save.
    EXPECT_EQ(own->Progress, progress->Record);
    EXPECT_NE(own->ProgressJson->ToUTF8().find("5000"), std::string::npos);
}

TEST_F(UserSourceTest, WithTheMarkerAtOneTheLoadLogsThePlayerInAndTheStoreKeepsItsRecords)
{
    // Written before the registry is loaded, because the load is what reads the marker.
    TavixEngine::PlayerPrefs::SetInt(System::String::New(OnlineTexts::kSocialConnectedKey), 1);
    TavixEngine::PlayerPrefs::Save();
    UseLoginOfPlayer10();
    TestLog::ExpectWarning(SocialTexts::kNoFriends);
    TestLog::ExpectWarning("Logged in with read permissions; no publish permissions asked for.");
    UserRegistry* registry = Loaded();
    CloudUserRecord* own = OwnRecordOnceLoggedIn();
    ASSERT_NE(own, nullptr);  // no tap: the marker logged the player in
    // The own record appears before the connection is complete, so more frames are run before it
    // is checked.
    Frames(6);
    EXPECT_TRUE(registry->IsConnected(UserKind::SocialNetwork));
    EXPECT_EQ(own->Id->ToUTF8(), "10");
    CloudSaveManager* cloud = CloudSaveManager::get_Instance();
    cloud->SaveUserRecord(own, nullptr);
    cloud->SaveLeaderboardRecord(own, nullptr);
    // The saves finish over the next frames; reading the file earlier could miss them.
    Frames(3);
    std::ifstream file(m_Folder / "cloud.json");
    const std::string store(std::istreambuf_iterator<char>(file), {});
    // Both classes keep the record under the player's id, which is also stored as a field inside
    // it.
    EXPECT_NE(store.find(R"("Users": {"10": {"FBUserId": "10")"), std::string::npos) << store;
    EXPECT_NE(store.find(R"("Leaderboard": {"10": {"FBUserId": "10")"), std::string::npos) << store;
    EXPECT_NE(store.find("t0k3n"), std::string::npos);  // the saves ran under the login
}

// A player who never logged in: a connect only renews an earlier login and
// leaves the player out, while the registry's login logs the player in
// through the social kit.
TEST_F(UserSourceTest, TheRegistrysLoginConnectsAPlayerWhoNeverLoggedIn)
{
    UseLoginOfPlayer10();
    UserRegistry* registry = Loaded();
    registry->Connect(UserKind::SocialNetwork);
    // Ten frames give a wrongly started login time to show itself before the check.
    Frames(10);
    EXPECT_FALSE(registry->IsConnected(UserKind::SocialNetwork));

    // Expected only from here on, since the login and not the connect before it brings these two
    // warnings.
    TestLog::ExpectWarning(SocialTexts::kNoFriends);
    TestLog::ExpectWarning("Logged in with read permissions; no publish permissions asked for.");
    registry->Login(UserKind::SocialNetwork);
    CloudUserRecord* own = OwnRecordOnceLoggedIn();
    ASSERT_NE(own, nullptr);
    Frames(6);
    EXPECT_TRUE(registry->IsConnected(UserKind::SocialNetwork));
    EXPECT_EQ(own->Id->ToUTF8(), "10");
}

TEST_F(UserSourceTest, ARecordHeldBeforeASaveIsStillTheOneThatIsStored)
{
    Levels(5);
    Avatars({"Avatar0"});
    Loaded();
    ProgressManager* progress = ProgressManager::get_Instance();
    // This pointer is held across two saves. Unlike a publish of some other record, a save by the
    // progress manager must not replace the object.
    PlayerSaveRecord* held = progress->GetSaveRecord();
    progress->SetCoins(77, true);
    EXPECT_EQ(progress->Record, held);
    // Changed after the first save, so only a second save from this same object can bring the name
    // into the stored text.
    held->PlayerName = System::String::New("Held");
    progress->Save(true);
    EXPECT_EQ(progress->Record, held);
    EXPECT_NE(StoredText().find("Held"), std::string::npos);
    // The coins of the first save are still there after the second.
    EXPECT_NE(StoredText().find("77"), std::string::npos);
}
}  // namespace
}  // namespace OnlineTests
