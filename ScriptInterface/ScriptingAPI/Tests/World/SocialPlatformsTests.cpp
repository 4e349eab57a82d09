// The social data classes and the game-center platform over a recording front
// end: defaults, the one active platform, record conversions, requests before
// sign-in, the native entry points' array and index handling, and leaderboard
// requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/GameCenterPlatform.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/Tests/SocialPlatformsTestSupport.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace
{
using namespace TavixEngine::SocialPlatforms;
using namespace TavixEngine::SocialPlatforms::GameCenter;
using ScriptingAPITests::ThrownClass;
using TavixEngine::ToUTF8;

// Drives the scripting social classes against recording lambdas put into the front end's call
// table, so that requests can be compared as plain text. A request runs from SocialApi or a data
// object through the active GameCenterPlatform into s_Calls. The answer travels the other way: the
// test calls one of the platform's static entry points, or the platform answers by itself, and the
// bound On... callback writes to s_Answers. The two vectors and s_Authenticated are file-wide
// because the lambdas capture nothing and the callbacks are free functions. The fixture clears
// them and resets the platform before a test, and puts the table back after it.
std::vector<std::string> s_Calls;
// Four of the lambdas read this when they are called, so a test signs in by setting it and need
// not touch the table again. The name, the id and the underage answer change together with it.
bool s_Authenticated = false;
std::vector<std::string> s_Answers;

System::String* Str(const char* text)
{
    return System::String::New(text);
}

void OnBool(bool value)
{
    s_Answers.push_back(value ? "true" : "false");
}
// The list is read without a null check, as in the three callbacks below: a request with nothing
// to give has to answer with an empty array, not with null.
void OnAchievements(System::ArrayOf<SocialAchievement*>* list)
{
    s_Answers.push_back("achievements " + std::to_string(list->get_Length()));
}
void OnDescriptions(System::ArrayOf<SocialAchievementDescription*>* list)
{
    s_Answers.push_back("descriptions " + std::to_string(list->get_Length()));
}
void OnScores(System::ArrayOf<SocialScore*>* list)
{
    s_Answers.push_back("scores " + std::to_string(list->get_Length()));
}
void OnProfiles(System::ArrayOf<SocialUserProfile*>* list)
{
    s_Answers.push_back("profiles " + std::to_string(list->get_Length()));
}

std::string Join(const std::vector<std::string>& texts)
{
    std::string joined;
    // The separator depends on the text gathered so far, not on the position, so empty strings at
    // the front leave no trace: "" and "a" join to "a".
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

// Compares the whole message, not a part of it, so a change of wording in the platform makes the
// count 0.
int CountLogs(const std::string& message)
{
    int count = 0;
    for (const TestLog::Report& report : TestLog::Reports())
        count += report.message == message;
    return count;
}

class SocialPlatformsTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        // A copy by value, taken before the entries below are replaced. Taken later, it would hold
        // the lambdas, and TearDown would leave them installed for other tests.
        m_Saved = TavixEngine::g_GameCenterFrontEndCalls.EntriesForTests();
        s_Calls.clear();
        s_Answers.clear();
        s_Authenticated = false;
        // Drops the platform an earlier test may have made, so that the next SocialApi call starts
        // from a new one.
        ResetSocialPlatformForTests();
        TavixEngine::GameCenterFrontEndCalls& calls =
            TavixEngine::g_GameCenterFrontEndCalls.EntriesForTests();
        calls.authenticate = [] { s_Calls.push_back("authenticate"); };
        calls.authenticated = [] { return s_Authenticated; };
        calls.userName = [] { return std::string(s_Authenticated ? "Ada" : ""); };
        calls.userID = [] { return std::string(s_Authenticated ? "G:1" : ""); };
        calls.underage = [] { return s_Authenticated; };
        calls.userImage = [] { return static_cast<TavixEngine::Texture2D*>(nullptr); };
        calls.loadAchievements = [] { s_Calls.push_back("loadAchievements"); };
        // The progress is cut to a whole number to keep the text short: 50.0 is recorded as "50",
        // and 50.9 would be too.
        calls.reportProgress = [](const std::string& id, double progress)
        { s_Calls.push_back("reportProgress " + id + " " + std::to_string(int(progress))); };
        calls.leaderboardLoadScores = [](GcLeaderboard*, const std::string& category, int32_t from,
                                         int32_t count, int32_t playerScope, int32_t timeScope)
        {
            s_Calls.push_back("load " + category + " " + std::to_string(from) + " " +
                              std::to_string(count) + " " + std::to_string(playerScope) + " " +
                              std::to_string(timeScope));
        };
        calls.leaderboardLoadScoresWithUsers = [](GcLeaderboard*, const std::string& category,
                                                  int32_t timeScope,
                                                  const std::vector<std::string>& ids)
        {
            s_Calls.push_back("loadWithUsers " + category + " " + std::to_string(timeScope) + " " +
                              Join(ids));
        };
        // Reports loading for whatever it is asked about. When GetLoading returns false in these
        // tests, the answer therefore comes from the platform itself and not from here.
        calls.leaderboardLoading = [](GcLeaderboard*) { return true; };
    }
    void TearDown() override
    {
        TavixEngine::g_GameCenterFrontEndCalls.EntriesForTests() = m_Saved;
        ResetSocialPlatformForTests();
        // Done while the null device is still the current one; the previous device comes back only
        // on the next line.
        m_Textures.Destroy();
        SetGfxDevice(m_Previous);
        ScriptComponentTest::TearDown();
    }
    // Makes the platform if there is none yet, since get_Active does so on first use. The cast is
    // unchecked and relies on the active platform being a GameCenterPlatform.
    static GameCenterPlatform* Platform()
    {
        return static_cast<GameCenterPlatform*>(SocialApi::get_Active());
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    TavixEngine::GameCenterFrontEndCalls m_Saved;
    TexturesSinceForTests m_Textures;
};

TEST_F(SocialPlatformsTest, NewDataObjectsHoldTheirDefaults)
{
    SocialLeaderboard* board = SocialApi::CreateLeaderboard();
    EXPECT_EQ(board->get_range().from, 1);
    EXPECT_EQ(board->get_range().count, 10);
    EXPECT_EQ(board->get_userScope(), 0);
    EXPECT_EQ(board->get_timeScope(), 2);
    EXPECT_EQ(board->GetUserFilter()->get_Length(), 0);
    EXPECT_EQ(board->get_scores()->get_Length(), 0);
    EXPECT_EQ(board->get_localUserScore()->get_value(), 0);

    SocialScore* score = New<SocialScore>(Str("main"), int64_t(42));
    EXPECT_EQ(score->get_rank(), -1);
    EXPECT_EQ(ToUTF8(score->get_formattedValue()), "");
    // The user id starts as the text "0", not as an empty string, unlike the formatted value
    // above.
    EXPECT_EQ(ToUTF8(score->get_userID()), "0");

    SocialLocalUser* user = New<SocialLocalUser>();
    EXPECT_FALSE(user->get_authenticated());
    EXPECT_FALSE(user->get_underage());
    EXPECT_EQ(user->get_friends()->get_Length(), 0);
    EXPECT_EQ(user->get_state(), SocialUserState::Offline);
    ASSERT_NE(user->get_image(), nullptr);
    EXPECT_EQ(user->get_image()->get_width(), 32);
    // The state is printed as its number, so the Offline checked above shows as 3.
    EXPECT_EQ(ToUTF8(user->ToString()), "ID: 0 Name: Uninitialized Friend: False State: 3");
    // The default image is backed by an engine texture, which the test destroys itself through the
    // engine pointer behind the script object.
    DestroySingleObject(static_cast<Object*>(ScriptingObjectGetEnginePtr(user->get_image())));
}

TEST_F(SocialPlatformsTest, TheFirstCallMakesThePlatformAndLaterCallsReuseIt)
{
    // Reads the field directly, because get_Active would make the platform and hide that there was
    // none.
    EXPECT_EQ(ActiveSocialPlatform::s_Active, nullptr);
    SocialPlatform* first = SocialApi::get_Active();
    ASSERT_NE(first, nullptr);
    SocialApi::CreateLeaderboard();
    EXPECT_EQ(SocialApi::get_Active(), first);
    EXPECT_EQ(ActiveSocialPlatform::get_Instance(), first);
}

TEST_F(SocialPlatformsTest, RecordsConvertIntoTheDataClasses)
{
    // The 64-bit score arrives as two signed halves, and the low one must be joined as unsigned
    // bits. 5 and 1 give 1 * 4294967296 + 5 = 4294967301. For -1 and 0 the result is 4294967295;
    // extending the sign of the low half would give -1 instead.
    struct ScoreCase
    {
        int32_t low, high;
        int64_t value;
    };
    const ScoreCase scores[] = {
        {5, 1, 4294967301LL}, {-1, 0, 4294967295LL}, {0, -1, -4294967296LL}, {-1, -1, -1}};
    for (const ScoreCase& c : scores)
    {
        GcScoreData record{Str("main"), c.low, c.high, 0, Str("f"), Str("G:1"), 3};
        SocialScore* score = record.ToScore();
        EXPECT_EQ(score->get_value(), c.value) << c.low << " " << c.high;
        EXPECT_EQ(score->get_rank(), 3);
    }
    // The completed flag is 2 and the progress only 50, which shows that completion follows the
    // flag, with a value other than 1 accepted, and not the percentage.
    GcAchievementData achievement{Str("first"), 50.0, 2, 0, 0};
    SocialAchievement* converted = achievement.ToAchievement();
    EXPECT_TRUE(converted->get_completed());
    EXPECT_FALSE(converted->get_hidden());
    EXPECT_EQ(ToUTF8(converted->get_lastReportedDate().ToString()), "01/01/1970 00:00:00");
    // Seconds count from the start of 1970: 86400 is one day and 61 is a minute and a second,
    // hence January 2nd at 00:01:01.
    EXPECT_EQ(ToUTF8(DateFromSeconds(86400 + 61).ToString()), "01/02/1970 00:01:01");

    // Friendship needs exactly 1. A 2 is no friend here, though the same value counted as true for
    // the completed flag above.
    for (const int32_t isFriend : {0, 1, 2})
    {
        GcUserProfileData profile{Str("Bo"), Str("G:2"), isFriend, nullptr};
        EXPECT_EQ(profile.ToUserProfile()->get_isFriend(), isFriend == 1) << isFriend;
    }
}

TEST_F(SocialPlatformsTest, RequestsBeforeSignInAnswerAtOnceAndLogOnce)
{
    SocialApi::LoadAchievements(AchievementsCallback::Bind<&OnAchievements>());
    // The answer is already there when the call returns, so the callback ran inside
    // LoadAchievements and no entry point had to be called.
    EXPECT_EQ(s_Answers, std::vector<std::string>{"achievements 0"});
    EXPECT_EQ(CountLogs("Not authenticated. Sign in to the game service first."), 1);
    SocialApi::ReportProgress(Str("first"), 50.0, BoolCallback::Bind<&OnBool>());
    Platform()->LoadScores(Str("main"), ScoresCallback::Bind<&OnScores>());
    SocialApi::LoadAchievementDescriptions(DescriptionsCallback::Bind<&OnDescriptions>());
    Platform()->LoadUsers(System::ArrayOf<System::String*>::New(0),
                          ProfilesCallback::Bind<&OnProfiles>());
    // The answers stand in the order of the requests. A refused report answers false, and the
    // refused loads answer with empty arrays.
    EXPECT_EQ(s_Answers, (std::vector<std::string>{"achievements 0", "false", "scores 0",
                                                   "descriptions 0", "profiles 0"}));
    EXPECT_TRUE(s_Calls.empty()) << Join(s_Calls);
    // The stub would say true, so the false shows that the platform decides this without relying
    // on the front end.
    EXPECT_FALSE(Platform()->GetLoading(SocialApi::CreateLeaderboard()));
}

TEST_F(SocialPlatformsTest, AnAuthenticateAnswerRefreshesTheLocalUserFirst)
{
    SocialLocalUser* user = SocialApi::get_localUser();
    user->Authenticate(BoolCallback::Bind<&OnBool>());
    // Authenticate just passes the request on. The callback waits until the entry point below
    // plays the front end's answer.
    EXPECT_EQ(s_Calls, std::vector<std::string>{"authenticate"});
    GameCenterPlatform::AuthenticateCallbackWrapper(0);
    EXPECT_EQ(s_Answers, std::vector<std::string>{"false"});
    EXPECT_FALSE(user->get_authenticated());

    s_Authenticated = true;
    // Authenticate is not called a second time, yet "true" is recorded after "false": the platform
    // keeps the callback after it has answered once.
    GameCenterPlatform::AuthenticateCallbackWrapper(1);
    EXPECT_EQ(s_Answers, (std::vector<std::string>{"false", "true"}));
    // The user object fetched at the start is updated in place, so scripts that hold on to it see
    // the new name and id.
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_TRUE(user->get_underage());
    EXPECT_EQ(ToUTF8(user->get_userName()), "Ada");
    EXPECT_EQ(ToUTF8(user->get_id()), "G:1");

    // Signed in, requests reach the front end.
    SocialApi::ReportProgress(Str("first"), 50.0, BoolCallback::Bind<&OnBool>());
    EXPECT_EQ(s_Calls.back(), "reportProgress first 50");
    // Stands in for the front end reporting that the progress was stored; the callback given to
    // ReportProgress gets this value.
    GameCenterPlatform::ProgressCallbackWrapper(true);
    EXPECT_EQ(s_Answers.back(), "true");
}

TEST_F(SocialPlatformsTest, ClearingFriendsOfTheSameLengthKeepsTheOldProfiles)
{
    GameCenterPlatform::ClearFriends(2);
    GameCenterPlatform::SetFriends(GcUserProfileData{Str("Bo"), Str("G:2"), 1, nullptr}, 0);
    GameCenterPlatform::SetFriends(GcUserProfileData{Str("Cy"), Str("G:3"), 1, nullptr}, 1);
    // Kept to tell apart an array that was reused and one that was replaced.
    System::ArrayOf<SocialUserProfile*>* friends = GameCenterPlatform::s_Friends;
    GameCenterPlatform::ClearFriends(2);
    ASSERT_EQ(GameCenterPlatform::s_Friends, friends);
    // Clearing to the length the array already has empties nothing: both old profiles stay until
    // SetFriends overwrites their slots. Code that clears to 2 and then sets slot 1 alone still
    // finds Bo in slot 0, as the lines below check.
    EXPECT_EQ(ToUTF8((*friends)[1]->get_userName()), "Cy");
    GameCenterPlatform::SetFriends(GcUserProfileData{Str("Di"), Str("G:4"), 1, nullptr}, 1);
    EXPECT_EQ(ToUTF8((*friends)[1]->get_userName()), "Di");
    EXPECT_EQ(ToUTF8((*friends)[0]->get_userName()), "Bo");
    // A different length does replace the array, and its slots start out null.
    GameCenterPlatform::ClearFriends(3);
    EXPECT_NE(GameCenterPlatform::s_Friends, friends);
    EXPECT_EQ((*GameCenterPlatform::s_Friends)[0], nullptr);
}

TEST_F(SocialPlatformsTest, IndexErrorsAreLoggedForProfilesAndRaisedForDescriptions)
{
    // One slot, so index 1 is the first one past the end; -1 covers the other side.
    GameCenterPlatform::ClearUsers(1);
    GameCenterPlatform::SetUser(GcUserProfileData{Str("Bo"), Str("G:2"), 0, nullptr}, 1);
    // Logs two messages, one for the index and one for the lost image, while the profile setter
    // above logs one.
    GameCenterPlatform::SetUserImage(nullptr, -1);
    EXPECT_EQ(CountLogs("Failed to set user data, index out of range."), 1);
    EXPECT_EQ(CountLogs("Failed to set user image, index out of range."), 1);
    EXPECT_EQ(CountLogs("The user image was dropped."), 1);
    EXPECT_EQ((*GameCenterPlatform::s_Users)[0], nullptr);

    GameCenterPlatform::ClearAchievementDescriptions(1);
    GcAchievementDescriptionData description{
        Str("first"), Str("First"), nullptr, Str("a"), Str("u"), 1, 10};
    GameCenterPlatform::SetAchievementDescription(description, 0);
    // The description setter raises where the profile setter logs, so its caller has to keep the
    // index in range. The image setter for descriptions, tried next, logs again.
    EXPECT_EQ(ThrownClass([&] { GameCenterPlatform::SetAchievementDescription(description, 1); }),
              "System.IndexOutOfRangeException");
    GameCenterPlatform::SetAchievementDescriptionImage(nullptr, 1);
    EXPECT_EQ(CountLogs("Achievement description out of range, its image was dropped."), 1);
    SocialAchievementDescription* stored = (*GameCenterPlatform::s_AdCache)[0];
    EXPECT_TRUE(stored->get_hidden());
    EXPECT_EQ(stored->get_points(), 10);
    EXPECT_EQ(ToUTF8(stored->get_unachievedDescription()), "u");
}

TEST_F(SocialPlatformsTest, ALeaderboardWithAUserFilterLoadsByItsUsersAndTimeScope)
{
    // Setting the flag is enough for LoadScores to go through: no authenticate answer is played in
    // this test.
    s_Authenticated = true;
    SocialLeaderboard* plain = SocialApi::CreateLeaderboard();
    plain->set_id(Str("main"));
    RankRange range{};
    range.ctor(5, 3);
    plain->set_range(range);
    plain->set_userScope(1);
    plain->set_timeScope(0);
    plain->LoadScores(BoolCallback::Bind<&OnBool>());

    SocialLeaderboard* filtered = SocialApi::CreateLeaderboard();
    filtered->set_id(Str("main"));
    filtered->set_timeScope(1);
    filtered->m_UserIDs = System::ArrayOf<System::String*>::New(2);
    (*filtered->m_UserIDs)[0] = Str("G:2");
    (*filtered->m_UserIDs)[1] = Str("G:3");
    filtered->LoadScores(BoolCallback::Bind<&OnBool>());
    // The plain board sends its range, player scope and time scope, here 5 3 1 0. The filtered one
    // goes to the other entry with its ids and time scope, and neither its range nor its player
    // scope is passed on.
    EXPECT_EQ(s_Calls,
              (std::vector<std::string>{"load main 5 3 1 0", "loadWithUsers main 1 G:2, G:3"}));
    EXPECT_TRUE(Platform()->GetLoading(filtered));
    // A board that was not loaded has no request to ask about, so the stub's true does not reach
    // it.
    EXPECT_FALSE(Platform()->GetLoading(SocialApi::CreateLeaderboard()));

    // The request's setters fill its leaderboard, and do nothing without one.
    GcLeaderboard* request =
        GameCenterPlatform::m_GcBoards->get_Item(GameCenterPlatform::m_GcBoards->get_Count() - 1);
    // The last request in the list belongs to filtered because its LoadScores ran last; loading
    // another board before this point would break the lookup.
    EXPECT_TRUE(request->Contains(filtered));
    request->SetTitle(Str("High Scores"));
    request->SetMaxRange(7);
    auto* records = System::ArrayOf<GcScoreData>::New(1);
    (*records)[0] = GcScoreData{Str("main"), 9, 0, 0, Str("9"), Str("G:2"), 1};
    request->SetScores(records);
    EXPECT_EQ(ToUTF8(filtered->get_title()), "High Scores");
    EXPECT_EQ(filtered->get_maxRange(), 7u);
    // The record's halves 9 and 0 are joined to 9 on the way, as in the conversion test.
    EXPECT_EQ((*filtered->get_scores())[0]->get_value(), 9);
    GcLeaderboard* empty = New<GcLeaderboard>(static_cast<SocialLeaderboard*>(nullptr));
    empty->SetTitle(Str("x"));
    empty->SetScores(records);
    EXPECT_FALSE(empty->Contains(filtered));
}
}  // namespace
