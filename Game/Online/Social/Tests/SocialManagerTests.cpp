// The social manager over the social kit: initialising, the login paths,
// logging out, graph replies and their adaptor, the permission check, the
// player's profile and the record lookup.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Online/Social/Tests/SocialScene.h"
#include "Platform/Host/HostDevice.h"
#include "Runtime/Testing/LogCapture.h"

namespace OnlineTests
{
namespace
{
using Lines = std::vector<std::string>;
using namespace SocialTexts;
using SocialManagerTest = SocialScene;

// Members only, without the outer braces, so that State() can add more. No "loggedIn" is given: a
// test that needs a logged-in player adds it.
const std::string kPlayer =
    R"("appId": "4242", "token": "t0k3n", "player": {"id": "10", "first_name": "Ann",)"
    R"( "name": "Ann Lee", "last_name": "Lee"})";

std::string State(const std::string& more = "")
{
    return "{" + kPlayer + (more.empty() ? "" : ", " + more) + "}";
}

// The recorder prints a message in quotes and a null one as the bare word null, so expected texts
// are wrapped the same way.
std::string Quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

TEST_F(SocialManagerTest, ASecondInitializeWarnsAndALateOneAnnouncesAtOnce)
{
    UseState(State());
    SocialManager* manager = SocialManager::get_Instance();
    // Subscribed before Initialize(), as the answer is announced only to those already listening.
    manager->add_Initialized(m_Recorder->Bool());
    manager->Initialize();
    TestLog::ExpectWarning(kAlreadyInitializing);
    // The second call only warns. It neither restarts the first nor adds an announcement, so one
    // line follows.
    manager->Initialize();
    EXPECT_EQ(m_Recorder->Take(), Lines{});  // never inside the call
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool true"}));
    EXPECT_TRUE(manager->get_IsInitialized());
    // Once initialised, the announcement comes inside the call, so a caller must be ready for it
    // before calling.
    manager->Initialize();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool true"}));
}

TEST_F(SocialManagerTest, EveryLoginAttemptEndsInOneLoginCompleted)
{
    struct Case
    {
        const char* what;
        std::string state;
        bool initialise;
        const char* read;
        const char* publish;
        bool needsNetwork;  // passes the reachability check
        int framesBefore;   // frames with no answer yet
        std::string expected;
        const char* warning;
        const char* error;
    };
    // With no frames before it, the answer comes inside LogIn(). Read and publish permissions are
    // two logins in a row and take two frames; a cancel in the first ends the attempt after one,
    // and publish is not asked for. A completed login has a null message and an existing one an
    // empty message.
    const Case cases[] = {
        {"before initialisation", State(), false, "public_profile", "", false, 0,
         "login false raw " + Quoted(kNotInitialized), nullptr, nullptr},
        {"already logged in", State(R"("loggedIn": true)"), true, "public_profile", "", false, 0,
         "login true raw \"\"", nullptr, nullptr},
        {"no permissions asked for", State(), true, "", "", true, 0,
         "login false raw " + Quoted(kNoPermissions), nullptr, kNoPermissions},
        {"publish only", State(), true, "", "publish_actions", true, 1, "login true raw null",
         "Logging in with publish permissions only.", nullptr},
        {"read only", State(), true, "public_profile,user_friends", "", true, 1,
         "login true raw null",
         "Logged in with read permissions; no publish permissions asked for.", nullptr},
        {"read, then publish", State(), true, "public_profile", "publish_actions", true, 2,
         "login true raw null", nullptr, nullptr},
        {"cancelled", State(R"("login": "cancel")"), true, "public_profile", "publish_actions",
         true, 1, "login false raw " + Quoted(kCancelled), nullptr, nullptr},
        {"refused", State(R"("login": "Server down")"), true, "public_profile", "", true, 1,
         "login false raw \"The social network failed: Server down.\"", nullptr, "Server down"},
    };
    for (int reachability : {2, 0})  // a local network, then none
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (reachability == 0 ? ", offline" : ""));
            HostSetInternetReachability(reachability);
            Restart();
            UseState(c.state);
            // The first case takes the manager without initialising it, to reach the check that
            // comes before all others.
            SocialManager* manager = c.initialise ? Initialised() : SocialManager::get_Instance();
            manager->add_LoginCompleted(m_Recorder->Login());
            // The first two cases are settled before the network is looked at, so they give the
            // same answer offline. Asking Reachable() instead of comparing with 0 keeps the test
            // in step with the manager's own check.
            const bool offline = c.needsNetwork && !Reachable();
            // Offline the attempt ends before these messages would be logged, so they are not
            // expected.
            if (!offline && c.warning != nullptr)
                TestLog::ExpectWarning(c.warning);
            if (!offline && c.error != nullptr)
                TestLog::ExpectError(c.error);
            manager->LogIn(System::String::New(c.read), System::String::New(c.publish));
            if (offline)
            {
                // The offline answer is given inside the call, even for the case without
                // permissions: the network is checked before the permissions are.
                EXPECT_EQ(m_Recorder->Take(), (Lines{"login false raw " + Quoted(kNoNetwork)}));
                continue;
            }
            for (int frame = 0; frame < c.framesBefore; ++frame)
            {
                // Checked before each frame, so an answer that comes a frame early fails as well
                // as one that comes late.
                EXPECT_EQ(m_Recorder->Take(), Lines{}) << "frame " << frame;
                Frame();
            }
            EXPECT_EQ(m_Recorder->Take(), (Lines{c.expected}));
            Frame();
            EXPECT_EQ(m_Recorder->Take(), Lines{});  // once
            if (!c.initialise)
            {
                // The engine's conversion to bool tells whether the object exists. No driver means
                // that LogIn() turned the attempt down without starting the kit.
                EXPECT_FALSE(
                    TavixEngine::Object::op_Implicit(Tavix::Social::SocialKitDriver::Instance))
                    << "the kit was called";
            }
        }
}

// The wait for the game to be shown yields once, then a frame at a time, and
// ends on the first resumption that finds the game shown.
TEST_F(SocialManagerTest, TheWaitForTheGameEndsOnTheFirstResumptionThatFindsItShown)
{
    SocialManager* manager = SocialManager::get_Instance();
    for (bool shownAtFirst : {true, false})
    {
        SCOPED_TRACE(shownAtFirst);
        manager->set_IsGameShown(shownAtFirst);
        // The wait is stepped by hand through MoveNext(), which shows each yield without the
        // engine's scheduling in between: true is another frame to wait, false is the end.
        auto* wait = New<GameShownWait>();
        wait->manager = manager;
        EXPECT_TRUE(wait->MoveNext());  // the first frame, whatever the flag
        EXPECT_EQ(wait->get_Current(), nullptr);
        if (!shownAtFirst)
        {
            // Hidden, it keeps yielding. The flag is read anew at each resumption, so setting it
            // takes effect at the next MoveNext().
            EXPECT_TRUE(wait->MoveNext());
            EXPECT_TRUE(wait->MoveNext());
            manager->set_IsGameShown(true);
        }
        EXPECT_FALSE(wait->MoveNext());
    }
    manager->set_IsGameShown(false);
    // The manager hands out a wait even while the game is hidden.
    EXPECT_NE(manager->WaitUntilGameShown(), nullptr);
    manager->set_IsGameShown(true);
    Frame(0.05);
}

TEST_F(SocialManagerTest, LoggingOutWaitsForTheKitAndAnnouncesOnce)
{
    // The kit needs eight frames to log out, which gives the second LogOut() a wait to run into.
    UseState(State(R"("loggedIn": true, "logoutFrames": 8)"));
    SocialManager* manager = Initialised();
    manager->add_LoggedOut(m_Recorder->Bool());
    manager->LogOut();
    manager->LogOut();  // already waiting: nothing
    EXPECT_EQ(m_Recorder->Take(), Lines{});
    int frames = 0;
    // The limit of 40 frames turns a lost event into a failed check instead of an endless loop.
    while (m_Recorder->lines->get_Count() == 0 && frames < 40)
    {
        Frame(0.05);
        ++frames;
    }
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool true"}));
    // Fewer than eight would mean that the event was raised while the kit was still logged in.
    EXPECT_GE(frames, 8);
    EXPECT_FALSE(manager->IsLoggedIn());
    // Further frames would bring out a second announcement, from the repeated LogOut() or from a
    // wait that did not stop.
    for (int i = 0; i < 10; ++i)
        Frame(0.05);
    EXPECT_EQ(m_Recorder->Take(), Lines{});

    // A kit that logs out at once: the event comes inside the call.
    Restart();
    UseState(State(R"("loggedIn": true)"));
    manager = Initialised();
    manager->add_LoggedOut(m_Recorder->Bool());
    // There is nothing to wait for here, so listeners run before LogOut() returns. Code after the
    // call must not assume that the player is still logged in.
    manager->LogOut();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"bool true"}));
}

TEST_F(SocialManagerTest, AReplyThatIsNoDictionaryReachesTheDelegateAsNullWithAText)
{
    // Scripted answers are keyed by method and path. A reply is given as raw text, so it can be
    // something the kit could not have built itself, such as broken JSON.
    UseState(State(R"("loggedIn": true, "replies": {"GET me/friends": "[1, 2, 3]",)"
                   R"( "GET me/broken": "{not json"}, "errors": {"GET me/gone": "404"})"));
    SocialManager* manager = Initialised();
    struct Case
    {
        const char* path;
        const char* expected;
        const char* warning;
    };
    // An array is valid JSON but no object, so it is treated like broken text. In every failing
    // case the delegate gets a null dictionary together with a text, so a caller has to check
    // before reading it.
    const Case cases[] = {
        {"me", "graph dictionary without error", nullptr},
        {"me/friends", "graph null with error",
         "The reply to me/friends is no JSON object: [1, 2, 3]"},
        {"me/broken", "graph null with error",
         "The reply to me/broken is no JSON object: {not json"},
        {"me/gone", "graph null with error", "The graph request me/gone failed: 404"},
        {"no/such/path", "graph null with error",
         "The graph request no/such/path failed: The graph has no path GET no/such/path"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // True tells that the request went out, even for a path that fails a frame later.
        EXPECT_TRUE(manager->GraphRequest(System::String::New(c.path),
                                          Tavix::Social::HttpMethod::GET, m_Recorder->Graph(),
                                          nullptr));
        EXPECT_EQ(m_Recorder->Take(), Lines{});
        if (c.warning != nullptr)
            TestLog::ExpectWarning(c.warning);
        Frame();
        EXPECT_EQ(m_Recorder->Take(), (Lines{c.expected}));
    }
}

TEST_F(SocialManagerTest, PermissionsMapToOneWhenGrantedAndAFailedCheckGivesAnEmptyMap)
{
    struct Case
    {
        const char* what;
        std::string state;
        std::string expected;
        const char* warning;
    };
    // A declined permission stays in the map with 0, so it can be told from one that was never
    // asked about. In the malformed list the number 7 and the entry without a status are skipped,
    // and b is still read. The inner quotes are escaped because the reply is itself a string
    // within the state.
    const Case cases[] = {
        {"granted and declined",
         State(R"("loggedIn": true, "permissions": {"public_profile": "granted",)"
               R"( "publish_actions": "declined", "user_friends": "granted"})"),
         "permissions true public_profile=1 publish_actions=0 user_friends=1", nullptr},
        {"entries of the wrong shape are skipped",
         State(
             R"("loggedIn": true, "replies": {"GET me/permissions": )"
             R"("{\"data\": [7, {\"permission\": \"a\"}, {\"permission\": \"b\", \"status\": \"granted\"}]}"})"),
         "permissions true b=1", nullptr},
        {"a reply without the data list",
         State(R"("loggedIn": true, "replies": {"GET me/permissions": "{\"nodata\": 1}"})"),
         "permissions false", "The permission check failed: data"},
        {"a failed request", State(R"("loggedIn": true, "errors": {"GET me/permissions": "500"})"),
         "permissions false", "The graph request me/permissions failed: 500"},
    };
    // The permission check does not look at the network, so every case must give the same result
    // at both settings.
    for (int reachability : {2, 0})  // a local network, then none
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (reachability == 0 ? ", offline" : ""));
            HostSetInternetReachability(reachability);
            Restart();
            UseState(c.state);
            SocialManager* manager = Initialised();
            EXPECT_TRUE(manager->FetchPermissions(m_Recorder->Permissions()));
            if (c.warning != nullptr)
                TestLog::ExpectWarning(c.warning);
            // A failed request is logged twice, first by the request and then by the check that
            // needed it; the other cases log one warning at most.
            if (std::string(c.what) == "a failed request")
                TestLog::ExpectWarning(
                    "The permission check failed: The graph request me/permissions "
                    "failed: 500");
            Frame();
            EXPECT_EQ(m_Recorder->Take(), (Lines{c.expected}));
        }
    Restart();
    UseState(State());
    SocialManager* manager = Initialised();
    TestLog::ExpectWarning("Permissions cannot be checked while logged out.");
    // Logged out, the call returns false and still runs the delegate at once, with a null map. The
    // failed checks above give an empty map instead, which is why those lines lack the word null.
    EXPECT_FALSE(manager->FetchPermissions(m_Recorder->Permissions()));
    EXPECT_EQ(m_Recorder->Take(), (Lines{"permissions false null"}));
}

TEST_F(SocialManagerTest, ASecondProfileFetchIsRefusedWhileTheFirstIsOut)
{
    UseState(State(R"("loggedIn": true)"));
    SocialManager* manager = Initialised();
    EXPECT_TRUE(manager->FetchOwnProfile(m_Recorder->Profile()));
    TestLog::ExpectWarning(kProfileBusy);
    // The refused call's delegate is dropped: one profile line follows, not two.
    EXPECT_FALSE(manager->FetchOwnProfile(m_Recorder->Profile()));
    Frame();
    EXPECT_EQ(m_Recorder->Take(), (Lines{"profile \"Ann\" \"Ann Lee\" \"Lee\""}));
    // A delegate is optional; the frame below lets this fetch end within the test.
    EXPECT_TRUE(manager->FetchOwnProfile(nullptr));  // the flag was cleared
    Frame();
}

TEST_F(SocialManagerTest, FindRecordPrefersTheOwnRecordThenPlayersThenFriends)
{
    UseState(State(R"("loggedIn": true)"));
    SocialManager* manager = Initialised();
    auto record = [](const char* id)
    {
        auto* r = New<CloudRecord>();
        r->set_Id(System::String::New(id));
        return r;
    };
    // Own and twin share the id 10, and the player and the second friend share 20. The checks
    // compare pointers, so they show which place won and not merely that the id matched.
    CloudRecord* own = record("10");
    manager->set_OwnRecord(own);
    CloudRecord* twin = record("10");
    CloudRecord* player = record("20");
    CloudRecord* friendOne = record("30");
    CloudRecord* friendTwo = record("20");
    manager->get_Players()->Add(twin);
    manager->get_Players()->Add(player);
    manager->get_InvitableFriends()->Add(friendOne);
    manager->get_InvitableFriends()->Add(friendTwo);
    EXPECT_EQ(manager->FindRecord(System::String::New("10")), own);
    EXPECT_EQ(manager->FindRecord(System::String::New("20")), player);
    // Only the friends hold 30, so the search must go on through all three places.
    EXPECT_EQ(manager->FindRecord(System::String::New("30")), friendOne);
    TestLog::ExpectError("No record has the social id 40");
    // An unknown id logs an error and gives null, so a caller has to test the result before using
    // it.
    EXPECT_EQ(manager->FindRecord(System::String::New("40")), nullptr);
}
}  // namespace
}  // namespace OnlineTests
