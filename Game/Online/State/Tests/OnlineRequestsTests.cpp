// The online state's requests and stories over the social kit: processing
// chosen requests by kind, asking friends by id, the app invite's addresses
// and the remembered result of a story.

#include <gtest/gtest.h>

#include "Game/Board/Shared/SpriteTools.h"
#include "Game/Online/Users/Tests/RegistryScene.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace OnlineTests
{
namespace
{
using Lines = std::vector<std::string>;
using Tavix::Social::ActionType;

// The fixture starts each test with a player already logged in who has one friend, 20, one
// invitable friend, 30, and two stored requests, g1 and g2, both from 20. Entries builds its
// requests with the same ids, so a deletion can be followed into the kit's state file.
class OnlineRequestsTest : public RegistryScene
{
protected:
    void SetUp() override
    {
        RegistryScene::SetUp();
        UseLoggedIn({"20"},
                    R"("invitable": [{"id": "30", "name": "Ivy"}],)"
                    R"( "permissions": {"publish_actions": "granted"},)"
                    R"( "requests": [{"id": "g1", "from": {"id": "20"}, "object": {"id": "life"}},)"
                    R"( {"id": "g2", "from": {"id": "20"}, "object": {"id": "life"}}])");
        UseStore("");
        auto* host = New<TavixEngine::GameObject>(System::String::New("Online"));
        host->AddComponent<OnlineStateController>()->StartOnline();
        Frame();
        // A fatal failure in SetUp keeps gtest from running the test body, so no test works on a
        // player who is not logged in.
        ASSERT_TRUE(OnlineStateController::IsLoggedIn());
    }
    // Builds request entries by hand from pairs of id and kind. The id goes into both the entry
    // and its Source record, and the kind is cast from a plain number so that a test can pass any
    // value.
    static UserRequestList* Entries(std::vector<std::pair<const char*, int32_t>> kinds)
    {
        auto* entries = New<UserRequestList>();
        for (auto [id, kind] : kinds)
        {
            auto* entry = New<UserRequest>();
            entry->RequestId = System::String::New(id);
            entry->Source = New<RequestRecord>();
            entry->Source->Id = entry->RequestId;
            entry->Source->UserId = System::String::New("20");
            entry->Source->Kind = static_cast<ActionType>(kind);
            entries->Add(entry);
        }
        return entries;
    }
    // Reads the kit's state file anew on each call, so it shows what has been written up to that
    // moment.
    std::string State()
    {
        std::ifstream file(m_Folder / "social.json");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // Runs frames only until the first event arrives and then takes what is there. An event
    // already waiting costs no frame, and after the limit the result is an empty list.
    Lines EventsWithin(int frames)
    {
        for (int i = 0; i < frames && m_Events->lines->get_Count() == 0; ++i)
            Frame();
        return m_Events->Take();
    }
};

TEST_F(OnlineRequestsTest, ReceivedGiftsAloneAreDeletedAndTheRegistryHearsAfterTheDeletion)
{
    OnlineStateController::ProcessRequests(Entries({{"g1", 0}, {"g2", 0}}));
    EXPECT_EQ(m_Events->Take(), Lines{});  // the asks part is done, the gifts part is not
    EXPECT_EQ(EventsWithin(10), (Lines{"deleted g1 g2"}));
    // The event alone would not prove the deletion, so the stored state is searched for the id as
    // well.
    EXPECT_EQ(State().find("\"g1\""), std::string::npos);
}

TEST_F(OnlineRequestsTest, RequestsOfNeitherKindSendNothingAndTheRegistryHearsAtOnce)
{
    const std::string before = State();
    OnlineStateController::ProcessRequests(Entries({{"g1", 2}, {"g2", 5}}));
    // No frame has run since the call, so the event must have been raised inside ProcessRequests
    // itself.
    EXPECT_EQ(m_Events->Take(), (Lines{"deleted g1 g2"}));
    // These frames give a wrongly sent request time to reach the file before the comparison.
    Frames(3);
    EXPECT_EQ(State(), before);
    OnlineStateController::ProcessRequests(New<UserRequestList>());  // nothing at all
    EXPECT_EQ(m_Events->Take(), Lines{});
}

TEST_F(OnlineRequestsTest, AsksToUnknownIdsWarnTwiceAndLeaveTheFriendListsAsTheyWere)
{
    // Both the list objects and their counts are kept, so a replaced list is noticed as well as an
    // added or removed friend. The id 77 belongs to neither friend 20 nor invitable friend 30.
    SocialManager* social = SocialManager::get_Instance();
    RecordList* players = social->get_Players();
    RecordList* invitable = social->get_InvitableFriends();
    const int32_t playerCount = players->get_Count();
    const int32_t invitableCount = invitable->get_Count();
    auto* ids = New<Tavix::Social::TextList>();
    ids->Add(System::String::New("77"));
    // One unknown id brings two warnings, so the expectation is set twice, before the call.
    TestLog::ExpectWarning(OnlineTexts::kSendWarning);
    TestLog::ExpectWarning(OnlineTexts::kSendWarning);
    OnlineStateController::SendAskRequestsToIds(ids);
    EXPECT_EQ(social->get_Players(), players);
    EXPECT_EQ(social->get_InvitableFriends(), invitable);
    EXPECT_EQ(players->get_Count(), playerCount);
    EXPECT_EQ(invitable->get_Count(), invitableCount);
}

TEST_F(OnlineRequestsTest, TheAppInviteNeedsTheLinkAndDropsOnlyABadPreview)
{
    struct Case
    {
        const char* link;
        const char* preview;
        const char* kept;  // in the kit's invites, "" for no invite
    };
    Game::Board::SpriteTools::AppLinkAddress = System::String::New("");
    TestLog::ExpectError(OnlineTexts::kNoAppLink);
    OnlineStateController::ShowAppInvite();
    EXPECT_EQ(State().find("invites"), std::string::npos);

    // Null and empty differ: null falls back to the default address, while the empty text above
    // stops the invite with an error. A bad preview is stored as null and the invite still goes
    // out.
    Game::Board::SpriteTools::AppLinkAddress = nullptr;  // the game's own
    OnlineStateController::InvitePreviewText = System::String::New("not an address");
    OnlineStateController::ShowAppInvite();
    EXPECT_NE(State().find(std::string(R"("appLink": ")") + Game::Board::kDefaultAppLinkAddress +
                           R"(", "preview": null)"),
              std::string::npos)
        << State();
    Game::Board::SpriteTools::AppLinkAddress = System::String::New("https://tavix.example/x");
    OnlineStateController::InvitePreviewText = System::String::New("https://tavix.example/p.png");
    OnlineStateController::ShowAppInvite();
    EXPECT_NE(State().find(R"("preview": "https://tavix.example/p.png")"), std::string::npos);
}

TEST_F(OnlineRequestsTest, AnAppLinkThatIsNoAddressLogsItsFormatErrorAndGivesNone)
{
    Game::Board::SpriteTools::AppLinkAddress = System::String::New("no scheme here");
    TestLog::ExpectError("UriFormatException: Invalid URI: The format of the URI could not be "
                         "determined.");
    // The format error is logged and not thrown, so the caller gets null.
    EXPECT_EQ(OnlineStateController::GetAppLinkAddress(), nullptr);
}

TEST_F(OnlineRequestsTest, AResultStoryStoresItsOutcomeOnlyWhenAskedToRemember)
{
    System::String* key = System::String::New(OnlineTexts::kStoryResultKey);
    // The last argument asks to remember the outcome. The story is published either way, but
    // without it no key is stored and no event raised.
    OnlineStateController::PublishResultStory(7, 3000, true, false);
    Frames(6);
    // The default of -1 tells a missing key from a stored 0 or 1.
    EXPECT_EQ(TavixEngine::PlayerPrefs::GetInt(key, -1), -1);
    EXPECT_EQ(m_Events->Take(), Lines{});
    EXPECT_NE(State().find("I scored on level 7!"), std::string::npos);

    OnlineStateController::PublishResultStory(8, 3000, true, true);
    EXPECT_EQ(EventsWithin(10),
              (Lines{std::string("message ") + OnlineTexts::kResultStoryMessage}));
    EXPECT_EQ(TavixEngine::PlayerPrefs::GetInt(key, -1), 1);
}
}  // namespace
}  // namespace OnlineTests
